/*
 * Checks the rules behind the form that records an issued invoice: the number it proposes, the
 * clients and currencies it lists, and how typed texts turn into values. canRecord is a loose
 * first gate on the raw texts, while check reads the fields and returns either one problem text or
 * the values. The functions work on plain strings and items in memory; the state they share is the
 * interface language, which the fixture sets to English and clears again.
 */
#include "Income/RecordInvoiceForm.h"

#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace record_invoice_form_test {

using namespace RecordInvoiceForm;

class RecordForm : public ::testing::Test {
protected:
    void SetUp() override {
        Interface::setLocale([] { return std::string("en"); });
    }
    void TearDown() override { Interface::setLocale(nullptr); }
};

TEST_F(RecordForm, TheNextNumberFollowsTheLargestTrailingValueKeepingItsPrefixAndWidth) {
    struct Case {
        std::vector<std::string> numbers;
        std::string next;
    };
    // The largest trailing value wins wherever it stands in the list, and its prefix is kept.
    // Leading zeros hold the width, so X-0099 becomes X-0100, while INV-9 simply grows to INV-10.
    // On a tie the first one gives the prefix: A-5 and B-5 lead to A-6. A number that does not end
    // in a digit, such as 12B, is passed over.
    const std::vector<Case> cases{
        {{"2026-041", "2026-040"}, "2026-042"},
        {{"INV-9"}, "INV-10"},
        {{"INV-099"}, "INV-100"},
        {{"X-0099"}, "X-0100"},
        {{"0"}, "1"},
        {{"12-34"}, "12-35"},
        {{"A-120", "B-007"}, "A-121"},
        {{"A-5", "B-5"}, "A-6"},
        {{"INV-A", "12B"}, ""},
        {{}, ""},
        // Digits of another script, and values beyond 64 bits, are passed over.
        {{"F-\u0661\u0662", "F-3"}, "F-4"},
        {{"F-99999999999999999999", "F-3"}, "F-4"},
        // The largest value cannot be increased: no proposal.
        {{"F-9223372036854775807"}, ""},
        {{"F-9223372036854775806"}, "F-9223372036854775807"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextNumber(c.numbers), c.next) << ::testing::PrintToString(c.numbers);
}

TEST_F(RecordForm, ClientsAreListedOnceInCodePointOrderWithoutTheNoClientText) {
    std::vector<InvoiceItem> invoices;
    // Seven names shrink to five: the second "Zeta" and the no-client text drop out. By code
    // point, capitals come before small letters and É after both, hence "Acme", "Zeta", "acme" and
    // then the two forms of "École".
    for (const char* name : {"Zeta", "acme", "Acme", "No client yet", "Zeta", "\u00c9cole",
                             "E\u0301cole"}) {
        InvoiceItem item;
        item.client = name;
        invoices.push_back(item);
    }
    // The decomposed É is another text, and sorts as the composed one does.
    EXPECT_EQ(clients(invoices, "No client yet"),
              (std::vector<std::string>{"Acme", "Zeta", "acme", "\u00c9cole", "E\u0301cole"}));
    EXPECT_TRUE(clients({}, "No client yet").empty());
}

TEST_F(RecordForm, CurrenciesStartWithTheBusinesssOwn) {
    // The business's currency moves to the front and is not repeated further down, while the
    // others keep their order. JPY is not among the six usual ones, so its list has seven.
    EXPECT_EQ(currencies("MAD"),
              (std::vector<std::string>{"MAD", "EUR", "USD", "GBP", "CHF", "CAD"}));
    EXPECT_EQ(currencies("JPY"),
              (std::vector<std::string>{"JPY", "EUR", "USD", "GBP", "MAD", "CHF", "CAD"}));
    EXPECT_EQ(currencies("EUR"),
              (std::vector<std::string>{"EUR", "USD", "GBP", "MAD", "CHF", "CAD"}));
}

TEST_F(RecordForm, RecordIsEnabledByANumberAClientAndAnyTotalText) {
    EXPECT_TRUE(canRecord("2026-041", "Acme", "1"));
    // A number or client made of blanks counts as empty, whereas for the total a single space is
    // enough at this stage.
    EXPECT_FALSE(canRecord(" \t ", "Acme", "1"));
    EXPECT_FALSE(canRecord("2026-041", "  ", "1"));
    EXPECT_FALSE(canRecord("2026-041", "Acme", ""));
    EXPECT_TRUE(canRecord("2026-041", "Acme", " ")) << "the check step refuses it";
}

TEST_F(RecordForm, ChecksRunInOrderAndTheFirstFailureIsTheOneShown) {
    const std::string currency = "Pick a currency.";
    const std::string issued =
        "The issue date isn't a date Rizozazez Zudur can read. Try “1 Oct 2026”.";
    const std::string due = "The due date isn't a date Rizozazez Zudur can read. Try “31 Oct "
                            "2026”, or leave it empty.";
    const std::string total = "The total isn't an amount. Try “1,200.00”.";
    const std::string vat = "The VAT is more than the total. Enter the VAT included in the total.";
    struct Case {
        Typed typed;
        std::string problem;
    };
    const Typed good{"2026-041", "Acme", "1 Oct 2026", "", "1,200.00", "", "EUR"};
    // Changes a copy of the good input, so that nothing carries over from one case to the next.
    auto with = [&](auto change) {
        Typed typed = good;
        change(typed);
        return typed;
    };
    // The first three cases break two fields at once to pin the order: currency before issue date,
    // issue date before total, due date before total. The total must be above zero, and a VAT of
    // 1,200.01 is one cent more than the total of 1,200.00.
    const std::vector<Case> cases{
        {with([](Typed& t) { t.currency = "XYZ"; t.issued = "soon"; }), currency},
        {with([](Typed& t) { t.issued = "soon"; t.total = "lots"; }), issued},
        {with([](Typed& t) { t.due = "later"; t.total = "lots"; }), due},
        {with([](Typed& t) { t.total = " "; }), total},
        {with([](Typed& t) { t.total = "0"; }), total},
        {with([](Typed& t) { t.total = "-5"; }), total},
        {with([](Typed& t) { t.vat = "1,200.01"; }), vat},
    };
    for (const auto& c : cases) {
        const auto result = check(c.typed);
        // Asserted first, because std::get throws when the result holds the other alternative.
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.problem;
        EXPECT_EQ(std::get<std::string>(result), c.problem);
    }
}

TEST_F(RecordForm, WhatPassesIsReadInTheChosenCurrency) {
    // Throws if check returned a problem text, which fails the test.
    auto read = [](Typed typed) { return std::get<Checked>(check(typed)); };
    // An ISO date, a blank due date read as none, and a currency code in small letters all pass.
    // In 1.200,50 the comma is the decimal mark, giving 120'050 minor units.
    const auto plain = read({"7", "Acme", "2026-10-01", "  \t", "1.200,50", "", "mad"});
    EXPECT_EQ(plain.issued, *LocalDate::fromIso("2026-10-01"));
    EXPECT_EQ(plain.due, std::nullopt);
    EXPECT_EQ(plain.total, (Money{120'050, Currency::mad()}));
    EXPECT_EQ(plain.vat, std::nullopt);

    // 31/10/2026 is read day first, and 100 without decimals means 10'000 minor units.
    const auto dated = read({"7", "Acme", "1 Oct 2026", "31/10/2026", "100", "100", "EUR"});
    EXPECT_EQ(dated.due, *LocalDate::fromIso("2026-10-31"));
    EXPECT_EQ(dated.vat, (Money{10'000, Currency::eur()})) << "a VAT equal to the total passes";
    // A VAT that is no amount is left out without a word.
    EXPECT_EQ(read({"7", "Acme", "1 Oct 2026", "", "100", "twenty", "EUR"}).vat, std::nullopt);
    // A typed zero is kept as a VAT of zero, apart from an absent one; for the total a zero is
    // refused.
    EXPECT_EQ(read({"7", "Acme", "1 Oct 2026", "", "100", "0", "EUR"}).vat,
              (Money{0, Currency::eur()}));
}

TEST_F(RecordForm, TheDayFieldsStartWithATextTheDateReaderReadsBack) {
    const LocalDate day = *LocalDate::fromIso("2026-10-21");
    EXPECT_EQ(prefilledDay(day), "21\u00A0Oct\u00A02026");
    // As the screens write the day, in the interface language and digits.
    for (const auto& [language, shown] :
         {std::pair{"fr_FR", "21\u00A0oct.\u00A02026"},
          std::pair{"ar@numbers=arab",
                    "\u0662\u0661\u00A0\u0623\u0643\u062A\u0648\u0628\u0631\u00A0"
                    "\u0662\u0660\u0662\u0666"}}) {
        // The init-capture makes a copy of its own, since C++17 does not let a lambda capture a
        // structured binding by name.
        Interface::setLocale([language = language] { return std::string(language); });
        EXPECT_EQ(prefilledDay(day), shown) << language;
    }
    Interface::setLocale(nullptr);
}

} // namespace record_invoice_form_test
} // namespace rz
