#include "extract/AmountColumns.h"

#include "LineFixtures.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace rz {
namespace amount_columns_test {

using fixtures::exLine;
using fixtures::stacked;
using Texts = std::vector<std::string>;

constexpr std::string_view total = "total ttc|ttc|total";
constexpr std::string_view net = "ht|montant ht|net|subtotal|sub total|sous-total";
constexpr std::string_view vat = "tva|vat|mwst";

Texts columnTexts(const std::vector<ExLine>& lines, std::string_view labels, bool largest) {
    Texts texts;
    for (const FieldValue& value :
         Extractor::columnValue(labels, lines, AmountParser::find(lines), 0.95, largest)) {
        texts.push_back(value.text);
    }
    return texts;
}

TEST(AmountColumns, a_header_line_takes_the_amount_printed_under_it) {
    const struct {
        Texts lines;
        std::string_view labels;
        bool largest;
        Texts expected;
    } cases[] = {
        {{"Total TTC", "1 234,56"}, total, true, {"1234.56"}},
        // The value on the label's own line is the same-line stage's.
        {{"Total TTC 1 234,56"}, total, true, {}},
        // "Net:" is 4 characters of which the label covers 3.
        {{"Net:", "80.00"}, net, false, {"80"}},
        {{"Internet", "80.00"}, net, false, {}},
        {{"Attc", "80.00"}, total, true, {}},
        // Greatest under a total header, the upper one under the others.
        {{"Total", "50.00", "120.00"}, total, true, {"120"}},
        {{"HT", "100.00", "20.00"}, net, false, {"100"}},
        {{"TVA", "20.00", "100.00"}, vat, false, {"20"}},
        {{"MwSt", "19.00"}, vat, false, {"19"}},
        {{"Total", "12.00", "-", "-", "-", "Total", "30.00"}, total, true, {"12", "30"}},
        {{"Total", "nothing here"}, total, true, {}},
        {{}, total, true, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(columnTexts(stacked(c.lines), c.labels, c.largest), c.expected)
            << (c.lines.empty() ? "" : c.lines.front());
    }
}

TEST(AmountColumns, the_value_carries_the_token_box_and_strength_less_a_tenth) {
    const std::vector<ExLine> lines = stacked({"Total TTC", "1 234,56"}, 2);
    const std::vector<AmountToken> amounts = AmountParser::find(lines);
    ASSERT_EQ(amounts.size(), 1u);
    const std::vector<FieldValue> values =
        Extractor::columnValue(total, lines, amounts, 0.95, true);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], (FieldValue{"", "1234.56", std::nullopt, std::nullopt, 0.85,
                                     FieldValue::Method::parser, 2, amounts[0].box(), "1 234,56"}));
}

TEST(AmountColumns, the_column_reaches_five_header_heights_down_and_two_to_each_side) {
    // The header is 10 points high, its label 40 points wide at x = 100.
    const ExLine header = exLine("TOTAL", Box{100, 500, 40, 10}, 0, 0);
    const struct {
        Box amount;
        std::int64_t page;
        bool taken;
    } cases[] = {
        {Box{100, 440, 30, 10}, 0, true},  // top 50 points under the header's bottom
        {Box{100, 439, 30, 10}, 0, false}, // 51 points under
        {Box{50, 480, 30, 10}, 0, true},   // ends 20 points left of the label
        {Box{49, 480, 30, 10}, 0, false},  // ends 21 points left
        {Box{160, 480, 30, 10}, 0, true},  // starts 20 points right of the label
        {Box{161, 480, 30, 10}, 0, false},
        {Box{100, 490.5, 30, 10}, 0, true}, // overlaps the header by half a point
        {Box{100, 491, 30, 10}, 0, false},  // by one point
        {Box{100, 480, 30, 10}, 1, false},  // the next page
    };
    for (const auto& c : cases) {
        const std::vector<ExLine> lines{header, exLine("25.00", c.amount, c.page, 1)};
        EXPECT_EQ(columnTexts(lines, total, true).size(), c.taken ? 1u : 0u)
            << c.amount.x << "," << c.amount.y << " page " << c.page;
    }
}

std::optional<std::string> rateText(const std::vector<ExLine>& lines) {
    const std::optional<FieldValue> rate = Extractor::vatRateFromColumn(lines);
    return rate ? std::optional(rate->text) : std::nullopt;
}

TEST(AmountColumns, a_rate_header_gives_the_nearest_percentage_under_it) {
    const struct {
        Texts lines;
        std::optional<std::string> rate;
    } cases[] = {
        {{"Taux TVA", "20,00 %"}, "20"},
        {{"Taux TVA", "5,5%"}, "5.5"},
        {{"Taux de TVA", "05.50 %"}, "5.5"},
        {{"MwSt-Satz", "19 %"}, "19"},
        {{"MwSt Satz", "7 %"}, "7"},
        {{"MWSTSATZ", "7 %"}, "7"},
        {{"VAT rate", "20%"}, "20"},
        {{"Tx TVA", "10 %"}, "10"},
        {{"Tipo IVA", "22%"}, "22"},
        // No coverage test: the header may stand inside a longer line.
        {{"Code Taux TVA Base", "20 %"}, "20"},
        {{"TVA", "20 %"}, std::nullopt},
        // A column line without a percentage is passed over.
        {{"Taux TVA", "100.00", "10 %"}, "10"},
        // A rate header without a percentage under it gives way to the next.
        {{"Taux TVA", "-", "-", "-", "-", "-", "-", "Taux TVA", "14 %"}, "14"},
        {{"20 %", "Taux TVA"}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rateText(stacked(c.lines)), c.rate) << c.lines.front();
    }
}

TEST(AmountColumns, the_rate_value_names_header_and_column_line) {
    const std::vector<ExLine> lines = stacked({"Taux TVA", "20,00 %"}, 1);
    const std::optional<FieldValue> rate = Extractor::vatRateFromColumn(lines);
    ASSERT_TRUE(rate);
    EXPECT_EQ(*rate, (FieldValue{"vat_rate", "20", std::nullopt, std::nullopt, 0.85,
                                 FieldValue::Method::parser, 1, lines[1].box(TextRange{0, 7}),
                                 "Taux TVA / 20,00 %"}));
}

TEST(AmountColumns, rate_column_lines_are_read_nearest_first_whatever_their_order) {
    // The lower line comes first in reading order; the upper one is nearer.
    // (Both print one rate: a column of two rates says "multi".)
    const ExLine header = exLine("Taux TVA", Box{40, 700, 48, 12}, 0, 0);
    const std::vector<ExLine> lines{header, exLine("20 % lower", Box{40, 660, 60, 12}, 0, 1),
                                    exLine("20 %", Box{40, 680, 24, 12}, 0, 2)};
    const std::optional<FieldValue> rate = Extractor::vatRateFromColumn(lines);
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->text, "20");
    EXPECT_EQ(rate->source, "Taux TVA / 20 %");
}

TEST(AmountColumns, a_column_of_several_rates_and_rate_words_beside_the_tax_word) {
    const struct {
        std::vector<std::string> lines;
        std::optional<std::string> rate;
    } cases[] = {
        {{"Taux TVA", "20,00 %", "5,50 %"}, "multi"},
        {{"Aliquota IVA", "22 %", "10 %"}, "multi"},
        {{"Btw-tarief", "21 %", "0 %"}, "21"},
        // A rate word heads the rate column of a row of headers naming the tax.
        {{"Taux HT TVA TTC", "5,5% 19,50 1,07 20,57"}, "5.5"},
        {{"Satz Netto MwSt Brutto", "7% 52,00 3,64 55,64"}, "7"},
        {{"النسبة الصافي الضريبة الإجمالي", "15% 52.00 7.80 59.80"}, "15"},
        // Without the tax word a rate word heads nothing.
        {{"Rate Hours Amount", "5% 10 500.00"}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rateText(stacked(c.lines)), c.rate) << c.lines.front();
    }
}

} // namespace amount_columns_test
} // namespace rz
