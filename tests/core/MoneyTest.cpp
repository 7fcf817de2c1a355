/*
 * Exercises Money from text to arithmetic, sums, display, hashing and JSON, with the limits of
 * int64 as recurring edge cases. MoneyError is thrown by the parser and the arithmetic, so two
 * helpers turn a call into a variant of result or error that a table row can compare. The shown
 * overloads then make both sides readable when a row fails. JSON that cannot be read is expected
 * to raise DataCorrupted instead.
 */
#include "core/Money.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <variant>
#include <vector>

namespace rz {
namespace money_test {

// In a currency with two decimals this is 92233720368547758.07, the largest amount in the parser
// table.
constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();

Currency currency(std::string_view code) {
    return Currency::fromCode(code).value();
}

// The parser's outcome: minor units, or the error it threw.
std::variant<std::int64_t, MoneyError> parsed(std::string_view text, Currency in) {
    // Catches MoneyError alone; an exception of another type escapes and fails the test.
    try {
        return Money::parse(text, in).minor;
    } catch (const MoneyError& error) {
        return error;
    }
}

// Takes a callable so that the throw happens inside the try block and not while a table row is
// being built. The operation runs at once, so lambdas that capture locals by reference are fine.
template <typename Operation>
std::variant<Money, MoneyError> outcome(Operation operation) {
    try {
        return operation();
    } catch (const MoneyError& error) {
        return error;
    }
}

std::string shown(const MoneyError& error) {
    // The branches are if constexpr because each payload type has its own members, and the others
    // would not compile. The last branch takes whatever is left, so a new kind of payload needs a
    // branch of its own or it prints as "overflow".
    return std::visit(
        [](const auto& payload) -> std::string {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, MoneyError::CurrencyMismatch>) {
                return "currencyMismatch(" + payload.receiver.code() + ", " +
                       payload.argument.code() + ")";
            } else if constexpr (std::is_same_v<Payload, MoneyError::NotAnAmount>) {
                return "notAnAmount(\"" + payload.text + "\")";
            } else if constexpr (std::is_same_v<Payload, MoneyError::TooManyDecimals>) {
                return "tooManyDecimals(\"" + payload.text + "\", " + payload.currency.code() + ")";
            } else {
                return "overflow";
            }
        },
        error.payload());
}

std::string shown(const std::variant<std::int64_t, MoneyError>& result) {
    if (const auto* minor = std::get_if<std::int64_t>(&result)) {
        return std::to_string(*minor);
    }
    return shown(std::get<MoneyError>(result));
}

std::string shown(const std::variant<Money, MoneyError>& result) {
    if (const auto* money = std::get_if<Money>(&result)) {
        return money->description();
    }
    return shown(std::get<MoneyError>(result));
}

// Space separators and tabs around the number are dropped, but line breaks and zero-width spaces
// are not. A digit must come before the point, though none need follow it. Missing decimals are
// filled with zeros: "12.3" in EUR gives 12 units and 30 cents, so 1230. The error keeps the text
// as it was given, outer spaces included. The range is symmetric: -92233720368547758.08 would
// equal int64Min, yet it counts as overflow.
TEST(Money, parser_reads_only_the_plain_machine_form) {
    const Currency eur = Currency::eur();
    const Currency jpy = currency("JPY");
    const Currency clf = currency("CLF");
    auto notAnAmount = [](std::string_view text) { return MoneyError::notAnAmount(text); };
    struct Case {
        // A \x escape swallows each hexadecimal digit after it, so a text that goes on with a
        // digit after one is split into two literals.
        std::string text;
        Currency in;
        // A plain number selects the int64_t alternative and stands for minor units.
        std::variant<std::int64_t, MoneyError> expected;
    } cases[] = {
        {"12.34", eur, 1234},
        {" 12.34\t", eur, 1234},
        {"\xc2\xa0"
         "12.34\xe3\x80\x80",
         eur, 1234},                   // no-break space before, ideographic space after
        {"\xe2\x80\x89-5", eur, -500}, // thin space
        {"12.34\n", eur, notAnAmount("12.34\n")},
        {"\n12.34", eur, notAnAmount("\n12.34")},
        {"12.34\xe2\x80\xa8", eur, notAnAmount("12.34\xe2\x80\xa8")}, // line separator
        {"\xe2\x80\x8b"
         "12",
         eur,
         notAnAmount("\xe2\x80\x8b"
                     "12")}, // zero-width space is not a space separator
        {"12\xff", eur, notAnAmount("12\xff")},
        {"12", eur, 1200},
        {"12.3", eur, 1230},
        {"12.", eur, 1200},
        {".5", eur, notAnAmount(".5")},
        {"0012.50", eur, 1250},
        {"-0.50", eur, -50},
        {"-0", eur, 0},
        {"-", eur, notAnAmount("-")},
        {"", eur, notAnAmount("")},
        {"--5", eur, notAnAmount("--5")},
        {"+5", eur, notAnAmount("+5")},
        {"- 5", eur, notAnAmount("- 5")},
        {"1,234.56", eur, notAnAmount("1,234.56")},
        {"1 234", eur, notAnAmount("1 234")},
        {"12.3.4", eur, notAnAmount("12.3.4")},
        {"12\xe2\x82\xac", eur, notAnAmount("12\xe2\x82\xac")},
        {"\xd9\xa1\xd9\xa2", eur, notAnAmount("\xd9\xa1\xd9\xa2")}, // Arabic-Indic 12
        {"12.34a", eur, notAnAmount("12.34a")},
        {"12.345", eur, MoneyError::tooManyDecimals("12.345", eur)},
        {" 12.345", eur, MoneyError::tooManyDecimals(" 12.345", eur)},
        {"12.5", jpy, MoneyError::tooManyDecimals("12.5", jpy)},
        {"12.", jpy, 12},
        {"0.0001", clf, 1},
        {"92233720368547758.07", eur, int64Max},
        {"-92233720368547758.07", eur, -int64Max},
        {"00000000000000000000092233720368547758.07", eur, int64Max},
        {"92233720368547758.08", eur, MoneyError::overflow()},
        {"-92233720368547758.08", eur, MoneyError::overflow()},
        {"9223372036854775807", jpy, int64Max},
        {"99999999999999999999999", jpy, MoneyError::overflow()},
    };
    for (const auto& c : cases) {
        auto result = parsed(c.text, c.in);
        // Compares with == inside EXPECT_TRUE so that the message can be built by shown.
        EXPECT_TRUE(result == c.expected)
            << '"' << c.text << "\": " << shown(result) << ", expected " << shown(c.expected);
    }
}

// Mixed currencies are reported with the receiver first and the argument second, so EUR + USD and
// USD - EUR expect different errors. The overflow rows sit one step outside the range, and the
// rows beside them show that the limits themselves can be used.
TEST(Money, checked_arithmetic_refuses_mixed_currencies_and_overflow) {
    const Currency eur = Currency::eur();
    const Currency usd = Currency::usd();
    struct Case {
        const char* name;
        // Already computed when the table is built; the loop below merely compares.
        std::variant<Money, MoneyError> result;
        std::variant<Money, MoneyError> expected;
    } cases[] = {
        {"1.00 + 2.50 EUR", outcome([&] {
             return Money{100, eur}.adding(Money{250, eur});
         }),
         Money{350, eur}},
        {"EUR + USD", outcome([&] {
             return Money{100, eur}.adding(Money{100, usd});
         }),
         MoneyError::currencyMismatch(eur, usd)},
        {"USD - EUR", outcome([&] {
             return Money{100, usd}.subtracting(Money{100, eur});
         }),
         MoneyError::currencyMismatch(usd, eur)},
        {"max + 1", outcome([&] {
             return Money{int64Max, eur}.adding(Money{1, eur});
         }),
         MoneyError::overflow()},
        {"min + -1", outcome([&] {
             return Money{int64Min, eur}.adding(Money{-1, eur});
         }),
         MoneyError::overflow()},
        {"min - 1", outcome([&] {
             return Money{int64Min, eur}.subtracting(Money{1, eur});
         }),
         MoneyError::overflow()},
        {"0 - min", outcome([&] {
             // The exact difference would be 2 to the power 63, one more than int64Max.
             return Money{0, eur}.subtracting(Money{int64Min, eur});
         }),
         MoneyError::overflow()},
        {"-1 - min", outcome([&] {
             // Refused as well, although the difference would be int64Max: in both rows int64Min
             // as the amount taken away gives overflow.
             return Money{-1, eur}.subtracting(Money{int64Min, eur});
         }),
         MoneyError::overflow()},
        {"min + max", outcome([&] {
             // Operands of opposite sign cannot overflow, so the two limits add up to -1.
             return Money{int64Min, eur}.adding(Money{int64Max, eur});
         }),
         Money{-1, eur}},
        {"max - max", outcome([&] {
             return Money{int64Max, eur}.subtracting(Money{int64Max, eur});
         }),
         Money{0, eur}},
        {"operator + across currencies", outcome([&] {
             // The operators throw the same errors as the named methods.
             return Money{1, eur} + Money{1, usd};
         }),
         MoneyError::currencyMismatch(eur, usd)},
        {"operator - past the range", outcome([&] {
             return Money{int64Min, eur} - Money{1, eur};
         }),
         MoneyError::overflow()},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.result == c.expected)
            << c.name << ": " << shown(c.result) << ", expected " << shown(c.expected);
    }
}

TEST(Money, sum_starts_from_zero_and_never_mixes_or_wraps) {
    const Currency eur = Currency::eur();
    // An empty list has no amount to take a currency from, which is why sum is given one.
    EXPECT_EQ(sum(std::vector<Money>{}, eur), Money::zero(eur));
    // The parentheses around Money{...} keep the macro from reading the comma inside the braces as
    // an argument separator.
    EXPECT_EQ(sum(std::vector<Money>{{100, eur}, {-30, eur}, {5, eur}}, eur), (Money{75, eur}));
    EXPECT_THROW(sum(std::vector<Money>{{100, eur}, {1, Currency::usd()}}, eur), MoneyError);
    // A single amount is enough to fail, since it is added to a zero in EUR.
    EXPECT_THROW(sum(std::vector<Money>{{1, Currency::usd()}}, eur), MoneyError);
    // The check applies at each step: int64Max + 1 fails before -5 is reached, although the final
    // total would fit.
    EXPECT_THROW(sum(std::vector<Money>{{int64Max, eur}, {1, eur}, {-5, eur}}, eur), MoneyError);
}

// Small amounts are padded with zeros up to the currency's decimals: -5 in KWD, which has three,
// gives -0.005. The last row shows that Money can hold and print int64Min, a value the parser
// refuses.
TEST(Money, decimal_value_and_texts_keep_the_currency_decimals) {
    struct Case {
        Money money;
        std::string decimal;
        std::string description;
    } cases[] = {
        {{1234, Currency::eur()}, "12.34", "12.34 EUR"},
        {{1234, currency("JPY")}, "1234", "1234 JPY"},
        {{-5, currency("KWD")}, "-0.005", "-0.005 KWD"},
        {{1, currency("KWD")}, "0.001", "0.001 KWD"},
        {{-123456, Currency::eur()}, "-1234.56", "-1234.56 EUR"},
        {{5, Currency::eur()}, "0.05", "0.05 EUR"},
        {{0, currency("JPY")}, "0", "0 JPY"},
        {{int64Min, Currency::eur()}, "-92233720368547758.08", "-92233720368547758.08 EUR"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.money.decimalValue().text(), c.decimal) << c.description;
        EXPECT_EQ(c.money.description(), c.description);
    }
    EXPECT_EQ((Money{-123456, Currency::eur()}).plainString(), "-1234.56");
}

TEST(Money, power_of_ten_is_one_for_zero_and_negative_exponents) {
    EXPECT_EQ(Money::powerOfTenPublic(0), Decimal(1));
    // A negative exponent gives 1 and not a fraction such as 0.001.
    EXPECT_EQ(Money::powerOfTenPublic(-3), Decimal(1));
    EXPECT_EQ(Money::powerOfTenPublic(4), Decimal(10000));
    // Ten to the power 40 is far beyond 64 bits, so no integer literal can spell it and the text
    // is compared.
    EXPECT_EQ(Money::powerOfTenPublic(40).text(), "1" + std::string(40, '0'));
}

// fromCode ignores case, so "eur" gives the same currency as Currency::eur(). Equal amounts must
// also hash equally, or unordered containers would lose them.
TEST(Money, equality_and_hash_cover_minor_units_and_currency) {
    Money a{100, Currency::eur()};
    EXPECT_EQ(a, (Money{100, *Currency::fromCode("eur")}));
    EXPECT_EQ(std::hash<Money>{}(a), std::hash<Money>{}(Money{100, *Currency::fromCode("eur")}));
    EXPECT_NE(a, (Money{100, Currency::usd()}));
    EXPECT_NE(a, (Money{101, Currency::eur()}));
}

TEST(Money, coding_form_writes_minor_then_currency_and_reads_strictly) {
    Money amount{-123456, Currency::eur()};
    // ordered_json keeps the order of insertion and so reveals the order in which the fields are
    // written; plain json would sort the keys. Reading accepts either order, and a lower-case code
    // too.
    nlohmann::ordered_json ordered = amount;
    EXPECT_EQ(ordered.dump(), R"({"minor":-123456,"currency":"EUR"})");
    EXPECT_EQ(ordered.get<Money>(), amount);
    nlohmann::json sorted = Money{int64Min, currency("KWD")};
    EXPECT_EQ(sorted.get<Money>(), (Money{int64Min, currency("KWD")}));
    EXPECT_EQ(nlohmann::json::parse(R"({"currency":"usd","minor":5})").get<Money>(),
              (Money{5, Currency::usd()}));

    // Missing fields, a fraction, a number in quotes and an array are refused. The two large
    // numbers are 2 to the power 64 less one and 2 to the power 63; neither fits int64_t, and an
    // unchecked conversion would turn them into negative amounts.
    for (const char* text : {
             R"({"minor":5})",
             R"({"currency":"EUR"})",
             R"({"minor":1.5,"currency":"EUR"})",
             R"({"minor":"5","currency":"EUR"})",
             R"({"minor":18446744073709551615,"currency":"EUR"})",
             R"({"minor":9223372036854775808,"currency":"EUR"})",
             R"([5,"EUR"])",
         }) {
        EXPECT_THROW(nlohmann::json::parse(text).get<Money>(), DataCorrupted) << text;
    }
    // Written as try and catch because the description is checked too; FAIL reports the case where
    // nothing is thrown.
    try {
        nlohmann::json::parse(R"({"minor":5,"currency":"ABC"})").get<Money>();
        FAIL() << "an unknown currency was read";
    } catch (const DataCorrupted& error) {
        EXPECT_EQ(error.description(), "Unknown currency code ABC");
    }
}

// The payload keeps the entered text, but what() must not, since that message may reach a log.
// Overflow has no case name and is told apart by its number 3.
TEST(Money, errors_name_their_case_for_the_log_without_the_text) {
    MoneyError error = MoneyError::notAnAmount("secret 12");
    EXPECT_EQ(error.errorDomain(), "Core.MoneyError");
    EXPECT_EQ(error.errorCaseName(), "notAnAmount");
    EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
    EXPECT_EQ(MoneyError::overflow().errorCaseName(), std::nullopt);
    EXPECT_EQ(MoneyError::overflow().errorNumber(), 3);
    // The text is compared exactly, so one trailing space makes two errors differ, and so does the
    // order of the currencies in a mismatch.
    EXPECT_NE(MoneyError::notAnAmount("12"), MoneyError::notAnAmount("12 "));
    EXPECT_NE(MoneyError::currencyMismatch(Currency::eur(), Currency::usd()),
              MoneyError::currencyMismatch(Currency::usd(), Currency::eur()));
}

} // namespace money_test
} // namespace rz
