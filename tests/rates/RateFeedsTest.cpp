/*
 * Pins down how RateFetcher turns the text of the ECB feed into rates and brings those into a
 * business currency. parseECB reads the euro rates, toBase inverts or crosses them, and the last
 * two tests check the rounding and the division by themselves. Lists of rates are compared as text
 * made by line, so a failure shows value, day and source together.
 */
#include "rates/RateFetcher.h"

#include <gtest/gtest.h>

namespace rz {
namespace rate_feeds_test {

using Source = ExchangeRate::Source;

// The result is used unchecked here and in the two helpers below, so the text passed in must be
// valid.
LocalDate day(std::string_view iso) {
    return *LocalDate::fromIso(iso);
}
Decimal number(std::string_view text) {
    return *Decimal::fromText(text);
}
Currency currency(std::string_view code) {
    return *Currency::fromCode(code);
}

// One rate as "FROM>TO value day source" for readable comparisons.
std::string line(const ExchangeRate& rate) {
    return rate.from.code() + ">" + rate.to.code() + " " + rate.valueText() + " " +
           rate.date.iso() + " " + std::string(toRaw(rate.source));
}

std::vector<std::string> lines(const std::vector<ExchangeRate>& rates) {
    std::vector<std::string> out;
    for (const auto& rate : rates) {
        out.push_back(line(rate));
    }
    return out;
}

// Four rates on three days, newest first; the February day lets a window that starts on 1 March
// leave something out.
const char* const threeDays = R"(<?xml version="1.0" encoding="UTF-8"?>
<gesmes:Envelope xmlns:gesmes="http://www.gesmes.org/xml/2002-08-01" xmlns="http://www.ecb.int/vocabulary/2002-08-01/eurofxref">
<gesmes:subject>Reference rates</gesmes:subject>
<Cube>
<Cube time="2024-03-08"><Cube currency="USD" rate="1.0932"/><Cube currency="JPY" rate="160.52"/></Cube>
<Cube time="2024-03-07"><Cube currency="USD" rate="1.0950"/></Cube>
<Cube time="2024-02-28"><Cube currency="GBP" rate="0.8551"/></Cube>
</Cube>
</gesmes:Envelope>)";

// Both ends of the window are inside it, and a missing end leaves that side open: from 2024-03-08
// with no end gives that day's two rates. The published 1.0950 comes out as 1.095, without its
// trailing zero.
TEST(EuroFeed, reads_the_day_blocks_of_the_window_in_text_order) {
    EXPECT_EQ(
        lines(RateFetcher::parseECB(threeDays, day("2024-03-01"), day("2024-03-08"))),
        (std::vector<std::string>{"EUR>USD 1.0932 2024-03-08 ecb", "EUR>JPY 160.52 2024-03-08 ecb",
                                  "EUR>USD 1.095 2024-03-07 ecb"}));
    EXPECT_EQ(RateFetcher::parseECB(threeDays, std::nullopt, std::nullopt).size(), 4u);
    EXPECT_EQ(lines(RateFetcher::parseECB(threeDays, day("2024-03-08"), std::nullopt)).size(), 2u);
    EXPECT_EQ(lines(RateFetcher::parseECB(threeDays, std::nullopt, day("2024-02-28"))),
              (std::vector<std::string>{"EUR>GBP 0.8551 2024-02-28 ecb"}));
}

TEST(EuroFeed, skips_what_does_not_read) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    };
    const auto block = [](std::string_view inside) {
        return "<Cube time=\"2024-03-04\">" + std::string(inside) + "</Cube>";
    };
    // Entries are matched by their exact text and not by XML structure: single quotes or a second
    // space make one unreadable, yet the last case reads although its tag is never closed and
    // holds both day and currency. An unreadable entry is passed over, and good ones after it
    // still count.
    const Case cases[] = {
        {"no day block", R"(<Cube currency="USD" rate="1.1"/>)", {}},
        {"no calendar day", R"(<Cube time="2024-02-30"><Cube currency="USD" rate="1.1"/>)", {}},
        {"short day", R"(<Cube time="2024-3-4"><Cube currency="USD" rate="1.1"/>)", {}},
        {"single-quoted day", R"(<Cube time='2024-03-04'><Cube currency="USD" rate="1.1"/>)", {}},
        {"lower-case code", block(R"(<Cube currency="usd" rate="1.1"/>)"), {}},
        {"two spaces", block(R"(<Cube currency="USD"  rate="1.1"/>)"), {}},
        {"single quotes", block(R"(<Cube currency='USD' rate='1.1'/>)"), {}},
        {"comma", block(R"(<Cube currency="USD" rate="1,1"/>)"), {}},
        {"unknown code", block(R"(<Cube currency="XQQ" rate="1.1"/>)"), {}},
        {"zero",
         block(R"(<Cube currency="USD" rate="0"/><Cube currency="GBP" rate="0.0000"/>)"),
         {}},
        {"two points", block(R"(<Cube currency="USD" rate="1.1.1"/>)"), {}},
        {"empty rate", block(R"(<Cube currency="USD" rate=""/>)"), {}},
        {"unterminated", block(R"(<Cube currency="USD" rate="1.1)"), {}},
        {"good after bad",
         block(R"(<Cube currency="USD" rate="x"/><Cube currency="CHF" rate="0.95"/>)"),
         {"EUR>CHF 0.95 2024-03-04 ecb"}},
        {"not well-formed XML",
         "junk<Cube time=\"2024-03-04\" currency=\"CHF\" rate=\"0.95\"",
         {"EUR>CHF 0.95 2024-03-04 ecb"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines(RateFetcher::parseECB(c.text, std::nullopt, std::nullopt)), c.expected)
            << c.name;
    }
}

TEST(EuroFeed, brings_rates_into_the_business_currency) {
    const std::vector<ExchangeRate> published = {
        {Currency::eur(), Currency::usd(), number("1.0772"), day("2024-03-04"), Source::ecb},
        {Currency::eur(), Currency::gbp(), number("0.8543"), day("2024-03-04"), Source::ecb},
        {Currency::eur(), Currency::gbp(), number("0.86"), day("2024-03-05"), Source::ecb},
    };
    // With the euro as base each rate is inverted and rounded: 1 / 1.0772 = 0.9283327144448… gives
    // 0.928332714445. With the dollar as base the pound is crossed through the euro rates of the
    // same day, 1.0772 / 0.8543 = 1.26091536931, and marked ecb-cross. 5 March has no dollar rate,
    // so its pound rate is left out.
    EXPECT_EQ(lines(RateFetcher::toBase(published, Currency::eur())),
              (std::vector<std::string>{"USD>EUR 0.928332714445 2024-03-04 ecb",
                                        "GBP>EUR 1.17054898748 2024-03-04 ecb",
                                        "GBP>EUR 1.16279069767 2024-03-05 ecb"}));
    // The euro's own rate comes first and unrounded; no rate of the base to
    // itself; a day without the base gives nothing.
    EXPECT_EQ(lines(RateFetcher::toBase(published, Currency::usd())),
              (std::vector<std::string>{"EUR>USD 1.0772 2024-03-04 ecb",
                                        "GBP>USD 1.26091536931 2024-03-04 ecb-cross"}));
    EXPECT_TRUE(RateFetcher::toBase(published, currency("CHF")).empty());
    // A feed that lists the euro itself gives no rate of the euro against
    // itself and no second euro rate.
    std::vector<ExchangeRate> withEuro = published;
    // Stands first and has a value other than 1, so using it would show, for example as a second
    // EUR>USD rate of 1.0772 / 1.5.
    withEuro.insert(withEuro.begin(), {Currency::eur(), Currency::eur(), number("1.5"),
                                       day("2024-03-04"), Source::ecb});
    EXPECT_EQ(lines(RateFetcher::toBase(withEuro, Currency::usd())),
              lines(RateFetcher::toBase(published, Currency::usd())));
    EXPECT_EQ(lines(RateFetcher::toBase(withEuro, Currency::eur())),
              lines(RateFetcher::toBase(published, Currency::eur())));
    EXPECT_TRUE(RateFetcher::toBase({}, Currency::usd()).empty());
}

// Leading zeros do not count as digits, a half goes away from zero (-2.000000000005 gives
// -2.00000000001), and a carry may lengthen the number, as with 999999999999.5. Only digits after
// the point are dropped, so 1234567890123.456 keeps its 13 whole digits.
TEST(EuroFeed, rounds_to_twelve_significant_digits) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.0066366828907645862855", "0.00663668289076"},
        {"150.677682881544745636", "150.677682882"},
        {"1234567890123.456", "1234567890123"},
        {"999999999999.5", "1000000000000"},
        {"0.9999999999995", "1"},
        {"-2.000000000005", "-2.00000000001"},
        {"-2.0000000000005", "-2"},
        {"0.12345", "0.12345"},
        {"0", "0"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(RateFetcher::round12(number(in)).text(), out) << in;
    }
}

// The last digit is rounded and not cut, so 2 / 3 ends in 7. A quotient that ends earlier gets no
// trailing zeros, and division by zero gives no value.
TEST(EuroFeed, divides_to_thirty_eight_digits) {
    EXPECT_EQ(RateFetcher::quotient(number("1"), number("3"))->text(),
              "0.33333333333333333333333333333333333333");
    EXPECT_EQ(RateFetcher::quotient(number("2"), number("3"))->text(),
              "0.66666666666666666666666666666666666667");
    EXPECT_EQ(RateFetcher::quotient(number("-10"), number("4"))->text(), "-2.5");
    EXPECT_EQ(RateFetcher::quotient(number("645"), number("100"))->text(), "6.45");
    EXPECT_FALSE(RateFetcher::quotient(number("1"), number("0")));
}

} // namespace rate_feeds_test
} // namespace rz
