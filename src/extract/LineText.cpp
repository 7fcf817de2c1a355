/*
 * Turns label vocabularies into regular expressions and measures how texts and boxes lie on a
 * page. labelPattern() chains the pattern helpers: longestFirst() orders the alternatives,
 * withLMisread() widens them, and letter guards go around the result. matchesFromEveryWord() can
 * then try such a pattern at successive word starts. The functions keep no state; the views and
 * ranges they return refer to the caller's text, in bytes.
 */
#include "extract/LineText.h"

#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <unicode/uchar.h>
#include <vector>

namespace rz::Extractor {

std::string longestFirst(std::string_view alternatives) {
    // Split at the bars outside groups and classes, keep escapes whole.
    std::vector<std::string_view> parts;
    int depth = 0;
    bool inClass = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < alternatives.size(); ++i) {
        const char c = alternatives[i];
        // Escapes are tested before anything else, so "\|" never splits and "\]" never closes a
        // class.
        if (c == '\\') {
            ++i;
        } else if (inClass) {
            inClass = c != ']';
        } else if (c == '[') {
            inClass = true;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == '|' && depth == 0) {
            parts.push_back(alternatives.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(alternatives.substr(start));
    // Length is counted in bytes of the pattern as written, escapes included, and equal lengths
    // keep their given order. "total|total ttc" comes out as "total ttc|total".
    std::stable_sort(parts.begin(), parts.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    std::string joined;
    for (const std::string_view part : parts) {
        if (!joined.empty()) {
            joined += '|';
        }
        joined += part;
    }
    return joined;
}

// The pattern with each "l" of its words of five letters or more also
// matching an "i" or a "!": recognition reads a narrow "l" as "i" ("Totai
// HT", "Vervaidatum", "Zahibar") far more often than any other letter of a
// label, and as "!" on a coarse till slip ("Tota! inclusive GST"). Short
// words keep their letters: "al" and "del" read "ai" and "dei" are words of
// their own.
std::string withLMisread(std::string_view pattern) {
    std::string out;
    bool inClass = false;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\\') {
            // Both bytes are copied together, so the letter of an escape never joins a run of
            // letters.
            out += pattern.substr(i, 2);
            i += 2;
            continue;
        }
        if (inClass || c == '[') {
            inClass = c == '[' || c != ']';
            out += c;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < pattern.size() && pattern[end] >= 'a' && pattern[end] <= 'z') {
            ++end;
        }
        if (end == i) {
            out += c;
            ++i;
            continue;
        }
        // In "totals?" the l is not the quantified letter and still widens, giving "tota[li!]s?";
        // in "total?" it is, and stays as it was.
        const bool followed = end < pattern.size() && (pattern[end] == '?' || pattern[end] == '*' ||
                                                       pattern[end] == '{' || pattern[end] == '+');
        for (std::size_t k = i; k < end; ++k) {
            // A quantifier after the run binds to its last letter alone.
            if (pattern[k] == 'l' && end - i >= 5 && !(followed && k + 1 == end)) {
                out += "[li!]";
            } else {
                out += pattern[k];
            }
        }
        i = end;
    }
    return out;
}

// Sorting comes before widening because each "[li!]" adds four bytes, which would distort the
// lengths compared. The group makes both guards hold for the whole alternation, not just for its
// first and last alternatives.
std::string labelPattern(std::string_view alternatives) {
    return "(?<![\\p{L}])(?:" + withLMisread(longestFirst(alternatives)) + ")(?![\\p{L}])";
}

std::vector<TextRange> matchesFromEveryWord(const Pattern& pattern, std::string_view text) {
    std::vector<TextRange> found;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    bool afterLetter = false;
    for (int32_t offset = 0; offset < length;) {
        const auto start = static_cast<std::size_t>(offset);
        UChar32 scalar;
        U8_NEXT(bytes, offset, length, scalar);
        // The pattern is given only the text from here on, so its own lookbehind cannot see the
        // letter before; afterLetter stands in for it.
        if (!afterLetter && scalar >= 0 && !u_isUWhiteSpace(scalar)) {
            const auto match = pattern.first(text.substr(start));
            // Only a match at the very start counts; one further along is left to the pass that
            // begins there. "Total excl. VAT" can so yield the ranges 0 to 10 and 6 to 15.
            if (match && match->range.start == 0) {
                found.push_back({start, start + match->range.end});
            }
        }
        afterLetter = scalar >= 0 && u_isalpha(scalar);
    }
    return found;
}

// With heights 10 and 20 the centres must lie less than 12 apart; exactly 12 is not level.
bool levelWith(const ExLine& one, const ExLine& other) {
    return std::fabs(one.bbox.midY() - other.bbox.midY()) <
           0.6 * std::max(one.bbox.h, other.bbox.h);
}

std::string_view firstCharacters(std::string_view text, std::size_t count) {
    const std::vector<std::string_view> characters = rz::characters(text);
    if (characters.size() <= count) {
        return text;
    }
    // The first character left out marks the cut: its address less the start of the text is the
    // byte length to keep, so no character is split.
    return text.substr(0, static_cast<std::size_t>(characters[count].data() - text.data()));
}

std::string_view lastCharacters(std::string_view text, std::size_t count) {
    const std::vector<std::string_view> characters = rz::characters(text);
    if (characters.size() <= count) {
        return text;
    }
    const std::string_view first = characters[characters.size() - count];
    return text.substr(static_cast<std::size_t>(first.data() - text.data()));
}

bool readsRightToLeft(std::string_view text) {
    bool rightToLeft = false;
    bool decided = false;
    // The callback cannot end the walk, so decided makes it ignore what follows the first strong
    // letter. Digits and punctuation decide nothing, and a text of those alone reads left to
    // right.
    forEachScalar(text, [&](UChar32 scalar) {
        if (decided) {
            return;
        }
        const auto direction = u_charDirection(scalar);
        if (direction == U_LEFT_TO_RIGHT) {
            decided = true;
        } else if (direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC) {
            rightToLeft = true;
            decided = true;
        }
    });
    return rightToLeft;
}

// A label from 100 to 150 and a box starting at 160 give 10; read right to left, a box ending at
// 90 gives 10 as well. Overlap gives a negative distance.
double distanceAfter(const Box& label, const Box& box, bool rightToLeft) {
    return rightToLeft ? label.x - box.maxX() : box.x - label.maxX();
}

bool besideInColumn(const Box& label, const Box& box, double limit, bool rightToLeft) {
    return rightToLeft ? std::fabs(box.maxX() - label.maxX()) < limit
                       : std::fabs(box.x - label.x) < limit;
}

bool sameRow(const ExLine& one, const ExLine& other) {
    return one.page == other.page && levelWith(one, other);
}

} // namespace rz::Extractor
