#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// The parts of an absolute URL that decide where a contact goes. They are read
// by libcurl's own parser, the one that later makes the connection, so that
// what the network gate checks is what is contacted.
struct UrlParts {
    std::string scheme;               // lower-case
    std::string host;                 // as written; empty when the URL has none
    std::optional<std::int64_t> port; // only when written in the URL

    bool operator==(const UrlParts&) const = default;
};

// Absent when the text is not an absolute URL with a scheme.
std::optional<UrlParts> parseUrl(std::string_view url);

} // namespace rz
