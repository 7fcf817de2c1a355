#pragma once

#include "store/crypto/KEKStore.h"

#include <memory>

namespace rz {

// The store keyring as the application uses it: every call to the keys
// behind it runs on a thread of its own. The desktop's Secret Service may
// answer a call only after the user has dealt with a prompt (unlocking the
// login keyring, or making a default keyring on a new account); made on the
// main thread, that call would stop the windows from drawing until then.
// Called from the main thread, each call waits in a local event loop that
// keeps the windows drawn and holds back the user's input until the answer
// comes: the callers see the same synchronous calls, results and errors as
// without it. Called from any other thread, the call is made in place.
class KeyringWait final : public KEKStore {
public:
    explicit KeyringWait(std::shared_ptr<KEKStore> keys);

    std::optional<SymmetricKey> load(std::string_view storeID) override;
    void save(const SymmetricKey& key, std::string_view storeID) override;
    void remove(std::string_view storeID) noexcept override;

private:
    std::shared_ptr<KEKStore> keys_;
};

} // namespace rz
