#include "ProgramWindows.h"
#include "model/AppModel.h"
#include "model/RatesFacet.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

using LedgerShot = WindowShot;

// Shoots the main window after `show` in each skin, appearance and language;
// puts back English, the glass skin in light and a fresh window afterwards.
void shootLedger(std::initializer_list<LedgerShot> shots, const std::function<void()>& show,
                 const std::function<void()>& clear) {
    shootEach(shots, [&](QQuickWindow*) { show(); }, clear);
}

QString octoberOf(AppModel& model) {
    for (const PeriodRecord& period : model.periods()) {
        if (period.kind == PeriodRecord::Kind::month && period.startDate.month() == 10)
            return QString::fromStdString(period.id);
    }
    return {};
}

} // namespace

// The ledger of the sample's October: the period tree, the table and the
// totals strip in paper, the table alone in glass, in three languages.
TEST(LedgerScreen, TheSamplesOctoberIsDrawnInBothSkinsAndThreeLanguages) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    const QString october = octoberOf(model);
    ASSERT_FALSE(october.isEmpty());
    shootLedger(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "ledger-paper-light"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::en, "ledger-paper-dark"},
            {Skin::glass, AppearanceChoice::light, UILanguage::en, "ledger-glass-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "ledger-glass-dark"},
            {Skin::paper, AppearanceChoice::light, UILanguage::fr, "ledger-paper-light-french"},
            {Skin::paper, AppearanceChoice::light, UILanguage::ar, "ledger-paper-light-arabic"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::ar, "ledger-glass-dark-arabic"},
        },
        [&] {
            model.setSelectedPeriodID(october);
            model.go(Section::ledger);
        },
        [&] { model.go(Section::review); });
    EXPECT_EQ(model.selectedPeriodID(), october);
}

// The missing-rate sheet for a queued document's dollars, over the ledger.
TEST(LedgerScreen, TheMissingRateSheetIsDrawnInBothSkinsAndArabic) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    RatePrompt prompt;
    prompt.documentID = QString::fromStdString(model.review().at(0).id());
    prompt.currency = Currency::usd();
    prompt.base = model.entity()->baseCurrency;
    prompt.date = *LocalDate::fromIso("2026-10-14");
    prompt.approveAfter = true;
    shootLedger(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "rate-sheet-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "rate-sheet-glass-dark"},
            {Skin::glass, AppearanceChoice::light, UILanguage::fr, "rate-sheet-glass-light-french"},
            {Skin::paper, AppearanceChoice::light, UILanguage::ar, "rate-sheet-paper-light-arabic"},
        },
        [&] {
            model.go(Section::ledger);
            model.rates().setRatePrompt(prompt);
        },
        [&] {
            model.rates().setRatePrompt(std::nullopt);
            model.go(Section::review);
        });
    EXPECT_FALSE(model.rates().ratePrompt().has_value());
}

} // namespace main_window_screenshots_test
} // namespace rz
