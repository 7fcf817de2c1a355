#pragma once

#include "core/Instant.h"
#include "records/Connection.h"
#include "records/DocumentRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace rz {

// The counts of the reviewer's corrections of a category or VAT treatment,
// kept per vendor and per sender domain, from which rule suggestions grow.
namespace Corrections {

// The domain of the address that sent the document's e-mail, lower-cased;
// absent for a document that did not come by e-mail.
std::optional<std::string> senderDomain(const DocumentRecord& document, Connection& connection);

// Counts one correction of `attribute` ("category" or "vat_treatment") to
// `value` for the document's vendor and for its sender domain, inside the
// caller's write transaction. A counter of a vendor or domain whose
// suggestions were dismissed starts dismissed. Throws the database's errors.
void count(const DocumentRecord& document, std::string_view attribute, std::string_view value,
           Instant now, Connection& connection);

} // namespace Corrections

} // namespace rz
