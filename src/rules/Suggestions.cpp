/*
 * Turns counted corrections into an offer and carries out the reviewer's answer to it. Asking for
 * an offer collects the document's category and treatment as candidates, then looks them up in
 * correction_counter, first under the vendor and then under the sender domain. The Suggestion
 * returned is a plain value holding what its wording, its drafted rule and the later answer need.
 * Answers act through the store: a remembered value becomes a vendor default, which by itself
 * stops the same offer, while a dismissal marks the counters.
 */
#include "rules/Suggestions.h"

#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "ledger/AppSettings.h"
#include "ledger/Corrections.h"
#include "records/CategoryRecord.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "rules/RuleText.h"
#include "rules/Rules.h"
#include "store/Store.h"

namespace rz {
namespace {

using Suggestion = Corrections::Suggestion;

// These texts are matched against the scope column of correction_counter, so changing one would
// leave rows stored under the old text unfound.
constexpr auto scopeCases = rawTextCases<Suggestion::Scope>({
    {Suggestion::Scope::vendor, "vendor"},
    {Suggestion::Scope::senderDomain, "sender_domain"},
});

// Matched against the counter's attribute column, and against the attribute a caller of suggestion
// passes in.
constexpr std::string_view categoryAttribute = "category";
constexpr std::string_view treatmentAttribute = "vat_treatment";

// The treatments whose corrections are counted ("unknown" is not one).
bool countedTreatment(VATTreatment treatment) {
    return treatment != VATTreatment::unknown;
}

// A value the document has now, in the form the counters are searched by: a category's id or a
// treatment's raw text.
struct Candidate {
    std::string attribute;
    std::string value;
};

// The key finds the counter, the label is what the reviewer reads; they differ for a vendor, whose
// key is its id.
struct ScopeOfDocument {
    Suggestion::Scope scope;
    std::string key;
    std::string label;
};

// Whether the vendor's default or the rules already give the candidate.
bool alreadyGiven(const Candidate& candidate, const std::optional<VendorRecord>& vendor,
                  const Rules::Outcome& outcome,
                  const std::map<std::string, std::string>& categoryNames) {
    if (candidate.attribute == categoryAttribute) {
        if (vendor && vendor->defaultCategoryId == candidate.value) {
            return true;
        }
        // A rule's outcome gives the category by name while the candidate holds an id, so the id
        // is turned into a name before the two are compared.
        const auto found = categoryNames.find(candidate.value);
        const std::string name = found == categoryNames.end() ? std::string() : found->second;
        return outcome.category && RuleText::sameIgnoringCase(*outcome.category, name);
    }
    const auto treatment = fromRaw<VATTreatment>(candidate.value);
    // Both sides are optional, and two empty optionals compare equal; testing the default first
    // keeps a vendor without one from matching a text that reads as no treatment.
    if (vendor && vendor->defaultVatTreatment && treatment == vendor->defaultVatTreatment) {
        return true;
    }
    return outcome.vatTreatment && outcome.vatTreatment == treatment;
}

// For display only in the case of a treatment: its underscores are gone, so code that needs the
// treatment back must decode the value, as rule does.
std::string valueNameOf(const Candidate& candidate,
                        const std::map<std::string, std::string>& categoryNames) {
    if (candidate.attribute == categoryAttribute) {
        const auto found = categoryNames.find(candidate.value);
        return found == categoryNames.end() ? candidate.value : found->second;
    }
    std::string name = candidate.value;
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

// Tries the vendor before the domain and, within each, the candidates in the order given,
// returning the first that passes every test. With both scopes and both candidates that means up
// to four lookups: vendor category, vendor treatment, domain category, domain treatment.
std::optional<Suggestion> firstOffer(const DocumentRecord& document,
                                     const std::vector<Candidate>& candidates,
                                     Connection& connection) {
    const auto vendor = document.vendorId
                            ? Record::fetchOne<VendorRecord>(connection, {*document.vendorId})
                            : std::nullopt;
    const auto domain = Corrections::senderDomain(document, connection);
    const auto outcome = Rules::evaluate(Rules::load(connection, document.entityId),
                                         Rules::facts(document, connection));
    std::map<std::string, std::string> categoryNames;
    connection.forEachRow("SELECT id, name FROM category WHERE entity_id = ?", {document.entityId},
                          [&](const Row& row) {
                              categoryNames.emplace(row.get<std::string>(0),
                                                    row.get<std::string>(1));
                          });

    std::vector<ScopeOfDocument> scopes;
    if (vendor) {
        scopes.push_back({Suggestion::Scope::vendor, vendor->id, vendor->name});
    }
    if (domain) {
        scopes.push_back({Suggestion::Scope::senderDomain, *domain, *domain});
    }
    for (const auto& scope : scopes) {
        for (const auto& candidate : candidates) {
            // This test does not look at the scope, so a value that is already the vendor's
            // default is not offered for the sender's domain either.
            if (alreadyGiven(candidate, vendor, outcome, categoryNames)) {
                continue;
            }
            const auto counter = connection.fetchOne(
                "SELECT count, dismissed FROM correction_counter WHERE entity_id = ? AND scope = ? "
                "AND key = ? AND attribute = ? AND value = ?",
                {document.entityId, std::string(toRaw(scope.scope)), scope.key, candidate.attribute,
                 candidate.value});
            if (!counter) {
                continue;
            }
            const auto count = counter->get<std::int64_t>(0);
            // With the threshold at 3, a count of 2 is passed over and a count of 3 is offered,
            // unless the row is marked dismissed. A row that fails only moves the search on to the
            // next candidate or scope.
            if (count < Corrections::threshold || counter->get<std::int64_t>(1) != 0) {
                continue;
            }
            // Filled by position in the order the fields are declared; key, label, attribute,
            // value and valueName are all texts, so a swap would still compile.
            return Suggestion{scope.scope,     scope.key,
                              scope.label,     candidate.attribute,
                              candidate.value, valueNameOf(candidate, categoryNames),
                              count,           document.id};
        }
    }
    return std::nullopt;
}

} // namespace

RZ_RAW_TEXT_CASES(Corrections::Suggestion::Scope, scopeCases);

// Count and document are left out, so an offer such as "vendor|v1|category|c1" keeps its id when
// the count grows or another document brings it up.
std::string Suggestion::id() const {
    return std::string(toRaw(scope)) + "|" + key + "|" + attribute + "|" + value;
}

std::string Suggestion::text() const {
    if (scope == Scope::vendor) {
        // The label fills the first and the last place. The cast gives %lld the long long it
        // expects, also where int64_t is a different type.
        return L("You've set %@ to %@ %lld times. Remember it for %@?",
                 {label, valueName, static_cast<long long>(count), label},
                 "A vendor, a category or VAT treatment, a count; then the vendor again");
    }
    return L("You've set mail from %@ to %@ %lld times. Make a rule?",
             {label, valueName, static_cast<long long>(count)},
             "An email domain, a category or VAT treatment, a count");
}

RuleSpec Suggestion::rule() const {
    RuleSpec spec;
    spec.name = label + " → " + valueName;
    spec.when = {scope == Scope::vendor ? RuleSpec::Condition::vendorNameContains(label)
                                        : RuleSpec::Condition::senderDomain(label)};
    // The category action takes the name, while the treatment action decodes the raw value. An
    // offer for example.com and the category Travel drafts a rule named "example.com → Travel".
    if (attribute == categoryAttribute) {
        spec.then = {RuleSpec::Action::setCategory(valueName)};
    } else {
        spec.then = {RuleSpec::Action::setVatTreatment(
            fromRaw<VATTreatment>(value).value_or(VATTreatment::standard))};
    }
    return spec;
}

std::optional<Suggestion> Corrections::suggestion(Store& store, std::string_view documentID,
                                                  const std::optional<std::string>& attribute) {
    return store.writer().read([&](Connection& connection) -> std::optional<Suggestion> {
        const auto document =
            Record::fetchOne<DocumentRecord>(connection, {std::string(documentID)});
        if (!document) {
            return std::nullopt;
        }
        // Looked up for the document's own business; only the text "false" switches offers off.
        if (Store::setting("rules.suggest", document->entityId, connection) == "false") {
            return std::nullopt;
        }
        std::vector<Candidate> candidates;
        // The category goes in first, so within a scope it is offered ahead of the treatment.
        if (document->categoryId) {
            candidates.push_back({std::string(categoryAttribute), *document->categoryId});
        }
        if (document->vatTreatment && countedTreatment(*document->vatTreatment)) {
            candidates.push_back(
                {std::string(treatmentAttribute), std::string(toRaw(*document->vatTreatment))});
        }
        // Narrows the search to one kind of edit; a name other than the two attributes leaves no
        // candidate and so no offer.
        if (attribute) {
            std::erase_if(candidates, [&](const Candidate& candidate) {
                return candidate.attribute != *attribute;
            });
        }
        // Ends here before the vendor, the rules and the counters are read for nothing.
        if (candidates.empty()) {
            return std::nullopt;
        }
        return firstOffer(*document, candidates, connection);
    });
}

void Corrections::remember(Store& store, const Suggestion& suggestion, Instant now) {
    // Only a vendor offer's key is a vendor id; a domain must not reach the lookup below.
    if (suggestion.scope != Suggestion::Scope::vendor) {
        return;
    }
    store.writer().write([&](Connection& connection) {
        auto vendor = Record::fetchOne<VendorRecord>(connection, {suggestion.key});
        // The vendor may have gone since the offer was made; then neither a default nor an event
        // is written.
        if (!vendor) {
            return;
        }
        if (suggestion.attribute == categoryAttribute) {
            vendor->defaultCategoryId = suggestion.value;
        } else {
            vendor->defaultVatTreatment = fromRaw<VATTreatment>(suggestion.value);
        }
        Record::update(connection, *vendor);
        // The event points to the document only if it still exists. Its business comes from the
        // vendor, so the history entry is written even when the document has gone.
        const bool documentThere =
            Record::fetchOne<DocumentRecord>(connection, {suggestion.documentID}).has_value();
        Record::insert(connection, EventRecord{UUIDv7::make(now), vendor->entityId,
                                               documentThere ? std::optional(suggestion.documentID)
                                                             : std::nullopt,
                                               now, EventRecord::Kind::edited,
                                               vendor->name + " remembers: " +
                                                   suggestion.valueName + " for " + vendor->name,
                                               std::nullopt});
    });
}

void Corrections::dismiss(Store& store, const Suggestion& suggestion) {
    store.writer().write([&](Connection& connection) {
        std::string business;
        // The document tells which business the counters belong to; the active business is the
        // fallback when the document has gone.
        if (const auto document =
                Record::fetchOne<DocumentRecord>(connection, {suggestion.documentID})) {
            business = document->entityId;
        } else if (const auto entity = store.activeEntity(connection)) {
            business = entity->id;
        }
        // Attribute and value are not in the condition, so declining a category for a vendor also
        // silences that vendor's treatment counters. Only rows present at this moment are marked.
        connection.execute(
            "UPDATE correction_counter SET dismissed = 1 WHERE entity_id = ? AND scope = ? AND "
            "key = ?",
            {business, std::string(toRaw(suggestion.scope)), suggestion.key});
    });
}

void Corrections::stopSuggesting(Store& store, Instant now, LocalDate today) {
    // Loading first lets the save carry the other settings along with the one changed here.
    auto settings = AppSettings::load(store);
    settings.suggestRules = false;
    settings.save(store, now, today);
}

} // namespace rz
