#pragma once

#include "records/CategoryRecord.h"
#include "records/VATTreatment.h"
#include "rules/RuleDefinition.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// The rules file: one business's categories, vendors and rules as a UTF-8
// JSON document that travels between stores. Entries name each other (a
// category its parent, a vendor its default category); no row id of the
// store it came from is in it.
struct RulesFile {
    struct Category {
        std::string name;
        CategoryRecord::Kind kind;
        // The parent's name; absent for a top-level category.
        std::optional<std::string> parent;
        std::optional<std::string> accountantCode;

        bool operator==(const Category&) const = default;
    };

    struct Vendor {
        std::string name;
        std::vector<std::string> aliases;
        // The default category's name.
        std::optional<std::string> defaultCategory;
        std::optional<VATTreatment> defaultVatTreatment;
        bool autoApprove = false;
        std::vector<std::string> emailDomains;
        // Written only when the export was asked to include identifiers.
        std::optional<std::string> vatNumber;
        std::optional<std::string> iban;

        bool operator==(const Vendor&) const = default;
    };

    struct Rule {
        std::string name;
        bool enabled = true;
        // Its priority in the store it came from: only orders the import.
        std::int64_t priority = 0;
        std::vector<RuleSpec::Condition> when;
        std::vector<RuleSpec::Action> then;

        bool operator==(const Rule&) const = default;
    };

    static constexpr std::int64_t currentVersion = 1;
    // The name offered when an export is saved.
    static constexpr std::string_view fileName = "rizozazez-rules.json";

    std::int64_t version = currentVersion;
    // The export's instant, such as "2024-01-31T17:05:09Z"; carried along and
    // never interpreted.
    std::string exportedAt;
    std::vector<Category> categories;
    std::vector<Vendor> vendors;
    std::vector<Rule> rules;

    // Pretty-printed with sorted keys and plain slashes; absent optional
    // fields left out, empty lists written as [].
    std::string encoded() const;

    // The "version" of a parsed document; absent when it is not an object
    // with an integer there.
    static std::optional<std::int64_t> versionOf(const nlohmann::json& document);
    // The whole document in the layout above. Throws DataCorrupted when a
    // required key is missing or null, a value has another type, a kind or
    // treatment is unknown, or a condition or action does not read; unknown
    // keys are ignored.
    static RulesFile decode(const nlohmann::json& document);

    bool operator==(const RulesFile&) const = default;
};

} // namespace rz
