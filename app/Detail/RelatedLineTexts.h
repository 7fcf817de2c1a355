#pragma once

#include "records/DocumentRecord.h"

#include <string>
#include <string_view>

// The detail pane's line on the vendor's last booked document: what it was
// and what it came to. Texts are in the interface language.
namespace rz::related_line {

// "2026-0041 · Acme — Invoice INV-11, 3 Oct": ledger number, the vendor's
// short name, the kind with the number when there is one, the document date.
std::string description(const DocumentRecord& related, std::string_view vendorName);

// "€1,200.00 · Standard": the total in its currency ("—" without a total or
// a currency), then the VAT treatment when it has one.
std::string figures(const DocumentRecord& related);

} // namespace rz::related_line
