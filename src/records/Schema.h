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

// Each document_fts row has, as its rowid, the rowid of its document's row, so
// that reading, replacing and removing the index row of one document is a rowid
// look-up instead of a scan of the whole index (document_id is UNINDEXED).
// Every statement below takes the document id as ?1. Remove the index row
// before the document's row itself is deleted: the look-up goes through it.
//
// Writes (inserts or replaces) the index row of document ?1 with vendor ?2,
// counterparty ?3, doc_number ?4, subject ?5, text ?6 and notes ?7; writes
// nothing when the document does not exist.
inline constexpr std::string_view documentFtsWrite =
    "INSERT OR REPLACE INTO document_fts"
    "(rowid, document_id, vendor, counterparty, doc_number, subject, text, notes) "
    "SELECT rowid, id, ?2, ?3, ?4, ?5, ?6, ?7 FROM document WHERE id = ?1";
// Reads document_id, vendor, counterparty, doc_number, subject, text and notes.
inline constexpr std::string_view documentFtsRead =
    "SELECT document_id, vendor, counterparty, doc_number, subject, text, notes "
    "FROM document_fts WHERE rowid = (SELECT rowid FROM document WHERE id = ?1)";
inline constexpr std::string_view documentFtsRemove =
    "DELETE FROM document_fts WHERE rowid = (SELECT rowid FROM document WHERE id = ?1)";

} // namespace Schema
} // namespace rz
