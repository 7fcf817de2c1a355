#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "export/NamedPresets.h"

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// A small ZIP in which an accountant hands a business their conventions: the
// chart of categories with the account code of each ("categories.json") and
// the ledger preset they want ("preset.json"), with a README. Made in one
// store, imported into another.
struct AccountantKit {
    struct Chart {
        struct Entry {
            std::string name;
            std::optional<std::string> parent{};
            // "expense", "income" or "neutral"; any text is read.
            std::string kind;
            std::optional<std::string> accountantCode{};
            bool operator==(const Entry&) const = default;
        };
        std::string format = "rizozazez.accountant-kit.categories";
        std::int64_t version = 1;
        std::vector<Entry> categories;
        bool operator==(const Chart&) const = default;
    };

    struct PresetFile {
        std::string format = "rizozazez.accountant-kit.preset";
        std::int64_t version = 1;
        std::string name;
        PresetOptions options;
        bool operator==(const PresetFile&) const = default;
    };

    struct Imported {
        // Categories whose code the kit changed.
        std::int64_t codesSet = 0;
        // Kit categories with a code that found no category: "Parent / Name" or "Name".
        std::vector<std::string> unmatched;
        // The preset saved from the kit and made the default.
        std::optional<NamedPreset> preset;
        bool operator==(const Imported&) const = default;
    };

    class Failure : public Error {
    public:
        enum class Case { notAKit, newer, partSize };

        static Failure notAKit() { return Failure(Case::notAKit); }
        static Failure newer() { return Failure(Case::newer); }
        // The preset's bundle part size is outside what a saved preset holds.
        static Failure partSize() { return Failure(Case::partSize); }

        Case errorCase() const { return case_; }
        std::string description() const;
        bool operator==(const Failure& other) const { return case_ == other.case_; }
        std::string errorDomain() const override { return "Export.AccountantKit.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

    private:
        explicit Failure(Case errorCase) : Error("accountant kit failure"), case_(errorCase) {}
        Case case_;
    };

    // The fixed text of the kit's README.txt.
    static const std::string_view readme;
    // A kit's JSON file larger than this is refused unread: a real chart and
    // preset are a few kilobytes.
    static constexpr std::uint64_t largestFile = 16 * 1024 * 1024;

    // "RizozazezRezir_accountant-kit_" + the name's slug + ".zip".
    static std::string fileName(std::string_view name);

    // The kit of the business's live categories and the given preset, as ZIP
    // bytes. Validates the preset's columns before reading the store; writes
    // nothing. Throws ExportPresetValidationError and the database's errors.
    static std::vector<std::uint8_t> make(Store& store, std::string_view entityId,
                                          std::string_view presetName, const PresetOptions& preset,
                                          Instant now);

    // Reads the whole kit and checks it, then in one write transaction gives
    // the business's categories the kit's codes, saves the kit's preset and
    // makes it the default. Nothing changes unless all of it succeeds.
    // Throws Failure, ZipReadError, DataCorrupted for a file that does not
    // read as its JSON, ExportPresets::Failure and
    // ExportPresetValidationError for a preset that cannot be saved, the
    // file system's and the database's errors.
    static Imported importKit(const std::filesystem::path& file, Store& store,
                              std::string_view entityId, Instant now);
};

void to_json(nlohmann::json& j, const AccountantKit::Chart::Entry& entry);
void from_json(const nlohmann::json& j, AccountantKit::Chart::Entry& entry);
void to_json(nlohmann::json& j, const AccountantKit::Chart& chart);
void from_json(const nlohmann::json& j, AccountantKit::Chart& chart);
void to_json(nlohmann::json& j, const AccountantKit::PresetFile& file);
void from_json(const nlohmann::json& j, AccountantKit::PresetFile& file);

} // namespace rz
