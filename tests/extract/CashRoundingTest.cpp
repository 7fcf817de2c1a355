#include "extract/Extractor.h"
#include "extract/LineFixtures.h"

#include <gtest/gtest.h>

namespace rz::Extractor {
namespace cash_rounding_test {

using fixtures::Placed;

Placed at(int row, const std::string& text) {
    return Placed{text, fixtures::rowBox(row, text, 40)};
}

Extraction read(const std::vector<Placed>& lines) {
    TextDocument text;
    text.pages.push_back(fixtures::page(0, lines));
    const ExtractionContext context("Atlas Studio", std::nullopt, "FR", std::nullopt, false,
                                    {Decimal(20)}, {}, std::nullopt, std::nullopt,
                                    *LocalDate::make(2025, 3, 20));
    return extract(text, "receipt", context, std::nullopt);
}

bool hasReason(const Extraction& extraction, std::string_view code) {
    return std::ranges::any_of(extraction.reasons,
                               [&](const ReviewReason& reason) { return reason.code == code; });
}

std::vector<Placed> receipt(const std::string& roundingLine, const std::string& paid) {
    return {at(0, "Boulangerie du Marché"), at(1, "Date : 14/03/2025"), at(3, "Pain 106,10 €"),
            at(5, "Total HT 106,10 €"),     at(6, "TVA 6,37 €"),        at(7, "Total 112,47 €"),
            at(8, roundingLine),            at(9, "Net à payer " + paid)};
}

TEST(CashRounding, a_printed_rounding_explains_the_amount_paid_in_every_language) {
    const struct {
        std::string line;
    } cases[] = {
        {"Arrondi -0,02 €"}, {"Rounding -0.02"},        {"Rundung -0,02 €"},
        {"Afronding -0,02"}, {"Arrotondamento -0,02 €"}, {"Redondeo -0,02"},
        {"تقريب -0,02"},
        // Printed without its sign: what it does is what makes the sum.
        {"Arrondi 0,02 €"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Extraction extraction = read(receipt(c.line, "112,45 €"));
        EXPECT_EQ(extraction.fields.at("net").minor, 10610);
        EXPECT_EQ(extraction.fields.at("vat").minor, 637);
        EXPECT_EQ(extraction.fields.at("total").minor, 11245);
        ASSERT_TRUE(extraction.rounding.has_value());
        EXPECT_EQ(extraction.rounding->minor, -2);
        EXPECT_EQ(extraction.rounding->text, "-0.02");
        EXPECT_FALSE(hasReason(extraction, "TOTALS_DONT_ADD_UP"));
    }
}

TEST(CashRounding, a_rounding_that_explains_nothing_is_not_kept) {
    // The amounts add up on their own: a rounding line changes nothing.
    const Extraction exact = read({at(0, "Boulangerie du Marché"), at(1, "Date : 14/03/2025"),
                                   at(5, "Total HT 100,00 €"), at(6, "TVA 20,00 €"),
                                   at(7, "Arrondi 0,00 €"), at(8, "Total 120,00 €")});
    EXPECT_FALSE(exact.rounding.has_value());
    EXPECT_EQ(exact.fields.at("total").minor, 12000);
    // A rounding that does not account for the gap is no reason to take the
    // amount paid: the printed sum that adds up is read instead, as without it.
    const Extraction off = read(receipt("Arrondi -0,03 €", "112,45 €"));
    EXPECT_FALSE(off.rounding.has_value());
    EXPECT_EQ(off.fields.at("total").minor, 11247);
    // Far more than half a unit is no cash rounding.
    const Extraction large = read(receipt("Arrondi -2,00 €", "110,47 €"));
    EXPECT_FALSE(large.rounding.has_value());
}

// Recognition that loses the rounding's figure leaves the line's label: the
// amount paid is the total rounded to the five cents the till rounds to, and
// the rounding what that takes off or adds.
TEST(CashRounding, a_rounding_line_whose_figure_is_lost_rounds_the_total_it_follows) {
    const Extraction lost = read({at(0, "Boulangerie du Marché"), at(1, "Date : 14/03/2025"),
                                  at(5, "Total HT 106,10 €"), at(6, "TVA 6,37 €"),
                                  at(7, "Total 112,47 €"), at(8, "Arrondi ~0,0)")});
    EXPECT_EQ(lost.fields.at("total").minor, 11245);
    ASSERT_TRUE(lost.rounding.has_value());
    EXPECT_EQ(lost.rounding->minor, -2);
    EXPECT_FALSE(hasReason(lost, "TOTALS_DONT_ADD_UP"));
    // Where the step cash is rounded to is not known, the total stays.
    const Extraction pounds = read({at(0, "Corner Bakery"), at(1, "Date : 14/03/2025"),
                                    at(7, "Total £12.47"), at(8, "Rounding ~0.0)")});
    ASSERT_EQ(pounds.currency, Currency::fromCode("GBP"));
    EXPECT_EQ(pounds.fields.at("total").minor, 1247);
    EXPECT_FALSE(pounds.rounding.has_value());
}

} // namespace cash_rounding_test
} // namespace rz::Extractor
