#include "HandOver/HandOverFacet.h"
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

using HandOverShot = WindowShot;

// Shoots the hand-over screen after `show` in each skin, appearance and
// language; puts back the month span, no custom range and no bundle built,
// English, the glass skin in light and a fresh window afterwards.
void shootHandOver(std::initializer_list<HandOverShot> shots, const std::function<void()>& show) {
    AppModel& model = windows->sample->model;
    shootEach(
        shots,
        [&](QQuickWindow* window) {
            model.go(Section::handOver);
            show();
            settle(window);
        },
        [&] {
            model.handOver().setHandOverSpan(HandOverSpanKind::month);
            model.handOver().setCustomSpan(std::nullopt);
            model.handOver().setLastBundle(std::nullopt);
            model.handOver().setLastBundleKey(QString());
            model.go(Section::review);
        });
}

} // namespace

// October with documents still in review: the note, the totals and the pane
// of what goes in the bundle.
TEST(HandOverScreen, AMonthWithDocumentsInReviewIsDrawnInBothSkinsAndThreeLanguages) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    shootHandOver(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "handover-month-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "handover-month-glass-dark"},
            {Skin::paper, AppearanceChoice::light, UILanguage::fr,
             "handover-month-paper-light-french"},
            {Skin::glass, AppearanceChoice::light, UILanguage::ar,
             "handover-month-glass-light-arabic"},
        },
        [&] {
            const auto period = model.handOver().handOverPeriod();
            ASSERT_TRUE(period.has_value());
            EXPECT_EQ(period->startDate.iso(), "2026-10-01");
        });
}

// The closed September with two late documents: the supplement row beside
// "also" names them.
TEST(HandOverScreen, AClosedMonthShowsItsSupplementBesideAlso) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    const QString before = model.selectedPeriodID();
    QString september;
    for (const PeriodRecord& period : model.periods()) {
        if (period.startDate.iso() == "2026-09-01")
            september = QString::fromStdString(period.id);
    }
    ASSERT_FALSE(september.isEmpty());
    const auto restore = qScopeGuard([&] { model.setSelectedPeriodID(before); });
    shootHandOver(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en,
             "handover-supplement-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::fr,
             "handover-supplement-glass-dark-french"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::ar,
             "handover-supplement-paper-dark-arabic"},
        },
        [&] {
            model.setSelectedPeriodID(september);
            EXPECT_EQ(model.handOver().pendingSupplements(september), 2);
        });
}

// The fiscal quarter around October, and a custom range of months.
TEST(HandOverScreen, AQuarterAndACustomRangeAreDrawn) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    shootHandOver(
        {
            {Skin::paper, AppearanceChoice::dark, UILanguage::en, "handover-quarter-paper-dark"},
            {Skin::glass, AppearanceChoice::light, UILanguage::fr,
             "handover-quarter-glass-light-french"},
        },
        [&] {
            model.handOver().chooseSpan(HandOverSpanKind::quarter,
                                        *model.handOver().handOverPeriod());
        });
    shootHandOver(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "handover-custom-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::ar,
             "handover-custom-glass-dark-arabic"},
        },
        [&] {
            model.handOver().chooseSpan(HandOverSpanKind::custom,
                                        *model.handOver().handOverPeriod());
            model.handOver().setCustomSpan(
                DayRange{*LocalDate::fromIso("2026-09-01"), *LocalDate::fromIso("2026-10-01")});
        });
}

// After a build for exactly these choices: its files, the way to show them,
// and the warning of a bundle too large for mail. The result is put in
// place by hand, so that the sample's books stay as they were.
TEST(HandOverScreen, ABuiltBundleThatStillMatchesIsDrawn) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    shootHandOver(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "handover-built-paper-light"},
            {Skin::glass, AppearanceChoice::light, UILanguage::fr,
             "handover-built-glass-light-french"},
        },
        [&] {
            const PeriodRecord period = *model.handOver().handOverPeriod();
            const BundleScope scope = model.handOver().handOverScope(period);
            const auto summary = model.handOver().handOverSummary(scope);
            ASSERT_TRUE(summary.has_value());
            BundleResult built;
            built.files = {"/exports/Stonebay/RizozazezRezir_Stonebay_2026-10_part1.zip",
                           "/exports/Stonebay/RizozazezRezir_Stonebay_2026-10_part2.zip"};
            built.bytes = 31'400'000;
            model.handOver().setLastBundle(built);
            model.handOver().setLastBundleKey(HandOverFacet::bundleKey(
                scope, model.handOver().bundleOptions(), summary->entries));
        });
}

} // namespace main_window_screenshots_test
} // namespace rz
