#pragma once

#include "records/CategoryRecord.h"
#include "records/EntityRecord.h"
#include "rules/RuleDefinition.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// One action of a rule as its editor row shows it: a key naming what the
// action does, the control that edits its value, and the action a key
// starts with. Categories and businesses are carried by name.
namespace ActionRow {

// The nine keys of the action picker, in the picker's order.
std::span<const std::string_view> keys();
// Each key with its name in the interface language.
std::vector<std::pair<std::string, std::string>> actionNames();

// The key an action shows under: its own case, "paid" for any payment status.
std::string key(const RuleSpec::Action& action);
// What edits the value of a key's action: "category", "business", "vat",
// "kind", "tag", or "none".
std::string valueControl(std::string_view key);
// The value the row's picker or field shows: the category or business name,
// the stored text of the treatment or kind, the tag; empty otherwise.
std::string value(const RuleSpec::Action& action);

// What a new action of a kind starts from, read from the model.
struct Starting {
    std::vector<CategoryRecord> categories;
    std::vector<EntityRecord> businesses;
    std::optional<std::string> activeBusinessID;
};
// The action a key starts with: the first category not archived, reverse
// charge, an invoice, paid, the first business other than the active one;
// an unknown key gives an empty tag.
RuleSpec::Action makeAction(std::string_view key, const Starting& from);
// The same kind of action carrying a value chosen in its picker; absent
// for a value that kind cannot carry (the action then stays as it was).
std::optional<RuleSpec::Action> withValue(const RuleSpec::Action& action, const std::string& value);
// A typed tag as it is stored: without "#", spaces as "-".
std::string cleanedTag(std::string_view typed);

// [{value, label}] for the action picker (filing under a business only
// when there is more than one), the category picker (those not archived),
// the business picker, the treatment picker and the kind picker.
QVariantList actionOptions(std::size_t businessCount);
QVariantList categoryOptions(std::span<const CategoryRecord> categories);
QVariantList businessOptions(std::span<const EntityRecord> businesses);
QVariantList vatOptions();
QVariantList kindOptions();

} // namespace ActionRow

} // namespace rz
