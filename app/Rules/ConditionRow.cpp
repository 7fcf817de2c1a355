/*
 * Splits a rule condition into a string key and an editable text, and builds a condition again
 * from the two. A row reads key and text from an existing condition; a newly chosen type begins
 * with startingText, and make turns key and text into a condition. The option lists pair a stored
 * value with the name shown for it. The functions share only constant tables, and the key strings
 * have to agree between those tables, conditionNames, make and placeholder.
 */
#include "Rules/ConditionRow.h"

#include "core/Localized.h"

#include <QVariantMap>
#include <algorithm>
#include <array>

namespace rz::ConditionRow {

namespace {

using Condition = RuleSpec::Condition;

constexpr std::array<std::string_view, 9> conditionRowKeys{
    "senderDomain", "senderEmail", "vendorNameContains", "subjectContains", "textContains",
    "kind",         "currency",    "amountMin",          "amountMax",
};

// A picked value returns to make as text, so an entry that fromRaw does not know would turn into
// an invoice there.
constexpr std::array<std::string_view, 7> conditionRowKinds{
    "invoice", "receipt", "credit_note", "statement", "payout", "contract", "other",
};

QVariantMap conditionRowOption(const std::string& value, const std::string& label) {
    return {{QStringLiteral("value"), QString::fromStdString(value)},
            {QStringLiteral("label"), QString::fromStdString(label)}};
}

} // namespace

std::span<const std::string_view> keys() {
    return conditionRowKeys;
}

std::vector<std::pair<std::string, std::string>> conditionNames() {
    return {
        {"senderDomain", L("Sender's domain is", {}, "Rule editor: condition type")},
        {"senderEmail", L("Sender is", {}, "Rule editor: condition type")},
        {"vendorNameContains", L("Vendor contains", {}, "Rule editor: condition type")},
        {"subjectContains", L("Email subject contains", {}, "Rule editor: condition type")},
        {"textContains", L("Text on the page contains", {}, "Rule editor: condition type")},
        {"kind", L("Kind is", {}, "Rule editor: condition type")},
        {"currency", L("Currency is", {}, "Rule editor: condition type")},
        {"amountMin", L("Total at least", {}, "Rule editor: condition type")},
        {"amountMax", L("Total at most", {}, "Rule editor: condition type")},
    };
}

std::string kindName(std::string_view storedKind) {
    return RuleWords::kind(storedKind);
}

std::span<const std::string_view> offeredKinds() {
    return conditionRowKinds;
}

std::string key(const Condition& condition) {
    // The type picker has no key for an origin, so such a condition borrows the kind row. From
    // that key, make builds a kind condition, not an origin one.
    if (condition.which() == Condition::Case::originKind) {
        return "kind";
    }
    return std::string(toRaw(condition.which()));
}

std::string text(const Condition& condition) {
    return condition.value();
}

// The text is taken by value so that the one branch that runs can move it into the condition.
// "kind" is the only key whose text is interpreted here: "receipt" gives that kind, while "abc"
// falls back to an invoice. For "amountMin", "abc" would be passed on unparsed.
Condition make(std::string_view key, std::string text) {
    if (key == "senderDomain") {
        return Condition::senderDomain(std::move(text));
    }
    if (key == "senderEmail") {
        return Condition::senderEmail(std::move(text));
    }
    if (key == "vendorNameContains") {
        return Condition::vendorNameContains(std::move(text));
    }
    if (key == "subjectContains") {
        return Condition::subjectContains(std::move(text));
    }
    if (key == "textContains") {
        return Condition::textContains(std::move(text));
    }
    if (key == "kind") {
        return Condition::kind(fromRaw<DocumentRecord::Kind>(text).value_or(
            DocumentRecord::Kind::invoice));
    }
    if (key == "currency") {
        return Condition::currency(std::move(text));
    }
    if (key == "amountMin") {
        return Condition::amountMin(std::move(text));
    }
    return Condition::amountMax(std::move(text));
}

std::string placeholder(std::string_view key) {
    // Examples of one web-hosting vendor, and amounts written as people do.
    if (key == "senderDomain") {
        return "*.nimbusly.com";
    }
    if (key == "senderEmail") {
        return "billing@nimbusly.com";
    }
    if (key == "vendorNameContains") {
        return "Nimbusly";
    }
    if (key == "subjectContains") {
        return "Payout";
    }
    if (key == "textContains") {
        return "Abonnement";
    }
    if (key == "currency") {
        return "EUR";
    }
    if (key == "amountMin") {
        return "100 EUR";
    }
    if (key == "amountMax") {
        return "1000 EUR";
    }
    return {};
}

std::string startingText(std::string_view key) {
    // Matches the fallback in make, so a new kind row shows the same kind that its condition
    // holds.
    return key == "kind" ? "invoice" : "";
}

QVariantList conditionOptions() {
    QVariantList options;
    for (const auto& [value, label] : conditionNames()) {
        options.push_back(conditionRowOption(value, label));
    }
    return options;
}

QVariantList kindOptions() {
    QVariantList options;
    for (const std::string_view kind : conditionRowKinds) {
        // The stored text, such as "credit_note", stays the value in any language; only the label
        // from kindName is for display.
        options.push_back(conditionRowOption(std::string(kind), kindName(kind)));
    }
    return options;
}

} // namespace rz::ConditionRow
