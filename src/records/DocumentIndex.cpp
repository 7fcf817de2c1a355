/*
 * Keeps the full-text rows in step with the documents through a few fixed statements, each run on
 * the caller's connection. An Entry comes either from the row a document already has or from its
 * record and related tables, and every insertion then goes through `write`. Reading and removing
 * one document's row match both the rowid and document_id, so a row that carries another id counts
 * as absent. `check` compares the two tables from both sides: documents without their row, and
 * rows without their document.
 */
#include "records/DocumentIndex.h"

namespace rz {
namespace {

// Every statement takes the document's id as ?1 and finds its row through
// the document's rowid.
constexpr std::string_view writeRow =
    "INSERT OR REPLACE INTO document_fts"
    "(rowid, document_id, vendor, counterparty, doc_number, subject, text, notes) "
    "SELECT rowid, id, ?2, ?3, ?4, ?5, ?6, ?7 FROM document WHERE id = ?1";

// The columns stand in the order of Entry's fields, because `read` takes them by position, 0 to 5.
constexpr std::string_view readRow =
    "SELECT vendor, counterparty, doc_number, subject, text, notes FROM document_fts "
    "WHERE rowid = (SELECT rowid FROM document WHERE id = ?1) AND document_id = ?1";

constexpr std::string_view readText =
    "SELECT text FROM document_fts "
    "WHERE rowid = (SELECT rowid FROM document WHERE id = ?1) AND document_id = ?1";

constexpr std::string_view removeRow =
    "DELETE FROM document_fts "
    "WHERE rowid = (SELECT rowid FROM document WHERE id = ?1) AND document_id = ?1";

// The left joins keep a document that has no vendor or no message; those columns are then NULL.
// Deleted documents are filtered out here but not in writeRow, so a caller that uses `write`
// directly decides for itself whether the document belongs in the index.
constexpr std::string_view recordRow =
    "SELECT v.name, d.counterparty_name, d.doc_number, m.subject, d.notes "
    "FROM document d LEFT JOIN vendor v ON v.id = d.vendor_id "
    "LEFT JOIN message m ON m.id = d.message_id WHERE d.id = ?1 AND d.deleted_at IS NULL";

// Each document joins its row by rowid: one look-up per document.
constexpr std::string_view unindexedDocuments =
    "SELECT d.id FROM document d LEFT JOIN document_fts f ON f.rowid = d.rowid "
    "WHERE d.deleted_at IS NULL AND (f.rowid IS NULL OR f.document_id IS NOT d.id) "
    "ORDER BY d.rowid";

// IS NOT also holds when document_id is NULL, where <> would give NULL and miss the row. A row
// under a live document that carries another id is counted here, and its document is listed by
// unindexedDocuments as well.
constexpr std::string_view strayRows =
    "SELECT count(*) FROM document_fts f LEFT JOIN document d ON d.rowid = f.rowid "
    "WHERE d.rowid IS NULL OR d.deleted_at IS NOT NULL OR f.document_id IS NOT d.id";

std::optional<std::string> optionalText(const Row& row, std::size_t column) {
    return row.get<std::optional<std::string>>(column);
}

} // namespace

void DocumentIndex::write(Connection& connection, std::string_view documentId, const Entry& entry) {
    connection.execute(writeRow, {std::string(documentId), entry.vendor, entry.counterparty,
                                  entry.docNumber, entry.subject, entry.text, entry.notes});
    // For an unknown id the SELECT gives no row and nothing is inserted, without an SQL error; the
    // count of changes is the only sign. It must be read before another statement runs on the
    // connection.
    if (connection.changes() == 0) {
        throw DatabaseError::recordNotFound("document");
    }
}

std::optional<DocumentIndex::Entry>
DocumentIndex::fromRecord(Connection& connection, std::string_view documentId,
                          const std::optional<std::string>& text) {
    const auto row = connection.fetchOne(recordRow, {std::string(documentId)});
    if (!row) {
        return std::nullopt;
    }
    // The record query has no text column, so the caller's text goes in fifth place and column 4,
    // the notes, fills the sixth field.
    return Entry{optionalText(*row, 0),
                 optionalText(*row, 1),
                 optionalText(*row, 2),
                 optionalText(*row, 3),
                 text,
                 optionalText(*row, 4)};
}

bool DocumentIndex::writeFromRecord(Connection& connection, std::string_view documentId,
                                    const std::optional<std::string>& text) {
    const auto entry = fromRecord(connection, documentId, text);
    if (!entry) {
        return false;
    }
    write(connection, documentId, *entry);
    return true;
}

std::optional<DocumentIndex::Entry> DocumentIndex::read(Connection& connection,
                                                        std::string_view documentId) {
    const auto row = connection.fetchOne(readRow, {std::string(documentId)});
    if (!row) {
        return std::nullopt;
    }
    return Entry{optionalText(*row, 0), optionalText(*row, 1), optionalText(*row, 2),
                 optionalText(*row, 3), optionalText(*row, 4), optionalText(*row, 5)};
}

std::optional<std::string> DocumentIndex::text(Connection& connection,
                                               std::string_view documentId) {
    return connection.fetchValue<std::string>(readText, {std::string(documentId)});
}

void DocumentIndex::copy(Connection& connection, std::string_view sourceId,
                         std::string_view copyId) {
    // The whole row is taken over, the source's notes and subject included, not only its text. The
    // copy's own record is consulted only when the source has no row.
    if (const auto entry = read(connection, sourceId)) {
        write(connection, copyId, *entry);
        return;
    }
    if (!writeFromRecord(connection, copyId, std::nullopt)) {
        throw DatabaseError::recordNotFound("document");
    }
}

void DocumentIndex::takeText(Connection& connection, std::string_view sourceId,
                             std::string_view documentId) {
    const auto source = read(connection, sourceId);
    auto entry = read(connection, documentId);
    if (!entry) {
        // `write` replaces the whole row, so the other columns must be at hand first: from the
        // document's present row, or from its record when it has none.
        entry = fromRecord(connection, documentId, std::nullopt);
        if (!entry) {
            throw DatabaseError::recordNotFound("document");
        }
    }
    // A source without a row clears the text the document had.
    entry->text = source ? source->text : std::nullopt;
    write(connection, documentId, *entry);
}

void DocumentIndex::remove(Connection& connection, std::string_view documentId) {
    // The rowid is looked up in the document table, so this must run while the document is still
    // there; afterwards the look-up gives NULL and no row matches. Removing a row that does not
    // exist is no error.
    connection.execute(removeRow, {std::string(documentId)});
}

void DocumentIndex::clear(Connection& connection) {
    connection.execute("DELETE FROM document_fts");
}

DocumentIndex::Faults DocumentIndex::check(Connection& connection) {
    Faults faults;
    connection.forEachRow(unindexedDocuments, {}, [&](const Row& row) {
        faults.unindexed.push_back(row.get<std::string>(0));
    });
    faults.strayRows = connection.fetchValue<std::int64_t>(strayRows).value_or(0);
    return faults;
}

} // namespace rz
