#pragma once

#include "records/Connection.h"
#include "records/DocumentRecord.h"

namespace rz {

// What the reader found stays in a document's field rows even when the
// document could not take it: amounts wait there for a currency, and a paper
// of unknown kind keeps every value it was read with. These bring those
// values onto the document once its kind or currency becomes known, by the
// reviewer or a rule. Both run inside the caller's write transaction and
// change `document` in place; the caller writes the row.
namespace ReadValues {

// For a document other than a payout that holds no net, VAT or total (a paper
// of unknown kind included, which shows them but is not booked): gives it
// those the reader found, in the document's currency or, without one, the
// currency the reader decided, and writes their minor units
// into the current field rows. An amount printed with more decimals than the
// currency has is rounded half to even and gets its reason. Returns whether
// an amount or a currency was taken.
bool fillAmounts(DocumentRecord& document, Connection& connection);

// Whether the document holds no total while its current field rows hold one
// the reader found: a total waiting there for the currency that lets the
// document take it.
bool totalWaiting(const DocumentRecord& document, Connection& connection);

// The document's kind just became known: gives it back the reasons of the
// fields that kind needs that are missing or were read with too little
// confidence, which a paper of unknown kind is spared. A reason the document
// already has is not added twice.
void restoreFieldReasons(DocumentRecord& document, Connection& connection);

} // namespace ReadValues
} // namespace rz
