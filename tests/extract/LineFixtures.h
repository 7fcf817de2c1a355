#pragma once

#include "ocr/Box.h"
#include "ocr/ExLine.h"
#include "ocr/TextDocument.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Lines and pages for the extractor's tests, laid out by hand in page points
// (origin at the lower-left corner, y growing upward).
namespace rz::fixtures {

// One line of a page: its text and its box.
struct Placed {
    std::string text;
    Box box;
};

// A text line whose words share the line's box in proportion to their
// characters, so that the box of a word or of any range of the text lies
// where a reader would print it.
inline TextLine textLine(const std::string& text, const Box& box) {
    TextLine line{text, 1, box, {}};
    const std::size_t count = scalarCount(text);
    const double width = count == 0 ? 0 : box.w / static_cast<double>(count);
    std::size_t before = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        const std::size_t length = scalarCount(word);
        line.words.push_back(TextWord{word, 1,
                                      Box{box.x + width * static_cast<double>(before), box.y,
                                          width * static_cast<double>(length), box.h}});
        before += length + 1;
        start = end + 1;
    }
    return line;
}

inline ExLine exLine(const std::string& text, const Box& box, std::int64_t page = 0,
                     std::int64_t index = 0) {
    return ExLine::make(page, index, textLine(text, box));
}

// A line whose runs of words are set in different sizes (a name set large
// beside small print), from `x` on one baseline at `y`: each run with its
// height, its words half their height wide a character.
inline ExLine mixedLine(const std::vector<std::pair<std::string, double>>& runs, double x, double y,
                        std::int64_t index = 0) {
    TextLine line{"", 1, {}, {}};
    for (const auto& [text, height] : runs) {
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find(' ', start), text.size());
            const std::string word = text.substr(start, end - start);
            const Box box{x, y, 0.5 * height * static_cast<double>(scalarCount(word)), height};
            line.text += (line.text.empty() ? "" : " ") + word;
            line.bbox = line.words.empty() ? box : line.bbox.union_(box);
            line.words.push_back(TextWord{word, 1, box});
            x += box.w + 0.5 * height;
            start = end + 1;
        }
    }
    return ExLine::make(0, index, line);
}

// A line at the left margin of an A4 page, `row` lines from the top: 12
// points high, 20 points apart, 6 points a character.
inline Box rowBox(int row, const std::string& text, double x = 40) {
    return Box{x, 800.0 - 20.0 * row, 6.0 * static_cast<double>(scalarCount(text)), 12};
}

// Texts one under the other from the top of page 0, each on its own row.
inline std::vector<ExLine> stacked(const std::vector<std::string>& texts, std::int64_t page = 0) {
    std::vector<ExLine> lines;
    for (const std::string& text : texts) {
        const int row = static_cast<int>(lines.size());
        lines.push_back(exLine(text, rowBox(row, text), page, row));
    }
    return lines;
}

// A page holding each placed line as a block of its own, in the given order.
inline TextPage page(std::int64_t index, const std::vector<Placed>& placed, double height = 842,
                     double width = 595) {
    TextPage made;
    made.index = index;
    made.width_pt = width;
    made.height_pt = height;
    made.mean_conf = 1;
    for (const Placed& one : placed) {
        TextLine line = textLine(one.text, one.box);
        made.blocks.push_back(TextBlock{
            one.box, TextBlock::Script::latin, TextBlock::Align::left, {std::move(line)}});
    }
    return made;
}

// The extraction lines of the given pages, as the extractor makes them.
inline std::vector<ExLine> linesOf(const std::vector<TextPage>& pages) {
    return exLines(TextDocument{pages});
}

} // namespace rz::fixtures
