#pragma once

#include "core/Currency.h"
#include "ocr/ExLine.h"
#include "ocr/Identifiers.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::Extractor {

// The country a document's seller is in, as its page shows it: the country
// of the seller's VAT number, of its telephone number's international
// prefix, of its postal address (a US state with its ZIP code, a Canadian
// province with its postal code, a British postcode, a town's postcode with
// its country's letter), the country's name printed, a date written with
// slashes that reads only month first, and last the language
// the page is written in. Each piece of evidence weighs for its country; the
// business's own country weighs half, since the business's own address is
// printed on what it receives. Absent when the page shows none, or when two
// countries weigh the same.
//
// `taxIDs` are the page's tax identifiers without the business's own;
// `language` the language the page was recognised to be written in.
std::optional<std::string> sellerCountry(const std::vector<ExLine>& lines,
                                         const std::vector<TaxID>& taxIDs,
                                         const std::optional<std::string>& language,
                                         std::string_view businessCountry);

// The currency a country keeps its books in (the euro across the euro area);
// absent for a country not listed.
std::optional<Currency> currencyOfCountry(std::string_view country);

// Whether a currency's amounts are printed with a bare "$": the dollars and
// the pesos that use the sign.
bool printedWithDollarSign(const Currency& currency);

} // namespace rz::Extractor
