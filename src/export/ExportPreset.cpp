/*
 * Builds the built-in ledger dialects, checks a preset's column keys and converts presets to and
 * from JSON. The built-ins start from one shared base and then set their own CSV rules and
 * columns. Decoding checks that keys are present and of the right type, but not that a column key
 * or a rule text is known; unknown column keys come out in validate(), which csvData() calls
 * before it writes anything. The rule texts stay plain strings here and take effect when rows are
 * written.
 */
#include "export/ExportPreset.h"

#include "core/Localized.h"

#include <nlohmann/json.hpp>

namespace rz {

// The base class is initialised before the members, so the message is built while `presetId` and
// `key` still hold their text; only then are they moved. This message is fixed English, unlike
// description().
ExportPresetValidationError::ExportPresetValidationError(std::string presetId, std::int64_t column,
                                                         std::string key)
    : Error("Preset '" + presetId + "', column " + std::to_string(column) + ": unknown key `" +
            key + "`."),
      presetId_(std::move(presetId)), column_(column), key_(std::move(key)) {}

ExportPresetValidationError ExportPresetValidationError::unknownKey(std::string presetId,
                                                                    std::int64_t column,
                                                                    std::string key) {
    return ExportPresetValidationError(std::move(presetId), column, std::move(key));
}

// Looks the sentence up at each call, so it follows the interface language in use then, not the
// one in use when the error was thrown.
std::string ExportPresetValidationError::description() const {
    return L("Preset '%@', column %lld: unknown key `%@`.",
             {presetId_, LocalizedArgument::ungrouped(column_), key_},
             "A ledger format names a column that does not exist; the values are the format's "
             "id, the column's number and the unknown key");
}

namespace {

// A key such as `const:ACH` puts ACH in the field. The CSV writer tests for the same prefix with
// its own literal and cuts off six characters, so a change here has to be made there too.
constexpr std::string_view presetConstPrefix = "const:";

// Sets only what the built-ins have in common. The separator, decimal mark, quoting, void rule,
// cover sheet language and columns are left for the caller to fill in.
ExportPreset presetBase(std::string id, std::string name, std::string locale) {
    ExportPreset preset;
    preset.id = std::move(id);
    preset.name = std::move(name);
    preset.locale = std::move(locale);
    preset.builtin = true;
    // The writer compares this with `LF` only, ignoring case; any other text gives CRLF.
    preset.csv.lineEnding = "CRLF";
    preset.xlsx = true;
    preset.splitMB = 50;
    return preset;
}

// Each pair is a key and its header, in output order. `when` stays absent, so a column serves
// every row unless the caller sets a condition afterwards.
std::vector<ExportPreset::Column>
presetColumns(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
    std::vector<ExportPreset::Column> columns;
    for (const auto& [key, header] : pairs) {
        columns.push_back({std::string(key), std::string(header), std::nullopt});
    }
    return columns;
}

} // namespace

// Also the preset that BundleOptions starts with.
ExportPreset ExportPreset::generic() {
    ExportPreset preset =
        presetBase("generic", L("Generic", {}, "Name of a ledger export format"), "en");
    preset.csv.separator = ",";
    preset.csv.decimal = ".";
    preset.csv.bom = false;
    preset.csv.quote = "minimal";
    preset.voidRows = "keep";
    preset.coverSheetLanguage = "en";
    // Headers are the raw keys themselves, so a column added to LedgerColumn's cases appears in
    // this export without a change here, in the order of those cases.
    for (LedgerColumn column : allCases<LedgerColumn>()) {
        const std::string key(toRaw(column));
        preset.columns.push_back({key, key, std::nullopt});
    }
    return preset;
}

ExportPreset ExportPreset::frFECLike() {
    ExportPreset preset =
        presetBase("fr-fec-like",
                   L("FR \u2014 FEC-like", {}, "Name of the French ledger export format"), "fr-FR");
    preset.csv.separator = ";";
    // With a semicolon as separator a decimal comma needs no quotes: 1234.50 is written as 1234,50
    // and stays one field.
    preset.csv.decimal = ",";
    preset.csv.bom = true;
    // Makes the writer erase the hyphens of date columns; without a date format they go out as the
    // row holds them.
    preset.csv.dateFormat = "YYYYMMDD";
    // Non-empty texts, headers included, are always put in quotes; amounts only when they contain
    // the separator, a quote or a line break.
    preset.csv.quote = "always_text";
    // Voided rows are dropped before their columns are looked at. They match neither `income` nor
    // `expense`, so if kept they would have Debit, Credit and JournalCode empty.
    preset.voidRows = "omit";
    preset.coverSheetLanguage = "fr";
    // The two JournalCode entries share a header and so fill one CSV column, placed where that
    // header first occurs. Debit and Credit are two columns fed from the same amount.
    preset.columns = presetColumns({{"ledger_no", "PieceRef"},
                                    {"doc_date", "PieceDate"},
                                    {"accountant_code", "CompteNum"},
                                    {"category", "CompteLib"},
                                    {"description", "EcritureLib"},
                                    {"total_base", "Debit"},
                                    {"total_base", "Credit"},
                                    {"total", "Montantdevise"},
                                    {"currency", "Idevise"},
                                    {"const:ACH", "JournalCode"},
                                    {"const:VTE", "JournalCode"}});
    // These positions count from 0 in the list above: 5 and 6 are Debit and Credit, 9 and 10 the
    // two journal constants. Inserting or moving an entry means adjusting them. An income row of
    // 120.00 leaves Debit empty and gets 120,00 under Credit and VTE under JournalCode; an expense
    // row gets the amount under Debit, with ACH.
    preset.columns[5].when = "expense";
    preset.columns[6].when = "income";
    preset.columns[9].when = "expense";
    preset.columns[10].when = "income";
    return preset;
}

ExportPreset ExportPreset::morocco() {
    ExportPreset preset = presetBase(
        "ma", L("MA \u2014 Maroc", {}, "Name of the Moroccan ledger export format"), "fr-MA");
    preset.csv.separator = ";";
    preset.csv.decimal = ",";
    // The byte order mark lets spreadsheet programs recognise the file as UTF-8, which the
    // accented headers depend on.
    preset.csv.bom = true;
    preset.csv.quote = "minimal";
    preset.voidRows = "keep";
    preset.coverSheetLanguage = "fr";
    // The headers stay French in every interface language, and the base
    // amounts are headed MAD whatever the business's currency.
    preset.columns = presetColumns({{"ledger_no", "N\u00B0 pi\u00E8ce"},
                                    {"status", "Statut"},
                                    {"period", "P\u00E9riode"},
                                    {"kind", "Type"},
                                    {"doc_date", "Date"},
                                    {"due_date", "\u00C9ch\u00E9ance"},
                                    {"counterparty", "Tiers"},
                                    {"counterparty_vat_number", "ICE"},
                                    {"counterparty_country", "Pays"},
                                    {"doc_number", "N\u00B0 document"},
                                    {"description", "Libell\u00E9"},
                                    {"category", "Cat\u00E9gorie"},
                                    {"accountant_code", "Compte"},
                                    {"currency", "Devise"},
                                    {"net", "HT"},
                                    {"vat", "TVA"},
                                    {"vat_rate", "Taux TVA"},
                                    {"total", "TTC"},
                                    {"vat_treatment", "R\u00E9gime TVA"},
                                    {"rate", "Cours"},
                                    {"rate_source", "Source du cours"},
                                    {"rate_date", "Date du cours"},
                                    {"net_base", "HT MAD"},
                                    {"vat_base", "TVA MAD"},
                                    {"total_base", "TTC MAD"},
                                    {"payment_status", "Paiement"},
                                    {"payment_date", "Date de paiement"},
                                    {"file_name", "Fichier"},
                                    {"sha256", "SHA-256"}});
    return preset;
}

ExportPreset ExportPreset::uk() {
    ExportPreset preset =
        presetBase("uk", L("UK", {}, "Name of the British ledger export format"), "en-GB");
    preset.csv.separator = ",";
    preset.csv.decimal = ".";
    preset.csv.bom = false;
    preset.csv.quote = "minimal";
    preset.voidRows = "keep";
    preset.coverSheetLanguage = "en";
    // A fixed selection in its own order, with raw keys as headers. Unlike in generic(), a new
    // ledger column shows up here only once it is listed.
    for (const char* key :
         {"ledger_no",  "status",      "doc_date", "counterparty",    "counterparty_vat_number",
          "doc_number", "description", "category", "accountant_code", "currency",
          "net",        "vat",         "vat_rate", "vat_treatment",   "total",
          "rate",       "net_base",    "vat_base", "total_base",      "file_name"}) {
        preset.columns.push_back({key, key, std::nullopt});
    }
    return preset;
}

// Builds the presets afresh at each call, so a list kept across a change of interface language
// still carries the old names.
std::vector<ExportPreset> ExportPreset::builtins() {
    return {generic(), frFECLike(), morocco(), uk()};
}

// Stops at the first bad key, so a preset with several is reported one at a time.
void ExportPreset::validate() const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& key = columns[i].key;
        // Only the prefix is tested: a bare `const:` passes and gives an empty field.
        if (key.starts_with(presetConstPrefix) || fromRaw<LedgerColumn>(key)) {
            continue;
        }
        // People count columns from 1: a bad key at index 2 is reported as column 3.
        throw ValidationError::unknownKey(id, static_cast<std::int64_t>(i + 1), key);
    }
}

namespace {

// Returns a reference into `j`, so it must not outlive that document. A key holding null counts as
// present here, and the typed readers below then refuse it for its type.
const nlohmann::json& presetMember(const nlohmann::json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) {
        throw DataCorrupted(std::string("Export preset without ") + key);
    }
    return j.at(key);
}

std::string presetString(const nlohmann::json& j, const char* key) {
    const auto& value = presetMember(j, key);
    if (!value.is_string()) {
        throw DataCorrupted(std::string("Export preset's ") + key + " is not a text");
    }
    return value.get<std::string>();
}

bool presetBool(const nlohmann::json& j, const char* key) {
    const auto& value = presetMember(j, key);
    if (!value.is_boolean()) {
        throw DataCorrupted(std::string("Export preset's ") + key + " is not true or false");
    }
    return value.get<bool>();
}

// Treats null like a missing key. This is what lets optional fields be written either way, while
// required ones go through presetMember() and refuse null.
bool presetHas(const nlohmann::json& j, const char* key) {
    return j.is_object() && j.contains(key) && !j.at(key).is_null();
}

// Only absence gives an empty result; a value of another type still throws, so a damaged file is
// not mistaken for one that leaves the field out.
std::optional<std::string> presetOptionalString(const nlohmann::json& j, const char* key) {
    if (!presetHas(j, key)) {
        return std::nullopt;
    }
    return presetString(j, key);
}

std::optional<bool> presetOptionalBool(const nlohmann::json& j, const char* key) {
    if (!presetHas(j, key)) {
        return std::nullopt;
    }
    return presetBool(j, key);
}

} // namespace

void to_json(nlohmann::json& j, const ExportPreset::Column& column) {
    j = nlohmann::json::object();
    j["key"] = column.key;
    j["header"] = column.header;
    // Leaving the key out keeps absent apart from an empty text: absent serves every row, while an
    // empty condition matches none.
    if (column.when) {
        j["when"] = *column.when;
    }
}

// Takes any text as key, even one that is no ledger column; validate() finds it later and can name
// the preset and the column number, which are not known here.
void from_json(const nlohmann::json& j, ExportPreset::Column& column) {
    column.key = presetString(j, "key");
    column.header = presetString(j, "header");
    column.when = presetOptionalString(j, "when");
}

void to_json(nlohmann::json& j, const ExportPreset::CSV& csv) {
    j = nlohmann::json::object();
    j["separator"] = csv.separator;
    j["decimal"] = csv.decimal;
    j["bom"] = csv.bom;
    j["line_ending"] = csv.lineEnding;
    if (csv.dateFormat) {
        j["date_format"] = *csv.dateFormat;
    }
    if (csv.quote) {
        j["quote"] = *csv.quote;
    }
}

void from_json(const nlohmann::json& j, ExportPreset::CSV& csv) {
    csv.separator = presetString(j, "separator");
    csv.decimal = presetString(j, "decimal");
    csv.bom = presetBool(j, "bom");
    csv.lineEnding = presetString(j, "line_ending");
    csv.dateFormat = presetOptionalString(j, "date_format");
    csv.quote = presetOptionalString(j, "quote");
}

void to_json(nlohmann::json& j, const ExportPreset& preset) {
    j = nlohmann::json::object();
    j["id"] = preset.id;
    j["name"] = preset.name;
    j["locale"] = preset.locale;
    if (preset.builtin) {
        j["builtin"] = *preset.builtin;
    }
    // The library finds the to_json() overloads for CSV and Column by their types, here and for
    // each element of the list below.
    j["csv"] = preset.csv;
    j["columns"] = preset.columns;
    if (preset.voidRows) {
        j["void_rows"] = *preset.voidRows;
    }
    if (preset.xlsx) {
        j["xlsx"] = *preset.xlsx;
    }
    if (preset.splitMB) {
        j["split_mb"] = *preset.splitMB;
    }
    if (preset.coverSheetLanguage) {
        j["cover_sheet_language"] = *preset.coverSheetLanguage;
    }
}

// Fields are assigned one after another, so when a later one throws, a preset passed in directly
// keeps those already read.
void from_json(const nlohmann::json& j, ExportPreset& preset) {
    preset.id = presetString(j, "id");
    preset.name = presetString(j, "name");
    preset.locale = presetString(j, "locale");
    preset.builtin = presetOptionalBool(j, "builtin");
    preset.csv = presetMember(j, "csv").get<ExportPreset::CSV>();
    const auto& columns = presetMember(j, "columns");
    // Iterating over a JSON object would visit its values, so the type is checked before the loop.
    if (!columns.is_array()) {
        throw DataCorrupted("Export preset's columns are not a list");
    }
    // The target may already hold columns; without this the decoded ones would be added after
    // them.
    preset.columns.clear();
    for (const auto& column : columns) {
        preset.columns.push_back(column.get<ExportPreset::Column>());
    }
    preset.voidRows = presetOptionalString(j, "void_rows");
    preset.xlsx = presetOptionalBool(j, "xlsx");
    // Clears an earlier value, so that a missing or null `split_mb` ends up absent.
    preset.splitMB.reset();
    if (presetHas(j, "split_mb")) {
        const auto& value = j.at("split_mb");
        // Checks how the number is written, not just its value: 50 is accepted, while 50.0 is read
        // as floating point and refused.
        if (!value.is_number_integer()) {
            throw DataCorrupted("Export preset's split_mb is not a whole number");
        }
        preset.splitMB = value.get<std::int64_t>();
    }
    preset.coverSheetLanguage = presetOptionalString(j, "cover_sheet_language");
}

} // namespace rz
