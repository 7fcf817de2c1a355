#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "core/LocalDate.h"
#include "records/Connection.h"
#include "records/DocumentRecord.h"
#include "records/RuleRecord.h"
#include "records/VATTreatment.h"
#include "rules/RuleDefinition.h"
#include "rules/RuleFacts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// The rules of a store's businesses: the list and its order, testing rules
// against a document's facts or a mail's envelope, carrying out what they
// say, and previewing a rule over the documents already there.
class Rules {
public:
    using Facts = RuleFacts;

    // A stored rule with its decoded conditions and actions.
    struct Rule {
        RuleRecord record;
        RuleSpec spec;
    };

    // The combined effect of the matching rules on one document. Fields are
    // set by the earliest rule in evaluation order; flags, tags and the two
    // marks of every matching rule add up.
    struct Outcome {
        std::optional<std::string> category{}; // a category NAME
        std::optional<std::string> entity{};   // a business NAME
        std::optional<VATTreatment> vatTreatment{};
        std::optional<DocumentRecord::Kind> kind{};
        std::optional<DocumentRecord::PaymentStatus> paymentStatus{};
        // The name of the rule, once for every flag action met.
        std::vector<std::string> flags{};
        std::vector<std::string> tags{};
        bool autoApprove = false;
        bool ignore = false;
        // The id of every rule that matched, in evaluation order.
        std::vector<std::string> matched{};

        // No rule matched (a matching rule without actions still counts).
        bool isEmpty() const { return matched.empty(); }
        bool operator==(const Outcome&) const = default;
    };

    // Why a rule is not saved, or the store has no business to act for.
    class Failure : public Error {
    public:
        enum class Case { nameMissing, nothingToDo, noBusiness };

        explicit Failure(Case errorCase);
        Case errorCase() const { return case_; }
        // The sentence shown, in the interface language.
        std::string description() const;
        bool operator==(const Failure& other) const { return case_ == other.case_; }
        std::string errorDomain() const override { return "Rules.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

    private:
        Case case_;
    };

    // What a rule would do to the documents already there.
    struct Preview {
        struct Row {
            std::string documentID;
            // At most the first four words of the vendor text.
            std::string vendor;
            std::optional<LocalDate> date;
            // One part per action, joined with " · ".
            std::string change;
            // Why the document would not be touched; absent when it would.
            std::optional<std::string> untouched;

            bool operator==(const Row&) const = default;
        };

        // One row per matching document, newest first.
        std::vector<Row> rows;
        // Rows that would really change something.
        std::int64_t wouldChange = 0;
        // The business has more documents than were scanned.
        bool truncated = false;

        bool operator==(const Preview&) const = default;
    };

    explicit Rules(Store& store) : store_(store) {}

    // The rules of the active business in evaluation order (none without one).
    std::vector<Rule> all();
    // A business's rules, enabled or not, by ascending priority then id,
    // inside the caller's transaction. A stored rule whose conditions or
    // actions do not read is left out.
    static std::vector<Rule> load(Connection& connection, std::string_view entityID);

    // Saves a rule: the row with `id` gets the new name, conditions and
    // actions; without such a row a new enabled rule of the active business
    // goes last in the store's order. Throws Failure (a blank name, no
    // condition or no action, no active business) or the database's errors.
    RuleRecord save(const RuleSpec& rule, const std::optional<std::string>& id, Instant now);
    // Each does nothing for an id without a row.
    void setEnabled(std::string_view id, bool enabled);
    void remove(std::string_view id);
    // Swaps the rule with the one `step` places later (earlier when negative)
    // and renumbers its business's rules 10, 20, 30… in the new order.
    void move(std::string_view id, std::int64_t step);

    // The facts of a document, read inside the caller's transaction.
    static Facts facts(const DocumentRecord& document, Connection& connection);
    // Whether a condition holds for the facts.
    static bool matches(const RuleSpec::Condition& condition, const Facts& facts);
    // The answer of a sender or subject condition for a mail's envelope (the
    // sender already lower-cased); absent for every other condition.
    static std::optional<bool> envelopeMatch(const RuleSpec::Condition& condition,
                                             std::string_view sender, std::string_view subject);
    // The rule has conditions and every one can be decided on the envelope.
    static bool checkableAtTriage(const RuleSpec& rule);
    // The rules (as `load` gives them) combined for one document.
    static Outcome evaluate(const std::vector<Rule>& rules, const Facts& facts);

    // Runs the enabled rules of the document's business over it: a possible
    // move to another business, then in one write the category, VAT
    // treatment, kind, payment status, tags, flags or rejection, the rules'
    // hits and an event. Returns the outcome acted on (empty when nothing
    // was done). Throws the database's errors and the move's failures.
    Outcome apply(std::string_view documentID, Instant now);
    // The name of the envelope-only ignore rule of the business that throws a
    // mail away before it is downloaded, counting its hit; absent when none.
    std::optional<std::string> ignoredAtTriage(std::string_view entityID,
                                               const std::optional<std::string>& senderEmail,
                                               const std::optional<std::string>& subject,
                                               Instant now);
    // Counts one hit for each rule, inside the caller's write transaction.
    static void bumpHits(const std::vector<std::string>& ruleIDs, Instant now,
                         Connection& connection);

    // The documents of the active business that the rule (saved or not)
    // would catch, newest first, scanning at most `limit` documents, with
    // what it would do to each. Writes nothing.
    Preview dryRun(const RuleSpec& rule, std::int64_t limit);
    // Applies the business's stored rules to the documents the preview of
    // `rule` finds and would touch; returns how many had a rule match.
    std::int64_t applyToMatching(const RuleSpec& rule, Instant now);

private:
    Store& store_;
};

} // namespace rz
