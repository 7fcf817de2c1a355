#pragma once

#include "core/AsciiCase.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Small text operations that the mail engine's readers share. Internal to the
// mail engine and its renderer.
namespace rz::MailText {

using Bytes = std::vector<std::uint8_t>;

inline std::string_view view(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
inline Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

bool isValidUtf8(std::string_view bytes);
// The bytes read as UTF-8, each ill-formed sequence (its maximal part)
// replaced by U+FFFD.
std::string lossyUtf8(std::string_view bytes);
// The bytes read as ISO 8859-1: each byte is the code point of its value.
std::string latin1(std::string_view bytes);

// Spaces, tabs and the other space separators (general category Zs); line
// feed and carriage return are not blanks.
bool isBlank(char32_t c);
// The white space of regular expressions' \s: tab, line feed, form feed,
// carriage return and every separator (general category Z).
bool isPatternSpace(char32_t c);

// Blanks removed from both ends of valid UTF-8 text.
std::string_view trimBlanks(std::string_view text);
// Only spaces and tabs removed from both ends.
std::string_view trimSpacesAndTabs(std::string_view text);

// Unicode lower case, not tied to any language.
std::string lower(std::string_view text);
// ASCII case only (protocol words, header names).
using rz::asciiLower;
using rz::asciiUpper;
bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Standard base64 (RFC 4648) with its "=" padding and no line breaks.
std::string base64(std::string_view bytes);

// The code point that starts at `offset` of valid or invalid UTF-8 and its
// length in bytes; an ill-formed sequence gives a negative code point.
struct CodePoint {
    std::int32_t value;
    std::size_t length;
};
CodePoint codePointAt(std::string_view text, std::size_t offset);
// The code point that ends right before `offset`.
CodePoint codePointBefore(std::string_view text, std::size_t offset);

} // namespace rz::MailText
