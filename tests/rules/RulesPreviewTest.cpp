/*
 * Checks what a rule would do to documents already in the store, and what it does when it is
 * applied to them. A dry run scans the newest documents up to a limit and returns a row per match,
 * with the change in words and, where the document is protected, the reason it stays as it is. The
 * tests compare those rows, the count of real changes and the truncation mark. Applying works
 * differently: it relies on stored rules, so the tests save the rule before they call it.
 */
#include "RuleBooks.h"
#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace rules_preview_test {

using rule_books::Books;
using rule_books::day;
using rule_books::now;
using Condition = RuleSpec::Condition;
using Action = RuleSpec::Action;
using Row = Rules::Preview::Row;

// A document of the named counterparty received `minutes` after the books' start.
std::string received(
    Books& books, std::string counterparty, int minutes,
    std::function<void(DocumentRecord&)> shape = [](DocumentRecord&) {}) {
    return books.add([&](DocumentRecord& d) {
        d.counterpartyName = counterparty;
        // One minute apart, so that the order by time of receipt is unambiguous.
        d.receivedAt = now(60 * minutes);
        d.docDate = day("2026-10-15");
        d.currency = Currency::eur();
        d.totalMinor = 1000;
        // Runs last, so a caller can override any default above, as the dollar document does with
        // its currency.
        shape(d);
    });
}

// The category is in lower case while the stored one is "Travel", so the rows show which spelling
// is used where.
const RuleSpec everyone{"All",
                        {Condition::currency("EUR")},
                        {Action::setCategory("travel"),
                         Action::setVatTreatment(VATTreatment::reverseCharge), Action::tag("x")}};

TEST(RulePreview, rows_say_what_would_change_newest_first) {
    Books books;
    const std::string travel = rule_books::category(books, "Travel");
    // The long name comes back shortened in its row.
    const std::string oldest = received(books, "Société Générale des Eaux de Paris", 1);
    const std::string filed = received(books, "Acme", 2, [&](DocumentRecord& d) {
        d.categoryId = travel;
        d.vatTreatment = VATTreatment::reverseCharge;
    });
    // Rejected documents are left out of the preview, but the archived one below is still listed.
    const std::string rejected = received(books, "Gone", 3);
    books.sql("UPDATE document SET status = 'rejected' WHERE id = ?", {rejected});
    const std::string archived = received(books, "Old", 4);
    books.sql("UPDATE document SET status = 'archived' WHERE id = ?", {archived});
    received(books, "Dollar", 5, [](DocumentRecord& d) { d.currency = Currency::usd(); });

    const auto preview = Rules(books.store()).dryRun(everyone, 10'000);
    // A new category is shown as the rule spells it ("travel"), one already set as it is stored
    // ("Travel"). "Acme" has the category and the treatment already, yet counts among the three
    // changes because the tag is new to it.
    EXPECT_EQ(
        preview.rows,
        (std::vector<Row>{{archived, "Old", day("2026-10-15"),
                           "Uncategorised → travel · VAT → reverse charge · #x", std::nullopt},
                          {filed, "Acme", day("2026-10-15"),
                           "— (already Travel) · — (already reverse charge) · #x", std::nullopt},
                          {oldest, "Société Générale des Eaux", day("2026-10-15"),
                           "Uncategorised → travel · VAT → reverse charge · #x", std::nullopt}}));
    EXPECT_EQ(preview.wouldChange, 3);
    EXPECT_FALSE(preview.truncated);

    // A rule that only sets what a document already has changes nothing.
    const RuleSpec settled{
        "", {Condition::vendorNameContains("acme")}, {Action::setCategory("TRAVEL")}};
    const auto none = Rules(books.store()).dryRun(settled, 10'000);
    // The match still gets its row, although nothing would change.
    ASSERT_EQ(none.rows.size(), 1u);
    EXPECT_EQ(none.rows[0].change, "— (already Travel)");
    EXPECT_EQ(none.wouldChange, 0);

    // Only the newest `limit` documents are scanned.
    const auto first = Rules(books.store()).dryRun(everyone, 2);
    EXPECT_TRUE(first.truncated);
    ASSERT_EQ(first.rows.size(), 1u);
    EXPECT_EQ(first.rows[0].documentID, archived);
}

// In Arabic the treatment is named as the rule editor names it, and with
// Arabic-Indic digits the parts stand apart by the Arabic comma, whose zero
// a middle dot would read as.
TEST(RulePreview, a_row_names_the_treatment_and_sets_its_parts_apart_in_the_interface_language) {
    Books books;
    received(books, "Acme", 1);
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    const auto preview = Rules(books.store()).dryRun(everyone, 10'000);
    // The rule's summary names it so too, and a kind set by a rule.
    const RuleSpec kinds{"", {}, {Action::setKind(DocumentRecord::Kind::payout)}};
    const std::string summaries = everyone.summary() + " " + kinds.summary();
    // The locale is shared by the whole process, so it is put back before the first check. Both
    // texts must be built above this line, while Arabic is still in force.
    Interface::setLocale(nullptr);
    EXPECT_NE(summaries.find("\u0627\u062D\u062A\u0633\u0627\u0628 \u0639\u0643\u0633\u064A"),
              std::string::npos)
        << summaries;
    // Neither the treatment nor the kind may fall back to its English name.
    EXPECT_EQ(summaries.find("reverse"), std::string::npos) << summaries;
    EXPECT_EQ(summaries.find("payout"), std::string::npos) << summaries;
    ASSERT_EQ(preview.rows.size(), 1u);
    const std::string& change = preview.rows[0].change;
    EXPECT_NE(change.find("\u0627\u062D\u062A\u0633\u0627\u0628 \u0639\u0643\u0633\u064A"),
              std::string::npos)
        << change;
    EXPECT_EQ(change.find("reverse"), std::string::npos) << change;
    EXPECT_EQ(change.find("\u00B7"), std::string::npos) << change;
    EXPECT_NE(change.find("\u060C "), std::string::npos) << change;
}

TEST(RulePreview, closed_periods_and_approved_documents_under_an_ignore_rule_are_left_alone) {
    Books books;
    const std::string approved = received(books, "Acme", 1);
    books.ledger().approve(approved, DocumentRecord::ApprovedBy::user, std::nullopt,
                           day("2026-11-20"), now());
    const std::string frozen = received(books, "Acme", 2);
    // This document is approved as well as frozen. Its row names the closed period, so that reason
    // comes before the approval.
    books.ledger().approve(frozen, DocumentRecord::ApprovedBy::user, std::nullopt,
                           day("2026-11-20"), now());
    books.sql("UPDATE document SET frozen = 1 WHERE id = ?", {frozen});
    const std::string inReview = received(books, "Acme", 3);

    const RuleSpec junk{"Junk", {Condition::vendorNameContains("acme")}, {Action::ignore()}};
    const auto preview = Rules(books.store()).dryRun(junk, 10'000);
    ASSERT_EQ(preview.rows.size(), 3u);
    // Newest first: the one in review, the frozen one, the approved one. Only the first can be
    // ignored, which makes the count 1.
    EXPECT_EQ(preview.rows[0].untouched, std::nullopt);
    EXPECT_EQ(preview.rows[0].change, "ignore it (not a document)");
    EXPECT_EQ(preview.rows[1].untouched, "Closed period — won't be touched");
    EXPECT_EQ(preview.rows[2].untouched, "Approved — won't be touched");
    EXPECT_EQ(preview.wouldChange, 1);

    // Applied to what is there: the stored rules act on the rows left touchable.
    rule_books::rule(books, junk);
    EXPECT_EQ(Rules(books.store()).applyToMatching(junk, now()), 1);
    EXPECT_EQ(books.document(inReview).status, DocumentRecord::Status::rejected);
    EXPECT_EQ(books.document(approved).status, DocumentRecord::Status::approved);
}

TEST(RulePreview, applying_to_what_is_there_counts_every_matched_document) {
    Books books;
    const std::string travel = rule_books::category(books, "Travel");
    const std::string filed =
        received(books, "Acme", 1, [&](DocumentRecord& d) { d.categoryId = travel; });
    const std::string open = received(books, "Acme", 2);
    received(books, "Other", 3);
    const RuleSpec rule{
        "Travel", {Condition::vendorNameContains("acme")}, {Action::setCategory("Travel")}};
    rule_books::rule(books, rule);
    // Both Acme documents count, although one already has the category. A dry run's wouldChange
    // would leave that one out.
    EXPECT_EQ(Rules(books.store()).applyToMatching(rule, now(30)), 2);
    EXPECT_EQ(books.document(open).categoryId, travel);
    // The document that was already filed also gets the new time, so it was processed and not
    // skipped.
    EXPECT_EQ(books.document(filed).updatedAt, now(30));
}

} // namespace rules_preview_test
} // namespace rz
