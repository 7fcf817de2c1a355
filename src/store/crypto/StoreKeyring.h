#pragma once

#include "kdf/Scrypt.h"
#include "store/crypto/KEKStore.h"

#include <memory>

namespace rz {

// What every operation that creates, unlocks, re-keys or forgets a store is
// handed: where this computer keeps each store's key-encryption key, and the
// scrypt cost of recovery keys wrapped from now on. Unlocking an existing
// store uses the cost its manifest records, not this one.
struct StoreKeyring {
    std::shared_ptr<KEKStore> kek;
    Scrypt::Params recoveryKDF;

    // The application's keyring: this computer's Secret Service and the
    // standard cost. Made once, on first use.
    static const StoreKeyring& keychain();
};

} // namespace rz
