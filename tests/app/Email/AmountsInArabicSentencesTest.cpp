/*
 * Draws Arabic sentences right to left and reads the glyphs back, to prove that amounts keep their
 * digit groups, sign and currency code in order. The fixture installs the locale named by the test
 * parameter, so the texts under test and the amounts expected in them are formatted alike. One
 * test takes its sentences from a real mail draft built over the sample model, the others from
 * hand-made records handed straight to the text functions. Both sentence tests end in
 * expectAmountsReadWhole, while the sign test compares drawn strings directly.
 */
#include "Detail/DetailFieldsTexts.h"
#include "Detail/LineItemsTexts.h"
#include "Documents/DocumentRowTexts.h"
#include "Email/EmailFacet.h"
#include "HandOver/HandOverPresenter.h"
#include "HandOver/HandOverTexts.h"
#include "Income/PayoutDetailTexts.h"
#include "Ledger/LedgerFacet.h"
#include "Ledger/LedgerTexts.h"
#include "app/model/SampleModel.h"
#include "app/support/DrawnText.h"
#include "core/InterfaceAmounts.h"
#include "core/Localized.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace amounts_in_arabic_sentences_test {

using drawn_text::bidiLeftToRight;
using drawn_text::drawnLeftToRight;
using drawn_text::withoutMarks;
using sample_model::SampleModel;

// Takes minor units: mad(1500) is 15.00 MAD and mad(-181610) is minus 1,816.10 MAD.
Money mad(std::int64_t minor) {
    return Money{minor, Currency::mad()};
}

// Each Arabic line drawn right to left as the screens and mail programs
// draw it, and read back off the glyphs: it reads as the bidirectional
// algorithm says (ICU's, which the drawing does not use), and each amount
// stands in it whole, its groups, sign and code in their order.
void expectAmountsReadWhole(const std::string& text, const std::vector<std::string>& amounts,
                            const char* where) {
    // Compared line by line, so a failure shows the one line whose order differs instead of the
    // whole mail body.
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'))) {
        const QString drawn = drawnLeftToRight(line, Qt::RightToLeft);
        EXPECT_EQ(drawn, bidiLeftToRight(line, Qt::RightToLeft)) << where;
    }
    const QString drawn = drawnLeftToRight(QString::fromStdString(text), Qt::RightToLeft);
    for (const std::string& amount : amounts) {
        // The amount goes through withoutMarks before the search, because what is read back off
        // the drawing is matched in that form and not as Interface::amount returns it.
        EXPECT_TRUE(drawn.contains(withoutMarks(QString::fromStdString(amount))))
            << where << ": " << amount << " not whole in the drawn " << drawn.toStdString();
    }
}

class AmountsInArabicSentences : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string locale = GetParam();
        // The locale is captured by value: the function is called long after SetUp's local string
        // is gone.
        Interface::setLocale([locale] { return locale; });
    }
    // The locale function is shared by the whole process, so it is taken out again. GoogleTest
    // runs this even when an ASSERT ended the test early.
    void TearDown() override { Interface::setLocale(nullptr); }
};

// The e-mail to the accountant names the period's expenses and income: an
// amount split over the line, or its first group drawn after the others,
// names another figure.
TEST_P(AmountsInArabicSentences, the_mail_to_the_accountant_draws_each_total_whole) {
    SampleModel sample;
    AppModel& model = sample.model;
    const std::string october = sample.period("2026-10-01").id;
    model.setSelectedPeriodID(QString::fromStdString(october));
    HandOverPresenter screen;
    screen.setModel(&model);
    screen.refresh();
    screen.handToMail();
    // The draft arrives asynchronously. qWaitFor keeps the event loop turning for up to two
    // minutes until it is there, and the body is read only after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.emails().emailDraft().has_value(); }, 120'000));
    const std::optional<PeriodTotals> totals =
        model.ledger().totals(QString::fromStdString(october));
    ASSERT_TRUE(totals.has_value());
    const std::string expenses = Interface::amount(totals->expenses.total);
    const std::string income = Interface::amount(totals->income.total);
    // Thousands apart, so that a group out of its place shows.
    ASSERT_GE(totals->expenses.total.minor, 100'000);
    // 100,000 minor units are 1,000.00, the smallest amount with a second digit group.
    ASSERT_GE(totals->income.total.minor, 100'000);
    const std::string body = model.emails().emailDraft()->body;
    ASSERT_NE(body.find(expenses), std::string::npos) << body;
    expectAmountsReadWhole(body, {expenses, income}, "the mail's body");
}

TEST_P(AmountsInArabicSentences, sentences_of_the_screens_draw_each_amount_whole) {
    // Everything starts at zero, and the amounts set below are the ones the sentences are expected
    // to name. The negative one puts a minus sign inside running text.
    PeriodTotals totals{Currency::mad(),
                        {},
                        AmountLine::empty(Currency::mad()),
                        AmountLine::empty(Currency::mad()),
                        0};
    totals.expenses.vatUndecided = mad(211263);
    totals.income.vatUndecided = mad(2160000);
    totals.expenses.vatNotRecoverable = mad(-181610);

    PayoutRecord payout;
    payout.currency = Currency::mad();
    // The parts disagree on purpose: 2,160,000 less 12,000 in fees is 2,148,000, not the stated
    // 1,200,000. With figures that agree there would be no sentence to draw.
    payout.grossMinor = 2160000;
    payout.feesMinor = 12000;
    payout.netMinor = 1200000;

    // The lines add up to 1,200,000 + 181,610 = 1,381,610, which matches neither 2,160,000 nor
    // 2,592,000, so the mismatch sentence appears.
    std::vector<LineItems::Line> lines(2);
    lines[0].amountMinor = 1200000;
    lines[1].amountMinor = 181610;

    const struct {
        const char* where;
        std::string sentence;
        std::vector<std::string> amounts;
    } cases[] = {
        {"the hand-over's undecided VAT",
         HandOverTexts::undecidedVATSentence(totals).toStdString(),
         {Interface::amount(mad(211263)), Interface::amount(mad(2160000))}},
        {"the payout's sum check",
         PayoutDetailTexts::sumCheck(payout).value_or(""),
         {Interface::amount(mad(2148000)), Interface::amount(mad(1200000))}},
        {"the line items' sum",
         line_items::mismatch(lines, Currency::mad(), 2160000, 2592000).value_or(""),
         {Interface::amount(mad(1381610)), Interface::amount(mad(2160000))}},
        {"the ledger's recoverable VAT",
         LedgerTexts::figures(totals, std::nullopt)[1].under.toStdString(),
         {Interface::amountDigits(mad(-181610)), Interface::amountDigits(mad(211263))}},
    };
    for (const auto& c : cases) {
        // An absent sentence was turned into an empty string by value_or above. It stops the test
        // here with the name of its case.
        ASSERT_FALSE(c.sentence.empty()) << c.where;
        expectAmountsReadWhole(c.sentence, c.amounts, c.where);
    }
}

// A sign written before an amount stays at its left when the amount stands
// in a right-to-left field or sentence: drawn at its right, "15,00 MAD −"
// reads as a sum owed the other way.
TEST_P(AmountsInArabicSentences, a_sign_before_an_amount_is_drawn_at_its_left) {
    PayoutRecord payout;
    payout.currency = Currency::mad();
    payout.feesMinor = 1500;
    const QString fees = QString::fromStdString(PayoutDetailTexts::feesText(payout));
    EXPECT_EQ(drawnLeftToRight(fees, Qt::RightToLeft),
              QStringLiteral("\u2212 ") + withoutMarks(QString::fromStdString(Interface::amount(mad(1500)))));

    const auto digits = [](const Money& money) {
        return QString::fromStdString(Interface::amountDigits(money));
    };
    // The first cell carries its own minus, the second is positive and gets a plus because the
    // flag is true. Both expect an ASCII sign directly before the amount, unlike the fees above
    // with U+2212 and a space.
    const struct {
        QString value;
        QString drawn;
    } signedCells[] = {
        {DocumentRowTexts::signedText(mad(-2160000), false, DocumentRowTexts::originalMoney),
         QStringLiteral("-") + withoutMarks(DocumentRowTexts::originalMoney(mad(2160000)))},
        {DocumentRowTexts::signedText(mad(2160000), true, digits),
         QStringLiteral("+") + withoutMarks(digits(mad(2160000)))},
    };
    for (const auto& cell : signedCells) {
        EXPECT_EQ(drawnLeftToRight(cell.value, Qt::RightToLeft), cell.drawn)
            << cell.value.toStdString();
    }

    // The record adds up: 1,000,000 + 200,000 - 2 = 1,199,998. The rounding of two minor units is
    // expected as U+2212 followed by the amount without a sign of its own.
    DocumentRecord rounded;
    rounded.currency = Currency::mad();
    rounded.netMinor = 1000000;
    rounded.vatMinor = 200000;
    rounded.roundingMinor = -2;
    rounded.totalMinor = 1199998;
    const QString rounding = QString::fromStdString(detail_fields::roundingText(rounded));
    ASSERT_FALSE(rounding.isEmpty());
    EXPECT_TRUE(drawnLeftToRight(rounding, Qt::RightToLeft)
                    .contains(QStringLiteral("\u2212") + withoutMarks(QString::fromStdString(
                                                Interface::amount(mad(2))))))
        << rounding.toStdString();
}

// Both locales are Moroccan Arabic, one with Western digits and one with Arabic-Indic digits. The
// bidirectional algorithm puts the two kinds of digits in different classes, so an order that
// holds for one can fail for the other.
INSTANTIATE_TEST_SUITE_P(DigitStyles, AmountsInArabicSentences,
                         ::testing::Values("ar_MA@numbers=latn", "ar_MA@numbers=arab"));

} // namespace amounts_in_arabic_sentences_test
} // namespace rz
