#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "rules/RulesFile.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// Moves a business's categories, vendors and rules between stores through
// the rules file: the export of the active business, the plan of an import
// (what it would add and where file and business disagree), and the import.
class RulesTransfer {
public:
    class Failure : public Error {
    public:
        enum class Case { newerVersion, unreadable, empty, noBusiness };

        explicit Failure(Case errorCase);
        Case errorCase() const { return case_; }
        std::string description() const;
        bool operator==(const Failure& other) const { return case_ == other.case_; }
        std::string errorDomain() const override { return "Rules.RulesTransfer.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

    private:
        Case case_;
    };

    // Where a file entry and the business's entry disagree. The id is
    // "category:" and the file category's trimmed, lower-cased name, or
    // "vendor:" and the business vendor's normalized name; the import takes
    // the ids settled in favour of the file.
    struct Conflict {
        std::string id;
        std::string text;

        bool operator==(const Conflict&) const = default;
    };

    // A rule of the file the business does not have, shown with what it
    // does: an imported rule acts unseen (an envelope-only ignore rule drops
    // mail before it is downloaded), so the user must see more than its name.
    struct IncomingRule {
        std::string name;
        // "When … → …", in the interface language.
        std::string summary;
        bool enabled = true;
        // The business has a rule of that name with other conditions or
        // actions, which stays beside the imported one.
        bool nameTaken = false;

        bool operator==(const IncomingRule&) const = default;
    };

    struct Plan {
        RulesFile file;
        std::vector<std::string> newCategories;
        std::vector<std::string> newVendors;
        std::vector<IncomingRule> newRules;
        std::vector<std::string> sameRules;
        // Category conflicts first, then vendor conflicts, each in file order.
        std::vector<Conflict> conflicts;

        bool nothingNew() const {
            return newCategories.empty() && newVendors.empty() && newRules.empty() &&
                   conflicts.empty();
        }
        bool operator==(const Plan&) const = default;
    };

    // What an import created (updates are not counted).
    struct Result {
        std::int64_t categories = 0;
        std::int64_t vendors = 0;
        std::int64_t rules = 0;

        bool operator==(const Result&) const = default;
    };

    explicit RulesTransfer(Store& store) : store_(store) {}

    // The rules file of the active business, in one read; vendors' VAT
    // numbers and IBANs only with `includeIdentifiers`. Throws
    // Failure::noBusiness or the database's errors.
    std::string exportFile(bool includeIdentifiers, Instant now);
    // Checks and decodes a rules file: newerVersion for a version above 1
    // (before anything else is looked at), unreadable, or empty when it has
    // neither rules nor categories.
    static RulesFile read(std::string_view bytes);
    // Compares a rules file with the active business, writing nothing.
    Plan plan(std::string_view bytes);
    // Imports the plan's file into the active business in one write
    // transaction, matching everything again against the store as it is
    // now; `useFile` holds the ids of the conflicts settled for the file.
    Result apply(const Plan& plan, const std::set<std::string>& useFile, Instant now);

    // Names trimmed of spaces and tabs and compared without regard to case.
    static bool same(std::string_view a, std::string_view b);
    // The text unchanged when it holds more than spaces and tabs.
    static std::optional<std::string> nonBlank(const std::optional<std::string>& text);

private:
    Store& store_;
};

} // namespace rz
