#include "Documents/DocumentsFacet.h"
#include "ProgramWindows.h"
#include "app/Detail/DetailActionsBooks.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {
namespace {


// The detail pane shown: the item that holds the fields column's row.
QQuickItem* actionsPane(QQuickWindow* window) {
    QQuickItem* column = drawnItem(window->contentItem(), QStringLiteral("fieldsColumn"));
    return column && column->parentItem() ? column->parentItem()->parentItem() : nullptr;
}

} // namespace

// The actions bar under a document in review and under an approved one, and
// the source e-mail popover open over a document that came in the mail, in
// both skins, light and dark, in English, French and Arabic.
TEST(DetailActions, TheBarAndTheSourceEmailPopoverAreDrawn) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;

    std::string queued;
    for (const ReviewItem& item : model.review()) {
        if (item.document.originalPath && item.document.mime == std::optional<std::string>("application/pdf")) {
            queued = item.id();
            break;
        }
    }
    std::string approved;
    for (const ReviewItem& item : model.documents().library()) {
        if (item.document.status == DocumentRecord::Status::approved) {
            approved = item.id();
            break;
        }
    }
    ASSERT_FALSE(queued.empty());
    ASSERT_FALSE(approved.empty());
    detail_actions_books::giveMail(model, queued);

    const int attached = windows->notifierAttached;
    const QString reviewSelection = model.selectedReviewID();
    const auto restore = qScopeGuard([&] {
        // The next pictures show the sample as it was: no mailbox of ours.
        detail_actions_books::takeMailBack(model, queued);
        model.go(Section::review);
        model.setSelectedReviewID(reviewSelection);
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow()->resize(1280, 820);
        windows->notifierAttached = attached;
    });

    struct Shot {
        bool inReview;
        bool email;
        Skin skin;
        AppearanceChoice appearance;
        UILanguage language;
        const char* name;
    };
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    QQuickWindow* window = mainWindow();
    for (const Shot& shot : {
             Shot{true, false, Skin::paper, light, UILanguage::en, "detail-actions-review-paper-light"},
             Shot{false, false, Skin::glass, dark, UILanguage::en,
                  "detail-actions-approved-glass-dark"},
             Shot{true, true, Skin::paper, light, UILanguage::en, "detail-actions-email-paper-light"},
             Shot{true, true, Skin::glass, dark, UILanguage::en, "detail-actions-email-glass-dark"},
             Shot{true, true, Skin::glass, light, UILanguage::fr,
                  "detail-actions-email-glass-light-french"},
             Shot{true, true, Skin::paper, dark, UILanguage::ar,
                  "detail-actions-email-paper-dark-arabic"},
         }) {
        ThemeStore::shared().choose(shot.skin);
        ThemeStore::shared().choose(shot.appearance);
        if (LanguageStore::shared().choice() != shot.language) {
            LanguageStore::shared().choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        window->resize(1500, 900);
        if (shot.inReview) {
            model.go(Section::review);
            model.setSelectedReviewID(QString::fromStdString(queued));
        } else {
            model.documents().showLibrary(std::nullopt);
            model.setSelectedLibraryID(QString::fromStdString(approved));
        }
        settle(window);
        QQuickItem* detail = actionsPane(window);
        ASSERT_NE(detail, nullptr) << shot.name;
        QQuickItem* bar = drawnItem(detail, QStringLiteral("actionsBar"));
        ASSERT_NE(bar, nullptr) << shot.name;
        EXPECT_TRUE(bar->isVisible()) << shot.name;
        if (shot.email) {
            ASSERT_TRUE(drawnItem(bar, QStringLiteral("showEmail"))->isVisible()) << shot.name;
            detail->setProperty("showingEmail", true);
            settle(window);
        }
        shoot(window, QString::fromLatin1(shot.name));
        if (shot.email) {
            detail->setProperty("showingEmail", false);
        }
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
