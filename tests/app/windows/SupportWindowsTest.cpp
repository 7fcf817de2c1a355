#include "ProgramWindows.h"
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

// The settings window opened at its Advanced group over the sample, in both
// skins, light and dark, English, French and Arabic. The settings window is
// its own window: each picture makes it afresh in its language, as the
// rules pane's pictures do, and shoots it rather than the main window.
TEST(SupportWindows, TheAdvancedPaneIsDrawn) {
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    std::unique_ptr<QObject> created;
    const auto restore = qScopeGuard([&] {
        created.reset();
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
    });
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    for (const WindowShot& shot : {
             WindowShot{Skin::paper, light, UILanguage::en, "advanced-pane-paper-light"},
             WindowShot{Skin::glass, dark, UILanguage::en, "advanced-pane-glass-dark"},
             WindowShot{Skin::paper, dark, UILanguage::fr, "advanced-pane-paper-dark-french"},
             WindowShot{Skin::glass, light, UILanguage::ar, "advanced-pane-glass-light-arabic"},
         }) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        language.choose(shot.language);
        created.reset();
        QQmlComponent component(
            windows->engine.get(),
            QUrl::fromLocalFile(QStringLiteral(RZ_SOURCE_DIR "/app/qml/Shell/SettingsWindow.qml")));
        created.reset(component.create());
        auto* settings = qobject_cast<QQuickWindow*>(created.get());
        ASSERT_NE(settings, nullptr) << component.errorString().toStdString();
        settings->resize(760, 940);
        settings->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
        QQuickItem* frame = drawnItem(settings->contentItem(), QStringLiteral("settingsFrame"));
        ASSERT_NE(frame, nullptr);
        frame->setProperty("group", QStringLiteral("advanced"));
        settle(settings);
        QQuickItem* pane = drawnItem(frame, QStringLiteral("advancedPane"));
        ASSERT_NE(pane, nullptr);
        // The logs can be shown: a store is open.
        QQuickItem* showLogs = drawnItem(pane, QStringLiteral("advancedShowLogs"));
        ASSERT_NE(showLogs, nullptr);
        EXPECT_TRUE(showLogs->isEnabled());
        shoot(settings, QString::fromLatin1(shot.name));
        settings->close();
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
