#include "core/MoneyFormat.h"
#include "core/UUIDv7.h"
#include "income/Income.h"
#include "records/Record.h"

namespace rz {

void Income::appendEvent(Connection& connection, const std::string& entityId,
                         const std::optional<std::string>& documentId, EventRecord::Kind kind,
                         std::string summary, Instant now) {
    Record::insert(connection, EventRecord{UUIDv7::make(now), entityId, documentId, now, kind,
                                           std::move(summary), std::nullopt});
}

void Income::copyOriginsAndIndex(const std::string& from, const std::string& to,
                                 Connection& connection) {
    // Origins merged in from other documents stay with this one.
    connection.execute(
        "INSERT INTO document_origin (document_id, origin_kind, message_id, origin_path, "
        "origin_device, received_at, origin_at, sha256, is_primary, original_path)\n"
        "SELECT ?, origin_kind, message_id, origin_path, origin_device, received_at, origin_at, "
        "sha256, is_primary, original_path\n"
        "FROM document_origin WHERE document_id = ? AND merged_from IS NULL",
        {to, from});
    // An index row lives under its document's rowid, found without a scan.
    connection.execute(
        "INSERT INTO document_fts (rowid, document_id, vendor, counterparty, doc_number, subject, "
        "text, notes)\n"
        "SELECT (SELECT rowid FROM document WHERE id = ?1), ?1, vendor, counterparty, doc_number, "
        "subject, text, notes FROM document_fts "
        "WHERE rowid = (SELECT rowid FROM document WHERE id = ?2)",
        {to, from});
}

Income::Failure Income::numberConflict(bool recorded, const IssuedInvoiceRecord& existing,
                                       Connection& connection) {
    std::optional<std::string> client;
    if (existing.clientContactId) {
        if (const auto contact =
                Record::fetchOne<ContactRecord>(connection, {*existing.clientContactId})) {
            client = contact->name;
        }
    }
    std::optional<std::string> amount;
    if (const auto total = existing.total()) {
        amount = MoneyFormat::english(*total);
    }
    return recorded ? Failure::numberRecorded(existing.number, client, amount)
                    : Failure::numberTaken(existing.number, client, amount);
}

} // namespace rz
