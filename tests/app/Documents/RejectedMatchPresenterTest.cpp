#include "Documents/RejectedMatchPresenter.h"

#include "Documents/RejectedMatchTexts.h"
#include "Review/ReviewFacet.h"
#include "SheetBooks.h"
#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace rejected_match_presenter_test {

using sheet_books::q;
using Status = DocumentRecord::Status;
using rejected_match::ButtonAction;

class RejectedMatchPresenterTest : public ::testing::Test, protected sheet_books::SheetBooks {
protected:
    // The match the intake would raise for `id` arriving again.
    void arrivesAgain(const std::string& id) {
        auto match = books.duplicates().rejectedMatch(id);
        ASSERT_TRUE(match.has_value());
        model.reviewing().setRejectedMatch(*match);
    }
    void reject(const std::string& id) { model.reviewing().reject(q(id), false, QString()); }
    static int action(ButtonAction button) { return static_cast<int>(button); }

    RejectedMatchPresenter sheet;
};

TEST_F(RejectedMatchPresenterTest, KeepingItRejectedOnlyClosesTheSheet) {
    reject(other);
    arrivesAgain(other);
    sheet.setModel(&model);
    EXPECT_EQ(sheet.previewDocumentID(), q(other));
    EXPECT_EQ(sheet.sentence(),
              QStringLiteral("You can leave it rejected, or put it back in Needs review."));
    sheet.press(action(ButtonAction::keepRejected));
    EXPECT_FALSE(model.reviewing().rejectedMatch().has_value());
    EXPECT_EQ(document(other).status, Status::rejected);
    // The sheet still knows what it showed while it goes away.
    EXPECT_TRUE(sheet.ready());
    EXPECT_EQ(sheet.previewDocumentID(), q(other));
}

TEST_F(RejectedMatchPresenterTest, ReviewingItAgainPutsItBackInReview) {
    reject(other);
    arrivesAgain(other);
    sheet.setModel(&model);
    sheet.press(action(ButtonAction::reviewAgain));
    EXPECT_FALSE(model.reviewing().rejectedMatch().has_value());
    EXPECT_EQ(document(other).status, Status::needsReview);
    EXPECT_EQ(model.toast(), QStringLiteral("Back in Needs review"));
    EXPECT_EQ(model.selectedReviewID(), q(other));
}

// A merged document: "Open" shows the survivor; "Undo the merge" brings the
// merged one back into review.
TEST_F(RejectedMatchPresenterTest, AMergedDocumentOpensItsSurvivorOrUndoesTheMerge) {
    model.reviewing().mergeExactCopy(q(bare));
    const std::string merged = model.reviewing().undoMergeID().toStdString();
    const std::string survivor = merged == bare ? numbered : bare;
    arrivesAgain(merged);
    sheet.setModel(&model);
    ASSERT_EQ(sheet.buttons().size(), 3);

    sheet.press(action(ButtonAction::openMerged));
    EXPECT_FALSE(model.reviewing().rejectedMatch().has_value());
    const QString shown = model.section() == Section::library ? model.selectedLibraryID()
                                                              : model.selectedReviewID();
    EXPECT_EQ(shown, q(survivor));

    arrivesAgain(merged);
    sheet.press(action(ButtonAction::reviewAgain));
    EXPECT_EQ(document(merged).status, Status::needsReview);
    EXPECT_EQ(model.toast(), QStringLiteral("Merge undone"));
}

// The document it was merged into is named as the screens name it: its
// ledger number in the interface's digits, apart from its vendor as the
// interface sets parts apart, rather than in the store's fixed form.
TEST_F(RejectedMatchPresenterTest, TheSurvivorIsNamedInTheInterfacesDigits) {
    const std::string kept = books.document([](DocumentRecord& d) {
        d.vendorId = "vendor-Acme";
        d.docDate = duplicate_books::day("2026-10-15");
        d.currency = Currency::eur();
        d.totalMinor = 1000;
        d.ledgerNo = "2026-10-001";
    });
    model.reviewing().setRejectedMatch(
        Duplicates::RejectedMatch{other, Instant{}, kept, "2026-10-001 \u00B7 Acme", false});
    Interface::setLocale([] { return std::string("ar_MA@numbers=arab"); });
    sheet.setModel(&model);
    const std::string named = Interface::ledgerNumber("2026-10-001") + Interface::separator() + "Acme";
    EXPECT_NE(sheet.sentence().toStdString().find(named), std::string::npos)
        << sheet.sentence().toStdString();
    EXPECT_EQ(sheet.sentence().toStdString().find("2026"), std::string::npos);
    const QVariantList buttons = sheet.buttons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_NE(buttons[1].toMap()[QStringLiteral("title")].toString().toStdString().find(named),
              std::string::npos);
}

// A new match arriving while the sheet shows takes the place of the first.
TEST_F(RejectedMatchPresenterTest, ANewMatchReplacesTheOneShown) {
    reject(other);
    reject(numbered);
    arrivesAgain(other);
    sheet.setModel(&model);
    arrivesAgain(numbered);
    EXPECT_EQ(sheet.previewDocumentID(), q(numbered));
}

// Without a store, or for a record that cannot be read, there is no preview;
// the texts stay.
TEST_F(RejectedMatchPresenterTest, NoPreviewWithoutAStoreOrARecord) {
    model.reviewing().setRejectedMatch(
        Duplicates::RejectedMatch{"gone", clock->now(), std::nullopt, std::nullopt, false});
    sheet.setModel(&model);
    EXPECT_EQ(sheet.previewDocumentID(), QString());
    EXPECT_EQ(sheet.buttons().size(), 2);

    AppModel noStore{sample_model::servicesIn(folder.path(), clock)};
    RejectedMatchPresenter storeless;
    noStore.reviewing().setRejectedMatch(
        Duplicates::RejectedMatch{other, clock->now(), std::nullopt, std::nullopt, false});
    storeless.setModel(&noStore);
    EXPECT_TRUE(storeless.ready());
    EXPECT_EQ(storeless.previewDocumentID(), QString());
}

} // namespace rejected_match_presenter_test
} // namespace rz
