#pragma once

#include "core/Currency.h"
#include "extract/Extraction.h"
#include "extract/FieldModel.h"
#include "ocr/ExLine.h"
#include "ocr/TextDocument.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Fills the gaps the rule-based extractor left by asking a field model, and
// keeps only what it can verify on the document's own lines: every answer must
// quote a line of the document, and its value is read again from that line
// with the extractor's parsers. What passes is a field of method `model` at
// confidence 0.75 with a "LOW_CONFIDENCE" reason. Keeps no state.
namespace rz::ModelStage {

// The only fields the model is ever asked for.
inline constexpr std::array<std::string_view, 8> askable = {
    "vendor", "doc_number", "doc_date", "due_date", "total", "net", "vat", "currency"};

// The askable names among the extraction's gaps, each once, in ascending
// order: the fields apply() asks for.
std::vector<std::string> gaps(const Extraction& extraction);

// Asks `model` for the gaps, in the text of the document's first two pages
// (at most 12,000 characters), and files each answer that anchors on a line
// of any page and reads again there. Refused answers and a model that throws
// leave the extraction as it was for that field; never fails. The model is not
// asked when there are no gaps.
void apply(Extraction& extraction, const TextDocument& document, FieldModel& model);

// The first line that holds the quote, folded (case, diacritics, digits, and
// all white space removed); failing that the first whose folded text is
// similar enough to it, or is contained in it and nearly as long. None for a
// quote that folds to fewer than 2 characters.
std::optional<ExLine> anchor(std::string_view quote, const std::vector<ExLine>& lines);

// The longest common subsequence of the two texts' user-perceived characters
// over the length of the shorter one, from 0 to 1; 0 when either is empty or
// longer than 400 characters.
double similarity(std::string_view first, std::string_view second);

// The value of field `name` read again on `line`, guided by the model's
// `value`: an amount whose digits match it (or the line's only amount), the
// first date on the line, a currency code of the table, or a name or number
// printed on the line. Amounts need their own currency or `currency`. None when
// the line does not bear the value out.
std::optional<FieldValue> parse(std::string_view name, std::string_view value, const ExLine& line,
                                const std::optional<Currency>& currency);

// Whether "net", "vat" and "total" are all present with minor units and net +
// VAT is within one minor unit of the total. False when the sum leaves 64 bits.
bool addsUp(const std::map<std::string, FieldValue, std::less<>>& fields);

} // namespace rz::ModelStage
