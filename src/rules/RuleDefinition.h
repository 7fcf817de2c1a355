#pragma once

#include "core/RawValue.h"
#include "records/DocumentRecord.h"
#include "records/VATTreatment.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// A rule as a value: when every condition holds for a document (or, at mail
// triage, for a mail's envelope), its actions are carried out. The JSON of
// the conditions and actions is stored in the rule table and carried by the
// rules file, so every case name and text form here is a stored format.
struct RuleSpec {
    // One test on a document. Every case carries one text: the value as
    // entered, or the text form of the kind or origin.
    class Condition {
    public:
        enum class Case {
            senderDomain,
            senderEmail,
            vendorNameContains,
            textContains,
            subjectContains,
            kind,
            amountMin,
            amountMax,
            currency,
            originKind,
        };

        static Condition senderDomain(std::string pattern);
        static Condition senderEmail(std::string address);
        static Condition vendorNameContains(std::string text);
        static Condition textContains(std::string text);
        static Condition subjectContains(std::string text);
        static Condition kind(DocumentRecord::Kind kind);
        // An amount and a currency code as entered, such as "86.40 EUR"; the
        // text is read only when the condition is tested.
        static Condition amountMin(std::string amount);
        static Condition amountMax(std::string amount);
        static Condition currency(std::string code);
        static Condition originKind(DocumentRecord::OriginKind origin);

        Case which() const { return case_; }
        // The payload: the text, or the enumeration's text form.
        const std::string& value() const { return value_; }
        // The payload of a kind or origin condition; absent for other cases.
        std::optional<DocumentRecord::Kind> kindValue() const;
        std::optional<DocumentRecord::OriginKind> originValue() const;

        // The condition's phrase in the interface language.
        std::string words() const;

        // Same case and the same payload; texts that are canonically
        // equivalent Unicode spellings are the same, letter case counts.
        bool operator==(const Condition& other) const;

    private:
        Condition(Case which, std::string value) : case_(which), value_(std::move(value)) {}
        friend struct RuleJSON;
        Case case_;
        std::string value_;
    };

    // One thing a rule does. Six cases carry a text (a name, a tag or the
    // text form of an enumeration); flag, autoApprove and ignore carry none.
    class Action {
    public:
        enum class Case {
            setCategory,
            setEntity,
            setVatTreatment,
            setKind,
            setPaymentStatus,
            flag,
            tag,
            autoApprove,
            ignore,
        };

        static Action setCategory(std::string categoryName);
        static Action setEntity(std::string businessName);
        static Action setVatTreatment(VATTreatment treatment);
        static Action setKind(DocumentRecord::Kind kind);
        static Action setPaymentStatus(DocumentRecord::PaymentStatus status);
        static Action flag();
        static Action tag(std::string tag);
        static Action autoApprove();
        static Action ignore();

        Case which() const { return case_; }
        // The payload; empty for the cases without one.
        const std::string& value() const { return value_; }
        std::optional<VATTreatment> vatTreatmentValue() const;
        std::optional<DocumentRecord::Kind> kindValue() const;
        std::optional<DocumentRecord::PaymentStatus> paymentStatusValue() const;

        // The action's phrase in the interface language.
        std::string words() const;

        bool operator==(const Action& other) const;

    private:
        Action(Case which, std::string value) : case_(which), value_(std::move(value)) {}
        friend struct RuleJSON;
        Case case_;
        std::string value_;
    };

    std::string name;
    std::vector<Condition> when;
    std::vector<Action> then;

    // "When <conditions> → <actions>" in the interface language.
    std::string summary() const;

    // The compact JSON texts of the rule table's `when_json` and `then_json`.
    std::string whenJSONText() const;
    std::string thenJSONText() const;

    // Names equal as text (canonical equivalence), lists equal element by
    // element in order.
    bool operator==(const RuleSpec& other) const;
};

std::string_view toRaw(RuleSpec::Condition::Case which);
std::string_view toRaw(RuleSpec::Action::Case which);

template <>
std::optional<RuleSpec::Condition::Case> fromRaw<RuleSpec::Condition::Case>(std::string_view raw);
template <>
std::optional<RuleSpec::Action::Case> fromRaw<RuleSpec::Action::Case>(std::string_view raw);
template <>
std::span<const RuleSpec::Condition::Case> allCases<RuleSpec::Condition::Case>();
template <>
std::span<const RuleSpec::Action::Case> allCases<RuleSpec::Action::Case>();

// The JSON form of conditions, actions and whole rules: an object with one
// member named after the case, holding {"_0": payload} or {} for a case
// without payload. Reading accepts any layout, ignores members that name no
// case and throws DataCorrupted on anything else (with "Invalid number of
// keys found, expected one." when no member or several name a case).
struct RuleJSON {
    static nlohmann::json write(const RuleSpec::Condition& condition);
    static nlohmann::json write(const RuleSpec::Action& action);
    static nlohmann::json write(const std::vector<RuleSpec::Condition>& conditions);
    static nlohmann::json write(const std::vector<RuleSpec::Action>& actions);
    // {"name": …, "when": […], "then": […]}.
    static nlohmann::json write(const RuleSpec& rule);

    static RuleSpec::Condition readCondition(const nlohmann::json& value);
    static RuleSpec::Action readAction(const nlohmann::json& value);
    static std::vector<RuleSpec::Condition> readConditions(const nlohmann::json& value);
    static std::vector<RuleSpec::Action> readActions(const nlohmann::json& value);
    static RuleSpec readRule(const nlohmann::json& value);

    // The stored texts: parsed, then read as above.
    static std::vector<RuleSpec::Condition> readConditionsText(std::string_view text);
    static std::vector<RuleSpec::Action> readActionsText(std::string_view text);
};

// Stored values of rules as the rules name them in the interface language:
// a document kind ("credit_note" reads "credit note") and a VAT treatment
// ("reverse_charge" reads "reverse charge", "احتساب عكسي"). A value none of
// them knows reads with its underscores as spaces.
namespace RuleWords {
std::string kind(std::string_view stored);
std::string treatment(std::string_view stored);
} // namespace RuleWords

} // namespace rz
