/*
 * Looks up response headers by name, folding only the letters A to Z so that the result does not
 * depend on the locale.
 */
#include "core/HttpRequest.h"

#include <algorithm>

namespace rz {

bool sameHeaderName(std::string_view name, std::string_view other) {
    const auto asciiLower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // Names of different lengths are unequal; "ETag" matches "etag".
    return std::ranges::equal(name, other,
                              [&](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (sameHeaderName(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace rz
