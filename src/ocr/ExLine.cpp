/*
 * Joins a line's folded words into one text while recording where each word landed, so that a
 * range matched in the text can be traced back to the boxes of its words.
 */
#include "ocr/ExLine.h"

#include "ocr/Fold.h"

namespace rz {

ExLine ExLine::make(std::int64_t page, std::int64_t index, const TextLine& line) {
    ExLine made;
    made.page = page;
    made.index = index;
    made.bbox = line.bbox;
    made.conf = line.conf;

    const std::vector<TextWord> ownWord = {TextWord{line.text, line.conf, line.bbox}};
    const std::vector<TextWord>& words = line.words.empty() ? ownWord : line.words;
    made.wordRanges.reserve(words.size());
    for (const TextWord& word : words) {
        // Tests the ranges, not the text, so an empty first word still gets its space: "" and "a"
        // give " a" with ranges 0-0 and 1-2.
        if (!made.wordRanges.empty()) {
            made.text += ' ';
        }
        // Offsets are bytes of the folded text; folding can shorten a word, so lengths of the
        // source word would not fit.
        const std::size_t start = made.text.size();
        made.text += Fold::digits(word.text);
        made.wordRanges.push_back(WordRange{TextRange{start, made.text.size()}, word.bbox});
    }
    made.folded = Fold::text(made.text);
    return made;
}

Box ExLine::box(const TextRange& range) const {
    std::optional<Box> covered;
    for (const WordRange& word : wordRanges) {
        if (word.range.overlaps(range)) {
            covered = covered ? covered->union_(word.box) : word.box;
        }
    }
    return covered.value_or(bbox);
}

std::vector<ExLine> exLines(const TextDocument& document) {
    std::vector<ExLine> lines;
    for (const TextPage& page : document.pages) {
        // Counts on across the page's blocks.
        std::int64_t index = 0;
        for (const TextBlock& block : page.blocks) {
            for (const TextLine& line : block.lines) {
                lines.push_back(ExLine::make(page.index, index++, line));
            }
        }
    }
    return lines;
}

} // namespace rz
