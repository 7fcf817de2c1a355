/*
 * Checks how a rule's conditions are compared with a mail or a document, and how the actions of
 * several matching rules combine into one outcome. Conditions are tried first on the envelope
 * (sender and subject) and then on Facts, which hold the document with its vendor, sender, subject
 * and text. Tables of cases pin down the comparison, with facts built by hand. Later tests gather
 * the facts from stored records and run whole rule lists in priority order, where the first rule
 * to set a field keeps it.
 */
#include "RuleBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace rules_matching_test {

using rule_books::Books;
using rule_books::now;
using Condition = RuleSpec::Condition;
using Action = RuleSpec::Action;
using Kind = DocumentRecord::Kind;

// The document is an emailed invoice without currency or total unless shape sets them. Shape runs
// before the facts are built, so the facts see its changes.
Rules::Facts factsWith(
    std::string vendor, std::string sender, std::string subject, std::string text,
    std::function<void(DocumentRecord&)> shape = [](DocumentRecord&) {}) {
    auto document = DocumentRecord::create("d", "e", Kind::invoice,
                                           DocumentRecord::OriginKind::emailBody, now(), now());
    shape(document);
    return Rules::Facts(document, std::move(vendor), std::move(sender), std::move(subject),
                        std::move(text));
}

TEST(RuleMatching, sender_conditions_decide_on_the_envelope_alone) {
    struct Case {
        Condition condition;
        std::string_view sender; // as triage passes it: lower-cased
        bool matches;
    };
    // "*.shop.example" covers the domain itself and subdomains at any depth, but needs a dot in
    // front, so "myshop.example" fails. Without the star only the exact domain matches. The
    // condition's value is trimmed and its capitals are ignored. In a sender with several @ signs
    // the last non-empty part is the domain, and a sender without one is taken whole. An empty
    // sender condition matches an empty sender, whereas an empty subject never matches a subject
    // condition with text in it.
    const std::vector<Case> cases{
        {Condition::senderDomain("*.shop.example"), "a@shop.example", true},
        {Condition::senderDomain("*.shop.example"), "a@eu.billing.shop.example", true},
        {Condition::senderDomain("*.shop.example"), "a@myshop.example", false},
        {Condition::senderDomain("shop.example"), "a@shop.example", true},
        {Condition::senderDomain("shop.example"), "a@eu.shop.example", false},
        {Condition::senderDomain("  SHOP.Example\t"), "a@shop.example", true},
        {Condition::senderDomain("shop.example"), "shop.example", true},
        {Condition::senderDomain("shop.example"), "a@b@shop.example", true},
        {Condition::senderDomain("shop.example"), "a@shop.example@", true},
        {Condition::senderDomain(""), "", true},
        {Condition::senderDomain("x"), "", false},
        {Condition::senderEmail(" Billing@Shop.Example "), "billing@shop.example", true},
        {Condition::senderEmail("billing@shop.example"), "other@shop.example", false},
        {Condition::senderEmail(""), "", true},
        {Condition::subjectContains("reçu"), "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rules::envelopeMatch(c.condition, c.sender, ""), c.matches)
            << c.condition.value() << " / " << c.sender;
        // After the download, on the stored mail, the answer is the same.
        EXPECT_EQ(Rules::matches(c.condition, factsWith("", std::string(c.sender), "", "")),
                  c.matches);
    }
    // Subject text is compared without regard to capitals or accents, so "RECU" finds "reçu".
    EXPECT_EQ(Rules::envelopeMatch(Condition::subjectContains("RECU"), "", "Votre reçu n°12"),
              true);
    // An empty search text matches nothing, even though every string contains the empty string.
    // Otherwise a condition left blank would catch all mail.
    EXPECT_EQ(Rules::envelopeMatch(Condition::subjectContains(""), "", "anything"), false);
    EXPECT_EQ(Rules::envelopeMatch(Condition::subjectContains("x"), "", ""), false);
    // No value means undecided: text and kind are not part of the envelope. A caller must not read
    // this as false, because the condition may still match once the document is there.
    EXPECT_EQ(Rules::envelopeMatch(Condition::textContains("x"), "", ""), std::nullopt);
    EXPECT_EQ(Rules::envelopeMatch(Condition::kind(Kind::invoice), "", ""), std::nullopt);

    // The actions play no part in the answer, as this rule has none and still passes. What counts
    // is that there is at least one condition and that the envelope can decide each of them; a
    // single text condition spoils it.
    EXPECT_TRUE(Rules::checkableAtTriage(
        {"", {Condition::senderDomain("a"), Condition::subjectContains("b")}, {}}));
    EXPECT_FALSE(Rules::checkableAtTriage({"", {}, {Action::ignore()}}));
    EXPECT_FALSE(Rules::checkableAtTriage(
        {"", {Condition::senderDomain("a"), Condition::textContains("b")}, {Action::ignore()}}));
}

TEST(RuleMatching, document_conditions_read_the_facts) {
    // Returns a shaping function for factsWith. It captures the total by value, because it runs
    // after this call has ended. A missing total still leaves the currency set, which separates
    // "no amount" from "other currency".
    const auto eur = [](std::optional<std::int64_t> total) {
        return [total](DocumentRecord& d) {
            d.currency = Currency::eur();
            d.totalMinor = total;
        };
    };
    struct Case {
        Condition condition;
        Rules::Facts facts;
        bool matches;
    };
    // Both amount limits are inclusive: "86.40 EUR" is 8640 in minor units, so 8640 passes as
    // minimum and as maximum, 8639 fails the minimum and 8641 the maximum. A decimal comma, extra
    // spaces and a lower-case code are accepted. An amount that cannot be read, such as one
    // without a currency or with three decimals for euros, matches nothing: "86.405 EUR" fails
    // even against 9000. Amounts in another currency are not converted. The currency condition
    // ignores capitals but, unlike the sender conditions, does not trim.
    const std::vector<Case> cases{
        {Condition::vendorNameContains("cafe"), factsWith("CAFÉ DU NORD", "", "", ""), true},
        {Condition::vendorNameContains("nord"), factsWith("Acme Café-Nord", "", "", ""), true},
        {Condition::vendorNameContains(""), factsWith("Acme", "", "", ""), false},
        {Condition::textContains("total ttc"), factsWith("", "", "", "…TOTAL TTC 12,00"), true},
        {Condition::textContains(""), factsWith("", "", "", "x"), false},
        {Condition::kind(Kind::invoice), factsWith("", "", "", ""), true},
        {Condition::kind(Kind::receipt), factsWith("", "", "", ""), false},
        {Condition::originKind(DocumentRecord::OriginKind::emailBody), factsWith("", "", "", ""),
         true},
        {Condition::currency("eur"), factsWith("", "", "", "", eur(100)), true},
        {Condition::currency(" EUR"), factsWith("", "", "", "", eur(100)), false},
        {Condition::currency("EUR"), factsWith("", "", "", ""), false},
        {Condition::amountMin("86.40 EUR"), factsWith("", "", "", "", eur(8640)), true},
        {Condition::amountMax("86.40 EUR"), factsWith("", "", "", "", eur(8640)), true},
        {Condition::amountMin("86.40 EUR"), factsWith("", "", "", "", eur(8639)), false},
        {Condition::amountMax("86.40 EUR"), factsWith("", "", "", "", eur(8641)), false},
        {Condition::amountMin("86,40  eur"), factsWith("", "", "", "", eur(8640)), true},
        {Condition::amountMin("86.40"), factsWith("", "", "", "", eur(8640)), false},
        {Condition::amountMin("86.40 EUR x"), factsWith("", "", "", "", eur(8640)), false},
        {Condition::amountMin("86.40 EUX"), factsWith("", "", "", "", eur(8640)), false},
        {Condition::amountMin("86.405 EUR"), factsWith("", "", "", "", eur(9000)), false},
        {Condition::amountMin("1 USD"), factsWith("", "", "", "", eur(8640)), false},
        {Condition::amountMin("1 EUR"), factsWith("", "", "", "", eur(std::nullopt)), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rules::matches(c.condition, c.facts), c.matches)
            << toRaw(c.condition.which()) << " " << c.condition.value();
    }
}

TEST(RuleMatching, facts_gather_the_vendor_its_aliases_the_mail_and_the_indexed_text) {
    Books books;
    const std::string vendor = rule_books::vendor(books, "Acme GmbH", {"ACME Online"});
    const std::string message = rule_books::mail(books, "Billing@Acme.Example", "Your Receipt");
    const std::string withAll = books.add([&](DocumentRecord& d) {
        d.vendorId = vendor;
        // Must not show up in the facts: once a vendor is linked, its record supplies the name.
        d.counterpartyName = "ignored";
        d.messageId = message;
    });
    rule_books::indexText(books, withAll, "Page one");
    const auto facts = rule_books::factsOf(books, withAll);
    // Name and aliases are joined into one string, so a single vendor condition can find either,
    // as "online" does below. The sender is lower-cased here, while the subject keeps its
    // capitals.
    EXPECT_EQ(facts.vendor(), "Acme GmbH ACME Online");
    EXPECT_EQ(facts.senderEmail(), "billing@acme.example");
    EXPECT_EQ(facts.subject(), "Your Receipt");
    EXPECT_EQ(facts.text(), "Page one");
    EXPECT_TRUE(Rules::matches(Condition::vendorNameContains("online"), facts));

    // Without a vendor: the counterparty; without a mail or text: empty.
    const std::string bare =
        books.add([](DocumentRecord& d) { d.counterpartyName = "Boulangerie Paul"; });
    const auto bareFacts = rule_books::factsOf(books, bare);
    EXPECT_EQ(bareFacts.vendor(), "Boulangerie Paul");
    EXPECT_EQ(bareFacts.senderEmail(), "");
    EXPECT_EQ(bareFacts.text(), "");
    // Without a mail the subject is empty and cannot match, but an empty sender domain equals the
    // missing sender.
    EXPECT_FALSE(Rules::matches(Condition::subjectContains("a"), bareFacts));
    EXPECT_TRUE(Rules::matches(Condition::senderDomain(""), bareFacts));

    // Only the first 20,000 characters are looked at; a character of several
    // code points counts once.
    std::string longText;
    // Each é takes two code points but counts as one character, so the x is the 20,000th and the
    // last one looked at. Counting code points would end the window in the middle of the accents
    // and lose the x.
    for (int i = 0; i < 19'999; ++i) {
        longText += "e\xCC\x81"; // é spelt with a combining accent
    }
    longText += "x NEEDLE";
    const std::string longDocument = books.add([](DocumentRecord&) {});
    rule_books::indexText(books, longDocument, longText);
    const auto longFacts = rule_books::factsOf(books, longDocument);
    EXPECT_TRUE(Rules::matches(Condition::textContains("éx"), longFacts));
    EXPECT_FALSE(Rules::matches(Condition::textContains("needle"), longFacts));
}

TEST(RuleMatching, earlier_rules_win_each_field_while_marks_add_up) {
    Books books;
    const auto facts = factsWith("Acme", "", "", "");
    // The record supplies the id and the enabled switch. Its own JSON lists stay empty, so the
    // conditions and actions that take effect are those of the spec.
    const auto rule = [](std::string id, std::string name, bool enabled,
                         std::vector<Condition> when, std::vector<Action> then) {
        auto record = RuleRecord::create(id, "e", name, 0, "[]", "[]");
        record.enabled = enabled;
        return Rules::Rule{record, RuleSpec{name, std::move(when), std::move(then)}};
    };
    // r1 sets two categories, to show that the first also wins within one rule. r2 is disabled, so
    // its VAT treatment must not block the one r4 sets later. r4 has no conditions and therefore
    // matches every document. r5 matches but does nothing.
    const std::vector<Rules::Rule> rules{
        rule("r1", "first", true, {Condition::vendorNameContains("acme")},
             {Action::setCategory("Travel"), Action::setCategory("Meals"), Action::tag("trip"),
              Action::flag()}),
        rule("r2", "off", false, {},
             {Action::setVatTreatment(VATTreatment::exempt), Action::ignore()}),
        rule("r3", "not me", true, {Condition::vendorNameContains("other")}, {Action::ignore()}),
        rule("r4", "second", true, {},
             {Action::setCategory("Office"), Action::setEntity("Sud"),
              Action::setVatTreatment(VATTreatment::reverseCharge), Action::setKind(Kind::receipt),
              Action::setPaymentStatus(DocumentRecord::PaymentStatus::paid), Action::tag("trip"),
              Action::flag(), Action::flag(), Action::autoApprove(), Action::ignore()}),
        rule("r5", "silent", true, {Condition::kind(Kind::invoice)}, {}),
    };
    const auto outcome = Rules::evaluate(rules, facts);
    Rules::Outcome expected;
    expected.category = "Travel";
    expected.entity = "Sud";
    expected.vatTreatment = VATTreatment::reverseCharge;
    expected.kind = Kind::receipt;
    expected.paymentStatus = DocumentRecord::PaymentStatus::paid;
    // Flags carry the name of the rule that raised them and are not merged: r4 flags twice and
    // appears twice. Tags repeat in the same way, once from r1 and once from r4.
    expected.flags = {"first", "second", "second"};
    expected.tags = {"trip", "trip"};
    expected.autoApprove = true;
    expected.ignore = true;
    // Matching is enough to be listed, so r5 appears without any action.
    expected.matched = {"r1", "r4", "r5"};
    EXPECT_EQ(outcome, expected);

    const auto silent = Rules::evaluate({rules[4]}, facts);
    // An outcome with a matched rule is not empty even if nothing was set, so emptiness means that
    // no rule applied.
    EXPECT_FALSE(silent.isEmpty());
    EXPECT_EQ(silent.matched, std::vector<std::string>{"r5"});
    EXPECT_TRUE(Rules::evaluate({rules[1], rules[2]}, facts).isEmpty());
}

TEST(RuleMatching, stored_rules_are_evaluated_in_priority_order_for_a_stored_document) {
    Books books;
    const std::string vendor = rule_books::vendor(books, "Café Nord");
    const std::string document = books.add([&](DocumentRecord& d) { d.vendorId = vendor; });
    const std::string late = rule_books::rule(
        books, {"late", {Condition::vendorNameContains("CAFE")}, {Action::setCategory("B")}});
    const std::string early = rule_books::rule(
        books, {"early", {Condition::vendorNameContains("nord")}, {Action::setCategory("A")}});
    // "late" was stored first and would win with category B. Moving "early" up by one swaps the
    // two, which changes both the category and the order of the matched ids.
    Rules(books.store()).move(early, -1);
    const auto outcome = rule_books::outcomeOf(books, document);
    EXPECT_EQ(outcome.category, "A");
    EXPECT_EQ(outcome.matched, (std::vector<std::string>{early, late}));
}

} // namespace rules_matching_test
} // namespace rz
