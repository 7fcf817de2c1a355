#include "Documents/CompareSheetPresenter.h"

#include "Review/ReviewFacet.h"
#include "SheetBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace compare_sheet_presenter_test {

using sheet_books::q;
using Action = Duplicates::Action;
using Status = DocumentRecord::Status;

class CompareSheetPresenterTest : public ::testing::Test, protected sheet_books::SheetBooks {
protected:
    // The sheet over the comparison of the bare receipt ("this") with the
    // numbered one ("that").
    void open() {
        model.reviewing().compare(q(bare));
        ASSERT_TRUE(model.reviewing().comparing().has_value());
        sheet.setModel(&model);
        ASSERT_TRUE(sheet.ready());
    }
    static QStringList fields(const QVariantList& offers) {
        QStringList names;
        for (const QVariant& offer : offers) {
            names.append(offer.toMap().value(QStringLiteral("field")).toString());
        }
        return names;
    }

    CompareSheetPresenter sheet;
};

// The offers are read for the survivor chosen: the bare receipt may take the
// other's number, the numbered one has nothing to take.
TEST_F(CompareSheetPresenterTest, OffersFollowTheChosenSurvivor) {
    open();
    EXPECT_EQ(sheet.thisID(), q(bare));
    EXPECT_EQ(sheet.thatID(), q(numbered));
    const QVariantList fromNumbered = sheet.offers(q(bare));
    EXPECT_EQ(fields(fromNumbered), QStringList{QStringLiteral("doc_number")});
    EXPECT_EQ(fromNumbered.front().toMap().value(QStringLiteral("title")).toString(),
              QStringLiteral("Number R-7"));
    EXPECT_EQ(fields(sheet.offers(q(numbered))), QStringList());
    EXPECT_EQ(sheet.offers(QString()), QVariantList());
}

// The sheet keeps the comparison it opened on, even after the model lets it
// go (as it does once the pair is settled).
TEST_F(CompareSheetPresenterTest, KeepsTheComparisonItOpenedOn) {
    open();
    model.reviewing().setComparing(std::nullopt);
    EXPECT_TRUE(sheet.ready());
    EXPECT_EQ(sheet.thisID(), q(bare));
    EXPECT_EQ(sheet.rows().size(), 11);
}

// A merge keeps the chosen survivor and takes the ticked values; the sheet
// then closes (the model's comparison is gone).
TEST_F(CompareSheetPresenterTest, AMergeKeepsTheChosenSurvivorAndTakesTheTickedValues) {
    open();
    sheet.settle(static_cast<int>(Action::merge), q(bare), {QStringLiteral("doc_number")});
    EXPECT_FALSE(model.reviewing().comparing().has_value());
    EXPECT_EQ(document(bare).status, Status::needsReview);
    EXPECT_EQ(document(bare).docNumber, std::optional<std::string>("R-7"));
    EXPECT_NE(document(numbered).status, Status::needsReview);
    EXPECT_EQ(model.reviewing().undoMergeID(), q(numbered));
}

// Keeping both and "different" take no survivor and no values, whatever was
// ticked: both documents stay as they were, no longer a pair.
TEST_F(CompareSheetPresenterTest, KeepingBothOrDifferentTakesNoValues) {
    for (const Action action : {Action::keepBoth, Action::different}) {
        SheetBooks fresh;
        fresh.model.reviewing().compare(q(fresh.bare));
        CompareSheetPresenter pairSheet;
        pairSheet.setModel(&fresh.model);
        pairSheet.settle(static_cast<int>(action), q(fresh.numbered),
                         {QStringLiteral("doc_number")});
        EXPECT_FALSE(fresh.model.reviewing().comparing().has_value());
        EXPECT_EQ(fresh.model.toast(), QStringLiteral("Kept as two documents"));
        for (const std::string& id : {fresh.bare, fresh.numbered}) {
            EXPECT_EQ(fresh.document(id).status, Status::needsReview);
            EXPECT_FALSE(Duplicates::duplicateReason(fresh.document(id)).has_value());
        }
        EXPECT_EQ(fresh.document(fresh.bare).docNumber, std::nullopt);
    }
}

// A refused settlement (a read-only copy of the books) leaves the pair as it
// was and the sheet open.
TEST_F(CompareSheetPresenterTest, ARefusedSettlementLeavesTheSheetOpen) {
    open();
    model.setBundleCopy(
        BundleCopyInfo{"bundle.zip", "00", clock->now(), "Atelier Nord", "October 2026"});
    sheet.settle(static_cast<int>(Action::merge), q(bare), {QStringLiteral("doc_number")});
    EXPECT_TRUE(model.reviewing().comparing().has_value());
    EXPECT_EQ(document(numbered).status, Status::needsReview);
    EXPECT_EQ(document(bare).docNumber, std::nullopt);
}

} // namespace compare_sheet_presenter_test
} // namespace rz
