#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rz::SearchText {

// The user-perceived characters of a text, as views into it.
std::vector<std::string_view> characters(std::string_view text);
std::size_t characterCount(std::string_view text);
// The text with its first user-perceived character upper-cased.
std::string capitalized(std::string_view text);
// Upper-cased by the root locale's rules.
std::string upperCased(std::string_view text);
// Whether the code point has a numeric value (any script).
bool isNumeric(char32_t c);
// Letters of any script, as the full-text index counts them.
bool isLetter(char32_t c);
bool isWhiteSpace(char32_t c);
// The code points of a UTF-8 text; ill-formed bytes read as U+FFFD.
std::vector<char32_t> codePoints(std::string_view text);
std::string utf8(char32_t c);
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

} // namespace rz::SearchText
