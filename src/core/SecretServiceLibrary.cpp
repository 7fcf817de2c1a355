/*
 * Loads libsecret with dlopen on the first call of get and binds its functions into one static
 * table that later calls share. The outcome is settled once: after a failed load, get returns null
 * for the rest of the process without a second try.
 */
#include "core/SecretServiceLibrary.h"

#include "core/DynamicSymbol.h"

#include <dlfcn.h>

namespace rz {
namespace {

const SecretServiceLibrary* loadSecretService() {
    void* library = dlopen(RZ_LIBSECRET_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return nullptr;
    }
    // Kept for the life of the process, as a linked library would be.
    static SecretServiceLibrary secret;
    // The chain stops at the first function that cannot be bound, and the partly filled table is
    // then not handed out, so callers need to check only the returned pointer.
    const bool bound =
        bindDynamicSymbol(library, "secret_password_lookupv_binary_sync",
                          secret.password_lookupv_binary_sync) &&
        bindDynamicSymbol(library, "secret_password_storev_binary_sync",
                          secret.password_storev_binary_sync) &&
        bindDynamicSymbol(library, "secret_password_clearv_sync", secret.password_clearv_sync) &&
        bindDynamicSymbol(library, "secret_service_search_sync", secret.service_search_sync) &&
        bindDynamicSymbol(library, "secret_item_set_secret_sync", secret.item_set_secret_sync) &&
        bindDynamicSymbol(library, "secret_value_new", secret.value_new) &&
        bindDynamicSymbol(library, "secret_value_get", secret.value_get) &&
        bindDynamicSymbol(library, "secret_value_unref", secret.value_unref);
    return bound ? &secret : nullptr;
}

} // namespace

const SecretServiceLibrary* SecretServiceLibrary::get() {
    // Thread-safe once: a static's initialisation.
    static const SecretServiceLibrary* const loaded = loadSecretService();
    return loaded;
}

} // namespace rz
