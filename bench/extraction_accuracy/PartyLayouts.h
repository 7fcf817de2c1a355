#pragma once

#include "Documents.h"

#include <vector>

namespace extraction_bench {

// Documents whose parties are hard to read: headers with a logo mark and the
// trading name printed large beside the legal name, two-column headers with
// an unlabelled customer block, section headings such as a delivery address,
// names that wrap onto a second line or hold "&", customer labels in every
// language read, and French and Arabic printed side by side. Only the vendor
// and the customer are filed as truth.
void addPartyLayouts(std::vector<Document>& all, unsigned seed);

} // namespace extraction_bench
