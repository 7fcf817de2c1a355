#pragma once

#include "ocr/TextDocument.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text models as a reader would leave them for printed pages: lines of words
// with their boxes in page points, y growing up the page.
namespace rz::printed_text {

// Points per character and between words; every word is 10 points high.
constexpr double characterWidth = 6;
constexpr double wordHeight = 10;

inline TextWord word(std::string text, double x, double y) {
    const double width = characterWidth * static_cast<double>(text.size());
    return TextWord{std::move(text), 1.0, Box{x, y, width, wordHeight}};
}

// A line whose words start at x, one character's width apart; `height`
// changes the line's box alone.
inline TextLine line(std::string_view text, double x, double y, double height = wordHeight) {
    TextLine made{std::string(text), 1.0, Box{x, y, 0, height}, {}};
    double left = x;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) {
            made.words.push_back(word(std::string(text.substr(start, end - start)), left, y));
            left = made.words.back().bbox.maxX() + characterWidth;
        }
        start = end + 1;
    }
    made.bbox.w = made.words.empty() ? 0 : made.words.back().bbox.maxX() - x;
    return made;
}

inline TextPage page(std::vector<TextLine> lines, std::int64_t index = 0, double width = 600,
                     double height = 800) {
    TextPage made;
    made.index = index;
    made.width_pt = width;
    made.height_pt = height;
    made.mean_conf = 1.0;
    made.blocks.push_back(
        TextBlock{{}, TextBlock::Script::latin, TextBlock::Align::left, std::move(lines)});
    return made;
}

// Each text a line of its own at the left margin, 20 points under the one
// before, starting near the top of the page.
inline TextPage rows(const std::vector<std::string>& texts, std::int64_t index = 0) {
    std::vector<TextLine> lines;
    double y = 760;
    for (const auto& text : texts) {
        lines.push_back(line(text, 40, y));
        y -= 20;
    }
    return page(std::move(lines), index);
}

} // namespace rz::printed_text
