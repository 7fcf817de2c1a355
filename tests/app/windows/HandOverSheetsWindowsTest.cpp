/*
 * Draws the preset row and the cover-sheet preview in a small QML window of their own instead of
 * the main window, and takes nine pictures. One preset is saved and one cover preview is made from
 * the sample at the start, and all the pictures share them. Every picture then gets a fresh
 * window, made after its skin, appearance and language are chosen, and is brought to its state by
 * clicks or by setting properties. Presets, options and preview live in the shared model, so a
 * scope guard clears or restores them at the end.
 */
#include "HandOver/HandOverFacet.h"
#include "ProgramWindows.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace rz {
// Its own namespace: the window tests are compiled in groups of files.
namespace main_window_screenshots_test::hand_over_sheets_windows_test {
namespace {

// What a hand-over picture shows: the preset row with its menu open, the
// naming popover with a refusal under the name, or the cover preview.
enum class HandOverOpen { presetMenu, naming, coverPreview };

// One row of the picture table; the name is a string literal, so nothing here owns memory.
struct HandOverShot {
    HandOverOpen open;
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* name;
};

// The preset row and the preview sheet on their own, in a plain window.
std::unique_ptr<QObject> handOverWindow() {
    // Built on the program's own engine, so the imports in the text below are resolved there.
    QQmlComponent component(windows->engine.get());
    // The QML is given as text, and the address at the end serves as its base and its name in
    // error messages. `previewing` swaps the two parts: the row hides and the Loader makes the
    // sheet, which does not exist until then. With x at 32 and a width of 760 - 64 = 696, the row
    // keeps a margin of 32 on both sides. Mirroring is set on the outer Item and inherited, so
    // Arabic turns everything inside it.
    component.setData(QByteArrayLiteral("import QtQuick\n"
                                        "import QtQuick.Window\n"
                                        "import Rizozazez\n"
                                        "import HandOver\n"
                                        "Window {\n"
                                        "    width: 760; height: 900; visible: true\n"
                                        "    property bool previewing: false\n"
                                        "    color: Theme.palette.solidGround\n"
                                        "    Item {\n"
                                        "        anchors.fill: parent\n"
                                        "        LayoutMirroring.enabled: Language.rightToLeft\n"
                                        "        LayoutMirroring.childrenInherit: true\n"
                                        "        PresetRow { objectName: 'row'; x: 32; y: 32;"
                                        " width: parent.width - 64; visible: !previewing }\n"
                                        "        Loader {\n"
                                        "            anchors.centerIn: parent\n"
                                        "            active: previewing\n"
                                        "            sourceComponent: CoverPreviewSheet {}\n"
                                        "        }\n"
                                        "    }\n"
                                        "}\n"),
                      QUrl(QStringLiteral("qrc:/handover-window-test/HandOverWindow.qml")));
    // create() gives null when the QML has errors, and the message then lists them. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value; the caller checks the window
    // again before using it.
    std::unique_ptr<QObject> made(component.create());
    EXPECT_NE(qobject_cast<QQuickWindow*>(made.get()), nullptr)
        << component.errorString().toStdString();
    return made;
}

// A missing item fails here instead of reaching the click. The ASSERT leaves this helper alone,
// and the caller goes on.
void clickOn(QQuickWindow* window, QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    screen_pointer::click(window, item);
}

} // namespace

// The preset row with its picker's menu open, the naming popover showing
// why a name was refused, and the cover-sheet preview, in both skins, light
// and dark, English, French and Arabic.
TEST(HandOverSheets, ThePresetRowItsNamingPopoverAndTheCoverPreviewAreDrawn) {
    AppModel& model = windows->sample->model;
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    // Copied before anything is changed, for the guard to put back.
    const BundleOptions options = model.handOver().bundleOptions();
    // Declared before the guard, which captures it by reference and so needs it to be still alive
    // when it runs.
    std::unique_ptr<QObject> shown;
    const auto restore = qScopeGuard([&] {
        // The window goes first, so none is left showing the presets and the preview while they
        // are taken away.
        shown.reset();
        // Removes all named presets in the model, not just the one saved below. A test that needs
        // a preset afterwards has to save its own.
        for (const NamedPreset& named : model.handOver().namedPresets()) {
            model.handOver().deletePreset(QString::fromStdString(named.id));
        }
        model.handOver().setCoverPreview(std::nullopt);
        model.handOver().setBundleOptions(options);
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
    });

    // A named preset beside the built-ins, and the real cover sheet of the
    // sample's October.
    ASSERT_EQ(model.handOver().savePreset(QStringLiteral("Fiduciaire Anfa")), std::nullopt);
    const std::string october = windows->sample->period("2026-10-01").id;
    // The preview is not ready when this call returns; the wait below polls for it for up to two
    // minutes and prints the model's error if none comes.
    model.handOver().previewCoverSheet(BundleScope::ofPeriod(october),
                                       QStringLiteral("October 2026"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.handOver().coverPreview().has_value(); }, 120'000))
        << model.errorMessage().toStdString();
    // A copy of its own, so the cover sheet is made once and can be put back for each picture,
    // whatever the model holds by then.
    const std::optional<CoverPreview> preview = model.handOver().coverPreview();

    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    // The rows name their type because a braced list in a range-for needs one to deduce from.
    for (const HandOverShot& shot : {
             HandOverShot{HandOverOpen::presetMenu, Skin::paper, light, UILanguage::en, "preset-menu-paper-light"},
             HandOverShot{HandOverOpen::presetMenu, Skin::glass, dark, UILanguage::fr, "preset-menu-glass-dark-french"},
             HandOverShot{HandOverOpen::naming, Skin::paper, light, UILanguage::en, "preset-naming-paper-light"},
             HandOverShot{HandOverOpen::naming, Skin::glass, dark, UILanguage::en, "preset-naming-glass-dark"},
             HandOverShot{HandOverOpen::naming, Skin::paper, dark, UILanguage::fr, "preset-naming-paper-dark-french"},
             HandOverShot{HandOverOpen::naming, Skin::glass, light, UILanguage::ar, "preset-naming-glass-light-arabic"},
             HandOverShot{HandOverOpen::coverPreview, Skin::paper, light, UILanguage::en, "cover-preview-paper-light"},
             HandOverShot{HandOverOpen::coverPreview, Skin::glass, light, UILanguage::fr, "cover-preview-glass-light-french"},
             HandOverShot{HandOverOpen::coverPreview, Skin::paper, dark, UILanguage::ar, "cover-preview-paper-dark-arabic"},
         }) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        // No comparison with the current language is needed here, since a new window is made for
        // each picture anyway.
        language.choose(shot.language);
        model.handOver().setCoverPreview(preview);
        // The new window is made before the assignment destroys the old one, so both exist for a
        // moment. The `window` pointer below is borrowed from `shown` and ends with the next
        // assignment.
        shown = handOverWindow();
        auto* window = qobject_cast<QQuickWindow*>(shown.get());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        settle(window);
        // Looked up for the cover pictures too: `previewing` starts out false, so the row is there
        // in every fresh window.
        QQuickItem* row = drawnItem(window->contentItem(), QStringLiteral("row"));
        ASSERT_NE(row, nullptr);
        switch (shot.open) {
        case HandOverOpen::presetMenu:
            clickOn(window, drawnItem(row, QStringLiteral("presetPicker")));
            break;
        case HandOverOpen::naming:
            // The click opens the naming popover, and the window settles before the name is set
            // and saved.
            clickOn(window, drawnItem(row, QStringLiteral("savePresetLink")));
            settle(window);
            // Two spaces are not an empty string, yet the name is expected to be refused as blank.
            // `savingPreset` still being true after the save is the sign of that, and it keeps the
            // popover in the picture.
            row->setProperty("presetName", QStringLiteral("  "));
            QMetaObject::invokeMethod(row, "savePreset");
            EXPECT_TRUE(row->property("savingPreset").toBool())
                << "a refused name keeps the popover open";
            break;
        case HandOverOpen::coverPreview:
            // Set from outside once the window is up; the bindings then hide the row and load the
            // sheet, which finds its preview already in the model.
            window->setProperty("previewing", true);
            break;
        }
        // Lets the menu, the refusal or the newly loaded sheet be laid out before the picture is
        // taken.
        settle(window);
        shoot(window, QString::fromLatin1(shot.name));
    }
}

} // namespace main_window_screenshots_test::hand_over_sheets_windows_test
} // namespace rz
