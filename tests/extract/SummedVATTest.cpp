#include "extract/SummedVAT.h"

#include "LineFixtures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace rz {
namespace summed_v_a_t_test {

using fixtures::exLine;
using fixtures::stacked;
using Texts = std::vector<std::string>;

std::optional<Extractor::SummedVAT> summed(const std::vector<ExLine>& lines) {
    return Extractor::summedVAT(lines, AmountParser::find(lines));
}

TEST(SummedVAT, distinct_rates_are_summed_with_their_rate_text_and_note) {
    const struct {
        Texts lines;
        std::optional<std::string> vat;
        std::string rate;
        std::string note;
    } cases[] = {
        {{"TVA 20 % 16,67", "TVA 5,5 % 1,10"},
         "17.77",
         "multi",
         "sum of VAT lines: 20 % 16,67, 5.5 % 1,10"},
        // Only one pair carries a non-zero amount: its rate is the text.
        {{"TVA 0 % 0,00", "TVA 20 % 16,67"},
         "16.67",
         "20",
         "sum of VAT lines: 0 % 0,00, 20 % 16,67"},
        {{"TVA 0 % 0,00", "TVA 10 % 0,00"}, "0", "multi", "sum of VAT lines: 0 % 0,00, 10 % 0,00"},
        // Only the first line of each rate counts; 20.00 equals 20.
        {{"TVA 20 % 10,00", "TVA 20.00 % 7,00", "TVA 10 % 2,00"},
         "12",
         "multi",
         "sum of VAT lines: 20 % 10,00, 10 % 2,00"},
        // The first amount after the rate that is not the base it applies to.
        {{"TVA 20 % sur 83,33 : 16,67", "TVA 10 % 1,00"},
         "17.67",
         "multi",
         "sum of VAT lines: 20 % 16,67, 10 % 1,00"},
        {{"VAT 20% on 83.33: 16.67", "USt. 7% auf 100,00 = 7,00"},
         "23.67",
         "multi",
         "sum of VAT lines: 20 % 16.67, 7 % 7,00"},
        // A rate with more decimals is read whole, never as its last digits.
        {{"Sales tax 8.875% 3.55", "Tax 5% 5.00"}, std::nullopt, "", ""},
        {{"T.V.A. 20% 2.00", "USt 19 % 1.90"}, "3.9", "multi", ""},
        {{"IVA 22% 2.20", "BTW 21 % 2.10"}, "4.3", "multi", ""},
        {{"Sales tax 8.25% 8.25", "Tax 5% 5.00"}, "13.25", "multi", ""},
        {{"الضريبة 20 % 20.00", "ض.ق.م 10 % 10.00"}, "30", "multi", ""},
        {{"Tva-exempt 0 % 0.00", "TVA 20 % 4.00"}, "4", "20", ""},
        // A line whose own amount went unread still states its tax by its
        // base: the rate applied to it, to the cent, a half rounded up.
        {{"TVA 10 % sur 320,50 32,05 €", "TVA 20 % sur 336,75 = ST ISS",
          "TVA 5,5 % sur 58,25 - JU"},
         "102.6",
         "multi",
         "sum of VAT lines: 10 % 32,05, 20 % of 336,75, 5.5 % of 58,25"},
        {{"TVA 10 % sur 12,25", "TVA 20 % 4,00"},
         "5.23",
         "multi",
         "sum of VAT lines: 10 % of 12,25, 20 % 4,00"},
        {{"TVA 10 %", "TVA 20 % sur 100,00"}, std::nullopt, "", ""},
        // India's GST in its centre's and state's parts at one rate: both
        // are charged, and their rates add up; a part printed again counts once.
        {{"CGST @ 9% 9,411.86", "SGST @ 9% 9,411.86"},
         "18823.72",
         "18",
         "sum of VAT lines: 9 % 9,411.86, 9 % 9,411.86"},
        {{"CGST 2.5% 12.50", "UTGST 2.5% 12.50", "CGST 2.5% 12.50"}, "25", "5", ""},
        {{"CGST 9% 9.00", "SGST 9% 9.00", "CGST 2.5% 1.00", "SGST 2.5% 1.00"}, "20", "multi", ""},
        {{"IGST 18% 18.00"}, std::nullopt, "", ""},
        // Not enough to sum.
        {{"TVA 20 % 16,67"}, std::nullopt, "", ""},
        {{"TVA 20 % 16,67", "TVA 20 % 3,33"}, std::nullopt, "", ""},
        {{"Taxi 10 % 5.00", "TVA 20 % 3.00"}, std::nullopt, "", ""},
        {{"TVA 10 %", "TVA 20 %"}, std::nullopt, "", ""},
        {{"Remise 10 % 5.00", "TVA 20 % 3.00"}, std::nullopt, "", ""},
        // Amounts printed before the rate are not taken from the line.
        {{"16,67 TVA 20 %", "1,10 TVA 5,5 %"}, std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        const auto result = summed(stacked(c.lines));
        ASSERT_EQ(result.has_value(), c.vat.has_value()) << c.lines.front();
        if (!result) {
            continue;
        }
        EXPECT_EQ(result->value.text, *c.vat) << c.lines.front();
        EXPECT_EQ(result->rate, c.rate) << c.lines.front();
        if (!c.note.empty()) {
            EXPECT_EQ(result->value.source, c.note);
        }
    }
}

TEST(SummedVAT, the_value_encloses_the_summed_amounts) {
    const std::vector<ExLine> lines = stacked({"TVA 20 % 16,67", "Total 100", "TVA 5,5 % 1,10"}, 3);
    const std::vector<AmountToken> amounts = AmountParser::find(lines);
    const auto result = Extractor::summedVAT(lines, amounts);
    ASSERT_TRUE(result);
    const auto printed = [&](std::string_view raw) {
        return std::find_if(amounts.begin(), amounts.end(),
                            [&](const AmountToken& token) { return token.raw == raw; })
            ->box();
    };
    const Box first = printed("16,67");
    const Box last = printed("1,10");
    EXPECT_EQ(result->value, (FieldValue{"vat", "17.77", std::nullopt, std::nullopt, 0.92,
                                         FieldValue::Method::parser, 3, first.union_(last),
                                         "sum of VAT lines: 20 % 16,67, 5.5 % 1,10"}));
}

TEST(SummedVAT, a_tax_worked_out_from_its_base_is_held_less_sure_than_printed_ones) {
    const auto printed = summed(stacked({"TVA 10 % sur 12,25 1,23", "TVA 20 % 4,00"}));
    const auto worked = summed(stacked({"TVA 10 % sur 12,25", "TVA 20 % 4,00"}));
    ASSERT_TRUE(printed && worked);
    EXPECT_EQ(printed->value.text, worked->value.text);
    EXPECT_LT(worked->value.confidence, printed->value.confidence);
}

TEST(SummedVAT, a_line_without_its_amount_takes_the_nearest_one_to_its_right_on_the_row) {
    // Lines 10 and 12 points high are one row while their centres are less
    // than 7.2 points apart.
    const struct {
        double amountY;
        bool sameRow;
    } rows[] = {{600, true}, {607.1, true}, {607.3, false}};
    for (const auto& row : rows) {
        const std::vector<ExLine> lines{
            exLine("16,67 TVA 20 %", Box{40, 601, 84, 10}, 0, 0),
            exLine("9,99", Box{300, row.amountY, 24, 12}, 0, 1),
            exLine("3,33", Box{200, row.amountY, 24, 12}, 0, 2),
            exLine("TVA 10 % 1,00", Box{40, 500, 78, 12}, 0, 3),
        };
        const auto result = summed(lines);
        ASSERT_EQ(result.has_value(), row.sameRow) << row.amountY;
        if (result) {
            // The nearer of the two amounts right of the line, never the
            // 16,67 printed before the rate.
            EXPECT_EQ(result->value.text, "4.33");
        }
    }
    // Left of the line's right edge is not to its right.
    const std::vector<ExLine> left{
        exLine("TVA 20 %", Box{40, 600, 48, 12}, 0, 0),
        exLine("3,33", Box{80, 600, 24, 12}, 0, 1),
        exLine("TVA 10 % 1,00", Box{40, 500, 78, 12}, 0, 2),
    };
    EXPECT_FALSE(summed(left));
}

} // namespace summed_v_a_t_test
} // namespace rz
