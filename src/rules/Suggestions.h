#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "core/RawValue.h"
#include "rules/RuleDefinition.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz {

class Store;

// Offers that grow from the reviewer's repeated corrections: once documents
// of one vendor, or of one sender's domain, have been set to the same
// category or VAT treatment often enough, remember it as the vendor's
// default, or make a rule of it.
namespace Corrections {

// A counter is offered from this many corrections on.
inline constexpr std::int64_t threshold = 3;

struct Suggestion {
    enum class Scope { vendor, senderDomain };

    Scope scope;
    // The vendor's id, or the domain.
    std::string key;
    // The vendor's name, or the domain.
    std::string label;
    // "category" or "vat_treatment".
    std::string attribute;
    // The category's id, or the treatment's stored text.
    std::string value;
    // The category's name (its id when the business has no such category
    // any more), or the treatment with spaces for underscores.
    std::string valueName;
    std::int64_t count = 0;
    // The document whose edit led to the offer.
    std::string documentID;

    // scope|key|attribute|value.
    std::string id() const;
    bool remembersVendor() const { return scope == Scope::vendor; }
    // The question shown, in the interface language.
    std::string text() const;
    // The rule a sender-domain offer drafts: the condition on the label, the
    // action setting the value.
    RuleSpec rule() const;

    bool operator==(const Suggestion&) const = default;
};

// The offer to show after the reviewer set the document's category or VAT
// treatment (`attribute`, or either when absent): the first counter of the
// document's vendor, then of its sender domain, that reached the threshold,
// is not dismissed, and is not already the vendor's default or what the
// rules set. None while suggestions are switched off. One read.
std::optional<Suggestion> suggestion(Store& store, std::string_view documentID,
                                     const std::optional<std::string>& attribute);

// Makes a vendor offer's value the vendor's default and notes it in the
// history; a sender-domain offer is left to the rule editor.
void remember(Store& store, const Suggestion& suggestion, Instant now);

// Silences every counter of the offer's vendor or domain in its business.
void dismiss(Store& store, const Suggestion& suggestion);

// Switches rule suggestions off in the application settings.
void stopSuggesting(Store& store, Instant now, LocalDate today);

} // namespace Corrections

std::string_view toRaw(Corrections::Suggestion::Scope scope);

template <>
std::optional<Corrections::Suggestion::Scope>
fromRaw<Corrections::Suggestion::Scope>(std::string_view raw);

template <>
std::span<const Corrections::Suggestion::Scope> allCases<Corrections::Suggestion::Scope>();

} // namespace rz
