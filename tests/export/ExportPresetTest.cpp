/*
 * Pins down the export column vocabulary, the built-in presets, their validation and their JSON
 * form. Column names are case-sensitive strings that presets and JSON refer to, so renaming one
 * breaks the expectations here. Validation looks at a preset's column keys, and csvData refuses
 * the presets that validate refuses. JSON reading is strict about required keys and value types
 * but leaves optional settings unset, and writing gives back only what was set.
 */
#include "export/ExportPreset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace export_preset_test {

// Both flag lists follow the order of allCases, so moving a column within the enumeration can fail
// this test even when no flag changes. The rates vat_rate and rate count as amounts although they
// are not sums of money, so they are treated like net or total wherever isAmount decides.
TEST(LedgerColumn, vocabulary_and_flags) {
    const auto columns = allCases<LedgerColumn>();
    ASSERT_EQ(columns.size(), 35u);
    EXPECT_EQ(toRaw(columns.front()), "ledger_no");
    EXPECT_EQ(toRaw(columns.back()), "notes");
    std::vector<std::string> amounts;
    std::vector<std::string> dates;
    for (LedgerColumn column : columns) {
        EXPECT_EQ(fromRaw<LedgerColumn>(toRaw(column)), column);
        if (isAmount(column)) {
            amounts.emplace_back(toRaw(column));
        }
        if (isDate(column)) {
            dates.emplace_back(toRaw(column));
        }
    }
    EXPECT_EQ(amounts, (std::vector<std::string>{"net", "vat", "vat_rate", "total", "rate",
                                                 "net_base", "vat_base", "total_base"}));
    EXPECT_EQ(dates, (std::vector<std::string>{"doc_date", "due_date", "service_from", "service_to",
                                               "rate_date", "payment_date"}));
    EXPECT_FALSE(fromRaw<LedgerColumn>("Ledger_no").has_value());
}

TEST(ExportPreset, builtins) {
    const auto presets = ExportPreset::builtins();
    // A hard stop, because the loop below indexes the expected table by position and would run
    // past its four rows if a preset were added.
    ASSERT_EQ(presets.size(), 4u);
    struct Expect {
        std::string id, name, locale, separator, decimal;
        bool bom;
        std::size_t columns;
        std::string voidRows, language;
    };
    const std::vector<Expect> expected{
        {"generic", "Generic", "en", ",", ".", false, 35, "keep", "en"},
        {"fr-fec-like", "FR \xE2\x80\x94 FEC-like", "fr-FR", ";", ",", true, 11, "omit", "fr"},
        {"ma", "MA \xE2\x80\x94 Maroc", "fr-MA", ";", ",", true, 29, "keep", "fr"},
        {"uk", "UK", "en-GB", ",", ".", false, 20, "keep", "en"},
    };
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const auto& p = presets[i];
        const auto& e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(p.id, e.id);
        EXPECT_EQ(p.name, e.name);
        EXPECT_EQ(p.locale, e.locale);
        EXPECT_EQ(p.csv.separator, e.separator);
        EXPECT_EQ(p.csv.decimal, e.decimal);
        EXPECT_EQ(p.csv.bom, e.bom);
        EXPECT_EQ(p.csv.lineEnding, "CRLF");
        EXPECT_EQ(p.columns.size(), e.columns);
        EXPECT_EQ(p.voidRows, e.voidRows);
        EXPECT_EQ(p.coverSheetLanguage, e.language);
        EXPECT_EQ(p.builtin, true);
        EXPECT_EQ(p.xlsx, true);
        EXPECT_EQ(p.splitMB, 50);
        EXPECT_NO_THROW(p.validate());
    }
    EXPECT_EQ(presets[1].csv.dateFormat, "YYYYMMDD");
    EXPECT_EQ(presets[1].csv.quote, "always_text");
    EXPECT_FALSE(presets[0].csv.dateFormat.has_value());
    EXPECT_EQ(presets[0].csv.quote, "minimal");
    // The British order puts vat_treatment before total.
    EXPECT_EQ(presets[3].columns[13].key, "vat_treatment");
    EXPECT_EQ(presets[3].columns[14].key, "total");
    EXPECT_EQ(presets[2].columns[24].header, "TTC MAD");
    // The last of the eleven FEC-like columns writes a constant instead of a ledger value, and is
    // bound to income rows.
    EXPECT_EQ(presets[1].columns[10], (ExportPreset::Column{"const:VTE", "JournalCode", "income"}));
}

TEST(ExportPreset, validation_reports_the_first_unknown_key) {
    struct Case {
        std::vector<std::string> keys;
        std::optional<ExportPresetValidationError> error;
    };
    // Columns are numbered from one, and the first bad key is the one reported: in the first case
    // Total is named as column 2, and Net, the third, is not mentioned. A const: key passes with
    // or without text after it, and a preset without columns is valid.
    const std::vector<Case> cases{
        {{"ledger_no", "Total", "Net"}, ExportPresetValidationError::unknownKey("p", 2, "Total")},
        {{"Ledger_no"}, ExportPresetValidationError::unknownKey("p", 1, "Ledger_no")},
        {{"const:", "const:ACH", "notes"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        ExportPreset preset = ExportPreset::generic();
        preset.id = "p";
        preset.columns.clear();
        for (const auto& key : c.keys) {
            preset.columns.push_back({key, key, "Income"}); // `when` is never validated
        }
        if (!c.error) {
            EXPECT_NO_THROW(preset.validate());
            continue;
        }
        try {
            preset.validate();
            ADD_FAILURE();
        } catch (const ExportPresetValidationError& e) {
            EXPECT_EQ(e, *c.error);
            EXPECT_EQ(e.description(), "Preset 'p', column " + std::to_string(c.error->column()) +
                                           ": unknown key `" + c.error->key() + "`.");
        }
        // Writing repeats the check itself, even with no rows to write, so a caller that skipped
        // validate still gets the error instead of output with a bad column.
        EXPECT_THROW(preset.csvData({}), ExportPresetValidationError);
    }
}

TEST(ExportPreset, json_round_trip_and_required_keys) {
    for (const auto& preset : ExportPreset::builtins()) {
        const nlohmann::json j = preset;
        EXPECT_EQ(j.get<ExportPreset>(), preset);
    }
    const auto minimal = nlohmann::json::parse(R"({"id":"x","name":"X","locale":"en",
        "csv":{"separator":",","decimal":".","bom":false,"line_ending":"LF"},
        "columns":[{"key":"net","header":"Net"}]})");
    const auto preset = minimal.get<ExportPreset>();
    // Absent optional keys must stay unset instead of taking defaults; a default filled in on
    // reading would be written out again and break the comparison below.
    EXPECT_FALSE(preset.voidRows || preset.xlsx || preset.splitMB || preset.coverSheetLanguage ||
                 preset.builtin || preset.csv.dateFormat || preset.csv.quote ||
                 preset.columns[0].when);
    EXPECT_EQ(nlohmann::json(preset), minimal); // nothing absent comes back
    const auto emptyColumns = nlohmann::json::parse(
        R"({"id":"x","name":"X","locale":"en","columns":[],
            "csv":{"separator":",","decimal":".","bom":false,"line_ending":"LF"}})");
    EXPECT_NO_THROW(emptyColumns.get<ExportPreset>().validate());

    for (const char* path :
         {"/id", "/name", "/locale", "/csv", "/columns", "/csv/separator", "/csv/decimal",
          "/csv/bom", "/csv/line_ending", "/columns/0/key", "/columns/0/header"}) {
        auto j = minimal;
        const nlohmann::json::json_pointer pointer(path);
        // parent_pointer gives the enclosing object and back gives the key: for /columns/0/key the
        // member key is erased from the first column, and the array keeps its element.
        j[pointer.parent_pointer()].erase(pointer.back());
        EXPECT_THROW(j.get<ExportPreset>(), DataCorrupted) << path;
    }
    for (const auto& [path, value] :
         std::vector<std::pair<std::string, nlohmann::json>>{{"/csv/bom", "yes"},
                                                             {"/split_mb", "50"},
                                                             {"/xlsx", 1},
                                                             {"/columns", "net"},
                                                             {"/columns/0/when", 3}}) {
        auto j = minimal;
        // Assigning through a pointer adds the member if it is missing, which is how split_mb and
        // xlsx get into a document that lacks them. The reader must not convert types: the string
        // 50 is no number and 1 is no boolean.
        j[nlohmann::json::json_pointer(path)] = value;
        EXPECT_THROW(j.get<ExportPreset>(), DataCorrupted) << path;
    }
}

} // namespace export_preset_test
} // namespace rz
