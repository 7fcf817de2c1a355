/*
 * Checks the wording and figures of the statistics page: shares and percentages, detail lines,
 * small month bars, the four headline figures, the subline, and the search line a row opens. Most
 * tests build a Statistics through statisticsOf and compare the finished text; the search tests go
 * a full circle instead, feeding what openSearch writes to SearchQuery and looking at what comes
 * back. The interface locale is shared state: the fixture sets English before each test and clears
 * it after, so a test may switch language midway without undoing it.
 */
#include "Statistics/StatisticsTexts.h"

#include "core/Localized.h"
#include "search/SearchQuery.h"

#include <gtest/gtest.h>

namespace rz {
namespace statistics_texts_test {

using StatisticsTexts::Tab;

Money eur(std::int64_t minor) {
    return Money{minor, Currency::eur()};
}

class StatisticsTextsTest : public ::testing::Test {
protected:
    void SetUp() override { Interface::setLocale([] { return std::string("en"); }); }
    void TearDown() override { Interface::setLocale(nullptr); }
};

// A share is total over whole, but 0 when either the total is negative or the whole is not
// positive, so nothing divides by zero. It is not capped: 1200 of 1000 is 120 %. Halves go up, so
// 12.5 becomes 13 and 0.5 becomes 1, while 0.49 becomes 0.
TEST_F(StatisticsTextsTest, ShareIsTheLinesPartOfAPositiveWholeAndItsPercentageRoundsHalvesUp) {
    struct Case {
        std::int64_t total;
        std::int64_t whole;
        double share;
        const char* percentage;
    };
    const Case cases[] = {
        {125, 1000, 0.125, "13 %"},   {4249, 10000, 0.4249, "42 %"}, {5, 1000, 0.005, "1 %"},
        {49, 10000, 0.0049, "0 %"},   {1200, 1000, 1.2, "120 %"},    {-300, 1000, 0, "0 %"},
        {300, 0, 0, "0 %"},           {300, -10, 0, "0 %"},
    };
    for (const auto& c : cases) {
        const double share = StatisticsTexts::share(eur(c.total), eur(c.whole));
        EXPECT_DOUBLE_EQ(share, c.share) << c.total << "/" << c.whole;
        EXPECT_EQ(StatisticsTexts::percentage(share), c.percentage) << c.total << "/" << c.whole;
    }
}

TEST_F(StatisticsTextsTest, DetailLineCountsDocumentsAndNamesTheLatestDay) {
    EXPECT_EQ(StatisticsTexts::detail(1, std::nullopt), "1 document");
    EXPECT_EQ(StatisticsTexts::detail(0, std::nullopt), "0 documents");
    EXPECT_EQ(StatisticsTexts::detail(3, LocalDate::make(2026, 3, 4)),
              "3 documents · latest 4\u00A0Mar");
}

TEST_F(StatisticsTextsTest, MonthBarsFillTheBoxFromTheLargestMonthAndSkipEmptyOnes) {
    // The largest month, 500, gets 14 of the 16 available and the others are scaled to it. A month
    // of 1 would come to 0.028 and is raised to 1.5 so that it stays visible; zero and negative
    // months get no bar at all.
    const auto heights = StatisticsTexts::monthBarHeights({eur(0), eur(500), eur(-3), eur(1)}, 16);
    EXPECT_EQ(heights, (std::vector<double>{0, 14, 0, 1.5}));
    // With no positive month there is no largest one to scale by, and the heights must still be
    // plain zeros.
    EXPECT_EQ(StatisticsTexts::monthBarHeights({eur(0), eur(0)}, 16),
              (std::vector<double>{0, 0}));
    // Twelve months in 60 leave 5 for each, of which the bar takes 3.5. With 120 months only 0.5
    // is left for each, so the width stops at 1; zero months must not divide and give 3.5.
    EXPECT_DOUBLE_EQ(StatisticsTexts::monthBarWidth(12, 60), 3.5);
    EXPECT_DOUBLE_EQ(StatisticsTexts::monthBarWidth(120, 60), 1);
    EXPECT_DOUBLE_EQ(StatisticsTexts::monthBarWidth(0, 60), 3.5);
}

// Computes over empty input, which fixes the span from January 2026, then writes the totals in by
// hand. The month count doubles as the number of the last month, so it has to lie between 1 and
// 12: LocalDate::make is dereferenced unchecked. Only the totals, document counts and recoverable
// VAT are set, so anything derived from single documents keeps its value for empty input.
Statistics statisticsOf(std::int64_t expenses, std::int64_t income, std::size_t months) {
    auto stats = Statistics::compute({}, {}, {}, {}, Currency::eur(), *LocalDate::make(2026, 1, 1),
                                     *LocalDate::make(2026, static_cast<std::int64_t>(months), 1));
    stats.expenses.total = eur(expenses);
    stats.expenses.documents = stats.expenses.documentsWithAmounts = 1;
    stats.expenses.vatRecoverable = eur(123456);
    stats.income.total = eur(income);
    stats.income.documents = stats.income.documentsWithAmounts = 1;
    return stats;
}

TEST_F(StatisticsTextsTest, FiguresSayWhatTheSpanAddsUpTo) {
    const auto figures = StatisticsTexts::figures(statisticsOf(1000, 400, 3));
    ASSERT_EQ(figures.size(), 4u);
    // Totals with VAT, which the ledger's "Expenses · net" is not: the titles say so.
    EXPECT_EQ(figures[0].title, "Expenses · with VAT");
    EXPECT_EQ(figures[1].title, "Income · with VAT");
    // One expense document still reads in the plural form of its sentence.
    EXPECT_EQ(figures[0].detail, "1 documents · VAT 1,234.56 recoverable");
    EXPECT_EQ(figures[1].detail, "1 document");
    EXPECT_EQ(figures[1].role, "good");
    // The third figure is income less expenses, 400 - 1000, and its role follows the sign: danger
    // below zero, plain text at exactly zero, as the even case further down shows.
    EXPECT_EQ(figures[2].amount, eur(-600));
    EXPECT_EQ(figures[2].role, "danger");
    EXPECT_EQ(StatisticsTexts::amountDigits(figures[2].amount), "-6.00");
    // The monthly average is rounded as money is, halves to the even cent.
    EXPECT_EQ(figures[3].amount, eur(333));
    EXPECT_EQ(figures[3].detail, "spent per month over 3 months");
    // Ties tell this rounding from the usual one: 50 over 4 is 12.5 and goes to 12, 70 over 4 is
    // 17.5 and goes to 18, and -50 over 4 goes to -12. The others are no ties and go to the
    // nearest cent, such as 60333 over 12, 5027.75, to 5028.
    const struct {
        std::int64_t expenses;
        std::size_t months;
        std::int64_t average;
    } averages[] = {{60333, 12, 5028}, {1000, 3, 333}, {2000, 3, 667}, {50, 4, 12},
                    {70, 4, 18},       {-2000, 3, -667}, {-50, 4, -12}};
    for (const auto& a : averages) {
        EXPECT_EQ(StatisticsTexts::figures(statisticsOf(a.expenses, 0, a.months))[3].amount,
                  eur(a.average))
            << a.expenses << " over " << a.months;
    }

    const auto even = StatisticsTexts::figures(statisticsOf(500, 500, 1));
    EXPECT_EQ(even[2].amount, eur(0));
    EXPECT_EQ(even[2].role, "text");
    EXPECT_EQ(even[3].amount, eur(500));
}

TEST_F(StatisticsTextsTest, SublineNamesTheMonthsTheBaseAndWhatWasLeftOut) {
    auto stats = statisticsOf(1, 1, 12);
    EXPECT_EQ(StatisticsTexts::subline(stats),
              "January 2026 – December 2026 · approved documents only · base EUR");
    // The part about missing rates appears only once something was left out; the same statistics
    // gave a shorter line just above.
    stats.unconverted = 2;
    EXPECT_EQ(StatisticsTexts::subline(stats), "January 2026 – December 2026 · approved documents "
                                               "only · base EUR · 2 without a rate, left out");
    // A span of one month names that month once instead of as a range from January to January.
    const auto one = statisticsOf(1, 1, 1);
    EXPECT_EQ(StatisticsTexts::subline(one), "January 2026 · approved documents only · base EUR");
    EXPECT_EQ(StatisticsTexts::monthsHeading(1), "1 month");
    EXPECT_EQ(StatisticsTexts::monthsHeading(12), "12 months");
}

TEST_F(StatisticsTextsTest, FrenchAndArabicFiguresAreTranslated) {
    Interface::setLocale([] { return std::string("fr"); });
    const auto french = StatisticsTexts::figures(statisticsOf(1000, 400, 3));
    EXPECT_EQ(french[3].detail, "dépensés par mois sur 3 mois");
    EXPECT_EQ(french[0].title, "Dépenses · TTC");
    EXPECT_EQ(french[1].title, "Recettes · TTC");
    EXPECT_EQ(StatisticsTexts::detail(2, std::nullopt), "2 documents");
    Interface::setLocale([] { return std::string("ar"); });
    const auto arabic = StatisticsTexts::figures(statisticsOf(1000, 400, 3));
    // Only checks that the English title is not shown; the two titles below are compared word for
    // word.
    EXPECT_NE(arabic[2].title, "Income − expenses");
    EXPECT_EQ(arabic[0].title, "المصاريف · مع الضريبة");
    EXPECT_EQ(arabic[1].title, "المداخيل · مع الضريبة");
    // Arabic writes its percent sign right after the number, as its other
    // percentages do; French keeps it with the number by a space that does
    // not break.
    EXPECT_EQ(StatisticsTexts::percentage(0.5), "50%");
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    EXPECT_EQ(StatisticsTexts::percentage(0.5), "\u0665\u0660\u066A");
    Interface::setLocale([] { return std::string("fr"); });
    EXPECT_EQ(StatisticsTexts::percentage(0.5), "50\u00A0%");
}

// What the search's own parser makes of the line a row opens.
struct ReadBack {
    std::vector<SearchQuery::Filter> filters;
    std::vector<std::string> freeText;
    std::vector<std::string> interpretation;
};

// Parses with a fixed day, so the outcome cannot depend on when the test runs, and keeps just the
// three parts the tests compare.
ReadBack readBack(const std::string& line) {
    const auto query = SearchQuery::parse(line, *LocalDate::make(2026, 5, 1), 1);
    return {query.filters, query.freeText, query.interpretation};
}

TEST_F(StatisticsTextsTest, OpeningARowWritesANameTheSearchReadsBackWhole) {
    // Vendors and categories have a search key of their own, so their names become a quoted filter
    // value; a client's name is written as a bare quoted phrase.
    EXPECT_EQ(StatisticsTexts::openSearch(Tab::vendors, "Acme"), "vendor:\"Acme\"");
    EXPECT_EQ(StatisticsTexts::openSearch(Tab::clients, "Jane Doe"), "\"Jane Doe\"");
    EXPECT_EQ(StatisticsTexts::openSearch(Tab::categories, "Office rent"),
              "category:\"Office rent\"");

    struct Case {
        Tab tab;
        const char* name;
        const char* key;    // the filter read back; empty for the client's phrase
        const char* value;  // the filter's value, or the phrase searched
    };
    const Case cases[] = {
        // Quotes the parser reads back unchanged stay.
        {Tab::vendors, "The \"Best\" Foods", "vendor", "The \"Best\" Foods"},
        {Tab::categories, "Meals \"team\" out", "category", "Meals \"team\" out"},
        // A quote that would split the line, or sit at an end the parser
        // trims, goes.
        {Tab::vendors, "O\"Brien Ltd", "vendor", "OBrien Ltd"},
        {Tab::vendors, "\"Quoted\" Co", "vendor", "Quoted Co"},
        {Tab::categories, "Odd \" one", "category", "Odd  one"},
        // Colons and minus signs stay inside the value.
        {Tab::vendors, "Re:Source GmbH", "vendor", "Re:Source GmbH"},
        {Tab::vendors, "-minus Ltd", "vendor", "-minus Ltd"},
        {Tab::categories, "date:travel", "category", "date:travel"},
    };
    for (const auto& c : cases) {
        const auto line = StatisticsTexts::openSearch(c.tab, c.name);
        // The quotes around the name must hold its spaces together: a second token would mean that
        // part of the name is searched as something else.
        EXPECT_EQ(SearchQuery::tokenize(line).size(), 1u) << line;
        const auto back = readBack(line);
        ASSERT_EQ(back.filters.size(), 1u) << line;
        EXPECT_EQ(back.filters[0].key, c.key) << line;
        // Matters for "-minus Ltd": its leading minus belongs to the name and must not turn the
        // filter into an exclusion.
        EXPECT_FALSE(back.filters[0].negated) << line;
        EXPECT_EQ(back.filters[0].values, std::vector<std::string>{c.value}) << line;
    }
}

TEST_F(StatisticsTextsTest, AClientsNameIsOnePhraseEvenWithQuotesColonsAndMinusSigns) {
    // Inner quotes are dropped, while a colon or an equals sign becomes a space. That is why
    // "Atelier: Nord" comes back with two spaces: one replaces the colon, the other was there
    // already. The leading minus stays, since inside the quotes it does not negate.
    const std::pair<const char*, const char*> cases[] = {
        {"Jane \"JD\" Doe", "\"Jane JD Doe\""},
        {"O\"Neil & Sons", "\"ONeil & Sons\""},
        {"Atelier: Nord", "\"Atelier  Nord\""},
        {"key=value Co", "\"key value Co\""},
        {"-Dash Studio", "\"-Dash Studio\""},
    };
    for (const auto& [name, phrase] : cases) {
        const auto line = StatisticsTexts::openSearch(Tab::clients, name);
        EXPECT_EQ(SearchQuery::tokenize(line).size(), 1u) << line;
        const auto back = readBack(line);
        EXPECT_TRUE(back.filters.empty()) << line;
        // The free text keeps its surrounding quotes, which marks it as one phrase rather than
        // loose words.
        EXPECT_EQ(back.freeText, std::vector<std::string>{phrase}) << line;
        // Read as words, never as a filter the search does not know.
        ASSERT_EQ(back.interpretation.size(), 1u) << line;
        EXPECT_TRUE(back.interpretation[0].starts_with("Text: ")) << line;
    }
}

} // namespace statistics_texts_test
} // namespace rz
