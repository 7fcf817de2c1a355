/*
 * Recognizes a file the store already holds by its SHA-256 digest and books the new arrival on the
 * document found, so no second document is made. The digests come first; check() then picks the
 * receiving business, looks the origin digest up, writes the arrival and asks for the label, in
 * that order. The business and the look-up share one read, while the arrival has its own write.
 * Nothing is kept here between calls: what one arrival leaves behind for the next lies in the
 * database.
 */
#include "intake/HashDuplicates.h"

#include "core/Localized.h"
#include "core/UTF8.h"
#include "core/UUIDv7.h"
#include "ledger/Duplicates.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/Hashing.h"
#include "store/Store.h"

namespace rz {

namespace HashDuplicates {

namespace {

// Where the file came from, in the outside names as they were given.
std::string originBytes(const IngestItem& item) {
    // std::string has no operator+ for a string_view before C++26, hence the std::string(dot) in
    // each branch.
    constexpr std::string_view dot = " \u00B7 ";
    const std::string& name = item.fileName;
    switch (item.originKind) {
    case DocumentRecord::OriginKind::folder:
        return "from folder " + item.sourceLabel.value_or("") + std::string(dot) + name;
    case DocumentRecord::OriginKind::iphone:
        return "from " + item.originDevice.value_or("phone") + std::string(dot) + name;
    case DocumentRecord::OriginKind::manual:
        return "added by hand" + std::string(dot) + name;
    case DocumentRecord::OriginKind::issued:
        return "issued" + std::string(dot) + name;
    // Both e-mail kinds share the line after the switch: without a sender, "invoice.pdf" reads
    // "from email · invoice.pdf".
    case DocumentRecord::OriginKind::attachment:
    case DocumentRecord::OriginKind::emailBody:
        break;
    }
    return "from " + item.senderAddress.value_or("email") + std::string(dot) + name;
}

} // namespace

// Cleans the joined line in one go, so the source label, device and sender are covered along with
// the file name.
std::string originText(const IngestItem& item) {
    // File and folder names are outside bytes; the events that tell this
    // text are read by people and written out as JSON.
    return UTF8::lossy(originBytes(item));
}

ItemDigests digests(const IngestItem& item) {
    return digests(item, Hashing::sha256Hex(item.data));
}

// item.data is not touched here, so it may still be empty when the caller already has the digest.
ItemDigests digests(const IngestItem& item, std::string fileDigest) {
    ItemDigests digests;
    digests.file = std::move(fileDigest);
    // With an e-mail source the look-up follows the message: the same message with other file
    // bytes still has the same origin digest. Otherwise the file digest is copied, so this must
    // come after the line that sets it.
    digests.origin = item.emailSource ? Hashing::sha256Hex(*item.emailSource) : digests.file;
    digests.originText = originText(item);
    return digests;
}

std::optional<EntityRecord> business(const IngestItem& item, const Store& store,
                                     Connection& connection) {
    if (item.entityID) {
        auto named = Record::fetchOne<EntityRecord>(connection, {*item.entityID});
        if (named && !named->deletedAt) {
            return named;
        }
    }
    return store.activeEntity(connection);
}

std::optional<DocumentRecord> byHash(std::string_view digest,
                                     const std::optional<std::string>& entityId,
                                     Connection& connection) {
    const std::string sha(digest);
    // Without a business the condition is left out instead of binding null, since "entity_id =
    // NULL" is never true in SQL and would find nothing.
    auto direct =
        entityId ? Record::fetchFirst<DocumentRecord>(
                       connection, {.where = "original_sha256 = ? AND deleted_at IS NULL AND "
                                             "entity_id = ?",
                                    .arguments = {sha, *entityId}})
                 : Record::fetchFirst<DocumentRecord>(
                       connection,
                       {.where = "original_sha256 = ? AND deleted_at IS NULL", .arguments = {sha}});
    if (direct) {
        return direct;
    }
    // Second chance for a digest that is no document's original_sha256 but was stored with an
    // origin, such as that of an e-mail message.
    const auto viaOrigin =
        entityId ? connection.fetchValue<std::string>(
                       "SELECT o.document_id FROM document_origin o JOIN document d ON d.id = "
                       "o.document_id WHERE o.sha256 = ? AND d.deleted_at IS NULL AND "
                       "d.entity_id = ? LIMIT 1",
                       {sha, *entityId})
                 : connection.fetchValue<std::string>(
                       "SELECT o.document_id FROM document_origin o JOIN document d ON d.id = "
                       "o.document_id WHERE o.sha256 = ? AND d.deleted_at IS NULL LIMIT 1",
                       {sha});
    if (!viaOrigin) {
        return std::nullopt;
    }
    return Record::fetchOne<DocumentRecord>(connection, {*viaOrigin});
}

void recordArrival(const DocumentRecord& document, const IngestItem& item,
                   const ItemDigests& digests, Instant now, Connection& connection) {
    // The row stores the origin digest, so byHash() can find the document through this arrival
    // too. No new file is kept: original_path repeats the document's own.
    connection.execute(
        "INSERT INTO document_origin (document_id, origin_kind, message_id, origin_path, "
        "origin_device, received_at, origin_at, sha256, is_primary, original_path)\n"
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
        {document.id, item.originKind, item.messageId, item.originPath.value_or(item.fileName),
         item.originDevice, now, item.originAt, digests.origin, document.originalPath});
    // Filed under the document's business, not the one the item names. A copy of "invoice.pdf"
    // from a folder labelled "Scans" is told as "Also received from folder Scans · invoice.pdf".
    Record::insert(connection, EventRecord{UUIDv7::make(now), document.entityId, document.id, now,
                                           EventRecord::Kind::ingested,
                                           "Also received " + digests.originText, std::nullopt});
}

std::string label(const DocumentRecord& document, Store& store) {
    if (document.status == DocumentRecord::Status::rejected) {
        try {
            if (const auto match = Duplicates(store).rejectedMatch(document.id)) {
                return match->label();
            }
        } catch (const std::bad_alloc&) {
            // std::bad_alloc derives from std::exception, so its handler must stand first;
            // otherwise running out of memory would pass for a missing rejection.
            throw;
        } catch (const std::exception&) {
            // Without the rejection's day the plainer lines below still say where.
        }
    }
    // A rejected document whose match is absent also ends up here.
    if (document.ledgerNo) {
        return L("Already in your library as %@", {*document.ledgerNo},
                 "The ledger number of the document the file already is");
    }
    return L("Already in your library");
}

std::optional<IngestOutcome> check(Store& store, const IngestItem& item, const ItemDigests& digests,
                                   Instant now) {
    const auto existing = store.writer().read([&](Connection& connection) {
        const auto receiving = business(item, store, connection);
        return byHash(digests.origin,
                      receiving ? std::optional<std::string>(receiving->id) : std::nullopt,
                      connection);
    });
    if (!existing) {
        return std::nullopt;
    }
    store.writer().write(
        [&](Connection& connection) { recordArrival(*existing, item, digests, now, connection); });
    // Made only after the arrival is written, so a failure while wording the label cannot undo it.
    return IngestOutcome::duplicate(existing->id, label(*existing, store));
}

} // namespace HashDuplicates

} // namespace rz
