#include "Detail/DetailHeaderTexts.h"
#include "Detail/RelatedLineTexts.h"
#include "Income/InvoiceDetailTexts.h"
#include "Income/PayoutRowTexts.h"
#include "Ledger/LedgerFacet.h"
#include "Ledger/LedgerTexts.h"
#include "app/model/SampleModel.h"
#include "app/support/DrawnText.h"
#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace ledger_numbers_drawn_test {

using drawn_text::bidiLeftToRight;
using drawn_text::drawnLeftToRight;
using sample_model::SampleModel;

// A ledger number is an identifier that reads left to right in every
// language: drawn in an Arabic line, in either digit style, its year, month
// and sequence stand in that order from the left, as the ledger sorts them.
class LedgerNumbersDrawn : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const std::string locale = GetParam();
        Interface::setLocale([locale] { return locale; });
    }
    void TearDown() override { Interface::setLocale(nullptr); }

    // `number` as a reader sees it: its characters left to right, in the
    // interface's digits.
    static QString seen(const char* number) {
        return QString::fromStdString(Interface::digits(number));
    }

    // The text drawn on one line as an Arabic screen draws it, and read back:
    // it reads as ICU's bidirectional algorithm says, and the number stands
    // in it whole and in its order.
    static void expectReadsInOrder(const QString& text, const char* number, const char* where) {
        for (const Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
            const QString drawn = drawnLeftToRight(text, direction);
            EXPECT_EQ(drawn, bidiLeftToRight(text, direction)) << where;
            EXPECT_TRUE(drawn.contains(seen(number)))
                << where << ": " << seen(number).toStdString() << " not in order in the drawn "
                << drawn.toStdString();
        }
    }

    DocumentRecord octoberEntry(const std::string& number) {
        for (const DocumentRecord& each : sample.model.ledger().entries(
                 QString::fromStdString(sample.period("2026-10-01").id))) {
            if (each.ledgerNo == number)
                return each;
        }
        ADD_FAILURE() << "no entry " << number;
        return {};
    }

    SampleModel sample;
};

TEST_P(LedgerNumbersDrawn, a_number_alone_reads_in_its_own_order) {
    for (const char* number : {"2026-10-001", "2026-10-S01", "2026-12-104"}) {
        expectReadsInOrder(QString::fromStdString(Interface::ledgerNumber(number)), number, number);
    }
}

TEST_P(LedgerNumbersDrawn, the_screens_draw_an_entrys_number_in_its_own_order) {
    DocumentRecord entry = octoberEntry("2026-10-004");
    ASSERT_TRUE(entry.ledgerNo.has_value());
    expectReadsInOrder(LedgerTexts::rowCells(sample.model, entry).number, "2026-10-004",
                       "the ledger's number column");
    expectReadsInOrder(QString::fromStdString(detail_header::state(entry).text), "2026-10-004",
                       "the detail's header in the ledger");
    expectReadsInOrder(QString::fromStdString(related_line::description(entry, "Northwind")),
                       "2026-10-004", "the vendor's last booked document");

    InvoiceItem invoice;
    invoice.document = entry;
    expectReadsInOrder(InvoiceDetailTexts::ledgerValue(invoice, {}).text, "2026-10-004",
                       "the issued invoice's ledger value");
    PayoutItem payout;
    payout.document = entry;
    payout.matchCount = 1;
    expectReadsInOrder(PayoutRowTexts::row(sample.model, payout).ledger, "2026-10-004",
                       "the payout row's ledger number");

    entry.status = DocumentRecord::Status::rejected;
    expectReadsInOrder(QString::fromStdString(detail_header::state(entry).text), "2026-10-004",
                       "the detail's header of a void entry");
    invoice.document = entry;
    expectReadsInOrder(InvoiceDetailTexts::ledgerValue(invoice, {}).text, "2026-10-004",
                       "a void invoice's ledger value");
}

INSTANTIATE_TEST_SUITE_P(DigitStyles, LedgerNumbersDrawn,
                         ::testing::Values("ar_MA@numbers=latn", "ar_MA@numbers=arab"));

} // namespace ledger_numbers_drawn_test
} // namespace rz
