/*
 * Groups positioned words into lines, lines into blocks and blocks into a reading sequence,
 * working from box geometry and letter counts alone. `lines` collects words into rows and hands
 * each run to `line`; `blocks` stacks those lines into groups, then passes the finished blocks
 * through `readingOrder` itself, so its caller need not. These three stages sort lists of indices,
 * leave their input untouched and copy the chosen elements out. No state outlives a call.
 */
#include "ocr/Layout.h"

#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unicode/uchar.h>

namespace rz::Layout {

namespace {

// The element at n / 2 of the ascending values (the upper middle for an even
// count).
double median(std::vector<double> values) {
    // The list must hold at least one value: for an empty one `middle` would be the end, which
    // cannot be read. `blocks` guarantees this by returning early for no lines and by testing
    // `characterWidths` first. The list is taken by value because the partial sort reorders it.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    // NaNs go last so that the order stays strict for any input.
    std::nth_element(values.begin(), middle, values.end(),
                     [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; });
    return *middle;
}

// Tallies that settle the page direction in `readingOrder`. Characters that are neither Arabic nor
// alphabetic, such as Western digits and punctuation, add to neither.
struct LetterCounts {
    std::size_t arabic = 0;
    std::size_t otherLetters = 0;
};

LetterCounts letterCounts(const TextBlock& block) {
    LetterCounts counts;
    for (const auto& line : block.lines) {
        forEachScalar(line.text, [&](UChar32 scalar) {
            // The Arabic test has to come first: Arabic letters are alphabetic too and would
            // otherwise be counted as other letters.
            if (isArabicScalar(scalar)) {
                ++counts.arabic;
            } else if (u_hasBinaryProperty(scalar, UCHAR_ALPHABETIC)) {
                ++counts.otherLetters;
            }
        });
    }
    return counts;
}

// Judges alignment by which edge wanders less from line to line. With a character width of 6,
// right edges spread over 5 and left edges over 80 give right; spreads of 30 and 40 give center,
// since 30 is not below 12.
TextBlock::Align alignment(const std::vector<TextLine>& lines, double characterWidth) {
    std::vector<double> lefts;
    std::vector<double> rights;
    for (const auto& line : lines) {
        lefts.push_back(line.bbox.x);
        rights.push_back(line.bbox.maxX());
    }
    const double leftSpread = spread(lefts);
    const double rightSpread = spread(rights);
    // A tie goes to left, which covers the block of a single line, where both spreads are 0.
    if (rightSpread >= leftSpread) {
        return TextBlock::Align::left;
    }
    if (rightSpread < 2 * characterWidth) {
        return TextBlock::Align::right;
    }
    return TextBlock::Align::center;
}

// Needs at least one line, because the first box seeds the union. The groups built in `blocks`
// meet this, each being created with a member.
TextBlock makeBlock(std::vector<TextLine> lines, double characterWidth) {
    TextBlock block;
    block.bbox = lines.front().bbox;
    std::string allText;
    for (const auto& line : lines) {
        block.bbox = block.bbox.union_(line.bbox);
        // Joined without separators, which is enough here because the text only feeds the counts
        // in `script`.
        allText += line.text;
    }
    block.align = alignment(lines, characterWidth);
    block.script = script(allText);
    // Moved last, since the box, the text and the alignment above all read `lines`.
    block.lines = std::move(lines);
    return block;
}

} // namespace

TextLine line(const std::vector<TextWord>& words) {
    TextLine out;
    if (words.empty()) {
        return out;
    }
    out.text = words.front().text;
    out.bbox = words.front().bbox;
    double confidenceSum = words.front().conf;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const TextWord& previous = words[i - 1];
        const TextWord& word = words[i];
        // Negative when the boxes overlap, and the words are then joined without a space. For a
        // right word 10 high the limit is 1.2, so a gap of 1 joins and a gap of 2 separates.
        const double gap = word.bbox.x - (previous.bbox.x + previous.bbox.w);
        if (gap > 0.12 * word.bbox.h) {
            out.text += ' ';
        }
        out.text += word.text;
        out.bbox = out.bbox.union_(word.bbox);
        confidenceSum += word.conf;
    }
    out.conf = confidenceSum / static_cast<double>(words.size());
    out.words = words;
    return out;
}

std::vector<TextLine> lines(const std::vector<TextWord>& words) {
    std::vector<std::size_t> order(words.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const double aMiddle = words[a].bbox.midY();
        const double bMiddle = words[b].bbox.midY();
        if (aMiddle != bMiddle) {
            return aMiddle > bMiddle;
        }
        return words[a].bbox.x < words[b].bbox.x;
    });

    // The words arrive from the top down, so a group whose first word lies
    // more than half the tallest height above the current word can take no
    // later word either; the backward search stops there.
    double tallest = 0;
    for (const auto& word : words) {
        tallest = std::max(tallest, word.bbox.h);
    }
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t index : order) {
        const Box& box = words[index].bbox;
        bool placed = false;
        for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
            const Box& first = words[group->front()].bbox;
            const double distance = std::fabs(first.midY() - box.midY());
            // Measured against the row's first word and not its latest, so a slanting row cannot
            // drift down into the next one. With heights of 10, a middle 5 below the first word's
            // joins and one 6 below starts a new row.
            if (distance <= 0.5 * std::max(first.h, box.h)) {
                group->push_back(index);
                placed = true;
                break;
            }
            // Groups are created in descending order of their first word's middle, so those still
            // ahead in this backward walk lie at least as far above.
            if (first.midY() - box.midY() > 0.5 * tallest) {
                break;
            }
        }
        if (!placed) {
            groups.push_back({index});
        }
    }

    std::vector<TextLine> out;
    for (auto& group : groups) {
        // Words entered the group by vertical position, so they need sorting by x before gaps
        // between neighbours mean anything.
        std::stable_sort(group.begin(), group.end(), [&](std::size_t a, std::size_t b) {
            return words[a].bbox.x < words[b].bbox.x;
        });
        std::vector<TextWord> run{words[group.front()]};
        for (std::size_t i = 1; i < group.size(); ++i) {
            const TextWord& word = words[group[i]];
            const TextWord& last = run.back();
            const double gap = word.bbox.x - (last.bbox.x + last.bbox.w);
            // Separates columns that happen to share a row: with heights of 10 and 12, a gap above
            // 36 ends the line. `last` refers into `run`, so it must not be used once the run is
            // cleared or extended.
            if (gap > 3 * std::max(last.bbox.h, word.bbox.h)) {
                out.push_back(line(run));
                run.clear();
            }
            run.push_back(word);
        }
        out.push_back(line(run));
    }
    return out;
}

std::vector<TextBlock> blocks(const std::vector<TextLine>& lines, double pageWidth,
                              double pageHeight) {
    if (lines.empty()) {
        return {};
    }
    std::vector<double> heights;
    std::vector<double> characterWidths;
    double tallest = 0;
    for (const auto& line : lines) {
        heights.push_back(line.bbox.h);
        tallest = std::max(tallest, line.bbox.h);
        if (!line.text.empty()) {
            const auto count = characterCount(line.text);
            // Guards the division below; a line with no countable characters has no say in the
            // character width.
            if (count > 0) {
                characterWidths.push_back(line.bbox.w / static_cast<double>(count));
            }
        }
    }
    // The floor of one point here and on the character width keeps the distance limits derived
    // from them from shrinking to nothing when boxes are flat or very narrow.
    const double lineHeight = std::max(median(heights), 1.0);
    const double characterWidth =
        std::max(characterWidths.empty() ? 0.5 * lineHeight : median(characterWidths), 1.0);

    std::vector<std::size_t> order(lines.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return lines[a].bbox.maxY() > lines[b].bbox.maxY();
    });

    // Members are added from the top down, so the last one is the line a new line is compared
    // with.
    struct Group {
        std::vector<std::size_t> members;
        bool open = true;
    };
    std::vector<Group> groups;
    // Groups that can still take a line; the lines come from the top down, so
    // a group whose last line's top lies more than the tallest line plus the
    // largest gap above the current line is closed for good.
    std::vector<std::size_t> open;
    // A line's gap is the distance between the two tops minus the upper line's height. Beyond this
    // reach the gap must exceed 1.2 line heights even under the tallest line, so closing a group
    // cannot lose a match.
    const double reach = tallest + 1.2 * lineHeight;
    for (std::size_t index : order) {
        const Box& box = lines[index].bbox;
        // The group count stands for "none found", and is also the index a new group receives when
        // it is appended below.
        std::size_t chosen = groups.size();
        bool anyClosed = false;
        for (auto position = open.rbegin(); position != open.rend(); ++position) {
            Group& group = groups[*position];
            const Box& last = lines[group.members.back()].bbox;
            if (last.maxY() - box.maxY() > reach) {
                group.open = false;
                anyClosed = true;
                continue;
            }
            const double gap = last.y - box.maxY();
            // With a line height of 10, the new line's top may lie from 5 above to 12 below the
            // bottom of the group's last line. The negative side admits boxes that overlap
            // slightly.
            if (gap < -0.5 * lineHeight || gap > 1.2 * lineHeight) {
                continue;
            }
            const double overlap =
                std::max(std::min(last.maxX(), box.maxX()) - std::max(last.x, box.x), 0.0);
            const double narrower = std::max(std::min(last.w, box.w), 1.0);
            // Either test suffices. Lines spanning 100 to 300 and 280 to 340 overlap by 20 of the
            // narrower 60, about 0.33, and join. Spans of 100 to 105 and 108 to 300 do not
            // overlap, but their left edges differ by 8, within the 9 allowed for a character
            // width of 6.
            if (overlap / narrower >= 0.3 || std::fabs(last.x - box.x) <= 1.5 * characterWidth) {
                chosen = *position;
                break;
            }
        }
        // Closed groups are only marked during the search, since erasing from `open` there would
        // invalidate the iterator in use.
        if (anyClosed) {
            std::erase_if(open, [&](std::size_t group) { return !groups[group].open; });
        }
        if (chosen == groups.size()) {
            groups.push_back(Group{{index}, true});
            open.push_back(chosen);
        } else {
            groups[chosen].members.push_back(index);
        }
    }

    std::vector<TextBlock> built;
    built.reserve(groups.size());
    for (const auto& group : groups) {
        std::vector<TextLine> members;
        members.reserve(group.members.size());
        for (std::size_t index : group.members) {
            members.push_back(lines[index]);
        }
        built.push_back(makeBlock(std::move(members), characterWidth));
    }
    return readingOrder(built, pageWidth, pageHeight);
}

std::vector<TextBlock> readingOrder(const std::vector<TextBlock>& blocks, double pageWidth,
                                    double /*pageHeight*/) {
    if (blocks.empty()) {
        return {};
    }
    LetterCounts counts;
    double top = -std::numeric_limits<double>::infinity();
    double bottom = std::numeric_limits<double>::infinity();
    for (const auto& block : blocks) {
        const LetterCounts blockCounts = letterCounts(block);
        counts.arabic += blockCounts.arabic;
        counts.otherLetters += blockCounts.otherLetters;
        top = std::max(top, block.bbox.maxY());
        bottom = std::min(bottom, block.bbox.y);
    }
    // A tie, including a page without letters, reads left to right.
    const bool rightToLeft = counts.arabic > counts.otherLetters;
    const double contentHeight = std::max(top - bottom, 1.0);

    std::vector<std::size_t> byLeft(blocks.size());
    for (std::size_t i = 0; i < byLeft.size(); ++i) {
        byLeft[i] = i;
    }
    std::stable_sort(byLeft.begin(), byLeft.end(), [&](std::size_t a, std::size_t b) {
        return blocks[a].bbox.x < blocks[b].bbox.x;
    });
    std::vector<std::vector<std::size_t>> columns;
    std::vector<double> columnHeights;
    double rightEdge = -std::numeric_limits<double>::infinity();
    for (std::size_t index : byLeft) {
        const Box& box = blocks[index].bbox;
        // The gap is taken from the furthest right edge reached so far, so a wide heading that
        // spans the gutter keeps both sides in one column. On a page 600 wide a new column needs a
        // gap of 24, and the current column's block heights must already add up to 0.3 of the
        // content height; otherwise the block joins the current column.
        if (!columns.empty() && box.x - rightEdge >= 0.04 * pageWidth &&
            columnHeights.back() >= 0.3 * contentHeight) {
            columns.push_back({index});
            columnHeights.push_back(box.h);
            rightEdge = box.maxX();
        } else if (!columns.empty()) {
            columns.back().push_back(index);
            columnHeights.back() += box.h;
            rightEdge = std::max(rightEdge, box.maxX());
        } else {
            columns.push_back({index});
            columnHeights.push_back(box.h);
            rightEdge = box.maxX();
        }
    }

    bool columnLayout = columns.size() >= 2;
    for (const auto& column : columns) {
        double columnTop = -std::numeric_limits<double>::infinity();
        double columnBottom = std::numeric_limits<double>::infinity();
        for (std::size_t index : column) {
            columnTop = std::max(columnTop, blocks[index].bbox.maxY());
            columnBottom = std::min(columnBottom, blocks[index].bbox.y);
        }
        // This tests the extent from top to bottom, not the summed heights used above. For content
        // 700 high each column must span 420, and a single shorter one sends the whole page to the
        // top-down order.
        if (!(columnTop - columnBottom >= 0.6 * contentHeight)) {
            columnLayout = false;
        }
    }

    std::vector<std::size_t> order;
    if (columnLayout) {
        if (rightToLeft) {
            // Only the sequence of columns is reversed; within each one the blocks still run from
            // top to bottom.
            std::reverse(columns.begin(), columns.end());
        }
        for (auto& column : columns) {
            // The blocks were added by left edge, so each column needs its own vertical sort.
            std::stable_sort(column.begin(), column.end(), [&](std::size_t a, std::size_t b) {
                return blocks[a].bbox.maxY() > blocks[b].bbox.maxY();
            });
            order.insert(order.end(), column.begin(), column.end());
        }
    } else {
        order.resize(blocks.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const Box& first = blocks[a].bbox;
            const Box& second = blocks[b].bbox;
            if (std::fabs(first.maxY() - second.maxY()) > 2) {
                return first.maxY() > second.maxY();
            }
            return rightToLeft ? first.maxX() > second.maxX() : first.x < second.x;
        });
    }

    std::vector<TextBlock> out;
    out.reserve(order.size());
    for (std::size_t index : order) {
        out.push_back(blocks[index]);
    }
    return out;
}

TextBlock::Script script(std::string_view text) {
    std::size_t arabic = 0;
    std::size_t letters = 0;
    std::size_t digits = 0;
    forEachScalar(text, [&](UChar32 scalar) {
        if (isArabicScalar(scalar)) {
            ++arabic;
        } else if (u_hasBinaryProperty(scalar, UCHAR_ALPHABETIC)) {
            ++letters;
        } else if (u_getIntPropertyValue(scalar, UCHAR_NUMERIC_TYPE) != U_NT_NONE) {
            ++digits;
        }
    });
    // Digits no longer matter once Arabic is present, and they decide only when there are no
    // letters: "12/05" is digits, while "No 12" is latin.
    if (arabic > 0) {
        return letters > 0 ? TextBlock::Script::mixed : TextBlock::Script::arabic;
    }
    if (letters == 0 && digits > 0) {
        return TextBlock::Script::digits;
    }
    return TextBlock::Script::latin;
}

double spread(const std::vector<double>& values) {
    if (values.empty()) {
        return 0;
    }
    // Reads both iterators, which is valid only because the empty list has returned above.
    const auto [smallest, largest] = std::minmax_element(values.begin(), values.end());
    return *largest - *smallest;
}

} // namespace rz::Layout
