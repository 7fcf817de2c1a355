#pragma once

#include <string>
#include <string_view>

namespace rz {

// The last component of a store path or of an outside name that may carry
// folders ("originals/2026/x.pdf" gives "x.pdf"); the whole text without a "/".
inline std::string lastPathComponent(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace rz
