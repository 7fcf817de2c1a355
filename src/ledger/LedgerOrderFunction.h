#pragma once

#include "records/Connection.h"

namespace rz {

// Registers `ledger_order(ledger_no)` on the connection: an integer that
// sorts the way Ledger::sortKey orders numbers, regular numbers by sequence
// and then supplements by theirs, so a
// query can read a period's first entries in ledger order with a LIMIT
// instead of reading and sorting the whole period. NULL for NULL. Only the
// connection given knows it: register it on the one that runs the query.
void registerLedgerOrder(Connection& connection);

} // namespace rz
