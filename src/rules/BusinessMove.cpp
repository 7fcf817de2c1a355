#include "rules/BusinessMove.h"

#include "core/Error.h"

namespace rz {

// Stands in for the ledger's move between businesses until that lands.
std::string moveToBusiness(Store&, std::string_view, std::string_view, Instant) {
    throw Error("moving a document to another business is not available yet");
}

} // namespace rz
