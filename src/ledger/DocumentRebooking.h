#pragma once

#include "core/Instant.h"
#include "records/Connection.h"
#include "records/DocumentRecord.h"

#include <string_view>

namespace rz {

class Store;

// The road of a document in review that still carries the ledger number of
// another period (it was approved, sent back to review and then re-dated).
// A number can never leave its row, so the numbered row stays in its period
// as a void and the document goes on under a fresh copy.
namespace DocumentRebooking {

// Inside the caller's write transaction: copies the document's row under a
// new id without number, period or approval; moves to the copy what belongs
// to the living document (fields, line items, origins, files, signatures,
// annotations, its fingerprint, the invoice, payout and folder rows that
// point at it) and gives it the same index row and text file; turns the
// numbered row into a void and appends its "rejected" event, which names
// `periodLabel`, the period the document now belongs to. Returns the copy.
// The caller has checked that the numbered row's period is open. Throws the
// database's and the store's file errors.
DocumentRecord voidAndCopy(Store& store, const DocumentRecord& numbered,
                           std::string_view periodLabel, Connection& connection, Instant now);

} // namespace DocumentRebooking

} // namespace rz
