/*
 * Checks closing and reopening a ledger period, from the refusals to what a close leaves behind.
 * Most tests approve documents through the ledger, which books them into October 2026, then close
 * that period as of 1 November and look at the result, the document rows and the last event. A few
 * change rows with raw SQL to reach states the ledger's own calls would not produce. The last test
 * opens one store on disk under two computer keys to tell owner from accountant.
 */
#include "LedgerBooks.h"
#include "records/DatabaseError.h"
#include "store/Business.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace rz {
namespace period_closing_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::ledgerErrorOf;
using ledger_books::now;

// The first day on which October 2026 counts as over; it serves as today's date for approvals and
// closes.
const LocalDate november1 = day("2026-11-01");

// Adds a receipt and approves it at once, which gives it a ledger number and makes its period if
// there is none yet. `total` is in minor units, so the default 1000 is €10.00.
std::string approved(Books& books, std::string_view date, std::int64_t total = 1000,
                     Currency currency = Currency::eur()) {
    const auto id = books.receipt(date, total, currency);
    books.ledger().approve(id, DocumentRecord::ApprovedBy::user, std::nullopt, november1, now());
    return id;
}

// Needs an approval dated in October first: the row must exist because the result is dereferenced.
// The query names no business, so it suits stores with a single one.
std::string octoberOf(Books& books) {
    return *books.value<std::string>(
        "SELECT id FROM period WHERE start_date = '2026-10-01' AND kind = 'month'");
}

TEST(PeriodClosing, a_finished_period_without_gaps_closes_and_freezes_its_ledger) {
    Books books;
    std::vector<std::string> documents;
    for (int i = 0; i < 10; ++i) {
        documents.push_back(approved(books, "2026-10-15", 1000 + i));
    }
    // Rejected after approval, this document keeps its place in the numbers as a void one. Its
    // large amount would show at once if voids were added to the total.
    const auto voided = approved(books, "2026-10-31", 999999);
    books.ledger().reject(voided, "Duplicate", now());
    const auto october = octoberOf(books);

    // The last day of the period is still part of it, so a close on 31 October is refused and one
    // on 1 November goes through.
    const auto notOver =
        ledgerErrorOf([&] { books.ledger().close(october, day("2026-10-31"), false, now()); });
    EXPECT_EQ(notOver, LedgerError::periodNotOver("October 2026"));
    EXPECT_EQ(notOver.description(), "October 2026 hasn't ended yet, so it can't be closed.");

    const auto result = books.ledger().close(october, november1, false, now(30));
    EXPECT_EQ(result, (CloseResult{11, 1, 11}));
    const auto period = books.period(october);
    EXPECT_EQ(period.status, PeriodRecord::Status::closed);
    EXPECT_EQ(period.closedAt, now(30));
    EXPECT_EQ(period.closedDocCount, 11);
    // The void document is frozen along with the ten live ones.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document WHERE frozen = 1"), 11);
    const auto event = books.events().back();
    EXPECT_EQ(event.kind, EventRecord::Kind::periodClosed);
    EXPECT_FALSE(event.documentId);
    // The ten totals run from 1000 to 1009 and add up to 10045, which is €100.45; the voided
    // 999999 is left out.
    EXPECT_EQ(event.summary, "Closed October 2026: 11 documents, 1 void, total €100.45");

    EXPECT_EQ(ledgerErrorOf([&] { books.ledger().close(october, november1, false, now()); }),
              LedgerError::periodClosed("October 2026"));
    // The frozen figures hold even against a raw change.
    try {
        books.sql("UPDATE document SET total_minor = 1 WHERE id = ?", {documents[0]});
        ADD_FAILURE() << "a frozen total changed";
    } catch (const DatabaseError& error) {
        // Searching backwards from position 0 can match just at the start, so this checks that the
        // message begins with the code.
        EXPECT_EQ(error.message().rfind("QX-LEDGER-FROZEN", 0), 0u);
    }
}

TEST(PeriodClosing, close_refuses_a_gap_in_the_numbers) {
    Books books;
    for (int i = 0; i < 5; ++i) {
        approved(books, "2026-10-15");
    }
    // The id is read before the rows are altered. The updates to period can do without a filter
    // because October is the one period here.
    const auto october = octoberOf(books);
    // A damaged store: sequences 1, 2, 4 and 5 are left while the counter
    // says 6 (the guard that would refuse the change is taken away first).
    books.sql("UPDATE period SET last_seq = 6");
    books.sql("DROP TRIGGER document_ledger_no_permanent");
    books.sql("UPDATE document SET ledger_no = '2026-10-S003' WHERE ledger_no = '2026-10-003'");
    const auto error =
        ledgerErrorOf([&] { books.ledger().close(october, november1, false, now()); });
    // Number 3 is missing because an S number doesn't fill a regular place, and 6 because the
    // counter says it was handed out. Both kinds of gap are reported together.
    EXPECT_EQ(error, LedgerError::sequenceBroken({3, 6}));
    EXPECT_EQ(error.description(),
              "The ledger numbers have a gap (3, 6 missing). Run Verify store before closing.");
    // A refused close changes nothing: the period stays open and no document is frozen.
    EXPECT_EQ(books.period(october).status, PeriodRecord::Status::open);
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document WHERE frozen = 1"), 0);
}

TEST(PeriodClosing, documents_still_in_review_stop_the_close_unless_accepted) {
    Books books;
    approved(books, "2026-10-02");
    const auto october = octoberOf(books);
    const auto first = books.receipt("2026-10-10", 100);
    // The last day of the month counts, so this and the receipt of 10 October are the two pending
    // ones. Those dated 5 November and 30 September, and the one without a date, are not counted.
    books.receipt("2026-10-31", 100);
    // Booked outside October, even though it names the period.
    const auto outside = books.receipt("2026-11-05", 100);
    books.sql("UPDATE document SET period_id = ? WHERE id = ?", {october, outside});
    books.receipt("2026-09-30", 100);
    books.add([](DocumentRecord&) {}); // no booking day at all

    const auto error =
        ledgerErrorOf([&] { books.ledger().close(october, november1, false, now()); });
    EXPECT_EQ(error, LedgerError::pendingDocuments(2));
    EXPECT_EQ(error.description(), "2 documents still need review. Close anyway? They will be "
                                   "booked as a supplement when approved.");
    // The one event is from the approval; the refused close records none.
    EXPECT_EQ(books.events().size(), 1u);

    // Passing true accepts the pending documents. They are neither counted nor frozen and stay in
    // review.
    EXPECT_EQ(books.ledger().close(october, november1, true, now()), (CloseResult{1, 0, 1}));
    EXPECT_EQ(books.document(first).status, DocumentRecord::Status::needsReview);
    EXPECT_FALSE(books.document(first).frozen);
}

TEST(PeriodClosing, a_period_without_documents_closes_with_nothing_in_it) {
    Books books(Currency::mad());
    // The period is inserted directly, since no approval is there to make it.
    const auto period =
        PeriodRecord::create("empty", books.entity, PeriodRecord::Kind::month, day("2026-09-01"),
                             day("2026-09-30"), PeriodRecord::Status::open, 0, 0);
    books.write([&](Connection& connection) { Record::insert(connection, period); });
    EXPECT_EQ(books.ledger().close("empty", november1, false, now()), (CloseResult{0, 0, 0}));
    EXPECT_EQ(books.events().back().summary,
              "Closed September 2026: 0 documents, 0 void, total 0.00 MAD");
    // An id with no period behind it is answered with the same case as a missing document.
    EXPECT_EQ(ledgerErrorOf([&] { books.ledger().close("none", november1, false, now()); }),
              LedgerError::documentNotFound());
}

// Documents keep the base currency they were approved under, so later changes to the business
// don't move them. The sums are 1000 + 2500 = €35.00, 300 = 3.00 MAD and, for the row relabelled
// below, 700 = $7.00.
TEST(PeriodClosing, totals_in_more_than_one_base_currency_are_kept_apart) {
    Books books;
    approved(books, "2026-10-03", 1000);
    approved(books, "2026-10-04", 2500);
    // Approved while the business still counted in dirhams.
    books.sql("UPDATE entity SET base_currency = 'MAD'");
    const auto dollars = approved(books, "2026-10-05", 700, Currency::mad());
    approved(books, "2026-10-06", 300, Currency::mad());
    books.sql("UPDATE entity SET base_currency = 'EUR'");
    // And one whose base amounts were kept in dollars.
    books.sql("UPDATE document SET base_currency = 'USD' WHERE id = ?", {dollars});

    EXPECT_EQ(books.ledger().close(octoberOf(books), november1, false, now()),
              (CloseResult{4, 0, 4}));
    EXPECT_EQ(books.events().back().summary,
              "Closed October 2026: 4 documents, 0 void, total €35.00 + 3.00 MAD + $7.00");
}

TEST(PeriodClosing, supplements_are_listed_after_the_regular_numbers_but_not_closed) {
    Books books;
    approved(books, "2026-10-03");
    approved(books, "2026-10-04");
    const auto october = octoberOf(books);
    books.ledger().close(october, november1, false, now());
    // With this setting, approvals dated in the closed October still go through and take S numbers
    // of their own.
    books.setting("late_documents", "\"supplement\"");
    const auto supplement = approved(books, "2026-10-20");
    approved(books, "2026-10-21");
    // Joining a closed period does not freeze a supplement.
    EXPECT_FALSE(books.document(supplement).frozen);

    std::vector<std::string> listed;
    for (const auto& entry : books.ledger().entries(october)) {
        listed.push_back(*entry.ledgerNo);
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"2026-10-001", "2026-10-002", "2026-10-S001",
                                                "2026-10-S002"}));

    // Closing again counts the two regular documents, not four, and the supplements stay unfrozen.
    books.ledger().reopen(october, "Add the late ones", now());
    EXPECT_EQ(books.ledger().close(october, november1, false, now()), (CloseResult{2, 0, 2}));
    EXPECT_FALSE(books.document(supplement).frozen);
}

TEST(PeriodClosing, reopening_needs_a_reason_and_unfreezes_the_period) {
    Books books;
    approved(books, "2026-10-03");
    const auto october = octoberOf(books);
    auto ledger = books.ledger();

    // The reason is long enough here, so the refusal comes from the period being open.
    const auto open = ledgerErrorOf([&] { ledger.reopen(october, "Because", now()); });
    EXPECT_EQ(open, LedgerError::periodNotClosed());
    EXPECT_EQ(open.description(), "This period is already open.");

    ledger.close(october, november1, false, now(60));
    // Length is measured after trimming outer white space, and combining accents don't count on
    // their own: the last reason has six code points but three visible characters. The others come
    // to 0, 2 and 4, all under 5.
    for (const std::string reason : {"", "  ab  ", "\n\t abcd \n", "  e\u0301te\u0301\u0301 "}) {
        SCOPED_TRACE(reason);
        const auto error = ledgerErrorOf([&] { ledger.reopen(october, reason, now()); });
        EXPECT_EQ(error, LedgerError::reasonTooShort());
        EXPECT_EQ(error.description(), "Say why you're reopening it (at least 5 characters).");
    }
    EXPECT_EQ(books.period(october).status, PeriodRecord::Status::closed);

    ledger.reopen(october, " Fix a total ", now(120));
    const auto period = books.period(october);
    EXPECT_EQ(period.status, PeriodRecord::Status::open);
    // Reopening keeps the time and count of the last close on the period; the status is what tells
    // that it is open.
    EXPECT_EQ(period.closedAt, now(60));
    EXPECT_EQ(period.closedDocCount, 1);
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM document WHERE frozen = 1"), 0);
    const auto event = books.events().back();
    EXPECT_EQ(event.kind, EventRecord::Kind::periodReopened);
    // The reason is stored as typed, not trimmed, hence the two spaces after the colon.
    EXPECT_EQ(event.summary, "Reopened October 2026:  Fix a total ");
    // The details hold the close being undone: it was made at now(60), 09:15:00 plus 60 seconds.
    EXPECT_EQ(event.detailsJson,
              R"({"closed_at":"2026-11-02T09:16:00Z","closed_doc_count":1,"bundle_id":null})");
    // Unfrozen, a figure can be mended again.
    books.sql("UPDATE document SET total_minor = 1100 WHERE ledger_no = '2026-10-001'");
}

TEST(PeriodClosing, an_accountant_closes_only_where_the_business_lets_them) {
    testing::TemporaryFolder folder;
    const std::string ownerKey = ThisComputer::keyFor("owner-machine");
    const std::string accountantKey = ThisComputer::keyFor("accountant-machine");
    // Opens the same folder under a given computer key, so that the store can tell who is working
    // on it.
    const auto open = [&](const std::string& key) {
        return Store::open(folder.path(), testing::testingKeyring(),
                           {key, std::make_shared<MemoryPreferences>()}, store_test::now());
    };
    std::string october;
    std::string business;
    {
        Books books(Currency::eur(), 1, open(ownerKey));
        // Ties the store to the owner's key, before the manifest gives the other key an
        // accountant's profile.
        books.store().recordMadeOn(ownerKey, now());
        approved(books, "2026-10-03");
        october = octoberOf(books);
        business = books.entity;
        books.sql("UPDATE entity SET accountant_may_close = 0");
    }
    StoreManifest::update(folder.path() / "manifest.json", [&](StoreManifest& manifest) {
        manifest.profiles.emplace();
        (*manifest.profiles)[accountantKey] = "accountant:Sara";
    });
    {
        const auto store = open(accountantKey);
        // Stops the test here if the profile was not taken up, as the refusals below would then
        // prove nothing.
        ASSERT_TRUE(store->profile().isAccountant());
        Ledger ledger(*store);
        const auto refused = LedgerError::accountantMayNotClose("Atelier Nord");
        EXPECT_EQ(ledgerErrorOf([&] { ledger.close(october, november1, false, now()); }), refused);
        EXPECT_EQ(refused.description(), "The owner of Atelier Nord closes and reopens its "
                                         "periods. Leave them a note when one is ready.");
        store->writer().write([](Connection& connection) {
            connection.execute("UPDATE entity SET accountant_may_close = 1");
        });
        // The same ledger object now succeeds, so the permission is read from the business at the
        // time of the call, not kept from when the ledger was made.
        ledger.close(october, november1, false, now());
        store->writer().write([](Connection& connection) {
            connection.execute("UPDATE entity SET accountant_may_close = 0");
        });
        // October is closed and the reason is long enough, so the withdrawn permission is what
        // refuses; it covers reopening as well as closing.
        EXPECT_EQ(ledgerErrorOf([&] { ledger.reopen(october, "Needs a fix", now()); }), refused);
    }
    const auto owner = open(ownerKey);
    // The permission is still off, yet the owner's reopen goes through; an exception here would
    // fail the test.
    Ledger(*owner).reopen(october, "Needs a fix", now());
}

} // namespace period_closing_test
} // namespace rz
