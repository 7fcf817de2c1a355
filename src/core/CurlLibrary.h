#pragma once

#include <curl/curl.h>

namespace rz {

// libcurl's functions the engine calls, bound the first time one is needed.
// libcurl and what it loads (Kerberos, LDAP, SSH, HTTP/2, …) are a third of
// what a program that never reaches the network would otherwise bind at each
// start. The library is the one this build was compiled against (its soname).
struct CurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_easy_nextheader) easy_nextheader = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_cleanup) url_cleanup = nullptr;
    decltype(&curl_url_get) url_get = nullptr;
    decltype(&curl_url_set) url_set = nullptr;
    decltype(&curl_free) free = nullptr;

    // The functions, libcurl's global state set up once; nothing when the
    // library or one of its functions cannot be found.
    static const CurlLibrary* get();
};

} // namespace rz
