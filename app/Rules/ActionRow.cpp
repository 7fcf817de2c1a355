/*
 * Translates between a rule action and the parts of its editor row: a string key, the value to
 * edit and the option lists for the pickers. An existing action is read through key and value;
 * makeAction builds a fresh one for a chosen key, and withValue rebuilds one around a new value.
 * The key strings tie the functions together, so a new action needs its key in the array and in
 * actionNames, and in valueControl and makeAction where it has a value or a start of its own. No
 * state is kept between calls.
 */
#include "Rules/ActionRow.h"

#include "Rules/ConditionRow.h"
#include "core/Localized.h"
#include "rules/RuleDefinition.h"

#include <QVariantMap>
#include <algorithm>
#include <array>

namespace rz::ActionRow {

namespace {

using Action = RuleSpec::Action;

// Apart from "paid", these must equal the raw text of the action cases, since key hands that text
// out unchanged.
constexpr std::array<std::string_view, 9> actionRowKeys{
    "setCategory", "setVatTreatment", "setKind",   "paid",   "flag",
    "tag",         "autoApprove",     "setEntity", "ignore",
};

QVariantMap actionRowOption(const std::string& value, const std::string& label) {
    return {{QStringLiteral("value"), QString::fromStdString(value)},
            {QStringLiteral("label"), QString::fromStdString(label)}};
}

} // namespace

std::span<const std::string_view> keys() {
    return actionRowKeys;
}

std::vector<std::pair<std::string, std::string>> actionNames() {
    return {
        {"setCategory", L("Category", {}, "Rule editor: action that files under a category")},
        {"setVatTreatment", L("VAT treatment", {}, "Rule editor: action")},
        {"setKind", L("Kind", {}, "Rule editor: action that sets the document kind")},
        {"paid", L("Mark as paid", {}, "Rule editor: action")},
        {"flag", L("Flag it for a look", {}, "Rule editor: action")},
        {"tag", L("Add a tag", {}, "Rule editor: action")},
        {"autoApprove", L("Allow approving automatically", {}, "Rule editor: action")},
        {"setEntity", L("File under business", {}, "Rule editor: action")},
        {"ignore", L("Ignore it: not a document", {}, "Rule editor: action")},
    };
}

std::string key(const Action& action) {
    // The picker lists payment only as "paid", so the raw text of this case is not used.
    if (action.which() == Action::Case::setPaymentStatus) {
        return "paid";
    }
    return std::string(toRaw(action.which()));
}

std::string valueControl(std::string_view key) {
    if (key == "setCategory") {
        return "category";
    }
    if (key == "setEntity") {
        return "business";
    }
    if (key == "setVatTreatment") {
        return "vat";
    }
    if (key == "setKind") {
        return "kind";
    }
    if (key == "tag") {
        return "tag";
    }
    // Reached by "paid", "flag", "autoApprove" and "ignore" as well as by unknown keys; such a row
    // has nothing to edit.
    return "none";
}

std::string value(const Action& action) {
    // Going through the key keeps a payment status out of the row: its key "paid" has the control
    // "none", so the text is empty.
    return valueControl(key(action)) == "none" ? std::string() : action.value();
}

Action makeAction(std::string_view key, const Starting& from) {
    if (key == "setCategory") {
        const auto open = std::find_if(from.categories.begin(), from.categories.end(),
                                       [](const CategoryRecord& c) { return !c.archived; });
        // When there are no categories, or all are archived, the action starts with an empty name.
        return Action::setCategory(open == from.categories.end() ? std::string() : open->name);
    }
    if (key == "setVatTreatment") {
        return Action::setVatTreatment(VATTreatment::reverseCharge);
    }
    if (key == "setKind") {
        return Action::setKind(DocumentRecord::Kind::invoice);
    }
    if (key == "paid") {
        return Action::setPaymentStatus(DocumentRecord::PaymentStatus::paid);
    }
    if (key == "flag") {
        return Action::flag();
    }
    if (key == "autoApprove") {
        return Action::autoApprove();
    }
    if (key == "ignore") {
        return Action::ignore();
    }
    if (key == "setEntity") {
        // This check has to come first, because front() below needs at least one business.
        if (from.businesses.empty()) {
            return Action::setEntity({});
        }
        if (!from.activeBusinessID) {
            return Action::setEntity(from.businesses.front().name);
        }
        // With A and B, and A active, this picks B. With A alone nothing is found and the name
        // stays empty.
        const auto other = std::find_if(
            from.businesses.begin(), from.businesses.end(),
            [&](const EntityRecord& business) { return business.id != *from.activeBusinessID; });
        return Action::setEntity(other == from.businesses.end() ? std::string() : other->name);
    }
    // "tag" itself has no branch above and ends here together with unknown keys.
    return Action::tag({});
}

std::optional<Action> withValue(const Action& action, const std::string& value) {
    switch (action.which()) {
    case Action::Case::setCategory:
        return Action::setCategory(value);
    case Action::Case::setEntity:
        return Action::setEntity(value);
    case Action::Case::setVatTreatment:
        // The value must be the stored text, not the label shown in the picker; other text leaves
        // the result absent.
        if (const auto treatment = fromRaw<VATTreatment>(value)) {
            return Action::setVatTreatment(*treatment);
        }
        return std::nullopt;
    case Action::Case::setKind:
        if (const auto kind = fromRaw<DocumentRecord::Kind>(value)) {
            return Action::setKind(*kind);
        }
        return std::nullopt;
    case Action::Case::tag:
        // Only tags are cleaned on the way in. Category and business names are taken as they come,
        // without a check that they exist.
        return Action::tag(cleanedTag(value));
    default:
        return std::nullopt;
    }
}

// Works byte by byte, which leaves longer UTF-8 characters whole, since none of their bytes equals
// '#' or a space. "#to check" becomes "to-check", and "# new" becomes "-new".
std::string cleanedTag(std::string_view typed) {
    std::string tag;
    tag.reserve(typed.size());
    for (const char c : typed) {
        if (c == '#') {
            continue;
        }
        tag += c == ' ' ? '-' : c;
    }
    return tag;
}

QVariantList actionOptions(std::size_t businessCount) {
    QVariantList options;
    for (const auto& [value, label] : actionNames()) {
        // With no business or just one there is no other to choose, so the list has eight entries
        // instead of nine.
        if (value == "setEntity" && businessCount <= 1) {
            continue;
        }
        options.push_back(actionRowOption(value, label));
    }
    return options;
}

QVariantList categoryOptions(std::span<const CategoryRecord> categories) {
    QVariantList options;
    for (const CategoryRecord& category : categories) {
        if (!category.archived) {
            options.push_back(actionRowOption(category.name, category.name));
        }
    }
    return options;
}

QVariantList businessOptions(std::span<const EntityRecord> businesses) {
    QVariantList options;
    for (const EntityRecord& business : businesses) {
        options.push_back(actionRowOption(business.name, business.name));
    }
    return options;
}

QVariantList vatOptions() {
    // Offered in the words a rule's summary names them by.
    QVariantList options;
    // A chosen value comes back through withValue, so each of these must be text that fromRaw
    // accepts as a VATTreatment.
    for (const std::string stored : {"standard", "reverse_charge", "exempt", "not_recoverable"}) {
        options.push_back(actionRowOption(stored, RuleWords::treatment(stored)));
    }
    return options;
}

QVariantList kindOptions() {
    // Shared with the condition rows, so testing and setting a kind offer the same list in the
    // same order.
    return ConditionRow::kindOptions();
}

} // namespace rz::ActionRow
