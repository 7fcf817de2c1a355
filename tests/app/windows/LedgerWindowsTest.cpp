/*
 * Drives the main window's ledger through the shared program in `windows`: it sets the state on
 * the model, then takes pictures or sends mouse and key events and checks the model. The picture
 * tests hand a show step and a clear step to `shootEach`, which runs the first before each picture
 * and the second once at the end. The window, model, theme and language are shared with the other
 * tests in the program, so each test here goes back to the review section when it ends. Pictures
 * in Arabic are saved a second time with Arabic-Indic digits.
 */
#include "Ledger/LedgerFacet.h"
#include "ProgramWindows.h"
#include "model/AppModel.h"
#include "model/RatesFacet.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace rz {
namespace main_window_screenshots_test {

namespace {

using LedgerShot = WindowShot;

// Shoots the main window after `show` in each skin, appearance and language;
// puts back English, the glass skin in light and a fresh window afterwards.
void shootLedger(std::initializer_list<LedgerShot> shots, const std::function<void()>& show,
                 const std::function<void()>& clear) {
    // The window argument is dropped because `show` works on the model alone, which stays the same
    // when a change of language makes a new window.
    shootEach(
        shots, [&](QQuickWindow*) { show(); }, clear);
}

// Answers the first match in the model's order, whatever its year, or an empty string when there
// is none; callers assert that it is not empty.
QString octoberOf(AppModel& model) {
    for (const PeriodRecord& period : model.periods()) {
        // The month alone is not enough: a quarter from 1 October to 31 December also starts in
        // month 10, so the kind is checked too.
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
    // The four English pictures share one window; French and then Arabic each make a new one, and
    // the last picture only changes the theme of the Arabic window.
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
    // The clear step changes only the section, so October must still be selected after all the
    // visits and new windows.
    EXPECT_EQ(model.selectedPeriodID(), october);
}

// The missing-rate sheet for a queued document's dollars, over the ledger.
TEST(LedgerScreen, TheMissingRateSheetIsDrawnInBothSkinsAndArabic) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    // Filled in by hand, so that the sheet shows without an approval having to run into a missing
    // rate.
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
            // Runs from a scope guard in `shootEach`, so the sheet is also taken away when a
            // picture's step returns early.
            model.rates().setRatePrompt(std::nullopt);
            model.go(Section::review);
        });
    EXPECT_FALSE(model.rates().ratePrompt().has_value());
}

// A ledger row opens its document on a double click, and the current row on
// Return; "Close October…" asks first, with what closing does, in both
// skins, three languages and the window's two sizes.
TEST(LedgerScreen, RowsOpenTheirDocumentAndClosingAsksFirst) {
    AppModel& model = windows->sample->model;
    const QString october = octoberOf(model);
    ASSERT_FALSE(october.isEmpty());
    const auto putBack = qScopeGuard([&] {
        model.setClosePrompt(std::nullopt);
        model.go(Section::review);
        // Looked up again rather than kept: `shootEach` closes the window it was given and leaves
        // a new one.
        mainWindow()->resize(1280, 820);
        settle(mainWindow());
    });
    // This pointer, and the lambdas below that capture it, serve only up to the first `shootEach`,
    // which replaces the window.
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto showLedger = [&] {
        model.setSelectedPeriodID(october);
        model.go(Section::ledger);
        settle(window);
    };
    const auto rowsShown = [&] {
        std::vector<QQuickItem*> rows;
        QQuickItem* list = drawnItem(window->contentItem(), QStringLiteral("ledgerRows"));
        for (QQuickItem* row :
             list ? list->property("contentItem").value<QQuickItem*>()->childItems()
                  : QList<QQuickItem*>()) {
            if (row->isVisible() && row->objectName().startsWith(QStringLiteral("ledgerRow_")))
                rows.push_back(row);
        }
        // A view's child items need not come in the order they are seen, so they are sorted from
        // top to bottom: `rows[0]` is the topmost row.
        std::sort(rows.begin(), rows.end(),
                  [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        return rows;
    };
    const auto centre = [](QQuickItem* item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    };

    showLedger();
    auto rows = rowsShown();
    ASSERT_GE(rows.size(), 2u);
    // Read before the double click, since opening the document leaves the ledger and the row item
    // may go with it.
    const QString first = rows[0]->property("documentID").toString();
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, centre(rows[0]));
    settle(window);
    EXPECT_NE(model.section(), Section::ledger);
    // The document may be in the library or still in review, so either selection counts.
    EXPECT_TRUE(model.selectedLibraryID() == first || model.selectedReviewID() == first);

    showLedger();
    // Collected afresh, as the items from the first visit may no longer exist.
    rows = rowsShown();
    ASSERT_GE(rows.size(), 2u);
    const QString second = rows[1]->property("documentID").toString();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(rows[0]));
    EXPECT_EQ(model.section(), Section::ledger) << "one click only makes the row current";
    // The click made row 0 current, so Down moves to row 1 and Return must open `second`, not
    // `first`.
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Return);
    settle(window);
    EXPECT_NE(model.section(), Section::ledger);
    EXPECT_TRUE(model.selectedLibraryID() == second || model.selectedReviewID() == second);

    // The title bar's button asks; Cancel leaves the month open.
    showLedger();
    QQuickItem* close = drawnItem(window->contentItem(), QStringLiteral("closePeriod"));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isEnabled());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre(close));
    // Asserted, because the next line reads the prompt's label and needs one to be there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.closePrompt().has_value(); }, 20'000));
    EXPECT_FALSE(model.closePrompt()->label.isEmpty());
    model.setClosePrompt(std::nullopt);
    for (const PeriodRecord& period : model.periods()) {
        if (QString::fromStdString(period.id) == october) {
            EXPECT_EQ(period.status, PeriodRecord::Status::open);
        }
    }

    const auto asked = [&](QSize size) {
        // Takes `size` by value, because the returned function runs after the call to `asked` has
        // ended. It uses the window passed in, which may be newer than `window`.
        return [&model, october, size](QQuickWindow* shown) {
            // Needed for every picture: a window made again for another language does not keep the
            // size set on the one before.
            shown->resize(size);
            model.setSelectedPeriodID(october);
            model.go(Section::ledger);
            model.ledger().askToClose(october);
        };
    };
    // Runs once after the last picture of a set, not between pictures; each picture asks anew over
    // the prompt before it.
    const auto answered = [&] { model.setClosePrompt(std::nullopt); };
    shootEach(
        {
            {Skin::glass, AppearanceChoice::light, UILanguage::en,
             "ledger-close-asked-glass-light"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::en, "ledger-close-asked-paper-dark"},
            {Skin::paper, AppearanceChoice::light, UILanguage::fr,
             "ledger-close-asked-paper-light-french"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::ar,
             "ledger-close-asked-glass-dark-arabic"},
        },
        asked(QSize(1280, 820)), answered);
    // The same question at 1180 by 700, the window's minimum size, where the sheet has the least
    // room. The first set has already put back English, glass and light.
    shootEach(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en,
             "ledger-close-asked-paper-light-small"},
            {Skin::glass, AppearanceChoice::light, UILanguage::fr,
             "ledger-close-asked-glass-light-french-small"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::ar,
             "ledger-close-asked-paper-dark-arabic-small"},
        },
        asked(QSize(1180, 700)), answered);
}

} // namespace main_window_screenshots_test
} // namespace rz
