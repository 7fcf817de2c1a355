#include "Business/BusinessFacet.h"
#include "Intake/IntakeFacet.h"
#include "ProgramWindows.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

// The business card the main window shows in its skin: the glass sidebar's
// card, or the switcher at the top of the paper rail.
QQuickItem* shownSwitcher(QQuickWindow* window) {
    for (const auto* name : {"businessCard", "businessSwitcher"}) {
        QQuickItem* card = drawnItem(window->contentItem(), QString::fromLatin1(name));
        if (card && card->isVisible())
            return card;
    }
    return nullptr;
}

// A document of the queue selected and its pane drawn, in Needs Review.
QString showQueuedDocument(QQuickWindow* window) {
    AppModel& model = windows->sample->model;
    model.go(Section::review);
    if (model.review().empty())
        return {};
    const QString id = QString::fromStdString(model.review().front().id());
    model.setSelectedReviewID(id);
    settle(window);
    return drawnItem(window->contentItem(), QStringLiteral("fieldsColumn")) ? id : QString();
}

// Lets everything the change set off run: deferred deletions, polishes,
// queued calls and the pane's own timers.
void letItSettle(QQuickWindow* window) {
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle(window);
    }
}

} // namespace

// With a document shown in Needs Review, the switcher's "New business…", a
// name typed and Return: the window moves to the new, empty business, in
// either skin, and keeps working.
TEST(StoreChanges, ANewBusinessMadeWhileADocumentIsShownOpensOnItsEmptyQueue) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    AppModel& model = windows->sample->model;
    const QString sampleID = QString::fromStdString(model.entity()->id);
    const auto restore = qScopeGuard([&] {
        model.switchBusiness(sampleID);
        for (const auto& business : model.business().businesses()) {
            if (business.name.starts_with("Atelier"))
                model.business().deleteBusiness(QString::fromStdString(business.id),
                                                QString::fromStdString(business.name));
        }
        model.switchBusiness(sampleID);
        model.setToast({});
        ThemeStore::shared().choose(Skin::glass);
        settle(mainWindow());
    });

    for (const Skin skin : {Skin::glass, Skin::paper}) {
        ThemeStore::shared().choose(skin);
        model.switchBusiness(sampleID);
        ASSERT_FALSE(showQueuedDocument(window).isEmpty());
        QQuickItem* card = shownSwitcher(window);
        ASSERT_NE(card, nullptr);
        card->setProperty("adding", true);
        settle(window);
        QQuickItem* name = drawnItem(window->contentItem(), QStringLiteral("businessNameField"));
        ASSERT_NE(name, nullptr);
        name->forceActiveFocus();
        const QString typed =
            skin == Skin::glass ? QStringLiteral("Atelier Nord") : QStringLiteral("Atelier Sud");
        for (const QChar letter : typed)
            QTest::keyClick(window, letter.toLatin1());
        QTest::keyClick(window, Qt::Key_Return);
        letItSettle(window);

        ASSERT_TRUE(model.entity().has_value());
        EXPECT_EQ(QString::fromStdString(model.entity()->name), typed);
        EXPECT_TRUE(model.review().empty());
        EXPECT_EQ(drawnItem(window->contentItem(), QStringLiteral("fieldsColumn")), nullptr)
            << "no document is shown for the empty business";
        shoot(window, skin == Skin::glass ? QStringLiteral("new-business-from-a-document-glass")
                                          : QStringLiteral("new-business-from-a-document-paper"));
    }
}

// Switching to an empty business, and opening an empty store, while a
// document is shown: the pane goes and the window stays.
TEST(StoreChanges, AnEmptyBusinessOrStoreTakesThePlaceOfAShownDocument) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    AppModel& model = windows->sample->model;
    const QString sampleID = QString::fromStdString(model.entity()->id);
    ASSERT_EQ(model.business().addBusiness({QStringLiteral("Atelier Est"),
                                            QStringLiteral("FR"),
                                            QStringLiteral("EUR"),
                                            false,
                                            {}}),
              std::nullopt);
    const QString emptyID = QString::fromStdString(model.entity()->id);
    const auto restore = qScopeGuard([&] {
        const auto sample = windows->sample->folder.path() / "Sample store";
        if (!model.store() || model.storeFolder().toStdString() != sample.string())
            model.openSample(false);
        model.switchBusiness(sampleID);
        model.business().deleteBusiness(emptyID, QStringLiteral("Atelier Est"));
        model.switchBusiness(sampleID);
        model.setToast({});
        settle(mainWindow());
    });

    model.switchBusiness(sampleID);
    ASSERT_FALSE(showQueuedDocument(window).isEmpty());
    model.switchBusiness(emptyID);
    letItSettle(window);
    EXPECT_EQ(drawnItem(window->contentItem(), QStringLiteral("fieldsColumn")), nullptr);
    shoot(window, QStringLiteral("empty-business-from-a-document"));

    // File › Open Sample Data, a document shown, then File › Open Store… on
    // a folder with no store in it yet.
    model.openSample(false);
    model.switchBusiness(sampleID);
    ASSERT_FALSE(showQueuedDocument(window).isEmpty());
    const auto empty = windows->sample->folder.path() / "Empty store";
    std::filesystem::create_directories(empty);
    model.open(empty);
    letItSettle(window);
    ASSERT_EQ(model.storeFolder().toStdString(), empty.string())
        << model.errorMessage().toStdString()
        << (model.blocked() ? model.blocked()->message.toStdString() : std::string());
    EXPECT_EQ(drawnItem(window->contentItem(), QStringLiteral("fieldsColumn")), nullptr);
    shoot(window, QStringLiteral("empty-store-from-a-document"));
}

// Without a store (another computer holds it and the person chose "Not
// now"), the window says so and how to open one, in both skins and in
// French and Arabic; a document added then is refused with a sentence.
TEST(StoreChanges, WithoutAStoreTheWindowSaysSoAndRefusesDocuments) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    const QString sampleID = QString::fromStdString(model.entity()->id);
    const auto reopen = [&] {
        model.setBlocked(std::nullopt);
        if (!model.store())
            model.openSample(false);
        model.switchBusiness(sampleID);
        model.setToast({});
    };
    const int attached = windows->notifierAttached;
    const auto restore = qScopeGuard([&] {
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow();
        reopen();
        windows->notifierAttached = attached;
    });
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    for (const WindowShot& shot : {
             WindowShot{Skin::glass, light, UILanguage::en, "no-store-glass-light"},
             WindowShot{Skin::paper, dark, UILanguage::en, "no-store-paper-dark"},
             WindowShot{Skin::paper, light, UILanguage::fr, "no-store-paper-light-french"},
             WindowShot{Skin::glass, dark, UILanguage::ar, "no-store-glass-dark-arabic"},
         }) {
        ThemeStore::shared().choose(shot.skin);
        ThemeStore::shared().choose(shot.appearance);
        LanguageStore::shared().choose(shot.language);
        // A window made in the picture's language, as when the program
        // starts in it; its first showing opens the last store, which is
        // then let go as when another computer holds it.
        QQuickWindow* window = reopenedMainWindow();
        ASSERT_NE(window, nullptr);
        model.forgetStore();
        settle(window);
        EXPECT_NE(drawnItem(window->contentItem(), QStringLiteral("noStoreView")), nullptr)
            << shot.name;
        EXPECT_EQ(drawnItem(window->contentItem(), QStringLiteral("documentsScreen")), nullptr)
            << shot.name;
        shoot(window, QString::fromLatin1(shot.name));
    }

    LanguageStore::shared().choose(UILanguage::en);
    QQuickWindow* window = reopenedMainWindow();
    ASSERT_NE(window, nullptr);
    model.forgetStore();
    model.intake().addDocuments({std::filesystem::path(RZ_SOURCE_DIR) / "README.md"}, false,
                                std::nullopt);
    settle(window);
    ASSERT_TRUE(model.blocked().has_value());
    shoot(window, QStringLiteral("no-store-add-document-refused"));
}

} // namespace main_window_screenshots_test
} // namespace rz
