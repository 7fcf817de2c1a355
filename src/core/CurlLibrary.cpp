/*
 * Loads libcurl at run time, fills one static table of function pointers and initialises the
 * library before the table is handed out. The outcome, failure included, is settled by the first
 * call to get() and repeated by later ones.
 */
#include "core/CurlLibrary.h"

#include "core/DynamicSymbol.h"

#include <dlfcn.h>

namespace rz {
namespace {

const CurlLibrary* loadCurl() {
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps
    // libcurl's symbols out of the lookup of other libraries.
    void* library = dlopen(RZ_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return nullptr;
    }
    // Kept for the life of the process, as a linked library would be.
    static CurlLibrary curl;
    // The chain stops at the first name not found, leaving later pointers null; such a table is
    // not handed out.
    const bool bound = bindDynamicSymbol(library, "curl_global_init", curl.global_init) &&
                       bindDynamicSymbol(library, "curl_easy_init", curl.easy_init) &&
                       bindDynamicSymbol(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                       bindDynamicSymbol(library, "curl_easy_setopt", curl.easy_setopt) &&
                       bindDynamicSymbol(library, "curl_easy_perform", curl.easy_perform) &&
                       bindDynamicSymbol(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                       bindDynamicSymbol(library, "curl_easy_strerror", curl.easy_strerror) &&
                       bindDynamicSymbol(library, "curl_easy_nextheader", curl.easy_nextheader) &&
                       bindDynamicSymbol(library, "curl_slist_append", curl.slist_append) &&
                       bindDynamicSymbol(library, "curl_slist_free_all", curl.slist_free_all) &&
                       bindDynamicSymbol(library, "curl_url", curl.url) &&
                       bindDynamicSymbol(library, "curl_url_cleanup", curl.url_cleanup) &&
                       bindDynamicSymbol(library, "curl_url_get", curl.url_get) &&
                       bindDynamicSymbol(library, "curl_url_set", curl.url_set) &&
                       bindDynamicSymbol(library, "curl_free", curl.free);
    // The order matters: global_init may only be called once it is known to be bound.
    if (!bound || curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        return nullptr;
    }
    return &curl;
}

} // namespace

const CurlLibrary* CurlLibrary::get() {
    // Thread-safe once: a static's initialisation.
    static const CurlLibrary* const loaded = loadCurl();
    return loaded;
}

} // namespace rz
