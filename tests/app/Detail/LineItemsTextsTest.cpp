#include "Detail/LineItemsTexts.h"

#include "core/Localized.h"

#include <gtest/gtest.h>
#include <limits>

namespace rz {
namespace line_items_texts_test {

using namespace line_items;
using Line = LineItems::Line;

struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

Line amountLine(std::optional<std::int64_t> amount) {
    Line line;
    line.id = "l" + std::to_string(amount.value_or(-1));
    line.description = "Hosting";
    line.amountMinor = amount;
    return line;
}

std::vector<Line> linesOf(std::initializer_list<std::optional<std::int64_t>> amounts) {
    std::vector<Line> lines;
    for (const auto& amount : amounts) {
        lines.push_back(amountLine(amount));
    }
    return lines;
}

std::optional<Currency> currency(const char* code) {
    return Currency::fromCode(code);
}

// Bare digits in the interface's form whatever the currency; nothing
// without an amount or a currency.
TEST(LineItemsNumber, DigitsFollowTheInterfaceLanguage) {
    struct Case {
        std::optional<std::int64_t> minor;
        std::optional<Currency> currency;
        std::string text;
    };
    const Case cases[] = {
        {123456, currency("EUR"), "1,234.56"},
        {123456, currency("GBP"), "1,234.56"},
        {123456, currency("MAD"), "1,234.56"},
        {-123456, currency("CHF"), "-1,234.56"},
        {1234, currency("JPY"), "1,234"},
        {std::nullopt, currency("EUR"), ""},
        {123456, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(number(c.minor, c.currency), c.text)
            << c.minor.value_or(0) << " " << (c.currency ? c.currency->code() : "none");
    }
}

// The optional columns look at every line, also those a collapsed section
// hides; a unit price printed as text wins over its amount.
TEST(LineItemsColumns, HiddenLinesCountAndUnitTextWins) {
    auto lines = linesOf({100, 200, 300, 400, 500, 600, 700, 800, 900});
    EXPECT_EQ(columns(lines), Columns{});
    lines[8].quantity = "3";
    EXPECT_EQ(columns(lines), (Columns{true, false, false}));
    lines[7].unitText = "12/h";
    lines[7].unitMinor = 1200;
    lines[0].vatRate = "5.5";
    EXPECT_EQ(columns(lines), (Columns{true, true, true}));
    EXPECT_EQ(unitPrice(lines[7], currency("EUR")), "12/h");
    lines[7].unitText.reset();
    EXPECT_EQ(unitPrice(lines[7], currency("EUR")), "12.00");
    EXPECT_EQ(vatCell(lines[0]), "5.5%");
    EXPECT_EQ(vatCell(lines[1]), "");
}

// Six lines show whole without a toggle; from seven the first six show until
// the toggle is used, and the heading always counts every line.
TEST(LineItemsToggle, SixShowWholeSevenCollapse) {
    InterfaceIn english("en");
    EXPECT_FALSE(collapses(6));
    EXPECT_EQ(shownCount(6, false), 6u);
    EXPECT_TRUE(collapses(7));
    EXPECT_EQ(shownCount(7, false), 6u);
    EXPECT_EQ(shownCount(7, true), 7u);
    EXPECT_EQ(toggleTitle(7, false), "Show all 7 lines");
    EXPECT_EQ(toggleTitle(7, true), "Show fewer");
    EXPECT_EQ(heading(7), "Lines · 7");
}

// The sum check adds exactly and allows one minor unit either way; its
// sentence names the net whenever one is stored, else the total.
TEST(LineItemsMismatch, SentenceNamesTheAmountTheLinesMiss) {
    InterfaceIn english("en");
    const auto hundred = linesOf({6000, 4000});
    const auto eur = currency("EUR");
    struct Case {
        const char* what;
        std::vector<Line> lines;
        std::optional<Currency> currency;
        std::optional<std::int64_t> net;
        std::optional<std::int64_t> total;
        std::optional<std::string> sentence;
    };
    const Case cases[] = {
        {"one unit off adds up", hundred, eur, 10001, std::nullopt, std::nullopt},
        {"one unit under adds up", hundred, eur, 9999, std::nullopt, std::nullopt},
        {"two units off", hundred, eur, 10002, std::nullopt,
         "The lines add up to €100.00, not the net of €100.02."},
        {"matches the total only", hundred, eur, 8333, 10000, std::nullopt},
        {"misses both, net named", hundred, eur, 8333, 12000,
         "The lines add up to €100.00, not the net of €83.33."},
        {"only a total", hundred, eur, std::nullopt, 12000,
         "The lines add up to €100.00, not the total of €120.00."},
        {"neither amount", hundred, eur, std::nullopt, std::nullopt, std::nullopt},
        {"no currency", hundred, std::nullopt, 5, std::nullopt, std::nullopt},
        {"no lines", {}, eur, 5, std::nullopt, std::nullopt},
        {"a line without amount counts 0", linesOf({6000, std::nullopt}), eur, 10000, std::nullopt,
         "The lines add up to €60.00, not the net of €100.00."},
        {"every currency in the English form", linesOf({123456}), currency("MAD"), 100,
         std::nullopt, "The lines add up to 1,234.56\u00A0MAD, not the net of 1.00\u00A0MAD."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mismatch(c.lines, c.currency, c.net, c.total), c.sentence) << c.what;
    }
}

// Amounts beyond what 64 bits hold are added without wrapping round: the
// lines cannot meet the net, and their sum is written as unknown.
TEST(LineItemsMismatch, ASumBeyondTheRangeIsNeverWrappedRound) {
    InterfaceIn english("en");
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    // Wrapped round, these two would come to -2: one unit from a net of -1.
    const auto lines = linesOf({most, most});
    EXPECT_EQ(mismatch(lines, currency("EUR"), -1, std::nullopt),
              "The lines add up to —, not the net of -€0.01.");
}

TEST(LineItemsMismatch, TheSentenceIsInTheInterfaceLanguage) {
    const auto lines = linesOf({10000});
    {
        InterfaceIn french("fr");
        EXPECT_EQ(
            mismatch(lines, currency("EUR"), 10002, std::nullopt),
            "Les lignes totalisent 100,00\u00A0EUR, et non le montant HT de 100,02\u00A0EUR.");
        EXPECT_EQ(toggleTitle(7, false), "Afficher les 7 lignes");
    }
    InterfaceIn arabic("ar");
    EXPECT_EQ(
        mismatch(lines, currency("EUR"), std::nullopt, 10002),
        "مجموع البنود \u2066100,00\u00A0EUR\u2069، وليس المجموع \u2066100,02\u00A0EUR\u2069.");
}

} // namespace line_items_texts_test
} // namespace rz
