#pragma once

#include "ocr/ExLine.h"
#include "ocr/Pattern.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Small measures the extractor's stages share when they read lines.
namespace rz::Extractor {

// A figure printed with its cents ("12.50", "3,00"), as till lines, item rows
// and the words before an amount are read by.
inline constexpr std::string_view figureWithCents = "\\d[.,]\\d{2}(?!\\d)";

// The alternatives of a label alternation (split at the bars outside groups
// and classes) longest first, so that "total ttc" is tried before "total"
// and a label never stops at the start of a longer one.
std::string longestFirst(std::string_view alternatives);

// A label alternation, longest first, that never matches inside a longer word.
std::string labelPattern(std::string_view alternatives);

// The pattern with each "l" of its words of five letters or more also
// matching an "i" or a "!", as recognition reads it in labels ("Zahibar",
// "Tota!"); for vocabularies with patterns of their own.
std::string withLMisread(std::string_view pattern);

// Every match of a label pattern that starts a word, overlapping ones too:
// "total excl" and "excl. VAT" both lie in "Total excl. VAT", where a search
// from left to right would find the first alone.
std::vector<TextRange> matchesFromEveryWord(const Pattern& pattern, std::string_view text);

// Level with each other: vertical centres closer than 0.6 of the taller line.
// Says nothing of pages.
bool levelWith(const ExLine& one, const ExLine& other);

// On the same page and level with each other.
bool sameRow(const ExLine& one, const ExLine& other);

// Whether a text reads from right to left: its first letter of a strong
// direction is of a right-to-left script (Arabic, Hebrew).
bool readsRightToLeft(std::string_view text);

// How far a box lies past the end of a label in its reading direction: to
// the right of a left-to-right label, to the left of a right-to-left one
// (where a value follows its label in a right-to-left table). Positive when
// the box begins past the label's end.
double distanceAfter(const Box& label, const Box& box, bool rightToLeft);

// Whether a box under a label starts where the label starts, within the
// limit: the left edges for a left-to-right label, the right edges for a
// right-to-left one.
bool besideInColumn(const Box& label, const Box& box, double limit, bool rightToLeft);

// At most `count` user-perceived characters at the start, or the end, of the text.
std::string_view firstCharacters(std::string_view text, std::size_t count);
std::string_view lastCharacters(std::string_view text, std::size_t count);

} // namespace rz::Extractor
