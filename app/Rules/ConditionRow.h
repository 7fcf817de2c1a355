#pragma once

#include "rules/RuleDefinition.h"

#include <QString>
#include <QVariantList>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// One condition of a rule as its editor row shows it: a key naming the
// condition's type, a text to edit, and the way back from key and text to a
// condition. Texts are kept exactly as typed; checking them is the editor's
// and the rule engine's business.
namespace ConditionRow {

// The nine keys of the type picker, in the picker's order.
std::span<const std::string_view> keys();
// Each key with its label in the interface language.
std::vector<std::pair<std::string, std::string>> conditionNames();
// The label of a document kind's stored text; any other text comes back
// with its underscores as spaces, untranslated.
std::string kindName(std::string_view storedKind);
// The seven kinds a rule may test or set, by stored text, in picker order.
std::span<const std::string_view> offeredKinds();

// The key of a condition's row; an origin condition shows as "kind".
std::string key(const RuleSpec::Condition& condition);
// The text the row edits: the condition's own text, or the stored text of
// its kind or origin.
std::string text(const RuleSpec::Condition& condition);
// The condition for a key and a text, the text used as it comes. "kind"
// with a text that is no kind gives an invoice; an unknown key, like
// "amountMax", gives an upper amount bound.
RuleSpec::Condition make(std::string_view key, std::string text);
// The example shown in an empty field; empty for "kind" and unknown keys.
std::string placeholder(std::string_view key);
// The text a row starts with when its type is chosen.
std::string startingText(std::string_view key);

// [{value, label}] for the type picker and the kind picker.
QVariantList conditionOptions();
QVariantList kindOptions();

} // namespace ConditionRow

} // namespace rz
