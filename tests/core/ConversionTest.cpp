/*
 * Checks exchange rates and the conversion of money from one currency's minor units to another's.
 * Small helpers build currencies, amounts and rates from short literals, and the tests pass them
 * to Conversion::convert, either for one amount or for net, VAT and total together. Hand-worked
 * cases pin down rounding, refusals and the remainder; then a few thousand generated conversions
 * are written as text lines, answered by a Python oracle and compared with the results here. In
 * that last test the lists of cases and of results must stay in step, since they are matched by
 * index.
 */
#include "core/Conversion.h"

#include "oracle/PythonOracle.h"

#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace rz {
namespace conversion_test {

constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();

// An unknown code makes value() throw, so a typo in a test's literal stops that test instead of
// giving some other currency.
Currency currency(std::string_view code) {
    return Currency::fromCode(code).value();
}

// The amount is in minor units: 1005 with "USD" is 10.05 dollars, but 1005 with "JPY" is 1005 yen.
Money amount(std::int64_t minor, std::string_view code) {
    return Money{minor, currency(code)};
}

// One fixed day for the rates built here. The date takes part in equality, so rates meant to be
// equal need the same one.
LocalDate someDay() {
    return LocalDate::make(2025, 3, 14).value();
}

// Reports a bad literal with ADD_FAILURE and goes on with a rate of 1, because the ASSERT macros
// cannot be used in a function that returns a value. The test still fails, and the message names
// the text.
ExchangeRate rate(std::string_view from, std::string_view to, std::string_view value) {
    auto built = ExchangeRate::fromText(currency(from), currency(to), value, someDay(),
                                        ExchangeRate::Source::ecb);
    if (!built) {
        ADD_FAILURE() << "not a rate: " << value;
        return ExchangeRate{currency(from), currency(to), Decimal(1), someDay(),
                            ExchangeRate::Source::ecb};
    }
    return *built;
}

// Text without a value is expected to be refused. Zero is refused however it is written, and so
// are signs, exponents, commas and trailing spaces.
TEST(ExchangeRate, text_initialiser_takes_only_positive_plain_decimals) {
    struct Case {
        std::string text;
        std::optional<std::string> valueText;
    } cases[] = {
        {"1.0837", "1.0837"},     {"157.250", "157.25"},
        {"0.000001", "0.000001"}, {"10", "10"},
        {"0", std::nullopt},      {"0.000", std::nullopt},
        {"-0", std::nullopt},     {"-1.2", std::nullopt},
        {"", std::nullopt},       {"rate", std::nullopt},
        {"1,0837", std::nullopt}, // a comma is never a decimal mark
        {"1.08e2", std::nullopt}, {"1.08 ", std::nullopt},
    };
    for (const auto& c : cases) {
        auto built = ExchangeRate::fromText(Currency::eur(), Currency::usd(), c.text, someDay(),
                                            ExchangeRate::Source::user);
        // Stops the test on a disagreement, so that the optionals read below are both set or both
        // empty.
        ASSERT_EQ(built.has_value(), c.valueText.has_value()) << c.text;
        if (built) {
            EXPECT_EQ(built->valueText(), *c.valueText);
            // Writing a rate and reading it back must give an equal rate, even when the text was
            // shortened, as "157.250" is to "157.25".
            EXPECT_EQ(ExchangeRate::fromText(Currency::eur(), Currency::usd(), built->valueText(),
                                             someDay(), ExchangeRate::Source::user),
                      built);
        }
    }
}

// The raw texts are spelled out here, so renaming an enumerator cannot change them unnoticed. The
// order of the list counts as well, since it is compared position by position with allCases.
TEST(ExchangeRate, sources_read_and_write_their_raw_values_exactly) {
    using Source = ExchangeRate::Source;
    const std::vector<std::pair<Source, std::string>> expected = {
        {Source::ecb, "ecb"},   {Source::ecbCross, "ecb-cross"}, {Source::bam, "bam"},
        {Source::user, "user"}, {Source::document, "document"},
    };
    auto all = allCases<Source>();
    // Guards the indexing below, and makes a newly added source fail until it is listed here with
    // its raw text.
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(all[i], expected[i].first);
        EXPECT_EQ(toRaw(expected[i].first), expected[i].second);
        EXPECT_EQ(fromRaw<Source>(expected[i].second), expected[i].first);
    }
    // Reading is exact: neither another letter case nor the enumerator's own name stands in for
    // the raw text "ecb-cross".
    EXPECT_EQ(fromRaw<Source>("ECB"), std::nullopt);
    EXPECT_EQ(fromRaw<Source>("ecbCross"), std::nullopt);
    EXPECT_EQ(fromRaw<Source>(""), std::nullopt);
}

// Values compare as numbers, so 1.08 and 1.0800 make equal rates that must also hash alike. Each
// inequality below then changes a single field against the base, so that an equality that forgot
// this field would be caught.
TEST(ExchangeRate, equality_covers_every_field) {
    ExchangeRate base = rate("EUR", "USD", "1.08");
    EXPECT_EQ(base, rate("EUR", "USD", "1.0800"));
    EXPECT_EQ(std::hash<ExchangeRate>{}(base),
              std::hash<ExchangeRate>{}(rate("EUR", "USD", "1.080")));
    ExchangeRate other = base;
    other.source = ExchangeRate::Source::user;
    EXPECT_NE(base, other);
    other = base;
    other.date = LocalDate::make(2025, 3, 15).value();
    EXPECT_NE(base, other);
    EXPECT_NE(base, rate("EUR", "GBP", "1.08"));
    EXPECT_NE(base, rate("EUR", "USD", "1.0801"));
}

// The result is the minor amount times the rate, shifted by the difference in decimals and rounded
// half to even. 1000 euro cents at 157.25 are 10 × 157.25 = 1572.5 yen, which goes to the even
// 1572. 1005 cents at 0.5 give 502.5 and so 502, while 1015 give 507.5 and so 508.
TEST(Conversion, rounds_once_half_even_at_the_target_decimals) {
    // The yen to CLF rows go from 0 decimals to 4: 1 yen at 0.00025 is 2.5 units and becomes 2, 3
    // yen are 7.5 and become 8. The last two rows hold the 64-bit limits, which must come through
    // exactly when the result fits.
    struct Case {
        Money from;
        ExchangeRate with;
        Money expected;
    } cases[] = {
        {amount(10000, "USD"), rate("USD", "EUR", "0.9234"), amount(9234, "EUR")},
        {amount(1005, "USD"), rate("USD", "EUR", "0.5"), amount(502, "EUR")},
        {amount(1015, "USD"), rate("USD", "EUR", "0.5"), amount(508, "EUR")},
        {amount(1000, "EUR"), rate("EUR", "JPY", "157.25"), amount(1572, "JPY")},
        {amount(1003, "EUR"), rate("EUR", "JPY", "157.25"), amount(1577, "JPY")},
        {amount(1234, "EUR"), rate("EUR", "EUR", "1"), amount(1234, "EUR")},
        {amount(100, "EUR"), rate("EUR", "KWD", "0.33333"), amount(333, "KWD")},
        {amount(0, "EUR"), rate("EUR", "MAD", "10.8765"), amount(0, "MAD")},
        {amount(1, "JPY"), rate("JPY", "CLF", "0.00025"), amount(2, "CLF")},
        {amount(3, "JPY"), rate("JPY", "CLF", "0.00025"), amount(8, "CLF")},
        {amount(int64Min, "JPY"), rate("JPY", "JPY", "1"), amount(int64Min, "JPY")},
        {amount(int64Max, "EUR"), rate("EUR", "JPY", "1"), amount(int64Max / 100, "JPY")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Conversion::convert(c.from, c.with), c.expected)
            << c.from.description() << " at " << c.with.valueText();
    }
}

// Rounding must be symmetric around zero. One cent at 0.9234 is 9.234 thousandths of a dinar and
// rounds to 9, so minus one cent must give -9; rounding downwards would give -10, and a credit
// note would no longer cancel its invoice.
TEST(Conversion, a_credit_note_converts_to_the_negative_of_its_magnitude) {
    for (std::string_view value : {"0.5", "0.9234", "157.25", "0.33333", "1.0000000001"}) {
        for (std::int64_t minor : {1, 5, 1005, 1015, 123457, 999999999}) {
            ExchangeRate usdToKwd = rate("USD", "KWD", value);
            Money credit = Conversion::convert(amount(-minor, "USD"), usdToKwd);
            Money debit = Conversion::convert(amount(minor, "USD"), usdToKwd);
            EXPECT_EQ(credit.minor, -debit.minor) << minor << " at " << value;
        }
    }
}

// Both refusals are MoneyErrors, so the tests look at the error itself and not just at its type.
TEST(Conversion, refuses_amounts_of_another_currency_and_results_beyond_64_bits) {
    ExchangeRate usdToEur = rate("USD", "EUR", "0.9");
    try {
        Conversion::convert(amount(100, "GBP"), usdToEur);
        FAIL() << "converted an amount in the wrong currency";
    } catch (const MoneyError& error) {
        // The order of the two currencies matters: first the one of the amount, then the one the
        // rate converts from.
        EXPECT_EQ(error, MoneyError::currencyMismatch(Currency::gbp(), Currency::usd()));
    }
    // A wrong currency in one part is enough to refuse the whole, even when the net and the total
    // are absent.
    EXPECT_THROW(Conversion::convert(std::nullopt, amount(1, "EUR"), std::nullopt, usdToEur),
                 MoneyError);

    // The largest amount overflows by a tiny rise in the rate, or at a rate of 1 by the two
    // decimals gained from yen to euro. In the last row the amount is small and the rate is
    // 10^150, so the product is a valid Decimal and only the step to 64 bits can refuse it.
    struct Case {
        Money from;
        ExchangeRate with;
    } overflowing[] = {
        {amount(int64Max, "EUR"), rate("EUR", "USD", "1.0000000001")},
        {amount(int64Min, "EUR"), rate("EUR", "USD", "1.0000000001")},
        {amount(int64Max, "JPY"), rate("JPY", "EUR", "1")},
        {amount(2, "EUR"), rate("EUR", "USD", "1" + std::string(150, '0'))},
    };
    for (const auto& c : overflowing) {
        EXPECT_THROW(Conversion::convert(c.from, c.with), MoneyError) << c.from.description();
        try {
            Conversion::convert(c.from, c.with);
        } catch (const MoneyError& error) {
            EXPECT_EQ(error.errorCase(), MoneyError::Case::overflow);
        }
    }
}

// Net, VAT and total are each rounded on their own, so the parts may miss the total. At 10.8765,
// 1001, 200 and 1201 become 10887.3765, 2175.3 and 13062.6765, rounded to 10887, 2175 and 13063.
// The parts add up to 13062, so the VAT takes the missing unit and becomes 2176, and the remainder
// of 1 is reported.
TEST(Conversion, the_rounding_remainder_moves_into_the_vat) {
    using Amounts = std::optional<Money>;
    ExchangeRate eurToMad = rate("EUR", "MAD", "10.8765");
    // A half rate makes the parts exceed the total: 3 and 3 each become 1.5 and round to 2, but 6
    // becomes 3. The remainder is 3 - 4 = -1, which brings the VAT down to 1.
    ExchangeRate half = rate("EUR", "USD", "0.5");
    // When the net, the VAT or the total is absent there is no sum to correct. The amounts present
    // keep their own rounding, so the VAT stays 2175, and the remainder is zero in the target
    // currency.
    struct Case {
        const char* name;
        Amounts net, vat, total;
        ExchangeRate with;
        ConvertedAmounts expected;
    } cases[] = {
        {"one unit short",
         amount(1001, "EUR"),
         amount(200, "EUR"),
         amount(1201, "EUR"),
         eurToMad,
         {amount(10887, "MAD"), amount(2176, "MAD"), amount(13063, "MAD"), amount(1, "MAD")}},
        {"one unit over",
         amount(3, "EUR"),
         amount(3, "EUR"),
         amount(6, "EUR"),
         half,
         {amount(2, "USD"), amount(1, "USD"), amount(3, "USD"), amount(-1, "USD")}},
        {"already adding up",
         amount(10000, "EUR"),
         amount(2000, "EUR"),
         amount(12000, "EUR"),
         eurToMad,
         {amount(108765, "MAD"), amount(21753, "MAD"), amount(130518, "MAD"), amount(0, "MAD")}},
        {"no vat",
         amount(1001, "EUR"),
         std::nullopt,
         amount(1201, "EUR"),
         eurToMad,
         {amount(10887, "MAD"), std::nullopt, amount(13063, "MAD"), amount(0, "MAD")}},
        {"no net",
         std::nullopt,
         amount(200, "EUR"),
         amount(1201, "EUR"),
         eurToMad,
         {std::nullopt, amount(2175, "MAD"), amount(13063, "MAD"), amount(0, "MAD")}},
        {"no total",
         amount(1001, "EUR"),
         amount(200, "EUR"),
         std::nullopt,
         eurToMad,
         {amount(10887, "MAD"), amount(2175, "MAD"), std::nullopt, amount(0, "MAD")}},
        {"nothing",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         eurToMad,
         {std::nullopt, std::nullopt, std::nullopt, amount(0, "MAD")}},
    };
    for (const auto& c : cases) {
        ConvertedAmounts result = Conversion::convert(c.net, c.vat, c.total, c.with);
        EXPECT_EQ(result, c.expected) << c.name;
        // Equal results must hash alike, including those with absent amounts.
        EXPECT_EQ(std::hash<ConvertedAmounts>{}(result), std::hash<ConvertedAmounts>{}(c.expected))
            << c.name;
    }
}

// At a rate of 1 the remainder is 0 minus twice the 64-bit maximum. The corrected VAT itself would
// fit, so the refusal has to come from computing the remainder, not from checking the final
// amounts.
TEST(Conversion, a_remainder_beyond_64_bits_is_refused_rather_than_wrapped) {
    ExchangeRate same = rate("JPY", "JPY", "1");
    EXPECT_THROW(Conversion::convert(amount(int64Max, "JPY"), amount(int64Max, "JPY"),
                                     amount(0, "JPY"), same),
                 MoneyError);
}

// Conversions in every minor-unit size, from tiny amounts to the 64-bit
// limits, at rates of 1 to 12 significant digits, checked against Python.
TEST(Conversion, agrees_with_python_decimal_on_generated_cases) {
    // One currency for each count of decimals in use: 0, 2, 3 and 4. The pairs drawn below
    // therefore shift the amount both up and down.
    const std::vector<Currency> bySize = {currency("JPY"), currency("EUR"), currency("KWD"),
                                          currency("CLF")};
    // The fixed seed repeats the same cases from run to run, so a reported mismatch can be
    // reproduced.
    std::mt19937_64 random(7310);
    auto below = [&random](std::uint64_t n) { return random() % n; };

    std::vector<std::pair<Money, ExchangeRate>> conversions;
    auto addRate = [&](Money from, Currency to, const std::string& value) {
        auto built = ExchangeRate::fromText(from.currency, to, value, someDay(),
                                            ExchangeRate::Source::document);
        // Inside the lambda this only leaves the lambda: the rate is reported and skipped, and the
        // test goes on with the others.
        ASSERT_TRUE(built) << value;
        conversions.emplace_back(from, *built);
    };
    // the worked examples
    addRate(amount(10000, "USD"), currency("EUR"), "0.9234");
    addRate(amount(1005, "USD"), currency("EUR"), "0.5");
    addRate(amount(1015, "USD"), currency("EUR"), "0.5");
    addRate(amount(1000, "EUR"), currency("JPY"), "157.25");
    addRate(amount(1003, "EUR"), currency("JPY"), "157.25");
    addRate(amount(1001, "EUR"), currency("MAD"), "10.8765");
    addRate(amount(200, "EUR"), currency("MAD"), "10.8765");
    addRate(amount(1201, "EUR"), currency("MAD"), "10.8765");
    addRate(amount(100, "EUR"), currency("KWD"), "0.33333");

    // Short rates ending in 5 often land exactly on a half, which random digits would rarely do.
    const char* ties[] = {"0.5", "0.25", "0.125", "0.0625", "1.5", "2.5", "0.05", "0.005"};
    for (int i = 0; i < 3000; ++i) {
        std::int64_t minor = 0;
        // A quarter of the amounts lies within 1000 of the largest value and a quarter within 1000
        // of the smallest, where overflow begins. The rest spreads over the lengths in between.
        switch (below(4)) {
        case 0:
            minor = int64Max - static_cast<std::int64_t>(below(1000));
            break;
        case 1:
            minor = int64Min + static_cast<std::int64_t>(below(1000));
            break;
        default: {
            std::uint64_t digits = 1 + below(19);
            // The bound of 9 × 10^18 is below the 64-bit maximum, so the cast and the change of
            // sign below cannot overflow.
            std::uint64_t magnitude = random() % 9'000'000'000'000'000'000ULL;
            // Drops one digit per round: for a length of 3 the loop divides 16 times, which leaves
            // at most 3 digits. Zero may come out and is a valid amount.
            for (std::uint64_t d = digits; d < 19; ++d) {
                magnitude /= 10;
            }
            minor = static_cast<std::int64_t>(magnitude) * (below(2) == 0 ? 1 : -1);
        }
        }
        std::string value;
        if (below(5) == 0) {
            value = ties[below(std::size(ties))];
        } else {
            std::string digits = std::to_string(1 + below(999'999'999'999ULL));
            // Keeps a random prefix. The number starts at 1, so its first digit is not zero and
            // the rate stays positive, as fromText requires.
            digits.resize(1 + below(digits.size()));
            // The place of the decimal point, from -4 to 12, counted from the left of the digits.
            // For "75", -2 gives "0.0075", 1 gives "7.5" and 4 gives "7500".
            auto point = static_cast<std::int64_t>(below(17)) - 4;
            if (point <= 0) {
                value = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
            } else if (static_cast<std::size_t>(point) >= digits.size()) {
                value = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
            } else {
                value = digits.substr(0, static_cast<std::size_t>(point)) + "." +
                        digits.substr(static_cast<std::size_t>(point));
            }
        }
        addRate(Money{minor, bySize[below(4)]}, bySize[below(4)], value);
    }

    std::vector<std::string> cases;
    std::vector<std::string> ours;
    for (const auto& [from, with] : conversions) {
        // The oracle is given the counts of decimals instead of the currencies: 1005 dollar cents
        // at 0.5 into euros is the line "convert 1005 2 0.5 2".
        cases.push_back("convert " + std::to_string(from.minor) + " " +
                        std::to_string(from.currency.minorUnits()) + " " + with.valueText() + " " +
                        std::to_string(with.to.minorUnits()));
        try {
            ours.push_back(std::to_string(Conversion::convert(from, with).minor));
        } catch (const MoneyError& error) {
            // Overflow is the one error a generated case may raise, and it is compared as a word
            // like any other answer.
            EXPECT_EQ(error.errorCase(), MoneyError::Case::overflow);
            ours.push_back("overflow");
        }
    }

    auto answers = testing::askDecimalOracle(cases);
    ASSERT_EQ(answers.size(), cases.size());
    int mismatches = 0;
    // Stops after 20 mismatches, since one arithmetic error could otherwise print thousands.
    for (std::size_t i = 0; i < cases.size() && mismatches < 20; ++i) {
        if (answers[i] != ours[i]) {
            ++mismatches;
            ADD_FAILURE() << cases[i] << "\n  python: " << answers[i] << "\n  ours:   " << ours[i];
        }
    }
}

} // namespace conversion_test
} // namespace rz
