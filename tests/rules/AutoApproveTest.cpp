/*
 * Checks when a document may be approved without a person. The helpers build one that nothing
 * blocks, then each case spoils a single thing through SQL or the ledger and compares the sentence
 * from AutoApprove::blocker, where an empty optional means nothing blocks. The later tests call
 * AutoApprove::run and read back the row and the events, to tell an approval from a refusal and
 * from a training-wheels mark. Times passed to run differ from now() wherever a test must show
 * whether the row was written.
 */
#include "rules/AutoApprove.h"

#include "RuleBooks.h"
#include "ledger/AppSettings.h"
#include "records/RateRecord.h"

#include <gtest/gtest.h>

namespace rz {
namespace auto_approve_test {

using rule_books::Books;
using rule_books::day;
using rule_books::now;

// Lies in the month after the documents' usual date, 2026-10-15, so a number built from the wrong
// date would show.
const LocalDate today = day("2026-11-20");

// Ids of both rows, because some cases change the vendor and others the document.
struct Eligible {
    std::string document;
    std::string vendor;
};

// Each call adds a row with an id of its own, so a document can hold several readings of the same
// name. Without supersededBy the column is NULL, which marks the reading as the current one.
void field(Books& books, const std::string& document, std::string_view name, double confidence,
           std::optional<std::string> supersededBy = {}) {
    const std::string id = rule_books::uniqueId("field");
    books.sql("INSERT INTO field (id, document_id, name, confidence, method, superseded_by, "
              "created_at) VALUES (?, ?, ?, ?, 'parser', ?, '2026-11-02T09:15:00Z')",
              {id, document, std::string(name), confidence,
               supersededBy ? DatabaseValue(*supersededBy) : DatabaseValue(nullptr)});
}

// A document in review with no reasons, in the base currency, of a trusted
// vendor seen three times, its total and date read at 95 %.
Eligible eligible(
    Books& books, std::function<void(DocumentRecord&)> shape = [](DocumentRecord&) {}) {
    // Many eligible documents can share one Books, so each gets a vendor of its own; changing the
    // vendor for one case then leaves the others alone.
    const std::string vendor = rule_books::vendor(books, "Acme " + rule_books::uniqueId("v"));
    // Three is the smallest count that passes; the case with 2 is blocked.
    books.sql("UPDATE vendor SET auto_approve = 1, seen_count = 3 WHERE id = ?", {vendor});
    // shape runs after the defaults, so a caller can also clear what was set here.
    const std::string document = books.add([&](DocumentRecord& d) {
        d.vendorId = vendor;
        d.docDate = day("2026-10-15");
        d.currency = Currency::eur();
        d.totalMinor = 4200;
        shape(d);
    });
    // 0.95 sits exactly on the default threshold of 95, so any drop that survives rounding blocks
    // the document.
    field(books, document, "total", 0.95);
    field(books, document, "doc_date", 0.95);
    return {document, vendor};
}

std::optional<std::string> blockerOf(Books& books, const std::string& document,
                                     bool ruleAllows = false, std::int64_t threshold = 95) {
    return books.read([&](Connection& connection) {
        return AutoApprove::blocker(document, ruleAllows, threshold, connection);
    });
}

// Each case gets a fresh eligible document, but the Books are shared, so what a case adds beyond
// its own document and vendor stays for those after it.
TEST(AutoApproval, the_first_blocker_names_what_stands_in_the_way) {
    Books books;
    // change runs on the finished document just before the question is asked; ruleAllows is handed
    // on as if a matching rule had asked for approval.
    struct Case {
        std::string what;
        std::function<void(Books&, const Eligible&)> change;
        bool ruleAllows;
        std::optional<std::string> blocker;
    };
    const std::vector<Case> cases{
        {"eligible", [](Books&, const Eligible&) {}, false, std::nullopt},
        {"seen twice",
         [](Books& b, const Eligible& e) {
             b.sql("UPDATE vendor SET seen_count = 2 WHERE id = ?", {e.vendor});
         },
         false, "seen fewer than 3 times"},
        {"not trusted",
         [](Books& b, const Eligible& e) {
             b.sql("UPDATE vendor SET auto_approve = 0 WHERE id = ?", {e.vendor});
         },
         false, "the vendor isn't set to approve automatically"},
        {"not trusted but a rule allows",
         [](Books& b, const Eligible& e) {
             // With ruleAllows true, the rule stands in for the vendor's own switch, so the same
             // change that blocked the case before no longer does.
             b.sql("UPDATE vendor SET auto_approve = 0 WHERE id = ?", {e.vendor});
         },
         true, std::nullopt},
        {"a rule does not lift the seen count",
         [](Books& b, const Eligible& e) {
             // Both vendor conditions fail here. The rule makes up for auto_approve = 0 but not
             // for the count, so the count is what gets named.
             b.sql("UPDATE vendor SET auto_approve = 0, seen_count = 0 WHERE id = ?", {e.vendor});
         },
         true, "seen fewer than 3 times"},
        {"no vendor",
         [](Books& b, const Eligible& e) {
             // A rule's permission doesn't replace the vendor either.
             b.sql("UPDATE document SET vendor_id = NULL WHERE id = ?", {e.document});
         },
         true, "no known vendor"},
        {"a reason open",
         [](Books& b, const Eligible& e) {
             b.sql(
                 R"(UPDATE document SET review_reasons_json = '[{"code":"X","text":"x"}]' WHERE id = ?)",
                 {e.document});
         },
         false, "it has something to check"},
        {"unreadable reasons count as none",
         [](Books& b, const Eligible& e) {
             // Valid JSON, but an object where a list belongs; it is taken as an empty list and
             // doesn't block.
             b.sql("UPDATE document SET review_reasons_json = '{\"code\":1}' WHERE id = ?",
                   {e.document});
         },
         false, std::nullopt},
        {"total at 94 %",
         [](Books& b, const Eligible& e) {
             // The share is compared as a rounded whole percentage: 0.944 gives 94, which is below
             // 95.
             b.sql("UPDATE field SET confidence = 0.944 WHERE document_id = ? AND name = 'total'",
                   {e.document});
         },
         false, "total read below 95 %"},
        {"total at 94.9 % rounds to 95",
         [](Books& b, const Eligible& e) {
             // 0.949 gives 94.9, rounded to 95, and so reaches the threshold.
             b.sql("UPDATE field SET confidence = 0.949 WHERE document_id = ? AND name = 'total'",
                   {e.document});
         },
         false, std::nullopt},
        {"no date field",
         [](Books& b, const Eligible& e) {
             // A missing reading is reported in the same words as a poor one.
             b.sql("DELETE FROM field WHERE document_id = ? AND name = 'doc_date'", {e.document});
         },
         false, "doc_date read below 95 %"},
        {"a superseded better reading does not count",
         [](Books& b, const Eligible& e) {
             b.sql("UPDATE field SET confidence = 0.5 WHERE document_id = ? AND name = 'total'",
                   {e.document});
             // The id must be fetched before the next insert, while the document has just one
             // total to find.
             const std::string current = *b.value<std::string>(
                 "SELECT id FROM field WHERE document_id = ? AND name = 'total'", {e.document});
             // The new 0.99 reading points to the 0.5 one as its successor. Only the 0.5 counts,
             // so the total stays below the threshold.
             field(b, e.document, "total", 0.99, current);
         },
         false, "total read below 95 %"},
        {"approved already",
         [](Books& b, const Eligible& e) {
             b.ledger().approve(e.document, DocumentRecord::ApprovedBy::user, std::nullopt, today,
                                now());
         },
         false, "not in review"},
        {"dollars without a rate",
         [](Books& b, const Eligible& e) {
             b.sql("UPDATE document SET currency = 'USD', doc_date = '2025-03-03' WHERE id = ?",
                   {e.document});
         },
         false, "no rate yet"},
        {"dollars without a date",
         [](Books& b, const Eligible& e) {
             // Without a date there is no day to look up a rate for, and the missing rate isn't
             // held against the document. The doc_date reading is still in the field table, so
             // that check passes too.
             b.sql("UPDATE document SET currency = 'USD', doc_date = NULL WHERE id = ?",
                   {e.document});
         },
         false, std::nullopt},
        {"dollars with a rate of the week before",
         [](Books& b, const Eligible& e) {
             b.sql("UPDATE document SET currency = 'USD', doc_date = '2025-03-03' WHERE id = ?",
                   {e.document});
             // The rate is of 2025-02-25, six days before the document's date, and is accepted for
             // it. It stays in the shared Books, so this case must come after the one that expects
             // no rate.
             b.write([](Connection& connection) {
                 Record::insert(connection,
                                RateRecord{Currency::usd(), Currency::eur(), day("2025-02-25"),
                                           "0.92", ExchangeRate::Source::ecb, std::nullopt});
             });
         },
         false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto e = eligible(books);
        c.change(books, e);
        EXPECT_EQ(blockerOf(books, e.document, c.ruleAllows), c.blocker) << c.what;
    }
    // An unknown id gets the same answer as a document that has left review.
    EXPECT_EQ(blockerOf(books, "gone"), "not in review");
    // The unchanged 95 % reading fails once the threshold is 96, and the sentence carries the
    // threshold that was asked for.
    const auto strict = eligible(books);
    EXPECT_EQ(blockerOf(books, strict.document, false, 96), "total read below 96 %");
}

TEST(AutoApproval, an_eligible_document_is_approved_by_auto) {
    Books books;
    const auto e = eligible(books);
    // On success run returns the document's number. It starts with the month of the document's
    // date, October, though today and now() are in November.
    EXPECT_EQ(AutoApprove::run(books.store(), e.document, false, 95, false, today, now()),
              "2026-10-001");
    const auto row = books.document(e.document);
    EXPECT_EQ(row.status, DocumentRecord::Status::approved);
    EXPECT_EQ(row.approvedBy, DocumentRecord::ApprovedBy::auto_);

    // Blocked: nothing is written.
    const auto blocked = eligible(books);
    books.sql("UPDATE vendor SET seen_count = 0 WHERE id = ?", {blocked.vendor});
    // now(9) differs from the time the row was made, so an unchanged updatedAt below proves that
    // nothing was written.
    EXPECT_EQ(AutoApprove::run(books.store(), blocked.document, false, 95, false, today, now(9)),
              std::nullopt);
    EXPECT_EQ(books.document(blocked.document).updatedAt, now());

    // An approval that fails (no total to book) leaves the document as it was.
    const auto failing = eligible(books, [](DocumentRecord& d) {
        // Only the document's own amount and currency are cleared; its field readings stay at 95
        // %.
        d.totalMinor.reset();
        d.currency.reset();
    });
    // A failed approval comes back as an empty optional, like a blocked one, and not as an
    // exception.
    EXPECT_EQ(AutoApprove::run(books.store(), failing.document, false, 95, false, today, now(9)),
              std::nullopt);
    EXPECT_EQ(books.document(failing.document).status, DocumentRecord::Status::needsReview);
    EXPECT_EQ(books.document(failing.document).updatedAt, now());
}

TEST(AutoApproval, training_wheels_only_mark_what_would_have_been_approved) {
    Books books;
    const auto e = eligible(books);
    // The fifth argument turns training wheels on: the document passes the checks, yet run returns
    // no number because nothing is approved.
    EXPECT_EQ(AutoApprove::run(books.store(), e.document, false, 95, true, today, now(30)),
              std::nullopt);
    const auto row = books.document(e.document);
    EXPECT_EQ(row.status, DocumentRecord::Status::needsReview);
    EXPECT_EQ(
        row.reviewReasonsJson,
        R"([{"code":"WOULD_AUTO_APPROVE","text":"Would have been approved automatically. )"
        R"(For the first month you check these first (training wheels, in Settings › Review)."}])");
    // Unlike a blocked run, the mark is a real change and stamps the row.
    EXPECT_EQ(row.updatedAt, now(30));
    const auto events = books.events();
    // Stops the test here if the count is wrong, since events[0] is read next.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventRecord::Kind::edited);
    EXPECT_EQ(events[0].summary,
              "Would have been approved automatically; kept for review (training wheels)");
    // The mark itself now blocks, so a later run leaves the document alone.
    EXPECT_EQ(blockerOf(books, e.document), "it has something to check");
}

TEST(AutoApproval, training_wheels_last_until_the_end_of_the_month_it_was_switched_on) {
    Books books;
    AppSettings settings;
    settings.autoApprove = true;
    // The date given to save is the day of switching on. It must survive the reload, because the
    // end of the period is worked out from it: 2026-11-02 gives training wheels up to and
    // including 2026-11-30.
    settings.save(books.store(), now(), day("2026-11-02"));
    const auto loaded = AppSettings::load(books.store());
    EXPECT_TRUE(loaded.inTrainingWheels(day("2026-11-30")));
    EXPECT_FALSE(loaded.inTrainingWheels(day("2026-12-01")));
}

} // namespace auto_approve_test
} // namespace rz
