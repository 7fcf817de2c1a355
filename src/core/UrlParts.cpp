/*
 * Splits a URL into scheme, host and port with libcurl's URL functions, reached through
 * `CurlLibrary`. Any failure on the way, including a library that is not available, gives an
 * absent result.
 */
#include "core/UrlParts.h"

#include "core/CurlLibrary.h"

#include <memory>

namespace rz {
namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { CurlLibrary::get()->url_cleanup(handle); }
};

std::optional<std::string> part(const CurlLibrary& curl, CURLU* handle, CURLUPart which) {
    char* text = nullptr;
    // The text belongs to libcurl, so it is copied and then released with libcurl's own `free`.
    if (curl.url_get(handle, which, &text, 0) != CURLUE_OK || text == nullptr) {
        return std::nullopt;
    }
    std::string result(text);
    curl.free(text);
    return result;
}

} // namespace

std::optional<UrlParts> parseUrl(std::string_view url) {
    const CurlLibrary* curl = CurlLibrary::get();
    if (curl == nullptr) {
        return std::nullopt;
    }
    std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl->url());
    if (!handle) {
        return std::nullopt;
    }
    // curl_url_set wants a terminated string and would take an embedded NUL as the end.
    if (url.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string text(url);
    // The flag admits schemes that libcurl cannot transfer, leaving that judgement to the caller.
    // No flag asks it to guess a scheme, so "example.com/a" is refused.
    if (curl->url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
        CURLUE_OK) {
        return std::nullopt;
    }
    UrlParts parts;
    parts.scheme = part(*curl, handle.get(), CURLUPART_SCHEME).value_or("");
    for (char& c : parts.scheme) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    parts.host = part(*curl, handle.get(), CURLUPART_HOST).value_or("");
    if (std::optional<std::string> port = part(*curl, handle.get(), CURLUPART_PORT)) {
        // curl has checked that an explicit port is a decimal number up to 65535.
        parts.port = std::stoll(*port);
    }
    return parts;
}

} // namespace rz
