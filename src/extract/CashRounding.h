#pragma once

#include "extract/Extraction.h"
#include "ocr/AmountParser.h"
#include "ocr/ExLine.h"

#include <string_view>
#include <vector>

namespace rz::Extractor {

// The labels of a cash rounding's line ("Rounding Adj", "Arrondi", "Rundung").
inline constexpr std::string_view roundingLabels =
    "rounding(?: adj(?:ustment)?)?|round off|arrondi|rundung|afronding|arrotondamento|"
    "redondeo|arredondamento|تقريب";

// Whether an amount was worked out from the cash handed over less the
// change given back, not read from a figure of the page.
bool derivedFromCash(const FieldValue& value);

// The cash rounding a till receipt prints between its sum and the amount
// paid ("Rounding -0.02", "Arrondi 0,02", "Rundung"), the last one printed,
// in the decided currency: at most half a unit of it, and never nothing.
// Needs the currency; sets `rounding` or leaves it absent.
void readRounding(Extraction& extraction, const std::vector<ExLine>& lines,
                  const std::vector<AmountToken>& amounts);

// Of two totals a rounding apart ("Total 87.08", "Rounding 0.02", "Total
// Rounded 87.10"), the one printed after the rounding line, or derived from
// the cash handed over, is what was paid: it becomes the total and the other
// is kept as the sum it was rounded from. `readings` are the totals read.
// Needs the rounding read and the total's minor units.
void preferRoundedTotal(Extraction& extraction, const std::vector<FieldValue>& readings);

// A receipt that prints its rounded total on the rounding's own line
// ("Total 52.08", "Rounding 52.10"), below the total and less than half a
// unit from it, was paid that figure: it becomes the total and the other the
// sum it was rounded from, the difference the rounding when none was read.
// Runs after preferRoundedTotal, only when that found no rounded total.
void roundedOnTheRoundingLine(Extraction& extraction, const std::vector<ExLine>& lines,
                              const std::vector<AmountToken>& amounts);

// A receipt in a currency whose cash is rounded to five or ten hundredths
// that prints a rounding line under its total, and no figure of a rounding's
// size in the currency's decimals on the row of any rounding line under it,
// was paid the total rounded to that step ("Total 23.26", "Rounding ~0.0)":
// 23.25 paid);
// the total read becomes the sum it was rounded from, the difference the
// rounding. A rounding read as "0.00", a total already in the step or
// worked out from the cash handed over is left as it is. Runs after
// roundedOnTheRoundingLine, only when no rounding was read.
void roundedAtAnUnreadRounding(Extraction& extraction, const std::vector<ExLine>& lines,
                               const std::vector<AmountToken>& amounts);

// The same receipt with its rounding read and its rounded total lost in
// reading ("Total 23.26", "Rounding ~0.01" and nothing after): a rounding
// line next under the total, no figure between them, whose size added or
// taken off puts the total on the step one way only, was paid that. A
// rounding printed further down, among the cash and the change, rounds what
// the cash paid, not the total. Runs after roundedAtAnUnreadRounding.
void roundedByTheRoundingRead(Extraction& extraction, const std::vector<AmountToken>& amounts);

// Whether the rounding read explains the gap between net + VAT, or the sum
// the total was rounded from, and the total exactly, with either sign.
bool roundingExplains(const Extraction& extraction);

// Keeps the rounding only when it explains that gap, signed as it does
// (net + VAT + rounding = total).
void settleRounding(Extraction& extraction);

} // namespace rz::Extractor
