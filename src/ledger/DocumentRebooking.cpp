#include "ledger/DocumentRebooking.h"

#include "core/UUIDv7.h"
#include "ledger/DocumentHistory.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentIndex.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/Store.h"

#include <array>
#include <map>

namespace rz {
namespace {

// The columns of a copy that do not come from the numbered row: the copy is
// a new document in review, outside every period. ?1 is the copy's id and ?2
// the time of the change.
const std::map<std::string, std::string>& copyOverrides() {
    static const std::map<std::string, std::string> overrides{
        {"id", "?1"},
        {"status", "'needs_review'"},
        {"period_id", "NULL"},
        {"ledger_no", "NULL"},
        {"frozen", "0"},
        {"approved_at", "NULL"},
        {"approved_by", "NULL"},
        {"deleted_at", "NULL"},
        {"updated_at", "?2"},
    };
    return overrides;
}

// Every table column that ties a row to the living document rather than to
// the numbered row's history (events and duplicate decisions stay with it).
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> followingTheDocument{{
    {"field", "document_id"},
    {"line_item", "document_id"},
    {"document_origin", "document_id"},
    {"document_fingerprint", "document_id"},
    {"derived_file", "document_id"},
    {"annotation", "document_id"},
    {"signature_event", "document_id"},
    {"issued_invoice", "document_id"},
    {"payout", "document_id"},
    {"invoice_part", "document_id"},
    {"folder_file_state", "document_id"},
}};

// The INSERT that copies a document row whole, built from the table's own
// column list so that columns added later are copied too.
std::string copyStatement(Connection& connection) {
    std::string columns;
    std::string values;
    for (const auto& row : connection.fetchAll("SELECT name FROM pragma_table_info('document')")) {
        const auto name = row.get<std::string>(0);
        const auto overridden = copyOverrides().find(name);
        columns += (columns.empty() ? "" : ", ") + quotedIdentifier(name);
        values +=
            (values.empty() ? "" : ", ") +
            (overridden != copyOverrides().end() ? overridden->second : quotedIdentifier(name));
    }
    return "INSERT INTO document (" + columns + ") SELECT " + values +
           " FROM document WHERE id = ?3";
}

} // namespace

DocumentRecord DocumentRebooking::voidAndCopy(Store& store, const DocumentRecord& numbered,
                                              std::string_view periodLabel, Connection& connection,
                                              Instant now) {
    const std::string copyId = UUIDv7::make(now);
    const std::string at = DatabaseTimestamp::recordText(now);
    connection.execute(copyStatement(connection), {copyId, at, numbered.id});
    for (const auto& [table, column] : followingTheDocument) {
        connection.execute("UPDATE " + std::string(table) + " SET " + std::string(column) +
                               " = ? WHERE " + std::string(column) + " = ?",
                           {copyId, numbered.id});
    }
    DocumentIndex::copy(connection, numbered.id, copyId);
    connection.execute("UPDATE document SET status = 'rejected', updated_at = ? WHERE id = ?",
                       {at, numbered.id});
    Record::insert(connection,
                   EventRecord{UUIDv7::make(now), numbered.entityId, numbered.id, now,
                               EventRecord::Kind::rejected,
                               "Voided " + numbered.ledgerNo.value_or("") + ": re-dated into " +
                                   std::string(periodLabel) + "; booked again as a new document",
                               std::nullopt});
    // Last, so that a failing database step leaves no file behind.
    DocumentHistory::copyTextFile(store, copyId, numbered.id);
    return *Record::fetchOne<DocumentRecord>(connection, {copyId});
}

} // namespace rz
