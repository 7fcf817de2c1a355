#pragma once

#include "extract/Extraction.h"
#include "ocr/AmountParser.h"
#include "ocr/ExLine.h"
#include "ocr/TextDocument.h"

#include <optional>
#include <string_view>
#include <vector>

namespace rz::Extractor {

// The amount each match of a label family announces: after the label on its
// line, to its right on the same visual row, or just below it; the
// confidence starts from `strength` (plus 0.02 when a colon follows the
// label) and drops the further the amount stands from the label. Label
// matches overlapped by a match of `exclude` are passed over. With
// `largestOnRow` the largest amount of the line and row is preferred; with
// `preferLast` the last of several candidates gains 0.01. Without
// `belowSentences`, a label inside a sentence ("All prices include VAT")
// announces no amount below it: only a label that heads its line's few words
// stands over a column. Candidates carry an empty name, in the order found.
std::vector<FieldValue>
amountCandidates(std::string_view labels, std::optional<std::string_view> exclude,
                 const std::vector<ExLine>& lines, const std::vector<AmountToken>& amounts,
                 double strength, bool preferLast, bool largestOnRow, bool belowSentences = true);

// The label a token's own line prints before it: the text since the amount
// with cents printed before it on the line, if any ("CASH RM 50.00 CHANGE
// 8.56" labels 8.56 "CHANGE ").
std::string_view ownLabel(const AmountToken& token);

// Whether a token's line prints a word of two letters or more before it: an
// amount without one stands alone in its column, its label elsewhere on the
// row.
bool printsWordBefore(const AmountToken& token);

// The label of an amount that stands alone in its column (no word before it
// on its line): of the lines level with it to its left, the one whose middle
// is nearest its own, then the nearest to it. Where a column of labels
// stands beside a column of amounts, one each a row, as many of each, the
// label of the same rank within a line's height, level or not. None when
// another word stands before it or no line does.
const ExLine* rowLabel(const AmountToken& token, const std::vector<ExLine>& lines);

// Whether an amount standing alone in its column is the one `label` names:
// `label` is its row label, within a line's height of it.
bool pairsWith(const AmountToken& token, const ExLine& label, const std::vector<ExLine>& lines);

// Whether a line reads as a sentence: five words or more of two letters or
// more.
bool isSentence(std::string_view text);

// A total from the layout alone: the largest positive amount in the bottom
// 40 % of the last page that holds amounts (anywhere on that page when its
// bottom holds none); 0.7 when it is also printed in the largest type of
// those amounts, else 0.6. An amount on a line that names the tax and no
// total is left out. None without a positive amount on that page.
std::optional<FieldValue> structuralTotal(const std::vector<AmountToken>& amounts,
                                          const TextDocument& text);

// The 150.00 of "20 % on 150.00" (sur, auf, base, over, sobre, su…) is the
// base the rate applies to, never the amount a VAT label announces.
bool isPercentageBase(const AmountToken& token);

// The amount of a company's share capital ("au capital de 8 000 €").
bool isShareCapital(const AmountToken& token);

// An amount token as a candidate value: its plain decimal text, method
// parser, the token's page and box and its line's text.
FieldValue value(const AmountToken& token, double confidence);

// Of two amounts printed under a label, whether `a` is the better one: the
// nearer row first, and on one row the one whose middle is nearer the
// label's, so that a header of several columns gives each its own amount.
bool nearerUnder(const AmountToken& a, const AmountToken& b, const Box& label);

} // namespace rz::Extractor
