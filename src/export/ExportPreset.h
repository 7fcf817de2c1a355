#pragma once

#include "core/Error.h"
#include "export/LedgerColumn.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// A preset named a column key that is no ledger column. Carries the preset's
// id, the column's number (from 1) and the key.
class ExportPresetValidationError : public Error {
public:
    enum class Case { unknownKey };

    static ExportPresetValidationError unknownKey(std::string presetId, std::int64_t column,
                                                  std::string key);

    Case errorCase() const { return Case::unknownKey; }
    const std::string& presetId() const { return presetId_; }
    std::int64_t column() const { return column_; }
    const std::string& key() const { return key_; }
    // The localized sentence shown to the person.
    std::string description() const;

    bool operator==(const ExportPresetValidationError& other) const {
        return presetId_ == other.presetId_ && column_ == other.column_ && key_ == other.key_;
    }
    std::string errorDomain() const override { return "Export.ExportPresetValidationError"; }
    std::int64_t errorNumber() const override { return 0; }
    std::optional<std::string> errorCaseName() const override { return "unknownKey"; }

private:
    ExportPresetValidationError(std::string presetId, std::int64_t column, std::string key);
    std::string presetId_;
    std::int64_t column_;
    std::string key_;
};

// The dialect of one ledger export: how its CSV is written, which columns
// appear under which headers, what becomes of voided documents, and a few
// choices that travel with it. Its JSON form is stored with named presets and
// exchanged in accountant kits.
struct ExportPreset {
    using ValidationError = ExportPresetValidationError;

    struct CSV {
        std::string separator;
        std::string decimal;
        bool bom = false;
        std::string lineEnding;
        std::optional<std::string> dateFormat;
        std::optional<std::string> quote;
        bool operator==(const CSV&) const = default;
    };

    // `key` is a ledger column's raw key or "const:" and a constant text;
    // columns sharing a header fill one CSV column; `when` picks the rows
    // served ("income", "expense", "void"; absent: every row).
    struct Column {
        std::string key;
        std::string header;
        std::optional<std::string> when;
        bool operator==(const Column&) const = default;
    };

    std::string id;
    std::string name;
    std::string locale;
    std::optional<bool> builtin;
    CSV csv;
    std::vector<Column> columns;
    std::optional<std::string> voidRows;
    std::optional<bool> xlsx;
    std::optional<std::int64_t> splitMB;
    std::optional<std::string> coverSheetLanguage;

    bool operator==(const ExportPreset&) const = default;

    // The four built-in presets, their names localized now.
    static std::vector<ExportPreset> builtins();
    static ExportPreset generic();
    static ExportPreset frFECLike();
    static ExportPreset morocco();
    static ExportPreset uk();

    // Throws ExportPresetValidationError for the first column whose key is
    // neither "const:…" nor a ledger column's raw key.
    void validate() const;

    // The ledger as CSV bytes in this dialect. Validates first; throws
    // ExportPresetValidationError and nothing else.
    std::vector<std::uint8_t> csvData(const std::vector<LedgerRow>& rows) const;

    // The text of one preset column for one row, quoted as needed.
    std::string format(const Column& column, const LedgerRow& row) const;
    // The text of one ledger column for one row, as a preset column of it gives it.
    std::string format(LedgerColumn column, const LedgerRow& row) const;
    // The quoting rule applied to one field.
    std::string field(std::string_view text, bool isAmount) const;
};

// JSON by the field names ("line_ending", "void_rows", …). Decoding throws
// DataCorrupted when a required key is missing or a value has the wrong type;
// encoding leaves absent optional fields out.
void to_json(nlohmann::json& j, const ExportPreset& preset);
void from_json(const nlohmann::json& j, ExportPreset& preset);
void to_json(nlohmann::json& j, const ExportPreset::CSV& csv);
void from_json(const nlohmann::json& j, ExportPreset::CSV& csv);
void to_json(nlohmann::json& j, const ExportPreset::Column& column);
void from_json(const nlohmann::json& j, ExportPreset::Column& column);

// The text as one quoted CSV field: between double quotes, its own double
// quotes doubled.
std::string csvQuoted(std::string_view text);

} // namespace rz
