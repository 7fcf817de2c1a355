#pragma once

#include "store/crypto/KEKStore.h"

#include <string_view>

namespace rz {

// Key-encryption keys in this computer's Secret Service (GNOME Keyring,
// KWallet) through libsecret: one item per store in the default collection,
// found by its attributes "service" ("Rizozazez store key") and "account"
// (the store id), holding the key's 32 raw bytes. A computer where no Secret
// Service answers keeps no keys: load finds nothing, so the store asks for
// its recovery words, and the key is never written anywhere else.
class SecretServiceKEKStore : public KEKStore {
public:
    static constexpr std::string_view service = "Rizozazez store key";
    static constexpr std::string_view comment =
        "Opens the Rizozazez store on this computer. Deleting it means the store needs its "
        "recovery key.";

    // Nothing when no item matches or no Secret Service answers; throws
    // StoreKeyError::keychain with the service's error code when it refuses,
    // and with status 0 when the item does not hold exactly 32 bytes.
    std::optional<SymmetricKey> load(std::string_view storeID) override;
    // Replaces the secret of the store's item, or adds the item (label and
    // comment are set only then). Throws StoreKeyError::keychain with the
    // error code of the failed addition.
    void save(const SymmetricKey& key, std::string_view storeID) override;
    void remove(std::string_view storeID) noexcept override;
};

} // namespace rz
