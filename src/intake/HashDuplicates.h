#pragma once

#include "core/Instant.h"
#include "intake/IngestItem.h"
#include "records/Connection.h"
#include "records/DocumentRecord.h"
#include "records/EntityRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace rz {

class Store;

// What the run knows of an arriving item before it reads anything: its two
// digests and the line that says where it came from.
struct ItemDigests {
    // SHA-256 of the item's bytes, lower-case hexadecimal: the new document's
    // original_sha256.
    std::string file;
    // SHA-256 of the e-mail the item stands for when it carries one, else the
    // file digest: what is looked up, and every origin row's sha256.
    std::string origin;
    // "added by hand · invoice.pdf" and the like; stored in event summaries,
    // never localized.
    std::string originText;

    bool operator==(const ItemDigests&) const = default;
};

// The same file arriving again: found by its digest among the receiving
// business's documents, it becomes one more origin of the document already
// there instead of a new document.
namespace HashDuplicates {

// The text of an origin kind written with a source: " · " is a space, a
// middle dot and a space.
std::string originText(const IngestItem& item);
ItemDigests digests(const IngestItem& item);
// The same, with the file's digest already made (of a file not yet read).
ItemDigests digests(const IngestItem& item, std::string fileDigest);

// The business the item is filed under: the one it names when that exists
// and is not deleted, else the store's active business, else none. The run's
// business step uses it too. Throws the database's errors.
std::optional<EntityRecord> business(const IngestItem& item, const Store& store,
                                     Connection& connection);

// A live document whose original or one of whose origins has the digest.
// With a business, only that business's documents are looked at: a file
// stored for another business of the same store is no duplicate of this
// one's. Without one (no business set up), the whole store is. Reads only;
// throws the database's errors.
std::optional<DocumentRecord>
byHash(std::string_view digest, const std::optional<std::string>& entityId, Connection& connection);

// Records one more arrival of `document`: an origin row that is not primary
// and an "ingested" event "Also received " + the origin text. Runs inside the
// caller's write transaction; throws the database's errors.
void recordArrival(const DocumentRecord& document, const IngestItem& item,
                   const ItemDigests& digests, Instant now, Connection& connection);

// The line that tells the person where the file already is: the rejected
// file's line for a rejected document, "Already in your library as " and the
// ledger number for a numbered one, else "Already in your library".
// Localized; a failing look-up of the rejection falls to the other lines.
std::string label(const DocumentRecord& document, Store& store);

// The hash-check step of the run: the look-up in one read, on a hit the
// arrival in one write transaction, then the label. Absent when the file is
// new. Throws the database's errors; on a failed write nothing is stored.
std::optional<IngestOutcome> check(Store& store, const IngestItem& item, const ItemDigests& digests,
                                   Instant now);

} // namespace HashDuplicates

} // namespace rz
