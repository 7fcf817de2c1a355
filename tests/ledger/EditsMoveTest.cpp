/*
 * Checks that moving an approved document to a new date leaves the old entry as a void and books
 * an approved copy under the next number of the period that date falls in. The helpers lay down
 * periods with a chosen last number and a September receipt that carries fields, origins and an
 * index row, so the tests can follow each of them to the copy. Further tests cover closed periods,
 * moves within one month and typed exchange rates. A table of refusals compares the books before
 * and after each refused move.
 */
#include "EditBooks.h"
#include "records/DocumentIndex.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <regex>

namespace rz {
namespace edits_move_test {

using edit_books::extractedField;
using edit_books::failureOf;
using edit_books::history;
using edit_books::rate;
using edit_books::rows;
using ledger_books::Books;
using ledger_books::day;
using ledger_books::ledgerErrorOf;
using ledger_books::now;
using Status = DocumentRecord::Status;

// Handed to each move as the current day. The December dates used below lie 13 days after it, and
// the move with a typed rate still succeeds, so a later date alone is no ground for refusal.
const LocalDate today = day("2026-11-20");

Edits edits(Books& books) {
    return Edits(books.store());
}

// lastSeq is the last number already taken, so a period made with 6 gives its next document 007.
// The id is built from the start date, so use one start date only once per Books.
std::string monthPeriod(Books& books, std::string_view start, std::string_view end,
                        std::int64_t lastSeq,
                        PeriodRecord::Status status = PeriodRecord::Status::open) {
    const auto period =
        PeriodRecord::create("period-" + std::string(start), books.entity,
                             PeriodRecord::Kind::month, day(start), day(end), status, lastSeq, 0);
    books.write([&](Connection& connection) { Record::insert(connection, period); });
    return period.id;
}

// Path, time and kind are the same in each row, so the tests tell origins apart by their sha256. A
// mergedFrom id marks an origin that came from another document through a merge.
void origin(Books& books, const std::string& id, std::string_view sha,
            std::optional<std::string> mergedFrom = std::nullopt) {
    books.sql("INSERT INTO document_origin (document_id, origin_kind, origin_path, received_at, "
              "sha256, is_primary, merged_from) VALUES (?, 'folder', '/scans/a.pdf', "
              "'2026-09-12T08:00:00Z', ?, 1, ?)",
              {id, std::string(sha), mergedFrom});
}

// Books in a store folder, where documents have their text files.
class FolderBooks {
private:
    // Must stay declared before books: members are built in this order, and the store opens this
    // folder's path. Destruction runs in reverse, so the folder outlives the store that uses it.
    testing::TemporaryFolder folder_;

public:
    Books books{Currency::eur(), 1,
                Store::open(folder_.path(), testing::testingKeyring(), store_test::computer(),
                            store_test::now())};
};

// A receipt of 12 September 2026 approved as 2026-09-007, with two values of
// its date, its origins, an index row and, in a store folder, a text file.
std::string septemberReceipt(Books& books, bool withTextFile = false) {
    // The period starts at 6, so the approval below takes number 7, which the last expectation
    // checks and the tests then rely on.
    monthPeriod(books, "2026-09-01", "2026-09-30", 6);
    const auto id = books.receipt("2026-09-12", 4200);
    // This second receipt only lends its id to the merged origin below.
    const auto merged = books.receipt("2026-09-12", 4200);
    // The extracted date is wrong on purpose. The typed 12/09/2026 is read day first, as 12
    // September, and replaces it, so the date has one old and one current value before approval.
    extractedField(books, id, "doc_date", "2026-09-21");
    edits(books).set(id, "doc_date", "12/09/2026", now(1));
    extractedField(books, id, "total", "42.00", 4200);
    origin(books, id, "aa");
    origin(books, id, "bb", merged);
    books.write([&](Connection& connection) {
        DocumentIndex::write(connection, id,
                             {"Café Nord", std::nullopt, std::nullopt, std::nullopt,
                              "espresso doppio", std::nullopt});
    });
    const std::string text = R"({"pages":[]})";
    if (withTextFile) {
        books.store().writeFile(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
            "derived/" + id + "/text.json");
    }
    EXPECT_EQ(edit_books::approve(books, id).ledgerNo, "2026-09-007");
    return id;
}

TEST(PeriodMove, voids_the_entry_and_books_a_copy_with_the_next_number) {
    FolderBooks folder;
    auto& books = folder.books;
    // Four numbers are taken in October, so the copy must become 2026-10-005.
    monthPeriod(books, "2026-10-01", "2026-10-31", 4);
    const auto id = septemberReceipt(books, true);
    // Period and date history are read before the move, so that the voided entry can be compared
    // with what it was.
    const auto september = *books.document(id).periodId;
    const auto fieldsBefore = history(books, id, "doc_date");

    const auto move = edits(books).move(id, day("2026-10-03"), today, now(30));
    EXPECT_EQ(move.voided, id);
    EXPECT_EQ(move.ledgerNo, "2026-10-005");
    EXPECT_FALSE(move.isSupplement);

    // The void keeps its number, period and date, so 2026-09-007 stays accounted for. Only its
    // status and update time are seen to change.
    const auto voided = books.document(id);
    EXPECT_EQ(voided.status, Status::rejected);
    EXPECT_EQ(voided.ledgerNo, "2026-09-007");
    EXPECT_EQ(voided.periodId, september);
    EXPECT_EQ(voided.docDate, day("2026-09-12"));
    EXPECT_EQ(voided.updatedAt, now(30));
    EXPECT_EQ(history(books, id, "doc_date"), fieldsBefore);

    const auto copy = books.document(move.documentID);
    // The copy is approved at once and does not go back to review.
    EXPECT_EQ(copy.status, Status::approved);
    EXPECT_EQ(copy.ledgerNo, "2026-10-005");
    EXPECT_EQ(copy.docDate, day("2026-10-03"));
    EXPECT_EQ(copy.totalMinor, 4200);
    EXPECT_EQ(copy.createdAt, now(30));
    EXPECT_EQ(copy.reviewReasonsJson, "[]");
    EXPECT_EQ(books.period(*copy.periodId).startDate, day("2026-10-01"));

    // Only current values come along, under new 32-digit ids; the date's
    // history starts with the copied value, replaced by the reviewer's.
    const auto dates = history(books, move.documentID, "doc_date");
    // Stops the test here if the count is off, since the lines below index into the vector. The
    // extracted 2026-09-21 must not be among the two.
    ASSERT_EQ(dates.size(), 2u);
    EXPECT_TRUE(std::regex_match(dates[0].id, std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(dates[0].valueText, "2026-09-12");
    // A copied value keeps the method it was obtained by: user for the typed date, parser for the
    // extracted total below.
    EXPECT_EQ(dates[0].method, FieldRecord::Method::user);
    EXPECT_EQ(dates[0].supersededBy, dates[1].id);
    EXPECT_EQ(dates[1].valueText, "2026-10-03");
    EXPECT_EQ(dates[1].valueDate, day("2026-10-03"));
    const auto totals = history(books, move.documentID, "total");
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0].valueMinor, 4200);
    EXPECT_EQ(totals[0].method, FieldRecord::Method::parser);

    // The document's own origin goes with it; the one a merge brought stays.
    EXPECT_EQ(books.value<std::string>(
                  "SELECT group_concat(sha256) FROM document_origin WHERE document_id = ?",
                  {move.documentID}),
              "aa");
    // Origins are copied, not taken away: the voided entry still has both of its own.
    EXPECT_EQ(*books.value<std::int64_t>(
                  "SELECT count(*) FROM document_origin WHERE document_id = ?", {id}),
              2);
    EXPECT_EQ(books.value<std::string>("SELECT group_concat(document_id) FROM document_fts WHERE "
                                       "document_fts MATCH 'doppio' ORDER BY rowid"),
              id + "," + move.documentID);
    EXPECT_TRUE(books.store().fileExists("derived/" + move.documentID + "/text.json"));

    const auto events = books.events();
    // Setting up the receipt writes events too, so the three of the move are counted from the end:
    // copy approved, original voided, copy edited.
    ASSERT_GE(events.size(), 3u);
    const auto& approved = events[events.size() - 3];
    const auto& voidedEvent = events[events.size() - 2];
    const auto& moved = events.back();
    EXPECT_EQ(approved.kind, EventRecord::Kind::approved);
    EXPECT_EQ(approved.documentId, move.documentID);
    EXPECT_EQ(voidedEvent.kind, EventRecord::Kind::voided);
    EXPECT_EQ(voidedEvent.documentId, id);
    EXPECT_EQ(voidedEvent.summary, "Voided 2026-09-007: dated 2026-10-03, moved to 2026-10-005");
    EXPECT_EQ(moved.kind, EventRecord::Kind::edited);
    EXPECT_EQ(moved.documentId, move.documentID);
    EXPECT_EQ(moved.summary, "Moved from 2026-09-007 (September 2026): date changed to 2026-10-03");
    EXPECT_EQ(moved.at, now(30));
}

// A closed period still accepts the document, but under a separate supplement count: the first is
// S001 and supplementSeq becomes 1, while lastSeq stays at 12.
TEST(PeriodMove, into_a_closed_period_as_a_supplement) {
    Books books;
    const auto august =
        monthPeriod(books, "2026-08-01", "2026-08-31", 12, PeriodRecord::Status::closed);
    const auto id = septemberReceipt(books);
    const auto move = edits(books).move(id, day("2026-08-20"), today, now(30));
    // The new id cannot be known beforehand, so it is taken from the result itself. The comparison
    // therefore tests the other three values.
    EXPECT_EQ(move, (Edits::Move{id, move.documentID, "2026-08-S001", true}));
    EXPECT_EQ(books.period(august).lastSeq, 12);
    EXPECT_EQ(books.period(august).supplementSeq, 1);
}

// September stands at 7 after the approval, so the copy gets 8. The voided number is not used
// again, even though the document stays in the same month.
TEST(PeriodMove, within_its_own_period_still_takes_the_next_number) {
    Books books;
    const auto id = septemberReceipt(books);
    const auto move = edits(books).move(id, day("2026-09-30"), today, now(30));
    EXPECT_EQ(move.ledgerNo, "2026-09-008");
    EXPECT_EQ(books.document(id).status, Status::rejected);
}

// Each case prepares its own fresh books and returns the id of the document to move. expectRefusal
// then checks the exact error, and the loop checks that nothing was left half done.
TEST(PeriodMove, refusals_leave_the_books_as_they_were) {
    const struct {
        std::string name;
        std::function<std::string(Books&)> prepare;
        std::function<void(Books&, const std::string&)> expectRefusal;
    } cases[] = {
        {"a document in review", [](Books& b) { return b.receipt("2026-09-12", 100); },
         [](Books& b, const std::string& id) {
             // Only approved documents can be moved this way, so one still in review counts as not
             // found.
             EXPECT_EQ(failureOf([&] { edits(b).move(id, day("2026-10-03"), today, now()); }),
                       Edits::Failure::notFound());
         }},
        {"a void",
         [](Books& b) {
             const auto id = septemberReceipt(b);
             b.ledger().reject(id, "duplicate", now());
             return id;
         },
         [](Books& b, const std::string& id) {
             EXPECT_EQ(failureOf([&] { edits(b).move(id, day("2026-10-03"), today, now()); }),
                       Edits::Failure::closed("September 2026"));
         }},
        {"a frozen document",
         [](Books& b) {
             const auto id = septemberReceipt(b);
             // Set directly, with the period left open, so the flag alone must cause the refusal.
             b.sql("UPDATE document SET frozen = 1 WHERE id = ?", {id});
             return id;
         },
         [](Books& b, const std::string& id) {
             EXPECT_EQ(failureOf([&] { edits(b).move(id, day("2026-10-03"), today, now()); }),
                       Edits::Failure::closed("September 2026"));
         }},
        {"a document of a closed period that is not frozen",
         [](Books& b) {
             const auto id = septemberReceipt(b);
             // The reverse of the case before: the period is closed but the document is not
             // frozen. The refusal then arrives as a LedgerError, not as an Edits::Failure, hence
             // the other helper.
             b.sql("UPDATE period SET status = 'closed' WHERE id = ?", {*b.document(id).periodId});
             return id;
         },
         [](Books& b, const std::string& id) {
             EXPECT_EQ(ledgerErrorOf([&] { edits(b).move(id, day("2026-10-03"), today, now()); }),
                       LedgerError::periodClosed("September 2026"));
         }},
        {"a foreign amount without a rate on the new day",
         [](Books& b) {
             // This rate is enough to approve the receipt on 12 September, but it is 82 days old
             // on 3 December and must not be used there.
             rate(b, Currency::usd(), Currency::eur(), "2026-09-12", "0.9");
             const auto id = b.receipt("2026-09-12", 100, Currency::usd());
             edit_books::approve(b, id);
             return id;
         },
         [](Books& b, const std::string& id) {
             EXPECT_EQ(ledgerErrorOf([&] { edits(b).move(id, day("2026-12-03"), today, now()); }),
                       LedgerError::rateMissing("USD", day("2026-12-03")));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Books books;
        const auto id = c.prepare(books);
        const auto before = books.document(id);
        const auto documents = rows(books, "document");
        const auto fields = rows(books, "field");
        const auto events = rows(books, "event");
        const auto periods = rows(books, "period");
        const auto origins = rows(books, "document_origin");
        c.expectRefusal(books, id);
        EXPECT_EQ(books.document(id), before);
        EXPECT_EQ(rows(books, "document"), documents);
        EXPECT_EQ(rows(books, "field"), fields);
        EXPECT_EQ(rows(books, "event"), events);
        EXPECT_EQ(rows(books, "period"), periods);
        EXPECT_EQ(rows(books, "document_origin"), origins);
    }
    // Stands outside the table because the loop reads the document before and after, and here
    // there is none to read.
    Books books;
    EXPECT_EQ(failureOf([&] { edits(books).move("nobody", day("2026-10-03"), today, now()); }),
              Edits::Failure::notFound());
}

// No dollar rate is stored, so approval and move both depend on the typed one, which holds on the
// new day as well: 1000 minor units at 0.8 give 800. The test sets up no December period, and
// numbering there starts at 001.
TEST(PeriodMove, a_typed_rate_moves_with_the_document) {
    Books books;
    const auto id = books.receipt("2026-09-12", 1000, Currency::usd());
    edits(books).setDocumentRate(id, "0.8", now());
    edit_books::approve(books, id);
    const auto move = edits(books).move(id, day("2026-12-03"), today, now(30));
    const auto copy = books.document(move.documentID);
    EXPECT_EQ(copy.rateSource, ExchangeRate::Source::document);
    EXPECT_EQ(copy.rateToBase, "0.8");
    EXPECT_EQ(copy.totalBaseMinor, 800);
    EXPECT_EQ(move.ledgerNo, "2026-12-001");
}

} // namespace edits_move_test
} // namespace rz
