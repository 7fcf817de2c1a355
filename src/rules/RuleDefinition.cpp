/*
 * Builds rule conditions and actions, phrases them for people, and turns them into JSON and back.
 * A condition or an action is a pair of case and text, and the two case tables tie each case to
 * the name that serves as its JSON key. Writing wraps the payload under that name; reading lets
 * caseMember find the case, then checks the text with payloadOf or enumerationPayload, and throws
 * DataCorrupted where the shape is wrong. The words methods feed RuleSpec::summary, with kinds and
 * VAT treatments phrased by RuleWords.
 */
#include "rules/RuleDefinition.h"

#include "core/Error.h"
#include "core/Localized.h"
#include "ledger/Duplicates.h"
#include "rules/RuleText.h"
#include "store/JSONText.h"

#include <nlohmann/json.hpp>

namespace rz {
namespace {

using Condition = RuleSpec::Condition;
using Action = RuleSpec::Action;

// These names are the JSON keys of stored rules: changing one makes caseMember skip that key, so a
// rule already saved with it no longer reads.
constexpr auto conditionCases = rawTextCases<Condition::Case>({
    {Condition::Case::senderDomain, "senderDomain"},
    {Condition::Case::senderEmail, "senderEmail"},
    {Condition::Case::vendorNameContains, "vendorNameContains"},
    {Condition::Case::textContains, "textContains"},
    {Condition::Case::subjectContains, "subjectContains"},
    {Condition::Case::kind, "kind"},
    {Condition::Case::amountMin, "amountMin"},
    {Condition::Case::amountMax, "amountMax"},
    {Condition::Case::currency, "currency"},
    {Condition::Case::originKind, "originKind"},
});

constexpr auto actionCases = rawTextCases<Action::Case>({
    {Action::Case::setCategory, "setCategory"},
    {Action::Case::setEntity, "setEntity"},
    {Action::Case::setVatTreatment, "setVatTreatment"},
    {Action::Case::setKind, "setKind"},
    {Action::Case::setPaymentStatus, "setPaymentStatus"},
    {Action::Case::flag, "flag"},
    {Action::Case::tag, "tag"},
    {Action::Case::autoApprove, "autoApprove"},
    {Action::Case::ignore, "ignore"},
});

// Shared by both failures of caseMember, no known key and more than one.
constexpr std::string_view keyCountMessage = "Invalid number of keys found, expected one.";

// A stored text form shown to people: "credit_note" reads "credit note".
std::string spacedOut(std::string_view raw) {
    std::string text(raw);
    for (char& c : text) {
        if (c == '_') {
            c = ' ';
        }
    }
    return text;
}

// RuleJSON::write gives these cases an empty object, and readAction lists the same three. The two
// must agree: a case added here but not there would be written as {} and then refused for lacking
// "_0".
bool hasNoPayload(Action::Case which) {
    return which == Action::Case::flag || which == Action::Case::autoApprove ||
           which == Action::Case::ignore;
}

// The one member of `value` that names a case of the table, and its case.
template <class Case, class Table>
std::pair<Case, const nlohmann::json*> caseMember(const nlohmann::json& value, const Table& table) {
    if (!value.is_object()) {
        throw DataCorrupted("a rule condition or action must be a JSON object");
    }
    // The search runs through every member instead of stopping at the first match, so a second
    // case is noticed. {"note":1,"flag":{}} gives flag, while {"flag":{},"tag":{"_0":"x"}} throws.
    std::optional<std::pair<Case, const nlohmann::json*>> found;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const auto which = table.find(it.key());
        if (!which) {
            continue;
        }
        if (found) {
            throw DataCorrupted(std::string(keyCountMessage));
        }
        found.emplace(*which, &it.value());
    }
    if (!found) {
        throw DataCorrupted(std::string(keyCountMessage));
    }
    // Holds for cases without payload too: {"flag":true} is refused, {"flag":{}} is accepted.
    if (!found->second->is_object()) {
        throw DataCorrupted("the value of \"" + std::string(table.raw(found->first)) +
                            "\" must be a JSON object");
    }
    // The pointer leads into `value`, so the caller must keep that JSON alive while it uses the
    // result.
    return *found;
}

// The payload must be a JSON string: {"_0":86.4} throws even for an amount. An empty string
// passes.
std::string payloadOf(const nlohmann::json& inner, std::string_view caseName) {
    const auto payload = inner.find("_0");
    if (payload == inner.end() || !payload->is_string()) {
        throw DataCorrupted("\"" + std::string(caseName) + "\" needs the text \"_0\"");
    }
    return payload->get<std::string>();
}

// Checks the text against the enumeration but hands back the text itself, since conditions and
// actions hold text. A kind read this way is therefore sure to have a kindValue.
template <class Enumeration>
std::string enumerationPayload(const nlohmann::json& inner, std::string_view caseName) {
    std::string payload = payloadOf(inner, caseName);
    if (!fromRaw<Enumeration>(payload)) {
        throw DataCorrupted("\"" + std::string(caseName) + "\" has an unknown value");
    }
    return payload;
}

// The inner object is written even without a payload, giving {"flag":{}}, because caseMember
// requires an object there. A present but empty text still writes "_0".
nlohmann::json caseObject(std::string_view caseName, const std::optional<std::string>& payload) {
    nlohmann::json inner = nlohmann::json::object();
    if (payload) {
        inner["_0"] = *payload;
    }
    nlohmann::json object = nlohmann::json::object();
    object[std::string(caseName)] = std::move(inner);
    return object;
}

// Needed before looping: nlohmann::json also lets a loop run over an object's values or a single
// scalar, and null would pass as an empty list. The result refers to the argument and copies
// nothing.
const nlohmann::json& arrayOf(const nlohmann::json& value) {
    if (!value.is_array()) {
        throw DataCorrupted("a list of rule conditions or actions must be a JSON array");
    }
    return value;
}

// Turns the parser's exception into DataCorrupted, so callers meet one error type for bad syntax
// and bad shape alike. Empty text fails here as well.
nlohmann::json parsedRuleJSON(std::string_view text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        throw DataCorrupted(std::string("rule JSON does not parse: ") + error.what());
    }
}

} // namespace

namespace RuleWords {

// The comparison is exact and letter case counts: "Invoice" matches none of these and comes back
// unchanged from the last line.
std::string kind(std::string_view stored) {
    if (stored == "invoice")
        return L("invoice", {}, "Rule editor: a document kind");
    if (stored == "receipt")
        return L("receipt", {}, "Rule editor: a document kind");
    if (stored == "credit_note")
        return L("credit note", {}, "Rule editor: a document kind");
    if (stored == "statement")
        return L("statement", {}, "Rule editor: a document kind");
    if (stored == "payout")
        return L("payout", {}, "Rule editor: a document kind");
    if (stored == "contract")
        return L("contract", {}, "Rule editor: a document kind");
    if (stored == "other")
        return L("other", {}, "Rule editor: a document kind");
    return spacedOut(stored);
}

// Known treatments take their wording from Duplicates, so both places name them alike.
std::string treatment(std::string_view stored) {
    if (const auto known = fromRaw<VATTreatment>(stored))
        return Duplicates::treatmentName(*known);
    return spacedOut(stored);
}

} // namespace RuleWords

// Provides the toRaw and fromRaw conversions used below from the two tables.
RZ_RAW_TEXT_CASES(RuleSpec::Condition::Case, conditionCases);
RZ_RAW_TEXT_CASES(RuleSpec::Action::Case, actionCases);

// The factories that take text store it as given, with no check or normalising; those that take an
// enumeration store its text form.
Condition Condition::senderDomain(std::string pattern) {
    return {Case::senderDomain, std::move(pattern)};
}
Condition Condition::senderEmail(std::string address) {
    return {Case::senderEmail, std::move(address)};
}
Condition Condition::vendorNameContains(std::string text) {
    return {Case::vendorNameContains, std::move(text)};
}
Condition Condition::textContains(std::string text) {
    return {Case::textContains, std::move(text)};
}
Condition Condition::subjectContains(std::string text) {
    return {Case::subjectContains, std::move(text)};
}
Condition Condition::kind(DocumentRecord::Kind kind) {
    return {Case::kind, std::string(toRaw(kind))};
}
Condition Condition::amountMin(std::string amount) {
    return {Case::amountMin, std::move(amount)};
}
Condition Condition::amountMax(std::string amount) {
    return {Case::amountMax, std::move(amount)};
}
Condition Condition::currency(std::string code) {
    return {Case::currency, std::move(code)};
}
Condition Condition::originKind(DocumentRecord::OriginKind origin) {
    return {Case::originKind, std::string(toRaw(origin))};
}

// The case is tested first because other payloads may look like a kind: a textContains condition
// holding "invoice" must not yield one.
std::optional<DocumentRecord::Kind> Condition::kindValue() const {
    return case_ == Case::kind ? fromRaw<DocumentRecord::Kind>(value_) : std::nullopt;
}

std::optional<DocumentRecord::OriginKind> Condition::originValue() const {
    return case_ == Case::originKind ? fromRaw<DocumentRecord::OriginKind>(value_) : std::nullopt;
}

// The case counts even where the phrases agree: senderDomain and senderEmail with one text read
// the same in words() but are not equal.
bool Condition::operator==(const Condition& other) const {
    return case_ == other.case_ && RuleText::sameText(value_, other.value_);
}

// Each case returns from the switch, so the last line serves just a value outside the enumeration.
std::string Condition::words() const {
    switch (case_) {
    case Case::senderDomain:
    case Case::senderEmail:
        return L("the sender is %@", {value_}, "A rule condition");
    case Case::vendorNameContains:
        return L("the vendor contains “%@”", {value_}, "A rule condition");
    case Case::textContains:
        return L("the text contains “%@”", {value_}, "A rule condition");
    case Case::subjectContains:
        return L("the subject contains “%@”", {value_}, "A rule condition");
    case Case::kind:
        return L("the kind is %@", {RuleWords::kind(value_)},
                 "A rule condition; the kind is a document kind such as invoice");
    case Case::amountMin:
        return L("the total is at least %@", {value_},
                 "A rule condition; an amount such as 86.40 EUR");
    case Case::amountMax:
        return L("the total is at most %@", {value_},
                 "A rule condition; an amount such as 86.40 EUR");
    case Case::currency:
        return L("the currency is %@", {value_}, "A rule condition");
    case Case::originKind:
        // Origins have no translated names here; the stored text is shown with its underscores as
        // spaces.
        return L("it came from %@", {spacedOut(value_)},
                 "A rule condition; the origin such as email or upload");
    }
    return value_;
}

Action Action::setCategory(std::string categoryName) {
    return {Case::setCategory, std::move(categoryName)};
}
Action Action::setEntity(std::string businessName) {
    return {Case::setEntity, std::move(businessName)};
}
Action Action::setVatTreatment(VATTreatment treatment) {
    return {Case::setVatTreatment, std::string(toRaw(treatment))};
}
Action Action::setKind(DocumentRecord::Kind kind) {
    return {Case::setKind, std::string(toRaw(kind))};
}
Action Action::setPaymentStatus(DocumentRecord::PaymentStatus status) {
    return {Case::setPaymentStatus, std::string(toRaw(status))};
}
Action Action::flag() {
    return {Case::flag, {}};
}
Action Action::tag(std::string tag) {
    return {Case::tag, std::move(tag)};
}
Action Action::autoApprove() {
    return {Case::autoApprove, {}};
}
Action Action::ignore() {
    return {Case::ignore, {}};
}

// As with conditions, the case guards the conversion, so a tag spelled like a treatment gives no
// treatment.
std::optional<VATTreatment> Action::vatTreatmentValue() const {
    return case_ == Case::setVatTreatment ? fromRaw<VATTreatment>(value_) : std::nullopt;
}

std::optional<DocumentRecord::Kind> Action::kindValue() const {
    return case_ == Case::setKind ? fromRaw<DocumentRecord::Kind>(value_) : std::nullopt;
}

std::optional<DocumentRecord::PaymentStatus> Action::paymentStatusValue() const {
    return case_ == Case::setPaymentStatus ? fromRaw<DocumentRecord::PaymentStatus>(value_)
                                           : std::nullopt;
}

bool Action::operator==(const Action& other) const {
    return case_ == other.case_ && RuleText::sameText(value_, other.value_);
}

// A category is shown by its bare name and a tag with a leading "#"; the other cases get a phrase
// or a stored value's name.
std::string Action::words() const {
    switch (case_) {
    case Case::setCategory:
        return value_;
    case Case::setEntity:
        return L("file under %@", {value_}, "A rule action; the name of a business");
    case Case::setVatTreatment:
        return RuleWords::treatment(value_);
    case Case::setKind:
        return L("kind %@", {RuleWords::kind(value_)}, "A rule action: set the document kind");
    case Case::setPaymentStatus:
        // An absent status compares unequal to paid, so an unreadable text falls through and is
        // shown as stored, as are the other statuses.
        if (paymentStatusValue() == DocumentRecord::PaymentStatus::paid) {
            return L("paid", {}, "A rule action: mark as paid");
        }
        return value_;
    case Case::flag:
        return L("flag for a look", {}, "A rule action");
    case Case::tag:
        return "#" + value_;
    case Case::autoApprove:
        return L("approve automatically", {}, "A rule action");
    case Case::ignore:
        return L("ignore it (not a document)", {}, "A rule action");
    }
    return value_;
}

// Two conditions, sender x and kind invoice, with the action flag read in English as "When the
// sender is x and the kind is invoice → flag for a look". The separator goes before each part but
// the first.
std::string RuleSpec::summary() const {
    std::string conditions;
    const std::string conditionSeparator =
        L(" and ", {}, "Joins a rule's conditions: “the sender is x and the kind is invoice”");
    for (std::size_t i = 0; i < when.size(); ++i) {
        conditions += (i == 0 ? "" : conditionSeparator) + when[i].words();
    }
    if (conditions.empty()) {
        conditions = L("anything", {}, "A rule with no condition: “When anything → …”");
    }
    std::string actions;
    const std::string actionSeparator = L(", ", {}, "Joins a rule's actions");
    for (std::size_t i = 0; i < then.size(); ++i) {
        actions += (i == 0 ? "" : actionSeparator) + then[i].words();
    }
    if (actions.empty()) {
        actions = L("nothing", {}, "A rule with no action: “When … → nothing”");
    }
    return L("When %@ → %@", {conditions, actions},
             "A rule's summary: its conditions, then its actions");
}

// Uses the same writer as the whole-rule JSON, so readConditionsText can read the result back.
std::string RuleSpec::whenJSONText() const {
    return JSONText::compact(RuleJSON::write(when));
}

std::string RuleSpec::thenJSONText() const {
    return JSONText::compact(RuleJSON::write(then));
}

// The lists compare through the operators above, so canonical equivalence applies to payloads as
// well as to the name.
bool RuleSpec::operator==(const RuleSpec& other) const {
    return RuleText::sameText(name, other.name) && when == other.when && then == other.then;
}

// The text becomes a present optional, so a condition with an empty text still writes "_0" and can
// be read again.
nlohmann::json RuleJSON::write(const Condition& condition) {
    return caseObject(toRaw(condition.which()), condition.value());
}

// autoApprove becomes {"autoApprove":{}}, and a tag "travel" becomes {"tag":{"_0":"travel"}}.
nlohmann::json RuleJSON::write(const Action& action) {
    return caseObject(toRaw(action.which()), hasNoPayload(action.which())
                                                 ? std::nullopt
                                                 : std::optional<std::string>(action.value()));
}

nlohmann::json RuleJSON::write(const std::vector<Condition>& conditions) {
    // Started as an array because a default nlohmann::json is null, which arrayOf would refuse
    // when an empty list is read back.
    nlohmann::json array = nlohmann::json::array();
    for (const auto& condition : conditions) {
        array.push_back(write(condition));
    }
    return array;
}

nlohmann::json RuleJSON::write(const std::vector<Action>& actions) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& action : actions) {
        array.push_back(write(action));
    }
    return array;
}

nlohmann::json RuleJSON::write(const RuleSpec& rule) {
    // nlohmann::json takes this list as an object because every inner pair starts with a string.
    // It keeps members sorted by key, not in the order given here.
    return nlohmann::json{
        {"name", rule.name}, {"when", write(rule.when)}, {"then", write(rule.then)}};
}

Condition RuleJSON::readCondition(const nlohmann::json& value) {
    const auto [which, inner] = caseMember<Condition::Case>(value, conditionCases);
    const std::string_view name = toRaw(which);
    // A new case whose payload is an enumeration needs its own branch; the default accepts any
    // text, so a malformed amount passes here.
    switch (which) {
    case Condition::Case::kind:
        return Condition(which, enumerationPayload<DocumentRecord::Kind>(*inner, name));
    case Condition::Case::originKind:
        return Condition(which, enumerationPayload<DocumentRecord::OriginKind>(*inner, name));
    default:
        return Condition(which, payloadOf(*inner, name));
    }
}

Action RuleJSON::readAction(const nlohmann::json& value) {
    const auto [which, inner] = caseMember<Action::Case>(value, actionCases);
    const std::string_view name = toRaw(which);
    switch (which) {
    case Action::Case::setVatTreatment:
        return Action(which, enumerationPayload<VATTreatment>(*inner, name));
    case Action::Case::setKind:
        return Action(which, enumerationPayload<DocumentRecord::Kind>(*inner, name));
    case Action::Case::setPaymentStatus:
        return Action(which, enumerationPayload<DocumentRecord::PaymentStatus>(*inner, name));
    case Action::Case::flag:
    case Action::Case::autoApprove:
    case Action::Case::ignore:
        // Whatever the inner object holds is dropped, so {"flag":{"_0":"x"}} equals
        // Action::flag().
        return Action(which, {});
    default:
        return Action(which, payloadOf(*inner, name));
    }
}

// One bad element throws and no partial list is returned; order and duplicates are kept.
std::vector<Condition> RuleJSON::readConditions(const nlohmann::json& value) {
    std::vector<Condition> conditions;
    for (const auto& element : arrayOf(value)) {
        conditions.push_back(readCondition(element));
    }
    return conditions;
}

std::vector<Action> RuleJSON::readActions(const nlohmann::json& value) {
    std::vector<Action> actions;
    for (const auto& element : arrayOf(value)) {
        actions.push_back(readAction(element));
    }
    return actions;
}

// An empty "when" or "then" array is accepted, but a missing one is not. Members with other names
// are ignored.
RuleSpec RuleJSON::readRule(const nlohmann::json& value) {
    if (!value.is_object()) {
        throw DataCorrupted("a rule must be a JSON object");
    }
    const auto name = value.find("name");
    const auto when = value.find("when");
    const auto then = value.find("then");
    if (name == value.end() || !name->is_string() || when == value.end() || then == value.end()) {
        throw DataCorrupted("a rule needs \"name\", \"when\" and \"then\"");
    }
    // Braces evaluate left to right, so a fault in "when" is reported before one in "then".
    return RuleSpec{name->get<std::string>(), readConditions(*when), readActions(*then)};
}

// The parsed JSON lives until the call ends, which is enough because the conditions hold their own
// copies of the texts.
std::vector<Condition> RuleJSON::readConditionsText(std::string_view text) {
    return readConditions(parsedRuleJSON(text));
}

std::vector<Action> RuleJSON::readActionsText(std::string_view text) {
    return readActions(parsedRuleJSON(text));
}

} // namespace rz
