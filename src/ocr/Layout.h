#pragma once

#include "ocr/TextDocument.h"

#include <string_view>
#include <vector>

namespace rz {

// Words of one page into lines, lines into blocks with their script and
// alignment, blocks into reading order. Pure functions; boxes are page points
// with y upward, and every sort keeps the input order of equal elements.
namespace Layout {

// Lines top to bottom, and left to right among lines sharing a row. Words join
// a row when their vertical middles lie within half the taller height of the
// row's first word; a row is cut where the gap exceeds three heights.
std::vector<TextLine> lines(const std::vector<TextWord>& words);

// The line made of words already in left-to-right order (at least one): a
// space between two words whose gap exceeds 0.12 of the right one's height,
// the mean confidence, the union of the boxes.
TextLine line(const std::vector<TextWord>& words);

// Blocks in reading order; an empty list for no lines.
std::vector<TextBlock> blocks(const std::vector<TextLine>& lines, double pageWidth,
                              double pageHeight);

// The same blocks in reading order: columns left to right (right to left when
// Arabic letters dominate) when the page is laid out in tall columns, else top
// to bottom. The page height is accepted but the blocks' own extent decides.
std::vector<TextBlock> readingOrder(const std::vector<TextBlock>& blocks, double pageWidth,
                                    double pageHeight);

// `arabic` or `mixed` when the text holds Arabic scalars (Arabic-Indic digits
// included), `digits` for numbers without letters, `latin` otherwise, the
// empty text and punctuation included.
TextBlock::Script script(std::string_view text);

// The largest minus the smallest value; 0 for none.
double spread(const std::vector<double>& values);

} // namespace Layout

} // namespace rz
