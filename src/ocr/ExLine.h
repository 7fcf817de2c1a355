#pragma once

#include "ocr/Box.h"
#include "ocr/Pattern.h"
#include "ocr/TextDocument.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rz {

// One line of a document prepared for the rule-based readers: its words
// digit-folded and joined by single spaces, a folded copy for comparisons,
// where it came from, and the box of every word, so that any range found in
// `text` turns back into a box on the page.
struct ExLine {
    // A word's place in `text` (separating spaces excluded) and its box.
    struct WordRange {
        TextRange range;
        Box box;

        bool operator==(const WordRange&) const = default;
    };

    // The `index` of the page the line comes from.
    std::int64_t page = 0;
    // The line's position among its page's lines, from 0.
    std::int64_t index = 0;
    // The words through Fold::digits, joined by one space each; built from the
    // words, never from the line's own text, so an empty word still adds its
    // separating space.
    std::string text;
    // Fold::text of `text`.
    std::string folded;
    Box bbox;
    double conf = 0;
    // One per word, in word order; a line without words counts as one word
    // made of the line itself, so there is always at least one.
    std::vector<WordRange> wordRanges;

    static ExLine make(std::int64_t page, std::int64_t index, const TextLine& line);

    // The union of the boxes of the words the range overlaps; the line's box
    // when it overlaps none (an empty range, a range inside a space).
    Box box(const TextRange& range) const;

    bool operator==(const ExLine&) const = default;
};

// Every line of every page: pages in document order, lines as
// TextPage::lines() gives them, `index` restarting at 0 on each page. Built
// anew at each call, so callers make the list once and pass it on.
std::vector<ExLine> exLines(const TextDocument& document);

} // namespace rz
