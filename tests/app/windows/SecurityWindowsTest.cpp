/*
 * Draws the security page of the settings window in each state of a key rotation, with new
 * recovery words, and with the rotate sheet showing a refusal. For every table row the look is
 * chosen and the rotation status is put into the model first, and then a new window is made that
 * is drawn from both. New words and the sheet are reached afterwards, through the presenters
 * behind the pane. Theme, language and rotation status are shared with other tests, so a scope
 * guard puts them back and reopens the main window.
 */
#include "ProgramWindows.h"
#include "StoreCare/StoreCareFacet.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

// What a picture of the pane shows besides the rows every picture has.
enum class SecurityState { rotating, rotated, failed, newWords, sheet };

// `state` decides both what the model is told before the window is made and which steps follow in
// it; `look` holds the skin, appearance, language and picture name.
struct SecurityShot {
    SecurityState state;
    WindowShot look;
};

} // namespace

// The security pane with a rotation under way, finished and failed, with
// new recovery words shown, and the rotate sheet with a refusal, in both
// skins, light and dark, and in French and Arabic. Each picture is a
// settings window made in its language, as the program makes it.
TEST(SecurityWindows, ThePaneItsRotationStatesAndTheRotateSheetAreDrawn) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    ASSERT_NE(model.store(), nullptr);
    ASSERT_TRUE(model.store()->isEncrypted());

    // Declared before the guard, which captures it by reference and therefore has to be destroyed
    // first.
    std::unique_ptr<QObject> settings;
    const int attached = windows->notifierAttached;
    const auto restore = qScopeGuard([&] {
        // The settings window goes before the model, language and theme are changed, so it is no
        // longer there to react to them.
        settings.reset();
        model.storeCare().setKeyRotation(std::nullopt);
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow();
        // Set last, so the count ends as it was found whatever reopening the main window did to
        // it.
        windows->notifierAttached = attached;
    });

    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    using S = SecurityState;
    for (const SecurityShot& shot : {
             SecurityShot{S::rotating,
                          {Skin::paper, light, UILanguage::en, "security-rotating-paper-light"}},
             SecurityShot{
                 S::rotating,
                 {Skin::glass, dark, UILanguage::ar, "security-rotating-glass-dark-arabic"}},
             SecurityShot{S::rotated,
                          {Skin::glass, light, UILanguage::en, "security-rotated-glass-light"}},
             SecurityShot{
                 S::rotated,
                 {Skin::paper, dark, UILanguage::fr, "security-rotated-paper-dark-french"}},
             SecurityShot{S::failed,
                          {Skin::glass, dark, UILanguage::en, "security-failed-glass-dark"}},
             SecurityShot{
                 S::failed,
                 {Skin::paper, light, UILanguage::ar, "security-failed-paper-light-arabic"}},
             SecurityShot{S::newWords,
                          {Skin::paper, light, UILanguage::en, "security-new-words-paper-light"}},
             SecurityShot{
                 S::newWords,
                 {Skin::glass, light, UILanguage::ar, "security-new-words-glass-light-arabic"}},
             SecurityShot{S::sheet,
                          {Skin::glass, light, UILanguage::en, "rotate-store-key-glass-light"}},
             SecurityShot{S::sheet,
                          {Skin::paper, dark, UILanguage::en, "rotate-store-key-paper-dark"}},
             SecurityShot{
                 S::sheet,
                 {Skin::paper, light, UILanguage::ar, "rotate-store-key-paper-light-arabic"}},
         }) {
        // Adds the picture's name to any failure in this pass, since the assertions below are the
        // same for all rows.
        SCOPED_TRACE(shot.look.name);
        ThemeStore::shared().choose(shot.look.skin);
        ThemeStore::shared().choose(shot.look.appearance);
        LanguageStore::shared().choose(shot.look.language);
        switch (shot.state) {
        case S::rotating:
            // The three rotation states differ in the last two values: false with no message while
            // under way, true once finished, and false with a message after a failure.
            model.storeCare().setKeyRotation(KeyRotationStatus{1250, 4000, false, std::nullopt});
            break;
        case S::rotated:
            model.storeCare().setKeyRotation(KeyRotationStatus{0, 0, true, std::nullopt});
            break;
        case S::failed:
            model.storeCare().setKeyRotation(KeyRotationStatus{
                0, 0, false,
                QStringLiteral("The disk is full: 2.1 GB are needed to re-encrypt the store.")});
            break;
        default:
            // New words and the sheet are shown with no rotation. The status lives in the model
            // and outlasts the window, so without this the failed one from the rows before would
            // still be set.
            model.storeCare().setKeyRotation(std::nullopt);
        }
        // Destroys the previous window before the next is made; the assignment alone would build
        // the new one while the old still existed.
        settings.reset();
        settings = settingsWindow(QStringLiteral("security"), QSize(780, 1000));
        auto* window = qobject_cast<QQuickWindow*>(settings.get());
        ASSERT_NE(window, nullptr);
        QQuickItem* pane = drawnItem(window->contentItem(), QStringLiteral("securityPane"));
        ASSERT_NE(pane, nullptr);
        if (shot.state == S::newWords) {
            auto* security = pane->property("security").value<QObject*>();
            ASSERT_NE(security, nullptr);
            // The words are made by the pane's presenter, and the list it then offers must hold 24
            // of them.
            QMetaObject::invokeMethod(security, "makeNewRecoveryKey");
            EXPECT_EQ(security->property("newWords").toStringList().size(), 24);
            settle(window);
            // The block sits below the rows: scrolled into view.
            QQuickItem* block = drawnItem(pane, QStringLiteral("newWordsBlock"));
            ASSERT_NE(block, nullptr);
            ASSERT_TRUE(block->isVisible());
            QQuickItem* flickable =
                qobject_cast<QQuickItem*>(pane->property("contentItem").value<QObject*>());
            if (flickable) {
                // The furthest the content can scroll. Content 1400 high in a view of 1000 gives
                // 400; content of 900 gives -100, which is raised to 0 so that short content stays
                // at the top.
                const qreal bottom =
                    flickable->property("contentHeight").toReal() - flickable->height();
                flickable->setProperty("contentY", std::max<qreal>(0, bottom));
            }
        }
        if (shot.state == S::sheet) {
            QQuickItem* rows = drawnItem(pane, QStringLiteral("storeKeyRows"));
            ASSERT_NE(rows, nullptr);
            auto* presenter = rows->property("rows").value<QObject*>();
            ASSERT_NE(presenter, nullptr);
            // Opens the sheet through its presenter's property; the sheet is looked up only after
            // the window has settled.
            presenter->setProperty("asking", true);
            settle(window);
            QQuickItem* sheet =
                drawnItem(window->contentItem(), QStringLiteral("rotateStoreKeySheet"));
            ASSERT_NE(sheet, nullptr);
            auto* form = sheet->property("form").value<QObject*>();
            ASSERT_NE(form, nullptr);
            // 25 words: the button takes them and the model refuses the count.
            form->setProperty("words", QStringLiteral("abandon ability able about above absent "
                                                      "absorb abstract absurd abuse access "
                                                      "accident account accuse achieve acid "
                                                      "acoustic acquire across act action actor "
                                                      "actress actual adapt"));
            QMetaObject::invokeMethod(form, "rotate");
            // The answer may come after rotate has returned, so the problem is read only once
            // `working` is false, with at most 20 seconds of waiting.
            EXPECT_TRUE(
                QTest::qWaitFor([form] { return !form->property("working").toBool(); }, 20'000));
            EXPECT_FALSE(form->property("problem").toString().isEmpty());
        }
        settle(window);
        shoot(window, QString::fromLatin1(shot.look.name));
        // Closing only hides the window. The object stays owned by `settings` until the next pass,
        // or the guard, resets it.
        window->close();
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
