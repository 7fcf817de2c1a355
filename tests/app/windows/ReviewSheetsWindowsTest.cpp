/*
 * Draws the reject sheet, Quick Look, the VAT and category pickers and the bulk approve sheet over
 * the review section, thirteen pictures in all. Every sheet is opened and closed through model
 * state alone: openReview sets it for one kind, and closeReview clears it for all kinds. Each
 * round closes what was open, chooses the look, selects the same queued PDF, lets the window
 * settle and only then opens the sheet. The test's own checks cover the set-up, while shoot checks
 * the words in each picture. A scope guard restores the shared state.
 */
#include "ProgramWindows.h"
#include "Review/ReviewFacet.h"
#include "app/Detail/DetailPageBooks.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

// Which of the review flow's sheets or pickers a picture shows.
enum class ReviewOpen { reject, quickLook, vat, category, bulk };

// One picture of the series: what to open, the look and language to open it in, and the file name.
struct ReviewShot {
    ReviewOpen open;
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* name;
};

// The first queued PDF of the sample: its page and boxes are drawn.
std::string queuedPdf(AppModel& model) {
    // A document without a mime type compares unequal and is passed over. When no PDF is queued
    // the result is empty, which the test asserts against before using the id.
    for (const ReviewItem& item : model.review()) {
        if (item.document.mime == std::optional<std::string>("application/pdf")) {
            return item.id();
        }
    }
    return {};
}

// Opens one sheet or picker and closes none, so closeReview has to run first or two could stand
// open together. documentID is the document to act on, except for bulk, which ignores it and takes
// the whole queue.
void openReview(AppModel& model, ReviewOpen open, const QString& documentID) {
    switch (open) {
    case ReviewOpen::reject:
        model.reviewing().setRejecting(RejectPrompt{documentID});
        break;
    case ReviewOpen::quickLook:
        model.setQuickLookID(documentID);
        break;
    case ReviewOpen::vat:
        model.setPicking(ReviewPicker{ReviewPicker::Kind::vat, documentID});
        break;
    case ReviewOpen::category:
        model.setPicking(ReviewPicker{ReviewPicker::Kind::category, documentID});
        break;
    case ReviewOpen::bulk: {
        AppModel::IDSet all;
        for (const ReviewItem& item : model.review()) {
            all.insert(QString::fromStdString(item.id()));
        }
        // The selection is filled before the sheet is opened, so the sheet never stands over an
        // empty or half-filled one.
        model.setMultiSelection(all);
        model.reviewing().setBulkApproving(true);
        break;
    }
    }
}

// It is not told what is open, so it resets every state openReview can set. Bulk approving ends
// before the selection is emptied, the reverse of the order in which they were set. The selected
// review document is left alone.
void closeReview(AppModel& model) {
    model.reviewing().setRejecting(std::nullopt);
    model.setQuickLookID({});
    model.setPicking(std::nullopt);
    model.reviewing().setBulkApproving(false);
    model.setMultiSelection({});
}

} // namespace

// The reject sheet, Quick Look, the two keyboard pickers and the bulk
// approve sheet over the review section, in both skins, light and dark, French and Arabic.
TEST(ReviewSheets, TheRejectQuickLookAndPickersAreDrawn) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    const std::string pdf = queuedPdf(model);
    ASSERT_FALSE(pdf.empty());
    // Done once, before the loop, because every round selects this same document.
    detail_page_books::storeSamplePage(model, pdf);
    const QString documentID = QString::fromStdString(pdf);

    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    const int attached = windows->notifierAttached;
    // closeReview does not touch this selection and each round overwrites it, so it is saved here
    // for the guard.
    const QString reviewSelection = model.selectedReviewID();
    // Runs on an early ASSERT return too. The sheets are closed before the window is reopened, so
    // that the new window does not come up with one still asked for.
    const auto restore = qScopeGuard([&] {
        closeReview(model);
        model.setSelectedReviewID(reviewSelection);
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
        reopenedMainWindow()->resize(1280, 820);
        windows->notifierAttached = attached;
    });
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    QQuickWindow* window = mainWindow();
    // The language goes from English to French to Arabic, then through all three again for the
    // bulk rows. Starting from English, that makes five reopened windows; grouping rows by
    // language keeps the number low.
    for (const ReviewShot& shot : {
             ReviewShot{ReviewOpen::reject, Skin::paper, light, UILanguage::en, "reject-sheet-paper-light"},
             ReviewShot{ReviewOpen::reject, Skin::glass, dark, UILanguage::en, "reject-sheet-glass-dark"},
             ReviewShot{ReviewOpen::quickLook, Skin::paper, light, UILanguage::en, "quick-look-paper-light"},
             ReviewShot{ReviewOpen::vat, Skin::glass, light, UILanguage::en, "vat-picker-glass-light"},
             ReviewShot{ReviewOpen::category, Skin::paper, dark, UILanguage::en, "category-picker-paper-dark"},
             ReviewShot{ReviewOpen::reject, Skin::paper, light, UILanguage::fr, "reject-sheet-paper-light-french"},
             ReviewShot{ReviewOpen::vat, Skin::paper, light, UILanguage::fr, "vat-picker-paper-light-french"},
             ReviewShot{ReviewOpen::reject, Skin::glass, light, UILanguage::ar, "reject-sheet-glass-light-arabic"},
             ReviewShot{ReviewOpen::quickLook, Skin::glass, dark, UILanguage::ar, "quick-look-glass-dark-arabic"},
             ReviewShot{ReviewOpen::category, Skin::paper, light, UILanguage::ar, "category-picker-paper-light-arabic"},
             ReviewShot{ReviewOpen::bulk, Skin::paper, light, UILanguage::en, "bulk-approve-paper-light"},
             ReviewShot{ReviewOpen::bulk, Skin::glass, dark, UILanguage::fr, "bulk-approve-glass-dark-french"},
             ReviewShot{ReviewOpen::bulk, Skin::glass, light, UILanguage::ar, "bulk-approve-glass-light-arabic"},
         }) {
        // Closing comes before the look changes, so a window reopened for a new language starts
        // without the last round's sheet.
        closeReview(model);
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        // Texts are fixed when a window is made, so only a change of language replaces it; the old
        // pointer must not be used afterwards.
        if (language.choice() != shot.language) {
            language.choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        window->resize(1500, 900);
        model.go(Section::review);
        // Set after going to the section, so that the PDF is the selected document whatever
        // selection was there before.
        model.setSelectedReviewID(documentID);
        settle(window);
        // Opened over a settled review section; the settle that follows lets the sheet itself
        // finish drawing before the picture is taken.
        openReview(model, shot.open, documentID);
        settle(window);
        shoot(window, QString::fromLatin1(shot.name));
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
