/*
 * Pins down the exact output of SyntheticOriginals for PDF pages, JPEG pages and the hybrid
 * invoice XML. The PDF tests turn the bytes into a string and cut out single objects by number: 1
 * is the catalog, 2 the page list, 3 the page, 4 the font, 5 the page's content, and with an
 * attachment 6 is its file specification and 7 its data. Most text is compared literally, so a
 * change of spacing or object order in the generator shows up here.
 */
#include "sample/SyntheticOriginals.h"

#include <gtest/gtest.h>
#include <string>

namespace rz {
namespace synthetic_originals_test {

namespace so = SyntheticOriginals;

// Built from iterators, so zero bytes are kept and a position in the string equals the byte offset
// in the file, which the cross-reference test needs.
std::string textOf(const so::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The data of the stream object `number` of a synthetic PDF.
std::string streamOf(const std::string& pdf, int number) {
    // The leading line feed stops number 5 from matching inside "15 0 obj".
    const std::size_t object = pdf.find("\n" + std::to_string(number) + " 0 obj\n");
    // Seven is the length of "stream\n". An empty stream reads "stream\n\nendstream": start and
    // end then fall on the same line feed and the result is empty.
    const std::size_t start = pdf.find("stream\n", object) + 7;
    const std::size_t end = pdf.find("\nendstream", start);
    return pdf.substr(start, end - start);
}

// The text between "N 0 obj\n" and "\nendobj".
std::string objectOf(const std::string& pdf, int number) {
    const std::string opening = "\n" + std::to_string(number) + " 0 obj\n";
    const std::size_t start = pdf.find(opening) + opening.size();
    return pdf.substr(start, pdf.find("\nendobj\n", start) - start);
}

// Width and height from a JPEG's start-of-frame segment.
std::pair<int, int> jpegSize(const so::Bytes& jpeg) {
    std::size_t at = 2;
    // The furthest byte read below is at + 8, so this bound keeps a cut-off file from being read
    // past its end.
    while (at + 9 < jpeg.size()) {
        const std::uint8_t marker = jpeg[at + 1];
        const std::size_t length = (jpeg[at + 2] << 8) | jpeg[at + 3];
        // C0 to C3 are start-of-frame markers; C4 begins Huffman tables and has to be passed over.
        if (marker >= 0xC0 && marker <= 0xC3) {
            // After marker and length come one byte of precision, then the height, then the width,
            // high byte first. A width of 360 is stored as 01 68: 1 * 256 + 104.
            return {(jpeg[at + 7] << 8) | jpeg[at + 8], (jpeg[at + 5] << 8) | jpeg[at + 6]};
        }
        // The stored length counts its own two bytes but not the two of the marker.
        at += 2 + length;
    }
    return {0, 0};
}

TEST(SyntheticOriginals, page_strings_escape_delimiters_and_write_latin_letters_in_octal) {
    // The expected text holds a letter's WinAnsi code as three octal digits: ë is 0xEB, hence
    // \353. A character outside that set turns into a question mark, while line feeds and tabs
    // pass unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Total (net)", "Total \\(net\\)"},
        {"a\\b", "a\\\\b"},
        {"€ 3.79", "\\200 3.79"},
        {"Noël", "No\\353l"},
        {"été ç °", "\\351t\\351 \\347 \\260"},
        {"中x", "?x"},
        {"Sample — Zudur", "Sample \\227 Zudur"},
        {"“l’été” … •", "\\223l\\222\\351t\\351\\224 \\205 \\225"},
        {"a\nb\tc", "a\nb\tc"},
        {"Nürnberg · ß", "N\\374rnberg \\267 \\337"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(so::winAnsi(text), expected) << text;
    }
}

TEST(SyntheticOriginals, a_page_without_lines_is_one_empty_run_of_text) {
    const std::string pdf = textOf(so::pdf(std::vector<std::string>{}));
    EXPECT_EQ(streamOf(pdf, 5), "BT /F1 12 Tf 56 780 Td 18 TL ET");
    // Length counts the 31 bytes of the content itself, without the line feed before endstream.
    EXPECT_EQ(objectOf(pdf, 5),
              "<< /Length 31 >>\nstream\nBT /F1 12 Tf 56 780 Td 18 TL ET\nendstream");
    EXPECT_NE(pdf.find("trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n"), std::string::npos);
    EXPECT_EQ(pdf.find("6 0 obj"), std::string::npos);
}

TEST(SyntheticOriginals, lines_become_one_run_of_text_eighteen_points_apart) {
    const std::string pdf =
        textOf(so::pdf(std::vector<std::string>{"Invoice", "Total (EUR): € 5"}));
    // T* moves down by the 18 set with TL, so the first line stands at 780 and the second at 762.
    EXPECT_EQ(streamOf(pdf, 5),
              "BT /F1 12 Tf 56 780 Td 18 TL (Invoice) Tj T* (Total \\(EUR\\): \\200 5) Tj T* ET");
}

TEST(SyntheticOriginals, placed_pieces_are_drawn_each_at_its_own_place_and_size) {
    const std::string pdf =
        textOf(so::pdf({so::Placed("Hi", 56, 780, 18), so::Placed("x", 494.5, 0.25, 9)}));
    // Whole numbers get one decimal (18 becomes 18.0), others stay as they are (0.25). Each piece
    // has its own BT to ET block because Td moves relative to the last position, and BT starts
    // again from the origin.
    EXPECT_EQ(streamOf(pdf, 5),
              "BT /F1 18.0 Tf 56.0 780.0 Td (Hi) Tj ET\nBT /F1 9.0 Tf 494.5 0.25 Td (x) Tj ET\n");
    const std::string empty = textOf(so::pdf(std::vector<so::Placed>{}));
    EXPECT_EQ(objectOf(empty, 5), "<< /Length 0 >>\nstream\n\nendstream");
}

TEST(SyntheticOriginals, the_file_starts_with_its_header_and_forty_comment_lines) {
    const std::string pdf = textOf(so::pdf(std::vector<std::string>{"x"}));
    // The version line is 9 bytes; a percent sign, 8 bytes above 127 and a line feed bring it to
    // 19. The high bytes mark the file as binary to programs that copy it.
    EXPECT_EQ(pdf.substr(0, 19), "%PDF-1.7\n%\xC3\xA2\xC3\xA3\xC3\x8F\xC3\x93\n");
    std::string comments;
    for (int i = 0; i < 40; ++i) {
        comments += "% Rizozazez synthetic sample document. Not a real invoice.\n";
    }
    // 40 lines of 59 bytes. The first object therefore starts at 19 + 2360 = 2379, the offset used
    // below.
    ASSERT_EQ(comments.size(), 2360u);
    EXPECT_EQ(pdf.substr(19, 2360), comments);
    EXPECT_EQ(pdf.substr(2379, 8), "1 0 obj\n");
    EXPECT_EQ(objectOf(pdf, 1), "<< /Type /Catalog /Pages 2 0 R >>");
    EXPECT_EQ(objectOf(pdf, 2), "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    EXPECT_EQ(objectOf(pdf, 3),
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << "
              "/F1 4 0 R >> >> /Contents 5 0 R >>");
    EXPECT_EQ(objectOf(pdf, 4),
              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    EXPECT_TRUE(pdf.ends_with("\n%%EOF\n"));
}

TEST(SyntheticOriginals, every_cross_reference_points_at_its_object_and_startxref_at_the_table) {
    for (const bool attached : {false, true}) {
        const auto attachment = attached ? std::optional<so::Attachment>(
                                               so::Attachment{"factur-x.xml", {'<', 'a', '/', '>'}})
                                         : std::nullopt;
        const std::string pdf = textOf(so::pdf(std::vector<std::string>{"one", "two"}, attachment));
        const int objects = attached ? 7 : 5;
        const std::size_t startxref = pdf.rfind("startxref\n") + 10;
        const std::size_t xref = std::stoul(pdf.substr(startxref));
        ASSERT_EQ(pdf.substr(xref, 5), "xref\n");
        // Entry 0 heads the free list and belongs to no object, so five objects give a count of 6.
        const std::string header =
            "xref\n0 " + std::to_string(objects + 1) + "\n0000000000 65535 f \n";
        ASSERT_EQ(pdf.substr(xref, header.size()), header);
        for (int number = 1; number <= objects; ++number) {
            // Entries are exactly 20 bytes: ten digits of offset and ten fixed characters. Object
            // 3 thus has its entry 40 bytes after the header.
            const std::string entry = pdf.substr(xref + header.size() + 20 * (number - 1), 20);
            ASSERT_EQ(entry.substr(10), " 00000 n \n");
            const std::size_t offset = std::stoul(entry.substr(0, 10));
            EXPECT_EQ(pdf.substr(offset, std::to_string(number).size() + 7),
                      std::to_string(number) + " 0 obj\n");
        }
        EXPECT_NE(pdf.find("trailer\n<< /Size " + std::to_string(objects + 1) + " /Root 1 0 R >>"),
                  std::string::npos);
    }
}

TEST(SyntheticOriginals, an_attachment_is_named_in_the_catalog_and_carried_as_xml_data) {
    // é takes two bytes in UTF-8, so a Length that counted characters would come out one short of
    // xml.size().
    const std::string xml = "<?xml version=\"1.0\"?>\n<x>é</x>\n";
    const std::string pdf =
        textOf(so::pdf(std::vector<std::string>{"x"},
                       so::Attachment{"factur-x.xml", so::Bytes(xml.begin(), xml.end())}));
    EXPECT_EQ(objectOf(pdf, 1),
              "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(factur-x.xml) "
              "6 0 R] >> >> /AF [6 0 R] >>");
    EXPECT_EQ(objectOf(pdf, 6),
              "<< /Type /Filespec /F (factur-x.xml) /UF (factur-x.xml) /AFRelationship /Data "
              "/EF << /F 7 0 R /UF 7 0 R >> >>");
    // #2F is how a PDF name writes a slash. The XML is carried as raw UTF-8, without the octal
    // escapes of page text.
    EXPECT_EQ(objectOf(pdf, 7), "<< /Type /EmbeddedFile /Subtype /text#2Fxml /Length " +
                                    std::to_string(xml.size()) + " >>\nstream\n" + xml +
                                    "\nendstream");
}

TEST(SyntheticOriginals, an_attachment_name_cannot_end_its_pdf_string) {
    const std::string pdf =
        textOf(so::pdf(std::vector<std::string>{}, so::Attachment{"a)b\\.xml", {}}));
    // An unescaped parenthesis would close the string after "a", and a lone backslash would be
    // taken as the start of an escape.
    EXPECT_NE(objectOf(pdf, 6).find("/F (a\\)b\\\\.xml) /UF (a\\)b\\\\.xml)"), std::string::npos);
}

TEST(SyntheticOriginals, a_jpeg_page_grows_twenty_six_pixels_a_line) {
    // The height is 120 plus 26 a line, so ten lines give 120 + 260 = 380; the width stays 360.
    const std::vector<std::pair<std::size_t, std::pair<int, int>>> cases = {
        {0, {360, 120}}, {1, {360, 146}}, {10, {360, 380}}};
    for (const auto& [count, size] : cases) {
        const so::Bytes jpeg = so::jpeg(std::vector<std::string>(count, "Total € 85.68"));
        ASSERT_GT(jpeg.size(), 2u);
        EXPECT_EQ(jpeg[0], 0xFF);
        EXPECT_EQ(jpeg[1], 0xD8);
        EXPECT_EQ(jpegSize(jpeg), size) << count;
    }
}

TEST(SyntheticOriginals, the_hybrid_invoice_xml_carries_the_seller_unescaped_and_escapes_the_rest) {
    const std::string xml =
        textOf(so::facturX("F-1", "2026-10-05", "Nordlicht & Co", "85.68", "EUR"));
    EXPECT_TRUE(
        xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rsm:CrossIndustryInvoice "));
    // The indentation tells two elements of the same name apart: the guideline's ID is six spaces
    // deep, the invoice number four.
    EXPECT_NE(xml.find("\n      <ram:ID>urn:cen.eu:en16931:2017</ram:ID>\n"), std::string::npos);
    EXPECT_NE(xml.find("\n    <ram:ID>F-1</ram:ID>\n    <ram:TypeCode>380</ram:TypeCode>\n"),
              std::string::npos);
    EXPECT_NE(xml.find("<udt:DateTimeString format=\"102\">20261005</udt:DateTimeString>"),
              std::string::npos);
    // Unescaped by design: such a file is not well-formed.
    EXPECT_NE(xml.find("<ram:Name>Nordlicht & Co</ram:Name>"), std::string::npos);
    EXPECT_NE(xml.find("<ram:InvoiceCurrencyCode>EUR</ram:InvoiceCurrencyCode>"),
              std::string::npos);
    EXPECT_NE(xml.find("<ram:GrandTotalAmount>85.68</ram:GrandTotalAmount>"), std::string::npos);
    EXPECT_TRUE(xml.ends_with("</rsm:CrossIndustryInvoice>\n"));
    // The ampersand has to be replaced before the angle brackets; done last, it would turn &lt;
    // into &amp;lt;.
    const std::string marked = textOf(so::facturX("A&B<1>", "2026-10-05", "S", "1 & 2", "<EUR>"));
    EXPECT_NE(marked.find("<ram:ID>A&amp;B&lt;1&gt;</ram:ID>"), std::string::npos);
    EXPECT_NE(marked.find("<ram:GrandTotalAmount>1 &amp; 2</ram:GrandTotalAmount>"),
              std::string::npos);
    EXPECT_NE(marked.find("<ram:InvoiceCurrencyCode>&lt;EUR&gt;</ram:InvoiceCurrencyCode>"),
              std::string::npos);
}

} // namespace synthetic_originals_test
} // namespace rz
