#pragma once

#include "records/Connection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The search index of documents, the full-text table document_fts: one row
// for each document that is not deleted, whose rowid is its document's rowid
// and whose document_id is its id. Search, rule facts and the copies of a
// document find its row by that rowid (document_id is UNINDEXED, so reading
// by it scans the whole index), which is why every write, copy and removal of
// a row goes through here: a row inserted with a rowid of its own would sit
// under another document. Everything runs on the caller's connection, inside
// its transaction.
namespace DocumentIndex {

// What a row holds besides its document's id.
struct Entry {
    std::optional<std::string> vendor{};
    std::optional<std::string> counterparty{};
    std::optional<std::string> docNumber{};
    std::optional<std::string> subject{};
    std::optional<std::string> text{};
    std::optional<std::string> notes{};

    bool operator==(const Entry&) const = default;
};

// Writes the document's row, replacing the one it had. Throws DatabaseError
// (recordNotFound) when there is no such document.
void write(Connection& connection, std::string_view documentId, const Entry& entry);

// The row a document's record gives: its vendor's name, its counterparty,
// number and notes, and the subject of the mail it came with, beside `text`.
// Absent when the document does not exist or is deleted.
std::optional<Entry> fromRecord(Connection& connection, std::string_view documentId,
                                const std::optional<std::string>& text);

// Writes the row `fromRecord` gives; false (nothing written) for a document
// that does not exist or is deleted.
bool writeFromRecord(Connection& connection, std::string_view documentId,
                     const std::optional<std::string>& text);

// The document's row; absent when it has none.
std::optional<Entry> read(Connection& connection, std::string_view documentId);

// The text of the document's row; absent when it has none or the text is
// NULL.
std::optional<std::string> text(Connection& connection, std::string_view documentId);

// Gives the document `copyId` (already inserted) the row of `sourceId`.
// When the source has no row, the copy gets the row its own record gives,
// without a text, so that it is never left out of the index.
void copy(Connection& connection, std::string_view sourceId, std::string_view copyId);

// Gives the document the text of `sourceId`'s row (the source's file now
// stands for the document's), keeping its own other columns; no text when
// the source has no row.
void takeText(Connection& connection, std::string_view sourceId, std::string_view documentId);

// Removes the document's row, before the document leaves the books. A row
// under its rowid that carries another document's id is left alone.
void remove(Connection& connection, std::string_view documentId);

// Empties the index, for a rebuild to fill again.
void clear(Connection& connection);

// What `check` finds wrong with the index.
struct Faults {
    // Documents that are not deleted and have no row under their rowid, or
    // whose row there carries another document's id; in rowid order.
    std::vector<std::string> unindexed;
    // Rows under a rowid that is no such document's: rows of deleted
    // documents, of documents that are gone, or second rows of a document.
    std::int64_t strayRows = 0;

    bool empty() const { return unindexed.empty() && strayRows == 0; }
    bool operator==(const Faults&) const = default;
};

// Verifies that every document that is not deleted has exactly one row, under
// its rowid and carrying its id, and that no other row is there. Reads only.
Faults check(Connection& connection);

// The setting that asks for the index to be rebuilt from the documents and
// their stored texts: written when an older store's rows were moved under
// their documents' rowids (a row another document's had replaced is back
// only from its record) and when the store check finds the index damaged.
inline constexpr std::string_view rebuildDueSetting = "search.rebuild_due";

} // namespace DocumentIndex
} // namespace rz
