#pragma once

#include "Documents.h"

#include <vector>

namespace extraction_bench {

// Paper from anywhere, read by a business of another country, in every
// language of the set: till slips that print their amounts without a
// currency, their seller's country only in its address and telephone number,
// their sum on the line under its label followed by the payment and a date
// with a two-digit year beside the time and the register; invoices whose
// addressee's block, with its own VAT number, heads the page above the
// issuer's, whose totals stand in a column of their own or on the line under
// their label, after a deposit already paid; and an American receipt with a
// bare dollar sign and its date month first. The kind is filed as truth too:
// the bench classifies what it reads of these.
void addAnywhereLayouts(std::vector<Document>& all, unsigned seed);

} // namespace extraction_bench
