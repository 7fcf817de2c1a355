/*
 * Writes one set of sample rows through the csvData of each builtin preset and has Python's csv
 * module read the files back. The rows come from sampleRows, and expectedTable works out from the
 * same preset and rows what Python should see. A single Python run handles the files and prints
 * one JSON table per line, in preset order, so the loop that builds the arguments and the loop
 * that reads the output must walk the presets alike.
 */
#include "export/ExportPreset.h"
#include "export/peers/PeerCommand.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace ledger_csv_peer_test {

using peer_command::quoted;
using peer_command::run;

// Every column filled, with the texts that trip CSV writers: both separators,
// quotes, line breaks, Arabic, accents and would-be formulas.
std::vector<LedgerRow> sampleRows() {
    std::vector<LedgerRow> rows;
    const std::vector<std::string> words{
        "Caf\xC3\xA9 \"Le Port\"; Paris, France",
        "=1+2",
        "line one\r\nline two",
        "\xD8\xB4\xD8\xB1\xD9\x83\xD8\xA9 \xD8\xA7\xD9\x84\xD8\xA3\xD9\x85\xD9\x84",
        "-minus",
        "plain"};
    for (std::size_t i = 0; i < words.size(); ++i) {
        LedgerRow row;
        for (LedgerColumn column : allCases<LedgerColumn>()) {
            // Shifting the word by row and column gives a text column each of the six words once
            // over the six rows. Column value 2 gets words[2] in row 0 and words[0] in row 4.
            std::string value = words[(i + static_cast<std::size_t>(column)) % words.size()];
            if (isAmount(column)) {
                // Even rows carry a sign and a decimal point, odd rows neither, so the change of
                // decimal mark is tried on both shapes.
                value = i % 2 == 0 ? "-1234.50" : "1200";
            } else if (isDate(column)) {
                // Rows 0 and 3 have no date. Row 1 gets 2026-10-02, and the fixed zero before the
                // day holds only while there are fewer than ten rows.
                value = i % 3 == 0 ? "" : "2026-10-0" + std::to_string(i + 1);
            }
            row.values[column] = value;
        }
        row.isIncome = i % 2 == 1;
        // Row 4 is even and so not income: the one void row would pass for an expense if the void
        // flag were not looked at.
        row.isVoid = i == 4;
        rows.push_back(row);
    }
    return rows;
}

// What each field should read as: the row's text in the dialect's marks.
std::string expectedField(const ExportPreset& preset, const ExportPreset::Column& column,
                          const LedgerRow& row) {
    // Constants return first, because their key is no column name for the lookup below. The 6 is
    // the length of "const:".
    if (column.key.starts_with("const:")) {
        return column.key.substr(6);
    }
    const LedgerColumn key = *fromRaw<LedgerColumn>(column.key);
    std::string value = row.values.at(key);
    if (isAmount(key)) {
        if (row.isVoid && preset.voidRows == "blank_amounts") {
            return "";
        }
        // With a decimal comma, -1234.50 becomes -1234,50, while 1200 has no point and stays as it
        // is.
        if (const auto point = value.find('.'); point != std::string::npos) {
            value[point] = preset.csv.decimal[0];
        }
    }
    if (isDate(key) && preset.csv.dateFormat == "YYYYMMDD") {
        std::erase(value, '-');
    }
    // A text that a spreadsheet could take for a formula is expected with an apostrophe in front:
    // =1+2 reads back as '=1+2.
    if (carriesOutsideWords(key) && !value.empty() &&
        std::string("=+-@\t\r").find(value[0]) != std::string::npos) {
        value = "'" + value;
    }
    return value;
}

// A void row matches neither "income" nor "expense", only "void" or a column without a condition.
bool serves(const ExportPreset::Column& column, const LedgerRow& row) {
    if (!column.when) {
        return true;
    }
    return (*column.when == "income" && row.isIncome && !row.isVoid) ||
           (*column.when == "expense" && !row.isIncome && !row.isVoid) ||
           (*column.when == "void" && row.isVoid);
}

// Columns that share a header become one field per row, filled by the first of them that serves
// the row.
nlohmann::json expectedTable(const ExportPreset& preset, const std::vector<LedgerRow>& rows) {
    std::vector<std::string> headers;
    for (const auto& column : preset.columns) {
        if (std::find(headers.begin(), headers.end(), column.header) == headers.end()) {
            headers.push_back(column.header);
        }
    }
    nlohmann::json table = nlohmann::json::array({headers});
    for (const auto& row : rows) {
        if (row.isVoid && preset.voidRows == "omit") {
            continue;
        }
        nlohmann::json line = nlohmann::json::array();
        for (const auto& header : headers) {
            // Stays empty when no column under this header serves the row, so each line keeps as
            // many fields as the header line.
            std::string field;
            for (const auto& column : preset.columns) {
                if (column.header == header && serves(column, row)) {
                    field = expectedField(preset, column, row);
                    break;
                }
            }
            line.push_back(field);
        }
        table.push_back(line);
    }
    return table;
}

TEST(LedgerCSVPeer, python_csv_reads_every_builtin_dialect_back) {
    testing::TemporaryFolder folder;
    const auto script = folder.path() / "read.py";
    {
        std::ofstream out(script);
        // Reads one file per argument pair (path, separator); checks the byte
        // order mark and that every line ends in CR LF; prints the table as JSON.
        out << "import csv, json, sys\n"
               "for path, sep, bom in zip(sys.argv[1::3], sys.argv[2::3], sys.argv[3::3]):\n"
               "    raw = open(path, 'rb').read()\n"
               "    assert raw.startswith(b'\\xef\\xbb\\xbf') == (bom == '1'), path\n"
               "    assert raw.endswith(b'\\r\\n'), path\n"
               "    with open(path, newline='', encoding='utf-8-sig') as f:\n"
               "        print(json.dumps(list(csv.reader(f, delimiter=sep, strict=True))))\n";
    }
    const auto rows = sampleRows();
    std::string arguments;
    const auto presets = ExportPreset::builtins();
    for (const auto& preset : presets) {
        const auto path = folder.path() / (preset.id + ".csv");
        const auto bytes = preset.csvData(rows);
        // Binary mode keeps the CR LF ends and the byte order mark as written. The unnamed stream
        // closes at the end of the statement, before Python opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Three arguments per preset, in the order the script's slices pick them up: path,
        // separator, mark.
        arguments += " " + quoted(path.string()) + " " + quoted(preset.csv.separator) + " " +
                     (preset.csv.bom ? "1" : "0");
    }
    const auto python = run(std::string(RZ_PYTHON3) + " " + quoted(script.string()) + arguments);
    // A failed assert in the script ends it with a nonzero status, and its traceback is part of
    // the output shown here.
    ASSERT_EQ(python.status, 0) << python.output;
    std::istringstream lines(python.output);
    for (const auto& preset : presets) {
        SCOPED_TRACE(preset.id);
        std::string line;
        // JSON escapes line breaks inside a field, so one getline takes a whole table.
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(nlohmann::json::parse(line), expectedTable(preset, rows));
    }
}

} // namespace ledger_csv_peer_test
} // namespace rz
