#include "store/crypto/RecoveryKey.h"

#include <ostream>
#include <stdexcept>

namespace rz {

RecoveryKey::Failure::Failure(Case errorCase, std::int64_t found, std::string word)
    : Error("recovery key"), case_(errorCase), found_(found), word_(std::move(word)) {}
RecoveryKey::Failure RecoveryKey::Failure::wrongCount(std::int64_t found) {
    return Failure(Case::wrongCount, found, {});
}
RecoveryKey::Failure RecoveryKey::Failure::unknownWord(std::string word) {
    return Failure(Case::unknownWord, 0, std::move(word));
}
RecoveryKey::Failure RecoveryKey::Failure::checksum() {
    return Failure(Case::checksum, 0, {});
}
std::string RecoveryKey::Failure::description() const {
    throw std::logic_error("not yet");
}
bool RecoveryKey::Failure::operator==(const Failure& other) const {
    return case_ == other.case_ && found_ == other.found_ && word_ == other.word_;
}
std::optional<std::string> RecoveryKey::Failure::errorCaseName() const {
    return std::nullopt;
}

RecoveryKey::RecoveryKey(std::span<const std::uint8_t, entropySize>) {
    throw std::logic_error("not yet");
}
RecoveryKey& RecoveryKey::operator=(const RecoveryKey& other) = default;
RecoveryKey& RecoveryKey::operator=(RecoveryKey&& other) = default;
RecoveryKey::~RecoveryKey() = default;
RecoveryKey RecoveryKey::generate() {
    throw std::logic_error("not yet");
}
RecoveryKey RecoveryKey::fromTyped(std::string_view) {
    throw std::logic_error("not yet");
}
std::string RecoveryKey::grid() const {
    throw std::logic_error("not yet");
}
std::string RecoveryKey::description() const {
    return "RecoveryKey(…)";
}
const std::vector<std::string>& RecoveryKey::wordList() {
    throw std::logic_error("not yet");
}
std::ostream& operator<<(std::ostream& stream, const RecoveryKey& key) {
    return stream << key.description();
}

} // namespace rz
