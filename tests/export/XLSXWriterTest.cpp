/*
 * Checks the worksheet XML and package parts that XLSXWriter builds as strings, without writing a
 * workbook file or opening one. An XLSXSheet holds a tab name, headers, optional column widths and
 * rows of Cell values; worksheet() turns one sheet into XML, while workbook(), workbookRels() and
 * contentTypes() describe the sheets as a set. Most checks look for exact fragments with
 * contains(), so attribute order and spacing count as part of the expected output.
 */
#include "export/XLSXWriter.h"
#include "support/DesktopLocales.h"

#include <gtest/gtest.h>

namespace rz {
namespace xlsx_writer_test {

using Cell = XLSXSheet::Cell;

// Dereferences the parse result unchecked, so it must be given a valid ISO date.
LocalDate day(const char* iso) {
    return *LocalDate::fromIso(iso);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Column letters have no zero digit, so this is not plain base 26. One letter covers 0 to 25 and
// two letters the next 26 * 26 = 676, up to 26 + 676 - 1 = 701, which is ZZ; 702 starts three
// letters.
TEST(XLSXWriter, column_letters) {
    const std::vector<std::pair<std::size_t, std::string>> cases{
        {0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {701, "ZZ"}, {702, "AAA"}};
    for (const auto& [index, letters] : cases) {
        EXPECT_EQ(XLSXWriter::column(index), letters) << index;
    }
}

TEST(XLSXWriter, tab_names_and_escaping) {
    EXPECT_EQ(XLSXWriter::sheetName("a/b: [c]*?\\ d"), "ab c d");
    EXPECT_EQ(XLSXWriter::sheetName(std::string(40, 'x')), std::string(31, 'x'));
    EXPECT_EQ(XLSXWriter::sheetName(" Factures \xC3\xA9mises "), " Factures \xC3\xA9mises ");
    EXPECT_EQ(XLSXWriter::sheetName(""), "");
    // Form feed and escape are not legal in XML 1.0 and are dropped, while tab, line feed and
    // carriage return are kept. The literal is split after \x1B because the letter c is a hex
    // digit too and would be read as part of the escape.
    EXPECT_EQ(XLSXWriter::escape("a\fb\x1B"
                                 "c\td\ne\rf<&'\">"),
              "abc\td\ne\rf&lt;&amp;&apos;&quot;&gt;");
    // Bytes that are no UTF-8 cannot reach the XML as they are.
    EXPECT_EQ(XLSXWriter::escape("ok\xFF"), "ok\xEF\xBF\xBD");
}

TEST(XLSXWriter, widths_by_rule_or_as_given) {
    // The rule is the header's length plus 4, held between 10 and 40: 3 + 4 = 7 rises to 10, 20 +
    // 4 = 24 stands, 50 + 4 = 54 falls to 40, and the 23 characters of the last name give 27.
    EXPECT_EQ(XLSXSheet::widthFor("net"), 10);
    EXPECT_EQ(XLSXSheet::widthFor(std::string(20, 'h')), 24);
    EXPECT_EQ(XLSXSheet::widthFor(std::string(50, 'h')), 40);
    EXPECT_EQ(XLSXSheet::widthFor("counterparty_vat_number"), 27);
    EXPECT_EQ(XLSXSheet("S", {"net", "ledger_no"}).widths, (std::vector<double>{10, 13}));
    // An empty list of widths is not the same as leaving the argument out: left out, widths come
    // from the headers; given empty, there are none and the cols element is omitted.
    EXPECT_TRUE(XLSXSheet("S", {"net"}, std::vector<double>{}).widths.empty());

    const std::string noCols = XLSXWriter::worksheet(XLSXSheet("S", {"a"}, std::vector<double>{}));
    EXPECT_FALSE(contains(noCols, "<cols>"));
    // Three widths for one header: each width given gets its col element, whatever the number of
    // headers. Values are written with one decimal, so 9.27 becomes 9.3 and 14 becomes 14.0.
    const std::string cols =
        XLSXWriter::worksheet(XLSXSheet("S", {"a"}, std::vector<double>{14, 9.27, 8}));
    EXPECT_TRUE(contains(cols,
                         "<cols><col min=\"1\" max=\"1\" width=\"14.0\" customWidth=\"1\"/>"
                         "<col min=\"2\" max=\"2\" width=\"9.3\" customWidth=\"1\"/>"
                         "<col min=\"3\" max=\"3\" width=\"8.0\" customWidth=\"1\"/></cols>"));
}

TEST(XLSXWriter, column_widths_keep_the_full_stop_under_a_desktop_language) {
    // Both widths have a fraction, so a decimal comma taken from the locale would show up in the
    // bytes. The sheet is built inside the lambda, so each call formats the numbers anew.
    testing::expectSameBytesUnderDesktopLocales([] {
        return XLSXWriter::worksheet(XLSXSheet("S", {"a", "b"}, std::vector<double>{12.5, 9.27}));
    });
}

TEST(XLSXWriter, header_only_sheet) {
    const std::vector<XLSXSheet> sheets{XLSXSheet("Ledger", {"a", "b"})};
    const std::string sheet = XLSXWriter::worksheet(sheets[0]);
    EXPECT_TRUE(sheet.starts_with(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "));
    EXPECT_TRUE(contains(sheet, "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" "
                                "state=\"frozen\"/>"));
    // Strings stand inline in their cells, so no shared string table is needed, and xml:space
    // keeps leading and trailing blanks. Style 1 marks the header cells. The closing tag in the
    // fragment proves that nothing follows the filter.
    EXPECT_TRUE(contains(sheet,
                         "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\" s=\"1\"><is><t "
                         "xml:space=\"preserve\">a</t></is></c><c r=\"B1\" t=\"inlineStr\" "
                         "s=\"1\"><is><t xml:space=\"preserve\">b</t></is></c></row></sheetData>"
                         "<autoFilter ref=\"A1:B1\"/></worksheet>"));
    // The filter range is repeated in the workbook as a hidden defined name, with absolute
    // references, beside the autoFilter element of the sheet itself.
    EXPECT_TRUE(contains(XLSXWriter::workbook(sheets),
                         "<definedNames><definedName name=\"_xlnm._FilterDatabase\" "
                         "localSheetId=\"0\" hidden=\"1\">'Ledger'!$A$1:$B$1</definedName>"
                         "</definedNames>"));
    // No headers: an empty row 1, no filter, yet the sheet still counts for positions.
    const std::vector<XLSXSheet> two{XLSXSheet("Bare", {}), XLSXSheet("Ledger", {"x"})};
    EXPECT_TRUE(contains(XLSXWriter::worksheet(two[0]),
                         "<sheetData><row r=\"1\"></row></sheetData></worksheet>"));
    // localSheetId is the zero-based position among the sheets, not among the defined names:
    // Ledger is second, so it gets 1 although its name is the first one written.
    EXPECT_TRUE(
        contains(XLSXWriter::workbook(two), "localSheetId=\"1\" hidden=\"1\">'Ledger'!$A$1:$A$1<"));
}

TEST(XLSXWriter, cells_of_every_kind) {
    const XLSXSheet sheet(
        "Kinds", {"h1", "h2", "h3"}, std::nullopt,
        {{Cell::text("x"), Cell::empty(), Cell::integer(-42)},
         {Cell::date(day("1970-01-01")), Cell::date(day("2024-01-31")), Cell::number("12.5", 2),
          Cell::number("1", -1), Cell::number("0.1234567", 7), Cell::number("3.1", 1),
          Cell::number("3.125", 3), Cell::number("3.1250", 4)},
         {Cell::number("n/a", 2), Cell::number("1</v><f>HACK()</f><v>", 0)}});
    const std::string xml = XLSXWriter::worksheet(sheet);
    // An empty cell writes nothing, so C2 directly follows A2. Dates are day serials in which
    // 1970-01-01 is 25569; 2024-01-31 lies 19753 days later, giving 45322. A number's style is 2
    // plus its decimal places, held between 0 and 4: -1 gives 2, 2 gives 4, and both 4 and 7 give
    // 6. The digits themselves are written as given, so 3.1250 keeps its last zero.
    const std::vector<std::string> expected{
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">x</t></is></c>"
        "<c r=\"C2\"><v>-42</v></c></row>",
        "<c r=\"A3\" s=\"7\"><v>25569</v></c>",
        "<c r=\"B3\" s=\"7\"><v>45322</v></c>",
        "<c r=\"C3\" s=\"4\"><v>12.5</v></c>",
        "<c r=\"D3\" s=\"2\"><v>1</v></c>",
        "<c r=\"E3\" s=\"6\"><v>0.1234567</v></c>",
        "<c r=\"F3\" s=\"3\"><v>3.1</v></c>",
        "<c r=\"G3\" s=\"5\"><v>3.125</v></c>",
        "<c r=\"H3\" s=\"6\"><v>3.1250</v></c>",
        // Texts that are no plain number become strings, never raw XML.
        "<c r=\"A4\" t=\"inlineStr\"><is><t xml:space=\"preserve\">n/a</t></is></c>",
        "<c r=\"B4\" t=\"inlineStr\"><is><t "
        "xml:space=\"preserve\">1&lt;/v&gt;&lt;f&gt;HACK()&lt;/f&gt;&lt;v&gt;</t></is></c>",
        // A row longer than the headers is written whole; the filter keeps to the headers.
        "<autoFilter ref=\"A1:C4\"/>",
    };
    for (const auto& part : expected) {
        EXPECT_TRUE(contains(xml, part)) << part;
    }
}

TEST(XLSXWriter, plain_numbers) {
    for (const char* yes : {"0", "-1234.50", "12.5", "40", ".5", "5."}) {
        EXPECT_TRUE(XLSXWriter::isPlainNumber(yes)) << yes;
    }
    // A leading plus, an exponent, a comma or blanks around the digits all disqualify a text, as
    // does having no digit at all; cells with such texts are written as strings.
    for (const char* no : {"", "-", ".", "1e5", "1,5", " 1", "1 ", "+1", "--1", "1.2.3", "NaN"}) {
        EXPECT_FALSE(XLSXWriter::isPlainNumber(no)) << no;
    }
}

TEST(XLSXWriter, package_parts_for_three_sheets) {
    const std::string rels = XLSXWriter::workbookRels(3);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(contains(rels, "<Relationship Id=\"rId" + std::to_string(n) +
                                       "\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                       "2006/relationships/worksheet\" Target=\"worksheets/sheet" +
                                       std::to_string(n) + ".xml\"/>"));
    }
    // Sheets take rId1 to rId3, so the styles part gets the next free id, the sheet count plus
    // one.
    EXPECT_TRUE(contains(rels,
                         "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/"
                         "officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"));
    const std::string types = XLSXWriter::contentTypes(3);
    std::size_t overrides = 0;
    // Searching on from at + 1 steps past the match just found; starting at the same place again
    // would loop for ever.
    for (auto at = types.find("/xl/worksheets/sheet"); at != std::string::npos;
         at = types.find("/xl/worksheets/sheet", at + 1)) {
        ++overrides;
    }
    EXPECT_EQ(overrides, 3u);
    EXPECT_TRUE(contains(XLSXWriter::styles(),
                         "<numFmt numFmtId=\"167\" formatCode=\"yyyy\\-mm\\-dd\"/>"
                         "<numFmt numFmtId=\"168\" formatCode=\"0.00\"/></numFmts>"));
}

} // namespace xlsx_writer_test
} // namespace rz
