/*
 * Checks the texts of a payout's detail pane, from single amounts and the kicker to the warning
 * that gross, fees and net disagree. The functions are called directly on records built in memory,
 * without a store or a model. What they return depends on the shared Interface locale, which the
 * fixture sets to English before a test and clears afterwards. Tests in French or Arabic set their
 * own locale on top and rely on that clean-up.
 */
#include "Income/PayoutDetailTexts.h"

#include "Income/PayoutMatchingTexts.h"
#include "app/support/DrawnText.h"
#include "core/InterfaceAmounts.h"
#include "core/Localized.h"

#include <gtest/gtest.h>
#include <limits>

namespace rz {
namespace payout_detail_texts_test {

using namespace PayoutDetailTexts;

// The parse result is dereferenced unchecked, so the text must be a valid ISO date.
LocalDate on(const char* iso) {
    return *LocalDate::fromIso(iso);
}

// Amounts are in minor units, so 9'700 in euros reads as €97.00. Each one may be absent, and the
// currency defaults to euro so that a case names it just where it matters.
PayoutRecord stripe(std::optional<std::int64_t> gross, std::optional<std::int64_t> fees,
                    std::optional<std::int64_t> net,
                    std::optional<Currency> currency = Currency::eur()) {
    auto payout = PayoutRecord::create("p", "e", PayoutRecord::Provider::stripe);
    payout.grossMinor = gross;
    payout.feesMinor = fees;
    payout.netMinor = net;
    payout.currency = currency;
    return payout;
}

InvoiceItem invoiceIn(IssuedInvoiceRecord::Status status, std::optional<Currency> currency) {
    InvoiceItem item;
    item.invoice = IssuedInvoiceRecord::create("i", "e", "2026-041", status);
    item.invoice.currency = currency;
    return item;
}

class PayoutTexts : public ::testing::Test {
protected:
    void SetUp() override {
        Interface::setLocale([] { return std::string("en"); });
    }
    // Without this the language of one test would carry over into the next.
    void TearDown() override { Interface::setLocale(nullptr); }
};

TEST_F(PayoutTexts, AmountsReadInTheInterfaceFormAndADashWhenAnythingIsMissing) {
    EXPECT_EQ(amountText(123456, Currency::eur()), "€1,234.56");
    // The minus stands before the currency symbol, not between the symbol and the digits.
    EXPECT_EQ(amountText(-123456, Currency::gbp()), "-£1,234.56");
    // Spaces that do not break keep an amount on one line.
    EXPECT_EQ(amountText(123456, Currency::mad()), "1,234.56\u00A0MAD");
    // An amount without a currency is as unreadable as a currency without an amount: either gap
    // turns the whole text into a dash.
    EXPECT_EQ(amountText(std::nullopt, Currency::eur()), "—");
    EXPECT_EQ(amountText(100, std::nullopt), "—");
}

TEST_F(PayoutTexts, TheSumCheckWarnsOnlyWhenAllThreeAmountsAreThereAndDisagree) {
    // The two ends of the 64-bit range. As gross and fees they ask for most - least = 2^64 - 1,
    // which does not fit in the type.
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::optional<std::int64_t> gross, fees, net;
        std::optional<Currency> currency;
        std::optional<std::string> note;
    };
    // A note is expected when all three amounts are there and gross less fees is not exactly the
    // net. 10'000 - 300 = 9'700 passes, while a net of 9'699 is one cent off and already warns.
    // Any absent amount silences the check, since there is nothing to compare.
    const std::vector<Case> cases{
        {10'000, 300, 9'700, Currency::eur(), std::nullopt},
        {10'000, 300, 9'699, Currency::eur(),
         "These don't add up. Gross less fees is €97.00, the statement says €96.99 was paid out. "
         "Check the fees on the document."},
        {10'000, std::nullopt, 1, Currency::eur(), std::nullopt},
        {std::nullopt, 300, 1, Currency::eur(), std::nullopt},
        {10'000, 300, std::nullopt, Currency::eur(), std::nullopt},
        // Negative fees are subtracted as they are.
        {100, -5, 105, Currency::eur(), std::nullopt},
        // Without a currency the check still runs; its amounts read as dashes.
        {100, 5, 100, std::nullopt,
         "These don't add up. Gross less fees is —, the statement says — was paid out. Check "
         "the fees on the document."},
        // A difference beyond 64 bits is a mismatch, never a wrapped number.
        {most, least, 0, Currency::eur(),
         "These don't add up. Gross less fees is —, the statement says €0.00 was paid out. "
         "Check the fees on the document."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sumCheck(stripe(c.gross, c.fees, c.net, c.currency)), c.note)
            << c.gross.value_or(0) << " " << c.fees.value_or(0) << " " << c.net.value_or(0);
    }
}

TEST_F(PayoutTexts, TheKickerNamesTheProviderThePeriodAndTheYearOfItsLastDay) {
    struct Case {
        std::optional<LocalDate> from, to;
        std::string kicker;
    };
    // The year is taken from the last day, so a period with just a first day shows none. A single
    // day stands alone when both ends are equal or the start is missing, and a dash replaces a
    // period without days.
    const std::vector<Case> cases{
        {on("2026-10-01"), on("2026-10-31"), "Payout · Stripe · 1\u00A0Oct – 31\u00A0Oct 2026"},
        {on("2026-10-01"), std::nullopt, "Payout · Stripe · 1\u00A0Oct"},
        {std::nullopt, on("2026-10-31"), "Payout · Stripe · 31\u00A0Oct 2026"},
        {on("2026-10-31"), on("2026-10-31"), "Payout · Stripe · 31\u00A0Oct 2026"},
        {std::nullopt, std::nullopt, "Payout · Stripe · —"},
    };
    for (const auto& c : cases) {
        PayoutItem item;
        item.payout = stripe(1, 0, 1);
        item.payout.periodFrom = c.from;
        item.payout.periodTo = c.to;
        EXPECT_EQ(kicker(item), c.kicker);
    }
}

TEST_F(PayoutTexts, TitleAndFeesShowDashesForWhatIsMissing) {
    PayoutItem item;
    // The title carries the net, not the gross: the gross of 10'000 is there, yet the title shows
    // a dash because the net is absent.
    item.payout = stripe(10'000, std::nullopt, std::nullopt);
    EXPECT_EQ(title(item), "Stripe, —");
    // The minus belongs to the text rather than to the amount, so it also stands before the dash.
    // Fees are stored as a positive 300 and read as minus €3.00.
    EXPECT_EQ(feesText(item.payout), "\u2212 —");
    item.payout = stripe(10'000, 300, 9'700);
    EXPECT_EQ(title(item), "Stripe, €97.00");
    EXPECT_EQ(feesText(item.payout), "\u2212 €3.00");
}

// The fees' minus stands at the left of the amount, as in English, when an
// Arabic line draws it, in either digit style.
TEST_F(PayoutTexts, TheFeesMinusIsDrawnBeforeTheAmountInArabic) {
    const PayoutRecord payout = stripe(960'000, 5'520, 954'480, Currency::mad());
    // Both locales are Arabic but differ in their digits, which could change how the line is
    // ordered when drawn.
    for (const char* locale : {"ar_MA", "ar_MA@numbers=arab"}) {
        SCOPED_TRACE(locale);
        Interface::setLocale([locale] { return std::string(locale); });
        const QString fees = QString::fromStdString(feesText(payout));
        // The expected amount is formatted for the same locale, so the test pins the place of the
        // minus and leaves the digit style to the formatter.
        const QString amount = QString::fromStdString(
            Interface::amount(Money{5'520, Currency::mad()}, locale));
        // The text has to keep its order by itself: the drawn result must be the same whether the
        // surrounding line runs right to left or left to right.
        for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
            EXPECT_EQ(drawn_text::drawnLeftToRight(fees, direction),
                      QStringLiteral("\u2212 ") + drawn_text::withoutMarks(amount))
                << fees.toStdString();
        }
    }
}

TEST_F(PayoutTexts, TheLedgerEntryNeedsAnApprovedStatementAndItsCaptionComesFromItsPath) {
    EXPECT_EQ(ledgerEntry(std::nullopt, "Fees"), std::nullopt);
    auto statement = DocumentRecord::create("d", "e", DocumentRecord::Kind::payout,
                                            DocumentRecord::OriginKind::manual, Instant{}, Instant{});
    EXPECT_EQ(ledgerEntry(statement, "Fees"), std::nullopt) << "not approved yet";
    // The statement had no ledger number up to here. With one, the entry joins the number, the
    // text passed in and the total, so 300 minor units in dollars end it as $3.00.
    statement.ledgerNo = "L-0042";
    statement.totalMinor = 300;
    statement.currency = Currency::usd();
    EXPECT_EQ(ledgerEntry(statement, "Uncategorised"), "L-0042 · Uncategorised · $3.00");

    // The caption is the file name at the end of a path. The origin path wins once it is set, the
    // original path serves until then, and without either the caption is empty.
    EXPECT_EQ(caption(std::nullopt), "");
    EXPECT_EQ(caption(statement), "");
    statement.originalPath = "/store/originals/ab/cd.pdf";
    EXPECT_EQ(caption(statement), "cd.pdf");
    statement.originPath = "/home/me/Downloads/stripe-october.pdf";
    EXPECT_EQ(caption(statement), "stripe-october.pdf");
}

TEST_F(PayoutTexts, OnlyAnOpenInvoiceInAnotherCurrencyOffersTheConversionOption) {
    using Status = IssuedInvoiceRecord::Status;
    struct Case {
        std::optional<Currency> payout;
        Status status;
        std::optional<Currency> invoice;
        bool cross;
    };
    // A missing currency on one side counts as different from a known one, while two missing ones
    // count as equal. Status is the second condition: draft, paid and void invoices stay false
    // even though their currency differs.
    const std::vector<Case> cases{
        {Currency::eur(), Status::sent, Currency::usd(), true},
        {Currency::eur(), Status::overdue, std::nullopt, true},
        {Currency::eur(), Status::sent, Currency::eur(), false},
        {Currency::eur(), Status::draft, Currency::usd(), false},
        {Currency::eur(), Status::paid, Currency::usd(), false},
        {Currency::eur(), Status::void_, Currency::usd(), false},
        {std::nullopt, Status::sent, Currency::eur(), true},
        {std::nullopt, Status::sent, std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(crossCurrency(stripe(1, 0, 1, c.payout), {invoiceIn(c.status, c.invoice)}),
                  c.cross)
            << static_cast<int>(c.status);
    }
    // With no invoices there is nothing to convert.
    EXPECT_FALSE(crossCurrency(stripe(1, 0, 1), {}));
}

TEST_F(PayoutTexts, PeriodsAndAmountsFollowTheInterfaceLanguage) {
    Interface::setLocale([] { return std::string("fr"); });
    PayoutItem item;
    item.payout = stripe(10'000, 300, 9'699, Currency::mad());
    item.payout.periodFrom = on("2026-10-01");
    item.payout.periodTo = on("2026-10-31");
    const std::string kickerText = kicker(item);
    // rfind with position 0 can match at the start alone, so this is a starts-with check. The
    // French form of the days is left open.
    EXPECT_EQ(kickerText.rfind("Versement · Stripe · ", 0), 0u) << kickerText;
    EXPECT_NE(kickerText.find(" 2026"), std::string::npos) << kickerText;
    // 10'000 - 300 = 9'700 against a stated 9'699, so the note appears, here with decimal commas
    // and the currency code after the amount.
    EXPECT_EQ(sumCheck(item.payout),
              "Les montants ne concordent pas. Le brut moins les frais fait 97,00\u00A0MAD, le "
              "relevé indique 96,99\u00A0MAD versés. Vérifiez les frais sur le document.");

    // Among Arabic words an amount keeps its left-to-right order.
    Interface::setLocale([] { return std::string("ar"); });
    // An absent note becomes an empty text, so the search below fails with a message instead of
    // reading an empty optional.
    const auto arabic = sumCheck(item.payout).value_or("");
    // U+2066 and U+2069 open and close a left-to-right isolate, which keeps the digits and the
    // code in order inside right-to-left text.
    EXPECT_NE(arabic.find("\u206697,00\u00A0MAD\u2069"), std::string::npos) << arabic;
    EXPECT_EQ(amountText(9'700, Currency::mad()), "\u206697,00\u00A0MAD\u2069");
    EXPECT_EQ(Interface::leftToRight("SB-2026-014"), "\u2066SB-2026-014\u2069");
    Interface::setLocale([] { return std::string("fr"); });
    // In French the same call returns the text without marks, as the words around it already run
    // left to right.
    EXPECT_EQ(Interface::leftToRight("SB-2026-014"), "SB-2026-014");
}

} // namespace payout_detail_texts_test
} // namespace rz
