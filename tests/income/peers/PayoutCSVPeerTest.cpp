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

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int run(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str());
}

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

class PayoutCSVPeer : public ::testing::Test {
protected:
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
    for (const auto& d : {Dialect{"comma", "crlf", "utf-8", "minimal"},
                          Dialect{"semicolon", "lf", "utf-8-sig", "all"},
                          Dialect{"tab", "cr", "latin-1", "minimal"},
                          Dialect{"comma", "cr", "latin-1", "all"},
                          Dialect{"semicolon", "crlf", "latin-1", "minimal"},
                          Dialect{"tab", "lf", "utf-8-sig", "all"}}) {
        const std::string name = std::string(d.delimiter) + "-" + d.lineEnd + "-" + d.encoding +
                                 "-" + d.quoting;
        const std::string out = folder_.file(name + ".csv");
        ASSERT_EQ(run("python3 " + quoted(RZ_INCOME_PEERS "/payout_csv_writer.py") + " " +
                      quoted(rowsFile) + " " + quoted(out) + " " + d.delimiter + " " + d.lineEnd +
                      " " + d.encoding + " " + d.quoting),
                  0)
            << name;
        const std::string bytes = readAll(out);
        const auto csv = PayoutCSV::parse(bytes);
        ASSERT_TRUE(csv) << name;
        EXPECT_EQ(csv->provider, PayoutRecord::Provider::paypal) << name;
        EXPECT_EQ(csv->lines, expectedLines("\r\n")) << name;
        EXPECT_EQ(csv->fees(Currency::eur()), 175 + 5000) << name;
        if (std::string(d.encoding) == "utf-8") {
            // Cell for cell what the writer was given.
            EXPECT_EQ(PayoutCSV::table(bytes), rows) << name;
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
    for (int column = 1; column <= 10; ++column) {
        columns += (column == 1 ? "" : "/") + std::to_string(column) + "/2";
    }
    for (const char* charset : {"76", "12"}) {
        const std::string out = folder_.file(std::string("office-") + charset);
        ASSERT_EQ(run("soffice -env:UserInstallation=file://" + folder_.file("profile") +
                      " --headless --infilter=" + quoted("CSV:44,34,76,1," + columns) +
                      " --convert-to " +
                      quoted(std::string("csv:Text - txt - csv (StarCalc):59,34,") + charset +
                             ",1,,0,true,true,true") +
                      " --outdir " + quoted(out) + " " + quoted(source)),
                  0);
        const std::string bytes = readAll(out + "/export.csv");
        ASSERT_FALSE(bytes.empty()) << charset;
        EXPECT_NE(bytes.find("\"Date\";\"Time\""), std::string::npos) << charset;
        const auto csv = PayoutCSV::parse(bytes);
        ASSERT_TRUE(csv) << charset;
        EXPECT_EQ(csv->lines, expectedLines("\n")) << charset;
    }
}

} // namespace payout_csv_peer_test
} // namespace rz
