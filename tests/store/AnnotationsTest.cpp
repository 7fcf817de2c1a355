/*
 * Checks how notes on documents are stored, listed, counted, exported to a JSON exchange file and
 * imported again. Books sets up a store with one business and writes document rows by plain SQL;
 * the notes then go through Annotations on that same store. Between two stores a document is
 * recognised by the SHA-256 of its original, since the ids differ. The importing side passes its
 * own role, and the incoming notes are filed under the opposite one.
 */
#include "store/Annotations.h"

#include "TestingKeyring.h"
#include "store/BundleCopy.h"
#include "store/Business.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace rz {
namespace annotations_test {

using Role = AnnotationRecord::Role;
using namespace std::chrono_literals;

Instant now() {
    return Instant(std::chrono::seconds(1740821400)); // 2025-03-01T09:30:00Z
}

// These only have the length of a SHA-256 in hex; no file lies behind them. Two values are enough
// to tell documents apart by their original.
const std::string receipt(64, 'a');
const std::string invoice(64, 'b');

class Books {
public:
    explicit Books(std::shared_ptr<Store> store) : store_(std::move(store)) {
        // Has to run before document(), whose rows carry this business id as entity_id.
        entity = Business::add(*store_,
                               {"Atelier Nord", std::nullopt, "FR", Currency::eur(), false,
                                std::nullopt, 1, "en"},
                               now())
                     .id;
    }
    Books() : Books(Store::inMemory()) {}

    Store& store() { return *store_; }
    Annotations notes() { return Annotations(*store_); }

    // Writes the row only, without a file. Passing std::nullopt stores a NULL hash, which gives a
    // document without an original.
    void document(const std::string& id, std::optional<std::string> sha,
                  const std::string& status = "needs_review") {
        store_->writer().write([&](Connection& connection) {
            connection.execute(
                "INSERT INTO document (id, entity_id, kind, status, origin_kind, received_at, "
                "original_sha256, created_at, updated_at) VALUES (?, ?, 'receipt', ?, 'manual', "
                "'2025-02-03T00:00:00Z', ?, '2025-02-03T00:00:00Z', '2025-02-03T00:00:00Z')",
                {id, entity, status, sha});
        });
    }
    // Counts the notes of all documents, resolved or not. The result can be dereferenced because
    // count(*) yields one row even for an empty table.
    std::int64_t count() {
        return *store_->writer().read([](Connection& connection) {
            return connection.fetchValue<std::int64_t>("SELECT count(*) FROM annotation");
        });
    }

    std::string entity;

private:
    std::shared_ptr<Store> store_;
};

// Lets the tests build files with roles, times and empty texts that add() would not produce.
std::string file(const std::vector<Annotations::Exported>& notes) {
    return Annotations::encode(notes);
}

TEST(AnnotationsTest, a_note_is_stored_trimmed_and_a_blank_one_is_not_stored) {
    Books books;
    books.document("d1", receipt);
    auto notes = books.notes();
    // No-break space U+00A0 and line separator U+2028 count as blank too, so trimming goes beyond
    // ASCII white space.
    EXPECT_EQ(notes.add("d1", " \n\t\u00a0\u2028 ", "Sam", Role::owner, now()), std::nullopt);
    EXPECT_EQ(books.count(), 0);
    const auto note = notes.add("d1", "\n  Is page 2 missing?\u3000\n", "Sam", Role::owner, now());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text, "Is page 2 missing?");
    EXPECT_FALSE(note->resolved);
    EXPECT_EQ(notes.notes("d1"), std::vector<AnnotationRecord>{*note});
}

TEST(AnnotationsTest, notes_list_oldest_first_and_open_counts_go_by_role_and_resolution) {
    Books books;
    books.document("d1", receipt);
    books.document("d2", invoice);
    auto notes = books.notes();
    // Added before the earlier note, so a list in order of insertion would fail below.
    const auto later = notes.add("d1", "second", "Sam", Role::owner, now() + 1h);
    const auto earlier = notes.add("d1", "first", "Nadia", Role::accountant, now());
    const auto resolved = notes.add("d2", "done", "Sam", Role::owner, now());
    notes.add("d2", "open", "Sam", Role::owner, now());
    notes.setResolved(resolved->id, true);
    // An unknown id is ignored without an exception.
    notes.setResolved("no-such-note", true);

    const auto listed = notes.notes("d1");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, earlier->id);
    EXPECT_EQ(listed[1].id, later->id);
    // Of the two owner notes on d2 one is resolved, so 1 remains. A document with no open note of
    // the asked role gets no entry at all, as d2 in the accountant's map shows.
    EXPECT_EQ(notes.open(Role::owner), (std::map<std::string, std::int64_t>{{"d1", 1}, {"d2", 1}}));
    EXPECT_EQ(notes.open(Role::accountant), (std::map<std::string, std::int64_t>{{"d1", 1}}));
    notes.setResolved(resolved->id, false);
    EXPECT_EQ(notes.open(Role::owner).at("d2"), 2);
}

TEST(AnnotationsTest, the_exchange_file_is_a_sorted_pretty_array_with_slashes_escaped) {
    Books books;
    books.document("d1", receipt);
    books.notes().add("d1", "Invoice 12/2025?", "Sam", Role::owner, now() + 250ms);
    // Compared as exact text, so a change of key order, indentation or the slash escape shows up
    // here. The 250 ms are cut off. A note is tied to its document by sha256 alone; no document id
    // or note id is written.
    EXPECT_EQ(books.notes().export_({"d1"}), "[\n"
                                             "  {\n"
                                             "    \"author\" : \"Sam\",\n"
                                             "    \"created_at\" : \"2025-03-01T09:30:00Z\",\n"
                                             "    \"resolved\" : false,\n"
                                             "    \"role\" : \"owner\",\n"
                                             "    \"sha256\" : \"" +
                                                 receipt +
                                                 "\",\n"
                                                 "    \"text\" : \"Invoice 12\\/2025?\"\n"
                                                 "  }\n"
                                                 "]");
}

TEST(AnnotationsTest, nothing_to_export_gives_no_file) {
    Books books;
    books.document("d1", receipt);
    books.document("d2", std::nullopt);
    // A note on a document without a hash could not be matched in another store, so it is left
    // out. With no note remaining the result is std::nullopt, not an empty array.
    books.notes().add("d2", "no original here", "Sam", Role::owner, now());
    EXPECT_EQ(books.notes().export_({}), std::nullopt);
    EXPECT_EQ(books.notes().export_({"d1"}), std::nullopt);
    EXPECT_EQ(books.notes().export_({"d2"}), std::nullopt);
}

TEST(AnnotationsTest, notes_go_back_and_forth_between_the_owners_store_and_the_accountants_copy) {
    testing::TemporaryFolder owner;
    testing::TemporaryFolder accountant;
    const ThisComputer ownerComputer{ThisComputer::keyFor("owner-machine"),
                                     std::make_shared<MemoryPreferences>()};
    const ThisComputer accountantComputer{ThisComputer::keyFor("accountant-machine"),
                                          std::make_shared<MemoryPreferences>()};
    Books ownerBooks(Store::open(owner.path(), testing::testingKeyring(), ownerComputer, now()));
    Books copyBooks(
        Store::open(accountant.path(), testing::testingKeyring(), accountantComputer, now()));
    // The two stores give the same originals different document ids.
    ownerBooks.document("owner-d1", receipt);
    ownerBooks.document("owner-d2", invoice);
    copyBooks.document("copy-d1", receipt);
    copyBooks.document("copy-d2", invoice);

    auto ownerNotes = ownerBooks.notes();
    ownerNotes.add("owner-d1", "Lunch with a client", "Sam", Role::owner, now());
    const auto done = ownerNotes.add("owner-d2", "Paid by card", "Sam", Role::owner, now());
    // Resolved notes are exported as well, and their state survives the trip.
    ownerNotes.setResolved(done->id, true);
    const auto bundled = ownerNotes.export_({"owner-d1", "owner-d2"});
    ASSERT_TRUE(bundled);

    // The bundle opener imports the owner's notes, then marks the copy.
    auto copyNotes = copyBooks.notes();
    // Role::accountant is the role of this copy's reader, so both notes are filed under owner. The
    // import time is not used, as the file holds valid creation times.
    EXPECT_EQ(copyNotes.importFile(*bundled, Role::accountant, now() + 1h), 2);
    markAsBundleCopy(copyBooks.store(),
                     {"b.rzbundle", std::string(64, 'c'), now(), "Atelier Nord", "March 2025"},
                     "Nadia");
    const auto imported = copyNotes.notes("copy-d2");
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].role, Role::owner);
    EXPECT_EQ(imported[0].author, "Sam");
    EXPECT_TRUE(imported[0].resolved);
    EXPECT_EQ(imported[0].createdAt, now());

    ASSERT_TRUE(copyNotes.add("copy-d1", "Which client?", "Nadia", Role::accountant, now() + 2h));
    const auto reply = copyNotes.export_({"copy-d1", "copy-d2"});
    ASSERT_TRUE(reply);
    // The reply holds three notes. Two match by document, text and author and are skipped, which
    // leaves Nadia's question.
    EXPECT_EQ(ownerNotes.importFile(*reply, Role::owner, now() + 3h), 1)
        << "the owner's own notes come back as duplicates";
    // The question was written on copy-d1 and lands on owner-d1, because both rows have the same
    // hash.
    EXPECT_EQ(ownerNotes.open(Role::accountant),
              (std::map<std::string, std::int64_t>{{"owner-d1", 1}}));
    EXPECT_EQ(ownerNotes.importFile(*reply, Role::owner, now() + 4h), 0);
}

TEST(AnnotationsTest, imported_notes_take_the_other_sides_role_whatever_the_file_claims) {
    Books books;
    books.document("d1", receipt);
    // One role is a valid value that would pass the note off as the owner's, the other is
    // misspelt. Neither matters to the import.
    const auto claimed =
        file({{receipt, "Mallory", "owner", "Approve it all", false, "2025-03-01T09:30:00Z"},
              {receipt, "Nadia", "Owner", "A question", false, "2025-03-01T09:30:00Z"}});
    EXPECT_EQ(books.notes().importFile(claimed, Role::owner, now()), 2);
    EXPECT_EQ(books.notes().open(Role::owner).count("d1"), 0u);
    EXPECT_EQ(books.notes().open(Role::accountant).at("d1"), 2);
}

TEST(AnnotationsTest, an_import_lands_on_the_live_document_and_skips_what_it_cannot_place) {
    Books books;
    // Two documents share one original. The rejected one is inserted first, so simply taking the
    // first matching row would pick the wrong one.
    books.document("rejected", receipt, "rejected");
    books.document("kept", receipt, "archived");
    // The second note differs from the first in role, state and date but not in document, text and
    // author, so it is a duplicate within the same file. That leaves the first and the fourth.
    const auto added = books.notes().importFile(
        file({{receipt, "Nadia", "accountant", "Same text", false, "2025-03-01T09:30:00Z"},
              {receipt, "Nadia", "owner", "Same text", true, "2025-03-02T09:30:00Z"},
              {invoice, "Nadia", "accountant", "No such document", false, "2025-03-01T09:30:00Z"},
              {receipt, "Sam", "accountant", "", false, "2025-03-01T09:30:00Z"}}),
        Role::owner, now());
    EXPECT_EQ(added, 2) << "a duplicate by document, text and author, and a note without its "
                           "document are skipped; an empty text is accepted";
    EXPECT_EQ(books.notes().notes("kept").size(), 2u);
    EXPECT_TRUE(books.notes().notes("rejected").empty());
}

TEST(AnnotationsTest, a_creation_time_that_is_no_internet_date_time_becomes_the_import_time) {
    // An offset is converted, so 09:00+01:00 becomes 08:00Z. A fraction of a second, a bare date
    // or a word is not taken as a time, but the note is still imported.
    const struct {
        const char* createdAt;
        Instant expected;
    } cases[] = {
        {"2025-02-01T08:00:00Z",
         Instant(std::chrono::sys_days(std::chrono::year(2025) / std::chrono::February / 1)) + 8h},
        {"2025-02-01T09:00:00+01:00",
         Instant(std::chrono::sys_days(std::chrono::year(2025) / std::chrono::February / 1)) + 8h},
        {"2025-02-01T08:00:00.500Z", now()},
        {"2025-02-01", now()},
        {"yesterday", now()},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.createdAt);
        // A new store for each case: text and author repeat, so in a shared store the second
        // import would be a duplicate and return 0.
        Books books;
        books.document("d1", receipt);
        ASSERT_EQ(books.notes().importFile(
                      file({{receipt, "Nadia", "accountant", "Hi", false, entry.createdAt}}),
                      Role::owner, now()),
                  1);
        EXPECT_EQ(books.notes().notes("d1").front().createdAt, entry.expected);
    }
}

TEST(AnnotationsTest, a_file_that_is_not_an_array_of_complete_notes_is_refused_whole) {
    const std::string good = R"({"sha256":")" + receipt +
                             R"(","author":"N","role":"accountant","text":"t","resolved":false,)"
                             R"("created_at":"2025-03-01T09:30:00Z","extra":1})";
    // From the third text on, the good note comes first and a broken element follows: a missing
    // created_at, a resolved that is a string, a bare number, a numeric sha256. The count of 0
    // shows that the good note is not kept either.
    for (const std::string& text :
         {std::string(R"({"notes":[]})"), std::string("not json"),
          "[" + good +
              R"(,{"sha256":"x","author":"N","role":"owner","text":"t","resolved":false}])",
          "[" + good +
              R"(,{"sha256":"x","author":"N","role":"owner","text":"t","resolved":"no",)"
              R"("created_at":"2025-03-01T09:30:00Z"}])",
          "[" + good + ",42]", "[" + good + R"(,{"sha256":1}])"}) {
        SCOPED_TRACE(text);
        Books books;
        books.document("d1", receipt);
        EXPECT_THROW(books.notes().importFile(text, Role::owner, now()), DataCorrupted);
        EXPECT_EQ(books.count(), 0);
    }
    Books books;
    books.document("d1", receipt);
    // The same good note is accepted alone, so the refusals above come from the elements beside
    // it.
    EXPECT_EQ(books.notes().importFile("[" + good + "]", Role::owner, now()), 1)
        << "other keys are ignored";
    EXPECT_EQ(books.notes().importFile("[]", Role::owner, now()), 0);
}

} // namespace annotations_test
} // namespace rz
