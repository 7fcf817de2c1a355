#pragma once

#include <string>
#include <string_view>

namespace rz {

// Case mapping of the ASCII letters only, for protocol words, codes and
// header names, where a locale's rules must not apply (a Turkish dotless i
// must not turn "id" into something else); other bytes pass unchanged.
inline std::string asciiLower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

inline std::string asciiUpper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

} // namespace rz
