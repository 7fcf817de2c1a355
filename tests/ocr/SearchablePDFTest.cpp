/*
 * Checks how SearchablePDF draws recognised words as invisible text, prepares page images and
 * writes both into a PDF copy. The text tests parse the drawn content back into numbers and
 * compare them with positions worked out by hand. The image tests make small pictures with
 * libvips, or pixel by pixel, and look at the encoding, bit depth and bytes that come back. The
 * copy tests read the finished PDF through the test support functions. Input that cannot be used
 * is expected to give an empty result, not an exception.
 */
#include "ocr/SearchablePDF.h"

#include "LayerPdf.h"
#include "ocr/support/PdfFacts.h"
#include "ocr/support/ScannedPages.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <vips/vips8>
#include <zlib.h>

namespace rz {
namespace searchable_p_d_f_test {

// Wraps the words in one line of one block on an unrotated page. The line and block boxes stay
// zero and the line text empty, so the expected positions can come only from the words' own boxes.
TextPage pageOfWords(const std::vector<TextWord>& words, double width = 612, double height = 792) {
    TextLine line{"", 0.9, Box{}, words};
    return TextPage{0,
                    width,
                    height,
                    0,
                    std::nullopt,
                    TextPage::Source::ocr,
                    0.9,
                    {TextBlock{Box{}, TextBlock::Script::latin, TextBlock::Align::left, {line}}}};
}

// The numbers of each "Tf … Tm" word of drawn content: font size, the text
// matrix's six entries.
std::vector<std::vector<double>> drawnWords(const std::string& content) {
    std::vector<std::vector<double>> words;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<double> numbers(7);
        char font[64];
        // sscanf returns the number of values it stored: the font name and seven numbers make 8.
        // Other lines, such as the one with "3 Tr", store fewer and are passed over. The width 63
        // leaves room in font for the closing null.
        if (std::sscanf(line.c_str(), "%63s %lf Tf %lf %lf %lf %lf %lf %lf Tm", font, &numbers[0],
                        &numbers[1], &numbers[2], &numbers[3], &numbers[4], &numbers[5],
                        &numbers[6]) == 8) {
            words.push_back(numbers);
        }
    }
    return words;
}

TEST(InvisibleText, spans_each_word_box_from_a_baseline_above_its_bottom) {
    // Five characters of the font are 2.5 font sizes wide: at size 9 the word
    // is stretched by 50 / 22.5 to fill its box.
    const auto content =
        SearchablePDF::drawInvisible(pageOfWords({{"Total", 0.9, Box{100, 700, 50, 10}}}), "/F1",
                                     SearchablePDF::Placement{Rect{0, 0, 612, 792}, 0});
    // Text rendering mode 3 neither fills nor strokes the glyphs, so the words can be found and
    // selected but not seen.
    EXPECT_NE(content.find("3 Tr"), std::string::npos);
    const auto words = drawnWords(content);
    ASSERT_EQ(words.size(), 1u);
    // In the order of drawnWords: size 9 for a box 10 high, the matrix entries a, b, c and d, then
    // the start point. The baseline lies 1.5 above the bottom of the box, at 700 + 1.5 = 701.5.
    const std::vector<double> expected{9, 50 / 22.5, 0, 0, 1, 100, 701.5};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(words[0][i], expected[i], 1e-4) << i;
    }
}

// Only "a" may be drawn. Its box is 1 point high and gets size 1, not the 0.9 that the proportion
// of the test above would give. The others drop out for zero width, zero height, empty text and a
// width that is not a number.
TEST(InvisibleText, sizes_small_boxes_and_skips_empty_ones) {
    const auto content =
        SearchablePDF::drawInvisible(pageOfWords({{"a", 0.9, Box{10, 10, 5, 1}},
                                                  {"b", 0.9, Box{10, 20, 0, 10}},
                                                  {"c", 0.9, Box{10, 30, 5, 0}},
                                                  {"", 0.9, Box{10, 40, 5, 10}},
                                                  {"d", 0.9, Box{10, 50, std::nan(""), 10}}}),
                                     "/F1", SearchablePDF::Placement{Rect{0, 0, 612, 792}, 0});
    const auto words = drawnWords(content);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0][0], 1);
    // A page without words gives no content at all, not even the operator that sets the rendering
    // mode.
    EXPECT_TRUE(SearchablePDF::drawInvisible(pageOfWords({}), "/F1", {}).empty());
}

// The upright baseline starts at (100, 701.5). A quarter turn on a 792 × 612 page puts it at x =
// 792 - 701.5 = 90.5, y = 100, with the text running up; a half turn on 612 × 792 gives 612 - 100
// = 512 and 792 - 701.5 = 90.5. The corner of the media box is added afterwards, so 10, 20 moves
// the first case to 110, 721.5. A rotation of -270 must act like 90.
TEST(InvisibleText, lands_on_the_page_as_stored_whatever_its_box_and_rotation) {
    // A word at (100, 700) of the upright page, 50 × 10 points; each case
    // gives where its baseline starts in the page's own space and which way
    // the text runs there.
    const struct {
        Rect media;
        std::int64_t rotation;
        double x;
        double y;
        double acrossX;
        double acrossY;
    } cases[] = {
        {Rect{10, 20, 612, 792}, 0, 110, 721.5, 1, 0},
        {Rect{0, 0, 792, 612}, 90, 792 - 701.5, 100, 0, 1},
        {Rect{0, 0, 612, 792}, 180, 512, 90.5, -1, 0},
        {Rect{0, 0, 792, 612}, 270, 701.5, 512, 0, -1},
        {Rect{5, 7, 792, 612}, -270, 5 + 792 - 701.5, 107, 0, 1},
    };
    for (const auto& [media, rotation, x, y, acrossX, acrossY] : cases) {
        SCOPED_TRACE(rotation);
        const auto words = drawnWords(
            SearchablePDF::drawInvisible(pageOfWords({{"Total", 0.9, Box{100, 700, 50, 10}}}),
                                         "/F1", SearchablePDF::Placement{media, rotation}));
        ASSERT_EQ(words.size(), 1u);
        // The stretch belongs to the direction of the text: at 0 degrees it appears in matrix
        // entry a, at 90 in b, and the other entry is then zero.
        const double stretch = 50 / 22.5;
        EXPECT_NEAR(words[0][1], stretch * acrossX, 1e-4);
        EXPECT_NEAR(words[0][2], stretch * acrossY, 1e-4);
        EXPECT_NEAR(words[0][5], x, 1e-4);
        EXPECT_NEAR(words[0][6], y, 1e-4);
    }
}

// Every pixel takes three bytes of 128, so the data length matches the size. Tests change single
// bytes of it to get other kinds of picture.
Bitmap grey(std::int64_t width, std::int64_t height) {
    return Bitmap{width, height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3), 128)};
}

TEST(SearchableCopy, refuses_what_is_not_a_pdf_or_a_picture) {
    const TextDocument text{{pageOfWords({{"Total", 0.9, Box{100, 700, 50, 10}}})}};
    EXPECT_FALSE(SearchablePDF::make("%PDF-1.7 garbage", text, Instant{}));
    EXPECT_FALSE(SearchablePDF::make("", text, Instant{}));
    // With a non-empty user password the file cannot be opened without it, unlike the file locked
    // only for changes further down.
    EXPECT_FALSE(SearchablePDF::make(
        test::encryptPdf(test::makePdf({test::ShownPage{}}), "user", "owner"), text, Instant{}));
    EXPECT_FALSE(SearchablePDF::make(Bitmap{}, 100, 100, text, Instant{}));
    // A 2 × 2 picture needs 2 * 2 * 3 = 12 bytes; three are too few. The two lines after it keep
    // the picture valid and spoil only the page size, with zero and with NaN.
    EXPECT_FALSE(SearchablePDF::make(Bitmap{2, 2, {1, 2, 3}}, 100, 100, text, Instant{}));
    EXPECT_FALSE(SearchablePDF::make(grey(2, 2), 0, 100, text, Instant{}));
    EXPECT_FALSE(SearchablePDF::make(grey(2, 2), 100, std::nan(""), text, Instant{}));
}

TEST(SearchableCopy, survives_damaged_files) {
    // Cut short, or with bytes overwritten: a copy when qpdf can repair the
    // file, nothing when it cannot, never a crash.
    const auto pdf = test::makePdf({test::ShownPage{612, 792, {{"Invoice", 72, 72, 12}}}});
    const TextDocument text{{pageOfWords({{"Total", 0.9, Box{100, 700, 50, 10}}})}};
    // The cuts leave half the file, all but its last 30 bytes, where a PDF says how to find its
    // cross-reference table, and a bare 40 bytes. Whether a copy comes back is left open, but one
    // that does must be readable.
    for (std::size_t cut : {pdf.size() / 2, pdf.size() - 30, std::size_t{40}}) {
        const auto copy = SearchablePDF::make(pdf.substr(0, cut), text, Instant{});
        if (copy) {
            EXPECT_TRUE(test::pdfFacts(*copy)) << cut;
        }
    }
    auto scrambled = pdf;
    // Starting at 20 spares the header, so the data still looks like a PDF. XOR with a non-zero
    // value is sure to change each byte it touches. The result is ignored, since only getting
    // through the call matters.
    for (std::size_t i = 20; i < scrambled.size(); i += 97) {
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    }
    (void)SearchablePDF::make(scrambled, text, Instant{});
}

// An empty user password lets anyone open the file, so a copy is made, and it carries no
// encryption. The text has one page and the PDF two: the page without text must still be in the
// copy.
TEST(SearchableCopy, of_a_pdf_locked_only_for_changes_comes_out_unlocked) {
    const auto pdf =
        test::encryptPdf(test::makePdf({test::ShownPage{}, test::ShownPage{}}), "", "owner");
    const TextDocument text{{pageOfWords({{"Total", 0.9, Box{100, 700, 50, 10}}})}};
    const auto copy = SearchablePDF::make(pdf, text, Instant{});
    ASSERT_TRUE(copy);
    const auto facts = test::pdfFacts(*copy);
    ASSERT_TRUE(facts);
    EXPECT_FALSE(facts->encrypted);
    EXPECT_EQ(facts->pages, 2u);
}

TEST(SearchableCopy, names_the_engine_and_the_moment_of_writing) {
    // The 700 milliseconds show that fractions are cut off, not rounded: the stamp ends in 05, not
    // 06.
    const Instant now = std::chrono::sys_days{std::chrono::year{2024} / 3 / 12} +
                        std::chrono::hours{9} + std::chrono::minutes{30} + std::chrono::seconds{5} +
                        std::chrono::milliseconds{700};
    const auto stamp = SearchablePDF::engineStamp(now);
    EXPECT_EQ(stamp.rfind("Tesseract 5.", 0), 0u) << stamp;
    // The last 21 characters are one space and the 20 of the UTC time. Only the start and the end
    // are compared, so the exact Tesseract version may change within 5.
    EXPECT_EQ(stamp.substr(stamp.size() - 21), " 2024-03-12T09:30:05Z");
}

// Writes the picture in memory; format is a file suffix that may carry saver options, as in
// ".png[bitdepth=1]". libvips allocates the buffer and leaves it to the caller, so it is copied
// into the string before g_free releases it.
std::string encoded(const vips::VImage& image, const char* format) {
    void* bytes = nullptr;
    std::size_t size = 0;
    image.write_to_buffer(format, &bytes, &size);
    std::string out(static_cast<const char*>(bytes), size);
    g_free(bytes);
    return out;
}

// A small picture with some of every grey, as one band or as sRGB.
vips::VImage greyRamp(int bands = 1) {
    // Band 0 of xyz holds the column number, so the greys run from 0 to 63 * 4 = 252 from left to
    // right. The cast brings the product back to 8 bits for the savers.
    auto ramp = (vips::VImage::xyz(64, 48).extract_band(0) * 4).cast(VIPS_FORMAT_UCHAR);
    if (bands == 3) {
        // The middle band is inverted so that the channels really differ and the picture is not
        // grey in disguise. The interpretation tells the savers that the three bands are colour.
        ramp = vips::VImage::bandjoin({ramp, ramp.invert(), ramp})
                   .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    }
    return ramp;
}

// Unpacks a whole zlib stream in steps of 4096 bytes. A stream that is damaged or stops early
// gives an empty string, which then fails the caller's comparison.
std::string inflated(const std::string& data) {
    std::string out;
    z_stream stream{};
    inflateInit(&stream);
    // zlib declares its input pointer without const, but inflate does not write through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    char buffer[4096];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        // avail_out is what inflate left unused, so only the bytes filled in this round are
        // appended; the last round is seldom a full buffer.
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END ? out : std::string();
}

TEST(PageImage, keeps_the_jpeg_files_pdf_readers_decode_alike) {
    const auto grey = encoded(greyRamp(), ".jpg");
    auto arithmetic = grey;
    // FF C0 marks a baseline frame and FF C9 one with arithmetic coding. Only the marker changes,
    // so the refusal has to come from reading the header.
    arithmetic[arithmetic.find("\xFF\xC0") + 1] = '\xC9';
    const struct {
        const char* name;
        std::string bytes;
        int components; // 0: refused
    } cases[] = {
        {"grey", grey, 1},
        {"colour", encoded(greyRamp(3), ".jpg"), 3},
        {"progressive", encoded(greyRamp(3), ".jpg[interlace]"), 3},
        {"CMYK",
         encoded(vips::VImage::bandjoin({greyRamp(), greyRamp(), greyRamp(), greyRamp()})
                     .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK)),
                 ".jpg"),
         0},
        {"arithmetic coding", arithmetic, 0},
        {"cut before its frame", grey.substr(0, 20), 0},
        {"a PNG", encoded(greyRamp(), ".png"), 0},
    };
    for (const auto& [name, bytes, components] : cases) {
        SCOPED_TRACE(name);
        const auto image = SearchablePDF::jpegImage(bytes, 6);
        ASSERT_EQ(image.has_value(), components != 0);
        if (image) {
            EXPECT_EQ(image->encoding, SearchablePDF::PageImage::Encoding::jpeg);
            // The whole file is kept byte for byte, so the picture is not compressed a second
            // time.
            EXPECT_EQ(image->data, bytes);
            EXPECT_EQ(image->width, 64);
            EXPECT_EQ(image->height, 48);
            EXPECT_EQ(image->components, components);
            EXPECT_EQ(image->bitsPerComponent, 8);
            EXPECT_EQ(image->orientation, 6);
        }
    }
    // EXIF orientations run from 1 to 8; values outside that range fall back to 1, upright.
    EXPECT_EQ(SearchablePDF::jpegImage(grey, 0)->orientation, 1);
    EXPECT_EQ(SearchablePDF::jpegImage(grey, 9)->orientation, 1);
}

// The PNG with one more chunk before its image data.
std::string withChunk(const std::string& png, const std::string& type, const std::string& data) {
    std::string chunk;
    // A PNG chunk is its length, type, data and checksum, with both numbers stored high byte
    // first. For two bytes of data the length is 0, 0, 0, 2 and the chunk takes 4 + 4 + 2 + 4 = 14
    // bytes.
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk += static_cast<char>((data.size() >> shift) & 0xff);
    }
    // The checksum covers the type and the data but not the length. A wrong one would make the
    // chunk invalid, and a refusal would then say nothing about its type.
    const std::string typed = type + data;
    chunk += typed;
    const auto crc =
        crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk += static_cast<char>((crc >> shift) & 0xff);
    }
    // The 8-byte signature and the 25 bytes of the IHDR chunk make 33, so the new chunk lands
    // directly behind the header.
    return png.substr(0, 33) + chunk + png.substr(33);
}

TEST(PageImage, keeps_the_image_data_of_pngs_as_scanners_write_them) {
    const auto grey = encoded(greyRamp(), ".png");
    // Refused are the kinds whose data is not plain rows of grey or RGB samples of at most 8 bits,
    // and damaged or foreign files. Cutting 20 bytes takes the 12-byte end chunk and 8 bytes of
    // what precedes it.
    const struct {
        const char* name;
        std::string bytes;
        int components; // 0: refused
        int bits;
    } cases[] = {
        {"grey", grey, 1, 8},
        {"colour", encoded(greyRamp(3), ".png"), 3, 8},
        {"black and white", encoded(greyRamp() > 128, ".png[bitdepth=1]"), 1, 1},
        {"16 bits", encoded(greyRamp().cast(VIPS_FORMAT_USHORT) * 256, ".png[bitdepth=16]"), 0, 0},
        {"with alpha", encoded(greyRamp().bandjoin(greyRamp()), ".png"), 0, 0},
        {"interlaced", encoded(greyRamp(), ".png[interlace]"), 0, 0},
        {"with a transparent grey", withChunk(grey, "tRNS", std::string("\0\0", 2)), 0, 0},
        {"cut short", grey.substr(0, grey.size() - 20), 0, 0},
        {"a JPEG", encoded(greyRamp(), ".jpg"), 0, 0},
    };
    for (const auto& [name, bytes, components, bits] : cases) {
        SCOPED_TRACE(name);
        const auto image = SearchablePDF::pngImage(bytes, 3);
        ASSERT_EQ(image.has_value(), components != 0);
        if (image) {
            EXPECT_EQ(image->encoding, SearchablePDF::PageImage::Encoding::png);
            EXPECT_EQ(image->width, 64);
            EXPECT_EQ(image->height, 48);
            EXPECT_EQ(image->components, components);
            EXPECT_EQ(image->bitsPerComponent, bits);
            EXPECT_EQ(image->orientation, 3);
            // Every row of the image data is led by its filter byte.
            const auto rowBytes = (64 * components * bits + 7) / 8;
            // For 48 rows this gives 48 * 65 = 3120 bytes in grey, 48 * 193 = 9264 in colour and
            // 48 * 9 = 432 at one bit, where 64 pixels fit in 8 bytes.
            EXPECT_EQ(inflated(image->data).size(), static_cast<std::size_t>(48 * (1 + rowBytes)));
        }
    }
}

TEST(PageImage, stores_pixels_without_loss_in_as_few_bits_as_they_need) {
    Bitmap blackAndWhite = grey(10, 2);
    for (std::size_t i = 0; i < blackAndWhite.rgb.size(); ++i) {
        // i / 3 is the pixel, and % 10 its column. Ten pixels fill a byte and a quarter, so each
        // row is padded to two bytes and the second row starts on a fresh one.
        blackAndWhite.rgb[i] = (i / 3) % 10 % 3 == 0 ? 0 : 255;
    }
    Bitmap greys = grey(10, 2);
    // Pixel 1 gets three equal channels: still grey, but neither black nor white, so one bit is
    // not enough.
    greys.rgb[3] = greys.rgb[4] = greys.rgb[5] = 7;
    Bitmap colour = grey(10, 2);
    // One green byte that differs from its neighbours is enough to make the whole picture colour.
    colour.rgb[4] = 1;
    const struct {
        const char* name;
        Bitmap picture;
        int components;
        int bits;
        std::string pixels;
    } cases[] = {
        // Pixels 0, 3, 6 and 9 of each row are black: 0110 1101 1000 0000.
        {"black and white", blackAndWhite, 1, 1, std::string("\x6d\x80\x6d\x80", 4)},
        {"greys", greys, 1, 8, std::string("\x80\x07") + std::string(18, '\x80')},
        {"colour", colour, 3, 8, std::string(colour.rgb.begin(), colour.rgb.end())},
    };
    for (const auto& [name, picture, components, bits, pixels] : cases) {
        SCOPED_TRACE(name);
        const auto image = SearchablePDF::losslessImage(picture);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->encoding, SearchablePDF::PageImage::Encoding::deflated);
        EXPECT_EQ(image->components, components);
        EXPECT_EQ(image->bitsPerComponent, bits);
        // The rows here have no filter byte in front, unlike those taken from a PNG.
        EXPECT_EQ(inflated(image->data), pixels);
    }
    EXPECT_FALSE(SearchablePDF::losslessImage(Bitmap{2, 2, {1, 2, 3}}));
}

TEST(SearchableCopy, of_a_picture_holds_its_image_data_as_given) {
    const TextDocument text{{pageOfWords({{"Total", 0.9, Box{10, 10, 20, 8}}}, 64, 48)}};
    const auto jpeg = encoded(greyRamp(), ".jpg");
    const auto png = encoded(greyRamp(3), ".png");
    const struct {
        const char* name;
        SearchablePDF::PageImage image;
        const char* filter;
        const char* colourSpace;
        int bits;
        bool predictor;
    } cases[] = {
        {"grey JPEG", *SearchablePDF::jpegImage(jpeg, 1), "/DCTDecode", "/DeviceGray", 8, false},
        {"colour PNG", *SearchablePDF::pngImage(png, 1), "/FlateDecode", "/DeviceRGB", 8, true},
        {"grey pixels", *SearchablePDF::losslessImage(grey(9, 3)), "/FlateDecode", "/DeviceGray", 8,
         false},
    };
    // The stored data must equal the image data, so nothing is encoded again on the way into the
    // PDF. Only the PNG needs the predictor entry, because its rows still carry their filter
    // bytes.
    for (const auto& [name, image, filter, colourSpace, bits, predictor] : cases) {
        SCOPED_TRACE(name);
        const auto copy = SearchablePDF::make(image, 64, 48, text, Instant{});
        ASSERT_TRUE(copy);
        const auto stored = test::firstPageImages(*copy);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].filter, filter);
        EXPECT_EQ(stored[0].colourSpace, colourSpace);
        EXPECT_EQ(stored[0].bitsPerComponent, bits);
        EXPECT_EQ(stored[0].width, image.width);
        EXPECT_EQ(stored[0].height, image.height);
        EXPECT_EQ(stored[0].data, image.data);
        EXPECT_EQ(stored[0].pngPredictor, predictor);
    }
    // Starts from a usable image and changes its description only: four components are refused,
    // and so are three components at one bit each.
    auto odd = *SearchablePDF::jpegImage(jpeg, 1);
    odd.components = 4;
    EXPECT_FALSE(SearchablePDF::make(odd, 64, 48, text, Instant{}));
    odd.components = 3;
    odd.bitsPerComponent = 1;
    EXPECT_FALSE(SearchablePDF::make(odd, 64, 48, text, Instant{}));
}

} // namespace searchable_p_d_f_test
} // namespace rz
