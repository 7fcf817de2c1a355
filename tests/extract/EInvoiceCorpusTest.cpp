/*
 * Checks the e-invoice parser against a second, independent reader over two folders of XML
 * invoices. For a folder, a Python script runs once and prints one JSON object keyed by relative
 * file path; the C++ side then walks the same folder, parses each XML file and compares it with
 * the entry of that name, field by field. An XML file without an entry fails, and so does one the
 * parser refuses; an entry whose file the walk did not meet shows in the final count.
 */
#include "extract/EInvoiceXML.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace rz {
namespace e_invoice_corpus_test {

namespace fs = std::filesystem;

const fs::path corpus = fs::path(RZ_SHARED_DIR) / "corpus" / "einvoice";
// The XML attached to the paper set's hybrid PDFs, ZUGFeRD 1.0 and Factur-X.
const fs::path attached = fs::path(RZ_SHARED_DIR) / "corpus" / "paper" / "annotations";

// The two iterators select the vector's range constructor. A file that cannot be opened gives an
// empty vector, which then reaches the parser as zero bytes.
std::vector<std::uint8_t> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The values of every invoice and credit note in the corpus, read by Python's
// ElementTree through namespace-qualified paths of the business terms.
nlohmann::json expectedValues(const fs::path& folder) {
    // The paths stand in single quotes for the shell, so they may hold spaces but no single quote.
    std::string command = std::string(RZ_PYTHON3) +
                          " '" RZ_SOURCE_DIR "/tests/extract/einvoice_values.py' '" +
                          folder.string() + "'";
    // The deleter closes the pipe on each way out. The script's exit status is dropped, so a
    // failed script shows as output that is no JSON object.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        // Becomes a JSON null, which the caller's is_object check turns into a test failure.
        return nullptr;
    }
    std::string output;
    char buffer[65536];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) {
        output.append(buffer, n);
    }
    // With exceptions off, broken output gives a discarded value instead of a throw, and is_object
    // is false for it too.
    return nlohmann::json::parse(output, nullptr, false);
}

// A JSON null is an absent term and an empty string a present one, so the two do not compare
// equal.
std::optional<std::string> optionalText(const nlohmann::json& value) {
    return value.is_null() ? std::nullopt : std::optional(value.get<std::string>());
}

// Amounts arrive as strings and are compared as decimals, without passing through floating point.
std::optional<Decimal> optionalAmount(const nlohmann::json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    auto amount = Decimal::fromText(value.get<std::string>());
    EXPECT_TRUE(amount) << value;
    return amount;
}

std::optional<std::string> isoOf(const std::optional<LocalDate>& day) {
    return day ? std::optional(day->iso()) : std::nullopt;
}

// The profile each declared guideline of the corpus stands for.
const std::map<std::string, std::optional<std::string>> profileOfGuideline = {
    {"urn:cen.eu:en16931:2017", "EN16931"},
    {"urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0", "XRECHNUNG"},
    {"urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0#conformant#urn:"
     "xeinkauf.de:kosit:extension:xrechnung_3.0",
     "XRECHNUNG"},
    {"urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0#compliant#urn:"
     "xeinkauf.de:kosit:xrechnung:cvd_0.9",
     "XRECHNUNG"},
    {"urn:cen.eu:en16931:2017#compliant#urn:fdc:peppol.eu:2017:poacc:billing:3.0", "PEPPOL"},
    {"urn:ferd:CrossIndustryDocument:invoice:1p0:comfort", std::nullopt},
    {"urn:ferd:CrossIndustryDocument:invoice:1p0:basic", "BASIC"},
    {"urn:factur-x.eu:1p0:basicwl", "BASIC WL"},
};

// Reads every XML file under `folder` and compares it with the Python
// reader's values; gives the number of files read.
std::size_t expectReadAsTheirValuesSay(const fs::path& folder) {
    // These are EXPECT checks because an ASSERT needs a function that returns void; the early
    // return below takes its place.
    EXPECT_TRUE(fs::is_directory(folder)) << folder;
    nlohmann::json expected = expectedValues(folder);
    EXPECT_TRUE(expected.is_object()) << "the Python reader gave no values";
    if (!expected.is_object()) {
        // Zero also fails the file counts both tests demand.
        return 0;
    }

    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".xml" && extension != ".XML")) {
            continue;
        }
        // Counted before the checks below, so a refused file still takes part in the final count.
        ++files;
        std::string name = fs::relative(entry.path(), folder).string();
        SCOPED_TRACE(name);
        // Asked before the lookup, because operator[] on this non-const object would insert a null
        // entry for an unknown name and raise the size compared at the end.
        if (!expected.contains(name)) {
            ADD_FAILURE() << "not an invoice or credit note in CII or UBL";
            continue;
        }
        const nlohmann::json& values = expected[name];

        auto invoice = EInvoiceXML::parse(readFile(entry.path()));
        if (!invoice) {
            ADD_FAILURE() << "not read";
            continue;
        }
        EXPECT_EQ(toRaw(invoice->syntax), values["syntax"].get<std::string>());
        // A guideline the map lacks fails, while one mapped to nullopt expects an invoice without
        // a profile. A corpus file with a new guideline needs an entry there.
        const auto guideline = profileOfGuideline.find(values["guideline"].get<std::string>());
        if (guideline == profileOfGuideline.end()) {
            ADD_FAILURE() << "an unknown guideline " << values["guideline"];
        } else {
            EXPECT_EQ(invoice->profile, guideline->second);
        }
        EXPECT_EQ(invoice->kind, values["kind"].get<std::string>());
        EXPECT_EQ(invoice->number, optionalText(values["number"]));
        EXPECT_EQ(invoice->typeCode, optionalText(values["typeCode"]));
        EXPECT_EQ(isoOf(invoice->issueDate), optionalText(values["issueDate"]));
        EXPECT_EQ(isoOf(invoice->dueDate), optionalText(values["dueDate"]));
        EXPECT_EQ(invoice->currency, optionalText(values["currency"]));
        EXPECT_EQ(invoice->sellerName, optionalText(values["sellerName"]));
        EXPECT_EQ(invoice->sellerVATNumber, optionalText(values["sellerVATNumber"]));
        EXPECT_EQ(invoice->buyerName, optionalText(values["buyerName"]));
        EXPECT_EQ(invoice->buyerVATNumber, optionalText(values["buyerVATNumber"]));
        EXPECT_EQ(invoice->net, optionalAmount(values["net"]));
        EXPECT_EQ(invoice->vat, optionalAmount(values["vat"]));
        EXPECT_EQ(invoice->total, optionalAmount(values["total"]));
        EXPECT_EQ(invoice->amountDue, optionalAmount(values["amountDue"]));
        EXPECT_EQ(invoice->rates, values["rates"].get<std::vector<std::string>>());
        EXPECT_EQ(isoOf(invoice->periodFrom), optionalText(values["periodFrom"]));
        EXPECT_EQ(isoOf(invoice->periodTo), optionalText(values["periodTo"]));
        EXPECT_EQ(invoice->paymentTerms, optionalText(values["paymentTerms"]));
        EXPECT_EQ(invoice->iban, optionalText(values["iban"]));

        const nlohmann::json& lines = values["lines"];
        EXPECT_EQ(invoice->lines.size(), lines.size());
        // Stops at the shorter list, so a wrong line count is reported above without reading past
        // either end.
        for (std::size_t i = 0; i < std::min(lines.size(), invoice->lines.size()); ++i) {
            SCOPED_TRACE("line " + std::to_string(i + 1));
            const EInvoice::Line& line = invoice->lines[i];
            EXPECT_EQ(line.description, lines[i]["description"].get<std::string>());
            EXPECT_EQ(line.net, optionalAmount(lines[i]["net"]));
            EXPECT_EQ(line.unitPrice, optionalAmount(lines[i]["unitPrice"]));
            EXPECT_EQ(line.rate, optionalText(lines[i]["rate"]));
        }
    }
    EXPECT_EQ(files, expected.size());
    return files;
}

TEST(EInvoiceCorpusTest, every_reference_invoice_reads_as_its_own_values_say) {
    // Without a lower bound, an empty folder would pass with zero files and zero entries.
    EXPECT_GE(expectReadAsTheirValuesSay(corpus), 100u);
}

TEST(EInvoiceCorpusTest, the_xml_of_published_hybrid_invoices_reads_as_its_own_values_say) {
    EXPECT_EQ(expectReadAsTheirValuesSay(attached), 7u);
}

} // namespace e_invoice_corpus_test
} // namespace rz
