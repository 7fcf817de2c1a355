/*
 * Turns text into PDF, JPEG and XML bytes held in memory. Both pdf overloads write a content
 * stream of winAnsi-encoded strings and hand it to pdfWithContent, which numbers the objects, lays
 * them out and records where each one begins for the cross-reference table. jpeg takes a separate
 * path: it draws with Cairo and Pango, repacks the pixels and has Pictures encode them, giving
 * empty bytes when a step it checks fails. facturX assembles invoice XML whose bytes can go into
 * an Attachment for the PDF functions to embed.
 */
#include "sample/SyntheticOriginals.h"

#include "core/Pictures.h"
#include "core/Windows1252.h"

#include <cairo.h>
#include <charconv>
#include <cstdio>
#include <memory>
#include <pango/pangocairo.h>

namespace rz {
namespace SyntheticOriginals {
namespace {

// The next Unicode scalar of UTF-8 text; a malformed sequence counts as one
// U+FFFD for its first byte.
char32_t nextSyntheticScalar(std::string_view text, std::size_t& at) {
    // `at` must lie inside the text. Each path below moves it forward by at least one byte, so a
    // loop over the text comes to an end.
    const auto lead = static_cast<unsigned char>(text[at]);
    int extra = 0;
    char32_t scalar = 0;
    if (lead < 0x80) {
        at += 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        scalar = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        scalar = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        scalar = lead & 0x07;
    } else {
        at += 1;
        return 0xFFFD;
    }
    // The last byte needed is at index at + extra, so a sequence cut off by the end of the text is
    // refused before anything past it is read.
    if (at + extra >= text.size()) {
        at += 1;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            at += 1;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits. For C3 A9 the lead leaves 3, and 3 × 64 + 0x29
        // gives 0xE9, "é".
        scalar = (scalar << 6) | (next & 0x3F);
    }
    // The smallest value that needs each length, indexed by the number of extra bytes. It refuses
    // overlong forms: E0 80 AF decodes to 0x2F, below 0x800, and so counts as malformed.
    // Surrogates and values past 0x10FFFF are refused with it.
    static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (scalar < smallest[extra] || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
        at += 1;
        return 0xFFFD;
    }
    at += 1 + extra;
    return scalar;
}

// A number as the shortest decimal that reads back exactly, with at least one
// digit after the point ("12.0", "56.5").
std::string pdfNumber(double value) {
    char buffer[64];
    // to_chars ignores the locale, so the decimal sign is a point everywhere; a comma would break
    // the PDF operators.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // The "n" in the set catches "inf" and "nan", which like exponent forms get no ".0" added.
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// A PDF literal string's delimiters and escape character, escaped; nothing
// else is changed.
std::string pdfLiteral(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// The dictionary entries must start with a space, or be empty as for the page content. Length
// counts the data alone: the line break before "endstream" is not part of it.
std::string streamObject(std::string_view dictionary, std::string_view data) {
    std::string object = "<<";
    object += dictionary;
    object += " /Length " + std::to_string(data.size()) + " >>\nstream\n";
    object += data;
    object += "\nendstream";
    return object;
}

void appendText(Bytes& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A cross-reference entry has to be exactly 20 bytes, and the zero padding keeps it so: offset 17
// becomes "0000000017".
std::string tenDigits(std::size_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%010zu", value);
    return buffer;
}

} // namespace

// Works through the text once, so the "&" of an inserted entity is not escaped again, but text
// that was already escaped gets a second layer. Quotes stay as they are, which suits element
// content and not attribute values. UTF-8 bytes pass through unchanged.
std::string xmlEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// Decodes the UTF-8 one scalar at a time and gives back plain ASCII, with everything above 127 as
// an octal escape. A character that windows1252Byte has no byte for becomes "?".
std::string winAnsi(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const char32_t scalar = nextSyntheticScalar(text, at);
        if (scalar == U'(' || scalar == U')' || scalar == U'\\') {
            out += '\\';
            out += static_cast<char>(scalar);
        } else if (scalar <= 127) {
            out += static_cast<char>(scalar);
        } else if (const std::optional<unsigned char> byte = windows1252Byte(scalar)) {
            char octal[8];
            // Three digits at all times, so a digit that follows in the text is not read as part
            // of the escape: "é1" becomes \3511, which a PDF reader takes as \351 and then "1".
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(*byte));
            out += octal;
        } else {
            out += '?';
        }
    }
    return out;
}

Bytes pdf(const std::vector<std::string>& lines, const std::optional<Attachment>& embedded) {
    // TL sets the distance that T* moves down after each line, so line i has its baseline at 780 -
    // 18 × i. Nothing wraps or starts a new page: the 44th line sits at 6 and the 45th would fall
    // below the page. An empty string still takes up its line.
    std::string content = "BT /F1 12 Tf 56 780 Td 18 TL";
    for (const std::string& line : lines) {
        content += " (" + winAnsi(line) + ") Tj T*";
    }
    content += " ET";
    return pdfWithContent(content, embedded);
}

Bytes pdf(const std::vector<Placed>& placed, const std::optional<Attachment>& embedded) {
    std::string content;
    for (const Placed& piece : placed) {
        // Each piece has its own BT and ET because Td moves relative to the current line start. BT
        // resets that to the origin, which makes x and y page coordinates.
        content += "BT /F1 " + pdfNumber(piece.size) + " Tf " + pdfNumber(piece.x) + " " +
                   pdfNumber(piece.y) + " Td (" + winAnsi(piece.text) + ") Tj ET\n";
    }
    return pdfWithContent(content, embedded);
}

// Object numbers are written into the strings as literals and come from the position in `objects`:
// 1 catalog, 2 page tree, 3 page, 4 font, 5 content, then 6 file specification and 7 attachment
// data. Adding or moving an object means correcting each reference to it. The content must be
// valid operators already and name its font as F1.
Bytes pdfWithContent(std::string_view content, const std::optional<Attachment>& embedded) {
    std::vector<std::string> objects;
    std::string catalog = "<< /Type /Catalog /Pages 2 0 R";
    // The name is escaped only where it would end or break the PDF string;
    // ordinary names come out as they stand.
    const std::string name = embedded ? pdfLiteral(embedded->name) : std::string();
    if (embedded) {
        // The attachment is registered twice, in the name tree where readers list embedded files
        // and in AF, which marks it as an associated file of the document.
        catalog += " /Names << /EmbeddedFiles << /Names [(" + name + ") 6 0 R] >> >> /AF [6 0 R]";
    }
    catalog += " >>";
    objects.push_back(catalog);
    objects.emplace_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    objects.emplace_back(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 "
        "R >> >> /Contents 5 0 R >>");
    objects.emplace_back(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    objects.push_back(streamObject("", content));
    if (embedded) {
        objects.push_back("<< /Type /Filespec /F (" + name + ") /UF (" + name +
                          ") /AFRelationship /Data /EF << /F 7 0 R /UF 7 0 R >> >>");
        const std::string_view data(reinterpret_cast<const char*>(embedded->data.data()),
                                    embedded->data.size());
        // In a PDF name "#2F" stands for the slash, so the subtype reads text/xml. The data is
        // stored uncompressed.
        objects.push_back(streamObject(" /Type /EmbeddedFile /Subtype /text#2Fxml", data));
    }

    Bytes bytes;
    // The second line is a comment with bytes above 127, the customary sign that the file is
    // binary and must not be converted as text.
    appendText(bytes, "%PDF-1.7\n%\xC3\xA2\xC3\xA3\xC3\x8F\xC3\x93\n");
    // Readers skip these comments, but they push the objects further down, so offsets have to be
    // measured from the bytes already written.
    for (int i = 0; i < 40; ++i) {
        appendText(bytes, "% Rizozazez synthetic sample document. Not a real invoice.\n");
    }
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object's own header is added, because the table must point at the "1 0
        // obj" text itself.
        offsets.push_back(bytes.size());
        appendText(bytes, std::to_string(i + 1) + " 0 obj\n");
        appendText(bytes, objects[i]);
        appendText(bytes, "\nendobj\n");
    }
    const std::size_t xref = bytes.size();
    // One more than the number of objects, since the table also counts the free entry 0: 6 without
    // an attachment, 8 with one.
    const std::string size = std::to_string(objects.size() + 1);
    appendText(bytes, "xref\n0 " + size + "\n0000000000 65535 f \n");
    for (const std::size_t offset : offsets) {
        appendText(bytes, tenDigits(offset) + " 00000 n \n");
    }
    // startxref holds the position of the word "xref", which is where a reader begins when it
    // opens the file from its end.
    appendText(bytes, "trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" +
                          std::to_string(xref) + "\n%%EOF\n");
    return bytes;
}

Bytes jpeg(const std::vector<std::string>& lines) {
    constexpr int width = 360;
    // Each line takes 26 pixels and 120 are left for the margins: three lines give 198, and an
    // empty list gives a blank page 120 high.
    const int height = 26 * static_cast<int>(lines.size()) + 120;
    if (!Pictures::available()) {
        return {};
    }
    // RGB24 keeps 8 bits per colour in 32-bit pixels whose fourth byte is unused.
    const std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return {};
    }
    {
        // The inner block releases the layout and the context before the pixels are read, while
        // the surface lives on outside it.
        const std::unique_ptr<cairo_t, void (*)(cairo_t*)> cr(cairo_create(surface.get()),
                                                              cairo_destroy);
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
            return {};
        }
        cairo_set_source_rgb(cr.get(), 0.97, 0.97, 0.97);
        cairo_paint(cr.get());
        cairo_set_source_rgb(cr.get(), 0.1, 0.1, 0.1);
        const std::unique_ptr<PangoLayout, void (*)(gpointer)> layout(
            pango_cairo_create_layout(cr.get()), g_object_unref);
        const std::unique_ptr<PangoFontDescription, void (*)(PangoFontDescription*)> font(
            pango_font_description_from_string("DejaVu Sans Mono"), pango_font_description_free);
        // 15 points in the bitmap's own units: one point a pixel.
        pango_font_description_set_absolute_size(font.get(), 15 * PANGO_SCALE);
        pango_layout_set_font_description(layout.get(), font.get());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The length is passed along, so Pango does not depend on a terminating zero. No
            // layout width is set, so a long line does not wrap and is cut off at the right edge
            // of the image.
            pango_layout_set_text(layout.get(), lines[i].data(), static_cast<int>(lines[i].size()));
            const double baseline =
                static_cast<double>(pango_layout_get_baseline(layout.get())) / PANGO_SCALE;
            // Cairo places a layout by its top edge. Taking off the baseline distance puts the
            // baseline of line i at 60 + 26 × i.
            cairo_move_to(cr.get(), 24, 60.0 + 26.0 * static_cast<double>(i) - baseline);
            pango_cairo_show_layout(cr.get(), layout.get());
        }
    }
    // Pending drawing must reach the memory before the pixels are read directly. The status is
    // checked again because drawing can fail after the surface was created.
    cairo_surface_flush(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return {};
    }
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stride in bytes, since Cairo may pad a row beyond its visible
        // pixels.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = row[x];
            std::uint8_t* out = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            // Shifting the whole 32-bit value gives the colours in the same order on machines of
            // either byte order: 0x00112233 becomes 11, 22, 33. The unused top byte is dropped.
            out[0] = static_cast<std::uint8_t>(pixel >> 16);
            out[1] = static_cast<std::uint8_t>(pixel >> 8);
            out[2] = static_cast<std::uint8_t>(pixel);
        }
    }
    PictureEncoding encoding;
    encoding.format = PictureEncoding::Format::jpeg;
    encoding.quality = 80;
    // The 3 matches the bytes per pixel packed above, with no padding between rows.
    std::optional<std::vector<std::uint8_t>> jpeg =
        Pictures::encoded({rgb.data(), width, height, 3}, encoding);
    return jpeg ? std::move(*jpeg) : Bytes();
}

// Writes the values around fixed text and does not check them, so an odd total or currency comes
// out as given. The document type is fixed at 380, and there are no lines and no tax amounts.
Bytes facturX(std::string_view number, std::string_view date, std::string_view seller,
              std::string_view total, std::string_view currency) {
    std::string day;
    for (const char c : date) {
        // Dashes are the only characters dropped. The eight digits that format 102 expects result
        // only if the date came as year, month and day with dashes or none.
        if (c != '-') {
            day += c;
        }
    }
    // The seller's name goes in unescaped: readers of hybrid invoices meet
    // such files and the sample keeps one way to make them.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<rsm:CrossIndustryInvoice "
                      "xmlns:rsm=\"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100\" "
                      "xmlns:ram=\"urn:un:unece:uncefact:data:standard:"
                      "ReusableAggregateBusinessInformationEntity:100\" "
                      "xmlns:udt=\"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100\">\n"
                      "  <rsm:ExchangedDocumentContext>\n"
                      "    <ram:GuidelineSpecifiedDocumentContextParameter>\n"
                      "      <ram:ID>urn:cen.eu:en16931:2017</ram:ID>\n"
                      "    </ram:GuidelineSpecifiedDocumentContextParameter>\n"
                      "  </rsm:ExchangedDocumentContext>\n"
                      "  <rsm:ExchangedDocument>\n";
    xml += "    <ram:ID>" + xmlEscaped(number) + "</ram:ID>\n";
    xml += "    <ram:TypeCode>380</ram:TypeCode>\n"
           "    <ram:IssueDateTime>\n";
    xml +=
        "      <udt:DateTimeString format=\"102\">" + xmlEscaped(day) + "</udt:DateTimeString>\n";
    xml += "    </ram:IssueDateTime>\n"
           "  </rsm:ExchangedDocument>\n"
           "  <rsm:SupplyChainTradeTransaction>\n"
           "    <ram:ApplicableHeaderTradeAgreement>\n"
           "      <ram:SellerTradeParty>\n";
    xml += "        <ram:Name>" + std::string(seller) + "</ram:Name>\n";
    xml += "      </ram:SellerTradeParty>\n"
           "    </ram:ApplicableHeaderTradeAgreement>\n"
           "    <ram:ApplicableHeaderTradeSettlement>\n";
    xml +=
        "      <ram:InvoiceCurrencyCode>" + xmlEscaped(currency) + "</ram:InvoiceCurrencyCode>\n";
    xml += "      <ram:SpecifiedTradeSettlementHeaderMonetarySummation>\n";
    xml += "        <ram:GrandTotalAmount>" + xmlEscaped(total) + "</ram:GrandTotalAmount>\n";
    xml += "      </ram:SpecifiedTradeSettlementHeaderMonetarySummation>\n"
           "    </ram:ApplicableHeaderTradeSettlement>\n"
           "  </rsm:SupplyChainTradeTransaction>\n"
           "</rsm:CrossIndustryInvoice>\n";
    return Bytes(xml.begin(), xml.end());
}

} // namespace SyntheticOriginals
} // namespace rz
