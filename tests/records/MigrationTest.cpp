/*
 * Runs the schema migrations from several starting points and checks that each path ends in the
 * same sound database. migrate() returns the identifiers it has just run and applied() those
 * recorded in the database, so the tests compare both with the expected list. Older states are
 * made with migrateThrough(), which stops after a given number of migrations so that rows can be
 * written in the schema of that time. Two tests then follow such rows through the upgrade, above
 * all the full-text index and its rowids. The last one makes a migration fail and continues from
 * there.
 */
#include "SchemaTestDatabase.h"
#include "records/DocumentIndex.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rz {
namespace migration_test {

using schema_test::SchemaDatabase;

// This is the order of registration, not of the numbers: v15, v14 and v13 follow v12 in that
// sequence. The tests cut this list by position, so an entry put in the wrong place breaks them
// even if the names are right.
const std::vector<std::string> allIdentifiers = {"v1",
                                                 "v2",
                                                 "v3",
                                                 "v4",
                                                 "v5",
                                                 "v6",
                                                 "v7",
                                                 "v8",
                                                 "v10",
                                                 "v12",
                                                 "v15",
                                                 "v14",
                                                 "v13",
                                                 "v17",
                                                 "v18",
                                                 "v19",
                                                 "document_reference_indexes",
                                                 "document_received_index",
                                                 "document_index_by_rowid",
                                                 "document_rounding",
                                                 "document_ledger_index",
                                                 "document_ledger_order_index",
                                                 "document_list_indexes",
                                                 "document_amount_indexes",
                                                 "hand_payments"};

// A full-text table names its own tables in single quotes when it makes them
// and SQLite in double quotes when it renames them: the same tables.
std::vector<std::string> schemaOf(SchemaDatabase& db) {
    // Returns one text per schema object, sorted so that the order of creation does not matter.
    // `CREATE TABLE '` is 14 characters, so the closing quote is at length(name) + 15 and the rest
    // starts at length(name) + 16. For document_fts_idx, with 16 characters, that is position 32.
    // Automatic indexes have NULL as their sql, which would turn the whole concatenation into NULL
    // without the ifnull.
    return db.texts("SELECT type || ' ' || name || ' ' || CASE WHEN sql LIKE 'CREATE TABLE ''%' "
                    "THEN 'CREATE TABLE \"' || name || '\"' || substr(sql, length(name) + 16) "
                    "ELSE ifnull(sql, '') END FROM sqlite_schema ORDER BY type, name");
}

// Expects a database with all migrations applied, since the message index does not exist in early
// states. The foreign key check returns a row per violation, so empty is good. The last two
// statements add no data: inserting `integrity-check` into the column named after the table is an
// FTS5 command that fails when the index is inconsistent.
void expectSound(SchemaDatabase& db) {
    EXPECT_EQ(db.texts("PRAGMA integrity_check"), (std::vector<std::string>{"ok"}));
    EXPECT_TRUE(db.rows("PRAGMA foreign_key_check").empty());
    EXPECT_EQ(db.refusal("INSERT INTO document_fts(document_fts) VALUES ('integrity-check')"), "");
    EXPECT_EQ(db.refusal("INSERT INTO message_fts(message_fts) VALUES ('integrity-check')"), "");
}

TEST(Migrations, a_fresh_database_runs_every_migration_once_in_registration_order) {
    SchemaDatabase db;
    EXPECT_EQ(db.migrate(), allIdentifiers);
    EXPECT_EQ(db.applied(), allIdentifiers);
    // A second run finds nothing left to do and returns an empty list.
    EXPECT_TRUE(db.migrate().empty());
    EXPECT_EQ(db.applied().back(), allIdentifiers.back());
    expectSound(db);
}

TEST(Migrations, every_older_state_is_brought_to_the_current_schema) {
    SchemaDatabase fresh;
    fresh.migrate();
    const auto current = schemaOf(fresh);
    // Begins with only v1 applied, which leaves 24 of the 25 to run, and ends with just the last
    // one missing. The complete state is what `fresh` already covers.
    for (std::size_t count = 1; count < allIdentifiers.size(); ++count) {
        SchemaDatabase db;
        db.migrateThrough(count);
        EXPECT_EQ(db.applied(),
                  std::vector<std::string>(allIdentifiers.begin(), allIdentifiers.begin() + count));
        EXPECT_EQ(db.migrate(),
                  std::vector<std::string>(allIdentifiers.begin() + count, allIdentifiers.end()))
            << "from " << allIdentifiers[count - 1];
        // Compares the schema text itself, so an upgrade that ends with a differently written
        // table, index or trigger is noticed.
        EXPECT_EQ(schemaOf(db), current) << "from " << allIdentifiers[count - 1];
        expectSound(db);
    }
}

TEST(Migrations, rows_written_by_an_older_version_survive_the_upgrades) {
    SchemaDatabase db;
    db.migrateThrough(1);
    // m0 and d0 are inserted and deleted again to leave a gap: m1 and d1 keep rowid 2 with no row
    // at 1. A migration that copied a table and numbered its rows anew would give them 1 and break
    // their link to the index. The two fields cover a superseded row and NULLs in several columns.
    db.run(R"sql(
INSERT INTO entity (id, name, country, base_currency, created_at)
    VALUES ('e1', 'Atelier', 'FR', 'EUR', '2024-01-01T00:00:00Z');
INSERT INTO source (id, entity_id, kind, display_name, created_at)
    VALUES ('s1', 'e1', 'imap', 'Mail', '2024-01-01T00:00:00Z');
INSERT INTO message (id, source_id, folder, uid, subject, from_name, from_addr)
    VALUES ('m0', 's1', 'INBOX', 1, 'Bonjour', NULL, NULL),
           ('m1', 's1', 'INBOX', 2, 'فاتورة القاهرة', 'Société Générale', 'sg@example.com');
DELETE FROM message WHERE id = 'm0';
INSERT INTO document (id, entity_id, kind, origin_kind, message_id, received_at, original_path,
    created_at, updated_at)
VALUES ('d0', 'e1', 'other', 'manual', NULL, 'x', NULL, 'x', 'x'),
       ('d1', 'e1', 'invoice', 'attachment', 'm1', '2024-01-02T00:00:00Z',
        'originals/d1.pdf', 'x', 'x');
DELETE FROM document WHERE id = 'd0';
INSERT INTO document_origin (document_id, origin_kind, message_id, received_at, sha256,
    is_primary) VALUES ('d1', 'attachment', 'm1', '2024-01-02T00:00:00Z', 'ab', 1);
INSERT INTO field (id, document_id, name, accessibility_text, value_text, value_minor,
    value_date, confidence, method, page, bbox_json, source_text, superseded_by, created_at)
VALUES ('f1', 'd1', 'total', 'Total', '12,50', 1250, NULL, 0.75, 'parser', 1, '[1,2,3,4]',
        'Total 12,50', NULL, '2024-01-02T00:00:00Z'),
       ('f0', 'd1', 'total', NULL, '12,00', 1200, NULL, 0.5, 'template', 1, NULL, NULL, 'f1',
        '2024-01-02T00:00:00Z');
)sql");
    // The index row is given the rowid of its document explicitly, which is the link the later
    // joins depend on.
    db.run("INSERT INTO document_fts (rowid, document_id, vendor, counterparty, doc_number, "
           "subject, text, notes) SELECT rowid, id, ?1, NULL, ?2, ?3, ?4, NULL FROM document",
           {"Société Générale", "F-7", "فاتورة", "مطعم القاهرة"});
    // Joins the columns of a field row into one text for comparing before and after. Columns that
    // are NULL in either row need the ifnull, because a single NULL would make the whole text NULL
    // and hide every difference.
    const std::string fieldRows = "SELECT id || '|' || document_id || '|' || name || '|' || "
                                  "ifnull(accessibility_text, '-') || '|' || value_text || '|' || "
                                  "value_minor || '|' || ifnull(value_date, '-') || '|' || "
                                  "confidence || '|' || method || '|' || page || '|' || "
                                  "ifnull(bbox_json, '-') || '|' || ifnull(source_text, '-') || "
                                  "'|' || ifnull(superseded_by, '-') || '|' || created_at "
                                  "FROM field ORDER BY id";
    const auto fieldsBefore = db.texts(fieldRows);

    // Stops at v2 to write a fingerprint without a marked_copy value. After the remaining
    // migrations that column must read 0 for this row.
    db.migrateThrough(2);
    db.run("INSERT INTO document_fingerprint (document_id, kind) VALUES ('d1', 'invoice')");
    db.migrate();

    EXPECT_EQ(db.texts(fieldRows), fieldsBefore);
    // The origin was inserted without a path. The upgrade has to give it the one stored on its
    // document d1.
    EXPECT_EQ(db.texts("SELECT original_path || ' ' || ifnull(merged_from, '-') "
                       "FROM document_origin"),
              (std::vector<std::string>{"originals/d1.pdf -"}));
    EXPECT_EQ(db.texts("SELECT accountant_may_close || ifnull(deleted_at, '-') FROM entity"),
              (std::vector<std::string>{"1-"}));
    EXPECT_EQ(db.texts("SELECT marked_copy FROM document_fingerprint"),
              (std::vector<std::string>{"0"}));

    // The index rows keep their documents' rowids and are now read with the
    // tokenizer's folding; the message index was built from the messages.
    const auto read = db.database().writeWithoutTransaction(
        [](Connection& connection) { return DocumentIndex::read(connection, "d1"); });
    ASSERT_TRUE(read);
    // The text comes back as it was written. Folding affects the search only.
    EXPECT_EQ(read->text, "مطعم القاهرة");
    // The query leaves out the accents of Société, and the article of القاهرة, and ends the word
    // in ه where the text has ة. It finds d1 only if the old rows were indexed again with the new
    // tokenizer.
    EXPECT_EQ(db.texts("SELECT document_id FROM document_fts WHERE document_fts MATCH ?1",
                       {"societe AND قاهره"}),
              (std::vector<std::string>{"d1"}));
    // Joining on both rowid and id proves that each index row sits under the rowid of its own
    // message.
    EXPECT_EQ(db.texts("SELECT m.id FROM message_fts f JOIN message m ON m.rowid = f.rowid "
                       "AND m.id = f.message_id WHERE message_fts MATCH ?1",
                       {"قاهرة AND generale"}),
              (std::vector<std::string>{"m1"}));
    expectSound(db);
}

TEST(Migrations, index_rows_under_other_documents_rowids_are_moved_under_their_own) {
    SchemaDatabase db;
    // Up to the rekeying; the later migrations follow it.
    const auto rekeying = static_cast<std::size_t>(
        std::find(allIdentifiers.begin(), allIdentifiers.end(), "document_index_by_rowid") -
        allIdentifiers.begin());
    // The position in the list equals the number of migrations before it, so this applies the 18
    // earlier ones and leaves the rekeying as the next to run.
    db.migrateThrough(rekeying);
    schema_test::seed(db);
    // Sets up one case per document. The rows of d2 and one of d3 sit under a neighbour's rowid,
    // d3 has a second row in the right place, d4 is marked deleted, d1 and d5 have no row, and
    // rowid 50 names a document that does not exist.
    db.run(R"sql(
INSERT INTO document (id, entity_id, kind, origin_kind, received_at, created_at, updated_at,
    deleted_at, vendor_id, counterparty_name, doc_number)
VALUES
    ('d4', 'e1', 'invoice', 'manual', 'x', 'x', 'x', '2025-04-01T00:00:00Z', NULL, NULL, NULL),
    ('d5', 'e1', 'invoice', 'manual', 'x', 'x', 'x', NULL, 'v1', 'Cinq', 'N-5');
-- What inserts without a rowid left while d1 had no row: each row took the
-- next free rowid, another document's.
INSERT INTO document_fts (rowid, document_id, text) VALUES
    (1, 'd2', 'deux'),
    (2, 'd3', 'trois ailleurs'),
    (3, 'd3', 'trois chez soi'),
    (4, 'd4', 'quatre'),
    (50, 'gone', 'personne');
)sql");
    // The rowids above are written as plain numbers, so the test stops here if the documents did
    // not get 1 to 5.
    ASSERT_EQ(db.texts("SELECT rowid FROM document ORDER BY rowid"),
              (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    // The rekeying is the first of the seven that run now.
    EXPECT_EQ(db.migrate(), std::vector<std::string>(allIdentifiers.begin() + rekeying,
                                                     allIdentifiers.end()));

    const auto read = [&](const char* id) {
        return db.database().writeWithoutTransaction(
            [&](Connection& connection) { return DocumentIndex::read(connection, id); });
    };
    using Entry = DocumentIndex::Entry;
    // The row under rowid 1 belonged to d2, so d1 must not inherit its text and gets an empty
    // entry instead.
    EXPECT_EQ(read("d1"), Entry{});
    EXPECT_EQ(read("d2"), (Entry{.text = "deux"}));
    // Of the two rows for d3, the one already under its own rowid 3 wins over the stray one under
    // 2.
    EXPECT_EQ(read("d3"), (Entry{.text = "trois chez soi"}));
    // d4 loses its entry although its row was in the right place, because the document is marked
    // deleted.
    EXPECT_EQ(read("d4"), std::nullopt);
    // d5 had no row, so its entry is built from the document: the vendor's name, the counterparty
    // and the number, with no text to recover.
    EXPECT_EQ(read("d5"), (Entry{.vendor = "ACME", .counterparty = "Cinq", .docNumber = "N-5"}));
    EXPECT_TRUE(db.database().writeWithoutTransaction(DocumentIndex::check).empty());
    // Joins by rowid alone, so a hit on a row left under the wrong rowid would name another
    // document.
    EXPECT_EQ(db.texts("SELECT d.id FROM document_fts f JOIN document d ON d.rowid = f.rowid "
                       "WHERE document_fts MATCH 'deux OR acme' ORDER BY d.id"),
              (std::vector<std::string>{"d2", "d5"}));
    expectSound(db);
}

TEST(Migrations, the_full_text_migration_needs_the_tokenizer_and_leaves_nothing_when_it_fails) {
    // Declared before both databases, so the folder is removed only after they have been closed.
    const testing::TemporaryFolder folder;
    const auto path = folder.file("store.sqlite");
    {
        // The inner block closes this connection before the file is opened again. Passing false
        // opens the database without the tokenizer.
        SchemaDatabase withoutTokenizer(path, false);
        try {
            withoutTokenizer.migrate();
            ADD_FAILURE() << "migrated without the tokenizer";
        } catch (const DatabaseError& error) {
            EXPECT_NE(error.message().find("rizozazez"), std::string::npos) << error.message();
        }
        // v15 comes next and is the one that fails, so v12 stays the last one recorded.
        EXPECT_EQ(withoutTokenizer.applied().back(), "v12");
        // Only the old document index and its shadow tables are there. A half-finished migration
        // would show up as extra or missing names.
        EXPECT_EQ(withoutTokenizer.texts("SELECT name FROM sqlite_schema WHERE name LIKE "
                                         "'%fts%' AND type = 'table' ORDER BY name"),
                  (std::vector<std::string>{"document_fts", "document_fts_config",
                                            "document_fts_content", "document_fts_data",
                                            "document_fts_docsize", "document_fts_idx"}));
    }
    // The same file is now opened with the tokenizer, and migrate() picks up at v15, running the
    // 15 that were left. The failed attempt must not stand in its way.
    SchemaDatabase reopened(path);
    EXPECT_EQ(reopened.migrate(),
              (std::vector<std::string>{
                  "v15", "v14", "v13", "v17", "v18", "v19", "document_reference_indexes",
                  "document_received_index", "document_index_by_rowid", "document_rounding",
                  "document_ledger_index", "document_ledger_order_index", "document_list_indexes",
                  "document_amount_indexes", "hand_payments"}));
    expectSound(reopened);
}

} // namespace migration_test
} // namespace rz
