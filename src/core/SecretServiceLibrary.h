#pragma once

#include <libsecret/secret.h>

namespace rz {

// libsecret's functions the engine calls, bound the first time one is
// needed: the store's key, the mailboxes' passwords and the signing keys are
// asked of the Secret Service only once the program opens a store or uses
// one of them, and libsecret (with libgcrypt) was bound by every start. The
// library is the one this build was compiled against (its soname).
struct SecretServiceLibrary {
    decltype(&secret_password_lookupv_binary_sync) password_lookupv_binary_sync = nullptr;
    decltype(&secret_password_storev_binary_sync) password_storev_binary_sync = nullptr;
    decltype(&secret_password_clearv_sync) password_clearv_sync = nullptr;
    decltype(&secret_service_search_sync) service_search_sync = nullptr;
    decltype(&secret_item_set_secret_sync) item_set_secret_sync = nullptr;
    decltype(&secret_value_new) value_new = nullptr;
    decltype(&secret_value_get) value_get = nullptr;
    decltype(&secret_value_unref) value_unref = nullptr;

    // The functions; nothing when the library or one of its functions cannot
    // be found (a computer without it keeps no secrets for the program).
    static const SecretServiceLibrary* get();
};

} // namespace rz
