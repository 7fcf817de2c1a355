#include "ocr/AmountParser.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace amount_parser_test {

// A line whose words are the text's pieces between spaces, 10 points apart.
ExLine lineOf(const std::string& text, std::int64_t index = 0) {
    TextLine line{text, 1, Box{0, 0, 0, 10}, {}};
    double x = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        line.words.push_back(TextWord{text.substr(start, end - start), 1, Box{x, 0, 8, 10}});
        x += 10;
        start = end + 1;
    }
    line.bbox = Box{0, 0, x, 10};
    return ExLine::make(0, index, line);
}

std::vector<ExLine> linesOf(const std::vector<std::string>& texts) {
    std::vector<ExLine> lines;
    for (const auto& text : texts) {
        lines.push_back(lineOf(text, static_cast<std::int64_t>(lines.size())));
    }
    return lines;
}

// A token as "value currency dDecimals", with " $?" for a bare dollar.
std::string summary(const AmountToken& token) {
    return token.plain() + " " + (token.currency ? token.currency->code() : "-") + " d" +
           std::to_string(token.decimals) + (token.dollarAmbiguous ? " $?" : "");
}

std::vector<std::string> found(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& token : AmountParser::find(linesOf(texts))) {
        out.push_back(summary(token));
    }
    return out;
}

using Texts = std::vector<std::string>;

TEST(AmountParser, reads_each_document_under_its_own_decimal_mark) {
    const struct {
        Texts lines;
        Texts tokens;
    } cases[] = {
        {{"1.234,56 \u20AC", "12,50"}, {"1234.56 EUR d2", "12.5 - d2"}},
        // One separator before three digits gives no vote: the mark stays unknown.
        {{"Total 1,234 EUR"}, {}},
        {{"1.234 EUR", "5.678 EUR"}, {}},
        // Another number decides the mark; a bare integer still needs a currency.
        {{"Total 1,234", "Net 12.50"}, {"12.5 - d2"}},
        {{"Total 1,234 EUR", "Net 12.50"}, {"1234 EUR d0", "12.5 - d2"}},
        {{"Total 1.234 EUR", "Net 12,50"}, {"1234 EUR d0", "12.5 - d2"}},
        // Space-grouped numbers vote even with three digits after the mark.
        {{"1 234,567"}, {"1234.567 - d3"}},
        // A tie goes to the dot.
        {{"1,5", "2.5", "1,234 EUR"}, {"1.5 - d1", "2.5 - d1", "1234 EUR d0"}},
        {{"Total: 1'234.50 CHF"}, {"1234.5 CHF d2"}},
        {{"Qty 3", "Ref 12345"}, {}},
        // Rupees above a lakh, grouped in twos before the last three figures,
        // are read whole, beside a Western grouping on the same page.
        {{"Grand Total \u20B9 1,23,456.00", "Rs. 12,34,567.50", "Paid 1,234,567.00"},
         {"123456 INR d2", "1234567.5 INR d2", "1234567 - d2"}},
        {{"Total INR 1,00,000"}, {"100000 INR d0"}},
        {{"Amount Rs. 1,23,456/-"}, {"123456 INR d0"}},
        // Twos that do not end in three figures group nothing.
        {{"Total 1,23,45.00 INR"}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(found(c.lines), c.tokens) << c.lines.front();
    }
}

TEST(AmountParser, debit_marks_make_amounts_negative) {
    for (const std::string text : {"(45.00)", "45.00-", "45.00 CR", "45.00 cr", "-45.00"}) {
        const auto tokens = AmountParser::find({lineOf("Solde " + text)});
        ASSERT_EQ(tokens.size(), 1u) << text;
        EXPECT_EQ(tokens[0].plain(), "-45") << text;
        EXPECT_EQ(tokens[0].raw, text);
        EXPECT_EQ(tokens[0].decimals, 2);
    }
}

TEST(AmountParser, percentages_dates_and_glued_letters_are_not_amounts) {
    const struct {
        std::string line;
        Texts tokens;
    } cases[] = {
        {"20 %", {}},
        {"20%", {}},
        {"20 % off 12.50", {"12.5 - d2"}},
        {"Remise 12.5\u00A0%", {}},
        {"12.00EUR", {}},
        {"12.00 EUR", {"12 EUR d2"}},
        {"EUR12.50", {"12.5 EUR d2"}},
        {"eur12.50", {}},
        {"ABC12.50", {}},
        {"P\u00E9riode 12.05-10.06.2024", {}},
        {"Le 12/05/2024 \u00E0 10:30", {}},
        {"Version 2.5.1", {}},
        // A company's registration number after its legal form.
        {"AEGON CO. (M) BHD (126926-H)", {}},
        {"OPAC MARKETING SDN BHD 1070687-M", {}},
        {"GARDENIA BAKERIES (KL) SDN BHD (139386 X)", {}},
        // An amount in brackets stays one, its sign inside them or not.
        {"Remise (12.50)", {"-12.5 - d2"}},
        {"Remise (12.50 DH)", {"-12.5 MAD d2"}},
        // A bracket opened alone is no debit.
        {"TOTAL: (190.00", {"190 - d2"}},
        {"خصم (12.50 دم)", {"-12.5 MAD d2"}},
        // A sign misread inside a number belongs to neither side.
        {"BILL NO: 001188€7 / POS01", {}},
        {"Total 12.50€", {"12.5 EUR d2"}},
        {"€7 x 2", {"7 EUR d0"}},
        // The tail of a figure misread after a slash is none of its own.
        {"Total HT 731,/5€", {}},
        {"Total HT 731,75 € / 5 €", {"731.75 EUR d2", "5 EUR d0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(found({c.line}), c.tokens) << c.line;
    }
}

TEST(AmountParser, currency_marks_beside_the_amount) {
    const struct {
        std::string line;
        std::string token;
    } cases[] = {
        {"$12", "12 - d0 $?"},
        {"US$ 12", "12 USD d0"},
        {"SGD $10.00", "10 SGD d2"},
        {"$10.00 NZD", "10 NZD d2"},
        {"EUR $10.00", "10 - d2 $?"},
        // A dollar named by its prefix needs no code beside it.
        {"HK$ 10.00", "10 HKD d2"},
        {"S$ 4.50", "4.5 SGD d2"},
        {"NZ$10.00", "10 NZD d2"},
        {"R$ 10,50", "10.5 BRL d2"},
        // Ringgit and rupee signs, glued to the number or not; a sign that
        // ends a longer word is no sign.
        {"TOTAL RM 15.00", "15 MYR d2"},
        {"RM15.00", "15 MYR d2"},
        {"15.00 RM", "15 MYR d2"},
        {"FIRM 15.00", "15 - d2"},
        {"\u20B9 1,250.00", "1250 INR d2"},
        {"Rs. 500", "500 INR d0"},
        {"Rs.500", "500 INR d0"},
        {"Rs 45.50", "45.5 INR d2"},
        {"Mrs 45.50", "45.5 - d2"},
        {"Ref.12.50 Item", "none"},
        {"Ab12.50", "none"},
        {"12,00 z\u0142", "12 PLN d2"},
        {"\u20A9 5000", "5000 KRW d0"},
        {"MYR 4.11", "4.11 MYR d2"},
        {"12,50 DH", "12.5 MAD d2"},
        {"MAD 12.50", "12.5 MAD d2"},
        {"12,50 \u062F.\u0645.", "12.5 MAD d2"},
        {"15,50 \u062F.\u062A", "15.5 TND d2"},
        {"2,460.43 \u0631.\u0633", "2460.43 SAR d2"},
        // Recognition loses the dot of an Arabic mark: the mark still counts
        // as a whole word, never as the start or end of a longer one
        // ("رسوم", fees).
        {"2,460.43 \u0631\u0633", "2460.43 SAR d2"},
        {"\u0631\u0633 368.55", "368.55 SAR d2"},
        {"1 250,00 \u062F\u0645", "1250 MAD d2"},
        {"100.00 \u0631\u0633\u0648\u0645", "100 - d2"},
        {"\u0641\u0631\u0633 100.00", "100 - d2"},
        {"1,140.00 \u062C.\u0645", "1140 EGP d2"},
        {"\u00A3 9.99", "9.99 GBP d2"},
        {"12.00 USD", "12 USD d2"},
        {"USD 12.00 CAD", "12 CAD d2"},
        {"XYZ 12.00 EUR", "12 EUR d2"},
        {"Total 12.00 XYZ", "12 - d2"},
        // Marks may end a longer word.
        {"Riyadh 12.50", "12.5 MAD d2"},
    };
    for (const auto& c : cases) {
        const auto tokens = found({c.line});
        if (c.token == "none") {
            EXPECT_TRUE(tokens.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(tokens.size(), 1u) << c.line;
        EXPECT_EQ(tokens[0], c.token) << c.line;
    }
}

TEST(AmountParser, arabic_digits_read_like_ascii_ones) {
    const auto tokens = AmountParser::find({lineOf(
        "\u0627\u0644\u0645\u0628\u0644\u063A \u0661\u066C\u0662\u0663\u0664\u066B\u0665\u0660 "
        "\u062F.\u0645.")});
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(summary(tokens[0]), "1234.5 MAD d2");
    EXPECT_EQ(tokens[0].raw, "1,234.50");
}

TEST(AmountParser, a_token_knows_its_line_range_and_box) {
    const std::vector<ExLine> lines = linesOf({"Header", "Total TTC (45,00) \u20AC"});
    const auto tokens = AmountParser::find(lines);
    ASSERT_EQ(tokens.size(), 1u);
    const AmountToken& token = tokens[0];
    EXPECT_EQ(*token.line, lines[1]);
    EXPECT_EQ(token.range.of(lines[1].text), "(45,00)");
    EXPECT_EQ(token.box(), lines[1].wordRanges[2].box);
    EXPECT_EQ(token.plain(), "-45");
    EXPECT_EQ(token.currency, Currency::eur());
}

TEST(AmountParser, decide_votes_once_per_number) {
    using AmountParser::Locale;
    const struct {
        std::vector<std::string> numbers;
        Locale locale;
    } cases[] = {
        {{}, Locale::unknown},
        {{"12", "100"}, Locale::unknown},
        {{"1,234"}, Locale::unknown},
        {{"1.234", "5.678"}, Locale::unknown},
        {{"1.234.567"}, Locale::unknown},
        {{"1,234.5"}, Locale::dot},
        {{"1.234,5"}, Locale::comma},
        {{"1 234,567"}, Locale::comma},
        {{"1'234.567"}, Locale::dot},
        {{"1\u202F234,567"}, Locale::comma},
        {{"12,50", "1.5"}, Locale::dot},
        {{"12,50", "3,1", "1.5"}, Locale::comma},
        {{"1,2345", "1,234"}, Locale::comma},
        {{"5.708.35", "1.234,50"}, Locale::comma}, // a misread mark tells nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AmountParser::decide(c.numbers), c.locale)
            << (c.numbers.empty() ? "" : c.numbers.front());
    }
}

TEST(AmountParser, parse_reads_groups_and_marks) {
    using AmountParser::Locale;
    const struct {
        std::string number;
        Locale locale;
        std::optional<std::string> value;
        std::int64_t decimals;
    } cases[] = {
        {"1.234", Locale::dot, "1.234", 3},
        {"1.234", Locale::comma, "1234", 0},
        {"1,234", Locale::dot, "1234", 0},
        {"1.234", Locale::unknown, std::nullopt, 0},
        {"1,234.5", Locale::unknown, "1234.5", 1},
        {"1.234.567", Locale::unknown, "1234567", 0},
        // Groups of thousands have three figures: two after the last of the
        // same marks make it the decimal mark, misread as its other.
        {"5.708.35", Locale::comma, "5708.35", 2},
        {"1,234,567,50", Locale::dot, "1234567.5", 2},
        {"12.345.6", Locale::comma, "123456", 0},
        {"1.23.45", Locale::comma, "12345", 0},
        {"1 234 567,50", Locale::comma, "1234567.5", 2},
        {"1\u00A0234,5", Locale::dot, "1234.5", 1},
        {"12.5000", Locale::unknown, "12.5", 4},
        {"0,07", Locale::dot, "0.07", 2},
        {"12", Locale::unknown, "12", 0},
        {"12345678901234567890123456789012345678", Locale::dot,
         "12345678901234567890123456789012345678", 0},
        {"\u0967\u0968", Locale::dot, std::nullopt, 0}, // digits of another script
    };
    for (const auto& c : cases) {
        const auto parsed = AmountParser::parse(c.number, c.locale);
        ASSERT_EQ(parsed.has_value(), c.value.has_value()) << c.number;
        if (parsed) {
            EXPECT_EQ(parsed->first.text(), *c.value) << c.number;
            EXPECT_EQ(parsed->second, c.decimals) << c.number;
        }
    }
}

TEST(AmountParser, looks_like_date_only_for_short_numbers_beside_a_date_or_time) {
    const struct {
        std::string text;
        TextRange match;
        bool date;
    } cases[] = {
        {"12.05-10.06.2024", {0, 5}, true},
        {"3.05.2024", {0, 4}, true},
        {"12.5 9:30", {0, 4}, true},
        {"1234.05.2024", {0, 7}, false},
        {"Total 12.05", {6, 11}, false},
        {"12.05 le 01/02/2024", {0, 5}, false}, // the date lies beyond the window
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AmountParser::looksLikeDate(c.text, c.match), c.date) << c.text;
    }
}

TEST(AmountParser, currency_marks_are_whole_characters_and_case_sensitive) {
    EXPECT_EQ(AmountParser::currencyNear("12 Dh", {0, 2}), (AmountParser::CurrencyNear{}));
    EXPECT_EQ(AmountParser::currencyNear("12 Dhs", {0, 2}).code, "MAD");
    EXPECT_EQ(AmountParser::currencyNear("12 eur", {0, 2}).code, std::nullopt);
    // A euro sign carrying a combining mark is another character.
    EXPECT_EQ(AmountParser::currencyNear("12 \u20AC\u0301", {0, 2}).code, std::nullopt);
}

} // namespace amount_parser_test
} // namespace rz
