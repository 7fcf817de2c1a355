#include "PipelineFixture.h"
#include "intake/Pipeline.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

// Published hybrid invoices of the shared paper set, ZUGFeRD 1.0 and
// Factur-X, taken in where they lie: the row holds what their attached XML
// says, whatever the printed page lets a reader guess.
namespace rz {
namespace hybrid_paper_test {

using namespace pipeline_fixture;
namespace fs = std::filesystem;

const fs::path paper = fs::path(RZ_SHARED_DIR) / "corpus" / "paper";

// Each file's published truth, by file name.
std::map<std::string, nlohmann::json> truths() {
    std::map<std::string, nlohmann::json> byFile;
    std::ifstream in(paper / "truth.jsonl");
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) {
            continue;
        }
        auto truth = nlohmann::json::parse(line, nullptr, false);
        if (truth.is_object() && truth.contains("file")) {
            byFile[truth["file"].get<std::string>()] = truth;
        }
    }
    return byFile;
}

std::int64_t cents(const std::string& amount) {
    return Decimal::fromText(amount)
        .value()
        .timesPowerOfTen(2)
        .roundedToInteger()
        .toInt64()
        .value();
}

// The attached XML's line breaks inside a name are one space to the reader.
std::string collapsed(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (space && (out.empty() || out.back() == ' ')) {
            continue;
        }
        out += space ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// The VAT totals, which the truth file does not carry, as the attached XML
// states them, and the XML as published beside each file.
struct Case {
    std::string file;
    std::int64_t vat;
    std::string xml;
};
const Case cases[] = {
    {"zfc-inv-01.pdf", 3762, "zfc-inv-01_ZUGFeRD-invoice.xml"},  // ZUGFeRD 1.0 BASIC
    {"zfc-inv-02.pdf", 5687, "zfc-inv-02_ZUGFeRD-invoice.xml"},  // COMFORT, two rates
    {"zfc-inv-03.pdf", 950, "zfc-inv-03_ZUGFeRD-invoice.xml"},   // COMFORT, insurance tax
    {"zfc-inv-04.pdf", 3513, "zfc-inv-04_ZUGFeRD-invoice.xml"},  // amount due twice the total
    {"zfc-inv-05.pdf", 16340, "zfc-inv-05_ZUGFeRD-invoice.xml"}, // COMFORT, a reckoned rate
    {"zfc-inv-06.pdf", 0, "zfc-inv-06_factur-x.xml"},            // Factur-X BASIC WL
    {"zfc-inv-07.pdf", 0, "zfc-inv-07_factur-x.xml"},
};

// Takes `path` in through a fresh store of a French business and compares
// its row with the published truth of `c`.
void expectRecorded(const fs::path& path, const Case& c, const nlohmann::json& want) {
    SCOPED_TRACE(path.filename().string());
    IntakeStore books;
    Pipeline pipeline{*books.store};
    const auto outcome =
        pipeline.ingest(manualItem(readFile(path.string()), path.filename().string()), now());
    const auto* created = outcome.asCreated();
    ASSERT_NE(created, nullptr);
    const DocumentRecord document = books.document(created->documentID);

    EXPECT_EQ(created->kind, want["kind"].get<std::string>());
    ASSERT_TRUE(document.vendorId);
    const auto vendor = books.store->writer().read([&](Connection& connection) {
        return connection.fetchValue<std::string>("SELECT name FROM vendor WHERE id = ?",
                                                  {*document.vendorId});
    });
    // The row names the vendor without its legal form ("SARL").
    const std::string name = collapsed(vendor.value_or(""));
    const std::string published = want["vendor"].get<std::string>();
    EXPECT_TRUE(!name.empty() && (" " + published + " ").find(" " + name + " ") == 0)
        << name << " for " << published;
    EXPECT_EQ(document.docDate, LocalDate::fromIso(want["doc_date"].get<std::string>()));
    EXPECT_EQ(document.currency, Currency::fromCode(want["currency"].get<std::string>()));
    EXPECT_EQ(document.totalMinor, cents(want["total"].get<std::string>()));
    EXPECT_EQ(document.vatMinor, c.vat);
}

TEST(HybridPaperTest, each_hybrid_invoice_is_recorded_with_its_attached_values) {
    const auto truth = truths();
    for (const Case& c : cases) {
        ASSERT_TRUE(truth.contains(c.file)) << c.file;
        expectRecorded(paper / c.file, c, truth.at(c.file));
    }
}

// The same XML received alone is read the same way, from the sheet drawn of it.
TEST(HybridPaperTest, the_attached_xml_taken_alone_gives_the_same_row) {
    const auto truth = truths();
    for (const Case& c : cases) {
        ASSERT_TRUE(truth.contains(c.file)) << c.file;
        expectRecorded(paper / "annotations" / c.xml, c, truth.at(c.file));
    }
}

} // namespace hybrid_paper_test
} // namespace rz
