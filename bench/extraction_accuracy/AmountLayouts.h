#pragma once

#include "Documents.h"

#include <vector>

namespace extraction_bench {

// Harder layouts for the numbers, rates, amounts and dates of a document, in
// every language of the set: numbers printed in spaced groups or in hyphened
// segments near a date, quotes, delivery notes and credit notes under their
// own labels, footers with legal mentions and a share capital, receipts with
// net and VAT columns, tables of several VAT rates, payment terms in words,
// short due-date labels, and order or delivery dates printed before the
// document's own date. Appends them to `all`, the same on every run for one
// seed.
void addAmountLayouts(std::vector<Document>& all, unsigned seed);

} // namespace extraction_bench
