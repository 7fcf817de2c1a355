#pragma once

#include "extract/Extraction.h"
#include "ocr/ExLine.h"
#include "ocr/Identifiers.h"

#include <string>
#include <vector>

namespace rz::Extractor {

// Every plausible document number of page 1 as a candidate named
// "doc_number": first those beside or under a label that ends its line, then
// those that follow a label on the same line. Values that are tax
// identifiers (or their tails), parts of IBANs, dates or amounts are refused.
std::vector<FieldValue> docNumberCandidates(const std::vector<ExLine>& page1,
                                            const std::vector<TaxID>& taxIDs,
                                            const std::vector<std::string>& ibans);

} // namespace rz::Extractor
