/*
 * Takes pictures of the statistics screen for the current year, one for each shot in a list of
 * skin, appearance and language. The span is set once before the loop, while the section is chosen
 * again for every picture, after any reopening of the window. A guard brings the shared model,
 * theme, language and window back for the tests that follow.
 */
#include "Ledger/LedgerFacet.h"
#include "ProgramWindows.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

// The statistics of the sample's year in both skins, light and dark, and in
// French and Arabic.
TEST(StatisticsScreen, IsDrawnForTheYearInBothSkinsAndThreeLanguages) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    AppModel& model = windows->sample->model;
    const int attached = windows->notifierAttached;
    // Made before the span is changed, so that every way out of the test sets it back to the last
    // twelve months.
    const auto restore = qScopeGuard([&] {
        model.ledger().setStatisticsSpan(StatisticsSpan::last12);
        model.go(Section::review);
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
        reopenedMainWindow();
        windows->notifierAttached = attached;
    });
    struct Shot {
        Skin skin;
        AppearanceChoice appearance;
        UILanguage language;
        const char* name;
    };
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    model.ledger().setStatisticsSpan(StatisticsSpan::thisYear);
    // Shots of one language stand together: starting from English, the window is reopened twice,
    // for the third picture and for the fourth.
    for (const Shot& shot : {
             Shot{Skin::paper, light, UILanguage::en, "statistics-paper-light"},
             Shot{Skin::glass, dark, UILanguage::en, "statistics-glass-dark"},
             Shot{Skin::glass, light, UILanguage::fr, "statistics-glass-light-french"},
             Shot{Skin::paper, light, UILanguage::ar, "statistics-paper-light-arabic"},
             Shot{Skin::glass, dark, UILanguage::ar, "statistics-glass-dark-arabic"},
         }) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        QQuickWindow* window = mainWindow();
        if (language.choice() != shot.language) {
            language.choose(shot.language);
            // Only a change of language reopens the window; skin and appearance are chosen with it
            // open.
            window = reopenedMainWindow();
        }
        ASSERT_NE(window, nullptr);
        model.go(Section::statistics);
        const QImage image = shoot(window, QString::fromLatin1(shot.name));
        EXPECT_FALSE(image.isNull()) << shot.name;
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
