/*
 * Exercises archiving, deleting and the accountant flag of a business, and the emptying of the
 * trash, against a real store. Books sets up two businesses, since the last active one can't be
 * archived and the last one left can't be deleted, and its helpers insert raw rows and files for
 * the rules to find. Each test calls the lifecycle function and then checks rows, events and files
 * with plain SQL and the file system. Refusals arrive as LifecycleFailure values, which failureOf
 * turns into something comparable. A deletion is followed through from the typed name to the trash
 * folder, which emptyTrash later removes.
 */
#include "store/BusinessLifecycle.h"

#include "SearchIndexSegments.h"
#include "TestingKeyring.h"
#include "records/DatabaseTimestamp.h"
#include "records/DocumentIndex.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/Business.h"
#include "store/StoreTestValues.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace business_lifecycle_test {

namespace fs = std::filesystem;
using Failure = Business::LifecycleFailure;

using store_test::now;

// Fixes everything but the name, so two businesses made with it differ in nothing else that a test
// could trip over.
Business::NewBusiness named(std::string name) {
    return {std::move(name), std::nullopt, "FR", Currency::eur(), false, std::nullopt, 1, "en"};
}

// A store on disk with two businesses, and raw rows for what the lifecycle
// looks at.
class Books {
public:
    // Both branches end with two active businesses. On disk the first comes with the new store; in
    // memory the store starts without one, so the first has to be added like the second.
    explicit Books(bool onDisk = true) {
        if (onDisk) {
            store_ = Business::create(
                         folder_.path(), named("Atelier Nord"), testing::testingKeyring(),
                         {"aaaaaaaaaaaaaaaaaaaaaaaa", std::make_shared<MemoryPreferences>()}, now())
                         .first;
            first = Business::all(*store_).front().id;
        } else {
            store_ = Store::inMemory();
            first = Business::add(*store_, named("Atelier Nord"), now()).id;
        }
        // Added one second later, so the two businesses don't share a creation time.
        second = Business::add(*store_, named("Studio Sud"), now() + std::chrono::seconds(1)).id;
    }

    Store& store() { return *store_; }
    const fs::path& folder() const { return folder_.path(); }

    void sql(std::string_view statement, const Arguments& arguments = {}) {
        store_->writer().write(
            [&](Connection& connection) { connection.execute(statement, arguments); });
    }
    template <class T>
    std::optional<T> value(std::string_view statement, const Arguments& arguments = {}) {
        return store_->writer().read(
            [&](Connection& connection) { return connection.fetchValue<T>(statement, arguments); });
    }
    // A count returns one row even when nothing matches, so the optional can be dereferenced
    // without a check.
    std::int64_t events(const std::string& entity) {
        return *value<std::int64_t>("SELECT count(*) FROM event WHERE entity_id = ?", {entity});
    }

    // The enabled column is left to its default, which the tests rely on being 1. A missing
    // keychain reference is stored as NULL.
    void source(const std::string& id, const std::string& entity,
                std::optional<std::string> keychainRef) {
        sql("INSERT INTO source (id, entity_id, kind, display_name, created_at, keychain_ref) "
            "VALUES (?, ?, 'imap', 'Mail', '2025-01-01T00:00:00Z', ?)",
            {id, entity, keychainRef});
    }
    // Writes the row alone. The file at the original path has to be made with file(), which lets a
    // test have a path in the database with nothing behind it.
    void document(const std::string& id, const std::string& entity, const std::string& status,
                  std::optional<std::string> original, std::optional<std::string> ledgerNo = {},
                  std::optional<std::string> period = {}) {
        sql("INSERT INTO document (id, entity_id, kind, status, origin_kind, received_at, "
            "original_path, ledger_no, period_id, created_at, updated_at) VALUES (?, ?, "
            "'receipt', ?, 'manual', '2025-01-01T00:00:00Z', ?, ?, ?, '2025-01-01T00:00:00Z', "
            "'2025-01-01T00:00:00Z')",
            {id, entity, status, original, ledgerNo, period});
    }
    // The counter gives each period its own start date: the first begins on 2025-01-01, the second
    // on 2025-01-02, and so on, while the end date stays the same.
    void period(const std::string& id, const std::string& entity, const std::string& status) {
        sql("INSERT INTO period (id, entity_id, kind, start_date, end_date, status) VALUES (?, ?, "
            "'month', ?, '2025-01-31', ?)",
            {id, entity, "2025-01-0" + std::to_string(++periods_), status});
    }
    void bundle(const std::string& id, const std::string& entity) {
        sql("INSERT INTO bundle (id, entity_id, created_at, path, sha256, doc_count) VALUES (?, ?, "
            "'2025-01-01T00:00:00Z', 'exports/b.zip', '00', 1)",
            {id, entity});
    }
    // The parent folders must exist before the stream opens, because std::ofstream doesn't create
    // them. The file is made read-only once it is written, so the tests that delete a business
    // move files nobody may write to.
    void file(const std::string& path) {
        const fs::path at = folder_.path() / path;
        fs::create_directories(at.parent_path());
        std::ofstream(at) << path;
        fs::permissions(at, static_cast<fs::perms>(0444));
    }

    std::string first;
    std::string second;

private:
    // Must stay above the store: members are destroyed in reverse order, so the store is released
    // before the folder is removed.
    testing::TemporaryFolder folder_;
    std::shared_ptr<Store> store_;
    int periods_ = 0;
};

// Gives nullopt when the body finishes, so a test can compare success and refusal in one
// expression. Exceptions of other types, such as DatabaseError, pass through.
template <class Body>
std::optional<Failure> failureOf(Body&& body) {
    try {
        body();
    } catch (const Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

TEST(BusinessLifecycleTest, archiving_pauses_the_sources_and_unarchiving_leaves_them_paused) {
    Books books;
    books.source("s1", books.second, std::nullopt);
    const auto before = books.events(books.second);
    Business::setArchived(books.store(), books.second, true, now());
    EXPECT_EQ(books.value<std::int64_t>("SELECT enabled FROM source WHERE id = 's1'"), 0);
    EXPECT_EQ(books.value<std::int64_t>("SELECT archived FROM entity WHERE id = ?", {books.second}),
              1);
    // The calls in this test all pass the same now(), so the latest event is picked by rowid and
    // not by time.
    EXPECT_EQ(books.value<std::string>("SELECT summary FROM event WHERE entity_id = ? ORDER BY "
                                       "rowid DESC LIMIT 1",
                                       {books.second}),
              "Studio Sud archived: read-only, its sources paused");

    Business::setArchived(books.store(), books.second, true, now());
    EXPECT_EQ(books.events(books.second), before + 1) << "archiving again writes nothing";

    // Unarchiving doesn't restore the enabled flag. A source stays paused until something else
    // switches it on.
    Business::setArchived(books.store(), books.second, false, now());
    EXPECT_EQ(books.value<std::int64_t>("SELECT enabled FROM source WHERE id = 's1'"), 0);
    EXPECT_EQ(books.value<std::string>("SELECT summary FROM event WHERE entity_id = ? ORDER BY "
                                       "rowid DESC LIMIT 1",
                                       {books.second}),
              "Studio Sud unarchived");
}

TEST(BusinessLifecycleTest, the_last_active_business_is_never_archived) {
    Books books;
    books.source("s1", books.first, std::nullopt);
    // With the second business archived, the first is the only active one, which is what the next
    // call has to run into.
    Business::setArchived(books.store(), books.second, true, now());
    const auto events = books.events(books.first);
    EXPECT_EQ(failureOf([&] { Business::setArchived(books.store(), books.first, true, now()); }),
              Failure::lastBusiness());
    // The refusal leaves nothing half done: the source is still enabled and no event was written.
    EXPECT_EQ(books.value<std::int64_t>("SELECT enabled FROM source WHERE id = 's1'"), 1);
    EXPECT_EQ(books.events(books.first), events);
    // Deleting it is allowed: the archived business still remains.
    EXPECT_EQ(Business::deletionBlocker(books.store(), books.first), std::nullopt);
    // An unknown id is reported as not found, ahead of any question about how many active
    // businesses remain.
    EXPECT_EQ(failureOf([&] { Business::setArchived(books.store(), "nobody", true, now()); }),
              Failure::notFound());
}

TEST(BusinessLifecycleTest, the_accountant_flag_changes_once_and_even_on_a_deleted_business) {
    Books books;
    const auto before = books.events(books.second);
    // The flag starts out true, so this call changes nothing and must not write an event.
    Business::setAccountantMayClose(books.store(), books.second, true, now());
    EXPECT_EQ(books.events(books.second), before) << "already true";
    Business::setAccountantMayClose(books.store(), books.second, false, now());
    EXPECT_EQ(books.value<std::int64_t>("SELECT accountant_may_close FROM entity WHERE id = ?",
                                        {books.second}),
              0);
    EXPECT_EQ(books.value<std::string>("SELECT summary FROM event WHERE entity_id = ? ORDER BY "
                                       "rowid DESC LIMIT 1",
                                       {books.second}),
              "Only the owner closes and reopens periods");
    // An unknown id is passed over without an error, unlike in setArchived, which throws notFound.
    EXPECT_NO_THROW(Business::setAccountantMayClose(books.store(), "nobody", false, now()));

    Business::delete_(books.store(), books.second, "Studio Sud", now());
    // The deleted business still has its row, and the flag on that row can still be changed.
    Business::setAccountantMayClose(books.store(), books.second, true, now());
    EXPECT_EQ(books.value<std::int64_t>("SELECT accountant_may_close FROM entity WHERE id = ?",
                                        {books.second}),
              1);
}

TEST(BusinessLifecycleTest, deletion_is_blocked_by_the_first_rule_that_matches) {
    struct Case {
        const char* name;
        std::function<void(Books&)> setUp;
        std::optional<Failure> blocker;
    };
    const std::vector<Case> cases{
        {"nothing to keep", [](Books&) {}, std::nullopt},
        {"a closed period and two bundles",
         [](Books& b) {
             // Two rules match here. The closed period wins, so the expected count is 1 for the
             // period and not 2 for the bundles.
             b.period("p1", b.second, "closed");
             b.bundle("b1", b.second);
             b.bundle("b2", b.second);
         },
         Failure::closedPeriods("Studio Sud", 1)},
        {"an open period and two bundles",
         [](Books& b) {
             // An open period doesn't block, so the same two bundles now decide the outcome.
             b.period("p1", b.second, "open");
             b.bundle("b1", b.second);
             b.bundle("b2", b.second);
         },
         Failure::bundlesSent("Studio Sud", 2)},
        {"a deleted numbered document",
         [](Books& b) {
             // The period is open and there are no bundles, which leaves the ledger number as the
             // reason. It counts even though the document is rejected and marked as deleted. The
             // UPDATE needs no WHERE because d1 is the only document.
             b.period("p1", b.second, "open");
             b.document("d1", b.second, "rejected", std::nullopt, "2025-0001", "p1");
             b.sql("UPDATE document SET deleted_at = '2025-02-01T00:00:00Z'");
         },
         Failure::numbered("Studio Sud", 1)},
        {"the only business left",
         [](Books& b) { Business::delete_(b.store(), b.first, "Atelier Nord", now()); },
         Failure::lastBusiness()},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // A new store for each case, because the unblocked one really deletes its business.
        Books books;
        entry.setUp(books);
        EXPECT_EQ(Business::deletionBlocker(books.store(), books.second), entry.blocker);
        // Deleting must fail with the same value the blocker just gave, so the question asked
        // beforehand and the act itself can't drift apart.
        const auto failure =
            failureOf([&] { Business::delete_(books.store(), books.second, "Studio Sud", now()); });
        EXPECT_EQ(failure, entry.blocker);
        // A refused deletion changed nothing, so asking again gives the same blocker. For "nothing
        // to keep" the blocker was empty and the deletion went through, so the answer turns into
        // notFound.
        EXPECT_EQ(Business::deletionBlocker(books.store(), books.second),
                  entry.blocker ? entry.blocker : Failure::notFound())
            << "once deleted, a business is not found";
    }
    Books books;
    EXPECT_EQ(Business::deletionBlocker(books.store(), "nobody"), Failure::notFound());
}

TEST(BusinessLifecycleTest, the_failure_texts_fill_in_name_and_count) {
    EXPECT_EQ(Failure::nameMismatch("Studio Sud").description(),
              "Type \u201cStudio Sud\u201d exactly to delete it.");
    // The count is filled in as a number while the noun stays in the plural, so 1 reads "1 closed
    // periods".
    EXPECT_EQ(Failure::closedPeriods("Studio Sud", 1).description(),
              "Studio Sud has 1 closed periods, so its books must stay. Archive it instead: it "
              "leaves the switcher and stays readable.");
    EXPECT_EQ(Failure::bundlesSent("Studio Sud", 2).description(),
              "Studio Sud has handed 2 bundles to an accountant, so its books must stay. Archive "
              "it instead: it leaves the switcher and stays readable.");
}

TEST(BusinessLifecycleTest, the_typed_name_must_match_exactly_but_for_surrounding_blanks) {
    Books books;
    books.document("d1", books.second, "needs_review", std::nullopt);
    // The comparison is case-sensitive, and a mismatch stops the deletion before any document is
    // touched.
    EXPECT_EQ(
        failureOf([&] { Business::delete_(books.store(), books.second, "studio sud", now()); }),
        Failure::nameMismatch("Studio Sud"));
    EXPECT_EQ(books.value<std::string>("SELECT deleted_at FROM document WHERE id = 'd1'"),
              std::nullopt);
    // The blank and tab in front and the two blanks behind are ignored, which leaves an exact
    // match.
    EXPECT_EQ(Business::delete_(books.store(), books.second, " \tStudio Sud  ", now()).documents,
              1);
}

TEST(BusinessLifecycleTest, deleting_removes_sources_and_mail_and_trashes_files_no_one_else_uses) {
    Books books;
    // One source with a keychain reference and one without: the deletion returns the first one's
    // reference and has nothing to return for the second.
    books.source("s1", books.second, "keyring-item-1");
    books.source("s2", books.second, std::nullopt);
    books.sql("INSERT INTO message (id, source_id, folder, uid, subject) VALUES ('m1', 's1', "
              "'INBOX', 1, 'Receipt')");
    books.sql("INSERT INTO source_folder_state (source_id, folder) VALUES ('s1', 'INBOX')");
    books.document("d1", books.second, "needs_review", "originals/2025/d1.pdf");
    // Ties the document to a message that goes away with its source, so the deletion has to deal
    // with a document that still points at mail.
    books.sql("UPDATE document SET message_id = 'm1' WHERE id = 'd1'");
    // d2 and d3 share one file, but d3 belongs to the first business. The file is therefore still
    // in use and must stay where it is.
    books.document("d2", books.second, "archived", "originals/2025/shared.pdf");
    books.document("d3", books.first, "needs_review", "originals/2025/shared.pdf");
    books.sql("INSERT INTO document_origin (document_id, origin_kind, message_id, received_at, "
              "sha256, original_path) VALUES ('d1', 'attachment', 'm1', '2025-01-01T00:00:00Z', "
              "'00', 'originals/2025/origin.pdf')");
    books.sql("INSERT INTO derived_file (id, document_id, kind, op, path, sha256, bytes, "
              "created_at) VALUES ('f1', 'd1', 'searchable', 'ocr', 'derived/d1.pdf', '00', 1, "
              "'2025-01-01T00:00:00Z')");
    // A derived file that is recorded but never created on disk. It must not make the deletion
    // fail, nor be counted as moved.
    books.sql("INSERT INTO derived_file (id, document_id, kind, op, path, sha256, bytes, "
              "created_at) VALUES ('f2', 'd2', 'thumb', 'thumb', 'derived/missing.png', '00', 1, "
              "'2025-01-01T00:00:00Z')");
    // Each document is indexed in a write of its own, which leaves the search index in two
    // segments. The assertion below confirms that starting point; without it, the later check for
    // one segment would prove nothing.
    for (const char* id : {"d1", "d3"}) {
        books.store().writer().write([&](Connection& connection) {
            DocumentIndex::write(connection, id, {.text = "receipt"});
        });
    }
    ASSERT_EQ(testing::searchIndexSegments(books.store(), "document_fts"), 2);
    for (const char* path : {"originals/2025/d1.pdf", "originals/2025/shared.pdf",
                             "originals/2025/origin.pdf", "derived/d1.pdf"}) {
        books.file(path);
    }

    const auto deletion = Business::delete_(books.store(), books.second, "Studio Sud", now());
    // Four files were chosen; derived/missing.png was not there to move.
    EXPECT_EQ(deletion, (Business::Deletion{{"keyring-item-1"}, 2, 3}));

    // Files keep their relative path inside a trash folder named after the business id, so
    // originals/2025/d1.pdf is found under the same path there.
    const fs::path trash = books.folder() / "trash" / ("business-" + books.second);
    for (const char* path :
         {"originals/2025/d1.pdf", "originals/2025/origin.pdf", "derived/d1.pdf"}) {
        EXPECT_TRUE(fs::exists(trash / path)) << path;
        EXPECT_FALSE(fs::exists(books.folder() / path)) << path;
    }
    EXPECT_TRUE(fs::exists(books.folder() / "originals/2025/shared.pdf"));
    EXPECT_FALSE(fs::exists(trash / "originals/2025/shared.pdf"));

    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM source"), 0);
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM message"), 0);
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM source_folder_state"), 0);
    // Only the unfinished document changes status: d1 goes from needs_review to rejected, while d2
    // stays archived. Both get a deletion time.
    EXPECT_EQ(books.value<std::string>("SELECT status FROM document WHERE id = 'd1'"), "rejected");
    EXPECT_EQ(books.value<std::string>("SELECT status FROM document WHERE id = 'd2'"), "archived");
    EXPECT_EQ(books.value<std::int64_t>(
                  "SELECT count(*) FROM document WHERE deleted_at = '2025-03-01T09:30:00Z'"),
              2);
    // d1 has left the index and d2 was never in it, so the other business's d3 is the one entry
    // remaining.
    EXPECT_EQ(books.value<std::string>("SELECT group_concat(document_id) FROM document_fts"), "d3");
    // The index that lost the business's rows is merged again.
    EXPECT_EQ(testing::searchIndexSegments(books.store(), "document_fts"), 1);
    const auto entity = books.store().writer().read([&](Connection& connection) {
        return *Record::fetchOne<EntityRecord>(connection, {books.second});
    });
    EXPECT_EQ(entity.deletedAt, now());
    EXPECT_TRUE(entity.archived);
    // The figures match the returned Deletion: s1 and s2, d1 and d2, and the three files that were
    // really moved.
    EXPECT_EQ(
        books.value<std::string>(
            "SELECT summary FROM event WHERE entity_id = ? AND kind = 'deleted'", {books.second}),
        "Business Studio Sud deleted: 2 sources removed, 2 documents and 3 files to the "
        "trash for 30 days");

    EXPECT_EQ(Business::all(books.store()).size(), 1u);
    // A deleted business doesn't hold on to its name. The old id still isn't found afterwards,
    // although an active business with the same name exists again.
    EXPECT_NO_THROW(Business::add(books.store(), named("Studio Sud"), now()));
    EXPECT_EQ(
        failureOf([&] { Business::delete_(books.store(), books.second, "Studio Sud", now()); }),
        Failure::notFound());
}

TEST(BusinessLifecycleTest, a_deletion_that_does_not_commit_puts_its_files_back) {
    Books books;
    books.document("d1", books.second, "needs_review", "originals/2025/d1.pdf");
    books.file("originals/2025/d1.pdf");
    // Makes the deletion fail from inside the database: the trigger aborts the insert of its
    // event. Creating the business and the document has already happened, so nothing else is
    // affected.
    books.sql("CREATE TRIGGER refuse_deletion BEFORE INSERT ON event WHEN new.kind = 'deleted' "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(Business::delete_(books.store(), books.second, "Studio Sud", now()),
                 DatabaseError);
    EXPECT_TRUE(fs::exists(books.folder() / "originals/2025/d1.pdf"));
    // RAISE(ABORT) by itself undoes just the failing statement. That the document and the business
    // are both unmarked shows that the whole transaction was rolled back.
    EXPECT_EQ(books.value<std::string>("SELECT deleted_at FROM document WHERE id = 'd1'"),
              std::nullopt);
    EXPECT_EQ(
        books.value<std::string>("SELECT deleted_at FROM entity WHERE id = ?", {books.second}),
        std::nullopt);
}

TEST(BusinessLifecycleTest, a_store_in_memory_deletes_its_rows_and_moves_no_file) {
    Books books(false);
    // The row names a file, but a store in memory has no folder to move it from, so the result is
    // one document and no files.
    books.document("d1", books.second, "needs_review", "originals/2025/d1.pdf");
    EXPECT_EQ(Business::delete_(books.store(), books.second, "Studio Sud", now()),
              (Business::Deletion{{}, 1, 0}));
    // Even a year later there is nothing to empty, and the call returns 0 instead of failing.
    EXPECT_EQ(Business::emptyTrash(books.store(), 30, now() + std::chrono::days(365)), 0);
}

TEST(BusinessLifecycleTest, the_trash_is_emptied_only_once_strictly_older_than_the_age) {
    Books books;
    // A third business allows two deletions in this test while the first one remains, so neither
    // runs into the last-business rule.
    const auto third = Business::add(books.store(), named("Troisième"), now()).id;
    books.document("d1", books.second, "needs_review", "originals/2025/d1.pdf");
    books.file("originals/2025/d1.pdf");
    Business::delete_(books.store(), books.second, "Studio Sud", now());
    Business::delete_(books.store(), third, "Troisième", now()); // no files, no trash folder
    const fs::path trash = books.folder() / "trash" / ("business-" + books.second);
    ASSERT_TRUE(fs::exists(trash / "originals/2025/d1.pdf"));

    const auto thirtyDays = std::chrono::seconds(30 * 86400);
    // At exactly 30 days, or 2,592,000 seconds, the folder stays; one second more and it goes. The
    // result counts 1, because the third business was deleted at the same moment but left no
    // folder.
    EXPECT_EQ(Business::emptyTrash(books.store(), 30, now() + thirtyDays), 0);
    EXPECT_TRUE(fs::exists(trash));
    EXPECT_EQ(Business::emptyTrash(books.store(), 30, now() + thirtyDays + std::chrono::seconds(1)),
              1);
    EXPECT_FALSE(fs::exists(trash));
    // After 60 days there is nothing left to remove, so a folder is counted once and not on later
    // runs.
    EXPECT_EQ(Business::emptyTrash(books.store(), 30, now() + thirtyDays * 2), 0);
    // Emptying the trash removes files and not rows: both deleted businesses are still in the
    // table.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM entity WHERE deleted_at IS NOT NULL"),
              2);
}

} // namespace business_lifecycle_test
} // namespace rz
