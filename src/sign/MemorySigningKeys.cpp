/*
 * Keeps signing keys in a map in memory, one shared instance per process, with each access to the
 * map made under the same lock.
 */
#include "sign/SigningKeyVault.h"

namespace rz {

const std::shared_ptr<MemorySigningKeys>& MemorySigningKeys::shared() {
    static const auto instance = std::make_shared<MemorySigningKeys>();
    return instance;
}

void MemorySigningKeys::save(DER::ByteView key, std::string_view id) {
    const std::lock_guard guard(lock_);
    // Copies the key bytes; a key already stored under this id is replaced.
    keys_.insert_or_assign(std::string(id), DER::Bytes(key.begin(), key.end()));
}

std::optional<DER::Bytes> MemorySigningKeys::load(std::string_view id) {
    const std::lock_guard guard(lock_);
    const auto found = keys_.find(id);
    if (found == keys_.end()) {
        return std::nullopt;
    }
    // The copy is made while the lock is held.
    return found->second;
}

void MemorySigningKeys::remove(std::string_view id) noexcept {
    const std::lock_guard guard(lock_);
    const auto found = keys_.find(id);
    if (found != keys_.end()) {
        keys_.erase(found);
    }
}

} // namespace rz
