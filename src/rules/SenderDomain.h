#pragma once

#include "records/Connection.h"
#include "records/DocumentRecord.h"

#include <optional>
#include <string>

namespace rz {

// The lower-cased domain of the address whose mail brought the document in;
// absent without a mail or an address with an at sign.
std::optional<std::string> correctedSenderDomain(const DocumentRecord& document,
                                                 Connection& connection);

} // namespace rz
