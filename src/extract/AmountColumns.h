#pragma once

#include "extract/Extraction.h"
#include "ocr/AmountParser.h"
#include "ocr/ExLine.h"

#include <optional>
#include <string_view>
#include <vector>

namespace rz::Extractor {

// Amounts printed under a column header of one label family (`labels`, an
// alternation inserted into the header pattern as it is). A line is a header
// when the label's first match covers at least 0.6 of its characters; the
// amount taken under it lies on the same page, at most five header heights
// below, and overlaps the label widened by two header heights on each side:
// the greatest such amount with `largest`, else the one nearest the header.
// One value per header line, in line order, each at strength - 0.1 with an
// empty name.
std::vector<FieldValue> columnValue(std::string_view labels, const std::vector<ExLine>& lines,
                                    const std::vector<AmountToken>& amounts, double strength,
                                    bool largest);

// The "vat_rate" read under a VAT-rate column header ("Taux TVA", "MwSt-Satz"):
// the percentage of the nearest line below the header that has one, at 0.85.
// Absent when no rate header has a percentage under it.
// A header also counts when a rate word stands on a line that names the tax
// ("Taux HT TVA TTC"); a column of two or more non-zero rates gives "multi".
std::optional<FieldValue> vatRateFromColumn(const std::vector<ExLine>& lines);

// The lines holding a percentage under a VAT-rate column header: the rows of
// a table of VAT rates.
std::vector<const ExLine*> rateColumnLines(const std::vector<ExLine>& lines);

} // namespace rz::Extractor
