#include "income/Income.h"
#include "ocr/TextDocument.h"

#include <gtest/gtest.h>

namespace rz {
namespace payout_statement_test {

using Amounts = Income::PayoutAmounts;

TEST(StatementAmounts, the_last_amount_of_a_line_is_read_in_minor_units) {
    struct Case {
        const char* line;
        std::int64_t minorUnits;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"Gross 1,234.56", 2, 123456},
        {"Brut 1.234,56", 2, 123456},
        {"Brut 1 234,56", 2, 123456},
        {"Brut 1\u00A0234,56", 2, 123456},
        {"Gross 1'234.56", 2, 123456},
        {"Fee -0.59", 2, -59},
        {"Fee \u22120.59", 2, -59},
        {"Net 12,5", 2, 1250},
        {"Net 350.40", 0, 350},
        {"Net 12.5", 3, 12500},
        {"Fees 35", 2, std::nullopt},
        {"Total 1,234", 2, 123},                            // only 1,23 matches
        {"Paid out on 31.10.2024", 2, 3110},                // the day and month, never the year
        {"Net 1,064.20 EUR 12.00", 2, 1200},                // the last amount wins
        {"Net \u0661\u0662.\u0663\u0664", 2, std::nullopt}, // digits of another script
        {"Net 99999999999999999.99", 2, std::nullopt},      // beyond 64 bits
        {"", 2, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Income::lastAmount(c.line, c.minorUnits), c.expected) << c.line;
    }
    // A run of digits long enough to make the search quadratic ends with no
    // amount instead of holding the reader.
    EXPECT_EQ(Income::lastAmount(std::string(300'000, '1'), 2), std::nullopt);
}

TEST(StatementAmounts, rows_are_read_by_keyword_classes_in_three_languages) {
    struct Case {
        const char* text;
        std::optional<Currency> currency;
        Amounts expected;
    };
    const Case cases[] = {
        {"Gross volume 9.00\nFees 0.30\nRefunds 1.00\nNet payout 7.70",
         Currency::eur(),
         {900, 30, 770, 100}},
        {"Ventes brutes 1 200,00\nFrais -35,80\nRemboursements 10,00\nLitige 5,00\nVirement "
         "1 149,20",
         Currency::eur(),
         {120000, 3580, 114920, 1500}},
        // Unicode word boundaries: the German words with umlauts are whole words.
        {"Bruttoumsatz\nGebühren 3,20\nRückbuchungen 4,00\nAuszahlung (paid out) 92,80",
         Currency::eur(),
         {std::nullopt, 320, 9280, 400}},
        // A refund row counts as a refund even with a fees word in it.
        {"refunded fees 2.00\nFees 1.00", std::nullopt, {std::nullopt, 100, std::nullopt, 200}},
        // Only whole words: none of these fills a class.
        {"payouts 1.00\nnetto 2.00\ntransferred 3.00\ngebühr 4.00",
         std::nullopt,
         {std::nullopt, std::nullopt, std::nullopt, 0}},
        // The first line of a class wins; a second fees line holding "volume" is the gross.
        {"Fees 1.00\nFees volume 50.00\nNet 49.00", std::nullopt, {5000, 100, 4900, 0}},
        // A line without an amount is passed over, whatever its words.
        {"Fees\r\nNet 10.00\u2028Gross 12.00", std::nullopt, {1200, std::nullopt, 1000, 0}},
        {"Net 350.40", Currency::fromCode("JPY"), {std::nullopt, std::nullopt, 350, 0}},
        {"", std::nullopt, {std::nullopt, std::nullopt, std::nullopt, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Income::parsePayout(c.text, c.currency), c.expected) << c.text;
    }
}

TextLine line(const char* text, double x, double y, double h = 10) {
    TextLine made;
    made.text = text;
    made.bbox = Box{x, y, 40, h};
    return made;
}

TEST(StatementRows, lines_that_overlap_by_more_than_half_make_one_row_left_to_right) {
    TextDocument document;
    TextPage first;
    TextBlock labels;
    labels.lines = {line("Gross", 50, 700), line("Fees", 50, 680), line("Net", 50, 660)};
    TextBlock amounts;
    // 1,000.00 sits 4 points lower than its label: still more than half.
    amounts.lines = {line("681.00", 300, 656), line("1,000.00", 300, 696), line("19.00", 300, 683)};
    first.blocks = {labels, amounts};
    TextPage second;
    TextBlock alone;
    // Overlapping exactly half the smaller height starts a row of its own.
    alone.lines = {line("A", 10, 100), line("B", 60, 95), line("C", 5, 100)};
    second.blocks = {alone};
    document.pages = {first, second};

    EXPECT_EQ(Income::rows(document), "Gross   1,000.00\nFees   19.00\nNet   681.00\nC   A\nB");
    EXPECT_EQ(Income::parsePayout(Income::rows(document), Currency::eur()),
              (Amounts{100000, 1900, 68100, 0}));
    EXPECT_EQ(Income::rows(TextDocument{{TextPage{}}}), "");
}

} // namespace payout_statement_test
} // namespace rz
