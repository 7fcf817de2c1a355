/*
 * Checks what rules do to stored documents. Most tests save rules through the rule list, run
 * Rules::apply on a document and then read the row, the hit counts and the events, since the
 * returned outcome says what the rules asked for and not what was changed. The document's status
 * decides how much is carried out: all of it in review, part of it once approved, nothing when
 * rejected, archived or frozen. The last test covers mails, which are judged before there is a
 * document.
 */
#include "RuleBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace rules_applying_test {

using rule_books::Books;
using rule_books::day;
using rule_books::now;
using Condition = RuleSpec::Condition;
using Action = RuleSpec::Action;
using Status = DocumentRecord::Status;

// A receipt of Acme in review, with a mail from billing@acme.example.
std::string acmeReceipt(Books& books) {
    // Each call makes a vendor and a mail of its own, so two receipts in one test share no rows,
    // yet both match a rule for Acme.
    const std::string vendor = rule_books::vendor(books, "Acme");
    const std::string message = rule_books::mail(books, "billing@acme.example", "Receipt");
    return books.add([&](DocumentRecord& d) {
        d.vendorId = vendor;
        d.messageId = message;
        d.docDate = day("2026-10-15");
        d.currency = Currency::eur();
        d.totalMinor = 1200;
    });
}

// The lower-case "acme" finds the vendor "Acme", so each test using this also relies on names
// being matched without regard to case.
RuleSpec forAcme(std::string name, std::vector<Action> then) {
    return {std::move(name), {Condition::vendorNameContains("acme")}, std::move(then)};
}

// The rule must still exist; after a removal there would be no value to dereference.
std::int64_t hits(Books& books, const std::string& rule) {
    return *books.value<std::int64_t>("SELECT hit_count FROM rule WHERE id = ?", {rule});
}

// Puts the kind in front of the text, so one comparison covers the number, order, kind and wording
// of the events.
std::vector<std::string> eventSummaries(Books& books) {
    std::vector<std::string> summaries;
    for (const auto& event : books.events()) {
        summaries.push_back(std::string(toRaw(event.kind)) + ": " + event.summary);
    }
    return summaries;
}

TEST(RuleApplying, actions_change_a_document_in_review_and_say_what_they_changed) {
    Books books;
    const std::string travel = rule_books::category(books, "Travel");
    const std::string document = acmeReceipt(books);
    // The category is named in another case than the stored one. The two tags differ only in case
    // and both are kept, so tags are told apart exactly where category names are not.
    const std::string rule = rule_books::rule(
        books, forAcme("Acme", {Action::setCategory("TRAVEL"),
                                Action::setVatTreatment(VATTreatment::reverseCharge),
                                Action::setKind(DocumentRecord::Kind::creditNote),
                                Action::setPaymentStatus(DocumentRecord::PaymentStatus::paid),
                                Action::tag("trip"), Action::tag("Trip"), Action::autoApprove()}));
    // now(60) is one minute after the row was made, which sets this change apart from its
    // creation.
    const auto outcome = Rules(books.store()).apply(document, now(60));
    // Approval is only reported to the caller here; apply doesn't approve the document.
    EXPECT_TRUE(outcome.autoApprove);
    EXPECT_EQ(outcome.matched, std::vector<std::string>{rule});
    auto row = books.document(document);
    EXPECT_EQ(row.categoryId, travel);
    EXPECT_EQ(row.vatTreatment, VATTreatment::reverseCharge);
    EXPECT_EQ(row.kind, DocumentRecord::Kind::creditNote);
    EXPECT_EQ(row.paymentStatus, DocumentRecord::PaymentStatus::paid);
    EXPECT_EQ(row.notes, "#trip #Trip");
    EXPECT_EQ(row.updatedAt, now(60));
    EXPECT_EQ(hits(books, rule), 1);
    EXPECT_EQ(books.value<std::string>("SELECT last_hit_at FROM rule"), "2026-11-02T09:16:00Z");
    // All changes of one run share a single event. It gives the category as it is stored,
    // "Travel", and not as the rule spells it.
    EXPECT_EQ(eventSummaries(books),
              std::vector<std::string>{
                  "edited: Rules: Travel, reverse charge, kind credit_note, paid, #trip, #Trip"});

    // Again: nothing left to change, yet the hit counts and the row is stamped.
    Rules(books.store()).apply(document, now(120));
    // Tags already in the notes aren't added again, so applying a rule twice gives the same notes.
    EXPECT_EQ(books.document(document).notes, "#trip #Trip");
    EXPECT_EQ(books.document(document).updatedAt, now(120));
    EXPECT_EQ(hits(books, rule), 2);
    // A run that changes no content adds no event, even though it stamps the row.
    EXPECT_EQ(books.events().size(), 1u);
}

TEST(RuleApplying, category_names_are_matched_in_code_not_as_patterns) {
    Books books;
    // As LIKE patterns, "Fuel%" and "fuel_2026%" would find this category, "100_ TRAVEL" the next
    // one and "%" either.
    rule_books::category(books, "Fuel_2026");
    const std::string percent = rule_books::category(books, "100% travel");
    const std::string document = acmeReceipt(books);
    Rules rules(books.store());
    // What a LIKE pattern would take for a wildcard is a plain letter here.
    for (const char* pattern : {"Fuel%", "fuel_2026%", "100_ TRAVEL", "%"}) {
        // The rule is removed at the end of each round, so only one pattern is in force at a time.
        const std::string id =
            rule_books::rule(books, forAcme("a", {Action::setCategory(pattern)}));
        // The outcome isn't empty because the rule did match; only its category can't be found,
        // and that part is passed over without an error.
        EXPECT_FALSE(rules.apply(document, now()).isEmpty());
        EXPECT_EQ(books.document(document).categoryId, std::nullopt) << pattern;
        rules.remove(id);
    }
    // The counterpart: the percent sign matches itself, and only the case of the letters is
    // ignored.
    rule_books::rule(books, forAcme("b", {Action::setCategory("100% TRAVEL")}));
    rules.apply(document, now());
    EXPECT_EQ(books.document(document).categoryId, percent);

    // A category of another business is not one of the document's.
    const std::string other = books.addBusiness("Atelier Sud", Currency::eur(), 1);
    // The rule saved below goes to the active business, which has to be the document's for the
    // rule to be considered at all.
    books.store().setActiveEntity(books.entity);
    rule_books::category(books, "Elsewhere", other);
    // There is no vendor here, so the condition on the vendor's name has to match the
    // counterparty's name. The Acme rule left from above doesn't match this one.
    const std::string second =
        books.add([](DocumentRecord& d) { d.counterpartyName = "Elsewhere Inc"; });
    rule_books::rule(
        books,
        {"c", {Condition::vendorNameContains("elsewhere")}, {Action::setCategory("Elsewhere")}});
    EXPECT_FALSE(rules.apply(second, now()).isEmpty());
    EXPECT_EQ(books.document(second).categoryId, std::nullopt);
}

TEST(RuleApplying, flags_add_one_reason_per_rule_and_keep_the_others) {
    Books books;
    const std::string document = acmeReceipt(books);
    // Needs no WHERE because the books hold a single document at this point.
    books.sql(
        R"(UPDATE document SET review_reasons_json = '[{"code":"LOW_CONFIDENCE","field":"total","text":"Check the total."}]')");
    rule_books::rule(books, forAcme("Look/see", {Action::flag()}));
    // Applied twice on purpose: the second run must find its own reason and not add another.
    Rules(books.store()).apply(document, now());
    Rules(books.store()).apply(document, now());
    const auto row = books.document(document);
    // The reason that was there stays first and unchanged. The new one keeps the rule's name in
    // args and is written with sorted keys and "\/", so the whole text can be compared.
    EXPECT_EQ(row.reviewReasonsJson,
              R"([{"code":"LOW_CONFIDENCE","field":"total","text":"Check the total."},)"
              R"({"args":{"rule":"Look\/see"},"code":"RULE_FLAGGED",)"
              R"("text":"Your rule “Look\/see” asks for a look at this one."}])");
    EXPECT_EQ(row.status, Status::needsReview);
    // A flag shows in the reasons only and is not recorded as an edit.
    EXPECT_TRUE(books.events().empty());

    // Unreadable stored reasons start over.
    books.sql("UPDATE document SET review_reasons_json = '{}'");
    Rules(books.store()).apply(document, now());
    // The first 40 characters end inside the code RULE_FLAGGED. They are enough to show that the
    // list now begins with the flag and that nothing of the old value is left.
    EXPECT_EQ(books.document(document).reviewReasonsJson.substr(0, 40),
              R"([{"args":{"rule":"Look\/see"},"code":"RU)");
}

// Ignoring wins over the other actions, including those of other rules that match the same
// document.
TEST(RuleApplying, an_ignore_rule_rejects_a_document_in_review_and_does_nothing_else) {
    Books books;
    rule_books::category(books, "Travel");
    const std::string document = acmeReceipt(books);
    const std::string ignore = rule_books::rule(books, forAcme("Junk", {Action::ignore()}));
    const std::string travel =
        rule_books::rule(books, forAcme("Travel", {Action::setCategory("Travel")}));
    const auto outcome = Rules(books.store()).apply(document, now());
    EXPECT_TRUE(outcome.ignore);
    const auto row = books.document(document);
    EXPECT_EQ(row.status, Status::rejected);
    // The Travel rule matched as well, but its category isn't set on a rejected document.
    EXPECT_EQ(row.categoryId, std::nullopt);
    EXPECT_EQ(row.reviewReasonsJson,
              R"([{"code":"USER_NOT_DOCUMENT","text":"Not a document (a rule says so)."}])");
    EXPECT_EQ(hits(books, ignore), 1);
    // Hits count matches and not effects, so the rule whose action was dropped is counted too.
    EXPECT_EQ(hits(books, travel), 1);
    EXPECT_EQ(eventSummaries(books),
              std::vector<std::string>{"rejected: Rejected: not a document (rules)"});
    // A rejected document is never touched again.
    EXPECT_TRUE(Rules(books.store()).apply(document, now()).isEmpty());
    // Still 1 after the second run: a document that isn't considered adds no hits.
    EXPECT_EQ(hits(books, ignore), 1);
}

TEST(RuleApplying, an_approved_document_keeps_its_status_kind_and_reasons) {
    Books books;
    const std::string travel = rule_books::category(books, "Travel");
    const std::string document = acmeReceipt(books);
    books.ledger().approve(document, DocumentRecord::ApprovedBy::user, std::nullopt,
                           day("2026-11-20"), now());
    // A single rule mixes actions that an approved document refuses (ignore, flag, kind) with two
    // that it accepts (category, tag), which shows that the refusal is per action and not per
    // rule.
    rule_books::rule(books, forAcme("All", {Action::ignore(), Action::flag(),
                                            Action::setKind(DocumentRecord::Kind::invoice),
                                            Action::setCategory("travel"), Action::tag("x")}));
    // Taken after the approval, so any difference found later comes from the rules alone.
    const auto before = books.document(document);
    EXPECT_FALSE(Rules(books.store()).apply(document, now(5)).isEmpty());
    const auto after = books.document(document);
    EXPECT_EQ(after.status, Status::approved);
    EXPECT_EQ(after.kind, before.kind);
    EXPECT_EQ(after.reviewReasonsJson, before.reviewReasonsJson);
    EXPECT_EQ(after.categoryId, travel);
    EXPECT_EQ(after.notes, "#x");

    // Frozen in a closed period, archived or missing: nothing at all.
    books.sql("UPDATE document SET frozen = 1");
    // Made after the update above, which has no WHERE, so this document is archived but not frozen
    // and each state is tested by itself.
    const std::string archived = acmeReceipt(books);
    books.sql("UPDATE document SET status = 'archived' WHERE id = ?", {archived});
    const auto hitsBefore = books.value<std::int64_t>("SELECT sum(hit_count) FROM rule");
    for (const std::string& id : {document, archived, std::string("gone")}) {
        EXPECT_TRUE(Rules(books.store()).apply(id, now(9)).isEmpty()) << id;
    }
    // The sum covers all rules, so a hit on any of them would show.
    EXPECT_EQ(books.value<std::int64_t>("SELECT sum(hit_count) FROM rule"), hitsBefore);
    // The time is still that of the run before freezing; now(9) was not written.
    EXPECT_EQ(books.document(document).updatedAt, now(5));
}

TEST(RuleApplying, no_match_writes_nothing_and_a_business_rule_never_moves_to_itself) {
    Books books;
    const std::string document = acmeReceipt(books);
    const std::string other = rule_books::rule(
        books, {"Other", {Condition::vendorNameContains("other")}, {Action::tag("x")}});
    EXPECT_TRUE(Rules(books.store()).apply(document, now(7)).isEmpty());
    // Still the time of creation: without a match the row isn't stamped, unlike a match that
    // changes nothing.
    EXPECT_EQ(books.document(document).updatedAt, now());
    EXPECT_EQ(hits(books, other), 0);

    const std::string archived = books.addBusiness("Archived", Currency::eur(), 1);
    books.sql("UPDATE entity SET archived = 1 WHERE id = ?", {archived});
    // Three names that lead nowhere: the document's own business in another case, an archived one
    // and an unknown one. The outcome still carries the name as the rule wrote it, while entityId
    // stays as it was.
    for (const char* name : {"ATELIER NORD", "Archived", "Nowhere"}) {
        Rules rules(books.store());
        const std::string id = rule_books::rule(books, forAcme(name, {Action::setEntity(name)}));
        const auto outcome = rules.apply(document, now());
        EXPECT_EQ(outcome.entity, name);
        EXPECT_EQ(books.document(document).entityId, books.entity);
        // Otherwise the rules of earlier rounds would match as well in the next one.
        rules.remove(id);
    }
}

TEST(RuleApplying, a_business_rule_moves_a_document_in_review_once_and_the_new_rules_act) {
    Books books;
    const std::string south = books.addBusiness("Atelier Sud", Currency::eur(), 1);
    // Both the category and the business exist before the move, so the rules on the other side
    // have something to set.
    const std::string southTravel = rule_books::category(books, "Travel", south);
    // Saving a rule files it under the active business: the first rule must belong to the
    // document's present business, the second to the one it moves to.
    books.store().setActiveEntity(books.entity);
    const std::string document = acmeReceipt(books);
    const std::string approved = acmeReceipt(books);
    books.ledger().approve(approved, DocumentRecord::ApprovedBy::user, std::nullopt,
                           day("2026-11-20"), now());
    rule_books::rule(books, forAcme("To the south", {Action::setEntity("atelier SUD")}));
    books.store().setActiveEntity(south);
    // This rule asks to move the document back, which would go round in circles if a second move
    // were allowed.
    const std::string southRule = rule_books::rule(
        books,
        forAcme("South", {Action::setCategory("travel"), Action::setEntity("Atelier Nord")}));

    // The first rule moves the document to Atelier Sud, then the rules there are evaluated and set
    // the category "Travel" of that business. Their request to go back to Atelier Nord is reported
    // in the outcome but not carried out.
    const auto outcome = Rules(books.store()).apply(document, now(10));
    // The outcome is the one of the rules of the business it now belongs to.
    EXPECT_EQ(outcome.matched, std::vector<std::string>{southRule});
    EXPECT_EQ(outcome.entity, "Atelier Nord");
    const auto moved = books.document(document);
    EXPECT_EQ(moved.entityId, south);
    EXPECT_EQ(moved.categoryId, southTravel);

    // Only a document in review moves.
    Rules(books.store()).apply(approved, now(20));
    // The same rule matched this one, but an approved document stays in the business it was
    // approved in.
    EXPECT_EQ(books.document(approved).entityId, books.entity);
}

// At triage only the sender and the subject are known, so a rule that asks about anything else
// can't decide.
TEST(RuleTriage, only_an_enabled_envelope_only_ignore_rule_throws_a_mail_away) {
    Books books;
    Rules rules(books.store());
    // Would ignore the mail by its sender, but also has a condition on the text, which leaves it
    // out.
    const std::string withText = rule_books::rule(
        books, {"Text",
                {Condition::senderDomain("*.ads.example"), Condition::textContains("x")},
                {Action::ignore()}});
    const std::string disabled = rule_books::rule(
        books, {"Off", {Condition::senderDomain("*.ads.example")}, {Action::ignore()}});
    // Saved rules start enabled, so this one has to be switched off by a call of its own.
    rules.setEnabled(disabled, false);
    rule_books::rule(books,
                     {"Tag", {Condition::senderDomain("*.ads.example")}, {Action::tag("ad")}});
    // Another action beside ignore doesn't keep a rule from throwing the mail away.
    const std::string first = rule_books::rule(
        books, {"Ads",
                {Condition::senderDomain("*.ads.example"), Condition::subjectContains("offre")},
                {Action::tag("ad"), Action::ignore()}});
    const std::string second = rule_books::rule(
        books, {"Ads too", {Condition::senderDomain("*.ads.example")}, {Action::ignore()}});

    // Both "Ads" and "Ads too" fit this mail; the first in order is named and it alone gets the
    // hit. Domain and subject are compared without regard to case.
    EXPECT_EQ(rules.ignoredAtTriage(books.entity, std::string("News@Mail.Ads.Example"),
                                    std::string("Une OFFRE spéciale"), now()),
              "Ads");
    // A missing subject fails the condition on it, so "Ads" drops out and "Ads too" decides. The
    // pattern "*.ads.example" covers the bare domain as well as its subdomains.
    EXPECT_EQ(
        rules.ignoredAtTriage(books.entity, std::string("news@ads.example"), std::nullopt, now()),
        "Ads too");
    // With no sender none of the domain conditions hold, whatever the subject says.
    EXPECT_EQ(rules.ignoredAtTriage(books.entity, std::nullopt, std::string("offre"), now()),
              std::nullopt);
    EXPECT_EQ(
        rules.ignoredAtTriage("other business", std::string("a@ads.example"), std::nullopt, now()),
        std::nullopt);
    // One hit each from four calls: the two calls that found no rule counted nothing.
    EXPECT_EQ(hits(books, first), 1);
    EXPECT_EQ(hits(books, second), 1);
    EXPECT_EQ(hits(books, withText), 0);
    EXPECT_EQ(hits(books, disabled), 0);
}

} // namespace rules_applying_test
} // namespace rz
