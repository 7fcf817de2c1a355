#pragma once

#include "core/Instant.h"

#include <string>
#include <string_view>

namespace rz {

class Store;

// Files a document under another business of the store in a write
// transaction of its own; returns the document's id there. Throws the
// move's failures and the database's errors.
std::string moveToBusiness(Store& store, std::string_view documentID,
                           std::string_view targetEntityID, Instant now);

} // namespace rz
