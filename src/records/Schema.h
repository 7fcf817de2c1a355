#pragma once

#include "records/Migrator.h"

#include <span>
#include <string_view>
#include <vector>

namespace rz {

// One named step from an older store schema to a newer one: a fixed list of SQL
// statements (one statement each), run in order in one transaction, exactly once
// per database. None reads data into the program or depends on the clock.
struct SchemaMigration {
    std::string_view identifier;
    std::vector<std::string_view> statements;
};

namespace Schema {

// Every migration of the store in registration order, which is the order they
// run in. The full-text tables of the later migrations need the tokenizer
// "rizozazez" registered on the connection first (SearchTokenizer).
const std::vector<SchemaMigration>& migrations();

// The access layer's migrator for those migrations (by default the whole
// list, which the store runs on every opening before anything else reads or
// writes; a leading part of it gives the schema of an older version).
Migrator migrator(std::span<const SchemaMigration> list = migrations());

// The migration that moves every document's search-index row under its
// document's rowid (see DocumentIndex.h), dropping the rows of no document
// and giving a row from its record to each document that had none. It keeps
// the text the index held; a document whose row another one's had replaced
// gets its text back only from its stored text, which the store asks for
// once after this migration ran (DocumentIndex::rebuildDueSetting).
inline constexpr std::string_view documentIndexRekeying = "document_index_by_rowid";

// A ledger number's place in the ledger's order as SQL over `ledger_no`, in
// two terms: whether it is a supplement ("-S" in it), then its sequence
// (the digits after "-S", or after the last hyphen). The same order as
// Ledger::sortKey for every number the ledger writes; a period's entries are
// read in it, rowid breaking ties, from an index over these two terms. A
// query must spell them exactly so for the index to serve it, and a store
// that has the index keeps these texts: they are never changed.
inline constexpr std::string_view ledgerNumberIsSupplement = "instr(ledger_no, '-S') > 0";
inline constexpr std::string_view ledgerNumberSequence =
    "CAST(CASE WHEN instr(ledger_no, '-S') > 0 THEN substr(ledger_no, instr(ledger_no, '-S') + 2) "
    "ELSE substr(ledger_no, length(rtrim(ledger_no, replace(ledger_no, '-', ''))) + 1) END "
    "AS INTEGER)";

// The library's order of a business's documents: newest document date
// first, undated ones last, then newest arrival, then id. Its first two terms
// are also the order a vendor's documents are read in. A store's indexes
// serve queries that spell these texts exactly, so they are never changed.
inline constexpr std::string_view documentDateOrder = "doc_date IS NULL, doc_date DESC";
inline constexpr std::string_view libraryOrder =
    "doc_date IS NULL, doc_date DESC, received_at DESC, id DESC";

} // namespace Schema
} // namespace rz
