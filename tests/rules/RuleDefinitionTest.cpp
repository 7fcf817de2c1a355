/*
 * Checks the rule language itself: its JSON forms, what the reader accepts, equality, and the
 * sentences that describe a rule. Rules are written out, handed to Python's json module through
 * python_json::readings and read back, so that writer and reader aren't tested only against each
 * other. Refusals are expected as DataCorrupted. The last test switches the interface language for
 * the whole process and must put it back.
 */
#include "rules/RuleDefinition.h"

#include "PythonJSON.h"
#include "core/Error.h"
#include "core/Localized.h"
#include "store/JSONText.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace rz {
namespace rule_definition_test {

using Condition = RuleSpec::Condition;
using Action = RuleSpec::Action;
using Kind = DocumentRecord::Kind;
using Origin = DocumentRecord::OriginKind;
using Payment = DocumentRecord::PaymentStatus;

// Every case of both lists at least once, with texts that test the writer:
// slashes, quotes, backslashes, accents and a character outside the BMP.
std::vector<RuleSpec> everyCase() {
    // Tests below rely on positions here: rule 0 holds nearly all cases, with
    // setPaymentStatus(n/a) as its fifth action, rule 1 is empty throughout, and rule 2 is short
    // enough to compare as a whole text.
    return {
        {"Fuel / travel “all”",
         {Condition::senderDomain("*.shell.example"), Condition::senderEmail("a/b@x.example"),
          Condition::vendorNameContains("Café \"Nord\""), Condition::textContains("back\\slash"),
          Condition::subjectContains("Reçu 🧾"), Condition::kind(Kind::creditNote),
          Condition::amountMin("86.40 EUR"), Condition::amountMax("1,5 mad"),
          Condition::currency("eur"), Condition::originKind(Origin::emailBody)},
         {Action::setCategory("Travel/Fuel"), Action::setEntity("Atelier Sud"),
          Action::setVatTreatment(VATTreatment::notRecoverable), Action::setKind(Kind::receipt),
          Action::setPaymentStatus(Payment::notApplicable), Action::flag(), Action::tag("trip"),
          Action::autoApprove(), Action::ignore()}},
        {"", {}, {}},
        {"Kinds",
         {Condition::kind(Kind::invoice), Condition::originKind(Origin::issued)},
         {Action::setPaymentStatus(Payment::paid),
          Action::setVatTreatment(VATTreatment::standard)}},
    };
}

// Returns the message of a refusal, or "read" when the value was accepted. Only DataCorrupted is
// caught, so the text itself must be valid JSON; a parse error would end the test as an unexpected
// exception.
std::string readFailure(std::string_view text, bool asCondition) {
    try {
        const auto value = nlohmann::json::parse(text);
        if (asCondition) {
            RuleJSON::readCondition(value);
        } else {
            RuleJSON::readAction(value);
        }
    } catch (const DataCorrupted& error) {
        return error.description();
    }
    return "read";
}

// Each rule adds three texts in a fixed order: conditions, actions, whole rule. Rule r is
// therefore found at 3r, 3r + 1 and 3r + 2; the actions of rule 2 are text 7.
TEST(RuleLanguage, stored_and_file_forms_are_what_pythons_json_reads_and_writes) {
    std::vector<std::string> texts;
    for (const auto& rule : everyCase()) {
        texts.push_back(rule.whenJSONText());
        texts.push_back(rule.thenJSONText());
        texts.push_back(JSONText::pretty(RuleJSON::write(rule), JSONText::Slashes::plain));
    }
    // All texts go to Python in a single run, and the readings are taken to come back in the same
    // order.
    const auto readings = python_json::readings(texts);
    // The loop indexes up to the last text, so a short answer must stop the test here.
    ASSERT_EQ(readings.size(), texts.size());
    const auto rules = everyCase();
    for (std::size_t r = 0; r < rules.size(); ++r) {
        const auto& when = readings[3 * r];
        const auto& then = readings[3 * r + 1];
        const auto& whole = readings[3 * r + 2];
        // The database form is Python's compact sorted form with "\/".
        EXPECT_EQ(texts[3 * r], when["compact_escaped"].get<std::string>());
        EXPECT_EQ(texts[3 * r + 1], then["compact_escaped"].get<std::string>());
        // The file form carries plain slashes and reads as the same value.
        EXPECT_EQ(texts[3 * r + 2].find("\\/"), std::string::npos);
        // Compared as parsed values, so key order and layout play no part.
        EXPECT_EQ(whole["value"], RuleJSON::write(rules[r]));
        // What Python lays out otherwise (ASCII escapes, "\/", other key
        // order and indentation) reads back as the same rule.
        EXPECT_EQ(RuleJSON::readConditionsText(when["relaid"].get<std::string>()), rules[r].when);
        EXPECT_EQ(RuleJSON::readActionsText(then["relaid"].get<std::string>()), rules[r].then);
        EXPECT_EQ(RuleJSON::readRule(nlohmann::json::parse(whole["relaid"].get<std::string>())),
                  rules[r]);
    }
    // Pins the exact text, since the comparison with Python alone would not notice a renamed key
    // such as "_0".
    EXPECT_EQ(rules[2].whenJSONText(),
              R"([{"kind":{"_0":"invoice"}},{"originKind":{"_0":"issued"}}])");
    // An escaped slash is the same character to a JSON reader, so "n\/a" must give the payment
    // status whose raw value is "n/a".
    EXPECT_EQ(rules[0].then[4],
              RuleJSON::readAction(nlohmann::json::parse(R"({"setPaymentStatus":{"_0":"n\/a"}})")));
    EXPECT_NE(rules[0].thenJSONText().find(R"({"setPaymentStatus":{"_0":"n\/a"}})"),
              std::string::npos);
    // A case without a payload is still written as an object, an empty one, and not as true or
    // null.
    EXPECT_NE(rules[0].thenJSONText().find(R"({"flag":{}})"), std::string::npos);
}

// The reader counts only keys that name a known case and wants exactly one. It looks at "_0" alone
// inside the payload.
TEST(RuleLanguage, reading_accepts_only_one_known_case_with_a_well_formed_payload) {
    const std::string keys = "Invalid number of keys found, expected one.";
    struct Case {
        std::string_view json;
        bool asCondition;
        std::string expected; // "read", or the failure's message when it matters
    };
    // Extra keys are let through: "kind" beside "note" reads, because one known key is left.
    // "note" alone leaves none, and "kind" beside "currency" leaves two, so both fail with the
    // keys message. Names are matched with their case, which makes "Kind" unknown. Payloads must
    // have the right type as well: 86.4 as a number is refused where text like "86.40 EUR"
    // belongs.
    const std::vector<Case> cases{
        {R"({"kind":{"_0":"invoice"}})", true, "read"},
        {R"({"kind":{"_0":"invoice"},"note":"x"})", true, "read"},
        {R"({"kind":{"_0":"invoice","extra":1}})", true, "read"},
        {R"({"flag":{}})", false, "read"},
        {R"({"flag":{"why":"x"}})", false, "read"},
        {R"({"setPaymentStatus":{"_0":"n/a"}})", false, "read"},
        {R"({"kind":{"_0":"Invoice"}})", true, ""},
        {R"({"kind":{"_0":"invoice"},"currency":{"_0":"EUR"}})", true, keys},
        {R"({})", true, keys},
        {R"({"note":{"_0":"x"}})", false, keys},
        {R"({"Kind":{"_0":"invoice"}})", true, keys},
        {R"({"flag":true})", false, ""},
        {R"({"amountMin":{"_0":86.4}})", true, ""},
        {R"({"amountMin":{"_0":null}})", true, ""},
        {R"({"amountMin":{}})", true, ""},
        {R"({"tag":"x"})", false, ""},
        {R"(["kind"])", true, ""},
        {R"({"setVatTreatment":{"_0":"reverse charge"}})", false, ""},
        {R"({"setKind":{"_0":"credit_note"}})", false, "read"},
        {R"({"originKind":{"_0":"mail"}})", true, ""},
    };
    for (const auto& c : cases) {
        const std::string result = readFailure(c.json, c.asCondition);
        if (c.expected.empty()) {
            // An empty expectation means that the value must be refused, in whatever words.
            EXPECT_NE(result, "read") << c.json;
        } else {
            EXPECT_EQ(result, c.expected) << c.json;
        }
    }
    // One element that does not read fails the list; a whole rule needs all
    // three members.
    EXPECT_THROW(RuleJSON::readConditionsText(R"([{"kind":{"_0":"invoice"}},{"kind":{}}])"),
                 DataCorrupted);
    // A single action that would read by itself is refused where a list is expected.
    EXPECT_THROW(RuleJSON::readActionsText(R"({"flag":{}})"), DataCorrupted);
    // Broken JSON also comes out as DataCorrupted, so callers of the text readers have one
    // exception type to catch and not the parser's own.
    EXPECT_THROW(RuleJSON::readActionsText("[{"), DataCorrupted);
    // "then" is missing; it is not taken as an empty list.
    EXPECT_THROW(RuleJSON::readRule(nlohmann::json::parse(R"({"name":"x","when":[]})")),
                 DataCorrupted);
    EXPECT_THROW(RuleJSON::readRule(nlohmann::json::parse(R"({"name":1,"when":[],"then":[]})")),
                 DataCorrupted);
}

// Two spellings of the same letters count as equal, but case, order and the kind of condition all
// matter.
TEST(RuleLanguage, equality_is_case_sensitive_canonical_and_ordered) {
    const std::string composed = "Caf\xC3\xA9";    // é as one letter
    const std::string decomposed = "Cafe\xCC\x81"; // e and a combining accent
    // The two strings differ in bytes, C3 A9 against 65 CC 81, yet are the same text in Unicode's
    // canonical sense. A plain comparison of bytes would call these rules different.
    EXPECT_EQ(Condition::vendorNameContains(composed), Condition::vendorNameContains(decomposed));
    EXPECT_EQ(Action::setCategory(composed), Action::setCategory(decomposed));
    EXPECT_NE(Condition::vendorNameContains("ACME"), Condition::vendorNameContains("acme"));
    // The payloads are the same, so the difference comes from the case alone.
    EXPECT_NE(Condition::senderDomain("x"), Condition::senderEmail("x"));
    const RuleSpec a{
        "r", {Condition::kind(Kind::invoice), Condition::currency("EUR")}, {Action::flag()}};
    RuleSpec b = a;
    // The same two conditions in the other order make another rule.
    std::swap(b.when[0], b.when[1]);
    EXPECT_NE(a, b);
    b = a;
    b.name = "R";
    EXPECT_NE(a, b);
    // The rule's name is compared in the canonical way too, not just the payloads.
    EXPECT_EQ((RuleSpec{composed, {}, {}}), (RuleSpec{decomposed, {}, {}}));
}

TEST(RuleLanguage, summaries_read_as_sentences) {
    struct Case {
        RuleSpec rule;
        std::string summary;
    };
    // The word "nothing" depends on the joined text, not on the number of actions. One category
    // with an empty name joins to "" and reads as nothing; two of them join to ", ", which isn't
    // empty and is shown as it stands. Raw values are turned into words, so credit_note appears as
    // "credit note", and both sender conditions share one wording.
    const std::vector<Case> cases{
        {{"", {}, {}}, "When anything → nothing"},
        {{"", {}, {Action::setCategory("")}}, "When anything → nothing"},
        {{"", {}, {Action::setCategory(""), Action::setCategory("")}}, "When anything → , "},
        {{"",
          {Condition::kind(Kind::creditNote), Condition::originKind(Origin::emailBody)},
          {Action::setKind(Kind::creditNote)}},
         "When the kind is credit note and it came from email body → kind credit note"},
        {{"",
          {Condition::senderDomain("shop.example"), Condition::senderEmail("shop.example")},
          {Action::setVatTreatment(VATTreatment::notRecoverable),
           Action::setPaymentStatus(Payment::notApplicable),
           Action::setPaymentStatus(Payment::paid), Action::tag("travel")}},
         "When the sender is shop.example and the sender is shop.example → not recoverable, n/a, "
         "paid, #travel"},
        {{"",
          {Condition::vendorNameContains("Acme"), Condition::textContains("fuel"),
           Condition::subjectContains("Receipt"), Condition::amountMin("86.40 EUR"),
           Condition::amountMax("100 EUR"), Condition::currency("EUR")},
          {Action::setCategory("Travel"), Action::setEntity("Atelier Sud"), Action::flag(),
           Action::autoApprove(), Action::ignore()}},
         "When the vendor contains “Acme” and the text contains “fuel” and the subject contains "
         "“Receipt” and the total is at least 86.40 EUR and the total is at most 100 EUR and the "
         "currency is EUR → Travel, file under Atelier Sud, flag for a look, approve "
         "automatically, ignore it (not a document)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rule.summary(), c.summary);
    }
}

TEST(RuleLanguage, sentences_follow_the_interface_language) {
    // Sets the language source for the whole process, not for this rule.
    Interface::setLocale([] { return std::string("fr"); });
    const RuleSpec rule{
        "", {}, {Action::setVatTreatment(VATTreatment::notRecoverable), Action::flag()}};
    // The text must be made and kept while French is set, because summary() follows the language
    // at the time of the call.
    const std::string french = rule.summary();
    // Back to English before the checks, both for the second summary below and for tests that run
    // later in the same process.
    Interface::setLocale([] { return std::string("en"); });
    EXPECT_NE(french, rule.summary());
    // The treatment is named as the rule editor's picker names it.
    EXPECT_NE(french.find("non récupérable"), std::string::npos) << french;
}

} // namespace rule_definition_test
} // namespace rz
