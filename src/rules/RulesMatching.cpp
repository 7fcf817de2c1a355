/*
 * Decides which rules catch a document and merges their actions into one outcome. For each enabled
 * rule, evaluate tests the conditions until one fails, and a rule that passes adds its actions.
 * Conditions are tested by matches against facts gathered from a document, while envelopeMatch
 * answers from a sender and subject alone. A rule can be decided at triage when envelopeMatch has
 * an answer for all its conditions.
 */
#include "core/Currency.h"
#include "core/Money.h"
#include "ocr/UnicodeText.h"
#include "rules/RuleText.h"
#include "rules/Rules.h"

namespace rz {
namespace {

using Condition = RuleSpec::Condition;
using Action = RuleSpec::Action;

// The part after the last at sign, ignoring empty parts; the whole sender
// when it holds none.
std::string_view domainOf(std::string_view sender) {
    std::string_view last;
    std::size_t start = 0;
    while (start <= sender.size()) {
        const std::size_t end = std::min(sender.find('@', start), sender.size());
        if (end > start) {
            last = sender.substr(start, end - start);
        }
        start = end + 1;
    }
    return last;
}

// Only the condition's side is lower-cased and trimmed. The sender is compared as it stands, so it
// must arrive in lower case to match.
bool domainMatches(std::string_view payload, std::string_view sender) {
    // Kept in a named string because pattern is a view and needs text that outlives it.
    const std::string lowered = RuleText::lowerCased(payload);
    const std::string_view pattern = RuleText::trimmed(lowered);
    const std::string_view domain = domainOf(sender);
    if (pattern.starts_with("*.")) {
        const std::string_view base = pattern.substr(2);
        // A leading *. covers the base domain itself and its subdomains. For *.example.com,
        // mail.example.com matches because the character before the base is a dot, while
        // badexample.com has a d there and does not.
        return domain == base || (domain.size() > base.size() && domain.ends_with(base) &&
                                  domain[domain.size() - base.size() - 1] == '.');
    }
    return domain == pattern;
}

// An amount condition: "86.40 EUR" (or "86,40 eur") against the document's
// total in that very currency; amounts are never converted.
bool amountMatches(const Condition& condition, const DocumentRecord& document) {
    const auto pieces = piecesBetweenSpaces(condition.value());
    // Exactly an amount and a currency code are expected. An amount with a space inside, such as 1
    // 200 EUR, gives three pieces and never matches.
    if (pieces.size() != 2) {
        return false;
    }
    const auto currency = Currency::fromCode(pieces[1]);
    // A document without a currency or a total fails both a minimum and a maximum.
    if (!currency || document.currency != currency || !document.totalMinor) {
        return false;
    }
    std::string amount(pieces[0]);
    std::replace(amount.begin(), amount.end(), ',', '.');
    std::int64_t threshold = 0;
    try {
        // The comparison is made in minor units: 86.40 EUR becomes 8640. An amount that cannot be
        // parsed makes the condition fail instead of stopping the evaluation.
        threshold = Money::parse(amount, *currency).minor;
    } catch (const MoneyError&) {
        return false;
    }
    // Both bounds are inclusive, so a total of 8640 meets a minimum and a maximum of 86.40 EUR
    // alike.
    return condition.which() == Condition::Case::amountMin ? *document.totalMinor >= threshold
                                                           : *document.totalMinor <= threshold;
}

// All conditions must hold, and the first that fails ends the test. A list without conditions
// yields true; Rules::save refuses to store such a rule.
bool ruleMatches(const RuleSpec& rule, const Rules::Facts& facts) {
    for (const auto& condition : rule.when) {
        if (!Rules::matches(condition, facts)) {
            return false;
        }
    }
    return true;
}

} // namespace

Rules::Facts Rules::facts(const DocumentRecord& document, Connection& connection) {
    return RuleFacts::of(document, connection);
}

// No value means that sender and subject cannot decide the condition, which is different from
// false, a decided mismatch. Callers must keep the two apart.
std::optional<bool> Rules::envelopeMatch(const Condition& condition, std::string_view sender,
                                         std::string_view subject) {
    switch (condition.which()) {
    case Condition::Case::senderDomain:
        return domainMatches(condition.value(), sender);
    case Condition::Case::senderEmail:
        return sender == RuleText::trimmed(RuleText::lowerCased(condition.value()));
    case Condition::Case::subjectContains:
        // An empty search text is contained in every subject, so it is ruled out first; otherwise
        // the condition would hold for all of them.
        return !condition.value().empty() &&
               RuleText::foldedContains(RuleText::folded(subject), condition.value());
    default:
        return std::nullopt;
    }
}

bool Rules::matches(const Condition& condition, const Facts& facts) {
    const DocumentRecord& document = facts.doc();
    switch (condition.which()) {
    case Condition::Case::senderDomain:
    case Condition::Case::senderEmail:
        // The dereference relies on envelopeMatch giving an answer for both sender conditions.
        // Removing either case there would break this line.
        return *envelopeMatch(condition, facts.senderEmail(), facts.subject());
    case Condition::Case::subjectContains:
        // The same test as on the envelope, on the subject folded once.
        return !condition.value().empty() &&
               RuleText::foldedContains(facts.foldedSubject(), condition.value());
    case Condition::Case::vendorNameContains:
        return !condition.value().empty() &&
               RuleText::foldedContains(facts.foldedVendor(), condition.value());
    case Condition::Case::textContains:
        return !condition.value().empty() &&
               RuleText::foldedContains(facts.foldedText(), condition.value());
    case Condition::Case::kind:
        return condition.kindValue() == document.kind;
    case Condition::Case::originKind:
        return condition.originValue() == document.originKind;
    case Condition::Case::currency:
        return document.currency && document.currency->code() == upperCased(condition.value());
    case Condition::Case::amountMin:
    case Condition::Case::amountMax:
        return amountMatches(condition, document);
    }
    return false;
}

// Asks envelopeMatch with empty texts and looks only at whether an answer comes back, not at what
// it is. The check for an empty list is needed because all_of returns true for one.
bool Rules::checkableAtTriage(const RuleSpec& rule) {
    if (rule.when.empty()) {
        return false;
    }
    return std::all_of(rule.when.begin(), rule.when.end(), [](const Condition& condition) {
        return envelopeMatch(condition, {}, {}).has_value();
    });
}

// Expects the rules in priority order, as Rules::load returns them. For category, entity, VAT
// treatment, kind and payment status the first value stays, while tags and flags add up. If the
// first rule sets Travel and the second sets Meals and a tag, the outcome is Travel with that tag,
// and both rules are listed as matched.
Rules::Outcome Rules::evaluate(const std::vector<Rule>& rules, const Facts& facts) {
    Outcome outcome;
    for (const auto& [record, spec] : rules) {
        if (!record.enabled || !ruleMatches(spec, facts)) {
            continue;
        }
        outcome.matched.push_back(record.id);
        for (const auto& action : spec.then) {
            switch (action.which()) {
            case Action::Case::setCategory:
                if (!outcome.category) {
                    outcome.category = action.value();
                }
                break;
            case Action::Case::setEntity:
                if (!outcome.entity) {
                    outcome.entity = action.value();
                }
                break;
            case Action::Case::setVatTreatment:
                if (!outcome.vatTreatment) {
                    outcome.vatTreatment = action.vatTreatmentValue();
                }
                break;
            case Action::Case::setKind:
                if (!outcome.kind) {
                    outcome.kind = action.kindValue();
                }
                break;
            case Action::Case::setPaymentStatus:
                if (!outcome.paymentStatus) {
                    outcome.paymentStatus = action.paymentStatusValue();
                }
                break;
            case Action::Case::tag:
                outcome.tags.push_back(action.value());
                break;
            case Action::Case::flag:
                // A flag is recorded under the name of the rule that raised it, not under a value
                // of the action.
                outcome.flags.push_back(spec.name);
                break;
            case Action::Case::autoApprove:
                // These two switches are only ever turned on, so one matching rule is enough and a
                // later one cannot take it back.
                outcome.autoApprove = true;
                break;
            case Action::Case::ignore:
                outcome.ignore = true;
                break;
            }
        }
    }
    return outcome;
}

} // namespace rz
