#pragma once

#include "core/Decimal.h"
#include "extract/Extraction.h"
#include "ocr/ExLine.h"
#include "ocr/Identifiers.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::Extractor {

// The standard VAT rate of each EU country by its ISO code (Greece as "GR").
const std::map<std::string, Decimal, std::less<>>& euStandardRates();

// The adjective of some EU countries, for advice such as "German VAT".
const std::map<std::string, std::string, std::less<>>& adjectives();

// The percentage printed beside a VAT word of the text ("TVA 20 %", "19%
// MwSt", "VAT @ 20%"): of the percentages standing before or after a VAT word
// with only a few characters and no figure between them, the nearest. A VAT
// word that labels an identifier ("USt-IdNr.") or says no VAT is charged has
// no rate. None without such a percentage.
std::optional<TextRange> rateBesideVATWord(std::string_view text);

// The rate printed beside a VAT word on the first line that has one, as the
// field "vat_rate" in plain decimal form ("20", "5.5"); none when no VAT line
// carries one.
std::optional<FieldValue> vatRate(const std::vector<ExLine>& lines);

// Decides the VAT treatment of a money document other than a payout from its
// VAT amount, the vendor's country (first tax identifier, else the matched
// vendor's), the business's country and registration and any reverse-charge
// wording of `fullText`, and adds the review reasons of contradictions and of
// EU VAT charged to a business outside the EU. `taxIDs` exclude the
// business's own number.
void vatTreatment(Extraction& extraction, std::string_view fullText,
                  const std::vector<TaxID>& taxIDs, const ExtractionContext& ctx);

} // namespace rz::Extractor
