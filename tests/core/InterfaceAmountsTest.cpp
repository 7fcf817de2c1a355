#include "core/InterfaceAmounts.h"

#include "core/Localized.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <optional>
#include <unicode/ubidi.h>
#include <unicode/unistr.h>

namespace rz {
namespace interface_amounts_test {

Money amount(std::int64_t minor, std::string_view code) {
    return Money{minor, Currency::fromCode(code).value()};
}

constexpr const char* arabicIndic = "ar_MA@numbers=arab";
constexpr const char* arabicLatin = "ar_MA@numbers=latn";

class InterfaceAmountsTest : public ::testing::Test {
protected:
    void TearDown() override { Interface::setLocale(nullptr); }
};

// One money form per language whatever the currency: the English interface
// writes dirhams the English way, the French one euros the French way.
TEST_F(InterfaceAmountsTest, every_currency_takes_the_money_form_of_the_language) {
    const struct {
        Money money;
        const char* locale;
        const char* amount;
        const char* digits;
    } cases[] = {
        {amount(490494, "EUR"), "en", "\u20AC4,904.94", "4,904.94"},
        {amount(411, "USD"), "en_GB", "$4.11", "4.11"},
        {amount(123456, "GBP"), "en", "\u00A31,234.56", "1,234.56"},
        {amount(14346, "MYR"), "en", "143.46\u00A0MYR", "143.46"},
        {amount(-5, "EUR"), "en", "-\u20AC0.05", "-0.05"},
        {amount(123456789, "MAD"), "en", "1,234,567.89\u00A0MAD", "1,234,567.89"},
        {amount(490494, "EUR"), "fr_FR", "4\u00A0904,94\u00A0EUR", "4\u00A0904,94"},
        {amount(306, "EUR"), "fr", "3,06\u00A0EUR", "3,06"},
        {amount(-2160000, "MAD"), "fr_MA", "-21\u00A0600,00\u00A0MAD", "-21\u00A0600,00"},
        {amount(1234, "JPY"), "fr", "1\u00A0234\u00A0JPY", "1\u00A0234"},
        {amount(1234, "KWD"), "fr", "1,234\u00A0KWD", "1,234"},
        // In Arabic laid out left to right as a whole.
        {amount(2160000, "MAD"), arabicLatin, "\u206621\u00A0600,00\u00A0MAD\u2069",
         "\u206621\u00A0600,00\u2069"},
        {amount(490494, "EUR"), "ar", "\u20664\u00A0904,94\u00A0EUR\u2069", "\u20664\u00A0904,94\u2069"},
        // ٢١٬٦٠٠٫٠٠ with the Arabic thousands and decimal separators.
        {amount(2160000, "MAD"), arabicIndic,
         "\u2066\u0662\u0661\u066C\u0666\u0660\u0660\u066B\u0660\u0660\u00A0MAD\u2069",
         "\u2066\u0662\u0661\u066C\u0666\u0660\u0660\u066B\u0660\u0660\u2069"},
        {amount(-181610, "MAD"), arabicIndic,
         "\u2066-\u0661\u066C\u0668\u0661\u0666\u066B\u0661\u0660\u00A0MAD\u2069",
         "\u2066-\u0661\u066C\u0668\u0661\u0666\u066B\u0661\u0660\u2069"},
        {amount(std::numeric_limits<std::int64_t>::min(), "EUR"), "en",
         "-\u20AC92,233,720,368,547,758.08", "-92,233,720,368,547,758.08"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Interface::amount(c.money, c.locale), c.amount) << c.locale;
        EXPECT_EQ(Interface::amountDigits(c.money, c.locale), c.digits) << c.locale;
    }
    // Without a locale named, the interface's own.
    Interface::setLocale([] { return std::string("fr_FR"); });
    EXPECT_EQ(Interface::amount(amount(5475, "EUR")), "54,75\u00A0EUR");
    EXPECT_EQ(Interface::amountDigits(amount(5475, "USD")), "54,75");
}

TEST_F(InterfaceAmountsTest, decimals_take_the_decimal_mark_and_digits_of_the_language) {
    const struct {
        const char* dotted;
        const char* locale;
        const char* written;
    } cases[] = {
        {"0.7453", "en", "0.7453"},
        {"0.7453", "fr_FR", "0,7453"},
        {"10.8461", arabicLatin, "10,8461"},
        {"10.8461", arabicIndic, "\u0661\u0660\u066B\u0668\u0664\u0666\u0661"},
        {"-1.5", "fr", "-1,5"},
        {"12", "fr", "12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Interface::decimal(c.dotted, c.locale), c.written) << c.dotted << " " << c.locale;
    }
}

// Reasons and failures keep their amounts in the fixed forms; shown, they
// take the interface's form like the amounts beside them.
TEST_F(InterfaceAmountsTest, amounts_kept_in_a_fixed_form_are_shown_in_the_interface_form) {
    Interface::setLocale([] { return std::string("en"); });
    const struct {
        const char* stored;
        std::optional<std::string> shown;
    } cases[] = {
        {"1 234,56 EUR", "\u20AC1,234.56"},
        {"-0,05 MAD", "-0.05\u00A0MAD"},
        {"21 600,00 MAD", "21,600.00\u00A0MAD"},
        {"\u20AC1,234.56", "\u20AC1,234.56"},
        {"$-1,234.56", "-$1,234.56"},
        {"1,234.56 CHF", "1,234.56\u00A0CHF"},
        {"1 234 JPY", "1,234\u00A0JPY"},
        {"1,234 JPY", "1,234\u00A0JPY"},
        {"1,234 KWD", "1.234\u00A0KWD"},
        {"0,00 EUR", "\u20AC0.00"},
        // Not one of the fixed forms, or not the currency's decimals.
        {"1 234,5 EUR", std::nullopt},
        {"12 34,56 EUR", std::nullopt},
        {"1 2345,00 EUR", std::nullopt},
        {"1234,56 XYZ", std::nullopt},
        {"EUR 12,00", std::nullopt},
        {"about 12,00 EUR", std::nullopt},
        {"", std::nullopt},
        {"99 999 999 999 999 999 999,00 EUR", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Interface::amountFromFixedForm(c.stored), c.shown) << c.stored;
    }
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    EXPECT_EQ(Interface::amountFromFixedForm("12,50 EUR"),
              "\u2066\u0661\u0662\u066B\u0665\u0660\u00A0EUR\u2069");
}

// The visual order, left to right, that ICU's bidirectional algorithm gives
// a line laid out right to left: what a reader of the drawn line sees.
std::string drawnRightToLeft(const std::string& logical) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(logical);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_open(), &ubidi_close);
    ubidi_setPara(bidi.get(), text.getBuffer(), text.length(), UBIDI_RTL, nullptr, &status);
    std::u16string visual(static_cast<std::size_t>(text.length()) * 2 + 4, u'\0');
    const int32_t length =
        ubidi_writeReordered(bidi.get(), visual.data(), static_cast<int32_t>(visual.size()),
                             UBIDI_REMOVE_BIDI_CONTROLS, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    std::string out;
    icu::UnicodeString(visual.data(), U_SUCCESS(status) ? length : 0).toUTF8String(out);
    return out;
}

// A right-to-left line keeps an amount in one piece, its groups in their
// order: alone in a cell of an Arabic screen and inside a sentence, with
// either digit style. With plain spaces between the groups the first
// group was drawn after the others ("٦٠٠,٠٠ ٢١").
// `text` without its marks of direction, as a reader sees it drawn.
std::string bare(std::string text) {
    for (const std::string mark : {"\u2066", "\u2068", "\u2069"}) {
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
            text.erase(at, mark.size());
        }
    }
    return text;
}

TEST_F(InterfaceAmountsTest, an_amount_reads_in_its_own_order_in_a_right_to_left_line) {
    const Money money = amount(2160000, "MAD");
    const Money small = amount(211263, "MAD");
    for (const char* locale : {arabicLatin, arabicIndic}) {
        Interface::setLocale([locale] { return std::string(locale); });
        for (const Money& shown : {money, small}) {
            const std::string digits = Interface::amountDigits(shown);
            const std::string whole = bare(Interface::amount(shown));
            EXPECT_NE(drawnRightToLeft(digits).find(bare(digits)), std::string::npos) << locale;
            // "Expenses of %@ and income of %@", the values set apart by L.
            const std::string sentence =
                L("\u0645\u0635\u0627\u0631\u064A\u0641 %@ \u0648\u0645\u062F\u0627\u062E\u064A"
                  "\u0644 %@",
                  {Interface::amount(shown), Interface::amount(Money{-shown.minor, shown.currency})});
            const std::string drawn = drawnRightToLeft(sentence);
            EXPECT_NE(drawn.find(whole), std::string::npos) << locale << ": " << drawn;
            EXPECT_NE(drawn.find("-" + whole), std::string::npos) << locale << ": " << drawn;
        }
    }
}

} // namespace interface_amounts_test
} // namespace rz
