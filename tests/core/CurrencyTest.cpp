/*
 * Checks the currency table and the ways into it: lookup by text, named constants, the full list
 * and JSON. Most tests look a code up and compare its facts with literals written here, so a
 * change to the table has to be repeated in this file. The list test also fixes the order of the
 * table, with codes in use before retired ones.
 */
#include "core/Currency.h"

#include "core/Error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace currency_test {

// The whole text must be a code once upper-cased, so spaces and line breaks are refused.
// Upper-casing follows Unicode: the dotless i takes two bytes but becomes a plain I, so a length
// check on the bytes beforehand would wrongly refuse it.
TEST(Currency, lookup_upper_cases_the_whole_text_without_trimming) {
    struct Case {
        std::string text;
        std::optional<std::string> code;
    } cases[] = {
        {"eur", "EUR"},         {"Eur", "EUR"},          {"EUR", "EUR"},
        {" EUR", std::nullopt}, {"EURO", std::nullopt},  {"", std::nullopt},
        {"XXX", std::nullopt},  {"EUR\n", std::nullopt}, {"\xC4\xB1nr", "INR"}, // dotless i
    };
    for (const auto& c : cases) {
        auto currency = Currency::fromCode(c.text);
        EXPECT_EQ(currency ? std::optional(currency->code()) : std::nullopt, c.code) << c.text;
    }
}

// Decimals and fund status are independent: CLF is a fund with 4 decimals, UYI a fund with none.
TEST(Currency, table_facts_follow_the_decimal_and_fund_sets) {
    struct Case {
        const char* code;
        std::int64_t minorUnits;
        bool isFund;
    } cases[] = {
        {"EUR", 2, false}, {"JPY", 0, false}, {"XPF", 0, false}, {"KWD", 3, false},
        {"CLF", 4, true},  {"UYW", 4, true},  {"CHF", 2, false}, {"UYI", 0, true},
        {"USN", 2, true},  {"USD", 2, false}, {"TND", 3, false}, {"MAD", 2, false},
    };
    for (const auto& c : cases) {
        auto currency = Currency::fromCode(c.code).value();
        EXPECT_EQ(currency.minorUnits(), c.minorUnits) << c.code;
        EXPECT_EQ(currency.isFund(), c.isFund) << c.code;
        EXPECT_FALSE(currency.isRetired()) << c.code;
    }
}

// Retired codes can still be looked up and keep their decimals, so old amounts stay readable.
TEST(Currency, retired_codes_carry_their_day_and_successor) {
    auto bgn = Currency::fromCode("BGN").value();
    EXPECT_EQ(bgn.minorUnits(), 2);
    EXPECT_EQ(bgn.retiredOn(), LocalDate::make(2026, 1, 1));
    EXPECT_EQ(bgn.successor(), "EUR");
    EXPECT_TRUE(bgn.isRetired());
    EXPECT_FALSE(bgn.isFund());

    auto byr = Currency::fromCode("BYR").value();
    EXPECT_EQ(byr.minorUnits(), 0);
    EXPECT_EQ(byr.successor(), "BYN");

    EXPECT_FALSE(Currency::eur().isRetired());
    EXPECT_FALSE(Currency::eur().successor().has_value());
}

TEST(Currency, all_lists_codes_in_use_then_retired_codes_each_ascending) {
    const auto& all = Currency::all();
    // Later lines index into the list, so a wrong size must stop the test.
    ASSERT_EQ(all.size(), 178u);
    EXPECT_EQ(all.front().code(), "AED");
    EXPECT_EQ(all[163].code(), "ZWG");
    EXPECT_EQ(all[164].code(), "ANG");
    EXPECT_EQ(all.back().code(), "ZWL");
    for (std::size_t i = 1; i < all.size(); ++i) {
        // Index 164 is the first retired code. ANG sorts before ZWG and the retired flag changes
        // there, so neither check holds across this border.
        if (i == 164) {
            continue;
        }
        EXPECT_LT(all[i - 1].code(), all[i].code());
        EXPECT_EQ(all[i - 1].isRetired(), all[i].isRetired());
    }
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](auto& c) { return c.minorUnits() == 0; }),
              18); // the 17 zero-decimal codes and the retired BYR
}

TEST(Currency, named_constants_are_the_table_entries) {
    EXPECT_EQ(Currency::mad().code(), "MAD");
    EXPECT_EQ(Currency::eur().code(), "EUR");
    EXPECT_EQ(Currency::usd().code(), "USD");
    EXPECT_EQ(Currency::gbp().code(), "GBP");
    EXPECT_EQ(Currency::eur().description(), "EUR");
}

TEST(Currency, equal_codes_are_equal_and_hash_alike) {
    auto a = Currency::fromCode("eur").value();
    auto b = Currency::fromCode("EUR").value();
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Currency>{}(a), std::hash<Currency>{}(b));
    EXPECT_NE(a, Currency::usd());
}

// Reading accepts any letter case, while writing gives the upper-case code.
TEST(Currency, codes_as_its_bare_code_and_rejects_unknown_codes) {
    nlohmann::json j = Currency::eur();
    EXPECT_EQ(j, "EUR");
    EXPECT_EQ(j.get<Currency>(), Currency::eur());
    EXPECT_EQ(nlohmann::json("usd").get<Currency>(), Currency::usd());
    try {
        nlohmann::json("abc").get<Currency>();
        FAIL() << "read an unknown code";
    } catch (const DataCorrupted& error) {
        // The message quotes the code as it was written, not upper-cased.
        EXPECT_EQ(error.description(), "Unknown currency code abc");
    }
}

} // namespace currency_test
} // namespace rz
