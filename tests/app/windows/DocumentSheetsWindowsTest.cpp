#include "ProgramWindows.h"
#include "Review/ReviewFacet.h"
#include "ledger/Duplicates.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "store/Store.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace main_window_screenshots_test {
namespace {

// The comparison of the first two documents of the sample's review queue,
// as if the intake had found them alike, in the interface language; nothing
// is written to the store, so the tests after this one find the sample as it
// was.
Duplicates::Comparison samplePair(AppModel& model) {
    const std::string first = model.review().at(0).id();
    const std::string second = model.review().at(1).id();
    const std::string label = model.review().at(1).vendor;
    return model.store()->writer().read([&](Connection& connection) {
        const auto one = Record::fetchOne<DocumentRecord>(connection, {first});
        const auto other = Record::fetchOne<DocumentRecord>(connection, {second});
        const nlohmann::json reason = {
            {"code", "POSSIBLE_DUPLICATE"},
            {"document_id", second},
            {"text", "Looks like " + label + " already in your library."},
            {"args", {{"label", label}}},
            {"match", "strong"}};
        return Duplicates::compare(*one, *other, reason, connection);
    });
}

// Puts back what a test changed for the tests after it: the model's value,
// English, the glass skin in light, a fresh window, and the count of the
// window's first-appearance steps (which counts the first showing only, not
// the windows made again here).
auto restoring(const std::function<void()>& clear) {
    const int attached = windows->notifierAttached;
    return qScopeGuard([clear, attached] {
        clear();
        LanguageStore::shared().choose(UILanguage::en);
        ThemeStore::shared().choose(Skin::glass);
        ThemeStore::shared().choose(AppearanceChoice::light);
        reopenedMainWindow();
        windows->notifierAttached = attached;
    });
}

struct Shot {
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* name;
};

// Shoots the main window with the sheet the model's value shows, in each
// skin, appearance and language asked for; `show` sets the value anew in
// each language.
void shootAll(std::initializer_list<Shot> shots, const std::function<void()>& show) {
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    for (const Shot& shot : shots) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        if (language.choice() != shot.language) {
            language.choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        show();
        shoot(window, QString::fromLatin1(shot.name));
    }
}

} // namespace

// The compare sheet over the main window: both originals side by side, the
// compared fields, the choice of the best original and the three buttons.
TEST(DocumentSheets, TheCompareSheetIsDrawnInEverySkinAndLanguage) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    const auto restore = restoring([&] { model.reviewing().setComparing(std::nullopt); });
    // The pair made up here is made again in the digits switched on for the
    // Arabic-Indic picture, as the store makes a real pair again for the sheet.
    const QMetaObject::Connection remade =
        QObject::connect(&LanguageStore::shared(), &LanguageStore::languageChanged, [&] {
            if (model.reviewing().comparing()) {
                model.reviewing().setComparing(samplePair(model));
            }
        });
    const auto disconnect = qScopeGuard([&] { QObject::disconnect(remade); });
    shootAll(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "compare-sheet-paper-light"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::en, "compare-sheet-paper-dark"},
            {Skin::glass, AppearanceChoice::light, UILanguage::en, "compare-sheet-glass-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "compare-sheet-glass-dark"},
            {Skin::glass, AppearanceChoice::light, UILanguage::fr,
             "compare-sheet-glass-light-french"},
            {Skin::paper, AppearanceChoice::light, UILanguage::ar,
             "compare-sheet-paper-light-arabic"},
        },
        [&] { model.reviewing().setComparing(samplePair(model)); });
    EXPECT_TRUE(model.reviewing().comparing().has_value());
}

// The rejected-match sheet over the main window, for a rejected document
// and for one merged into another.
TEST(DocumentSheets, TheRejectedMatchSheetIsDrawnInEverySkinAndLanguage) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    const auto restore = restoring([&] { model.reviewing().setRejectedMatch(std::nullopt); });
    const std::string documentID = model.review().at(0).id();
    const Instant rejectedAt = model.services().clock->now();
    const Duplicates::RejectedMatch rejected{documentID, rejectedAt, std::nullopt, std::nullopt,
                                             false};
    shootAll(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "rejected-match-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "rejected-match-glass-dark"},
        },
        [&] { model.reviewing().setRejectedMatch(rejected); });
    const Duplicates::RejectedMatch merged{documentID, rejectedAt, model.review().at(1).id(),
                                           std::string("2026-10-005 · Quillstack Inc."), false};
    shootAll(
        {
            {Skin::glass, AppearanceChoice::light, UILanguage::en,
             "rejected-match-merged-glass-light"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::fr,
             "rejected-match-merged-paper-dark-french"},
            {Skin::glass, AppearanceChoice::light, UILanguage::ar,
             "rejected-match-merged-glass-light-arabic"},
        },
        [&] { model.reviewing().setRejectedMatch(merged); });
    EXPECT_TRUE(model.reviewing().rejectedMatch().has_value());
}

} // namespace main_window_screenshots_test
} // namespace rz
