/*
 * Builds the sample's documents in memory and lets command-line tools judge them. The document
 * tests share one path: make the bytes, write them into a temporary folder, run a tool through the
 * shell, then check its exit status or what it printed. The identifier test skips the files,
 * searches the raw bytes and hands each value it finds to Python. Paths and values stand between
 * single quotes in the commands, so they must hold none themselves.
 */
#include "sample/SampleInvoices.h"
#include "sample/SyntheticEInvoices.h"
#include "sample/SyntheticOriginals.h"
#include "support/TemporaryFolder.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>

// The sample's files as independent readers see them: qpdf checks the PDFs'
// structure, poppler reads their text and takes their attachments out,
// xmllint parses the e-invoices, tesseract reads the JPEG pages.
namespace rz {
namespace synthetic_originals_peer_test {

namespace so = SyntheticOriginals;
namespace fs = std::filesystem;

// The status stays -1 when the command could not be started or did not exit normally, so a
// comparison with 0 covers those cases too.
struct Ran {
    int status = -1;
    std::string output;
};

// Runs a shell command and keeps its standard output.
Ran runCommand(const std::string& command) {
    Ran ran;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return ran;
    }
    char buffer[4096];
    std::size_t got = 0;
    // Reading by count keeps zero bytes, and the output may be longer than the buffer: 10000 bytes
    // take at least three rounds. The pipe is drained before pclose, since closing it early would
    // cut off a command that is still writing.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        ran.output.append(buffer, got);
    }
    const int status = pclose(pipe);
    // pclose returns a wait status and not the exit code itself, so the macros have to unpack it.
    // A tool that is not installed shows up as the shell's exit code 127.
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

void writeBytes(const fs::path& path, const so::Bytes& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // next command reads it. An existing file is overwritten, which lets a test use one path again
    // and again.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::stringstream bytes;
    // An empty file inserts nothing and sets the fail bit of the string stream, yet the result is
    // still the empty string. A file that cannot be opened gives the same result, so a caller must
    // first check that the tool succeeded.
    bytes << stream.rdbuf();
    return bytes.str();
}

// Runs of white space made one space, for text read off a page.
std::string squeezed(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        if (space) {
            // White space at the start is dropped and a run at the end leaves one space: "\n A \t
            // B\f" becomes "A B ". The form feed counts because pdftotext ends a page with one.
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += c;
        }
    }
    return out;
}

so::Bytes bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

struct SyntheticPdf {
    std::string name;
    so::Bytes bytes;
    // Fragments to be found in the page's text, not the whole of it. An empty list leaves just the
    // checks of structure and page size.
    std::vector<std::string> texts;
};

// The first cases each aim at one difficulty: a page without text, parentheses and a backslash,
// which have a meaning inside PDF strings, typographic signs outside Latin-1, and text at
// fractional coordinates. The sample's own documents follow, and the last case carries an
// attachment to show that the page still reads normally.
std::vector<SyntheticPdf> syntheticPdfs() {
    return {
        {"empty", so::pdf(std::vector<std::string>{}), {}},
        {"lines",
         so::pdf(
             std::vector<std::string>{"Noël (draft) \\ copy", "Total € 12.50", "Façade été 20 °C"}),
         {"Noël (draft) \\ copy", "Total € 12.50", "Façade été 20 °C"}},
        {"typographic",
         so::pdf(std::vector<std::string>{"Synthetic sample document — Rizozazez Zudur",
                                          "“Reçu” – l’été … • 5 ‰"}),
         {"Synthetic sample document — Rizozazez Zudur", "“Reçu” – l’été … • 5 ‰"}},
        {"placed",
         so::pdf({so::Placed("Top left", 56, 780, 18), so::Placed("Right 5.5", 400.5, 100.25, 9)}),
         {"Top left", "Right 5.5"}},
        {"hosting-october",
         SampleInvoices::hostingOctober(),
         {"Wolkenwerk Hosting GmbH", "Industriestraße 17 · 90403 Nürnberg · Germany",
          "VAT ID: DE314159262", "Invoice no.: R0012345678", "Date: 21.10.2026",
          "Due date: 04.11.2026", "€ 55.11", "€ 72.00", "€ 13.68", "€ 85.68",
          "Payable within 14 days by SEPA direct debit."}},
        {"hosting-reminder",
         SampleInvoices::hosting(12, true),
         {"Payment reminder", "Invoice no.: R0012345612", "Due date: 04.01.2027",
          "Late payment fee", "€ 5.00"}},
        {"mobile-bill",
         SampleInvoices::mobileBillOctober(),
         {"Atlasnet Télécom", "ICE 001234567000062", "FACTURE N° F-2026-10-1207",
          "Date de facture : 18/10/2026", "Montant TTC", "499,00 DH"}},
        {"quote", SampleInvoices::quote(), {"Atlas Studio", "DEVIS N° Q-2026-07", "12 000,00 MAD"}},
        {"newsletter",
         SampleInvoices::newsletter(),
         {"Your weekly digest", "12 pages were updated in the Stone Bay workspace this week."}},
        {"bank-statement",
         SampleInvoices::bankStatement(),
         {"Banque du Littoral Marocain", "Relevé de compte", "Période du 01/09/2026 au 30/09/2026",
          "Virement reçu Northwind", "Prélèvement Sahara Mobile", "14 451,00"}},
        {"hybrid",
         so::pdf(std::vector<std::string>{"Atelier Nord SAS", "Invoice AN-7"},
                 so::Attachment{"factur-x.xml", so::facturX("AN-7", "2026-10-15",
                                                            "Atelier Nord SAS", "1200.00", "EUR")}),
         {"Atelier Nord SAS", "Invoice AN-7"}},
    };
}

TEST(SyntheticOriginalsPeer, every_synthetic_pdf_passes_qpdf_and_reads_with_pdftotext) {
    testing::TemporaryFolder work;
    for (const SyntheticPdf& pdf : syntheticPdfs()) {
        SCOPED_TRACE(pdf.name);
        const fs::path path = work.path() / (pdf.name + ".pdf");
        writeBytes(path, pdf.bytes);
        const Ran check = runCommand("qpdf --check '" + path.string() + "' 2>&1");
        // qpdf also exits with a code other than 0 when it has only warnings, so this is stricter
        // than the absence of errors.
        EXPECT_EQ(check.status, 0) << check.output;
        EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos)
            << check.output;
        const Ran info = runCommand("pdfinfo '" + path.string() + "' 2>&1");
        // pdfinfo pads its labels to a column, so the run of spaces belongs to the match. One page
        // is expected even of the PDF made from no lines.
        EXPECT_NE(info.output.find("Pages:           1"), std::string::npos) << info.output;
        EXPECT_NE(info.output.find("595 x 842 pts (A4)"), std::string::npos) << info.output;
        const Ran text = runCommand("pdftotext -enc UTF-8 '" + path.string() + "' - 2>&1");
        // A failed ASSERT ends the whole test and leaves the remaining PDFs unread, while the
        // EXPECT checks above let the loop go on.
        ASSERT_EQ(text.status, 0) << text.output;
        const std::string read = squeezed(text.output);
        for (const std::string& expected : pdf.texts) {
            // Both sides are squeezed, so line breaks and the spacing pdftotext puts between words
            // do not decide the match.
            EXPECT_NE(read.find(squeezed(expected)), std::string::npos)
                << expected << " in: " << read;
        }
    }
}

TEST(SyntheticOriginalsPeer, the_attachment_comes_out_of_pdfdetach_byte_for_byte) {
    testing::TemporaryFolder work;
    // The same name comes with data from two different builders, and the last attachment has no
    // bytes at all, which must still be listed and saved.
    const std::vector<std::pair<std::string, so::Bytes>> attachments = {
        {"factur-x.xml", so::facturX("AN-7", "2026-10-15", "Atelier Nord SAS", "1200.00", "EUR")},
        {"factur-x.xml", SyntheticEInvoices::cii(false, "AN-8", "1200.00", "380")},
        {"xrechnung.xml", SyntheticEInvoices::ubl(true)},
        {"empty.xml", {}},
    };
    for (const auto& [name, data] : attachments) {
        SCOPED_TRACE(name);
        const fs::path path = work.path() / "hybrid.pdf";
        writeBytes(path, so::pdf(std::vector<std::string>{"Invoice"}, so::Attachment{name, data}));
        const Ran check = runCommand("qpdf --check '" + path.string() + "' 2>&1");
        EXPECT_EQ(check.status, 0) << check.output;
        const Ran listed = runCommand("pdfdetach -list '" + path.string() + "' 2>&1");
        // Comparing the entire output proves that there is exactly one attachment. As standard
        // error is folded in, a warning from pdfdetach would fail this as well.
        EXPECT_EQ(listed.output, "1 embedded files\n1: " + name + "\n");
        const fs::path out = work.path() / "out.bin";
        const Ran saved =
            runCommand("pdfdetach -save 1 -o '" + out.string() + "' '" + path.string() + "' 2>&1");
        // This has to come before the comparison: a file that was never written reads as an empty
        // string and would pass for the empty attachment.
        ASSERT_EQ(saved.status, 0) << saved.output;
        EXPECT_EQ(readBytes(out), std::string(data.begin(), data.end()));
        // Removed so that the next round cannot read this round's bytes if pdfdetach writes
        // nothing.
        fs::remove(out);
        // qpdf sees the relationship the hybrid-invoice profiles ask for.
        const Ran json =
            runCommand("qpdf --json --json-key=attachments '" + path.string() + "' 2>&1");
        EXPECT_NE(json.output.find("\"filespec\""), std::string::npos) << json.output;
    }
}

TEST(SyntheticOriginalsPeer, every_xml_is_well_formed_but_the_unescaped_hybrid_seller) {
    testing::TemporaryFolder work;
    // The flag tells whether xmllint should accept the file. The last two cases differ in where
    // the markup stands: "F&1<2>" as the invoice number is escaped and passes, while the bare "&"
    // in the seller's name makes the parser refuse the file.
    const std::vector<std::tuple<std::string, so::Bytes, bool>> cases = {
        {"cii-full", SyntheticEInvoices::cii(false, "AN-1", "1200.00", "380"), true},
        {"cii-minimum", SyntheticEInvoices::cii(true, "AN-1", "1200.00", "381"), true},
        {"cii-markup-values", SyntheticEInvoices::cii(false, "A&B<1>", "1 200 & <more>", "380"),
         true},
        {"ubl-invoice", SyntheticEInvoices::ubl(false), true},
        {"ubl-credit-note", SyntheticEInvoices::ubl(true), true},
        {"hybrid", so::facturX("F-1", "2026-10-05", "Wolkenwerk Hosting GmbH", "85.68", "EUR"),
         true},
        {"hybrid-markup-number",
         so::facturX("F&1<2>", "2026-10-05", "Wolkenwerk Hosting GmbH", "85.68", "EUR"), true},
        // Written unescaped by design: a seller with "&" is not well-formed.
        {"hybrid-ampersand", so::facturX("F-1", "2026-10-05", "Nordlicht & Co", "85.68", "EUR"),
         false},
    };
    for (const auto& [name, xml, wellFormed] : cases) {
        SCOPED_TRACE(name);
        const fs::path path = work.path() / (name + ".xml");
        writeBytes(path, xml);
        const Ran lint = runCommand("xmllint --noout '" + path.string() + "' 2>&1");
        // Comparing two truth values checks both directions, so a malformed file that xmllint
        // accepts fails the test too.
        EXPECT_EQ(lint.status == 0, wellFormed) << lint.output;
    }
    // The escaped values read back as they were given.
    const fs::path path = work.path() / "cii-markup-values.xml";
    // The file was written by the loop above, so this must follow it. Matching on local-name()
    // avoids declaring the XML namespaces, and the step from ExchangedDocument to its own child
    // keeps other ID elements out. Standard error is not folded in, because the output is compared
    // exactly, including the line end xmllint adds.
    const Ran id =
        runCommand("xmllint --xpath "
                   "'string(//*[local-name()=\"ExchangedDocument\"]/*[local-name()=\"ID\"])' '" +
                   path.string() + "'");
    EXPECT_EQ(id.output, "A&B<1>\n");
    const Ran total = runCommand(
        "xmllint --xpath 'string(//*[local-name()=\"GrandTotalAmount\"])' '" + path.string() + "'");
    EXPECT_EQ(total.output, "1 200 & <more>\n");
}

TEST(SyntheticOriginalsPeer, every_jpeg_page_is_read_by_tesseract_with_its_lines) {
    testing::TemporaryFolder work;
    const std::vector<std::pair<std::string, so::Bytes>> pages = {
        {"hosting-scan", SampleInvoices::hostingOctoberScan()},
        {"corner-market", SampleInvoices::cornerMarketPhoto()},
        {"plain", so::jpeg({"Invoice no. 2026-118", "Total 1,234.50 EUR"})},
    };
    const std::map<std::string, std::vector<std::string>> expected = {
        {"hosting-scan",
         {"Wolkenwerk Hosting GmbH", "VAT ID: DE314159262", "Invoice no.: R0012345678",
          "Date: 21.10.2026", "KX21 cloud server, October", "€ 3.79", "KX42 cloud server, October",
          "€ 13.10", "Object Storage 1.2 TB € 55.11", "Net € 72.00", "VAT 19 % € 13.68",
          "Total € 85.68"}},
        {"corner-market",
         {"CORNER MARKET", "Recu No 0418", "17/10/2026 14:32", "Cafe 2 x 18,00 36,00",
          "Croissants 3 x 14,18 42,55", "TVA 10 % 7,85", "TOTAL 86,40 MAD",
          "Merci de votre visite"}},
        {"plain", {"Invoice no. 2026-118", "Total 1,234.50 EUR"}},
    };
    for (const auto& [name, jpeg] : pages) {
        SCOPED_TRACE(name);
        const fs::path path = work.path() / (name + ".jpg");
        writeBytes(path, jpeg);
        // The limit keeps tesseract to one thread, and the lone dash sends the text to standard
        // output. Its diagnostics are dropped so that they cannot mix with the words read off the
        // page.
        const Ran read =
            runCommand("OMP_THREAD_LIMIT=1 tesseract '" + path.string() + "' - -l eng 2>/dev/null");
        ASSERT_EQ(read.status, 0);
        // Only the text read is squeezed, so the expected lines must already be written with
        // single spaces.
        const std::string text = squeezed(read.output);
        // Looking up with at() throws if a page has no entry in the table, so a page added without
        // its lines cannot pass unnoticed.
        for (const std::string& line : expected.at(name)) {
            EXPECT_NE(text.find(line), std::string::npos) << line << " in: " << text;
        }
    }
}

// The identifiers printed on and carried in the sample's documents are
// fictional but of valid form: python-stdnum accepts each of them.
TEST(SyntheticOriginalsPeer, every_identifier_of_the_samples_passes_stdnum) {
    // The patterns run over the raw bytes of the PDFs, not over extracted text, so they match only
    // while the page content is stored uncompressed.
    const auto text = [](const so::Bytes& bytes) {
        return std::string(bytes.begin(), bytes.end());
    };
    struct Found {
        std::string module;
        std::string document;
        // The first group captures the bare value. In the mobile bill's pattern the escaped
        // parentheses are those that delimit a string in PDF syntax, so that string must consist
        // of "ICE" and the digits alone.
        std::regex pattern;
    };
    const std::vector<Found> identifiers = {
        {"stdnum.de.vat", text(SampleInvoices::hostingOctober()), std::regex(R"(VAT ID: (DE\d+))")},
        {"stdnum.ma.ice", text(SampleInvoices::mobileBillOctober()),
         std::regex(R"(\(ICE (\d+)\))")},
        {"stdnum.fr.tva", text(SyntheticEInvoices::cii(false, "1", "1200.00", "380")),
         std::regex(R"(schemeID="VA">([A-Z0-9]+)<)")},
        {"stdnum.de.vat", text(SyntheticEInvoices::ubl(false)),
         std::regex(R"(<cbc:CompanyID>([A-Z0-9]+)<)")},
        {"stdnum.iban", text(SyntheticEInvoices::ubl(true)),
         std::regex(R"(<cac:PayeeFinancialAccount>\s*<cbc:ID>(DE[0-9]+)<)")},
    };
    for (const Found& found : identifiers) {
        std::smatch match;
        // A match must exist before its group is read. The match refers into the searched string,
        // which is why the search runs on the stored document and not on a temporary.
        ASSERT_TRUE(std::regex_search(found.document, match, found.pattern)) << found.module;
        const std::string value = match[1];
        // Module and value travel as arguments and not as part of the Python code. The script
        // turns a true verdict into exit code 0; a failed import also ends with another code, so a
        // missing stdnum fails the test.
        const Ran judged = runCommand(
            std::string(RZ_PYTHON3) +
            " -c 'import importlib, sys; sys.exit(0 if importlib.import_module(sys.argv[1])"
            ".is_valid(sys.argv[2]) else 1)' " +
            found.module + " '" + value + "' 2>&1");
        EXPECT_EQ(judged.status, 0) << found.module << " " << value << " " << judged.output;
    }
}

} // namespace synthetic_originals_peer_test
} // namespace rz
