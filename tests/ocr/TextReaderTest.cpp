/*
 * Runs TextReader::readPDF and readImage on documents made in memory, and calls its scaling,
 * resolution and line-mending functions directly. The PDF tests check when a text layer is kept,
 * when the page is recognised instead, and which flags or errors come out. The image tests encode
 * pictures with libvips or write a PNG by hand to control size and declared resolution. The
 * line-mending tests pair pageOfLines, which places words in points, with readAgain, which places
 * the same words as fractions of a band of the picture; the two must stay in step or the words no
 * longer meet.
 */
#include "ocr/TextReader.h"

#include "LayerPdf.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <poppler-document.h>
#include <poppler-page.h>
#include <set>
#include <sstream>
#include <string>
#include <vips/vips8>
#include <zlib.h>

namespace rz {
namespace text_reader_test {

using test::makePdf;
using test::PlacedText;
using test::ShownPage;

// A fixed instant instead of the clock, so each run hands the reader the same time.
const Instant now{std::chrono::seconds{1'700'000'000}};
// The Russian, Greek, Hindi and Thai layers below are read with this same list, so a layer in a
// language that is not listed must still be kept.
const std::vector<std::string> languages{"en-US", "fr-FR"};

// The three lines hold 78 visible characters, well above the average of 20 per page below which a
// layer is rejected.
ShownPage invoicePage(double width = 612, double height = 792) {
    return ShownPage{width,
                     height,
                     {{"Invoice 2024-117 from Example Trading", 72, 100, 12},
                      {"Total amount due 12,50 EUR", 72, 116, 12},
                      {"Thank you for your business", 72, 132, 12}}};
}

TEST(TextReaderPDF, keeps_a_layer_that_can_be_trusted) {
    // The second page needs words of its own: a document with the same text on every page has its
    // layer rejected.
    ShownPage second = invoicePage();
    second.texts = {{"Payment terms thirty days net from the invoice date", 72, 100, 12},
                    {"Bank transfer to the account shown below please", 72, 140, 12}};
    const TextResult result =
        TextReader::readPDF(makePdf({invoicePage(), second}), languages, false, now);
    EXPECT_TRUE(result.hasTextLayer);
    EXPECT_EQ(result.pageCount, 2);
    ASSERT_EQ(result.text.pages.size(), 2u);
    EXPECT_EQ(result.text.pages[1].index, 1);
    EXPECT_EQ(result.text.pages[1].source, TextPage::Source::layer);
    // A kept layer means nothing was recognised, so there is neither a searchable copy nor a
    // rendered one.
    EXPECT_FALSE(result.searchablePDF.has_value());
    EXPECT_FALSE(result.renderedPDF.has_value());
    EXPECT_TRUE(result.flags.empty());
    // The result carries the bare language code, without the region that the list of languages
    // gives.
    EXPECT_EQ(result.language, "en");
}

TEST(TextReaderPDF, keeps_a_sound_layer_whose_one_line_overhangs_the_page_edge) {
    // A born-digital invoice whose total line runs a few points past the
    // right edge: the layer is sound and its figures are read as printed.
    ShownPage page{612, 792, {}};
    // Ten lines inside the page and one beyond its edge make one in eleven, about 9%, which stays
    // within the tenth that a sound layer may have. The 5.5 points are more than the 2 points of
    // tolerance, so the line does count as overhanging.
    const char* lines[] = {"Northwind Parts Ltd",      "12 Harbour Road, Leeds LS1 4AP",
                           "Invoice INV-5521",         "Date 12 January 2024",
                           "Bill to Atelier Rhein",    "Brake cable set 24.99",
                           "Subtotal 24.99",           "Shipping 5.00",
                           "Payment by bank transfer", "Thank you for your order"};
    double y = 80;
    for (const char* text : lines) {
        page.texts.push_back({text, 72, y, 12});
        y += 18;
    }
    // 123.1 points wide: 5.5 of them past the edge.
    page.texts.push_back({"Total due 29.99 GBP", 494.4, y, 12});
    const TextResult result = TextReader::readPDF(makePdf({page}), languages, false, now);
    EXPECT_TRUE(result.hasTextLayer);
    ASSERT_EQ(result.text.pages.size(), 1u);
    const std::string text = result.text.pages[0].text();
    EXPECT_NE(text.find("Total due 29.99 GBP"), std::string::npos) << text;
    EXPECT_NE(text.find("Subtotal 24.99"), std::string::npos) << text;
}

// A table of contents: dot leaders (a line that repeats one "word"), a
// page number in roman figures alone at the top, and headings.
ShownPage contentsPage() {
    // The "i" is a line of one small letter, the sign of words split into letters. Among this many
    // other lines it stays far below the fifth at which a layer is taken for broken.
    ShownPage page{612, 792, {{"i", 520, 60, 10}, {"Table of Contents", 72, 110, 16}}};
    const char* chapters[] = {"Introduction",
                              "Structure handling",
                              "Naming",
                              "Simple parsing",
                              "Library notes",
                              "Future developments",
                              "Utilities",
                              "Invoking the parser",
                              "Function reference",
                              "Error handling functions",
                              "Copying information",
                              "Concept index"};
    double y = 150;
    int number = 1;
    for (const char* chapter : chapters) {
        const std::string title = std::to_string(number) + " " + chapter;
        page.texts.push_back({title, 72, y, 11});
        std::string leaders;
        // One dot every 6 points from behind the title up to 500, which leaves the column at 520
        // free for the page number. "3 Naming" has 8 characters, so its dots start at 90 + 52 =
        // 142 and there are 60 of them. The same start is worked out again where the leaders are
        // placed; change both together.
        for (double x = 90 + 6.5 * static_cast<double>(title.size()); x < 500; x += 6) {
            leaders += ". ";
        }
        page.texts.push_back({leaders, 90 + 6.5 * static_cast<double>(title.size()), y, 11});
        page.texts.push_back({std::to_string(number * 3), 520, y, 11});
        y += 18;
        ++number;
    }
    return page;
}

// Used by two tests with opposite results: the layer set from this letter is kept, and rejected
// once the fonts have lost their map to text. A change to the text has to hold for both. The same
// goes for the Hindi letter.
const std::string russianLetter =
    "Уважаемый Иван Петрович!\nНастоящим письмом сообщаем Вам, что оплата по договору "
    "поставки получена в полном объёме. Благодарим Вас за сотрудничество и надеемся на "
    "дальнейшую плодотворную работу.\nС уважением, главный бухгалтер Петрова Мария Сергеевна";
const std::string hindiLetter =
    "प्रिय श्री शर्मा जी,\nहम आपको सूचित करते हैं कि आपूर्ति अनुबंध के लिए भुगतान पूरी तरह से "
    "प्राप्त हो गया है। आपके सहयोग के लिए धन्यवाद और हम भविष्य में आगे के फलदायी कार्य की "
    "आशा करते हैं।\nसादर, मुख्य लेखाकार";

// Layers that read as words, which the reader kept for none of them: their
// words were counted as often as they came, three letters without a listed
// vowel were no word in any script, and one letter alone on a line was taken
// for words split into letters.
TEST(TextReaderPDF, keeps_the_sound_layers_that_real_documents_hold) {
    const std::vector<std::string> greekInvoice = {
        "Τιμολόγιο Παροχής Υπηρεσιών Αρ. 117\nΕκδότης: Παπαδόπουλος Α.Ε., ΑΦΜ 123456789\n"
        "Πελάτης: Γεωργίου Νικόλαος\nΗμερομηνία: 12/03/2024\n"
        "Υπηρεσίες συντήρησης λογισμικού για τον μήνα Μάρτιο\n"
        "Καθαρή αξία: 1.234,56 €\nΦΠΑ 24%: 296,29 €\nΠληρωτέο ποσό: 1.530,85 €"};
    const std::vector<std::string> thaiReceipt = {
        "ใบเสร็จรับเงิน เลขที่ 117\nบริษัท ตัวอย่าง จำกัด ขอขอบคุณที่ใช้บริการของเรา "
        "ได้รับชำระเงินค่าสินค้าตามใบแจ้งหนี้เรียบร้อยแล้ว\nรวมเป็นเงิน 1,234.56 บาท "
        "ภาษีมูลค่าเพิ่ม 7% 86.42 บาท"};
    // The words are a phrase looked for in the text read back. It must fit on one line of the page
    // as set, because text() joins lines with a line break where the phrase has a space.
    const struct {
        const char* name;
        std::string pdf;
        const char* words;
    } cases[] = {
        {"table of contents", makePdf({contentsPage()}), "Error handling functions"},
        {"Russian letter", test::setTextPdf({russianLetter}, "DejaVu Sans 11"),
         "Благодарим Вас за сотрудничество"},
        {"Greek invoice", test::setTextPdf(greekInvoice, "DejaVu Sans 11"),
         "Πληρωτέο ποσό: 1.530,85 €"},
        {"Hindi letter", test::setTextPdf({hindiLetter}, "Noto Sans Devanagari 11"), "धन्यवाद"},
        {"Thai receipt", test::setTextPdf(thaiReceipt, "Noto Sans Thai 11"),
         "ใบเสร็จรับเงิน เลขที่ 117"},
    };
    for (const auto& [name, pdf, words] : cases) {
        const TextResult result = TextReader::readPDF(pdf, languages, false, now);
        EXPECT_TRUE(result.hasTextLayer) << name;
        EXPECT_NE(result.text.text().find(words), std::string::npos) << name << ":\n"
                                                                     << result.text.text();
    }
}

// What is left of a layer whose fonts lost their map to text: control
// characters and glyphs of no letter, which the reader must not keep.
TEST(TextReaderPDF, still_rejects_glyphs_without_their_letters) {
    const struct {
        const char* name;
        std::string pdf;
    } cases[] = {
        {"Russian letter", test::setTextPdf({russianLetter}, "DejaVu Sans 11")},
        {"Hindi letter", test::setTextPdf({hindiLetter}, "Noto Sans Devanagari 11")},
    };
    for (const auto& [name, pdf] : cases) {
        // The document reads from this string without copying it, so it needs a name and must live
        // as long as the document.
        const std::string bare = test::withoutToUnicode(pdf);
        const std::unique_ptr<poppler::document> document(
            poppler::document::load_from_raw_data(bare.data(), static_cast<int>(bare.size())));
        ASSERT_TRUE(document) << name;
        const std::unique_ptr<poppler::page> page(document->create_page(0));
        const auto reason = TextReader::unusableReason({TextReader::layerPage(*page, 0)});
        // The reasons for bad characters and for bad tokens both start with "only " and a
        // percentage, and either will do. A layer rejected for being too short would not pass. The
        // test for a reason comes first because an empty optional must not be dereferenced.
        EXPECT_TRUE(reason && reason->starts_with("only "))
            << name << ": " << reason.value_or("usable");
    }
}

TEST(TextReaderPDF, refuses_bytes_that_are_not_a_pdf) {
    void* jpeg = nullptr;
    std::size_t jpegSize = 0;
    vips::VImage::black(8, 8).write_to_buffer(".jpg", &jpeg, &jpegSize);
    const std::string jpegBytes(static_cast<const char*>(jpeg), jpegSize);
    // libvips allocates the buffer and leaves it to the caller to free, which can be done here
    // since the string has taken a copy.
    g_free(jpeg);
    // The last of these starts with a proper PDF header, so looking at the first bytes is not
    // enough to accept a file.
    for (const std::string& bytes :
         {std::string(), std::string("plain text, not a document"), jpegBytes,
          std::string("%PDF-1.7\n% nothing follows the header\n")}) {
        try {
            (void)TextReader::readPDF(bytes, languages, false, now);
            // Reached when nothing was thrown. An exception of another type is not caught below
            // and fails the test as well.
            ADD_FAILURE() << "read " << bytes.size() << " bytes";
        } catch (const TextReaderError& error) {
            EXPECT_EQ(error.errorCase(), TextReaderError::Case::notAPDF);
        }
    }
}

TEST(TextReaderPDF, gives_a_locked_pdf_no_pages_and_flags_it) {
    ShownPage second = invoicePage();
    // Makes the two pages differ, so that the copy that opens without a password keeps its layer.
    second.texts.front().text = "Delivery note 2024-118 from Example Trading";
    const std::string plain = makePdf({invoicePage(), second});
    // A PDF that needs a password gives a result, not an exception, so the caller can tell it from
    // a file that is no PDF.
    const TextResult locked =
        TextReader::readPDF(test::encryptPdf(plain, "secret", "owner"), languages, false, now);
    EXPECT_TRUE(locked.text.pages.empty());
    EXPECT_FALSE(locked.hasTextLayer);
    EXPECT_FALSE(locked.language.has_value());
    EXPECT_FALSE(locked.searchablePDF.has_value());
    // The whole list is compared: a locked file is flagged as encrypted and not also as having no
    // text, unlike the PDF without pages in the next test.
    EXPECT_EQ(locked.flags, (std::vector<std::string>{"PDF_ENCRYPTED"}));
    EXPECT_EQ(locked.pageCount, 0) << "poppler reports no pages without the password";

    // Encrypted for its owner only, it opens without a password.
    const TextResult open =
        TextReader::readPDF(test::encryptPdf(plain, "", "owner"), languages, false, now);
    EXPECT_TRUE(open.hasTextLayer);
    EXPECT_EQ(open.pageCount, 2);
}

TEST(TextReaderPDF, recognises_a_pdf_without_pages_into_nothing) {
    // The file is a valid PDF, so having no pages is no error; the missing text shows in the flag
    // instead.
    const TextResult result = TextReader::readPDF(test::pdfWithoutPages(), languages, false, now);
    EXPECT_EQ(result.pageCount, 0);
    EXPECT_TRUE(result.text.pages.empty());
    EXPECT_FALSE(result.hasTextLayer);
    EXPECT_EQ(result.flags, (std::vector<std::string>{"NO_TEXT"}));
}

TEST(TextReaderPDF, recognises_a_rejected_or_forced_layer_and_makes_a_searchable_copy) {
    const ShownPage big{612, 792, {{"INVOICE", 72, 200, 48}, {"TOTAL 12.50", 72, 300, 48}}};
    const struct {
        const char* name;
        std::vector<ShownPage> pages;
        bool forceOCR;
    } cases[] = {
        {"forced", {big}, true},
        {"too little text", {ShownPage{612, 792, {{"INVOICE", 72, 200, 48}}}}, false},
        {"the same text twice", {big, big}, false},
    };
    for (const auto& [name, pages, forceOCR] : cases) {
        const TextResult result = TextReader::readPDF(makePdf(pages), languages, forceOCR, now);
        EXPECT_FALSE(result.hasTextLayer) << name;
        EXPECT_EQ(result.pageCount, static_cast<std::int64_t>(pages.size())) << name;
        // Stops the test before pages[0] is read from an empty list.
        ASSERT_EQ(result.text.pages.size(), pages.size()) << name;
        EXPECT_EQ(result.text.pages[0].source, TextPage::Source::ocr) << name;
        EXPECT_NE(result.text.text().find("INVOICE"), std::string::npos) << name;
        // A recognised PDF gets a searchable copy but no rendered one. For pictures, readImage is
        // expected to fill both.
        EXPECT_TRUE(result.searchablePDF.has_value()) << name;
        EXPECT_FALSE(result.renderedPDF.has_value()) << name;
    }
}

TEST(TextReaderPDF, ends_damaged_files_in_an_error_or_a_result) {
    const std::string pdf = makePdf({invoicePage()});
    std::vector<std::string> damaged;
    // Cuts that leave a quarter, a half, and all but the last 40 bytes. The end of a PDF holds the
    // pointer to its cross-reference table, so even the smallest cut damages how the file is
    // opened.
    for (std::size_t length : {pdf.size() / 4, pdf.size() / 2, pdf.size() - 40}) {
        damaged.push_back(pdf.substr(0, length));
    }
    for (std::size_t at : {std::size_t{200}, pdf.size() / 3, pdf.size() - 100}) {
        std::string flipped = pdf;
        // Inverting the bits changes each byte for certain, 0x41 into 0xBE for instance, where
        // writing a fixed value might hit a byte that already has it. The bound keeps the 16 bytes
        // within a short file.
        for (std::size_t i = at; i < std::min(at + 16, flipped.size()); ++i) {
            flipped[i] = static_cast<char>(~flipped[i]);
        }
        damaged.push_back(flipped);
    }
    for (const auto& bytes : damaged) {
        try {
            const TextResult result = TextReader::readPDF(bytes, languages, false, now);
            // A damaged file may give fewer pages than it counts, but not more.
            EXPECT_LE(static_cast<std::int64_t>(result.text.pages.size()), result.pageCount);
        } catch (const TextReaderError& error) {
            EXPECT_NE(error.errorCase(), TextReaderError::Case::notAnImage);
            // The two sides must be true together: a file that is no PDF carries no further
            // reason, and any other error has to name one.
            EXPECT_EQ(error.reason() == TextReaderError::Reason::none,
                      error.errorCase() == TextReaderError::Case::notAPDF);
        }
    }
}

// The format is a file suffix such as ".png", from which libvips picks the encoder. The size is
// passed to the string because encoded pictures contain zero bytes.
std::string encoded(const vips::VImage& image, const char* format) {
    void* bytes = nullptr;
    std::size_t size = 0;
    image.write_to_buffer(format, &bytes, &size);
    std::string out(static_cast<const char*>(bytes), size);
    g_free(bytes);
    return out;
}

// The PNG without its pHYs chunk: no declared resolution.
std::string withoutResolution(const std::string& png) {
    // A PNG is an 8-byte signature followed by chunks of 4 bytes length, 4 bytes type, the data
    // and a 4-byte checksum. Each checksum covers its own chunk alone, so a whole chunk can be
    // left out and the rest stays valid.
    std::string out = png.substr(0, 8);
    std::size_t offset = 8;
    while (offset + 8 <= png.size()) {
        const auto byte = [&](std::size_t at) {
            // Goes through unsigned char because a plain char may be signed, and a byte from 0x80
            // up would then fill the higher bits of the length with ones.
            return static_cast<std::size_t>(static_cast<unsigned char>(png[at]));
        };
        const std::size_t length =
            byte(offset) << 24 | byte(offset + 1) << 16 | byte(offset + 2) << 8 | byte(offset + 3);
        if (png.compare(offset + 4, 4, "pHYs") != 0) {
            out += png.substr(offset, 12 + length);
        }
        // The length counts the data alone; the other 12 bytes are length, type and checksum. A
        // pHYs chunk has 9 bytes of data, so 21 bytes are passed over.
        offset += 12 + length;
    }
    return out;
}

// libvips keeps resolution in pixels per millimetre, hence the division by 25.4: 300 dpi becomes
// about 11.8. The three values of 255 turn the one-band black picture into white with three bands,
// which the cast brings to 8 bits each.
vips::VImage whiteImage(int width, int height, double dotsPerInch) {
    return vips::VImage::black(width, height)
        .new_from_image(std::vector<double>{255, 255, 255})
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()
                  ->set("xres", dotsPerInch / 25.4)
                  ->set("yres", dotsPerInch / 25.4)
                  ->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    // Highest byte first, as PNG wants its numbers: 1000 is 0x3E8 and is written as 00 00 03 E8.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xff);
    }
}

void appendChunk(std::string& png, const char* type, const std::string& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so these two are joined first. The
    // length written before them counts the data alone.
    const std::string typed = std::string(type) + data;
    png += typed;
    appendBigEndian(
        png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                              static_cast<uInt>(typed.size()))));
}

// A valid, black, one-bit PNG of the given size: small as a file, large in
// pixels.
std::string blackPng(std::uint32_t width, std::uint32_t height) {
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += std::string("\x01\x00\x00\x00\x00", 5); // 1 bit, grey, no interlace
    // Each row has one byte for its filter and then eight pixels to a byte, rounded up: 2000
    // pixels need 1 + 250 = 251 bytes. All bytes are zero, which means no filter and black pixels.
    const std::size_t rowBytes = 1 + (width + 7) / 8;
    const std::string raw(rowBytes * height, '\0');
    // compressBound gives the most that the packed data can need. compress2 then puts the real
    // length in the same variable, and the string is cut down to it.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 1);
    packed.resize(packedSize);
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

TEST(TextReaderImage, sizes_the_page_by_the_declared_resolution_and_flags_small_images) {
    // Without a declared resolution, or with one below 72 dpi, the page is sized as at 150 dpi:
    // 999 pixels give 999 * 72 / 150 = 479.52 points. At a declared 300 dpi, 1000 pixels give 240.
    // The low-resolution flag goes by the longer side: 999 is flagged, while 1000 is not, even
    // with a shorter side of 400.
    const struct {
        const char* name;
        std::string bytes;
        double widthPoints;
        double heightPoints;
        bool lowResolution;
    } cases[] = {
        {"999 pixels, no resolution", withoutResolution(encoded(whiteImage(999, 700, 300), ".png")),
         999 * 72 / 150.0, 700 * 72 / 150.0, true},
        {"1000 pixels at 300 dpi", encoded(whiteImage(1000, 700, 300), ".png"), 240, 168, false},
        {"72 dpi", encoded(whiteImage(720, 1000, 72), ".png"), 720, 1000, false},
        {"71 dpi", encoded(whiteImage(710, 1000, 71), ".png"), 710 * 72 / 150.0, 1000 * 72 / 150.0,
         false},
        {"jpeg at 200 dpi", encoded(whiteImage(1000, 400, 200), ".jpg"), 360, 144, false},
        {"one-bit grey", blackPng(2000, 1000), 960, 480, false},
    };
    for (const auto& [name, bytes, widthPoints, heightPoints, lowResolution] : cases) {
        const TextResult result = TextReader::readImage(bytes, languages, now);
        ASSERT_EQ(result.text.pages.size(), 1u) << name;
        const TextPage& page = result.text.pages[0];
        EXPECT_NEAR(page.width_pt, widthPoints, 0.01) << name;
        EXPECT_NEAR(page.height_pt, heightPoints, 0.01) << name;
        EXPECT_EQ(page.rotation, 0) << name;
        EXPECT_EQ(result.pageCount, 1) << name;
        EXPECT_FALSE(result.hasTextLayer) << name;
        std::vector<std::string> flags{"NO_TEXT"};
        if (lowResolution) {
            flags.push_back("LOW_RESOLUTION");
        }
        // The order counts too: NO_TEXT comes before LOW_RESOLUTION.
        EXPECT_EQ(result.flags, flags) << name;
        EXPECT_TRUE(result.searchablePDF.has_value()) << name;
        // A picture has no PDF of its own, so the searchable PDF made from it serves as the
        // rendered one too.
        EXPECT_EQ(result.renderedPDF, result.searchablePDF) << name;
    }
}

TEST(TextReaderImage, reads_a_coarse_picture_enlarged_and_a_fine_one_reduced_toward_300_dpi) {
    // Enlarging aims at 300 dpi: 150 gives a factor of 2. At 96 dpi it would be 3.125, but three
    // is the most, and 3 * 1458 = 4374 pixels is over the limit of 4,000, so 4000 / 1458 remains.
    // Reducing goes by whole divisors: 600 / 2 = 300 and 800 / 3 is about 267, while 499 / 2 =
    // 249.5 is too coarse and the picture keeps its size.
    const struct {
        double resolution;
        std::int64_t width;
        std::int64_t height;
        double factor;
    } cases[] = {
        {150, 807, 1390, 2},            // a receipt photo declaring no resolution
        {100, 600, 1100, 3},            //
        {96, 744, 1458, 4000 / 1458.0}, // no longer side beyond 4,000 pixels
        {72, 300, 400, 3},              // at most three times
        {240, 800, 1200, 1.25},         //
        {250, 800, 1200, 1},            // fine enough as it is
        {300, 2480, 3508, 1},           //
        {280, 800, 1200, 1},            //
        {499, 4100, 5800, 1},           // halved it would be too coarse
        {600, 4961, 7016, 0.5},         // an A4 sheet scanned at 600
        {800, 6600, 9350, 1 / 3.0},     //
        {150, 2000, 3800, 1},           // less than a tenth more
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(TextReader::readingScale(c.resolution, c.width, c.height), c.factor, 1e-9)
            << c.resolution << " dpi, " << c.width << " x " << c.height;
    }
}

TEST(TextReaderImage, takes_a_picture_as_large_as_a_sheet_at_500_dpi_for_one) {
    // An A4 sheet is 8.27 inches wide, so the shorter side divided by 8.27 is the resolution if
    // the picture shows such a sheet. It is used from 500 dpi up: 4200 / 8.27 is about 508 and
    // counts, while 2481 / 8.27 = 300 leaves the usual 150. The long receipt is judged by its 1080
    // pixels, not its 9000.
    const struct {
        std::optional<double> declared;
        std::int64_t width;
        std::int64_t height;
        double resolution;
    } cases[] = {
        {std::nullopt, 807, 1390, 150},          // a receipt photo
        {std::nullopt, 1240, 1754, 150},         // an A4 sheet at 150
        {std::nullopt, 2481, 3508, 150},         // or at 300, read enlarged
        {std::nullopt, 4200, 5940, 4200 / 8.27}, // or at 500 and more
        {std::nullopt, 4961, 7016, 4961 / 8.27}, // an A4 sheet at 600
        {std::nullopt, 7016, 4961, 4961 / 8.27}, // the same lying on its side
        {std::nullopt, 1080, 9000, 150},         // a long receipt
        {50, 4961, 7016, 4961 / 8.27},           // below 72 counts as none
        {96, 2481, 3508, 96},                    // a declared resolution stands
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(TextReader::printResolution(c.declared, c.width, c.height), c.resolution, 1e-9)
            << c.declared.value_or(0) << " dpi declared, " << c.width << " x " << c.height;
    }
}

TEST(TextReaderImage, stands_a_photo_upright_by_its_orientation_tag) {
    vips::VImage stored = whiteImage(1200, 600, 150);
    // Tag value 6 means the picture must be turned by a quarter to stand upright. The stored 1200
    // by 600 pixels become 600 by 1200, and at 150 dpi that is 288 by 576 points.
    stored.set("orientation", 6);
    const TextResult result = TextReader::readImage(encoded(stored, ".jpg"), languages, now);
    ASSERT_EQ(result.text.pages.size(), 1u);
    EXPECT_NEAR(result.text.pages[0].width_pt, 288, 0.01);
    EXPECT_NEAR(result.text.pages[0].height_pt, 576, 0.01);
}

TEST(TextReaderImage, refuses_what_is_not_a_document_image) {
    const std::string pdf = makePdf({invoicePage()});
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\"></svg>";
    // libvips can be built to load PDF and SVG as well, so a picture that decodes is not reason
    // enough to accept it. The cut PNG keeps its signature and header, 33 bytes together, but not
    // its image data. The last picture has 100,010,000 pixels, just over the limit, though its
    // file is small.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"plain text", "Invoice 2024 total 12,50"},
        {"a PDF", pdf},
        {"an SVG drawing", svg},
        {"a PNG cut short", encoded(whiteImage(300, 300, 72), ".png").substr(0, 60)},
        {"above 100 megapixels", blackPng(10'001, 10'000)},
    };
    for (const auto& [name, bytes] : cases) {
        try {
            (void)TextReader::readImage(bytes, languages, now);
            ADD_FAILURE() << name << " was read";
        } catch (const TextReaderError& error) {
            EXPECT_EQ(error.errorCase(), TextReaderError::Case::notAnImage) << name;
        }
    }
}

// A recogniser that only knows the words of its dictionary.
class Dictionary final : public TextRecognizer {
public:
    // Each test fills in the words it needs; left empty, the dictionary knows no word at all.
    std::set<std::string> words;
    std::vector<std::string> supportedLanguages() override { return {"en-US"}; }
    std::vector<RecognizedLine> read(const Bitmap&, const std::optional<Rect>&,
                                     const std::vector<std::string>&) override {
        // The tests hand their second readings to the mending functions directly, so nothing has
        // to be read from a picture here.
        return {};
    }
    // The match is exact, in case and punctuation. "MR." on a page is protected by the entry "MR",
    // so the reader has to ask for the word without its full stop.
    bool knowsWord(const std::string& word) override { return words.contains(word); }
};

// A page 100 by 200 points, read from a picture 200 by 400 pixels, whose
// lines are the texts given from the top, 10 points apart; each word 12
// points wide, 15 apart.
TextPage pageOfLines(const std::vector<std::string>& texts) {
    // The line's confidence is left at its default, and tests that depend on it set it themselves.
    // Row 0 reaches from 185 to 190 points above the bottom edge and row 1 from 175 to 180.
    TextPage page;
    page.width_pt = 100;
    page.height_pt = 200;
    TextBlock block;
    for (std::size_t row = 0; row < texts.size(); ++row) {
        TextLine line;
        line.text = texts[row];
        const double top = 190 - 10 * static_cast<double>(row);
        std::istringstream split(texts[row]);
        double x = 10;
        for (std::string word; split >> word; x += 15) {
            line.words.push_back(TextWord{word, 0.9, Box{x, top - 5, 12, 5}});
        }
        // After the loop x stands one step past the last word, so the line's box ends 3 points to
        // the right of it: two words give a width of 30, although the second ends at 37.
        line.bbox = Box{10, top - 5, x - 10, 5};
        block.lines.push_back(std::move(line));
    }
    page.blocks.push_back(std::move(block));
    return page;
}

// The same row read again from the band of the picture's top 100 pixels:
// boxes as fractions of the band, y from its foot.
RecognizedLine readAgain(std::size_t row, const std::string& text) {
    // The line's own box stays empty here, and readAgainAt fills it in for the tests that take
    // over whole lines.
    RecognizedLine line{text, 0.9, {}, {}};
    std::istringstream split(text);
    double x = 20;
    // The picture has two pixels to a point, so each row starts 20 pixels lower and is 10 high.
    // Row 0 covers pixels 20 to 30 from the top, which puts its foot at (100 - 20 - 10) / 100 =
    // 0.7. Row 3 ends up at 0.1; a further row would fall below the band.
    const double foot = (100 - (20 + 20 * static_cast<double>(row)) - 10) / 100.0;
    for (std::string word; split >> word; x += 30) {
        line.words.push_back({word, Rect{x / 200, foot, 24.0 / 200, 0.1}});
    }
    return line;
}

TEST(TextReaderImage, takes_the_words_of_a_name_that_two_coarser_readings_agree_on) {
    // Both readings must give the same word before the page's own is replaced. In the second case
    // BAIFU and BAJFU disagree, so BATFU stays although both differ from it. Words are judged one
    // by one: "Aad" and "Stn" are mended while "Health" beside them is kept.
    const struct {
        const char* name;
        std::string page;
        std::string first;
        std::string second;
        std::string want;
    } cases[] = {
        {"letters both read alike", "Buardian Health Aad Beauty Stn Bhd",
         "Guardian Health And Beauty Sdn Bhd", "Guardian Health And Beauty Sdn Bhd",
         "Guardian Health And Beauty Sdn Bhd"},
        {"only where they agree", "BATFU (M) Sdn Bhd", "BAIFU (M) Sdn Bhd", "BAJFU (M) Sdn Bhd",
         "BATFU (M) Sdn Bhd"},
        {"figures are left as read", "99 SPEED MART S/B", "99 SPEED MART 5/B", "99 SPEED MART 5/B",
         "99 SPEED MART S/B"},
        {"and a word with a figure is not mended", "OCEAN 1 PACKAGING", "OCEAN LC PACKAGING",
         "OCEAN LC PACKAGING", "OCEAN 1 PACKAGING"},
        {"a word of the dictionary stays", "MR. D.I.Y. (M)", "WR. D.I.Y. (M)", "WR. D.I.Y. (M)",
         "MR. D.I.Y. (M)"},
        {"unless theirs is one too", "Tote STORE", "Total STORE", "Total STORE", "Total STORE"},
        {"a word missing from one reading stays", "YONG GEN ENTERPRISE", "YONG CEN ENTERPRISE",
         "YONG", "YONG GEN ENTERPRISE"},
        {"case alone changes nothing", "Sdn BHD", "SDN Bhd", "SDN Bhd", "Sdn BHD"},
        {"letters beyond ASCII are letters", "Elektro Kramer", "Elektro Krämer", "Elektro Krämer",
         "Elektro Krämer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dictionary dictionary;
        // "Tote" gives way because "Total" is in the dictionary as well, whereas "MR" stands
        // against "WR", which is not.
        dictionary.words = {"MR", "Total", "Tote"};
        TextPage page = pageOfLines({c.page});
        // Whether it took a word tells whether reading a second time can
        // change the page at all.
        const bool took = TextReader::voteTopLines(
            page, 200, 400, {{{readAgain(0, c.first)}, {readAgain(0, c.second)}}}, 0, 100, 6,
            dictionary);
        EXPECT_EQ(page.blocks[0].lines[0].text, c.want);
        // The return value must be true exactly when the text has changed.
        EXPECT_EQ(took, c.want != c.page);
    }
}

TEST(TextReaderImage, mends_only_the_first_lines_of_the_page) {
    Dictionary dictionary;
    TextPage page = pageOfLines({"Taste Of Ihe World", "Laste Of Ihe World"});
    const std::vector<RecognizedLine> again{readAgain(0, "Taste Of The World"),
                                            readAgain(1, "Taste Of The World")};
    // The 1 before the dictionary is the number of lines that may be mended. Both rows have the
    // same agreed correction, so the limit alone keeps the second from changing.
    TextReader::voteTopLines(page, 200, 400, {again, again}, 0, 100, 1, dictionary);
    EXPECT_EQ(page.blocks[0].lines[0].text, "Taste Of The World");
    // The line's text and its list of words hold the same word twice, and mending has to change
    // both.
    EXPECT_EQ(page.blocks[0].lines[0].words[2].text, "The");
    EXPECT_EQ(page.blocks[0].lines[1].text, "Laste Of Ihe World");
}

TEST(TextReaderImage, leaves_a_line_read_surely_as_it_was_read) {
    Dictionary dictionary;
    TextPage page = pageOfLines({"Taste Of Ihe World", "Laste Of Ihe World"});
    // With the limit at 2 both rows are within reach, so the difference comes from confidence: the
    // line at 0.85 keeps even its misread "Ihe", and the one at 0.6 is mended.
    page.blocks[0].lines[0].conf = 0.85;
    page.blocks[0].lines[1].conf = 0.6;
    const std::vector<RecognizedLine> again{readAgain(0, "Taste Of The World"),
                                            readAgain(1, "Taste Of The World")};
    TextReader::voteTopLines(page, 200, 400, {again, again}, 0, 100, 2, dictionary);
    EXPECT_EQ(page.blocks[0].lines[0].text, "Taste Of Ihe World");
    EXPECT_EQ(page.blocks[0].lines[1].text, "Taste Of The World");
}

TEST(TextReaderImage, leaves_a_word_that_a_coarser_reading_split_in_two) {
    Dictionary dictionary;
    // "BAKE" is listed as well, so the dictionary alone would not keep "BAKERIES": where both
    // words are known, an agreed reading may replace the page's.
    dictionary.words = {"BAKERIES", "BAKE"};
    TextPage page = pageOfLines({"GARDENIA BAKERIES"});
    // Both readings split the second word: "BAKE" over its left half.
    RecognizedLine split{"GARDENIA BAKE RIES", 0.9, {}, {}};
    const double foot = (100 - 20 - 10) / 100.0;
    // On the picture "BAKERIES" covers pixels 50 to 74. "BAKE" covers 50 to 64, just 14 of those
    // 24, and "RIES" has the rest, so neither stands for the whole word.
    split.words = {{"GARDENIA", Rect{20.0 / 200, foot, 24.0 / 200, 0.1}},
                   {"BAKE", Rect{50.0 / 200, foot, 14.0 / 200, 0.1}},
                   {"RIES", Rect{65.0 / 200, foot, 9.0 / 200, 0.1}}};
    TextReader::voteTopLines(page, 200, 400, {{{split}, {split}}}, 0, 100, 6, dictionary);
    EXPECT_EQ(page.blocks[0].lines[0].text, "GARDENIA BAKERIES");
}

TEST(TextReaderImage, leaves_words_that_a_coarser_reading_ran_together) {
    Dictionary dictionary;
    TextPage page = pageOfLines({"Su ministros"});
    // "Su" narrow at the left of the long "ministros", as print sets them.
    auto& words = page.blocks[0].lines[0].words;
    // In pixels "Su" covers 20 to 28 and "ministros" 30 to 74. The joined word covers 20 to 74,
    // and "ministros" makes up 44 of those 54 pixels. Matching by overlap with the long word alone
    // would take it and leave "Su" standing in front of "Suministros".
    words[0].bbox = Box{10, 185, 4, 5};
    words[1].bbox = Box{15, 185, 22, 5};
    // Both readings read one word over the two, from the left edge of "Su"
    // to the right edge of "ministros".
    RecognizedLine joined{"Suministros", 0.9, {}, {}};
    joined.words = {{"Suministros", Rect{20.0 / 200, 0.7, 54.0 / 200, 0.1}}};
    TextReader::voteTopLines(page, 200, 400, {{{joined}, {joined}}}, 0, 100, 6, dictionary);
    EXPECT_EQ(page.blocks[0].lines[0].text, "Su ministros");
}

// The row read again, as readAgain gives it, with the recogniser's
// confidence in it and the box of its words.
RecognizedLine readAgainAt(std::size_t row, const std::string& text, double conf) {
    RecognizedLine line = readAgain(row, text);
    line.conf = conf;
    // The text ends in a line break, while the tests expect the line on the page without one, so
    // it has to be trimmed when the line is taken over.
    line.text = text + "\n";
    if (!line.words.empty()) {
        const Rect& first = line.words.front().box;
        const Rect& last = line.words.back().box;
        // Spans from the left edge of the first word to the right edge of the last. The height of
        // the first serves for all, since readAgain gives the words of a row the same height.
        line.box = Rect{first.x, first.y, last.x + last.width - first.x, first.height};
    }
    return line;
}

TEST(TextReaderImage, takes_a_line_read_surely_smaller_where_the_page_read_debris) {
    // A whole line is replaced here, not single words, and no dictionary is asked. The page's line
    // must be doubtful, the new one sure, and the texts clearly different: 0.48 gives way to 0.87,
    // but 0.7 on the page holds against 0.9, and a reading at 0.7 is not sure enough to be taken.
    const struct {
        const char* name;
        std::string page;
        double pageConf;
        std::string again;
        double againConf;
        std::string want;
    } cases[] = {
        {"debris gives way", "Fe oti", 0.48, "the Roti man", 0.87, "the Roti man"},
        {"a line the page read surely stays", "RESTAURANT JIAWEI", 0.7, "RES!AURANT JIAWEI", 0.9,
         "RESTAURANT JIAWEI"},
        {"so does much the same text read doubtfully", "RESTAURANT JIAWE|", 0.5,
         "RES!AURANT JIAWE|", 0.81, "RESTAURANT JIAWE|"},
        {"a reading not sure either is not taken", "Fe oti", 0.48, "the Roti man", 0.7, "Fe oti"},
        {"nor marks without a word", "Fe oti", 0.48, "+ ; |", 0.95, "Fe oti"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextPage page = pageOfLines({c.page});
        page.blocks[0].lines[0].conf = c.pageConf;
        const RecognizedLine line = readAgainAt(0, c.again, c.againConf);
        TextReader::takeSurerLines(page, 200, 400, {{{line}, {line}}}, 0, 100);
        EXPECT_EQ(page.text(), c.want);
    }
}

TEST(TextReaderImage, adds_a_line_read_surely_smaller_where_the_page_read_none) {
    // The page read its second row only; its first lies under a pen's
    // stroke, read as a tall mark at the right.
    TextPage page = pageOfLines({"Cash & Carry", "Reg No : 001951645676"});
    auto& lines = page.blocks[0].lines;
    // The second row keeps its place at 175 to 180 points, so the top row is now a gap in the
    // page. It becomes lines[0], whose confidence is set next.
    lines.erase(lines.begin());
    lines[0].conf = 0.92;
    TextLine stroke{
        ", Cm", 0.23, Box{80, 160, 4, 40}, {TextWord{", Cm", 0.23, Box{80, 160, 4, 40}}}};
    lines.push_back(stroke);
    const RecognizedLine name = readAgainAt(0, "Segi Cash & Carry", 0.91);
    // One of the two readings found the line and the other found nothing, so one sure reading is
    // enough to add it. The stroke covers 160 to 200 points in height and so crosses the row, but
    // it starts at 80, right of the new words, which end at 67.
    TextReader::takeSurerLines(page, 200, 400, {{{name}, {}}}, 0, 100);
    const std::string text = page.text();
    const auto at = text.find("Segi Cash & Carry");
    ASSERT_NE(at, std::string::npos) << text;
    // The new line has to stand above the row below it, not at the end of the page.
    EXPECT_LT(at, text.find("Reg No : 001951645676")) << text;
    EXPECT_NE(text.find(", Cm"), std::string::npos) << text;
    // Looks through all blocks, because the test does not fix which block the new line goes into.
    for (const auto& block : page.blocks) {
        for (const auto& line : block.lines) {
            if (line.text == "Segi Cash & Carry") {
                ASSERT_EQ(line.words.size(), 4u);
                // Back from fractions to points: 20 of 200 pixels across is 10 points on a page
                // 100 wide. The top edge lies 20 pixels down, or 10 points, which gives 200 - 10 =
                // 190.
                EXPECT_NEAR(line.words[0].bbox.x, 10, 0.01);
                EXPECT_NEAR(line.words[0].bbox.maxY(), 190, 0.01);
            }
        }
    }
}

TEST(TextReaderImage, leaves_a_row_where_the_page_read_a_short_line_surely) {
    // The page read a column's short line surely beside debris on the same
    // row; the reading again runs the row's two columns into one line.
    TextPage page = pageOfLines({"& Fi1s"});
    // At 0.4 this line alone would give way to a reading at 0.96. What protects the row is the
    // sure "75011" beside it.
    page.blocks[0].lines[0].conf = 0.4;
    page.blocks[0].lines.push_back(TextLine{
        "75011", 0.96, Box{40, 185, 12, 5}, {TextWord{"75011", 0.96, Box{40, 185, 12, 5}}}});
    // The third word of this row lies at pixel 80, or 40 points, exactly on the "75011" the page
    // already has. Taking the line would put that number on the page twice.
    const RecognizedLine row = readAgainAt(0, "& Fils 75011 Paris Rue Haute", 0.96);
    TextReader::takeSurerLines(page, 200, 400, {{{row}, {row}}}, 0, 100);
    EXPECT_EQ(page.text(), "& Fi1s\n75011");
}

} // namespace text_reader_test
} // namespace rz
