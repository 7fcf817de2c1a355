/*
 * Checks which documents a review tutorial takes as its lessons, and how its state moves from
 * unmarked to pending to done. Planning needs no ledger: it works on a list of candidates and a
 * confidence threshold. The state is one setting row that belongs to no business, holding a JSON
 * string, and its update time tells how long the tutorial has been pending. nothingFound() joins
 * that row with the stored documents and messages to decide whether to report an empty search.
 */
#include "income/ReviewTutorial.h"

#include "ledger/LedgerBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace review_tutorial_test {

using ledger_books::Books;
using ledger_books::now;
using ReviewTutorial::Candidate;
using ReviewTutorial::Lesson;
using ReviewTutorial::Step;
using Fields = std::vector<std::optional<std::string>>;
using Steps = std::vector<Step>;

// At most three steps come out, in the order they were picked and not in list order. First comes a
// candidate without reasons at or above the threshold, then the first one with reasons, then the
// first one left as the category lesson. A remaining place is filled by the next candidate, as a
// check if it has reasons and as all green if not, whatever its confidence.
TEST(TutorialPlan, picks_all_green_then_check_then_category_then_fills) {
    // The middle member has one entry per reason that stopped the document, and an entry may name
    // no field. A check step shows the first named field, so B gives "total". N has reasons but no
    // field, and stays a check without one.
    const Candidate a{"A", {}, 97};
    const Candidate b{"B", Fields{std::nullopt, "total"}, 60};
    const Candidate c{"C", Fields{"vat"}, 80};
    const Candidate d{"D", {}, 99};
    const Candidate unknown{"U", {}, std::nullopt};
    const Candidate x{"X", {}, 50};
    const Candidate y{"Y", {}, 94};
    const Candidate p{"P", Fields{"date"}, 40};
    const Candidate q{"Q", Fields{"vendor"}, 40};
    const Candidate r{"R", Fields{"total"}, 40};
    const Candidate noField{"N", Fields{std::nullopt, std::nullopt}, 10};
    struct Case {
        const char* what;
        std::vector<Candidate> candidates;
        std::int64_t threshold;
        Steps plan;
    };
    // In "example" A is green, B has the first reasons and C is the first one left, so D finds no
    // place. With U and X at threshold 95 neither is green at first: U becomes the category lesson
    // and X fills up as all green despite its 50. A missing confidence counts as 0, which meets a
    // threshold of 0.
    const std::vector<Case> cases = {
        {"none", {}, 95, {}},
        {"one all green", {a}, 95, {{"A", Lesson::allGreen, std::nullopt}}},
        {"example",
         {a, b, c, d},
         95,
         {{"A", Lesson::allGreen, std::nullopt},
          {"B", Lesson::check, "total"},
          {"C", Lesson::category, std::nullopt}}},
        {"no confidence is 0", {unknown}, 0, {{"U", Lesson::allGreen, std::nullopt}}},
        {"no confidence below the threshold, taken while filling",
         {unknown, x},
         95,
         {{"U", Lesson::category, std::nullopt}, {"X", Lesson::allGreen, std::nullopt}}},
        {"both below the threshold",
         {x, y},
         95,
         {{"X", Lesson::category, std::nullopt}, {"Y", Lesson::allGreen, std::nullopt}}},
        {"all with reasons",
         {p, q, r},
         95,
         {{"P", Lesson::check, "date"},
          {"Q", Lesson::category, std::nullopt},
          {"R", Lesson::check, "total"}}},
        {"reasons on no field", {noField}, 95, {{"N", Lesson::check, std::nullopt}}},
        {"green found past a stopped one",
         {p, d, x},
         95,
         {{"D", Lesson::allGreen, std::nullopt},
          {"P", Lesson::check, "date"},
          {"X", Lesson::category, std::nullopt}}},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(ReviewTutorial::plan(item.candidates, item.threshold), item.plan) << item.what;
    }
    EXPECT_EQ(ReviewTutorial::text(Lesson::allGreen), "allGreen");
    EXPECT_EQ(ReviewTutorial::text(Lesson::check), "check");
    EXPECT_EQ(ReviewTutorial::text(Lesson::category), "category");
}

// Returns the raw JSON text, quotation marks included, or nothing while the row is missing. The
// condition on entity_id keeps a row of a single business from answering.
std::optional<std::string> tutorialValue(Books& books) {
    return books.value<std::string>(
        "SELECT value_json FROM setting WHERE key = 'onboarding.tutorial' AND entity_id IS NULL");
}

TEST(TutorialState, pending_once_then_done_for_good) {
    Books books;
    EXPECT_FALSE(ReviewTutorial::isPending(books.store()));
    ReviewTutorial::markPending(books.store(), now());
    EXPECT_EQ(tutorialValue(books), "\"pending\"");
    EXPECT_EQ(books.value<std::string>("SELECT updated_at FROM setting WHERE key = "
                                       "'onboarding.tutorial'"),
              "2026-11-02T09:15:00Z");
    EXPECT_TRUE(ReviewTutorial::isPending(books.store()));
    ReviewTutorial::markDone(books.store(), now(10));
    EXPECT_FALSE(ReviewTutorial::isPending(books.store()));
    // Marking pending after done must change nothing, otherwise the tutorial would come back.
    ReviewTutorial::markPending(books.store(), now(20));
    EXPECT_EQ(tutorialValue(books), "\"done\"");

    Books fresh;
    // Done can be written without a pending row before it.
    ReviewTutorial::markDone(fresh.store(), now());
    EXPECT_EQ(tutorialValue(fresh), "\"done\"");
    // A bare word is no JSON string.
    fresh.sql("UPDATE setting SET value_json = 'pending' WHERE key = 'onboarding.tutorial'");
    EXPECT_FALSE(ReviewTutorial::isPending(fresh.store()));
}

TEST(TutorialState, a_failed_write_changes_nothing) {
    Books books;
    books.sql("CREATE TRIGGER no_settings BEFORE INSERT ON setting "
              "BEGIN SELECT RAISE(ABORT, 'full'); END");
    EXPECT_ANY_THROW(ReviewTutorial::markPending(books.store(), now()));
    EXPECT_EQ(tutorialValue(books), std::nullopt);
    // The trigger has to go for a moment so that a pending row exists, and then returns to make
    // the next write fail.
    books.sql("DROP TRIGGER no_settings");
    ReviewTutorial::markPending(books.store(), now());
    books.sql("CREATE TRIGGER no_settings BEFORE INSERT ON setting "
              "BEGIN SELECT RAISE(ABORT, 'full'); END");
    // The row already exists here and the insert trigger still stops markDone, so it writes by way
    // of an insert. The old value must survive the failure.
    EXPECT_ANY_THROW(ReviewTutorial::markDone(books.store(), now()));
    EXPECT_EQ(tutorialValue(books), "\"pending\"");
}

TEST(TutorialState, nothing_found_counts_messages_once_a_running_scan_had_its_time) {
    Books books;
    auto& store = books.store();
    EXPECT_EQ(ReviewTutorial::nothingFound(store, false, now()), std::nullopt); // never marked
    ReviewTutorial::markPending(store, now());
    EXPECT_EQ(ReviewTutorial::nothingFound(store, false, now()), 0);
    // While a scan runs, the answer waits until 300 after the marking, so 299 is too early. With
    // no scan running, as in the line above, there is no wait.
    EXPECT_EQ(ReviewTutorial::nothingFound(store, true, now(299)), std::nullopt);
    EXPECT_EQ(ReviewTutorial::nothingFound(store, true, now(300)), 0);

    books.sql("INSERT INTO source (id, entity_id, kind, display_name, created_at) "
              "VALUES ('s1', ?, 'imap', 'Mail', 'x')",
              {books.entity});
    books.sql("INSERT INTO message (id, source_id, folder, uid) VALUES ('m1', 's1', 'INBOX', 1), "
              "('m2', 's1', 'INBOX', 2)");
    EXPECT_EQ(ReviewTutorial::nothingFound(store, false, now()), 2);

    // Any document not rejected, in any business, means something was found.
    const auto other = books.addBusiness("Atelier Est", Currency::eur(), 1);
    const auto document = books.receipt("2026-10-01", 100);
    // Moves the receipt to the second business, so a search limited to the first one would miss it
    // and still report 2.
    books.sql("UPDATE document SET entity_id = ? WHERE id = ?", {other, document});
    EXPECT_EQ(ReviewTutorial::nothingFound(store, false, now()), std::nullopt);
    books.sql("UPDATE document SET status = 'rejected'");
    EXPECT_EQ(ReviewTutorial::nothingFound(store, false, now()), 2);

    // A marking time that does not read holds the answer back while scanning.
    books.sql("UPDATE setting SET updated_at = 'yesterday' WHERE key = 'onboarding.tutorial'");
    EXPECT_EQ(ReviewTutorial::nothingFound(store, true, now(100'000)), std::nullopt);
    EXPECT_EQ(ReviewTutorial::nothingFound(store, false, now(100'000)), 2);

    // Once done, nothing is reported even though two messages and no accepted document remain.
    ReviewTutorial::markDone(store, now());
    EXPECT_EQ(ReviewTutorial::nothingFound(store, false, now()), std::nullopt);
}

} // namespace review_tutorial_test
} // namespace rz
