#include "core/CurlLibrary.h"

#include <dlfcn.h>

namespace rz {
namespace {

template <typename Function>
bool bindCurl(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(dlsym(library, name));
    return into != nullptr;
}

const CurlLibrary* loadCurl() {
    void* library = dlopen(RZ_CURL_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return nullptr;
    }
    // Kept for the life of the process, as a linked library would be.
    static CurlLibrary curl;
    const bool bound = bindCurl(library, "curl_global_init", curl.global_init) &&
                       bindCurl(library, "curl_easy_init", curl.easy_init) &&
                       bindCurl(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                       bindCurl(library, "curl_easy_setopt", curl.easy_setopt) &&
                       bindCurl(library, "curl_easy_perform", curl.easy_perform) &&
                       bindCurl(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                       bindCurl(library, "curl_easy_strerror", curl.easy_strerror) &&
                       bindCurl(library, "curl_easy_nextheader", curl.easy_nextheader) &&
                       bindCurl(library, "curl_slist_append", curl.slist_append) &&
                       bindCurl(library, "curl_slist_free_all", curl.slist_free_all) &&
                       bindCurl(library, "curl_url", curl.url) &&
                       bindCurl(library, "curl_url_cleanup", curl.url_cleanup) &&
                       bindCurl(library, "curl_url_get", curl.url_get) &&
                       bindCurl(library, "curl_url_set", curl.url_set) &&
                       bindCurl(library, "curl_free", curl.free);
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
