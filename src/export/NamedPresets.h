#pragma once

#include "core/Error.h"
#include "core/Instant.h"
#include "export/ExportPreset.h"
#include "records/Connection.h"
#include "records/Record.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace rz {

class Store;

// The hand-over choices a named preset keeps: the ledger's dialect and
// columns, what the bundle carries, and the size of its parts in megabytes
// of 1,000,000 bytes (absent: no splitting).
struct PresetOptions {
    // The part sizes a saved preset can hold.
    static constexpr std::int64_t smallestSplitMB = 10;
    static constexpr std::int64_t largestSplitMB = 200;

    ExportPreset format;
    bool includeXLSX = true;
    bool includeOriginals = true;
    bool includeEInvoices = true;
    std::optional<std::int64_t> splitMB{};

    bool operator==(const PresetOptions&) const = default;
};

// JSON: "format", "include_xlsx", "include_originals", "include_e_invoices"
// (all required) and "split_mb" (left out when absent). Decoding throws
// DataCorrupted.
void to_json(nlohmann::json& j, const PresetOptions& options);
void from_json(const nlohmann::json& j, PresetOptions& options);

// Pretty-printed with keys sorted, as stored and as exchanged in kits.
std::string presetOptionsJSON(const PresetOptions& options);

// A preset a business saved under a name.
struct NamedPreset {
    std::string id;
    std::string entityId;
    std::string name;
    PresetOptions options;

    bool operator==(const NamedPreset&) const = default;
};

// A row of table export_preset; names are unique within a business.
struct ExportPresetRecord {
    std::string id;
    std::string entityId;
    std::string name;
    std::string optionsJson;

    bool operator==(const ExportPresetRecord&) const = default;

    static constexpr std::string_view databaseTableName = "export_preset";
    static constexpr auto databaseColumns() {
        return std::tuple{
            RZ_COLUMN(ExportPresetRecord, id), RZ_COLUMN(ExportPresetRecord, entityId),
            RZ_COLUMN(ExportPresetRecord, name), RZ_COLUMN(ExportPresetRecord, optionsJson)};
    }
    static constexpr auto databasePrimaryKey() {
        return std::tuple{RZ_COLUMN(ExportPresetRecord, id)};
    }
};

// A business's named presets and its default preset, the setting
// "export.preset" that holds a built-in or named preset's id as JSON text.
// Each operation is one transaction; the forms taking a connection run
// inside a transaction the caller holds.
class ExportPresets {
public:
    class Failure : public Error {
    public:
        enum class Case { nameMissing, notFound };

        static Failure nameMissing() { return Failure(Case::nameMissing); }
        static Failure notFound() { return Failure(Case::notFound); }

        Case errorCase() const { return case_; }
        std::string description() const;
        bool operator==(const Failure& other) const { return case_ == other.case_; }
        std::string errorDomain() const override { return "Export.ExportPresets.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

    private:
        explicit Failure(Case errorCase) : Error("export preset failure"), case_(errorCase) {}
        Case case_;
    };

    static constexpr std::string_view defaultSetting = "export.preset";

    explicit ExportPresets(Store& store) : store_(store) {}

    // Saves the options under the trimmed name, replacing the options of the
    // business's preset of that name (which keeps its id). Throws
    // nameMissing, ExportPresetValidationError, and the database's errors;
    // nothing is written when it throws.
    NamedPreset save(std::string_view name, const PresetOptions& options, std::string_view entityId,
                     Instant now);
    static NamedPreset save(std::string_view name, const PresetOptions& options,
                            std::string_view entityId, Instant now, Connection& connection);

    // The business's presets by name, compared as the interface's language
    // sorts without regard to case. Rows whose options no longer read are
    // left out.
    std::vector<NamedPreset> list(std::string_view entityId);
    static std::vector<NamedPreset> list(std::string_view entityId, Connection& connection);

    // Deletes a preset. When it was its business's default, the default
    // becomes the built-in preset its format came from, else the generic
    // one. Throws notFound.
    void remove(std::string_view presetId, Instant now);

    // Makes a built-in preset or one of the business's named presets its
    // default. Throws notFound for any other id; nothing is written then.
    void makeDefault(std::string_view presetId, std::string_view entityId, Instant now);
    static void makeDefault(std::string_view presetId, std::string_view entityId, Instant now,
                            Connection& connection);

private:
    Store& store_;
};

} // namespace rz
