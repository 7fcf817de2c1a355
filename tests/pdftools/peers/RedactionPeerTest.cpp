/*
 * Builds PDFs in memory, has the tools redact or annotate them, and lets pdftotext, qpdf,
 * pdfimages and pdftoppm judge the result. A document goes into the fixture's library, the tool
 * returns a record for the derived copy, and the copy's bytes are written to a temporary folder
 * where the command-line programs can open them. Text and object checks are byte searches in what
 * those programs give back. Picture checks load a PPM file into Pixels and sample it at PDF page
 * positions, counted from the lower-left corner.
 */
#include "pdftools/AnnotationMark.h"
#include "pdftools/ToolsFixture.h"
#include "pdftools/peers/CommandOutput.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

// Redacted and annotated copies as poppler's tools and qpdf read them: the
// redacted words are nowhere in the copy's text, its inflated streams or its
// pictures, and marks show where they were drawn.
namespace rz {
namespace redaction_peer_test {

using pdf_tools_peers::commandOutput;

using tools_fixture::at;
namespace fs = std::filesystem;

// Both numbers are pasted into PDF strings between parentheses and searched for byte by byte, so
// they must stay plain letters and digits. They differ so that a leftover from the earlier
// revision can be told from one of the current page.
const std::string secret = "FR7630006000011234567890189";
const std::string earlierSecret = "FR7611112222333344445555666";

std::string contentOf(std::string_view lines) {
    return pdf_fixture::contentStream(lines);
}

// A one-page invoice whose account number stands in a box-sized line and
// also hides in every other place a PDF can keep it: the document
// information, XMP metadata, an attached file, a hidden form field's value, a
// note's text, and an earlier revision whose page showed another account.
std::vector<std::uint8_t> invoiceWithHiddenCopies() {
    // The key is the PDF object number, so a reference such as "9 0 R" has to match the key of the
    // object it means.
    pdf_fixture::Objects objects;
    objects[1] = "<< /Type /Catalog /Pages 2 0 R /Metadata 9 0 R /AcroForm << /Fields [7 0 R] >> "
                 "/Names << /EmbeddedFiles << /Names [(account.txt) 10 0 R] >> >> >>";
    objects[2] = "<< /Type /Pages /Kids [4 0 R] /Count 1 >>";
    objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    objects[4] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R "
                 "/Resources << /Font << /F1 3 0 R >> /XObject << /Im1 6 0 R >> >> "
                 "/Annots [7 0 R 8 0 R] >>";
    // This first version of the page content shows the earlier account. The update further down
    // supplies a second object 5, which leaves this one behind as the earlier revision.
    objects[5] = contentOf("BT /F1 20 Tf 72 700 Td (Invoice 2025-117) Tj ET\n"
                           "BT /F1 14 Tf 72 600 Td (Account " +
                           earlierSecret + ") Tj ET");
    // A red picture, 4 by 2 pixels, drawn at (300, 400) 200 by 100 points.
    std::string red;
    // Eight pixels of three bytes make the 24 bytes that /Length declares. Each is red 224, green
    // 16, blue 16, which the redaction test can tell from both black and white.
    for (int pixel = 0; pixel < 8; ++pixel) {
        red += "\xE0\x10\x10";
    }
    objects[6] = "<< /Type /XObject /Subtype /Image /Width 4 /Height 2 /ColorSpace /DeviceRGB "
                 "/BitsPerComponent 8 /Length 24 >>\nstream\n" +
                 red + "\nendstream";
    // Flag value 2 hides the field, so its value is in the file but not on the drawn page.
    objects[7] = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (account) /V (" + secret +
                 ") /Rect [72 100 300 120] /F 2 /P 4 0 R >>";
    objects[8] = "<< /Type /Annot /Subtype /Text /Rect [500 700 524 724] /Contents (" + secret +
                 ") /P 4 0 R >>";
    const std::string xmp =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><dc:title>" + secret + "</dc:title></x:xmpmeta>";
    // The length is taken from the text itself, so the stream stays valid if the account number
    // changes.
    objects[9] = "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size()) +
                 " >>\nstream\n" + xmp + "\nendstream";
    objects[10] = "<< /Type /Filespec /F (account.txt) /EF << /F 11 0 R >> >>";
    objects[11] = "<< /Type /EmbeddedFile /Length " + std::to_string(secret.size()) +
                  " >>\nstream\n" + secret + "\nendstream";
    objects[12] = "<< /Title (" + secret + ") >>";
    std::string pdf = pdf_fixture::write(objects, " /Info 12 0 R");
    // The account as the page shows it now.
    pdf = pdf_fixture::update(pdf,
                              {{5, contentOf("BT /F1 20 Tf 72 700 Td (Invoice 2025-117) Tj ET\n"
                                             "BT /F1 14 Tf 72 600 Td (Account " +
                                             secret +
                                             ") Tj ET\n"
                                             "q 200 0 0 100 300 400 cm /Im1 Do Q")}},
                              13, 1, " /Info 12 0 R");
    return tools_fixture::bytesOf(pdf);
}

// A binary PPM file's pixels, as pdftoppm and pdfimages write them.
struct Pixels {
    int width = 0;
    int height = 0;
    // Three bytes per pixel without padding, top row first.
    std::string rgb;

    // An empty or absent file throws std::out_of_range at substr, because offset stays 0 and the
    // text has no position 1.
    static Pixels read(const std::string& file) {
        std::ifstream stream(file, std::ios::binary);
        const std::string ppm{std::istreambuf_iterator<char>(stream), {}};
        Pixels pixels;
        int maximum = 0;
        int offset = 0;
        // %n stores how many characters the header took, and one whitespace byte follows it before
        // the pixels. "P6", "2550 3300" and "255" on lines of their own take 16 characters, so the
        // newline is byte 16 and the pixels start at byte 17.
        std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &pixels.width, &pixels.height, &maximum, &offset);
        pixels.rgb = ppm.substr(static_cast<std::size_t>(offset) + 1);
        return pixels;
    }

    // The pixel at (x, y) counted from the lower-left corner.
    std::array<int, 3> at(double x, double y) const {
        // PPM rows run downwards while PDF coordinates run upwards, so y is flipped. In a picture
        // 612 wide and 792 high, (200, 100) is row 691 and offset (691 * 612 + 200) * 3 = 1269276.
        // Fractions are cut off, and the point must lie inside the picture.
        const auto offset = (static_cast<std::size_t>(height - 1 - static_cast<int>(y)) *
                                 static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)) *
                            3;
        // Without the cast, bytes above 127 would come out negative where char is signed, and
        // bright colours would fail the comparisons.
        return {static_cast<unsigned char>(rgb[offset]),
                static_cast<unsigned char>(rgb[offset + 1]),
                static_cast<unsigned char>(rgb[offset + 2])};
    }
};

class RedactionPeer : public ::testing::Test {
protected:
    // Must be declared before tools, which is built from its store and is destroyed first.
    tools_fixture::ToolsStore library;
    PDFTools tools{library.store()};
    testing::TemporaryFolder work;

    // The temporary stream is closed at the end of its statement, so the file is complete before a
    // program is given the path. Saving under the same name again replaces the file.
    std::string saved(const std::vector<std::uint8_t>& pdf, const std::string& name) {
        const fs::path path = work.path() / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(pdf.data()),
                   static_cast<std::streamsize>(pdf.size()));
        return path.string();
    }
};

TEST_F(RedactionPeer, leaves_nothing_of_the_boxed_account_in_text_streams_or_pictures) {
    const std::vector<std::uint8_t> original = invoiceWithHiddenCopies();
    // The fixture itself holds the account where every check below looks.
    const std::string originalFile = saved(original, "original.pdf");
    ASSERT_NE(commandOutput("pdftotext '" + originalFile + "' -").find(secret), std::string::npos);

    const std::string document = library.addDocument(original);
    // Boxes are x, y, width and height in points on page 0. The first spans 60 to 460 by 590 to
    // 620 and covers the account line at 600. The second spans 290 to 410 by 390 to 510 and covers
    // just the left part of the picture, which reaches from 300 to 500.
    const DerivedFileRecord copy =
        tools.redact(document, {{0, {60, 590, 400, 30}}, {0, {290, 390, 120, 120}}}, true, at());
    // The next check dereferences paramsJson, so the test has to stop here when it is absent.
    ASSERT_TRUE(copy.paramsJson);
    // "Account" and the number, the only words under the first box.
    EXPECT_NE(copy.paramsJson->find("\"words_checked\":2"), std::string::npos) << *copy.paramsJson;
    const std::vector<std::uint8_t> redacted = tools.data(copy);
    const std::string file = saved(redacted, "redacted.pdf");

    const std::string text = commandOutput("pdftotext '" + file + "' -");
    EXPECT_EQ(text.find(secret), std::string::npos) << text;
    // The heading at height 700 lies outside both boxes, so it must still be found as text
    // although the page has become a picture.
    EXPECT_NE(text.find("Invoice"), std::string::npos) << text;

    // Every stream inflated: the account is in none of them, nor in any
    // object the original kept it in, nor in an earlier revision.
    const std::string inflated = work.path() / "inflated.pdf";
    // A byte search cannot see into compressed data. The qdf form unpacks the streams, and
    // disabling object streams writes each object out plainly.
    commandOutput("qpdf --qdf --object-streams=disable '" + file + "' '" + inflated + "'");
    std::ifstream stream(inflated, std::ios::binary);
    const std::string objects{std::istreambuf_iterator<char>(stream), {}};
    // qpdf writes a new file from the objects still in use, so it could itself drop an earlier
    // revision. The copy's own bytes are therefore searched as well.
    const std::string raw(redacted.begin(), redacted.end());
    // Besides the two numbers, the names of the structures that held them must be gone, which also
    // catches a container left behind with its value emptied.
    for (const std::string& hidden :
         {secret, earlierSecret, std::string("account.txt"), std::string("/EmbeddedFiles"),
          std::string("/AcroForm"), std::string("/Annots"), std::string("xmpmeta")}) {
        EXPECT_EQ(objects.find(hidden), std::string::npos) << hidden;
        EXPECT_EQ(raw.find(hidden), std::string::npos) << hidden;
    }

    // The page is now one picture, black under the boxes: nothing of the red
    // picture is left there.
    const std::string list = commandOutput("pdfimages -list '" + file + "'");
    // A page of 612 by 792 points at 300 dots per inch: 612 * 300 / 72 = 2550 and 792 * 300 / 72 =
    // 3300.
    EXPECT_NE(list.find(" 2550  3300 "), std::string::npos) << list;
    commandOutput("pdfimages '" + file + "' '" + (work.path() / "image").string() + "'");
    const Pixels page = Pixels::read((work.path() / "image-000.ppm").string());
    ASSERT_EQ(page.width, 2550);
    // Takes page points, so the checks can use the same coordinates as the boxes; 72 points become
    // 300 pixels.
    const auto pixel = [&](double x, double y) { return page.at(x * 300 / 72, y * 300 / 72); };
    int redUnderBoxes = 0;
    // Samples every 4 points, starting 2 points inside the second box so that its edges do not
    // count: 29 rows of 29 samples.
    for (double y = 392; y < 508; y += 4) {
        for (double x = 292; x < 408; x += 4) {
            const std::array<int, 3> colour = pixel(x, y);
            EXPECT_LT(colour[0] + colour[1] + colour[2], 30) << x << "," << y;
            redUnderBoxes += colour[0] > 128 ? 1 : 0;
        }
    }
    EXPECT_EQ(redUnderBoxes, 0);
    EXPECT_LT(pixel(250, 605)[0], 30) << "the account's line";
    EXPECT_GT(pixel(550, 200)[0], 225) << "white paper beside the boxes";
}

TEST_F(RedactionPeer, annotation_marks_show_where_they_were_drawn_editable_or_flattened) {
    const std::string document = library.addDocument(tools_fixture::pagesPDF(2));
    using Mark = PDFTools::Mark;
    // Pages count from 0 here, while pdftoppm below counts from 1. The shapes are placed so that
    // each has a known point to sample, such as (200, 100) on the rectangle's lower edge.
    const std::vector<Mark> marks{
        {.page = 0,
         .shape = Mark::Rectangle{{100, 100, 200, 100}},
         .colour = MarkColour::red,
         .width = 5},
        {.page = 0, .shape = Mark::Highlight{{60, 640, 500, 50}}, .colour = MarkColour::yellow},
        {.page = 1,
         .shape = Mark::Pen{{{100, 300}, {300, 300}}},
         .colour = MarkColour::blue,
         .width = 5},
        {.page = 1,
         .shape = Mark::Arrow{{100, 500}, {300, 500}},
         .colour = MarkColour::green,
         .width = 5},
    };
    for (const bool flatten : {false, true}) {
        const DerivedFileRecord copy = tools.annotate(document, marks, flatten, at(flatten));
        const std::string file =
            saved(tools.data(copy), flatten ? "flattened.pdf" : "annotated.pdf");
        commandOutput("qpdf --check '" + file + "' > /dev/null");
        const std::string inflated = file + ".qdf";
        commandOutput("qpdf --qdf --object-streams=disable '" + file + "' '" + inflated + "'");
        std::ifstream stream(inflated, std::ios::binary);
        const std::string objects{std::istreambuf_iterator<char>(stream), {}};
        // Both sides are truth values: the editable copy must contain a Square annotation, and the
        // flattened one must not.
        EXPECT_EQ(objects.find("/Subtype /Square") == std::string::npos, flatten);

        for (int page = 1; page <= 2; ++page) {
            const std::string prefix = file + "-page";
            // At 72 dots per inch one pixel is one point, so the marks' coordinates need no
            // scaling. With -singlefile the name gets no page number, so page 2 overwrites page
            // 1's picture, which has been read by then.
            commandOutput("pdftoppm -r 72 -singlefile -f " + std::to_string(page) + " -l " +
                          std::to_string(page) + " '" + file + "' '" + prefix + "'");
            const Pixels rendered = Pixels::read(prefix + ".ppm");
            if (page == 1) {
                const auto frame = rendered.at(200, 100);
                EXPECT_GT(frame[0], 150) << "red frame, flatten " << flatten;
                EXPECT_LT(frame[1], 100);
                EXPECT_EQ(rendered.at(200, 150), (std::array<int, 3>{255, 255, 255}))
                    << "inside the frame";
                // Yellow over the white between the letters of the line.
                int yellow = 0;
                // 15 rows of 174 samples, 2610 in all, within the highlight's area. Letters and
                // their edges fall out of the count, hence a threshold of 500.
                for (double y = 645; y < 675; y += 2) {
                    for (double x = 72; x < 420; x += 2) {
                        const auto colour = rendered.at(x, y);
                        // White paper fails on blue, which is 255 there, and black letters fail on
                        // red, so just the tinted paper counts.
                        yellow += colour[0] > 230 && colour[1] > 200 && colour[2] < 200 ? 1 : 0;
                    }
                }
                EXPECT_GT(yellow, 500) << "highlight, flatten " << flatten;
            } else {
                // The middle of the pen stroke from (100, 300) to (300, 300); the arrow below is
                // sampled at the middle of its shaft, away from the head.
                const auto ink = rendered.at(200, 300);
                EXPECT_GT(ink[2], 150) << "blue stroke, flatten " << flatten;
                EXPECT_LT(ink[0], 100);
                const auto arrow = rendered.at(200, 500);
                EXPECT_GT(arrow[1], 100) << "green arrow";
                EXPECT_LT(arrow[0], 100);
            }
        }
    }
}

} // namespace redaction_peer_test
} // namespace rz
