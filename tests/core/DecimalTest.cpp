/*
 * Checks the Decimal number type: reading and writing text, its range, rounding, comparison,
 * arithmetic and the step to 64-bit integers. Hand-written cases sit on the edges, where a digit
 * is rounded away or the exponent runs out. The last test draws random operands, records each
 * operation as a text line next to the answer computed here, and has a Python oracle answer the
 * same lines. Bad or too large text gives an empty optional, while arithmetic that leaves the
 * range throws DecimalError, and the tests treat the two differently.
 */
#include "core/Decimal.h"

#include "oracle/PythonOracle.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace rz {
namespace decimal_test {

// For literals that must parse. A bad one is reported and replaced by zero, so the test fails with
// the text named instead of reading an empty optional.
Decimal number(std::string_view text) {
    auto value = Decimal::fromText(text);
    if (!value) {
        ADD_FAILURE() << "not a number: " << text;
        return Decimal();
    }
    return *value;
}

// The largest coefficient: one more significant digit forces rounding.
const std::string max38 = std::string(38, '9');

// Rounding looks at everything beyond the 38th digit. A dropped 5 alone is a tie and goes to the
// even neighbour, so an ending of 15 and one of 25 both become 20. In 251 the dropped 51 is more
// than half, so the 2 rises to 3 and the text ends in 300. With 39 nines the carry runs through
// all digits and gives 10^39.
TEST(Decimal, reads_the_plain_form_and_writes_it_back_without_trailing_zeros) {
    struct Case {
        std::string text;
        std::optional<std::string> written;
    } cases[] = {
        {"1.0837", "1.0837"},
        {"12.340", "12.34"},
        {"-0.50", "-0.5"},
        {"-0", "0"},
        {"0.000", "0"},
        {"007", "7"},
        {"1200", "1200"},
        {".5", "0.5"},
        {"5.", "5"},
        {"0.000001", "0.000001"},
        {max38, max38},
        {"0." + max38, "0." + max38},
        // 39 significant digits round half-even to 38
        {"1" + std::string(37, '0') + "5", "1" + std::string(37, '0') + "0"},
        {"1" + std::string(36, '0') + "15", "1" + std::string(36, '0') + "20"},
        {"1" + std::string(36, '0') + "25", "1" + std::string(36, '0') + "20"},
        {"1" + std::string(36, '0') + "251", "1" + std::string(36, '0') + "300"},
        // a number with more than 38 digits and rounding up to a new digit
        {max38 + "9", "1" + std::string(39, '0')},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e5", std::nullopt},
        {"1.5abc", std::nullopt},
        {" 1.5", std::nullopt},
        {"1.5 ", std::nullopt},
        {"+1.5", std::nullopt},
        {"--1", std::nullopt},
        {"1 000", std::nullopt},
        {"\xd9\xa1\xd9\xa2", std::nullopt}, // Arabic-Indic 12
        {"nan", std::nullopt},
    };
    for (const auto& c : cases) {
        auto value = Decimal::fromText(c.text);
        ASSERT_EQ(value.has_value(), c.written.has_value()) << c.text;
        if (value) {
            EXPECT_EQ(value->text(), *c.written) << c.text;
        }
    }
}

// Zero has no sign, whether it is read as "-0.0" or negated. Otherwise equal zeros could differ in
// hash or be written as "-0".
TEST(Decimal, equal_numbers_written_differently_are_equal_and_hash_alike) {
    EXPECT_EQ(number("1.50"), number("1.5"));
    EXPECT_EQ(std::hash<Decimal>{}(number("1.50")), std::hash<Decimal>{}(number("1.5")));
    EXPECT_EQ(number("-0.0"), Decimal());
    EXPECT_EQ(Decimal(1200), number("1200.00"));
    EXPECT_EQ(-Decimal(), Decimal());
    EXPECT_FALSE((-Decimal()).isNegative());
}

// The largest value has 165 digits, 38 nines and 127 zeros. 10^164 still fits, as 10^37 times
// 10^127, but 10^165 would need a coefficient of 39 digits.
TEST(Decimal, the_range_ends_at_38_digits_times_ten_to_the_127) {
    std::string largest = max38 + std::string(127, '0');
    ASSERT_TRUE(Decimal::fromText(largest));
    EXPECT_EQ(Decimal::fromText(largest)->text(), largest);
    EXPECT_FALSE(Decimal::fromText("1" + std::string(165, '0')));
    // rounding up to 39 digits is what pushes this one out of range
    EXPECT_FALSE(Decimal::fromText(max38 + "9" + std::string(126, '0')));

    Decimal big = *Decimal::fromText(largest);
    // Adds one unit in the last kept place. The carry turns 38 nines into 10^38, and the exponent
    // cannot rise to absorb it.
    EXPECT_THROW((void)(big + Decimal(1).timesPowerOfTen(127)), DecimalError);
    EXPECT_THROW((void)(big * Decimal(10)), DecimalError);
    EXPECT_THROW((void)Decimal(1).timesPowerOfTen(165), DecimalError);
    // A shift this large must be refused as out of range, without the sum of the exponents
    // wrapping around.
    EXPECT_THROW((void)Decimal(1).timesPowerOfTen(std::numeric_limits<std::int64_t>::max()),
                 DecimalError);
    EXPECT_EQ(Decimal(1).timesPowerOfTen(164).text(), "1" + std::string(164, '0'));
    EXPECT_EQ(Decimal::fromText("1" + std::string(164, '0'))->timesPowerOfTen(-164), Decimal(1));
}

// Too small is not an error, unlike too large: the value is rounded to a multiple of 10^-128. 5 ×
// 10^-129 is exactly half of that and goes to the even zero, while 5.1 × 10^-129 goes up to
// 10^-128.
TEST(Decimal, values_below_the_smallest_exponent_round_half_even_into_it) {
    std::string tiny = "0." + std::string(127, '0') + "1"; // 10^-128
    EXPECT_EQ(Decimal::fromText(tiny)->text(), tiny);
    EXPECT_EQ(Decimal::fromText("0." + std::string(128, '0') + "5")->text(), "0");
    EXPECT_EQ(Decimal::fromText("0." + std::string(128, '0') + "51")->text(), tiny);
    // Even the most negative shift gives plain zero.
    EXPECT_EQ(Decimal(5).timesPowerOfTen(std::numeric_limits<std::int64_t>::min()), Decimal());
    EXPECT_EQ((*Decimal::fromText(tiny) * *Decimal::fromText(tiny)), Decimal());
}

// The sign does not change the direction of a tie: 2.5 gives 2 and -2.5 gives -2. A result of zero
// loses its minus sign, as for -0.4. In the last row the text has 39 digits, so it is already
// rounded to 10^38 when it is read.
TEST(Decimal, rounding_to_a_whole_number_sends_halves_to_the_even_neighbour) {
    struct Case {
        std::string value;
        std::string rounded;
    } cases[] = {
        {"0.5", "0"},       {"1.5", "2"},
        {"2.5", "2"},       {"-2.5", "-2"},
        {"-3.5", "-4"},     {"2.51", "3"},
        {"2.4999999", "2"}, {"-0.4", "0"},
        {"1572.5", "1572"}, {"502.5", "502"},
        {"507.5", "508"},   {"12", "12"},
        {"0.0000001", "0"}, {max38 + ".5", "1" + std::string(38, '0')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(number(c.value).roundedToInteger().text(), c.rounded) << c.value;
    }
}

// Fractions are refused, not rounded. 92233720368547758070 is the 64-bit maximum times ten, so a
// check of the digits that ignored the exponent would let it through.
TEST(Decimal, int64_conversion_reports_fractions_and_values_that_do_not_fit) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::string value;
        std::optional<std::int64_t> expected;
    } cases[] = {
        {"9223372036854775807", max},
        {"-9223372036854775808", min},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"1" + std::string(19, '0'), std::nullopt},
        {"1" + std::string(18, '0'), 1'000'000'000'000'000'000},
        {"92233720368547758070", std::nullopt},
        {"12.5", std::nullopt},
        {"-0", 0},
        {"-1200", -1200},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(number(c.value).toInt64(), c.expected) << c.value;
    }
    // The smallest integer has no positive counterpart in 64 bits, so building a Decimal from it
    // cannot simply negate it.
    EXPECT_EQ(Decimal(min).text(), "-9223372036854775808");
    EXPECT_EQ(Decimal(min).toInt64(), min);
}

// Numbers of different exponents must be compared by value: 0.1 is above 0.09 although its digits,
// 1 against 9, are smaller.
TEST(Decimal, compares_by_value_across_signs_and_exponents) {
    struct Case {
        std::string a, b;
        int order;
    } cases[] = {
        {"1", "2", -1},     {"-1", "-2", 1},      {"0", "-0.001", 1},
        {"0.1", "0.09", 1}, {"100", "99.999", 1}, {"1.50", "1.5", 0},
        {"-5", "3", -1},    {"0", "0", 0},        {"1000000", "1000000.000", 0},
    };
    for (const auto& c : cases) {
        auto order = number(c.a) <=> number(c.b);
        // An ordering is no number, so it is reduced to -1, 0 or 1 to match the table.
        EXPECT_EQ(order < 0 ? -1 : (order > 0 ? 1 : 0), c.order) << c.a << " vs " << c.b;
    }
}

// Random decimals in the plain text form: up to 38 digits, sometimes more, at
// exponents mostly near one, sometimes at the ends of the range.
class RandomDecimals {
public:
    explicit RandomDecimals(std::uint64_t seed) : engine_(seed) {}

    // A number from 0 to n - 1; n must not be zero.
    std::uint64_t below(std::uint64_t n) { return engine_() % n; }

    std::string digits(std::size_t count) {
        std::string result;
        for (std::size_t i = 0; i < count; ++i) {
            result.push_back(static_cast<char>('0' + below(10)));
        }
        // Without a leading zero the text really has the length asked for, which the cases around
        // 38 digits depend on.
        if (result[0] == '0') {
            result[0] = static_cast<char>('1' + below(9));
        }
        return result;
    }

    // Writes digits times 10^exponent without an exponent sign. "12" with 3 gives "12000", and
    // "123" with -5 gives "0.00123".
    static std::string plainText(bool negative, std::string digits, std::int64_t exponent) {
        if (exponent >= 0) {
            digits.append(static_cast<std::size_t>(exponent), '0');
        } else {
            auto fraction = static_cast<std::size_t>(-exponent);
            // Pads until one digit stands before the point. "123" with -3 becomes "0123" and then
            // "0.123"; equal lengths need the zero too.
            if (digits.size() <= fraction) {
                digits.insert(0, fraction + 1 - digits.size(), '0');
            }
            digits.insert(digits.size() - fraction, ".");
        }
        return (negative ? "-" : "") + digits;
    }

    std::string text() {
        // One text in eight has 39 to 46 digits and so must be rounded on reading.
        std::size_t count = below(8) == 0 ? 39 + below(8) : 1 + below(38);
        // One exponent in ten is drawn from -170 to 169, past both ends of the range, the others
        // from -30 to 29.
        std::int64_t exponent = below(10) == 0 ? static_cast<std::int64_t>(below(340)) - 170
                                               : static_cast<std::int64_t>(below(60)) - 30;
        return plainText(below(2) == 0, digits(count), exponent);
    }

    // Draws again when a text is out of range. Nine exponents in ten are moderate, so this soon
    // ends.
    Decimal value() {
        for (;;) {
            if (auto parsed = Decimal::fromText(text())) {
                return *parsed;
            }
        }
    }

private:
    std::mt19937_64 engine_;
};

// Runs the operation at once and turns a DecimalError into the word compared with the oracle's
// answer, so overflow is checked like any result.
template <typename Operation>
std::string orOverflow(Operation operation) {
    try {
        return operation().text();
    } catch (const DecimalError&) {
        return "overflow";
    }
}

TEST(Decimal, agrees_with_python_decimal_on_generated_cases) {
    RandomDecimals random(20240611);
    std::vector<std::string> cases;
    std::vector<std::string> ours;
    // Adds a line and its answer together, which keeps both lists matched by index.
    auto add = [&](std::string line, std::string answer) {
        cases.push_back(std::move(line));
        ours.push_back(std::move(answer));
    };

    for (int i = 0; i < 1500; ++i) {
        std::string text = random.text();
        auto parsed = Decimal::fromText(text);
        add("parse " + text, parsed ? parsed->text() : "none");
        if (parsed) {
            // Text that was written must read back as the same value, although the first reading
            // may have rounded.
            EXPECT_EQ(Decimal::fromText(parsed->text()), parsed) << text;
        }
    }
    for (int i = 0; i < 1500; ++i) {
        Decimal a = random.value();
        Decimal b = random.value();
        // operands close in size exercise carries and cancellation
        if (i % 3 == 0) {
            // Moves the added value down by 0 to 44 places, so its digits overlap those of a by
            // varying amounts or fall beyond the 38 that are kept.
            b = a + random.value().timesPowerOfTen(-static_cast<std::int64_t>(random.below(45)));
        }
        // The operands are sent as a and b write them, after any rounding, so that Python starts
        // from the same values.
        std::string operands = a.text() + " " + b.text();
        add("add " + operands, orOverflow([&] { return a + b; }));
        add("sub " + operands, orOverflow([&] { return a - b; }));
        add("mul " + operands, orOverflow([&] { return a * b; }));
        auto order = a <=> b;
        add("cmp " + operands, order < 0 ? "-1" : (order > 0 ? "1" : "0"));
        // Shifts from -200 to 199 can leave the range at the top and vanish to zero at the bottom.
        auto shift = static_cast<std::int64_t>(random.below(400)) - 200;
        add("shift " + a.text() + " " + std::to_string(shift),
            orOverflow([&] { return a.timesPowerOfTen(shift); }));
    }
    for (int i = 0; i < 1000; ++i) {
        // halves and near-halves at scale 0, and whole numbers near 64-bit limits
        std::string text = i % 2 == 0 ? random.digits(1 + random.below(20)) + "." +
                                            (i % 4 == 0 ? "5" : random.digits(1 + random.below(3)))
                                      : random.digits(18 + random.below(3));
        if (random.below(2) == 0) {
            text = "-" + text;
        }
        Decimal value = number(text);
        add("round " + value.text(), value.roundedToInteger().text());
        // After rounding no fraction is left, so "none" can only mean that the number does not fit
        // in 64 bits.
        auto whole = value.roundedToInteger();
        auto converted = whole.toInt64();
        add("int64 " + whole.text(), converted ? std::to_string(*converted) : "none");
    }
    for (int i = 0; i < 500; ++i) {
        // products whose 39th digit is exactly 5: ties at 38 digits
        std::string coefficient = random.digits(38);
        // An odd number times 5 ends in 5, as 3 × 5 = 15; an even one would end in 0 and leave no
        // tie.
        coefficient.back() = static_cast<char>('1' + 2 * random.below(5)); // odd
        Decimal a = number(coefficient);
        // One of 0.5, 5, 50, 500 or 5000: the digit stays 5 and only the exponent changes.
        Decimal half = number("0.5").timesPowerOfTen(static_cast<std::int64_t>(random.below(5)));
        add("mul " + a.text() + " " + half.text(), orOverflow([&] { return a * half; }));
    }

    auto answers = testing::askDecimalOracle(cases);
    // Answers are matched to cases by position, so a missing one must stop the test here.
    ASSERT_EQ(answers.size(), cases.size());
    int mismatches = 0;
    for (std::size_t i = 0; i < cases.size() && mismatches < 20; ++i) {
        if (answers[i] != ours[i]) {
            ++mismatches;
            ADD_FAILURE() << cases[i] << "\n  python: " << answers[i] << "\n  ours:   " << ours[i];
        }
    }
}

} // namespace decimal_test
} // namespace rz
