#include "extract/RecognisedArabic.h"

#include "extract/Extractor.h"

#include <gtest/gtest.h>

namespace rz::Extractor {
namespace recognised_arabic_test {

TEST(RecognisedArabic, a_label_word_misread_by_its_dots_is_read_as_the_label_word) {
    const struct {
        std::string read;
        std::string mended;
    } cases[] = {
        // A dot too many, too few or misplaced; marks around the word kept.
        {"القاتورة:", "الفاتورة:"},
        {"الاستخقاق:", "الاستحقاق:"},
        {"رفم", "رقم"},
        {"ضرببة", "ضريبة"},
        {"الإجمالى", "الإجمالي"},
        {"العمبل:", "العميل:"},
        {"المضافه", "المضافة"},
        // The round heads of ف, ق, ع and غ read for one another.
        {"الغاتورة:", "الفاتورة:"},
        {"الاستحعاق:", "الاستحقاق:"},
        {"الفميل", "العميل"},
        // Not in shorter words, which have real words of that shape.
        {"قرض", "قرض"},
        {"سفر", "سفر"},
        // Printed so on purpose: the label word itself, without its hamza,
        // with a vowel sign.
        {"الفاتورة", "الفاتورة"},
        {"الاجمالي", "الاجمالي"},
        {"القيْمة", "القيْمة"},
        // Other words, names, numbers and Latin script stay as read.
        {"الشفاء", "الشفاء"},
        {"للمقاولات", "للمقاولات"},
        {"من", "من"},
        {"2025/04/01", "2025/04/01"},
        {"Total", "Total"},
        {"INV-2025", "INV-2025"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mendedArabicWord(c.read), c.mended) << c.read;
    }
}

// A recognised line of words in reading order, each by its text and left
// edge, on the row `top` points high.
TextLine recognised(const std::vector<std::pair<std::string, double>>& words, double top) {
    TextLine line{"", 0.9, {}, {}};
    for (const auto& [text, x] : words) {
        const Box box{x, top, 6.0 * static_cast<double>(text.size()), 10};
        line.text += (line.text.empty() ? "" : " ") + text;
        line.bbox = line.words.empty() ? box : line.bbox.union_(box);
        line.words.push_back(TextWord{text, 0.9, box});
    }
    return line;
}

TEST(RecognisedArabic, labels_misread_on_a_scan_still_find_their_values) {
    const std::vector<TextLine> lines = {
        recognised({{"شركة", 500}, {"الأفق", 440}, {"للمقاولات", 330}}, 780),
        recognised({{"رقم", 250}, {"القاتورة:", 140}, {"004872", 90}}, 740),
        recognised({{"تاريخ", 250}, {"الفاتورة:", 140}, {"2025/04/01", 70}}, 726),
        recognised({{"تاريخ", 250}, {"الاستخقاق:", 130}, {"2025/05/16", 60}}, 712),
    };
    TextPage page;
    page.width_pt = 595;
    page.height_pt = 842;
    page.source = TextPage::Source::ocr;
    page.mean_conf = 0.9;
    for (const TextLine& line : lines) {
        page.blocks.push_back(
            TextBlock{line.bbox, TextBlock::Script::arabic, TextBlock::Align::right, {line}});
    }
    const ExtractionContext context("استوديو أطلس", "مؤسسة استوديو أطلس", "SA", std::nullopt, true,
                                    {Decimal(15)}, {}, std::nullopt, std::nullopt,
                                    *LocalDate::make(2025, 8, 1));
    const Extraction extraction = extract(TextDocument{{page}}, "invoice", context, std::nullopt);
    EXPECT_EQ(extraction.value("doc_number").value_or(FieldValue{}).text, "004872");
    EXPECT_EQ(extraction.value("doc_date").value_or(FieldValue{}).text, "2025-04-01");
    EXPECT_EQ(extraction.value("due_date").value_or(FieldValue{}).text, "2025-05-16");
}

} // namespace recognised_arabic_test
} // namespace rz::Extractor
