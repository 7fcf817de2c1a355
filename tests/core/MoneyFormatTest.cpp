/*
 * Checks how MoneyFormat turns minor units into text with grouped thousands, in a French, an
 * English and a freely chosen form. One table feeds the same amounts to each fixed form, and a
 * second test varies the separators passed to digits.
 */
#include "core/MoneyFormat.h"

#include <gtest/gtest.h>
#include <limits>

namespace rz {
namespace money_format_test {

// The amount is in minor units, so 5 EUR here means 0.05. The code must be known to fromCode,
// because value() throws on an empty result.
Money amount(std::int64_t minor, std::string_view code) {
    return Money{minor, Currency::fromCode(code).value()};
}

// The decimals come from the currency: 1234 reads 1,234 in JPY, 1.234 in KWD. English puts a
// symbol before the minus sign for EUR, USD and GBP, and the code behind for the others. The int64
// minimum has no positive counterpart in its type, so that row guards against negating it to get
// the digits.
TEST(MoneyFormat, fixed_texts_group_thousands_and_keep_the_currency_decimals) {
    struct Case {
        Money money;
        std::string digits; // grouping "," and decimal "."
        std::string french;
        std::string english;
    } cases[] = {
        {amount(0, "EUR"), "0.00", "0,00 EUR", "\u20AC0.00"},
        {amount(5, "EUR"), "0.05", "0,05 EUR", "\u20AC0.05"},
        {amount(-5, "EUR"), "-0.05", "-0,05 EUR", "\u20AC-0.05"},
        {amount(100000, "EUR"), "1,000.00", "1 000,00 EUR", "\u20AC1,000.00"},
        {amount(123456789, "EUR"), "1,234,567.89", "1 234 567,89 EUR", "\u20AC1,234,567.89"},
        {amount(-123456, "USD"), "-1,234.56", "-1 234,56 USD", "$-1,234.56"},
        {amount(123456, "GBP"), "1,234.56", "1 234,56 GBP", "\u00A31,234.56"},
        {amount(1234, "JPY"), "1,234", "1 234 JPY", "1,234 JPY"},
        {amount(1234, "KWD"), "1.234", "1,234 KWD", "1.234 KWD"},
        {amount(123456, "CHF"), "1,234.56", "1 234,56 CHF", "1,234.56 CHF"},
        {amount(-999, "JPY"), "-999", "-999 JPY", "-999 JPY"},
        {amount(5, "CLF"), "0.0005", "0,0005 CLF", "0.0005 CLF"},
        {amount(100000, "BYR"), "100,000", "100 000 BYR", "100,000 BYR"},
        {amount(std::numeric_limits<std::int64_t>::min(), "EUR"), "-92,233,720,368,547,758.08",
         "-92 233 720 368 547 758,08 EUR", "\u20AC-92,233,720,368,547,758.08"},
        {amount(std::numeric_limits<std::int64_t>::max(), "JPY"), "9,223,372,036,854,775,807",
         "9 223 372 036 854 775 807 JPY", "9,223,372,036,854,775,807 JPY"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MoneyFormat::digits(c.money, ",", "."), c.digits);
        EXPECT_EQ(MoneyFormat::french(c.money), c.french);
        EXPECT_EQ(MoneyFormat::english(c.money), c.english);
        EXPECT_EQ(MoneyFormat::frenchNumber(c.money) + " " + c.money.currency.code(), c.french);
    }
}

TEST(MoneyFormat, digits_take_any_grouping_and_decimal_text) {
    EXPECT_EQ(MoneyFormat::digits(amount(123456789, "EUR"), "", "."), "1234567.89");
    EXPECT_EQ(MoneyFormat::digits(amount(-123456789, "EUR"), "\u202F", ","),
              "-1\u202F234\u202F567,89");
    // JPY has no decimals, so the decimal text must not turn up in the result.
    EXPECT_EQ(MoneyFormat::digits(amount(1234567, "JPY"), "'", "<unused>"), "1'234'567");
}

} // namespace money_format_test
} // namespace rz
