/*
 * Checks the conversions between a rule's conditions and actions and the string keys and values
 * that the editor's rows work with, without a form or a model. Conditions are built from a key and
 * a text and read back again; actions are built from a key and a starting context, then changed
 * through a value. The cases pin down the fallbacks for unknown keys and values, the order of the
 * options and the labels in three languages.
 */
#include "Rules/ActionRow.h"
#include "Rules/ConditionRow.h"
#include "core/Localized.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace rule_editor_rows_test {

using Condition = RuleSpec::Condition;
using Action = RuleSpec::Action;

// Texts a person may type into a value field, kept byte for byte.
const std::vector<std::string> typedTexts{
    "",
    "   ",
    "  Nimbusly  ",
    "\"quoted\" 'single'",
    "شركة النور للاستضافة",
    "Café Crème SARL",
    "€ 86,40",
    "EUR 100",
    "100",
};

TEST(RuleEditorConditionText, EveryTextKeyKeepsWhatWasTypedBothWays) {
    // "kind" is left out because it does not keep free text; the next test covers it.
    const std::vector<std::pair<std::string, Condition::Case>> textKeys{
        {"senderDomain", Condition::Case::senderDomain},
        {"senderEmail", Condition::Case::senderEmail},
        {"vendorNameContains", Condition::Case::vendorNameContains},
        {"subjectContains", Condition::Case::subjectContains},
        {"textContains", Condition::Case::textContains},
        {"currency", Condition::Case::currency},
        {"amountMin", Condition::Case::amountMin},
        {"amountMax", Condition::Case::amountMax},
    };
    for (const auto& [key, expected] : textKeys) {
        for (const std::string& typed : typedTexts) {
            // The text is neither trimmed nor parsed here, not even for amounts: "Café Crème SARL"
            // is accepted as an amountMin and comes back unchanged.
            const Condition made = ConditionRow::make(key, typed);
            EXPECT_EQ(made.which(), expected) << key;
            EXPECT_EQ(ConditionRow::text(made), typed) << key << " «" << typed << "»";
            EXPECT_EQ(ConditionRow::key(made), key);
            // And back: the row's key and text make the very same condition.
            const Condition again = ConditionRow::make(ConditionRow::key(made), ConditionRow::text(made));
            EXPECT_EQ(again.which(), made.which());
            EXPECT_EQ(again.value(), made.value());
        }
    }
}

TEST(RuleEditorConditionText, KindsGoByTheirStoredTextAndAnythingElseIsAnInvoice) {
    // Going through allCases means that a kind added later is checked as well: its stored text has
    // to lead back to the same kind.
    for (const DocumentRecord::Kind kind : allCases<DocumentRecord::Kind>()) {
        const Condition condition = Condition::kind(kind);
        EXPECT_EQ(ConditionRow::key(condition), "kind");
        EXPECT_EQ(ConditionRow::text(condition), toRaw(kind));
        EXPECT_EQ(ConditionRow::make("kind", ConditionRow::text(condition)), condition);
    }
    for (const std::string& typed : typedTexts) {
        EXPECT_EQ(ConditionRow::make("kind", typed), Condition::kind(DocumentRecord::Kind::invoice))
            << typed;
    }
    // The comparison is case-sensitive: "receipt" is a kind, while "Receipt" falls back to
    // invoice.
    EXPECT_EQ(ConditionRow::make("kind", "Receipt"), Condition::kind(DocumentRecord::Kind::invoice));
}

TEST(RuleEditorConditionText, AnOriginShowsAsKindAndAnUnknownKeyMakesAnUpperBound) {
    // An origin condition has no key of its own. It reads as "kind" with a text that names no
    // kind, so rebuilding it from key and text does not give the origin back.
    const Condition origin = Condition::originKind(DocumentRecord::OriginKind::emailBody);
    EXPECT_EQ(ConditionRow::key(origin), "kind");
    EXPECT_EQ(ConditionRow::text(origin), "email_body");
    // Its text is no kind, so the kind picker matches nothing ("Choose…").
    const QVariantList kinds = ConditionRow::kindOptions();
    for (const QVariant& option : kinds) {
        EXPECT_NE(option.toMap().value(QStringLiteral("value")).toString(), QStringLiteral("email_body"));
        EXPECT_NE(option.toMap().value(QStringLiteral("value")).toString(), QStringLiteral("unknown"));
    }
    // Keys have to match exactly, as "senderdomain" and "Kind" show by falling through to
    // amountMax. The text is kept, so a wrong key turns into an upper bound without any error.
    for (const char* key : {"amountMax", "", "senderdomain", "originKind", "Kind"}) {
        const Condition made = ConditionRow::make(key, "\"500\" EUR");
        EXPECT_EQ(made.which(), Condition::Case::amountMax) << key;
        EXPECT_EQ(made.value(), "\"500\" EUR");
    }
}

TEST(RuleEditorConditionText, PlaceholdersAndStartingTexts) {
    const std::vector<std::pair<std::string, std::string>> placeholders{
        {"senderDomain", "*.nimbusly.com"}, {"senderEmail", "billing@nimbusly.com"},
        {"vendorNameContains", "Nimbusly"}, {"subjectContains", "Payout"},
        {"textContains", "Abonnement"},     {"kind", ""},
        {"currency", "EUR"},                {"amountMin", "100 EUR"},
        {"amountMax", "1000 EUR"},          {"originKind", ""},
    };
    // Keys without an example, "kind" and "originKind", give an empty string.
    for (const auto& [key, shown] : placeholders) {
        EXPECT_EQ(ConditionRow::placeholder(key), shown) << key;
    }
    // A kind row starts with a real value, while a text row starts blank and has to be filled in.
    EXPECT_EQ(ConditionRow::startingText("kind"), "invoice");
    EXPECT_EQ(ConditionRow::startingText("senderEmail"), "");
}

TEST(RuleEditorConditionText, LabelsInEnglishFrenchAndArabic) {
    struct Case {
        const char* language;
        const char* senderDomain;
        const char* creditNote;
    };
    for (const Case& c : {Case{"en", "Sender's domain is", "credit note"},
                          Case{"fr", "Le domaine de l’expéditeur est", "avoir"},
                          Case{"ar", "نطاق المرسل هو", "إشعار دائن"}}) {
        Interface::setLocale([&] { return std::string(c.language); });
        const auto names = ConditionRow::conditionNames();
        // The pairs below are read by position, so the size is asserted first.
        ASSERT_EQ(names.size(), 9u);
        EXPECT_EQ(names.front(), (std::pair<std::string, std::string>{"senderDomain", c.senderDomain}));
        EXPECT_EQ(ConditionRow::kindName("credit_note"), c.creditNote);
        // A kind not offered keeps its stored text, underscores as spaces.
        EXPECT_EQ(ConditionRow::kindName("unknown"), "unknown");
        EXPECT_EQ(ConditionRow::kindName("self_billed_note"), "self billed note");
    }
    // The lambda refers to the loop's case, so it is removed before the names are asked for again.
    // The keys and their order are then checked without any language set.
    Interface::setLocale(nullptr);
    std::vector<std::string> order;
    for (const auto& [key, label] : ConditionRow::conditionNames()) {
        order.push_back(key);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"senderDomain", "senderEmail", "vendorNameContains",
                                               "subjectContains", "textContains", "kind",
                                               "currency", "amountMin", "amountMax"}));
}

CategoryRecord ruleRowsCategory(const std::string& name, bool archived) {
    // The braces zero the fields that are not set here. The id is derived from the name, so two
    // categories with different names get different ids.
    CategoryRecord category{};
    category.id = "cat-" + name;
    category.name = name;
    category.archived = archived;
    return category;
}

EntityRecord ruleRowsBusiness(const std::string& id, const std::string& name) {
    // Only id and name vary, as they are what choosing a business depends on in these tests; the
    // rest is filler.
    return EntityRecord::create(id, name, std::nullopt, "FR", Currency::eur(), std::nullopt, 1,
                                std::nullopt, std::nullopt, Instant{});
}

TEST(RuleEditorActions, EachKeyStartsFromItsOwnValue) {
    // The archived category comes first on purpose: taking the first entry blindly would give "Old
    // stuff" instead of "Hosting". Likewise "b1" is first and active, so setEntity has to go past
    // it to "Atelier".
    ActionRow::Starting from;
    from.categories = {ruleRowsCategory("Old stuff", true), ruleRowsCategory("Hosting", false),
                       ruleRowsCategory("Travel", false)};
    from.businesses = {ruleRowsBusiness("b1", "Stonebay"), ruleRowsBusiness("b2", "Atelier")};
    from.activeBusinessID = "b1";
    const std::vector<std::pair<std::string, Action>> expected{
        {"setCategory", Action::setCategory("Hosting")},
        {"setVatTreatment", Action::setVatTreatment(VATTreatment::reverseCharge)},
        {"setKind", Action::setKind(DocumentRecord::Kind::invoice)},
        {"paid", Action::setPaymentStatus(DocumentRecord::PaymentStatus::paid)},
        {"flag", Action::flag()},
        {"tag", Action::tag("")},
        {"autoApprove", Action::autoApprove()},
        {"setEntity", Action::setEntity("Atelier")},
        {"ignore", Action::ignore()},
        {"somethingElse", Action::tag("")},
    };
    // The last entry has a key that does not exist and shows the fallback, an empty tag.
    for (const auto& [key, action] : expected) {
        EXPECT_EQ(ActionRow::makeAction(key, from), action) << key;
    }
    // The other business, whichever is active; the first without one.
    from.activeBusinessID = "b2";
    EXPECT_EQ(ActionRow::makeAction("setEntity", from), Action::setEntity("Stonebay"));
    from.activeBusinessID.reset();
    EXPECT_EQ(ActionRow::makeAction("setEntity", from), Action::setEntity("Stonebay"));
    // Nothing to start from: empty names.
    const ActionRow::Starting none{{ruleRowsCategory("Old stuff", true)}, {}, std::nullopt};
    EXPECT_EQ(ActionRow::makeAction("setCategory", none), Action::setCategory(""));
    EXPECT_EQ(ActionRow::makeAction("setEntity", none), Action::setEntity(""));
    EXPECT_TRUE(ActionRow::categoryOptions(none.categories).isEmpty());
}

TEST(RuleEditorActions, KeysValuesAndControlsOfEveryAction) {
    struct Case {
        Action action;
        const char* key;
        const char* control;
        const char* value;
    };
    // The key does not tell everything about an action: the paid and the partial status both read
    // as "paid" with an empty value, so the status cannot be recovered from the row's strings.
    for (const Case& c : std::vector<Case>{
             {Action::setCategory("Hosting"), "setCategory", "category", "Hosting"},
             {Action::setEntity("Atelier"), "setEntity", "business", "Atelier"},
             {Action::setVatTreatment(VATTreatment::notRecoverable), "setVatTreatment", "vat",
              "not_recoverable"},
             {Action::setVatTreatment(VATTreatment::unknown), "setVatTreatment", "vat", "unknown"},
             {Action::setKind(DocumentRecord::Kind::creditNote), "setKind", "kind", "credit_note"},
             {Action::setPaymentStatus(DocumentRecord::PaymentStatus::paid), "paid", "none", ""},
             {Action::setPaymentStatus(DocumentRecord::PaymentStatus::partial), "paid", "none", ""},
             {Action::flag(), "flag", "none", ""},
             {Action::tag("home-office"), "tag", "tag", "home-office"},
             {Action::autoApprove(), "autoApprove", "none", ""},
             {Action::ignore(), "ignore", "none", ""},
         }) {
        EXPECT_EQ(ActionRow::key(c.action), c.key);
        // The control is looked up by key, not by action, so all actions that share a key share a
        // control.
        EXPECT_EQ(ActionRow::valueControl(ActionRow::key(c.action)), c.control);
        EXPECT_EQ(ActionRow::value(c.action), c.value);
    }
    // The unknown treatment is kept but not offered: its picker shows "Choose…".
    for (const QVariant& option : ActionRow::vatOptions()) {
        EXPECT_NE(option.toMap().value(QStringLiteral("value")).toString(), QStringLiteral("unknown"));
    }
}

TEST(RuleEditorActions, ChosenValuesAndTypedTags) {
    EXPECT_EQ(ActionRow::withValue(Action::setCategory("A"), "Büro & Café"),
              Action::setCategory("Büro & Café"));
    EXPECT_EQ(ActionRow::withValue(Action::setVatTreatment(VATTreatment::standard), "exempt"),
              Action::setVatTreatment(VATTreatment::exempt));
    EXPECT_EQ(ActionRow::withValue(Action::setKind(DocumentRecord::Kind::invoice), "payout"),
              Action::setKind(DocumentRecord::Kind::payout));
    // An unknown value gives std::nullopt and no replacement action, unlike a condition's kind,
    // which falls back to invoice.
    EXPECT_EQ(ActionRow::withValue(Action::setVatTreatment(VATTreatment::standard), "zero"),
              std::nullopt);
    // A flag carries no value, so there is nothing to change and the answer is empty as well.
    EXPECT_EQ(ActionRow::withValue(Action::flag(), "x"), std::nullopt);
    // All "#" signs are removed, not just the leading one, and each space then becomes a hyphen.
    // "##a # b" turns into "a  b" with two spaces and so into "a--b". Nothing is trimmed, which
    // makes two spaces "--", and quotes and Arabic letters stay.
    for (const auto& [typed, stored] : std::vector<std::pair<std::string, std::string>>{
             {"#home office", "home-office"},
             {"##a # b", "a--b"},
             {"", ""},
             {"  ", "--"},
             {"مكتب منزلي", "مكتب-منزلي"},
             {"\"client\" 2026", "\"client\"-2026"},
         }) {
        EXPECT_EQ(ActionRow::cleanedTag(typed), stored) << typed;
        // The typed text replaces the old tag completely; an empty text leaves an empty tag rather
        // than "old".
        EXPECT_EQ(ActionRow::withValue(Action::tag("old"), typed), Action::tag(stored));
    }
}

TEST(RuleEditorActions, FilingUnderABusinessIsOfferedOnlyWithAnotherOne) {
    // Keeps the order of the options, so the comparisons below check the sequence as well as the
    // contents.
    const auto keysOf = [](const QVariantList& options) {
        QStringList keys;
        for (const QVariant& option : options) {
            keys << option.toMap().value(QStringLiteral("value")).toString();
        }
        return keys;
    };
    // The argument is the number of businesses. From 1 to 2 the one difference is "setEntity",
    // which goes in before "ignore" and not at the end.
    EXPECT_EQ(keysOf(ActionRow::actionOptions(1)),
              (QStringList{QStringLiteral("setCategory"), QStringLiteral("setVatTreatment"), QStringLiteral("setKind"), QStringLiteral("paid"), QStringLiteral("flag"), QStringLiteral("tag"),
                           QStringLiteral("autoApprove"), QStringLiteral("ignore")}));
    EXPECT_EQ(keysOf(ActionRow::actionOptions(2)),
              (QStringList{QStringLiteral("setCategory"), QStringLiteral("setVatTreatment"), QStringLiteral("setKind"), QStringLiteral("paid"), QStringLiteral("flag"), QStringLiteral("tag"),
                           QStringLiteral("autoApprove"), QStringLiteral("setEntity"), QStringLiteral("ignore")}));
    // These are the stored names in the order offered; "unknown" is not among them.
    EXPECT_EQ(keysOf(ActionRow::kindOptions()),
              (QStringList{QStringLiteral("invoice"), QStringLiteral("receipt"), QStringLiteral("credit_note"), QStringLiteral("statement"), QStringLiteral("payout"), QStringLiteral("contract"),
                           QStringLiteral("other")}));
}

} // namespace rule_editor_rows_test
} // namespace rz
