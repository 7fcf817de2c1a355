/*
 * Keeps keys in a mutex-guarded map from store id to key, so that threads sharing an instance can
 * load, replace and remove them; a load hands out a copy.
 */
#include "store/crypto/MemoryKEKStore.h"

namespace rz {

const std::shared_ptr<MemoryKEKStore>& MemoryKEKStore::shared() {
    static const auto instance = std::make_shared<MemoryKEKStore>();
    return instance;
}

std::optional<SymmetricKey> MemoryKEKStore::load(std::string_view storeID) {
    const std::lock_guard guard(lock_);
    // The map's transparent comparator takes the view as it is, without a temporary string.
    const auto found = keys_.find(storeID);
    if (found == keys_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void MemoryKEKStore::save(const SymmetricKey& key, std::string_view storeID) {
    const std::lock_guard guard(lock_);
    keys_.insert_or_assign(std::string(storeID), key);
}

void MemoryKEKStore::remove(std::string_view storeID) noexcept {
    const std::lock_guard guard(lock_);
    const auto found = keys_.find(storeID);
    if (found != keys_.end()) {
        keys_.erase(found);
    }
}

} // namespace rz
