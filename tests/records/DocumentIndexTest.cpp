/*
 * Checks the full-text index of documents: writing, reading, copying and removing rows, and the
 * consistency check that reports documents without a row and rows without a rightful document. A
 * row belongs to a document only when it sits under that document's rowid and also carries its id,
 * and most tests here turn on one of these two halves. The fixture sends index calls through one
 * connection helper and uses plain SQL to look at the table or to damage it on purpose.
 */
#include "records/DocumentIndex.h"

#include "SchemaTestDatabase.h"

#include <gtest/gtest.h>

namespace rz {
namespace document_index_test {

using Entry = DocumentIndex::Entry;
using schema_test::SchemaDatabase;

// The seeded store (documents d1, d2 of e1 and d3 of e2) with a statement
// runner on its connection.
class DocumentIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.migrate();
        schema_test::seed(db);
    }

    // Hands back whatever the work returns, so reads and checks go through the same path as
    // writes.
    template <class Work>
    auto on(Work&& work) {
        return db.database().writeWithoutTransaction(std::forward<Work>(work));
    }

    void write(const std::string& id, const Entry& entry) {
        on([&](Connection& connection) { DocumentIndex::write(connection, id, entry); });
    }

    std::optional<Entry> read(const std::string& id) {
        return on([&](Connection& connection) { return DocumentIndex::read(connection, id); });
    }

    DocumentIndex::Faults check() { return on(DocumentIndex::check); }

    // Joins on the rowid and not on the stored document_id, so a hit counts for the document whose
    // rowid the row occupies. Rows under a rowid that no document has drop out.
    std::vector<std::string> matching(const std::string& words) {
        return db.texts("SELECT d.id FROM document_fts f JOIN document d ON d.rowid = f.rowid "
                        "WHERE document_fts MATCH ?1 ORDER BY d.id",
                        {words});
    }

    SchemaDatabase db;
};

// Sets vendor, number and text and leaves the other fields absent, so comparing a whole Entry also
// shows that absent fields come back absent.
Entry withText(std::string text) {
    return Entry{"ACME", std::nullopt, "F-1", std::nullopt, std::move(text), std::nullopt};
}

TEST_F(DocumentIndexTest, rows_are_kept_under_their_documents_rowid_and_replaced_never_doubled) {
    write("d1", withText("première facture"));
    write("d2", withText("deuxième facture"));
    write("d3", withText("القاهرة"));
    write("d2", withText("reçu corrigé"));
    EXPECT_EQ(db.texts("SELECT document_id FROM document_fts ORDER BY document_id"),
              (std::vector<std::string>{"d1", "d2", "d3"}));
    // The query has no cedilla and still finds "reçu", so accents are folded. The next search
    // finds d1 alone, because the second write took d2's old words out of the index as well.
    EXPECT_EQ(matching("recu"), (std::vector<std::string>{"d2"}));
    EXPECT_EQ(matching("facture"), (std::vector<std::string>{"d1"}));
    EXPECT_TRUE(check().empty());

    try {
        write("missing", withText("nothing"));
        // ADD_FAILURE records the failure without leaving the test, so the vacuum steps below
        // still run.
        ADD_FAILURE() << "wrote a row for no document";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.errorCase(), DatabaseError::Case::recordNotFound);
    }

    // Rowids of the documents must survive a vacuum, gaps included.
    on([](Connection& connection) { DocumentIndex::remove(connection, "d1"); });
    db.run("DELETE FROM document WHERE id = 'd1'");
    // SQLite may renumber rowids in a vacuum unless the table has an INTEGER PRIMARY KEY. With d1
    // gone there is a gap to close, and a renumbered d3 would no longer match its index row.
    db.run("VACUUM");
    EXPECT_EQ(read("d3"), withText("القاهرة"));
    EXPECT_EQ(read("d1"), std::nullopt);
    EXPECT_TRUE(check().empty());
    // A command to SQLite's full-text engine, not a row: the statement fails if the index
    // structures do not agree with each other.
    db.run("INSERT INTO document_fts(document_fts) VALUES ('integrity-check')");
}

TEST_F(DocumentIndexTest, a_row_under_a_documents_rowid_with_another_id_is_not_its_row) {
    write("d1", withText("première facture"));
    write("d2", withText("deuxième facture"));
    write("d3", withText("troisième"));
    // What an insert without the rowid did: the row took the next free rowid,
    // which is a document's.
    db.run("DELETE FROM document_fts WHERE document_id = 'd2'");
    // Two rows now say d3: one under d1's rowid and one under d3's own. Nothing is left under d2's
    // rowid.
    db.run("UPDATE document_fts SET document_id = 'd3' WHERE document_id = 'd1'");

    EXPECT_EQ(read("d1"), std::nullopt);
    EXPECT_EQ(read("d2"), std::nullopt);
    EXPECT_EQ(on([](Connection& connection) { return DocumentIndex::text(connection, "d1"); }),
              std::nullopt);
    // Removing d1's row leaves the row standing under its rowid, which is not d1's.
    on([](Connection& connection) { DocumentIndex::remove(connection, "d1"); });
    EXPECT_EQ(db.texts("SELECT count(*) FROM document_fts"), (std::vector<std::string>{"2"}));

    const auto faults = check();
    // d1 is listed although its rowid is occupied, since the row there names d3. That same row is
    // the one stray.
    EXPECT_EQ(faults.unindexed, (std::vector<std::string>{"d1", "d2"}));
    EXPECT_EQ(faults.strayRows, 1);
}

TEST_F(DocumentIndexTest, check_finds_rows_of_deleted_or_vanished_documents_and_second_rows) {
    for (const auto* id : {"d1", "d2", "d3"}) {
        write(id, withText(id));
    }
    EXPECT_TRUE(check().empty());
    db.run("UPDATE document SET deleted_at = '2025-04-01T00:00:00Z' WHERE id = 'd3'");
    // No document has rowid 9999, so this is a second row for d1 beside its proper one.
    db.run("INSERT INTO document_fts (rowid, document_id, text) VALUES (9999, 'd1', 'again')");
    const auto faults = check();
    // A deleted document needs no row, so d3 is not missing one; its row is counted as stray
    // instead, which with row 9999 makes two.
    EXPECT_TRUE(faults.unindexed.empty());
    EXPECT_EQ(faults.strayRows, 2);
}

TEST_F(DocumentIndexTest, copies_and_record_rows_give_every_document_its_own_row) {
    db.run("UPDATE document SET vendor_id = 'v1', counterparty_name = 'Dar Salam', "
           "doc_number = 'N-7', notes = 'paid cash' WHERE id = 'd1'");
    db.run("UPDATE document SET counterparty_name = 'Copie' WHERE id = 'd2'");
    on([](Connection& connection) {
        // An unknown document gives false here, whereas write throws recordNotFound for it. The
        // names come from the document's record, and only the text is passed in.
        EXPECT_TRUE(DocumentIndex::writeFromRecord(connection, "d1", "texte un"));
        EXPECT_FALSE(DocumentIndex::writeFromRecord(connection, "nowhere", "x"));
    });
    EXPECT_EQ(read("d1"),
              (Entry{"ACME", "Dar Salam", "N-7", std::nullopt, "texte un", "paid cash"}));

    // A copy takes the source's row whole; without one it gets its own record's.
    on([](Connection& connection) { DocumentIndex::copy(connection, "d1", "d3"); });
    EXPECT_EQ(read("d3"), read("d1"));
    on([](Connection& connection) { DocumentIndex::remove(connection, "d3"); });
    // d3 has just lost its row, so there is nothing to copy and d2 is indexed from its own record,
    // without text.
    on([](Connection& connection) { DocumentIndex::copy(connection, "d3", "d2"); });
    EXPECT_EQ(read("d2"), (Entry{std::nullopt, "Copie", std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt}));

    // The text of one row taken by another: the rest of the row stays its own.
    on([](Connection& connection) { DocumentIndex::takeText(connection, "d1", "d2"); });
    EXPECT_EQ(read("d2")->text, "texte un");
    EXPECT_EQ(read("d2")->counterparty, "Copie");
    // d3 still has no row, so d1 takes over an absent text: its own is cleared while its vendor
    // stays.
    on([](Connection& connection) { DocumentIndex::takeText(connection, "d3", "d1"); });
    EXPECT_EQ(read("d1")->text, std::nullopt);
    EXPECT_EQ(read("d1")->vendor, "ACME");

    // Gives d3 a row again, without which the check below would list it as unindexed.
    on([](Connection& connection) { DocumentIndex::writeFromRecord(connection, "d3", "trois"); });
    EXPECT_TRUE(check().empty());
    on(DocumentIndex::clear);
    // Clearing empties the index but leaves the documents, so all three are reported.
    EXPECT_EQ(check().unindexed, (std::vector<std::string>{"d1", "d2", "d3"}));
}

} // namespace document_index_test
} // namespace rz
