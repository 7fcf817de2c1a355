#pragma once

#include "extract/Extraction.h"
#include "ocr/AmountParser.h"
#include "ocr/ExLine.h"

#include <optional>
#include <string>
#include <vector>

namespace rz::Extractor {

// The document's VAT when it prints one VAT line per rate, or per part of
// India's GST: `value` is the field "vat" holding the sum of the first amount
// of each distinct rate (of each part), and `rate` the one rate that carries
// a non-zero amount (the parts' rates added), or "multi".
struct SummedVAT {
    FieldValue value;
    std::string rate;
};

// Pairs each distinct rate of a line naming VAT with the amount printed after
// the rate on that line, or failing that, with the nearest amount to the
// line's right on its row. Absent when fewer than two distinct rates (or
// parts) carry an amount.
std::optional<SummedVAT> summedVAT(const std::vector<ExLine>& lines,
                                   const std::vector<AmountToken>& amounts);

} // namespace rz::Extractor
