#pragma once

#include "ocr/ExLine.h"

#include <cstddef>
#include <string>
#include <string_view>

// Small measures the extractor's stages share when they read lines.
namespace rz::Extractor {

// The alternatives of a label alternation (split at the bars outside groups
// and classes) longest first, so that "total ttc" is tried before "total"
// and a label never stops at the start of a longer one.
std::string longestFirst(std::string_view alternatives);

// A label alternation, longest first, that never matches inside a longer word.
std::string labelPattern(std::string_view alternatives);

// Level with each other: vertical centres closer than 0.6 of the taller line.
// Says nothing of pages.
bool levelWith(const ExLine& one, const ExLine& other);

// On the same page and level with each other.
bool sameRow(const ExLine& one, const ExLine& other);

// At most `count` user-perceived characters at the start, or the end, of the text.
std::string_view firstCharacters(std::string_view text, std::size_t count);
std::string_view lastCharacters(std::string_view text, std::size_t count);

} // namespace rz::Extractor
