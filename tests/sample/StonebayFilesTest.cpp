/*
 * Holds StonebayOctober to strict reading of its data folder: documents and rates as JSON, the
 * expected ledger as comma-separated lines, and the expected totals as a JSON object. The document
 * cases start from one valid document and alter it, so a refusal can be traced to the change. The
 * file tests write their input into a temporary folder and pass that folder to the reader.
 * Malformed content must surface as DataCorrupted. The last test changes the folder
 * StonebayOctober itself remembers and has to put it back.
 */
#include "core/Error.h"
#include "sample/StonebayOctober.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace stonebay_files_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Row = std::map<std::string, std::string>;

// Binary mode keeps line feeds and odd bytes as given. Opening truncates, so a test can reuse one
// file name, and the stream closes on return, before the reader opens the file.
void write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// A documents.json with one document, which `change` may alter.
Json documents(const std::function<void(Json&)>& change = {}) {
    Json doc = {{"vendor", "Corner Market"}, {"kind", "receipt"}, {"doc_date", "2026-10-17"},
                {"origin", "iphone"},        {"ext", "jpg"},      {"approve", true}};
    // An empty std::function tests false here; calling it would throw std::bad_function_call.
    if (change) {
        change(doc);
    }
    return {{"entity",
             {{"name", "Stone Bay"},
              {"legal_name", "Stone Bay SARL"},
              {"country", "MA"},
              {"base_currency", "MAD"},
              {"fiscal_year_start_month", 1},
              {"accountant", {{"name", "A"}, {"email", "a@example.org"}}}}},
            {"closed_periods", Json::array()},
            {"categories", Json::array()},
            {"documents", Json::array({doc})}};
}

// Only DataCorrupted counts as a refusal. An exception of another type leaves this function and
// fails the test that called it.
bool decodes(const Json& json) {
    try {
        StonebayOctober::decodeDocuments(json);
        return true;
    } catch (const DataCorrupted&) {
        return false;
    }
}

TEST(StonebayFiles, documents_decode_strictly_by_their_keys) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        bool decodes;
    };
    const std::vector<Case> cases{
        {"as made", {}, true},
        {"an extra key is ignored", [](Json& d) { d["colour"] = 3; }, true},
        {"an optional key may be null", [](Json& d) { d["vendor"] = nullptr; }, true},
        {"without approve", [](Json& d) { d.erase("approve"); }, false},
        {"approve as a string", [](Json& d) { d["approve"] = "true"; }, false},
        {"a number where a string belongs", [](Json& d) { d["number"] = 418; }, false},
        {"reason args that are not all strings",
         [](Json& d) {
             d["reason_args"] = {{"n", 1}};
         },
         false},
        {"factur_x as a string", [](Json& d) { d["factur_x"] = "yes"; }, false},
        {"without origin", [](Json& d) { d.erase("origin"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodes(documents(c.change)), c.decodes);
    }
    // Acceptance alone does not show what a null turns into, so this decodes once more and looks
    // at the fields: a null vendor or number must end up as no value.
    const auto file = StonebayOctober::decodeDocuments(documents([](Json& d) {
        d["vendor"] = nullptr;
        d["number"] = nullptr;
        d["reason_args"] = {{"file", "x.jpg"}};
    }));
    ASSERT_EQ(file.documents.size(), 1u);
    EXPECT_FALSE(file.documents[0].vendor);
    EXPECT_FALSE(file.documents[0].number);
    EXPECT_EQ(file.documents[0].reasonArgs, (Row{{"file", "x.jpg"}}));
    EXPECT_TRUE(file.documents[0].approve);

    Json entityWithoutAccountant = documents();
    entityWithoutAccountant["entity"].erase("accountant");
    EXPECT_FALSE(decodes(entityWithoutAccountant));
    // The first input is an array whose entry has only the two currencies; the second is an object
    // in place of the array.
    EXPECT_THROW(StonebayOctober::decodeRates(Json::parse(R"([{"from":"EUR","to":"MAD"}])")),
                 DataCorrupted);
    EXPECT_THROW(StonebayOctober::decodeRates(Json::object()), DataCorrupted);
}

TEST(StonebayFiles, the_expected_ledger_reads_plain_comma_separated_lines) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Row> rows;
    };
    // Rows are maps, so a missing value and an empty one differ: under a,b,c the line "x" gives
    // the single key a, while "x," under a,b gives b as an empty string.
    const std::vector<Case> cases{
        {"only the header", "a,b,c\n", {}},
        {"nothing at all", "", {}},
        {"blank lines are skipped",
         "a,b\n\n1,2\n\n\n3,4\n",
         {{{"a", "1"}, {"b", "2"}}, {{"a", "3"}, {"b", "4"}}}},
        {"an empty value between commas", "a,b,c\nx,,z\n", {{{"a", "x"}, {"b", ""}, {"c", "z"}}}},
        {"a comma at the end gives an empty last value", "a,b\nx,\n", {{{"a", "x"}, {"b", ""}}}},
        {"a short line has fewer keys", "a,b,c\nx\n", {{{"a", "x"}}}},
        {"values past the last column are dropped", "a\nx,y,z\n", {{{"a", "x"}}}},
        {"spaces and quotes are kept as they stand",
         "a,b\n \"x\" , y\n",
         {{{"a", " \"x\" "}, {"b", " y"}}}},
        {"no final line feed", "a\nx", {{{"a", "x"}}}},
    };
    testing::TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(folder.path() / "ledger-expected.csv", c.text);
        EXPECT_EQ(StonebayOctober::expectedLedger(folder.path()), c.rows);
    }
    // 0xC3 opens a two-byte UTF-8 sequence and 0x28 cannot continue it, so the text is not valid
    // UTF-8.
    write(folder.path() / "ledger-expected.csv", "a\n\xC3\x28\n");
    EXPECT_THROW(StonebayOctober::expectedLedger(folder.path()), DataCorrupted);
    fs::remove(folder.path() / "ledger-expected.csv");
    EXPECT_THROW(StonebayOctober::expectedLedger(folder.path()), fs::filesystem_error);
}

TEST(StonebayFiles, the_expected_totals_come_back_as_json_values) {
    testing::TemporaryFolder folder;
    const std::string nested = R"({"periods":[{"lines":{"a":[1,2.5,null]}}],"n":3})";
    write(folder.path() / "totals-expected.json", nested);
    EXPECT_EQ(StonebayOctober::expectedTotals(folder.path()), Json::parse(nested));
    // The first and last are valid JSON but not objects; the middle one breaks off after its key.
    for (const char* refused : {"[1,2]", "{\"a\":", "\"text\""}) {
        SCOPED_TRACE(refused);
        write(folder.path() / "totals-expected.json", refused);
        EXPECT_THROW(StonebayOctober::expectedTotals(folder.path()), DataCorrupted);
    }
}

TEST(StonebayFiles, the_data_folder_is_found_and_can_be_chosen) {
    EXPECT_TRUE(fs::exists(StonebayOctober::folder() / "documents.json"));
    testing::TemporaryFolder folder;
    StonebayOctober::useFolder(folder.path());
    EXPECT_EQ(StonebayOctober::folder(), folder.path());
    // The chosen folder outlives this test, so it must be reset, or later tests in the same
    // process would look in the temporary folder. An empty path brings back a folder that holds
    // the data files.
    StonebayOctober::useFolder({});
    EXPECT_TRUE(fs::exists(StonebayOctober::folder() / "rates.json"));
}

} // namespace stonebay_files_test
} // namespace rz
