#include "ocr/SearchablePDF.h"

#include "LayerPdf.h"
#include "ocr/support/PdfFacts.h"
#include "ocr/support/ScannedPages.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

namespace rz {
namespace searchable_p_d_f_test {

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
    EXPECT_NE(content.find("3 Tr"), std::string::npos);
    const auto words = drawnWords(content);
    ASSERT_EQ(words.size(), 1u);
    const std::vector<double> expected{9, 50 / 22.5, 0, 0, 1, 100, 701.5};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(words[0][i], expected[i], 1e-4) << i;
    }
}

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
    EXPECT_TRUE(SearchablePDF::drawInvisible(pageOfWords({}), "/F1", {}).empty());
}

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
        const double stretch = 50 / 22.5;
        EXPECT_NEAR(words[0][1], stretch * acrossX, 1e-4);
        EXPECT_NEAR(words[0][2], stretch * acrossY, 1e-4);
        EXPECT_NEAR(words[0][5], x, 1e-4);
        EXPECT_NEAR(words[0][6], y, 1e-4);
    }
}

Bitmap grey(std::int64_t width, std::int64_t height) {
    return Bitmap{width, height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3), 128)};
}

TEST(SearchableCopy, refuses_what_is_not_a_pdf_or_a_picture) {
    const TextDocument text{{pageOfWords({{"Total", 0.9, Box{100, 700, 50, 10}}})}};
    EXPECT_FALSE(SearchablePDF::make("%PDF-1.7 garbage", text, Instant{}));
    EXPECT_FALSE(SearchablePDF::make("", text, Instant{}));
    EXPECT_FALSE(SearchablePDF::make(
        test::encryptPdf(test::makePdf({test::ShownPage{}}), "user", "owner"), text, Instant{}));
    EXPECT_FALSE(SearchablePDF::make(Bitmap{}, 100, 100, text, Instant{}));
    EXPECT_FALSE(SearchablePDF::make(Bitmap{2, 2, {1, 2, 3}}, 100, 100, text, Instant{}));
    EXPECT_FALSE(SearchablePDF::make(grey(2, 2), 0, 100, text, Instant{}));
    EXPECT_FALSE(SearchablePDF::make(grey(2, 2), 100, std::nan(""), text, Instant{}));
}

TEST(SearchableCopy, survives_damaged_files) {
    // Cut short, or with bytes overwritten: a copy when qpdf can repair the
    // file, nothing when it cannot, never a crash.
    const auto pdf = test::makePdf({test::ShownPage{612, 792, {{"Invoice", 72, 72, 12}}}});
    const TextDocument text{{pageOfWords({{"Total", 0.9, Box{100, 700, 50, 10}}})}};
    for (std::size_t cut : {pdf.size() / 2, pdf.size() - 30, std::size_t{40}}) {
        const auto copy = SearchablePDF::make(pdf.substr(0, cut), text, Instant{});
        if (copy) {
            EXPECT_TRUE(test::pdfFacts(*copy)) << cut;
        }
    }
    auto scrambled = pdf;
    for (std::size_t i = 20; i < scrambled.size(); i += 97) {
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    }
    (void)SearchablePDF::make(scrambled, text, Instant{});
}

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
    const Instant now = std::chrono::sys_days{std::chrono::year{2024} / 3 / 12} +
                        std::chrono::hours{9} + std::chrono::minutes{30} + std::chrono::seconds{5} +
                        std::chrono::milliseconds{700};
    const auto stamp = SearchablePDF::engineStamp(now);
    EXPECT_EQ(stamp.rfind("Tesseract 5.", 0), 0u) << stamp;
    EXPECT_EQ(stamp.substr(stamp.size() - 21), " 2024-03-12T09:30:05Z");
}

} // namespace searchable_p_d_f_test
} // namespace rz
