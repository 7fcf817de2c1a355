#include "bundle/ExportEverything.h"

#include "bundle/PapersOnDisk.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace rz {
namespace export_everything_test {

using papers_on_disk::Papers;
namespace fs = std::filesystem;

std::string text(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

// The files of the export outside "data/", and how many CSV files "data/" holds.
std::vector<std::string> entries(const fs::path& folder, std::int64_t* tableFiles = nullptr) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        const auto name = fs::relative(entry.path(), folder).string();
        if (name.rfind("data/", 0) != 0) {
            names.push_back(name);
        } else if (tableFiles && entry.path().extension() == ".csv") {
            ++*tableFiles;
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// 2026-11-02 09:15 UTC is 10:15 in Paris.
const Instant exportTime = ledger_books::now();

TEST(ExportEverythingUnique, a_taken_name_in_any_letter_case_gets_the_next_free_number) {
    struct Case {
        std::vector<std::string> taken;
        std::string path;
        std::string expected;
    };
    const std::vector<Case> cases{
        {{}, "A/2026/Invoice.PDF", "A/2026/Invoice.PDF"},
        {{"A/2026/Invoice.PDF"}, "A/2026/invoice.pdf", "A/2026/invoice (2).pdf"},
        {{"a/2026/invoice.pdf", "a/2026/invoice (2).pdf"},
         "A/2026/INVOICE.pdf",
         "A/2026/INVOICE (3).pdf"},
        {{"A/2026/noext"}, "A/2026/noext", "A/2026/noext (2)"},
        // A dot in a folder's name is no extension.
        {{"a.b/c"}, "a.b/c", "a.b/c (2)"},
        {{"A/x.tar.gz"}, "A/x.tar.gz", "A/x.tar (2).gz"},
    };
    for (const Case& c : cases) {
        std::set<std::string> taken;
        for (const auto& name : c.taken) {
            ExportEverything::unique(name, taken);
        }
        EXPECT_EQ(ExportEverything::unique(c.path, taken), c.expected) << c.path;
    }
}

TEST(ExportEverythingIdentifier, a_table_name_is_quoted_with_its_inner_quotes_doubled) {
    EXPECT_EQ(ExportEverything::quotedIdentifier("rate"), "\"rate\"");
    EXPECT_EQ(ExportEverything::quotedIdentifier("a\"b\"\"; DROP TABLE x; --"),
              "\"a\"\"b\"\"\"\"; DROP TABLE x; --\"");
}

TEST(ExportEverything, writes_every_file_under_its_unique_name_and_lists_the_missing_ones) {
    testing::TemporaryFolder folder;
    Papers papers(folder.path());
    const auto into = folder.path() / "exports" / "here";
    const auto result =
        ExportEverything::write(papers.books.store(), into, exportTime, "Europe/Paris");

    EXPECT_EQ(result.folder, into / "Rizozazez Zudur export 2026-11-02 1015");
    EXPECT_EQ(result.businesses, 2);
    EXPECT_EQ(result.originals, 6);
    EXPECT_EQ(result.missing,
              (std::vector<std::string>{"originals/2026/gone.pdf", "derived/c/lost.pdf"}));
    const auto& dotted = papers.dotted;
    const auto& unnamed = papers.unnamed;
    std::int64_t tableFiles = 0;
    std::vector<std::string> expected{
        "README.txt",
        "categories.json",
        "derived/Atelier-Nord/" + papers.invoiceUpper + "/searchable (2).pdf",
        "derived/Atelier-Nord/" + papers.invoiceUpper + "/searchable.pdf",
        "ledger-all.csv",
        "originals/Atelier-Nord-b2c3/2026/late.pdf",
        "originals/Atelier-Nord/2026/" + dotted + ".png",
        "originals/Atelier-Nord/2026/" + unnamed + ".pdf",
        "originals/Atelier-Nord/2026/Invoice.PDF",
        "originals/Atelier-Nord/2026/b-c.pdf",
        "originals/Atelier-Nord/2026/invoice (2).pdf",
        "rates.json",
        "signatures/Atelier-Nord/sig.png",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(result.folder, &tableFiles), expected);
    EXPECT_EQ(tableFiles, result.tables);
    EXPECT_TRUE(fs::exists(result.folder / "data/vault.json"));
    EXPECT_EQ(text(result.folder / "originals/Atelier-Nord/2026/invoice (2).pdf"), "second");
    EXPECT_EQ(
        text(result.folder / ("derived/Atelier-Nord/" + papers.invoiceUpper + "/searchable.pdf")),
        "searchable one");
    EXPECT_EQ(text(result.folder /
                   ("derived/Atelier-Nord/" + papers.invoiceUpper + "/searchable (2).pdf")),
              "searchable two");

    // Only the export's own folder is left: no partial folder beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(into), fs::directory_iterator()), 1);
    struct stat info {};
    ASSERT_EQ(::stat((result.folder / "originals/Atelier-Nord/2026/Invoice.PDF").c_str(), &info),
              0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(result.folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    EXPECT_EQ(text(result.folder / "README.txt"),
              "Rizozazez Zudur export \xE2\x80\x94 2026-11-02 1015\n"
              "\n"
              "Everything in the store, readable without Rizozazez Zudur.\n"
              "\n"
              "originals/<business>/<year>/   every original as received, under its own name "
              "(decrypted)\n"
              "derived/<business>/<document>/ searchable, signed and edited copies made in "
              "Rizozazez Zudur\n"
              "signatures/<business>/         saved signatures and initials (PNG)\n"
              "ledger-all.csv                 every ledger row of every business: the business, "
              "then the 35 columns of a bundle's ledger.csv\n"
              "categories.json                each business's categories and account codes\n"
              "rates.json                     the exchange rates used\n"
              "data/<table>.csv               every table of the database, one CSV each (UTF-8, "
              "ISO dates, amounts in minor units\n"
              "                               with their currency in the next column)\n"
              "data/vault.json                the same tables as JSON\n"
              "\n"
              "Businesses: Atelier Nord, Atelier Nord (archived)\n"
              "\n"
              "These files are listed in the store but couldn't be read (run Verify store in "
              "Settings \xE2\x80\xBA Storage):\n"
              "  originals/2026/gone.pdf\n"
              "  derived/c/lost.pdf\n");
}

TEST(ExportEverything, ledger_rows_name_the_exported_file_and_categories_their_parent) {
    testing::TemporaryFolder folder;
    Papers papers(folder.path());
    const auto result =
        ExportEverything::write(papers.books.store(), folder.path() / "out", exportTime, "UTC");

    const std::string ledger = text(result.folder / "ledger-all.csv");
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = ledger.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(ledger.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 8u) << ledger; // the header and seven rows of the first business
    EXPECT_EQ(lines[0].substr(0, 29), "business,ledger_no,status,per");
    EXPECT_NE(lines[0].find(",file_name,sha256,origin,document_id,notes"), std::string::npos);
    const auto rowOf = [&](const std::string& id) {
        for (const auto& line : lines) {
            if (line.find(id) != std::string::npos)
                return line;
        }
        return std::string();
    };
    EXPECT_NE(rowOf(papers.invoiceUpper).find(",originals/Atelier-Nord/2026/Invoice.PDF,"),
              std::string::npos);
    // The document sharing the first one's original names the same file.
    EXPECT_NE(rowOf(papers.sharing).find(",originals/Atelier-Nord/2026/Invoice.PDF,"),
              std::string::npos);
    EXPECT_EQ(rowOf(papers.gone).find("originals/"), std::string::npos);
    EXPECT_EQ(rowOf(papers.invoiceUpper).rfind("Atelier Nord,2026-10-0001,", 0), 0u);
    EXPECT_NE(rowOf(papers.invoiceUpper).find(",\"Vendor, \"\"Quoted\"\"\","), std::string::npos);

    const auto categories = nlohmann::json::parse(text(result.folder / "categories.json"));
    EXPECT_EQ(categories, nlohmann::json::parse(R"([
        {"accountant_code": "625", "archived": false, "business": "Atelier Nord",
         "kind": "expense", "name": "Travel", "parent": null},
        {"accountant_code": null, "archived": true, "business": "Atelier Nord",
         "kind": "expense", "name": "Trains", "parent": "Travel"}])"));
    // The undated original of the second business counts in UTC's 2025 here.
    EXPECT_TRUE(fs::exists(result.folder / "originals/Atelier-Nord-b2c3/2025/late.pdf"));
}

TEST(ExportEverything, every_stored_type_is_written_as_its_text_and_json_value) {
    testing::TemporaryFolder folder;
    Papers papers(folder.path());
    // A table whose name would end the statement early if it were not quoted.
    papers.books.sql("CREATE TABLE \"odd\"\" name\" (t TEXT, r REAL, b BLOB, i INTEGER, n TEXT)");
    papers.books.sql("INSERT INTO \"odd\"\" name\" VALUES "
                     "('a,b', 2.0, x'00ff10', -7, NULL), ('say \"hi\"', 0.1, x'', 0, NULL), "
                     "('two\nlines', 1e300, x'616263', 9007199254740993, NULL), "
                     "('cr\ronly', 1e-7, NULL, 1, 'plain')");
    const auto result =
        ExportEverything::write(papers.books.store(), folder.path() / "out", exportTime, "UTC");

    EXPECT_EQ(text(result.folder / "data" / "odd\" name.csv"),
              "t,r,b,i,n\r\n"
              "\"a,b\",2.0,AP8Q,-7,\r\n"
              "\"say \"\"hi\"\"\",0.1,,0,\r\n"
              "\"two\nlines\",1e+300,YWJj,9007199254740993,\r\n"
              "\"cr\ronly\",1e-07,,1,plain\r\n");
    const auto vault = nlohmann::json::parse(text(result.folder / "data" / "vault.json"));
    EXPECT_EQ(vault.at("odd\" name"), nlohmann::json::parse(R"([
        {"t": "a,b", "r": 2.0, "b": "AP8Q", "i": -7, "n": null},
        {"t": "say \"hi\"", "r": 0.1, "b": "", "i": 0, "n": null},
        {"t": "two\nlines", "r": 1e300, "b": "YWJj", "i": 9007199254740993, "n": null},
        {"t": "cr\ronly", "r": 1e-7, "b": null, "i": 1, "n": "plain"}])"));
    EXPECT_EQ(vault.at("rate"), nlohmann::json::array());
    EXPECT_EQ(text(result.folder / "rates.json"), "[\n]");
    // The migration log and the full-text shadow tables stay out.
    EXPECT_FALSE(vault.contains("rizozazez_migration"));
    EXPECT_FALSE(vault.contains("document_fts_data"));
    EXPECT_TRUE(vault.contains("document_fts"));
}

TEST(ExportEverything, a_second_export_in_the_same_minute_gets_the_next_number) {
    testing::TemporaryFolder folder;
    Papers papers(folder.path());
    const auto into = folder.path() / "out";
    const auto first = ExportEverything::write(papers.books.store(), into, exportTime, "UTC");
    const auto second = ExportEverything::write(papers.books.store(), into, exportTime, "UTC");
    const auto third = ExportEverything::write(papers.books.store(), into, exportTime, "UTC");
    EXPECT_EQ(first.folder.filename(), "Rizozazez Zudur export 2026-11-02 0915");
    EXPECT_EQ(second.folder.filename(), "Rizozazez Zudur export 2026-11-02 0915 (2)");
    EXPECT_EQ(third.folder.filename(), "Rizozazez Zudur export 2026-11-02 0915 (3)");
}

TEST(ExportEverything, a_store_without_businesses_gives_the_bare_files) {
    testing::TemporaryFolder folder;
    Papers papers(folder.path());
    papers.books.sql("UPDATE entity SET deleted_at = '2026-11-01T00:00:00Z'");
    const auto result =
        ExportEverything::write(papers.books.store(), folder.path() / "out", exportTime, "UTC");
    EXPECT_EQ(result.businesses, 0);
    EXPECT_EQ(result.originals, 0);
    EXPECT_EQ(text(result.folder / "ledger-all.csv").find("\r\n") + 2,
              text(result.folder / "ledger-all.csv").size());
    EXPECT_EQ(text(result.folder / "categories.json"), "[\n]");
    EXPECT_NE(text(result.folder / "README.txt").find("\nBusinesses: \n"), std::string::npos);
}

TEST(ExportEverything, a_failure_part_way_leaves_nothing_behind) {
    testing::TemporaryFolder folder;
    Papers papers(folder.path());
    // A row that no longer reads as a document fails the export after the
    // originals of the first business are already written.
    papers.books.sql(
        "UPDATE document SET received_at = 'not a time' WHERE entity_id = 'second-b2c3'");
    const auto into = folder.path() / "out";
    EXPECT_ANY_THROW(ExportEverything::write(papers.books.store(), into, exportTime, "UTC"));
    ASSERT_TRUE(fs::exists(into));
    EXPECT_TRUE(fs::is_empty(into));
}

} // namespace export_everything_test
} // namespace rz
