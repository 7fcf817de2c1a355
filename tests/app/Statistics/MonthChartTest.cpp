/*
 * Pins the month chart's arithmetic and wording: the scale picked from the largest value, the
 * gridlines and axis numbers taken from it, the bar sizes and the month labels. One scale feeds
 * both gridValues and axisValues, so the first table checks that chain in one pass. Labels take
 * their language as an argument, while axisNumber follows the Interface locale, which has to be
 * set before the call and cleared afterwards.
 */
#include "Statistics/MonthChart.h"

#include "core/Localized.h"
#include "support/DesktopLocales.h"

#include <cmath>
#include <gtest/gtest.h>

namespace rz {
namespace month_chart_test {

// The expected figures follow the smallest step of 1, 2, 2.5 or 5 times a power of ten that covers
// the value in three steps or fewer: 7250 needs at least 2416.67 a step, so 2500, and three of
// those put the top at 7500. Zero, negative and NaN input fall back to a top and step of 1.
TEST(MonthChartScale, StepsOfOneTwoTwoAndAHalfOrFiveGiveTwoOrThreeGridlines) {
    struct Case {
        double largest;
        double top;
        double step;
        std::vector<std::string> axis;
    };
    const Case cases[] = {
        {0, 1, 1, {}},
        {-40, 1, 1, {}},
        {std::nan(""), 1, 1, {}},
        {2, 2, 1, {"1"}},
        {6, 6, 2, {"2", "4"}},
        {7, 7.5, 2.5, {"2", "5"}},
        {300, 300, 100, {"100", "200"}},
        {1000, 1000, 500, {"500"}},
        {1234.56, 1500, 500, {"500", "1k"}},
        {7250, 7500, 2500, {"2.5k", "5k"}},
        {45000, 60000, 20000, {"20k", "40k"}},
        {2200000, 3000000, 1000000, {"1M", "2M"}},
    };
    for (const auto& c : cases) {
        const auto scale = MonthChart::scale(c.largest);
        EXPECT_DOUBLE_EQ(scale.top, c.top) << c.largest;
        EXPECT_DOUBLE_EQ(scale.step, c.step) << c.largest;
        std::vector<std::string> axis;
        // Axis values leave out the top line: a top of 6 in steps of 2 has gridlines at 2, 4 and 6
        // but numbers only at 2 and 4.
        for (const double value : MonthChart::axisValues(scale)) {
            axis.push_back(MonthChart::shortNumber(value));
        }
        EXPECT_EQ(axis, c.axis) << c.largest;
        // The gridlines end on the top edge, never past it.
        const auto grid = MonthChart::gridValues(scale);
        ASSERT_FALSE(grid.empty());
        EXPECT_DOUBLE_EQ(grid.back(), scale.top) << c.largest;
    }
}

TEST(MonthChartScale, SmallFractionsDoNotDriftPastTheTop) {
    // 0.1 has no exact binary form, so sums of it can miss 0.3 by a hair; the counts catch a line
    // too many or too few.
    const auto scale = MonthChart::scale(0.3);
    EXPECT_DOUBLE_EQ(scale.step, 0.1);
    EXPECT_EQ(MonthChart::gridValues(scale).size(), 3u);
    EXPECT_EQ(MonthChart::axisValues(scale).size(), 2u);
}

TEST(MonthChartNumbers, ThousandsAndMillionsAreShortWithAFullStop) {
    const std::pair<double, const char*> cases[] = {
        {250, "250"},     {2.5, "2"},          {0.4, "0"},         {999, "999"},
        {2000, "2k"},     {2500, "2.5k"},      {12500, "12.5k"},   {3000000, "3M"},
        {2500000, "2.5M"}, {1000000, "1M"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(MonthChart::shortNumber(value), text) << value;
    }
    rz::testing::expectSameBytesUnderDesktopLocales([] {
        return MonthChart::shortNumber(2500) + " " + MonthChart::shortNumber(12500) + " " +
               MonthChart::shortNumber(2500000);
    });
}

// The axis writes thousands and millions in the interface language, its
// digits with them: a Latin "k" after Arabic-Indic digits reads as neither.
TEST(MonthChartNumbers, TheAxisNamesThousandsAndMillionsInTheInterfaceLanguage) {
    const struct {
        const char* locale;
        double value;
        const char* text;
    } cases[] = {
        {"en", 20000, "20k"},
        {"en", 2500000, "2.5M"},
        {"en", 250, "250"},
        {"fr", 2500, "2,5\u00A0k"},
        {"fr", 3000000, "3\u00A0M"},
        {"ar_MA@numbers=latn", 20000, "20\u00A0\u0623\u0644\u0641"},
        {"ar_MA@numbers=arab", 20000, "\u0662\u0660\u00A0\u0623\u0644\u0641"},
        {"ar_MA@numbers=arab", 2500000,
         "\u0662\u066B\u0665\u00A0\u0645\u0644\u064A\u0648\u0646"},
        {"ar_MA@numbers=arab", 250, "\u0662\u0665\u0660"},
    };
    for (const auto& c : cases) {
        // The lambda holds a reference to this pass's case, so it must be replaced or cleared
        // before that case is gone; the reset after the loop does this for the last one.
        Interface::setLocale([&c] { return std::string(c.locale); });
        EXPECT_EQ(MonthChart::axisNumber(c.value), c.text) << c.locale << " " << c.value;
    }
    Interface::setLocale(nullptr);
}

TEST(MonthChartBars, WidthStaysBetweenTwoAndFourteenAndHeightFollowsTheTop) {
    EXPECT_DOUBLE_EQ(MonthChart::barWidth(4), 2);
    EXPECT_DOUBLE_EQ(MonthChart::barWidth(20), 7);
    EXPECT_DOUBLE_EQ(MonthChart::barWidth(400), 14);
    // Half of the top gives half of the 118 available; a negative value or a top of zero gives no
    // bar.
    EXPECT_DOUBLE_EQ(MonthChart::barHeight(150, 300, 118), 59);
    EXPECT_DOUBLE_EQ(MonthChart::barHeight(-5, 300, 118), 0);
    EXPECT_DOUBLE_EQ(MonthChart::barHeight(5, 0, 118), 0);
    EXPECT_DOUBLE_EQ(MonthChart::amount(Money{12345, Currency::eur()}), 123.45);
}

std::vector<LocalDate> monthsFrom(int year, int month, int count) {
    std::vector<LocalDate> months;
    for (int i = 0; i < count; ++i) {
        // Counts months from year zero so that the year rolls over by itself: January 2025 plus 12
        // is 24312, which divides back into 2026, month 1.
        const int index = year * 12 + month - 1 + i;
        months.push_back(*LocalDate::make(index / 12, index % 12 + 1, 1));
    }
    return months;
}

TEST(MonthChartLabels, EveryMonthUpToTwelveThenEveryKthWithItsYear) {
    const auto twelve = MonthChart::labels(monthsFrom(2025, 1, 12), "en");
    EXPECT_EQ(twelve.front(), "Jan");
    EXPECT_EQ(twelve.back(), "Dec");

    const auto thirteen = MonthChart::labels(monthsFrom(2025, 1, 13), "en");
    for (std::size_t i = 0; i < thirteen.size(); ++i) {
        EXPECT_EQ(thirteen[i].empty(), i % 2 == 1) << i;
    }
    EXPECT_EQ(thirteen[0], "Jan 2025");
    EXPECT_EQ(thirteen[12], "Jan 2026");

    // Past twelve months the gap between names matches count / 8 rounded up: 16 gives 2, 17 gives
    // 3 and 60 gives 8, so at most eight names are written.
    const std::pair<int, std::size_t> every[] = {{16, 2}, {17, 3}, {24, 3}, {25, 4}, {60, 8}};
    for (const auto& [count, k] : every) {
        const auto names = MonthChart::labels(monthsFrom(2020, 5, count), "en");
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(names[i].empty(), i % k != 0) << count << " months, month " << i;
        }
    }
    EXPECT_TRUE(MonthChart::labels({}, "en").empty());
}

TEST(MonthChartLabels, OtherLanguagesUseTheirCalendarsShortNames) {
    const auto french = MonthChart::labels(monthsFrom(2025, 1, 2), "fr");
    EXPECT_EQ(french[0], "janv.");
    EXPECT_EQ(french[1], "févr.");
    const auto arabic = MonthChart::labels(monthsFrom(2025, 1, 1), "ar");
    EXPECT_EQ(arabic[0], "يناير");
}

} // namespace month_chart_test
} // namespace rz
