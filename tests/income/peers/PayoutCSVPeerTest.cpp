/*
 * Checks that PayoutCSV::parse gives the same lines for the same rows whichever program and
 * dialect wrote them. Rows built in C++ go out as JSON, a Python script turns them into a CSV
 * file, in one test soffice saves that file again, and the bytes read back are parsed and compared
 * with lines written out by hand. Every external command must end with status 0 before its output
 * is read. A change to a row needs the same change in its expected line.
 */
#include "income/PayoutCSV.h"
#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

// Payout exports written by independent writers, Python's csv module and
// LibreOffice, in the dialects providers use, and read back by the reader.
namespace rz {
namespace payout_csv_peer_test {

using Line = PayoutCSV::Line;
using Rows = std::vector<std::vector<std::string>>;

// Binary mode keeps the bytes as written, line ends included, since those are part of the dialect
// under test. A file that cannot be opened gives an empty string, not an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The command goes through the shell, so an argument that may hold spaces or quotes needs quoted()
// first. A result of 0 means that the command ran and succeeded.
int run(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str());
}

// Inside single quotes the shell changes nothing, but a single quote ends them. Each one therefore
// closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string quoted(const std::string& argument) {
    std::string text = "'";
    for (const char c : argument) {
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return text + "'";
}

// A PayPal activity export: quotes, separators, tabs and line breaks inside
// cells, letters outside ASCII (all of them Latin-1), a refund and a payout.
Rows paypalRows(const std::string& lineBreak) {
    // 03/04/2024 alone could be 3 April or 4 March. 13/04/2024 can only have the day first, and
    // expectedLines wants 3 April for the first row, so the later dates matter to how the first
    // one reads.
    return {
        {"Date", "Time", "Name", "Type", "Currency", "Gross", "Fee", "Net", "Transaction ID",
         "Invoice Number"},
        {"03/04/2024", "10:00", "Atelier \"Sud\", Paris", "Express Checkout Payment", "EUR",
         "1,234.56", "-1.75", "1,232.81", "1A", "F-12"},
        {"13/04/2024", "11:00", "Zo\u00EB M\u00FCller; GmbH", "Payment Refund", "EUR", "-50.00",
         "0.00", "-50.00", "1B", "F-13"},
        {"14/04/2024", "12:00", "Caf\u00E9\tline one" + lineBreak + "line two", "Payment", "USD",
         "20.00", "0.80", "19.20", "1C", ""},
        {"15/04/2024", "13:00", "", "Payout", "EUR", "-1,182.81", "", "-1,182.81", "1D", ""},
    };
}

// Amounts are whole cents: "1,234.56" becomes 123456, and a fee is positive whether exported as
// "-1.75" or "0.80". The refund of -50.00 leaves the gross at 0 and enters 5000 among the fees.
// The payout row gives no line, and a row without an invoice number has the name alone as its
// text, with no separator.
std::vector<Line> expectedLines(const std::string& lineBreak) {
    const auto day = [](const char* iso) { return LocalDate::fromIso(iso); };
    return {
        {day("2024-04-03"), Currency::eur(), 123456, 175, 123281, 0,
         "F-12 \u00B7 Atelier \"Sud\", Paris"},
        {day("2024-04-13"), Currency::eur(), 0, 5000, -5000, 5000,
         "F-13 \u00B7 Zo\u00EB M\u00FCller; GmbH"},
        {day("2024-04-14"), Currency::usd(), 2000, 80, 1920, 0,
         "Caf\u00E9\tline one" + lineBreak + "line two"},
    };
}

// A Stripe balance export and a Wise statement, each with what it reads as.
struct Export {
    Rows rows;
    PayoutRecord::Provider provider;
    std::vector<Line> lines;
};

// Stripe dates follow "Created (UTC)", not "Available On (UTC)": txn_1 reads as 3 October, not the
// 5th. Empty cells are left out of the joined text, so txn_2 keeps only its description.
std::vector<Export> otherExports() {
    const auto day = [](const char* iso) { return LocalDate::fromIso(iso); };
    // The Wise rows have no net column, so the net comes from the amount less the fees: 125000 -
    // 250 = 124750. The -300.00 sent to Bob gives no line, so three rows read as two.
    return {
        {{{"balance_transaction_id", "Created (UTC)", "Available On (UTC)", "Currency", "Amount",
           "Fee", "Net", "reporting_category", "Description", "customer_email"},
          {"txn_1", "2026-10-03 14:02:11", "2026-10-05 00:00:00", "eur", "1500.00", "43.80",
           "1456.20", "charge", "Invoice F-21, \"Atelier Sud\"", "compta@sud.example"},
          {"txn_2", "2026-10-05 09:00:00", "2026-10-07 00:00:00", "eur", "-200.00", "0.00",
           "-200.00", "refund", "Refund for F-20", ""},
          {"txn_3", "2026-10-07 18:30:00", "2026-10-09 00:00:00", "usd", "99.00", "3.17", "95.83",
           "charge", "Caf\u00E9; \"Zo\u00EB\"", ""}},
         PayoutRecord::Provider::stripe,
         {{day("2026-10-03"), Currency::eur(), 150000, 4380, 145620, 0,
           "Invoice F-21, \"Atelier Sud\" \u00B7 compta@sud.example"},
          {day("2026-10-05"), Currency::eur(), 0, 20000, -20000, 20000, "Refund for F-20"},
          {day("2026-10-07"), Currency::usd(), 9900, 317, 9583, 0, "Caf\u00E9; \"Zo\u00EB\""}}},
        {{{"TransferWise ID", "Date", "Amount", "Currency", "Description", "Payment Reference",
           "Payer Name", "Total fees"},
          {"TRANSFER-1", "15-10-2026", "1250.00", "EUR", "Received money from Atelier Sud", "F-30",
           "Atelier Sud", "2.50"},
          {"TRANSFER-2", "16-10-2026", "-300.00", "EUR", "Sent money to Bob", "", "", "1.00"},
          {"CARD-3", "17-10-2026", "45.00", "GBP", "Received money, \"quoted\"", "F-31", "Zo\u00EB",
           "0.00"}},
         PayoutRecord::Provider::other,
         {{day("2026-10-15"), Currency::eur(), 125000, 250, 124750, 0,
           "Received money from Atelier Sud \u00B7 F-30 \u00B7 Atelier Sud"},
          {day("2026-10-17"), Currency::gbp(), 4500, 0, 4500, 0,
           "Received money, \"quoted\" \u00B7 F-31 \u00B7 Zo\u00EB"}}},
    };
}

class PayoutCSVPeer : public ::testing::Test {
protected:
    // The unnamed stream closes at the end of its statement, so the file is complete before the
    // Python script opens it. Each call in a test writes the same rows.json and replaces the rows
    // before it.
    std::string writeRows(const Rows& rows) {
        const std::string file = folder_.file("rows.json");
        std::ofstream(file) << nlohmann::json(rows).dump();
        return file;
    }

    testing::TemporaryFolder folder_;
};

TEST_F(PayoutCSVPeer, exports_written_by_pythons_csv_read_the_same_in_every_dialect) {
    // A line break inside a cell is "\r\n": Python quotes a cell only for
    // the characters of its own line end, and a cell must be quoted to hold one.
    const Rows rows = paypalRows("\r\n");
    const std::string rowsFile = writeRows(rows);
    struct Dialect {
        const char* delimiter;
        const char* lineEnd;
        const char* encoding;
        const char* quoting;
    };
    // Across the six entries each delimiter and each line end comes up twice, and each quoting
    // three times.
    for (const auto& d :
         {Dialect{"comma", "crlf", "utf-8", "minimal"},
          Dialect{"semicolon", "lf", "utf-8-sig", "all"},
          Dialect{"tab", "cr", "latin-1", "minimal"}, Dialect{"comma", "cr", "latin-1", "all"},
          Dialect{"semicolon", "crlf", "latin-1", "minimal"},
          Dialect{"tab", "lf", "utf-8-sig", "all"}}) {
        const std::string name =
            std::string(d.delimiter) + "-" + d.lineEnd + "-" + d.encoding + "-" + d.quoting;
        const std::string out = folder_.file(name + ".csv");
        ASSERT_EQ(run("python3 " + quoted(RZ_INCOME_PEERS "/payout_csv_writer.py") + " " +
                      quoted(rowsFile) + " " + quoted(out) + " " + d.delimiter + " " + d.lineEnd +
                      " " + d.encoding + " " + d.quoting),
                  0)
            << name;
        const std::string bytes = readAll(out);
        const auto csv = PayoutCSV::parse(bytes);
        // This has to be an ASSERT because the next lines dereference csv. It ends the whole test,
        // while a failed EXPECT lets the remaining dialects run.
        ASSERT_TRUE(csv) << name;
        EXPECT_EQ(csv->provider, PayoutRecord::Provider::paypal) << name;
        EXPECT_EQ(csv->lines, expectedLines("\r\n")) << name;
        // Euros only: 175 from the sale and 5000 from the refund. The 80 cents of the dollar row
        // stay out.
        EXPECT_EQ(csv->fees(Currency::eur()), 175 + 5000) << name;
        // The whole name is compared, so "utf-8-sig" does not match and only the first dialect
        // gets here. This also covers the header and the payout row, which give no line.
        if (std::string(d.encoding) == "utf-8") {
            // Cell for cell what the writer was given.
            EXPECT_EQ(PayoutCSV::table(bytes), rows) << name;
        }
    }
}

TEST_F(PayoutCSVPeer, stripe_and_wise_exports_written_by_pythons_csv) {
    for (const auto& exported : otherExports()) {
        const std::string rowsFile = writeRows(exported.rows);
        // The first entry names std::tuple, which settles the type that the other braced entries
        // are built as.
        for (const auto& [delimiter, lineEnd, encoding] : {std::tuple{"comma", "crlf", "utf-8-sig"},
                                                           {"semicolon", "cr", "latin-1"},
                                                           {"tab", "lf", "utf-8"}}) {
            // The second export overwrites the files of the first, which is fine as each file is
            // read before the next one is written.
            const std::string out = folder_.file(std::string("export-") + delimiter + ".csv");
            ASSERT_EQ(run("python3 " + quoted(RZ_INCOME_PEERS "/payout_csv_writer.py") + " " +
                          quoted(rowsFile) + " " + quoted(out) + " " + delimiter + " " + lineEnd +
                          " " + encoding + " minimal"),
                      0);
            const auto csv = PayoutCSV::parse(readAll(out));
            ASSERT_TRUE(csv) << delimiter;
            EXPECT_EQ(csv->provider, exported.provider) << delimiter;
            EXPECT_EQ(csv->lines, exported.lines) << delimiter;
        }
    }
}

TEST_F(PayoutCSVPeer, exports_saved_by_libreoffice_with_semicolons_read_the_same) {
    const Rows rows = paypalRows("\n");
    const std::string source = folder_.file("export.csv");
    ASSERT_EQ(run("python3 " + quoted(RZ_INCOME_PEERS "/payout_csv_writer.py") + " " +
                  quoted(writeRows(rows)) + " " + quoted(source) + " comma crlf utf-8 all"),
              0);
    // Every column read as text, so that amounts keep their own writing;
    // written with semicolons, every text cell quoted, in UTF-8 then Latin-1.
    std::string columns;
    // Builds "1/2/2/2/3/2" and so on up to "10/2", a column number and its format in turn. Ten is
    // the number of columns in paypalRows, so a column added there needs a higher bound here.
    for (int column = 1; column <= 10; ++column) {
        columns += (column == 1 ? "" : "/") + std::to_string(column) + "/2";
    }
    for (const char* charset : {"76", "12"}) {
        // Both runs convert the same export.csv and the result keeps that name, so each charset
        // needs its own output folder.
        const std::string out = folder_.file(std::string("office-") + charset);
        // The profile inside the test's folder keeps soffice away from the user's own settings. In
        // the filter options 44, 59 and 34 are the character codes of comma, semicolon and double
        // quote.
        ASSERT_EQ(run("soffice -env:UserInstallation=file://" + folder_.file("profile") +
                      " --headless --infilter=" + quoted("CSV:44,34,76,1," + columns) +
                      " --convert-to " +
                      quoted(std::string("csv:Text - txt - csv (StarCalc):59,34,") + charset +
                             ",1,,0,true,true,true") +
                      " --outdir " + quoted(out) + " " + quoted(source)),
                  0);
        const std::string bytes = readAll(out + "/export.csv");
        // readAll gives an empty string for a file that is not there, so this catches a run that
        // reported success but wrote nothing.
        ASSERT_FALSE(bytes.empty()) << charset;
        // Makes sure that the file really has semicolons and quoted cells, or the comparison below
        // would pass on another dialect.
        EXPECT_NE(bytes.find("\"Date\";\"Time\""), std::string::npos) << charset;
        const auto csv = PayoutCSV::parse(bytes);
        ASSERT_TRUE(csv) << charset;
        EXPECT_EQ(csv->lines, expectedLines("\n")) << charset;
    }
}

} // namespace payout_csv_peer_test
} // namespace rz
