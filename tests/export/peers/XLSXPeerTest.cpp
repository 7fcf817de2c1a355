/*
 * Checks the workbooks of XLSXWriter with outside programs. One test unpacks the file and has
 * xmllint parse its XML parts; the other has LibreOffice turn the sheets into CSV and compares the
 * text. Both write the same ledgerWorkbook to a temporary folder first, and the expected strings
 * in the second test follow its cells one by one, so the two must change together.
 */
#include "export/XLSXWriter.h"
#include "export/peers/PeerCommand.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace xlsx_peer_test {

using Cell = XLSXSheet::Cell;
using peer_command::quoted;
using peer_command::run;

// Reads the file byte for byte. One that cannot be opened gives an empty string, so a sheet that
// was not exported shows up as a failed comparison.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stream closes on return, so a command started afterwards finds the whole file.
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A fixed time, 2 November 2026 at 09:00 UTC, keeps the workbook independent of the clock.
Instant modified() {
    using namespace std::chrono;
    return sys_days(year(2026) / 11 / 2) + hours(9);
}

// A workbook with the cells a ledger export holds, and one with odd texts.
std::vector<XLSXSheet> ledgerWorkbook() {
    // The number after an amount is the count of decimals to show: "-1234.5" with 2 is expected as
    // -1234.50. The second sheet's name holds characters that sheet names may not contain, and its
    // last cell gives a number cell a text that is none.
    return {
        XLSXSheet(
            "Ledger", {"ledger_no", "doc_date", "counterparty", "total", "documents"}, std::nullopt,
            {{Cell::text("2026-10-0001"), Cell::date(*LocalDate::fromIso("2024-01-31")),
              Cell::text("Caf\xC3\xA9 \"du\" <Port> & fils"), Cell::number("-1234.5", 2),
              Cell::integer(3)},
             {Cell::text("2026-10-0002"), Cell::empty(),
              Cell::text(
                  "\xD8\xB4\xD8\xB1\xD9\x83\xD8\xA9 \xD8\xA7\xD9\x84\xD8\xA3\xD9\x85\xD9\x84"),
              Cell::number("1200", 0), Cell::integer(-7)},
             {Cell::text("2026-10-0003"), Cell::date(*LocalDate::fromIso("1970-01-01")),
              Cell::text("line one\nline two"), Cell::number("0.125", 3), Cell::empty()}}),
        XLSXSheet("Rates: [2026/10]", {"currency", "rate"}, std::vector<double>{12, 9.27},
                  {{Cell::text("USD"), Cell::number("1.0845", 4)},
                   {Cell::text("XAU"), Cell::number("not a number", 2)}}),
    };
}

TEST(XLSXPeer, every_part_is_well_formed_xml) {
    testing::TemporaryFolder folder;
    writeBytes(folder.path() / "ledger.xlsx", XLSXWriter::data(ledgerWorkbook(), modified()));
    const auto unpack =
        run("cd " + quoted(folder.path().string()) + " && unzip -q ledger.xlsx -d parts");
    ASSERT_EQ(unpack.status, 0) << unpack.output;
    // One worksheet part for each of the two sheets in ledgerWorkbook; a third sheet would need
    // its own line here.
    const std::vector<std::string> parts{"[Content_Types].xml",     "_rels/.rels",
                                         "xl/workbook.xml",         "xl/_rels/workbook.xml.rels",
                                         "xl/styles.xml",           "xl/worksheets/sheet1.xml",
                                         "xl/worksheets/sheet2.xml"};
    std::string files;
    for (const auto& part : parts) {
        // Without the quotes the shell would take the brackets of [Content_Types].xml for a
        // pattern.
        files += " " + quoted((folder.path() / "parts" / part).string());
    }
    const auto lint = run("xmllint --noout" + files);
    EXPECT_EQ(lint.status, 0) << lint.output;
    // xmllint is silent about well-formed input, so a mere warning fails the test too.
    EXPECT_EQ(lint.output, "");
}

TEST(XLSXPeer, libreoffice_reads_the_cells) {
    testing::TemporaryFolder folder;
    writeBytes(folder.path() / "ledger.xlsx", XLSXWriter::data(ledgerWorkbook(), modified()));
    // A second workbook in the same run: one LibreOffice start for both.
    writeBytes(folder.path() / "bare.xlsx",
               XLSXWriter::data({XLSXSheet("Issued invoices", {"number", "total"})}, modified()));
    // Every sheet to its own file, cells as shown, UTF-8, comma-separated.
    const std::string filter =
        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1";
    // Both HOME and the profile lie in the temporary folder, which keeps the user's own
    // LibreOffice settings, or an instance already running, out of the conversion.
    const auto convert =
        run("cd " + quoted(folder.path().string()) + " && HOME=" + quoted(folder.path().string()) +
            " soffice -env:UserInstallation=file://" + folder.path().string() +
            "/profile --headless --convert-to " + quoted(filter) +
            " --outdir out ledger.xlsx bare.xlsx");
    ASSERT_EQ(convert.status, 0) << convert.output;
    const auto out = folder.path() / "out";
    // Files are named after workbook and sheet. Empty cells leave nothing between the commas, and
    // the line break inside a cell survives within quotes.
    EXPECT_EQ(readText(out / "ledger-Ledger.csv"),
              "ledger_no,doc_date,counterparty,total,documents\n"
              "2026-10-0001,2024-01-31,\"Caf\xC3\xA9 \"\"du\"\" <Port> & fils\",-1234.50,3\n"
              "2026-10-0002,,\xD8\xB4\xD8\xB1\xD9\x83\xD8\xA9 "
              "\xD8\xA7\xD9\x84\xD8\xA3\xD9\x85\xD9\x84,1200,-7\n"
              "2026-10-0003,1970-01-01,\"line one\nline two\",0.125,\n");
    // The colon, brackets and slash are gone from the sheet name, and the cell that was no number
    // comes out as its text.
    EXPECT_EQ(readText(out / "ledger-Rates 202610.csv"),
              "currency,rate\nUSD,1.0845\nXAU,not a number\n");
    // A sheet without rows still gives its header line.
    EXPECT_EQ(readText(out / "bare-Issued invoices.csv"), "number,total\n");
}

} // namespace xlsx_peer_test
} // namespace rz
