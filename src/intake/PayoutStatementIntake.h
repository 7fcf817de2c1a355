#pragma once

#include "core/Instant.h"
#include "intake/HashDuplicates.h"
#include "intake/IngestItem.h"

#include <string_view>

namespace rz {

class Store;

// A payment provider's payout export (Stripe, PayPal, Wise) taken in as one
// document: the provider as vendor, dated by its lines, the fees as its
// amount. A CSV of another layout becomes a document to check, unless it came
// out of an e-mail, where it is ignored. Payouts themselves are recorded and
// matched by the income side, not here.
namespace PayoutStatementIntake {

// Whether the run hands the file here: its extension is "csv" in any case.
bool takes(std::string_view fileName);

// Takes the CSV in: the original stored, then the document, its search row,
// its primary origin and its "ingested" event in one write transaction.
// Returns created, or ignored "MIME_IGNORED:csv" for an e-mail's CSV of no
// known layout. Throws IngestError(noEntity) without a business, the store's
// error when the original cannot be stored, and the database's errors (the
// stored original is then removed again).
IngestOutcome ingestCSV(Store& store, const IngestItem& item, const ItemDigests& digests,
                        Instant now);

} // namespace PayoutStatementIntake

} // namespace rz
