/*
 * Pins down how a structured invoice turns decimal amounts into whole minor units, derives a
 * single VAT rate and a display label from its fields, and decides equality. Each test builds its
 * own values and shares no state. An amount or rate that cannot be given is expected as an absent
 * optional, not as zero or an error.
 */
#include "extract/EInvoice.h"

#include <gtest/gtest.h>

namespace rz {
namespace e_invoice_test {

Decimal number(std::string_view text) {
    return Decimal::fromText(text).value();
}

TEST(EInvoiceTest, minor_units_round_half_even_and_stop_below_nine_quadrillion) {
    struct Case {
        std::string_view amount;
        std::string_view currency;
        std::optional<std::int64_t> minor;
    };
    // 12.345 EUR is 1234.5 cents, a tie that goes to the even 1234, while 1235.5 goes to 1236; the
    // sign does not change the choice. The currency sets the shift: none for JPY, three places for
    // KWD, so 1.0005 ties at 1000.5. Ninety trillion euros are exactly 9e15 cents and refused; one
    // cent less is kept.
    const Case cases[] = {
        {"12.345", "EUR", 1234},
        {"12.355", "EUR", 1236},
        {"-0.005", "EUR", 0},
        {"-12.345", "EUR", -1234},
        {"2.5", "JPY", 2},
        {"3.5", "JPY", 4},
        {"100", "JPY", 100},
        {"1.0005", "KWD", 1000},
        {"90000000000000", "EUR", std::nullopt},
        {"-90000000000000", "EUR", std::nullopt},
        {"89999999999999.99", "EUR", 8999999999999999},
        {"-89999999999999.99", "EUR", -8999999999999999},
        {"1e100", "EUR", std::nullopt},
    };
    for (const Case& c : cases) {
        auto amount = c.amount == "1e100" ? Decimal(1).timesPowerOfTen(100) : number(c.amount);
        EXPECT_EQ(EInvoice::minor(amount, Currency::fromCode(c.currency).value()), c.minor)
            << c.amount << " " << c.currency;
    }
}

TEST(EInvoiceTest, minor_units_of_the_largest_decimal_are_absent_not_an_overflow) {
    // 38 digits at the largest exponent: shifting it by three more places
    // leaves the decimal range.
    Decimal huge = Decimal(1).timesPowerOfTen(Decimal::maxExponent + Decimal::maxDigits - 1);
    EXPECT_EQ(EInvoice::minor(huge, Currency::fromCode("KWD").value()), std::nullopt);
}

TEST(EInvoiceTest, the_vat_rate_is_the_only_rate_or_none) {
    EInvoice invoice;
    EXPECT_EQ(invoice.vatRate(), std::nullopt);
    invoice.rates = {"19"};
    EXPECT_EQ(invoice.vatRate(), "19");
    invoice.rates = {"19", "7"};
    EXPECT_EQ(invoice.vatRate(), std::nullopt);
}

TEST(EInvoiceTest, the_syntax_label_names_the_profile_after_a_middle_dot) {
    EInvoice invoice;
    EXPECT_EQ(invoice.syntaxLabel(), "CII");
    invoice.profile = "BASIC WL";
    // The two escapes are the UTF-8 bytes of the middle dot. The space after them also ends the
    // hex escape, which would otherwise swallow a following hex digit such as the B of BASIC.
    EXPECT_EQ(invoice.syntaxLabel(), "CII \xC2\xB7 BASIC WL");
    invoice.syntax = EInvoice::Syntax::ubl;
    invoice.profile.reset();
    EXPECT_EQ(invoice.syntaxLabel(), "UBL");
}

TEST(EInvoiceTest, syntax_raw_texts_are_exact) {
    EXPECT_EQ(fromRaw<EInvoice::Syntax>("CII"), EInvoice::Syntax::cii);
    EXPECT_EQ(fromRaw<EInvoice::Syntax>("UBL"), EInvoice::Syntax::ubl);
    EXPECT_EQ(fromRaw<EInvoice::Syntax>("cii"), std::nullopt);
    EXPECT_EQ(fromRaw<EInvoice::Syntax>(""), std::nullopt);
    for (EInvoice::Syntax syntax : allCases<EInvoice::Syntax>()) {
        EXPECT_EQ(fromRaw<EInvoice::Syntax>(toRaw(syntax)), syntax);
    }
}

TEST(EInvoiceTest, equality_compares_amounts_by_value_and_every_field) {
    EInvoice a;
    a.net = number("100");
    a.lines.push_back({"Widget", "2", number("50"), number("100"), "19"});
    EInvoice b = a;
    // The added zeros change how the amounts are written but not their value, so they must not
    // break equality.
    b.net = number("100.00");
    b.lines[0].unitPrice = number("50.000");
    EXPECT_EQ(a, b);

    b.lines[0].rate = "7";
    EXPECT_NE(a, b);
    b = a;
    b.iban = "DE02120300000000202051";
    EXPECT_NE(a, b);
}

} // namespace e_invoice_test
} // namespace rz
