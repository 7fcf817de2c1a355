#pragma once

#include "extract/Extraction.h"
#include "ocr/ExLine.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz::Extractor {

// The customer a document is addressed to, as the field "counterparty"
// (0.85, parser, from the line the name was read on): the name after the
// first bill-to label ("Bill to", "Client", "Facturé à", "To", …) that yields
// an acceptable one, read on the label's line, on the line just below it, or
// in the name box of a form under it.
std::optional<FieldValue> counterparty(const std::vector<ExLine>& page1);

// The customer of a document that prints its address block without a label:
// the name line of a name-and-address block in the upper 60 % of page 1 (a
// name, then, under it in its column, a street or postcode line), other than
// the vendor's own block (the vendor field's line, or the vendor's name). One such block is the
// customer; of several, the one that names the business. Confidence 0.7, parser, from the name
// line.
std::optional<FieldValue> unlabelledCounterparty(const std::vector<ExLine>& page1,
                                                 double pageHeight,
                                                 const std::optional<FieldValue>& vendor,
                                                 const ExtractionContext& ctx);

// Whether a line of page 1 names the customer rather than the issuer: it
// opens with a customer label, or it stands just under a label line that
// holds nothing else.
bool isCustomerLine(const ExLine& line, const std::vector<ExLine>& page1);

// Whether a line reads as part of a postal address: a street word with a
// number, a street word opening the line, a house or lot number before the
// street, or a postcode beside the town, in the languages read.
bool isAddressLine(std::string_view text);

// Whether a line is a street printed with its house number after it and no
// street word ("Meir 45", "Marktplatz 8", "Gewerbepark 5").
bool isNumberedStreet(std::string_view text);

// The value of a "label : value" text (trimmed, possibly empty), when the
// part before the first colon is label wording and holds a letter.
std::optional<std::string> valueAfterLabel(std::string_view text);

// The name in a form's name box ("Nom : Dupont", "Raison sociale : …") among
// the lines at most eight header heights under the header in its column,
// nearest first, with the line it was read on.
std::optional<std::pair<std::string, ExLine>> formName(const ExLine& header,
                                                       const std::vector<ExLine>& lines);

// The page-1 line above the customer that names the business itself, by a
// name as a whole word sequence or by the digits of its VAT number (eight or
// more); absent when the customer is the business, has no box or stands on
// another page.
std::optional<ExLine> issuerLine(const std::vector<ExLine>& page1, const FieldValue& counterparty,
                                 const ExtractionContext& ctx);

} // namespace rz::Extractor
