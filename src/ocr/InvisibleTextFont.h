#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rz {

// The font of the searchable copies' hidden text: one empty glyph of fixed
// width, so it draws nothing in any mode, with a ToUnicode map that gives
// every character back to text extraction and search (Arabic included).
// A character is drawn as one two-byte code, its UTF-16 unit.
namespace InvisibleTextFont {

// Advance of every character, as a share of the font size.
inline constexpr double advance = 0.5;

// A complete TrueType program holding just the empty glyph.
std::string trueType();

// The ToUnicode map: every two-byte code stands for the UTF-16 unit of the
// same value.
std::string toUnicode();

// The codes of UTF-8 text as a PDF hex string ("<0041>"), in the order the
// characters stand on the page (a right-to-left word reversed); a character beyond
// the Basic Multilingual Plane, a control character or a malformed byte
// becomes U+FFFD. `count` receives the number of characters.
std::string hexCodes(std::string_view text, std::size_t& count);

} // namespace InvisibleTextFont

} // namespace rz
