/*
 * Checks the exact text csvData writes for a preset and a list of ledger rows. Small helpers build
 * rows and a plain preset, so a case sets only what it is about and compares the output as a
 * whole. The rules covered are columns bound to income or expense, void rows, amounts and dates in
 * the preset's format, quoting, and text that a spreadsheet could take for a formula.
 */
#include "export/ExportPreset.h"

#include <gtest/gtest.h>

namespace rz {
namespace ledger_csv_test {

std::string text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Columns left out of values stay absent from the row and come out as empty fields. Inside the
// loop the name text means the bound value and hides the helper function above.
LedgerRow row(const std::map<LedgerColumn, std::string>& values, bool income = false,
              bool isVoid = false) {
    LedgerRow made{{}, income, isVoid};
    for (const auto& [column, text] : values) {
        made.values[column] = text;
    }
    return made;
}

// The generic preset supplies the comma separator, decimal point, minimal quoting, no BOM and kept
// void rows. LF replaces its CRLF, so expected strings end their lines with a single line feed.
ExportPreset plain(std::vector<ExportPreset::Column> columns) {
    ExportPreset preset = ExportPreset::generic();
    preset.columns = std::move(columns);
    preset.csv.lineEnding = "LF";
    return preset;
}

// The two totals differ, so the output shows which one a column took: 120.50 lands in Debit or
// Credit, 130.00 in Montantdevise. The description contains a semicolon, which is the FEC-like
// separator.
const std::map<LedgerColumn, std::string> expenseValues{{LedgerColumn::ledgerNo, "2026-10-0001"},
                                                        {LedgerColumn::docDate, "2026-10-05"},
                                                        {LedgerColumn::accountantCode, "6256"},
                                                        {LedgerColumn::category, "Travel"},
                                                        {LedgerColumn::description, "Train; Paris"},
                                                        {LedgerColumn::totalBase, "120.50"},
                                                        {LedgerColumn::total, "130.00"},
                                                        {LedgerColumn::currency, "USD"}};

TEST(LedgerCSV, fec_like_expense_income_and_void_rows) {
    auto income = expenseValues;
    income[LedgerColumn::ledgerNo] = "2026-10-0002";
    income[LedgerColumn::accountantCode] = "";
    income[LedgerColumn::description] = "Consulting";
    // Three rows go in and two come out, because this preset omits void rows. Two columns share
    // the JournalCode header and merge into one field, which reads ACH for the expense and VTE for
    // the income; that is why eleven columns give ten headers. The amount 120.50 goes to Debit for
    // the expense and to Credit for the income, with a decimal comma and without quotes.
    const auto bytes = ExportPreset::frFECLike().csvData(
        {row(expenseValues), row(income, true), row(expenseValues, false, true)});
    EXPECT_EQ(text(bytes),
              "\xEF\xBB\xBF"
              "\"PieceRef\";\"PieceDate\";\"CompteNum\";\"CompteLib\";\"EcritureLib\";\"Debit\";"
              "\"Credit\";\"Montantdevise\";\"Idevise\";\"JournalCode\"\r\n"
              "\"2026-10-0001\";\"20261005\";\"6256\";\"Travel\";\"Train; Paris\";120,50;;130,00;"
              "\"USD\";\"ACH\"\r\n"
              "\"2026-10-0002\";\"20261005\";;\"Travel\";\"Consulting\";;120,50;130,00;\"USD\";"
              "\"VTE\"\r\n");
    // The same columns keeping void rows: the when-bound fields stay empty.
    ExportPreset keep = ExportPreset::frFECLike();
    keep.voidRows = "keep";
    keep.csv.bom = false;
    const std::string kept = text(keep.csvData({row(expenseValues, false, true)}));
    // A void row satisfies neither the income nor the expense binding, so Debit, Credit and
    // JournalCode are empty, while the unbound Montantdevise still shows 130,00.
    EXPECT_TRUE(kept.ends_with("\r\n\"2026-10-0001\";\"20261005\";\"6256\";\"Travel\";\"Train; "
                               "Paris\";;;130,00;\"USD\";\r\n"))
        << kept;
}

TEST(LedgerCSV, empty_inputs) {
    EXPECT_EQ(text(ExportPreset::frFECLike().csvData({})).substr(0, 4), "\xEF\xBB\xBF\"");
    const std::string uk = text(ExportPreset::uk().csvData({}));
    EXPECT_TRUE(uk.starts_with("ledger_no,status,doc_date,"));
    EXPECT_TRUE(uk.ends_with("file_name\r\n"));
    EXPECT_EQ(std::count(uk.begin(), uk.end(), '\n'), 1);
    // With no columns, lines are empty but still ended: one header and two rows give three line
    // feeds.
    EXPECT_EQ(text(plain({}).csvData({row(expenseValues), row({})})), "\n\n\n");
}

TEST(LedgerCSV, quoting_groups_and_dialect_words) {
    struct Case {
        std::string name;
        ExportPreset preset;
        std::vector<LedgerRow> rows;
        std::string expected;
    };
    auto alwaysText = plain({{"const:ACH", "Journal", std::nullopt}, {"const:", "", std::nullopt}});
    alwaysText.csv.quote = "always_text";
    // The decimal mark applies to amounts only: -12.50 becomes -12,50 and needs quotes because the
    // comma also separates fields, while 1.5 in notes stays as typed.
    auto commaDecimal = plain({{"net", "net", std::nullopt}, {"notes", "notes", std::nullopt}});
    commaDecimal.csv.decimal = ",";
    auto blank = plain({{"net", "net", std::nullopt},
                        {"vat_rate", "rate", std::nullopt},
                        {"counterparty", "who", std::nullopt}});
    // blank_amounts empties the columns flagged as amounts, so vat_rate goes as well as net, but
    // only in void rows; the counterparty stays.
    blank.voidRows = "blank_amounts";
    // None of these words is recognised: the date stays 2026-10-05, a column bound to Income with
    // a capital is empty even on an income row, and cr gives CR LF.
    auto lowerWords = plain({{"doc_date", "d", std::nullopt}, {"net", "n", "Income"}});
    lowerWords.csv.dateFormat = "yyyymmdd";
    lowerWords.csv.lineEnding = "cr";
    auto lf = plain({{"ledger_no", "n", std::nullopt}});
    lf.csv.lineEnding = "lf";
    auto multi = plain({{"net", "a", std::nullopt}, {"counterparty", "b", std::nullopt}});
    multi.csv.separator = "||";
    const std::vector<Case> cases{
        {"two columns, one header: the first fills it",
         plain({{"net", "x", std::nullopt}, {"vat", "x", std::nullopt}}),
         {row({{LedgerColumn::net, "1.00"}, {LedgerColumn::vat, "2.00"}})},
         "x\n1.00\n"},
        {"special characters are quoted whatever the dialect",
         plain({{"notes", "notes", std::nullopt}}),
         {row({{LedgerColumn::notes, "a,b"}}), row({{LedgerColumn::notes, "say \"hi\""}}),
          row({{LedgerColumn::notes, "x\ny"}}), row({{LedgerColumn::notes, "x\ry"}})},
         "notes\n\"a,b\"\n\"say \"\"hi\"\"\"\n\"x\ny\"\n\"x\ry\"\n"},
        {"constants quoted under always_text, the empty header bare",
         alwaysText,
         {row({})},
         "\"Journal\",\n\"ACH\",\n"},
        {"constants bare under minimal",
         plain({{"const:ACH", "J", std::nullopt}}),
         {row({})},
         "J\nACH\n"},
        {"a decimal mark equal to the separator quotes the amount",
         commaDecimal,
         {row({{LedgerColumn::net, "-12.50"}, {LedgerColumn::notes, "1.5"}})},
         "net,notes\n\"-12,50\",1.5\n"},
        {"blank amounts of void rows",
         blank,
         {row({{LedgerColumn::net, "5.00"},
               {LedgerColumn::vatRate, "20"},
               {LedgerColumn::counterparty, "Acme"}},
              false, true),
          row({{LedgerColumn::net, "5.00"}, {LedgerColumn::vatRate, "20"}})},
         "net,rate,who\n,,Acme\n5.00,20,\n"},
        {"dialect words compare exactly; a line ending other than LF is CR LF",
         lowerWords,
         {row({{LedgerColumn::docDate, "2026-10-05"}, {LedgerColumn::net, "1.00"}}, true)},
         "d,n\r\n2026-10-05,\r\n"},
        {"LF in any letter case", lf, {row({{LedgerColumn::ledgerNo, "7"}})}, "n\n7\n"},
        {"a separator of several characters is searched whole",
         multi,
         {row({{LedgerColumn::net, "1.00"}, {LedgerColumn::counterparty, "a|b"}}),
          row({{LedgerColumn::counterparty, "a||b"}})},
         "a||b\n1.00||a|b\n||\"a||b\"\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.preset.csvData(c.rows)), c.expected) << c.name;
    }
}

TEST(LedgerCSV, outside_words_cannot_start_a_formula) {
    auto preset = plain({{"counterparty", "who", std::nullopt},
                         {"description", "what", std::nullopt},
                         {"notes", "notes", std::nullopt},
                         {"file_name", "file", std::nullopt},
                         {"origin", "origin", std::nullopt},
                         {"doc_number", "number", std::nullopt},
                         {"net", "net", std::nullopt},
                         {"category", "category", std::nullopt},
                         {"const:-1", "const", std::nullopt}});
    preset.csv.separator = ";";
    // An apostrophe goes before a leading =, +, @, -, tab or carriage return in the first six
    // columns. The amount, the category and the constant keep their leading minus; a prefix would
    // turn the number -12.00 into text. The apostrophe is added before quoting, so it ends up
    // inside the quotes when a value needs both.
    const auto csv = text(preset.csvData({row({{LedgerColumn::counterparty, "=HYPERLINK(\"x\")"},
                                               {LedgerColumn::description, "+33 1 23"},
                                               {LedgerColumn::notes, "@SUM(A1)"},
                                               {LedgerColumn::fileName, "-x.pdf"},
                                               {LedgerColumn::origin, "\tcmd"},
                                               {LedgerColumn::docNumber, "\r1"},
                                               {LedgerColumn::net, "-12.00"},
                                               {LedgerColumn::category, "-own words"}})}));
    EXPECT_EQ(csv, "who;what;notes;file;origin;number;net;category;const\n"
                   "\"'=HYPERLINK(\"\"x\"\")\";'+33 1 23;'@SUM(A1);'-x.pdf;'\tcmd;\"'\r1\";-12.00;"
                   "-own words;-1\n");
}

} // namespace ledger_csv_test
} // namespace rz
