/*
 * Pairs the Secret Service store with the standard scrypt cost in one function-local static, whose
 * initialisation C++ makes thread-safe.
 */
#include "store/crypto/StoreKeyring.h"

#include "store/crypto/SecretServiceKEKStore.h"

namespace rz {

const StoreKeyring& StoreKeyring::keychain() {
    static const StoreKeyring keyring{std::make_shared<SecretServiceKEKStore>(),
                                      Scrypt::Params::standard()};
    return keyring;
}

} // namespace rz
