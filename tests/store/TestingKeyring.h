#pragma once

#include "FastScrypt.h"
#include "store/crypto/MemoryKEKStore.h"
#include "store/crypto/StoreKeyring.h"

namespace rz::testing {

// The keyring tests hand to store operations: the process-wide memory key
// store and the cheap scrypt cost. Nothing outside tests can reach it.
inline const StoreKeyring& testingKeyring() {
    static const StoreKeyring keyring{MemoryKEKStore::shared(), fastScrypt};
    return keyring;
}

} // namespace rz::testing
