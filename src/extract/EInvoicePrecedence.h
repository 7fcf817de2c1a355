#pragma once

#include "extract/EInvoice.h"
#include "extract/Extraction.h"
#include "ocr/AmountParser.h"
#include "ocr/DateParser.h"
#include "ocr/ExLine.h"

#include <vector>

namespace rz::Extractor {

// Lets a structured e-invoice's values take precedence over the printed ones.
// Not written yet: the extraction is left as the printed page gave it.
void applyEInvoice(const EInvoice& eInvoice, Extraction& extraction,
                   const std::vector<ExLine>& lines, const std::vector<AmountToken>& amounts,
                   const std::vector<DateToken>& dates, bool hasText, const ExtractionContext& ctx);

} // namespace rz::Extractor
