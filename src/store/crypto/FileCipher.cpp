#include "store/crypto/FileCipher.h"

#include <stdexcept>

namespace rz {

FileCipher::Failure::Failure(Case errorCase, std::string detail)
    : Error("sealed file"), case_(errorCase), detail_(std::move(detail)) {}
FileCipher::Failure FileCipher::Failure::damaged(std::string detail) {
    return Failure(Case::damaged, std::move(detail));
}
FileCipher::Failure FileCipher::Failure::notSealed() {
    return Failure(Case::notSealed, {});
}
std::string FileCipher::Failure::description() const {
    throw std::logic_error("not yet");
}
bool FileCipher::Failure::operator==(const Failure& other) const {
    return case_ == other.case_ && detail_ == other.detail_;
}
std::optional<std::string> FileCipher::Failure::errorCaseName() const {
    return std::nullopt;
}

FileCipher::FileCipher(SymmetricKey storeKey, std::vector<SymmetricKey> olderKeys)
    : storeKey_(std::move(storeKey)), olderKeys_(std::move(olderKeys)) {}
std::vector<std::uint8_t> FileCipher::seal(std::span<const std::uint8_t>) const {
    throw std::logic_error("not yet");
}
void FileCipher::seal(std::int64_t, const Reader&, const Writer&) const {
    throw std::logic_error("not yet");
}
std::vector<std::uint8_t> FileCipher::open(std::span<const std::uint8_t>) const {
    throw std::logic_error("not yet");
}
void FileCipher::open(std::span<const std::uint8_t>, const ChunkConsumer&) const {
    throw std::logic_error("not yet");
}
void FileCipher::open(std::int64_t, const Reader&, const ChunkConsumer&) const {
    throw std::logic_error("not yet");
}
bool FileCipher::isSealed(std::span<const std::uint8_t>) {
    throw std::logic_error("not yet");
}
bool FileCipher::firstChunkOpens(std::span<const std::uint8_t>, const SymmetricKey&) {
    throw std::logic_error("not yet");
}
bool FileCipher::isUnderCurrentKey(std::span<const std::uint8_t>) const {
    throw std::logic_error("not yet");
}
std::optional<std::int64_t> FileCipher::sealedSize(std::int64_t) {
    throw std::logic_error("not yet");
}
std::array<std::uint8_t, FileCipher::nonceSize> FileCipher::nonce(std::uint64_t, bool) {
    throw std::logic_error("not yet");
}

} // namespace rz
