#pragma once

#include "store/crypto/SymmetricKey.h"

#include <optional>
#include <string_view>

namespace rz {

// Where each store's key-encryption key lives on this computer, by store id.
// The store key is kept only sealed in manifest.json; this key opens one of
// those seals. Production uses this computer's Secret Service, tests a store
// in memory; callers reach either through the keyring they were handed.
class KEKStore {
public:
    virtual ~KEKStore() = default;

    // The store's key, or nothing when this computer keeps none for it.
    // Throws StoreKeyError::keychain when the keyring refuses.
    virtual std::optional<SymmetricKey> load(std::string_view storeID) = 0;
    // Keeps `key` for the store, replacing any key it had. Throws
    // StoreKeyError::keychain when the keyring refuses.
    virtual void save(const SymmetricKey& key, std::string_view storeID) = 0;
    // Removes the store's key if there is one. Never fails and reports nothing.
    virtual void remove(std::string_view storeID) noexcept = 0;
};

} // namespace rz
