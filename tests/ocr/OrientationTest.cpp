#include "ocr/Bitmap.h"
#include "ocr/SearchablePDF.h"
#include "ocr/TesseractRecognizer.h"
#include "ocr/TextRecognition.h"
#include "ocr/support/ScannedPages.h"

#include <gtest/gtest.h>
#include <vector>

namespace rz {
namespace orientation_test {

// A grey picture 3 pixels wide and 2 tall:
//   1 2 3
//   4 5 6
Bitmap smallGrey() {
    return Bitmap{3, 2, {1, 2, 3, 4, 5, 6}, 1};
}

TEST(PictureTurn, moves_every_pixel_a_quarter_turn_at_a_time) {
    const struct {
        std::int64_t degrees;
        Bitmap expected;
    } cases[] = {
        {0, smallGrey()},
        {90, Bitmap{2, 3, {4, 1, 5, 2, 6, 3}, 1}},
        {180, Bitmap{3, 2, {6, 5, 4, 3, 2, 1}, 1}},
        {270, Bitmap{2, 3, {3, 6, 2, 5, 1, 4}, 1}},
        {-90, Bitmap{2, 3, {3, 6, 2, 5, 1, 4}, 1}},
        {450, Bitmap{2, 3, {4, 1, 5, 2, 6, 3}, 1}},
        // Not a quarter turn: left as it is.
        {45, smallGrey()},
    };
    for (const auto& [degrees, expected] : cases) {
        EXPECT_EQ(turnedClockwise(smallGrey(), degrees), expected) << degrees;
    }

    // Colour pixels move whole; four quarter turns bring a picture back.
    const Bitmap colour{2, 1, {10, 11, 12, 20, 21, 22}, 3};
    EXPECT_EQ(turnedClockwise(colour, 90), (Bitmap{1, 2, {10, 11, 12, 20, 21, 22}, 3}));
    test::ScanOptions options;
    options.widthInches = 1.3;
    options.heightInches = 0.7;
    const auto page = test::scannedPage("Invoice", options);
    auto turned = page;
    for (int i = 0; i < 4; ++i) {
        turned = turnedClockwise(turned, 90);
    }
    EXPECT_EQ(turned, page);

    const Bitmap malformed{3, 2, {1, 2, 3}, 1};
    EXPECT_EQ(turnedClockwise(malformed, 90), malformed);
}

TEST(PictureTurn, reduces_to_grey_by_the_mean_of_whole_squares) {
    // 5 × 2 colour pixels reduced by 2: two squares, the fifth column left out.
    const Bitmap colour{5,
                        2,
                        {255, 255, 255, 0, 0, 0, 10, 10, 10, 20, 20, 20, 99, 99, 99,
                         255, 255, 255, 0, 0, 0, 30, 30, 30, 40, 40, 40, 99, 99, 99},
                        3};
    EXPECT_EQ(reducedGrey(colour, 2), (Bitmap{2, 1, {128, 25}, 1}));
    // Pure red weighs as the eye sees it.
    EXPECT_EQ(reducedGrey(Bitmap{1, 1, {255, 0, 0}, 3}, 1), (Bitmap{1, 1, {76}, 1}));
    EXPECT_EQ(reducedGrey(smallGrey(), 1), smallGrey());
    EXPECT_EQ(reducedGrey(smallGrey(), 3), Bitmap{});
    EXPECT_EQ(reducedGrey(smallGrey(), 0), Bitmap{});
}

TEST(PictureTurn, thickens_print_by_the_darkest_of_a_square) {
    // Two dots of one row, three pixels apart.
    const Bitmap dots{7, 1, {255, 0, 255, 255, 255, 40, 255}, 1};
    // A square of 3 spreads each a pixel either way; of 4, two before and
    // one after; the gap of three closes only then.
    EXPECT_EQ(printThickened(dots, 3), (Bitmap{7, 1, {0, 0, 0, 255, 40, 40, 40}, 1}));
    EXPECT_EQ(printThickened(dots, 4), (Bitmap{7, 1, {0, 0, 0, 0, 40, 40, 40}, 1}));
    // Down as across, the darker dot winning where both reach; each channel
    // of a colour pixel on its own.
    const Bitmap column{1, 3, {200, 10, 90, 255, 255, 255, 30, 250, 60}, 3};
    EXPECT_EQ(printThickened(column, 3), (Bitmap{1, 3, {200, 10, 90, 30, 10, 60, 30, 250, 60}, 3}));
    EXPECT_EQ(printThickened(dots, 1), dots);
    const Bitmap malformed{3, 3, {1, 2}, 1};
    EXPECT_EQ(printThickened(malformed, 5), malformed);
    // Rows long enough to be taken many samples at a time, with samples
    // left over, against the darkest of each square found pixel by pixel.
    Bitmap wide{37, 6, std::vector<std::uint8_t>(37 * 6 * 3), 3};
    std::uint32_t seed = 12345;
    for (auto& sample : wide.rgb) {
        seed = seed * 1103515245U + 12345U;
        sample = static_cast<std::uint8_t>(seed >> 24);
    }
    for (const std::int64_t size : {2, 3, 5}) {
        Bitmap expected = wide;
        const std::int64_t before = size / 2;
        const std::int64_t after = size - 1 - before;
        for (std::int64_t y = 0; y < wide.height; ++y) {
            for (std::int64_t x = 0; x < wide.width; ++x) {
                for (std::int64_t c = 0; c < 3; ++c) {
                    std::uint8_t darkest = 255;
                    for (auto v = std::max<std::int64_t>(0, y - before);
                         v <= std::min(wide.height - 1, y + after); ++v) {
                        for (auto u = std::max<std::int64_t>(0, x - before);
                             u <= std::min(wide.width - 1, x + after); ++u) {
                            darkest = std::min(
                                darkest, wide.rgb[static_cast<std::size_t>((v * 37 + u) * 3 + c)]);
                        }
                    }
                    expected.rgb[static_cast<std::size_t>((y * 37 + x) * 3 + c)] = darkest;
                }
            }
        }
        EXPECT_EQ(printThickened(wide, size), expected) << size;
    }
}

TEST(PictureTurn, paints_the_table_along_a_side_of_the_sheet_the_paper_shade) {
    // Paper of 240 with a dot of print in it. A grey picture 100 by 100.
    const auto sheet = [] {
        Bitmap picture{100, 100, std::vector<std::uint8_t>(100 * 100, 240), 1};
        picture.rgb[20 * 100 + 50] = 10;
        return picture;
    };
    const auto at = [](const Bitmap& picture, int x, int y) {
        return static_cast<int>(picture.rgb[static_cast<std::size_t>(y * 100 + x)]);
    };
    // The table along the right side of its upper 40 rows, its edge a grey
    // column, and a stroke of print three pixels off it.
    Bitmap beside = sheet();
    for (int y = 0; y < 40; ++y) {
        for (int x = 90; x < 100; ++x) {
            beside.rgb[static_cast<std::size_t>(y * 100 + x)] = 10;
        }
        beside.rgb[static_cast<std::size_t>(y * 100 + 89)] = 150;
        if (y >= 5 && y < 35) {
            beside.rgb[static_cast<std::size_t>(y * 100 + 85)] = 10;
        }
    }
    const auto cleared = withoutDarkSurround(beside);
    ASSERT_TRUE(cleared.has_value());
    EXPECT_EQ(at(*cleared, 95, 10), 240);
    EXPECT_EQ(at(*cleared, 89, 10), 240);
    EXPECT_EQ(at(*cleared, 85, 10), 10);
    EXPECT_EQ(at(*cleared, 50, 20), 10);
    EXPECT_EQ(at(*cleared, 95, 60), 240);

    // A dark corner of a scan, or print that only touches the edge, is
    // left: painting it over would only move the threshold.
    Bitmap corner = sheet();
    for (int y = 92; y < 100; ++y) {
        for (int x = 0; x < 8; ++x) {
            corner.rgb[static_cast<std::size_t>(y * 100 + x)] = 10;
        }
    }
    EXPECT_FALSE(withoutDarkSurround(corner).has_value());
    EXPECT_FALSE(withoutDarkSurround(sheet()).has_value());

    // Each channel of a colour picture takes the paper's shade.
    Bitmap colour{100, 100, std::vector<std::uint8_t>(100 * 100 * 3, 240), 3};
    for (int x = 0; x < 100; ++x) {
        for (int c = 0; c < 3; ++c) {
            colour.rgb[static_cast<std::size_t>((99 * 100 + x) * 3 + c)] = 5;
        }
    }
    const auto floor = withoutDarkSurround(colour);
    ASSERT_TRUE(floor.has_value());
    EXPECT_EQ(floor->rgb, std::vector<std::uint8_t>(100 * 100 * 3, 240));
}

TEST(PictureTurn, adds_to_the_orientation_a_picture_is_shown_with) {
    const struct {
        int orientation;
        std::int64_t degrees;
        int expected;
    } cases[] = {
        {1, 90, 6}, {6, 90, 3}, {3, 90, 8}, {8, 90, 1}, {1, 270, 8}, {6, 270, 1},
        {2, 90, 7}, {7, 90, 4}, {4, 90, 5}, {5, 90, 2}, {5, 180, 7}, {3, 0, 3},
    };
    for (const auto& [orientation, degrees, expected] : cases) {
        EXPECT_EQ(SearchablePDF::orientationTurned(orientation, degrees), expected)
            << orientation << " turned by " << degrees;
    }
}

TEST(PageOrientation, stands_scans_turned_any_way_upright_and_leaves_upright_ones_alone) {
    const struct {
        const char* name;
        std::string font;
        std::string text;
        // The language the page's writing calls for: none for Latin writing.
        const char* writing;
    } pages[] = {
        {"English", "DejaVu Serif 12",
         "Invoice 2024-117 dated 12 March 2024. Consulting services for the first quarter: "
         "bookkeeping support, preparation of the VAT return and review of supplier invoices. "
         "Subtotal 1,250.00 EUR, VAT 20% 250.00 EUR, total due 1,500.00 EUR.",
         ""},
        // Joined Arabic letters give the detection fewer shapes to judge by
        // than Latin ones: a page of them needs more words.
        {"Arabic", "Noto Naskh Arabic 14",
         "فاتورة رقم ١١٧ بتاريخ ١٢ مارس ٢٠٢٤. خدمات استشارية للربع الأول من السنة: مسك "
         "الحسابات وإعداد التصريح بالضريبة على القيمة المضافة ومراجعة فواتير الموردين. "
         "المبلغ الإجمالي ألف وخمسمائة درهم يؤدى داخل أجل ثلاثين يوما بتحويل بنكي إلى "
         "حساب الشركة. شكرا على ثقتكم.",
         "ar-SA"},
        // A short slip: fewer characters than a full look asks for, but
        // enough to tell which way is up.
        {"Short Arabic slip", "Noto Naskh Arabic 16", "إيصال رقم 12671 شكرا لزيارتكم", "ar-SA"},
    };
    TesseractRecognizer engine;
    test::ScanOptions options;
    options.widthInches = 6;
    options.heightInches = 4;
    engine.setResolution(static_cast<int>(options.dpi));
    for (const auto& page : pages) {
        options.font = page.font;
        const auto upright = test::scannedPage(page.text, options);
        for (const std::int64_t turn : {0, 90, 180, 270}) {
            SCOPED_TRACE(std::string(page.name) + " turned by " + std::to_string(turn));
            auto picture = turnedClockwise(upright, turn);
            EXPECT_EQ(TextReader::standUpright(picture, engine),
                      (PageLook{(360 - turn) % 360, page.writing}));
            EXPECT_EQ(picture, upright);
        }
    }

    // Too little text to tell, or none: read as it comes.
    for (const auto* text : {"Total", ""}) {
        SCOPED_TRACE(text);
        const auto sideways = turnedClockwise(test::scannedPage(text, options), 90);
        EXPECT_EQ(engine.look(sideways), PageLook{});
    }
    EXPECT_EQ(engine.look(Bitmap{}), PageLook{});
}

} // namespace orientation_test
} // namespace rz
