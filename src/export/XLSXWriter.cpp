/*
 * Builds the XML parts of a workbook as strings and packs them into a ZIP archive in memory.
 * data() drives the work: it makes each part and adds it under its path. The parts refer to each
 * other by number, so their functions must agree: workbook() and workbookRels() share the rId
 * values, contentTypes(), workbookRels() and data() share the sheet file names, and the style
 * numbers in xlsxAppendCell() are positions in the list styles() writes. Names, headers and text
 * cells pass through xlsxEscapeInto() before they enter the markup. No state is kept between
 * calls.
 */
#include "export/XLSXWriter.h"

#include "core/NumberText.h"
#include "export/ZipWriter.h"

#include <algorithm>
#include <unicode/utf8.h>

namespace rz {

namespace {

constexpr std::string_view xlsxDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view xlsxMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view xlsxDocumentRels =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr std::string_view xlsxPackageRels =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// Unicode scalars of a UTF-8 text, a malformed sequence counting as one.
std::size_t xlsxCharacterCount(std::string_view text) {
    std::size_t count = 0;
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (at < length) {
        UChar32 c;
        U8_NEXT(text.data(), at, length, c);
        ++count;
    }
    return count;
}

// Declared early because xlsxAppendCell() needs it; the definition stands in the second unnamed
// namespace block below.
void xlsxEscapeInto(std::string& out, std::string_view text);

// Appends one cell; `column` and `row` make its reference.
void xlsxAppendCell(std::string& xml, const XLSXSheet::Cell& cell, std::string_view column,
                    std::string_view row, bool headerRow) {
    using Kind = XLSXSheet::Cell::Kind;
    // Writes the start tag with the cell's reference, such as C5. `attributes` must bring its own
    // leading space, since it follows the closing quote directly.
    const auto open = [&](std::string_view attributes) {
        xml += "<c r=\"";
        xml += column;
        xml += row;
        xml += '"';
        xml += attributes;
        xml += '>';
    };
    const auto inlineString = [&](std::string_view text) {
        // Style 1 is the bold one, so only the header row gets it.
        open(headerRow ? " t=\"inlineStr\" s=\"1\"" : " t=\"inlineStr\"");
        // Without xml:space="preserve" a reader may drop spaces at the ends of the text.
        xml += "<is><t xml:space=\"preserve\">";
        xlsxEscapeInto(xml, text);
        xml += "</t></is></c>";
    };
    switch (cell.kind) {
    case Kind::text:
        inlineString(cell.value);
        return;
    case Kind::number: {
        // The value goes into the markup unescaped further down, so a text that is not a plain
        // number must leave here as an escaped string.
        if (!XLSXWriter::isPlainNumber(cell.value)) {
            inlineString(cell.value);
            return;
        }
        // Style 2 shows no decimals and style 6 shows four, so the index is the count of decimals:
        // 2 decimals pick s="4", the 0.00 format. A count outside the range is clamped, 7 to 4 and
        // -1 to 0. This changes only the display; the digits in <v> stay as given.
        static constexpr std::string_view numberStyles[] = {" s=\"2\"", " s=\"3\"", " s=\"4\"",
                                                            " s=\"5\"", " s=\"6\""};
        open(numberStyles[std::clamp<std::int64_t>(cell.whole, 0, 4)]);
        xml += "<v>";
        xml += cell.value;
        xml += "</v></c>";
        return;
    }
    case Kind::integer:
        // No style attribute means style 0, the general format.
        open({});
        xml += "<v>";
        xml += std::to_string(cell.whole);
        xml += "</v></c>";
        return;
    case Kind::date:
        open(" s=\"7\"");
        xml += "<v>";
        // A sheet stores a date as a serial day number, and style 7 shows it as yyyy-mm-dd. A
        // dayNumber() of 0 becomes 25569, the serial of 1970-01-01. `day` must be set for this
        // kind, as Cell::date() does.
        xml += std::to_string(cell.day->dayNumber() + 25569);
        xml += "</v></c>";
        return;
    case Kind::empty:
        // An empty cell leaves no markup. The cells after it keep their place because each one
        // carries its own reference.
        return;
    }
}

} // namespace

double XLSXSheet::widthFor(std::string_view header) {
    const auto length = static_cast<double>(xlsxCharacterCount(header));
    // A 4-character header gives 8 and is raised to 10, a 20-character one gives 24, and a
    // 50-character one gives 54 and is cut to 40.
    return std::clamp(length + 4, 10.0, 40.0);
}

XLSXSheet::XLSXSheet(std::string name_, std::vector<std::string> headers_,
                     std::optional<std::vector<double>> widths_,
                     std::vector<std::vector<Cell>> rows_)
    : name(std::move(name_)), headers(std::move(headers_)), rows(std::move(rows_)) {
    // An empty but present list counts as given: nothing is derived from the headers then, and
    // worksheet() writes no column widths.
    if (widths_) {
        widths = std::move(*widths_);
    } else {
        // Reads the member `headers`, as the parameter `headers_` has already been moved from.
        for (const auto& header : headers) {
            widths.push_back(widthFor(header));
        }
    }
}

// Counts in base 26 without a zero digit, last letter first. Taking 1 off before each division
// makes A the first digit instead of a zero. For index 27, n starts at 28: 27 % 26 gives B, 27 /
// 26 leaves 1, which then gives A, so the result is AB.
std::string XLSXWriter::column(std::size_t index) {
    std::string letters;
    std::size_t n = index + 1;
    while (n > 0) {
        n -= 1;
        letters.insert(letters.begin(), static_cast<char>('A' + n % 26));
        n /= 26;
    }
    return letters;
}

std::string XLSXWriter::sheetName(std::string_view name) {
    std::string result;
    std::size_t kept = 0;
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(name.size());
    // The limit counts the code points kept, not bytes, and a dropped character does not use it
    // up: "a/b" gives "ab" with two counted.
    while (at < length && kept < 31) {
        const std::int32_t start = at;
        UChar32 c;
        U8_NEXT(name.data(), at, length, c);
        if (c == '[' || c == ']' || c == ':' || c == '*' || c == '?' || c == '/' || c == '\\') {
            continue;
        }
        // Copies the bytes as they came, malformed ones included; workbook() passes the result
        // through escape(), which replaces those.
        result.append(
            name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
        ++kept;
    }
    return result;
}

namespace {

// Goes through the text one code point at a time and appends to `out`, so that a cell's text lands
// in the sheet's XML without a temporary string.
void xlsxEscapeInto(std::string& out, std::string_view text) {
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (at < length) {
        const std::int32_t start = at;
        UChar32 c;
        U8_NEXT(text.data(), at, length, c);
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            // U8_NEXT yields a negative value for ill-formed bytes, encoded surrogates among them.
            // Each such sequence becomes one U+FFFD, so the part stays valid UTF-8.
            if (c < 0 || c == 0xFFFE || c == 0xFFFF) {
                // Not text XML can hold: a malformed UTF-8 sequence or a non-character.
                out += "\xEF\xBF\xBD";
            } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                // Control characters are not allowed in XML 1.0.
            } else {
                // `at` is already past the character, so the bytes from `start` up to it are its
                // whole encoding.
                out.append(text.substr(static_cast<std::size_t>(start),
                                       static_cast<std::size_t>(at - start)));
            }
        }
    }
}

} // namespace

std::string XLSXWriter::escape(std::string_view text) {
    std::string out;
    // The size without any escapes; the string grows when entities are added.
    out.reserve(text.size());
    xlsxEscapeInto(out, text);
    return out;
}

// Takes an optional minus, digits and at most one point, with at least one digit on either side of
// it. "-12.50", "5." and ".5" pass; "", "-", ".", "+5", "1e3" and "1,000" do not. No locale is
// involved.
bool XLSXWriter::isPlainNumber(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && text[at] == '-') {
        ++at;
    }
    std::size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        ++at;
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
            ++digits;
        }
    }
    return digits > 0 && at == text.size();
}

// Declares the type of each part in the package. The sheet names are numbered from 1 and must be
// the paths under which data() adds the worksheets.
std::string XLSXWriter::contentTypes(std::size_t sheetCount) {
    std::string xml(xlsxDeclaration);
    xml +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    for (std::size_t n = 1; n <= sheetCount; ++n) {
        xml += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(n) +
               ".xml\" ContentType=\"application/"
               "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    xml += "</Types>";
    return xml;
}

// Lists the tabs in the order of `sheets`. Sheet i gets the relationship rId(i + 1), which
// workbookRels() points at its worksheet file.
std::string XLSXWriter::workbook(const std::vector<XLSXSheet>& sheets) {
    std::string xml(xlsxDeclaration);
    xml += "<workbook xmlns=\"" + std::string(xlsxMain) + "\" xmlns:r=\"" +
           std::string(xlsxDocumentRels) + "\"><sheets>";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        xml += "<sheet name=\"" + escape(sheetName(sheets[i].name)) + "\" sheetId=\"" + n +
               "\" r:id=\"rId" + n + "\"/>";
    }
    xml += "</sheets><definedNames>";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const XLSXSheet& sheet = sheets[i];
        // Without headers there is no filter range, and size() - 1 would wrap around.
        if (sheet.headers.empty()) {
            continue;
        }
        // The hidden name that goes with a sheet's autofilter; its range must be the one
        // worksheet() writes. localSheetId counts from 0, unlike sheetId above. With 3 headers and
        // 10 rows the range is $A$1:$C$11, the header row included.
        xml += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(i) +
               "\" hidden=\"1\">'" + escape(sheetName(sheet.name)) + "'!$A$1:$" +
               column(sheet.headers.size() - 1) + "$" + std::to_string(sheet.rows.size() + 1) +
               "</definedName>";
    }
    xml += "</definedNames></workbook>";
    return xml;
}

// Sheets take rId1 up to rId of `sheetCount`, and the styles part takes the next number, so it
// cannot collide with a sheet: two sheets give rId1 and rId2, and the styles get rId3.
std::string XLSXWriter::workbookRels(std::size_t sheetCount) {
    std::string xml(xlsxDeclaration);
    const std::string type = std::string(xlsxDocumentRels);
    xml += "<Relationships xmlns=\"" + std::string(xlsxPackageRels) + "\">";
    for (std::size_t n = 1; n <= sheetCount; ++n) {
        xml += "<Relationship Id=\"rId" + std::to_string(n) + "\" Type=\"" + type +
               "/worksheet\" Target=\"worksheets/sheet" + std::to_string(n) + ".xml\"/>";
    }
    xml += "<Relationship Id=\"rId" + std::to_string(sheetCount + 1) + "\" Type=\"" + type +
           "/styles\" Target=\"styles.xml\"/></Relationships>";
    return xml;
}

std::string XLSXWriter::styles() {
    std::string xml(xlsxDeclaration);
    xml += "<styleSheet xmlns=\"" + std::string(xlsxMain) + "\">";
    // Custom number formats, which the table below picks by numFmtId. The format with no decimals
    // is not listed, because id 1 is the built-in "0". The count attributes must be kept in step
    // with the elements.
    xml += "<numFmts count=\"5\"><numFmt numFmtId=\"164\" formatCode=\"0.0\"/>"
           "<numFmt numFmtId=\"165\" formatCode=\"0.000\"/>"
           "<numFmt numFmtId=\"166\" formatCode=\"0.0000\"/>"
           "<numFmt numFmtId=\"167\" formatCode=\"yyyy\\-mm\\-dd\"/>"
           "<numFmt numFmtId=\"168\" formatCode=\"0.00\"/></numFmts>"
           "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
           "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
           "</borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
           "borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"8\">";
    struct Xf {
        int format;
        int font;
        const char* last;
    };
    // The position in this table is the style number a cell uses: 0 general, 1 bold header, 2 to 6
    // for 0 to 4 decimals, 7 date. The ids do not run in order, as 168 (0.00) belongs between 164
    // and 165. Inserting or moving a row changes the look of existing cells unless
    // xlsxAppendCell() and the cellXfs count of 8 change with it.
    const Xf xfs[] = {{0, 0, ""},
                      {0, 1, " applyFont=\"1\""},
                      {1, 0, " applyNumberFormat=\"1\""},
                      {164, 0, " applyNumberFormat=\"1\""},
                      {168, 0, " applyNumberFormat=\"1\""},
                      {165, 0, " applyNumberFormat=\"1\""},
                      {166, 0, " applyNumberFormat=\"1\""},
                      {167, 0, " applyNumberFormat=\"1\""}};
    for (const Xf& xf : xfs) {
        xml += "<xf numFmtId=\"" + std::to_string(xf.format) + "\" fontId=\"" +
               std::to_string(xf.font) + "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"" + xf.last +
               "/>";
    }
    xml += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
           "builtinId=\"0\"/></cellStyles></styleSheet>";
    return xml;
}

// The schema fixes the order of the elements here: sheetViews, sheetFormatPr, cols, sheetData,
// autoFilter. Spreadsheet programs may reject a sheet that has them in another order.
std::string XLSXWriter::worksheet(const XLSXSheet& sheet) {
    std::string xml(xlsxDeclaration);
    xml += "<worksheet xmlns=\"" + std::string(xlsxMain) + "\" xmlns:r=\"" +
           std::string(xlsxDocumentRels) + "\">";
    // Freezes the first row, so that the header stays in view while the rows from A2 down scroll.
    xml += "<sheetViews><sheetView workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" "
           "activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\" "
           "activeCell=\"A2\" sqref=\"A2\"/></sheetView></sheetViews>"
           "<sheetFormatPr defaultRowHeight=\"15\"/>";
    // The schema wants at least one col inside cols, so an empty list leaves the element out.
    if (!sheet.widths.empty()) {
        xml += "<cols>";
        for (std::size_t i = 0; i < sheet.widths.size(); ++i) {
            const std::string width = fixedDecimalText(sheet.widths[i], 1);
            const std::string n = std::to_string(i + 1);
            xml += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"" + width +
                   "\" customWidth=\"1\"/>";
        }
        xml += "</cols>";
    }
    xml += "<sheetData><row r=\"1\">";
    // Column letters once per column, not once per cell.
    std::size_t widest = sheet.headers.size();
    for (const auto& cells : sheet.rows) {
        // A row may hold more cells than there are headers, and `letters` must cover each index
        // the loops below use.
        widest = std::max(widest, cells.size());
    }
    std::vector<std::string> letters;
    letters.reserve(widest);
    for (std::size_t i = 0; i < widest; ++i) {
        letters.push_back(column(i));
    }
    for (std::size_t i = 0; i < sheet.headers.size(); ++i) {
        xlsxAppendCell(xml, XLSXSheet::Cell::text(sheet.headers[i]), letters[i], "1", true);
    }
    xml += "</row>";
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
        // Sheet rows count from 1 and row 1 is the header, so data row 0 becomes row 2.
        const std::string number = std::to_string(r + 2);
        xml += "<row r=\"" + number + "\">";
        const auto& cells = sheet.rows[r];
        for (std::size_t i = 0; i < cells.size(); ++i) {
            xlsxAppendCell(xml, cells[i], letters[i], number, false);
        }
        xml += "</row>";
    }
    xml += "</sheetData>";
    // The filter covers the header and the data rows: 3 headers and 10 rows give A1:C11. Cells
    // beyond the last header stay outside it.
    if (!sheet.headers.empty()) {
        xml += "<autoFilter ref=\"A1:" + column(sheet.headers.size() - 1) +
               std::to_string(sheet.rows.size() + 1) + "\"/>";
    }
    xml += "</worksheet>";
    return xml;
}

// Holds the whole archive in memory. The bytes are taken only after finish(), when the writer is
// done with the output.
std::vector<std::uint8_t> XLSXWriter::data(const std::vector<XLSXSheet>& sheets, Instant modified) {
    // Declared before the writer that refers to it, so it is destroyed after the writer.
    DataZipOutput output;
    ZipWriter writer(output, modified);
    // The quickest compression: a sheet of a few thousand rows is mostly
    // repeated markup, which it packs almost as small in a fraction of the time.
    const auto add = [&](std::string_view name, const std::string& xml) {
        // The text's own bytes, not a copy of them.
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(xml.data()),
                                                  xml.size());
        writer.add(name, bytes,
                   ZipWriter::pack(bytes, ZipWriter::Method::deflate, ZipWriter::Effort::quick));
    };
    add("[Content_Types].xml", contentTypes(sheets.size()));
    std::string packageRels(xlsxDeclaration);
    packageRels += "<Relationships xmlns=\"";
    packageRels += xlsxPackageRels;
    packageRels += "\"><Relationship Id=\"rId1\" Type=\"";
    packageRels += xlsxDocumentRels;
    packageRels += "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    add("_rels/.rels", packageRels);
    add("xl/workbook.xml", workbook(sheets));
    add("xl/_rels/workbook.xml.rels", workbookRels(sheets.size()));
    add("xl/styles.xml", styles());
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // Numbered from 1, as in contentTypes() and workbookRels().
        add("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", worksheet(sheets[i]));
    }
    writer.finish();
    return output.takeData();
}

} // namespace rz
