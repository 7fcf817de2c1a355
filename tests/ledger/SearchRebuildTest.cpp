/*
 * Rebuilds the full-text index of documents and mail from what the store holds, and checks that
 * search then answers as it should. A document's words come from its record and its text file,
 * with the text in the old index row as the fallback when the file cannot be used. StoredBooks
 * opens a store in a temporary folder and lets a test write the file and the index row separately,
 * so that the two can disagree. The tests then damage, delete or change rows, also while a rebuild
 * is running, call Maintenance and read the result back with SQL.
 */
#include "LedgerBooks.h"
#include "ledger/Maintenance.h"
#include "ocr/TextDocument.h"
#include "records/DocumentIndex.h"
#include "records/VendorRecord.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <random>

namespace rz {
namespace search_rebuild_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;

// Books in a store folder, where documents have their text files.
class StoredBooks {
public:
    StoredBooks()
        : books(Currency::eur(), 1,
                Store::open(folder_.path(), testing::testingKeyring(), store_test::computer(),
                            store_test::now())) {
        books.sql("INSERT INTO source (id, entity_id, kind, display_name, created_at) VALUES "
                  "('mail', ?, 'imap', 'Mail', '2026-01-01T00:00:00Z')",
                  {books.entity});
    }

    // The document's text file: one page of one block, a line per line.
    void textFile(const std::string& id, std::string_view text) {
        TextBlock block;
        std::size_t start = 0;
        // The loop runs while start is at most the size, so an empty text still gives one empty
        // line. For a, newline, b the first end is 1 and start becomes 2; the next search finds
        // nothing, end is capped at 3, the line is b and start 4 ends the loop.
        while (start <= text.size()) {
            const auto end = std::min(text.find('\n', start), text.size());
            block.lines.push_back(
                TextLine{std::string(text.substr(start, end - start)), 1, {}, {}});
            start = end + 1;
        }
        TextDocument document{
            {TextPage{0, 595, 842, 0, std::nullopt, TextPage::Source::layer, 1, {block}}}};
        const auto json = document.json();
        books.store().writeFile(
            std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()),
            "derived/" + id + "/text.json");
    }

    // Writes the bytes unchecked to the place where textFile puts its JSON, so a test can leave a
    // file that does not parse.
    void rawFile(const std::string& id, std::string_view bytes) {
        books.store().writeFile(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
            "derived/" + id + "/text.json");
    }

    // The index row the intake would write, from the document's record.
    void index(const std::string& id, std::string_view text) {
        books.write([&](Connection& connection) { indexOn(connection, id, text); });
    }
    // Takes the caller's connection so that thousands of rows can share one transaction; index
    // opens a write for each row.
    static void indexOn(Connection& connection, const std::string& id, std::string_view text) {
        DocumentIndex::writeFromRecord(connection, id, std::string(text));
    }

    // No value means the document has no row, while an empty string means a row without text; the
    // tests tell the two apart.
    std::optional<std::string> indexedText(const std::string& id) {
        return books.value<std::string>("SELECT text FROM document_fts WHERE document_id = ?",
                                        {id});
    }

    std::vector<std::string> matching(std::string_view query) {
        return books.read([&](Connection& connection) {
            std::vector<std::string> ids;
            for (const auto& row : connection.fetchAll(
                     "SELECT document_id FROM document_fts WHERE document_fts MATCH ? "
                     "ORDER BY document_id",
                     {std::string(query)})) {
                ids.push_back(row.get<std::string>(0));
            }
            return ids;
        });
    }

private:
    // Must stay above books: members are built in this order and destroyed in reverse, so the
    // folder exists before the store opens in it and goes away after books is destroyed.
    testing::TemporaryFolder folder_;

public:
    Books books;
};

struct Hit {
    std::string documentId;
    double rank;
    bool operator==(const Hit&) const = default;
};

// bm25 takes one weight per column, in column order, and the 0 stops the first column from
// counting. Its better scores are the lower ones, so ascending order puts the best match first.
// The id breaks ties, without which equal ranks could come back in another order after a rebuild.
// At most 200 hits are kept, so for common words the comparison covers the top of the list.
std::vector<Hit> ranked(Books& books, const std::string& query) {
    return books.read([&](Connection& connection) {
        std::vector<Hit> hits;
        for (const auto& row : connection.fetchAll(
                 "SELECT document_id, bm25(document_fts, 0, 6, 4, 5, 2, 1, 3) AS rank "
                 "FROM document_fts WHERE document_fts MATCH ? ORDER BY rank, document_id "
                 "LIMIT 200",
                 {query})) {
            hits.push_back({row.get<std::string>(0), row.get<double>(1)});
        }
        return hits;
    });
}

TEST(SearchRebuild, a_rebuilt_index_ranks_a_few_thousand_documents_as_before) {
    StoredBooks stored;
    Books& books = stored.books;
    const std::vector<std::string> words = {
        "facture", "reçu",   "abonnement", "électricité", "hébergement", "café",
        "فاتورة",  "المبلغ", "invoice",    "receipt",     "consulting",  "Straße",
        "taxi",    "péage",  "hôtel",      "repas",       "licence",     "domaine"};
    std::mt19937 random(21);
    const auto word = [&] { return words[random() % words.size()]; };
    books.write([&](Connection& connection) {
        for (const char* name : {"ACME SARL", "Boulangerie Dupré", "Orange Business"}) {
            Record::insert(connection,
                           VendorRecord::create(std::string("v-") + name, books.entity, name, "FR",
                                                std::nullopt, std::nullopt));
        }
        for (int i = 0; i < 40; ++i) {
            connection.execute("INSERT INTO message (id, source_id, folder, uid, subject, "
                               "from_name, from_addr) VALUES (?, 'mail', 'INBOX', ?, ?, ?, ?)",
                               {"m" + std::to_string(i), i,
                                "Votre " + word() + " n°" + std::to_string(i), "Service " + word(),
                                "billing@example.com"});
        }
    });
    // Written in a few transactions: a commit per document would spend the
    // test's time waiting for the disk.
    const int documents = 3000;
    std::vector<DocumentRecord> rows;
    std::vector<std::string> texts;
    for (int i = 0; i < documents; ++i) {
        auto d = DocumentRecord::create("doc-" + std::to_string(i), books.entity,
                                        DocumentRecord::Kind::receipt,
                                        DocumentRecord::OriginKind::manual, now(), now());
        d.docDate = day("2026-10-01");
        // The remainders by 3, 5, 7 and 11 give many mixes of filled and empty columns. Document
        // 15, for instance, has the vendor Boulangerie Dupré, since 15 is odd, and a client name,
        // but no message and no notes.
        if (i % 3 == 0) {
            d.vendorId = i % 2 == 0 ? "v-ACME SARL" : "v-Boulangerie Dupré";
        }
        if (i % 5 == 0) {
            d.counterpartyName = "Client " + word();
        }
        d.docNumber = "F-" + std::to_string(1000 + i);
        if (i % 7 == 0) {
            // Stays within m0 to m39, the messages inserted above: document 42 gets m2.
            d.messageId = "m" + std::to_string(i % 40);
        }
        if (i % 11 == 0) {
            d.notes = "remboursement " + word();
        }
        rows.push_back(std::move(d));
        std::string text;
        // Lengths run from 20 to 79 words because bm25 also weighs how long a row is; equal
        // lengths would hide an error there.
        for (int w = 0; w < 20 + i % 60; ++w) {
            text += word() + (w % 9 == 8 ? "\n" : " ");
        }
        texts.push_back(text.substr(0, text.size() - 1));
    }
    books.write([&](Connection& connection) {
        for (const auto& row : rows) {
            Record::insert(connection, row);
        }
    });
    for (int i = 0; i < documents; ++i) {
        stored.textFile(rows[i].id, texts[i]);
    }
    books.write([&](Connection& connection) {
        for (int i = 0; i < documents; ++i) {
            StoredBooks::indexOn(connection, rows[i].id, texts[i]);
        }
    });
    // Chosen to reach different columns and spellings: document 42 has the number F-1042, votre
    // occurs in mail subjects, and strasse and dupre* must find Straße and Dupré.
    const std::vector<std::string> queries = {
        "facture", "\"acme\"", "remboursement", "café OR hôtel", "f 1042",
        "votre",   "فاتورة",   "strasse",       "dupre*",        "client AND repas"};
    std::vector<std::vector<Hit>> before;
    for (const auto& query : queries) {
        before.push_back(ranked(books, query));
        // Two empty lists would compare equal later and prove nothing.
        EXPECT_FALSE(before.back().empty()) << query;
    }

    // A damaged index: rows lost, a stale text, a row of no document.
    books.sql("DELETE FROM document_fts WHERE rowid % 13 = 0");
    books.sql("UPDATE document_fts SET text = 'stale' WHERE rowid % 17 = 0");
    // If this row survived, its three repeats could rank for facture, and its presence alone would
    // shift bm25's figures for the other rows.
    books.sql("INSERT INTO document_fts (rowid, document_id, text) VALUES (999999, 'ghost', "
              "'facture facture facture')");
    books.sql("DELETE FROM message_fts WHERE rowid % 2 = 0");

    std::int64_t lastDone = 0;
    std::int64_t reportedTotal = 0;
    const auto count =
        Maintenance::rebuildSearch(books.store(), [&](std::int64_t done, std::int64_t total) {
            EXPECT_EQ(done, lastDone + 1);
            lastDone = done;
            reportedTotal = total;
        });
    EXPECT_EQ(count, documents);
    EXPECT_EQ(reportedTotal, documents);
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document_fts"), documents);
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM message_fts"), 40);
    for (std::size_t q = 0; q < queries.size(); ++q) {
        SCOPED_TRACE(queries[q]);
        const auto after = ranked(books, queries[q]);
        ASSERT_EQ(after.size(), before[q].size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].documentId, before[q][i].documentId) << i;
            // bm25 depends on the number of rows and their average length, so matching ranks speak
            // for the whole index and not only for the rows found.
            EXPECT_DOUBLE_EQ(after[i].rank, before[q][i].rank) << i;
        }
    }
    // Every row still sits under its document's rowid.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document_fts f JOIN document d ON "
                                        "d.rowid = f.rowid AND d.id = f.document_id"),
              documents);
    // FTS5 runs its self-check through an insert into the column named after the table; a damaged
    // index makes the statement fail.
    books.sql("INSERT INTO document_fts(document_fts) VALUES ('integrity-check')");
}

TEST(SearchRebuild, texts_come_from_the_files_or_else_from_the_old_index) {
    StoredBooks stored;
    Books& books = stored.books;
    const auto fromFile = books.receipt("2026-10-01", 100);
    stored.textFile(fromFile, "Hôtel du Port\nchambre double");
    // Differs from the file on purpose, so that the result shows which source was used.
    stored.index(fromFile, "old words");
    const auto missingFile = books.receipt("2026-10-01", 100);
    stored.index(missingFile, "kept from the index");
    const auto garbled = books.receipt("2026-10-01", 100);
    stored.rawFile(garbled, "{not a text model");
    stored.index(garbled, "kept too");
    // Has neither a file nor an index row, and must still get a row with empty text.
    const auto nothing = books.receipt("2026-10-01", 100);
    const auto deleted = books.receipt("2026-10-01", 100);
    stored.textFile(deleted, "gone");
    stored.index(deleted, "gone");
    books.sql("UPDATE document SET deleted_at = '2026-10-02T00:00:00Z' WHERE id = ?", {deleted});
    const auto noted = books.add([](DocumentRecord& d) { d.notes = "remboursement Sécu"; });

    // Five live documents; the deleted one is left out although it has both a file and an old row.
    EXPECT_EQ(Maintenance::rebuildSearch(books.store()), 5);
    EXPECT_EQ(stored.indexedText(fromFile), "Hôtel du Port\nchambre double");
    EXPECT_EQ(stored.indexedText(missingFile), "kept from the index");
    EXPECT_EQ(stored.indexedText(garbled), "kept too");
    EXPECT_EQ(stored.indexedText(nothing), "");
    EXPECT_FALSE(stored.indexedText(deleted));
    // Notes are indexed: search ranks on them.
    EXPECT_EQ(stored.matching("secu"), (std::vector<std::string>{noted}));
    EXPECT_EQ(stored.matching("hotel"), (std::vector<std::string>{fromFile}));
}

TEST(SearchRebuild, rows_under_another_documents_rowid_go_back_under_their_own_once_asked) {
    StoredBooks stored;
    Books& books = stored.books;
    const auto first = books.receipt("2026-10-01", 100);
    const auto second = books.receipt("2026-10-01", 100);
    const auto third = books.receipt("2026-10-01", 100);
    stored.index(third, "troisième reçu");
    // The first document's row as an insert without its rowid left it: under
    // the second's rowid, which has none of its own.
    books.sql("INSERT INTO document_fts (rowid, document_id, text) VALUES "
              "((SELECT rowid FROM document WHERE id = ?2), ?1, 'premier reçu')",
              {first, second});
    // The second document counts as unindexed too, because the row under its rowid names the
    // first.
    EXPECT_EQ(stored.books.read(DocumentIndex::check).unindexed,
              (std::vector<std::string>{first, second}));

    EXPECT_EQ(Maintenance::rebuildSearchIfDue(books.store()), std::nullopt)
        << "nothing asked for it";
    // The setting is the request; the run below answers it and clears it, so a second call does
    // nothing.
    books.write([](Connection& connection) {
        Store::setSetting(DocumentIndex::rebuildDueSetting, "true", std::nullopt, now(),
                          connection);
    });
    EXPECT_EQ(Maintenance::rebuildSearchIfDue(books.store()), 3);
    EXPECT_EQ(stored.books.read(DocumentIndex::check), DocumentIndex::Faults{});
    // No text files exist here, so the words can only come from the old row, which must be looked
    // up by document id. Going by rowid would hand them to the second document.
    EXPECT_EQ(stored.indexedText(first), "premier reçu");
    EXPECT_EQ(stored.indexedText(second), "");
    EXPECT_EQ(stored.indexedText(third), "troisième reçu");
    EXPECT_EQ(stored.matching("premier"), (std::vector<std::string>{first}));
    EXPECT_EQ(Maintenance::rebuildSearchIfDue(books.store()), std::nullopt) << "asked once";
}

TEST(SearchRebuild, an_empty_store_still_rebuilds_the_mail_index) {
    StoredBooks stored;
    Books& books = stored.books;
    books.sql("INSERT INTO message (id, source_id, folder, uid, subject, from_name, from_addr) "
              "VALUES ('m1', 'mail', 'INBOX', 1, 'Votre facture', 'Orange', 'no@orange.fr')");
    books.sql("DELETE FROM message_fts");
    books.sql("INSERT INTO document_fts (document_id, text) VALUES ('ghost', 'facture')");
    EXPECT_EQ(Maintenance::rebuildSearch(books.store()), 0);
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document_fts"), 0);
    EXPECT_EQ(books.value<std::string>(
                  "SELECT message_id FROM message_fts WHERE message_fts MATCH 'facture'"),
              "m1");
}

TEST(SearchRebuild, a_long_text_is_cut_after_two_million_characters) {
    StoredBooks stored;
    Books& books = stored.books;
    const auto id = books.receipt("2026-10-01", 100);
    // Each "é" is written as e and a combining accent: one character, two
    // code points; with its space, 2.5 million characters.
    std::string text;
    for (int i = 0; i < 1'250'000; ++i) {
        text += "e\u0301 ";
    }
    stored.textFile(id, text);
    Maintenance::rebuildSearch(books.store());
    // The cut keeps 2,000,000 characters, which is 1,000,000 pairs of accented letter and space.
    // SQLite's length counts code points, three to a pair, hence 3,000,000 of the 3,750,000
    // written.
    EXPECT_EQ(books.value<std::int64_t>("SELECT length(text) FROM document_fts"), 3'000'000);
    EXPECT_EQ(books.value<std::string>("SELECT substr(text, -2) FROM document_fts"), "\u0301 ");
}

TEST(SearchRebuild, what_is_stored_or_edited_while_texts_are_read_is_not_left_out) {
    StoredBooks stored;
    Books& books = stored.books;
    std::vector<std::string> ids;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(books.receipt("2026-10-01", 100));
        stored.textFile(ids.back(), "texte " + std::to_string(i));
        stored.index(ids.back(), "texte " + std::to_string(i));
    }
    std::string indexedMeanwhile;
    std::string storedMeanwhile;
    bool once = false;
    const auto count = Maintenance::rebuildSearch(books.store(), [&](std::int64_t, std::int64_t) {
        // exchange returns the old value, so the changes are made in the first progress call and
        // later calls return at once. They therefore land while the rebuild is still under way.
        if (std::exchange(once, true)) {
            return;
        }
        // The intake stores a document with its index row...
        indexedMeanwhile = books.receipt("2026-10-02", 100);
        stored.index(indexedMeanwhile, "nouvelle facture");
        // ...and another whose row it has not written yet.
        storedMeanwhile = books.receipt("2026-10-02", 100);
        stored.textFile(storedMeanwhile, "arrivée pendant la reconstruction");
        // An edit re-indexes a document with new words, another edits notes
        // and a third document is deleted.
        stored.index(ids[1], "texte corrigé");
        // Changed in the record alone, with no new index row, so the rebuild has to read the notes
        // afresh.
        books.sql("UPDATE document SET notes = 'à rembourser' WHERE id = ?", {ids[2]});
        books.sql("UPDATE document SET deleted_at = '2026-10-03T00:00:00Z' WHERE id = ?", {ids[3]});
    });
    // Four documents at the start, two added, one deleted.
    EXPECT_EQ(count, 5);
    EXPECT_EQ(stored.indexedText(indexedMeanwhile), "nouvelle facture");
    EXPECT_EQ(stored.indexedText(storedMeanwhile), "arrivée pendant la reconstruction");
    EXPECT_EQ(stored.indexedText(ids[0]), "texte 0");
    // Its file still says "texte 1", so the newer words in the index row must win over the file.
    EXPECT_EQ(stored.indexedText(ids[1]), "texte corrigé");
    EXPECT_EQ(stored.matching("rembourser"), (std::vector<std::string>{ids[2]}));
    EXPECT_FALSE(stored.indexedText(ids[3]));
}

TEST(SearchRebuild, a_rebooked_document_takes_its_text_file_along) {
    StoredBooks stored;
    Books& books = stored.books;
    const auto id = books.receipt("2026-10-15", 100);
    stored.textFile(id, "ticket de caisse");
    const auto ledger = [&] { return books.ledger(); };
    ledger().approve(id, DocumentRecord::ApprovedBy::user, std::nullopt, day("2026-12-01"), now());
    ledger().undoApproval(id, now());
    books.sql("UPDATE document SET doc_date = '2026-11-15' WHERE id = ?", {id});
    const auto copy = ledger().approve(id, DocumentRecord::ApprovedBy::user, std::nullopt,
                                       day("2026-12-01"), now());
    // Without a new id the file read below would be the original's own and would prove nothing.
    ASSERT_NE(copy.documentId, id);
    const auto bytes = books.store().readFile("derived/" + copy.documentId + "/text.json");
    EXPECT_EQ(TextDocument::fromJson(std::string(bytes.begin(), bytes.end())).text(),
              "ticket de caisse");
    Maintenance::rebuildSearch(books.store());
    auto both = std::vector<std::string>{id, copy.documentId};
    // matching returns ids in sorted order, and which of the two sorts first is not known here.
    // The void is found as well as the copy.
    std::sort(both.begin(), both.end());
    EXPECT_EQ(stored.matching("caisse"), both);
}

} // namespace search_rebuild_test
} // namespace rz
