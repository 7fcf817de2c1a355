#pragma once

#include "extract/Extraction.h"

namespace rz::Extractor {

// Tests net + VAT against the total: agreement (within one minor unit) raises
// all three by 0.03 up to 0.99, disagreement is flagged, and a single missing
// one of the three is derived from the other two when the currency is known.
// Then tests the VAT amount against the printed rate.
void crossCheck(Extraction& extraction);

// Flags an issue date in the future beyond a week, before 1990 or more than
// 400 days from the message date, and a due date before the issue date.
void checkDates(Extraction& extraction, const ExtractionContext& ctx);

} // namespace rz::Extractor
