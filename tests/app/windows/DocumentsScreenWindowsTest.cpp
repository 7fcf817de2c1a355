#include "Documents/DocumentsFacet.h"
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

namespace {

// What the documents screen shows before a picture is taken.
enum class Shown { review, library, search };

void show(AppModel& model, Shown shown) {
    switch (shown) {
    case Shown::review:
        model.documents().setSearch({});
        model.go(Section::review);
        break;
    case Shown::library:
        model.documents().setSearch({});
        model.documents().showLibrary(std::nullopt);
        break;
    case Shown::search:
        model.documents().setSearch(QStringLiteral("Northwind"));
        model.documents().runSearch();
        break;
    }
}

} // namespace

// The documents screen over the sample in the review queue, the library and
// a library search: every skin and appearance in English for the review
// queue, and each section in French and in Arabic. The main window opens on
// the review queue, so its own pictures in the glass skin (main-glass-light
// and main-glass-dark) are the queue's there.
TEST(DocumentsScreen, IsDrawnForReviewLibraryAndSearchInBothSkinsAndThreeLanguages) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    AppModel& model = windows->sample->model;
    const int attached = windows->notifierAttached;
    const auto restore = qScopeGuard([&] {
        show(model, Shown::review);
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
        reopenedMainWindow();
        // The windows made again here stand for new languages, not for the
        // program's first showing, which the other window tests count.
        windows->notifierAttached = attached;
    });
    struct Shot {
        Shown shown;
        Skin skin;
        AppearanceChoice appearance;
        UILanguage language;
        const char* name;
    };
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    for (const Shot& shot : {
             Shot{Shown::review, Skin::paper, light, UILanguage::en,
                  "documents-review-paper-light"},
             Shot{Shown::review, Skin::paper, dark, UILanguage::en, "documents-review-paper-dark"},
             Shot{Shown::library, Skin::paper, light, UILanguage::en,
                  "documents-library-paper-light"},
             Shot{Shown::search, Skin::paper, dark, UILanguage::en, "documents-search-paper-dark"},
             Shot{Shown::review, Skin::paper, light, UILanguage::fr,
                  "documents-review-paper-light-french"},
             Shot{Shown::library, Skin::glass, dark, UILanguage::fr,
                  "documents-library-glass-dark-french"},
             Shot{Shown::search, Skin::paper, light, UILanguage::fr,
                  "documents-search-paper-light-french"},
             Shot{Shown::review, Skin::paper, dark, UILanguage::ar,
                  "documents-review-paper-dark-arabic"},
             Shot{Shown::library, Skin::paper, light, UILanguage::ar,
                  "documents-library-paper-light-arabic"},
             Shot{Shown::search, Skin::glass, light, UILanguage::ar,
                  "documents-search-glass-light-arabic"},
         }) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        QQuickWindow* window = mainWindow();
        if (language.choice() != shot.language) {
            language.choose(shot.language);
            window = reopenedMainWindow();
        }
        ASSERT_NE(window, nullptr);
        show(model, shot.shown);
        const QImage image = shoot(window, QString::fromLatin1(shot.name));
        EXPECT_FALSE(image.isNull()) << shot.name;
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
