#pragma once

#include "sample/SyntheticOriginals.h"

#include <string_view>

namespace rz {

// Structured e-invoices of fixed, known content, as XML bytes (UTF-8), for
// anything that needs realistic inputs whose right reading is known.
namespace SyntheticEInvoices {

// A UN/CEFACT CII invoice of Atelier Nord SAS to Stone Bay SARL, dated
// 15 October 2026, net 1000.00 and VAT 200.00 (so only a total of 1200.00
// agrees). `minimum` leaves out the lines, the VAT breakdown, the billing
// period and the payment terms. `typeCode` is the UNTDID 1001 document type
// (380 an invoice, 381 a credit note).
SyntheticOriginals::Bytes cii(bool minimum, std::string_view number, std::string_view total,
                              std::string_view typeCode);

// A UBL invoice NL-77 of Nordlicht Software GmbH (595.00 with 19 % VAT), or
// with `creditNote` its credit note NL-78 (119.00).
SyntheticOriginals::Bytes ubl(bool creditNote);

} // namespace SyntheticEInvoices
} // namespace rz
