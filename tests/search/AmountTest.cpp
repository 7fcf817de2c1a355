/*
 * Checks how a typed phrase becomes an SQL condition, the arguments for it and a wording. The
 * first test compares the arguments with those of an outside oracle, the second pins the SQL and
 * the words for chosen phrases, and the third covers the rounding of a decimal to plain text.
 * Arguments bind to question marks by position, so their number and order must follow the SQL
 * text.
 */
#include "search/Amount.h"

#include "Oracle.h"

#include <gtest/gtest.h>

namespace amount_test {

using rz::Amount;

TEST(Amount, minor_units_of_every_form_agree_with_pythons_decimal) {
    // The list leans to the edges: separators that could group digits or start decimals, ranges
    // reversed or open at one end, digits of other scripts, and text without a number.
    // 9223372036854775808 is one more than the largest signed 64-bit integer.
    const std::vector<std::string> phrases{"100",
                                           "100.00",
                                           "100,5",
                                           "12",
                                           "1,234",
                                           "1.234",
                                           "0,125",
                                           "1.234,56",
                                           "1,234.56",
                                           "€ 86,40",
                                           "86.40 EUR",
                                           "86.40eur",
                                           "-50",
                                           "+7",
                                           ">=100",
                                           "> 100",
                                           "<12.345",
                                           "100 - 200",
                                           "20..10",
                                           "..100",
                                           "100..",
                                           "between 50 and 100",
                                           "between 50 and",
                                           "between and 5",
                                           "~10",
                                           "~0.01",
                                           "~86.4",
                                           "abc",
                                           "",
                                           "  12,5  ",
                                           "٣٤",
                                           "1.005",
                                           "0.005",
                                           "0,995",
                                           "99999999999999999999",
                                           "9223372036854775808",
                                           "12.3456",
                                           ">",
                                           "~",
                                           "1.5..2,5",
                                           "১২৩"};
    // All phrases go out in one request, and each answer comes back at the index of its phrase.
    const auto oracle = rz::search_oracle::ask({{"amounts", phrases}});
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        SCOPED_TRACE(phrases[i]);
        const auto amount = Amount::parse(phrases[i]);
        const auto& expected = oracle["amounts"][i];
        // Null means that the oracle sees no amount in the phrase, so the parser has to refuse it
        // as well.
        if (expected.is_null()) {
            EXPECT_FALSE(amount);
            continue;
        }
        ASSERT_TRUE(amount);
        EXPECT_EQ(amount->args, expected.get<std::vector<std::string>>());
        // A surplus or missing mark would leave the statement and its bound values out of step.
        EXPECT_EQ(std::count(amount->sql.begin(), amount->sql.end(), '?'),
                  static_cast<std::ptrdiff_t>(amount->args.size()));
    }
}

TEST(Amount, conditions_and_words) {
    // The three marks stand for one amount in minor units of currencies with no decimals, with
    // three, and with two. 100 is thus 100 in JPY, 100000 in KWD and 10000 in EUR.
    const std::string m = "(CASE WHEN d.currency IN ('JPY','KRW','VND','CLP','ISK','XOF','XAF') "
                          "THEN ? WHEN d.currency IN ('KWD','BHD','OMR','JOD','TND','LYD','IQD') "
                          "THEN ? ELSE ? END)";
    // The IN list compares the bare column with plain values, which an index can serve. The CASE
    // then keeps the value that fits the row's currency; without it 10000 yen would match a search
    // for 100. Each column takes six marks.
    const auto exact = [&](const std::string& column) {
        return "(" + column + " IN (?, ?, ?) AND " + column + " = " + m + ")";
    };
    // "100" and "100.00" differ on purpose: typed without decimals, the number is also compared
    // directly with the total in minor units. That makes 25 marks for the first phrase and 24 for
    // the second.
    const struct {
        std::string phrase;
        std::string sql;
        std::string words;
    } cases[] = {
        {"100",
         "(" + exact("d.total_minor") + " OR " + exact("d.net_minor") + " OR " +
             exact("d.vat_minor") + " OR " + exact("d.total_base_minor") + " OR d.total_minor = ?)",
         "exactly 100"},
        {"100.00",
         "(" + exact("d.total_minor") + " OR " + exact("d.net_minor") + " OR " +
             exact("d.vat_minor") + " OR " + exact("d.total_base_minor") + ")",
         "exactly 100"},
        {">1,234.5", "d.total_minor > " + m, "over 1234.5"},
        {"<86,40", "d.total_minor < " + m, "under 86.4"},
        {"between 50 and 100", "d.total_minor BETWEEN " + m + " AND " + m, "50\u2013100"},
        {"~10", "d.total_minor BETWEEN " + m + " AND " + m, "about 10 (±0.5 %)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phrase);
        const auto amount = Amount::parse(c.phrase);
        ASSERT_TRUE(amount);
        EXPECT_EQ(amount->sql, c.sql);
        EXPECT_EQ(amount->words, c.words);
        // Only exact amounts compare columns with plain values in each branch; the other
        // conditions measure the column against the CASE, which depends on the row.
        EXPECT_EQ(amount->fromIndexes, c.words.starts_with("exactly"));
    }
}

TEST(Amount, plain_text) {
    // Three decimals are kept and trailing zeros dropped. Halves go to the even neighbour: 0.0005
    // becomes 0, where rounding up would give 0.001, and 0.0015 becomes 0.002.
    const struct {
        std::string value;
        std::string plain;
    } cases[] = {{"100", "100"},  {"86.40", "86.4"},   {"1234.5678", "1234.568"},
                 {"0.0005", "0"}, {"0.0015", "0.002"}, {"-2.5", "-2.5"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Amount::plain(*rz::Decimal::fromText(c.value)), c.plain) << c.value;
    }
}

} // namespace amount_test
