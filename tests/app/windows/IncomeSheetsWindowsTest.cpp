/*
 * Saves pictures of the income sheets over the main window, and of the payout detail in a small
 * window of its own. Both tests hand shootIncome three callbacks: `open` gives the window to
 * shoot, `show` puts the model into the wanted state and `clear` takes it out again. `open` runs
 * for every shot, so each picture is of a newly made window. The payout written for the second
 * test lives in the shared store and is deleted when that test ends.
 */
#include "Income/IncomeFacet.h"
#include "ProgramWindows.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQmlComponent>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace rz {
namespace main_window_screenshots_test {
namespace {

// One picture to take. The name is a pointer that is not owned, so it must outlive the shots, as
// the string literals used here do.
struct IncomeSheetShot {
    Skin skin;
    AppearanceChoice appearance;
    UILanguage language;
    const char* name;
};

// Shoots the window `open` gives after `show` in each skin, appearance and
// language; puts back English, glass in light and a fresh main window.
void shootIncome(std::initializer_list<IncomeSheetShot> shots,
                 const std::function<QQuickWindow*()>& open, const std::function<void()>& show,
                 const std::function<void()>& clear) {
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    const int attached = windows->notifierAttached;
    // Clears the state before the main window is made anew, so the next test does not begin with a
    // sheet open. The callbacks are held by reference, which is sound because the guard runs
    // before this function returns.
    const auto restore = qScopeGuard([&] {
        clear();
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
        reopenedMainWindow();
        windows->notifierAttached = attached;
    });
    for (const IncomeSheetShot& shot : shots) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        if (language.choice() != shot.language) {
            // Closes what is open before the language changes, so the switch happens with no sheet
            // on screen.
            clear();
            language.choose(shot.language);
        }
        QQuickWindow* window = open();
        ASSERT_NE(window, nullptr) << shot.name;
        // The state may still be set from the shot before, when the new window was made. Clearing
        // and then showing makes it a real change: the recording flag goes from true to false and
        // back to true under the new window.
        clear();
        show();
        shoot(window, QString::fromLatin1(shot.name));
    }
}

// The list must not be empty, since front() has no meaning on an empty one; both tests assert this
// first. The reference lasts only as long as the list's front element.
const IssuedInvoiceRecord& issuedInvoice(AppModel& model) {
    return model.income().invoices().front().invoice;
}

// A Stripe payout of the sample's issued invoice's total whose fees and net
// disagree by one cent: the pane shows its warning and the suggestion.
QString addStripePayout(AppModel& model) {
    // Takes a copy, so the values do not hang on the model's list, which is reloaded below.
    const IssuedInvoiceRecord invoice = issuedInvoice(model);
    auto payout = PayoutRecord::create("window-payout", invoice.entityId,
                                       PayoutRecord::Provider::stripe);
    payout.periodFrom = invoice.issueDate;
    payout.periodTo = invoice.issueDate;
    payout.grossMinor = invoice.totalMinor;
    payout.feesMinor = 1'500;
    // For a total of 100000 the fees are 1500 and the net is 98499, while gross less fees makes
    // 98500: one cent apart. The total is optional and is read without a check, so the invoice
    // must have one.
    payout.netMinor = *invoice.totalMinor - 1'501;
    payout.currency = invoice.currency;
    model.store()->writer().write([&](Connection& c) {
        // Removes a row left under the same fixed id, so that the insert cannot collide with it.
        c.execute("DELETE FROM payout WHERE id = ?", {payout.id});
        Record::insert(c, payout);
    });
    model.reload();
    return QString::fromStdString(payout.id);
}

} // namespace

// The income sheets over the main window: recording an invoice, marking
// one paid and voiding one, in both skins, in French and in Arabic.
TEST(IncomeSheets, TheSheetsAreDrawnInEverySkinAndLanguage) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    ASSERT_FALSE(model.income().invoices().empty());
    // Resets all three sheets whichever is open, so one callback serves the three sets below.
    const auto clear = [&model] {
        model.income().setRecordingInvoice(false);
        model.income().setPayingInvoice(std::nullopt);
        model.income().setVoidingInvoice(std::nullopt);
    };
    const auto open = [] {
        // Made anew, as when the program starts in the chosen language.
        return reopenedMainWindow();
    };
    shootIncome(
        {{Skin::paper, AppearanceChoice::light, UILanguage::en, "record-invoice-paper-light"},
         {Skin::glass, AppearanceChoice::dark, UILanguage::en, "record-invoice-glass-dark"},
         {Skin::paper, AppearanceChoice::light, UILanguage::fr,
          "record-invoice-paper-light-french"},
         {Skin::glass, AppearanceChoice::light, UILanguage::ar,
          "record-invoice-glass-light-arabic"}},
        open, [&model] { model.income().setRecordingInvoice(true); }, clear);
    shootIncome(
        {{Skin::paper, AppearanceChoice::light, UILanguage::en, "mark-paid-paper-light"},
         {Skin::glass, AppearanceChoice::dark, UILanguage::en, "mark-paid-glass-dark"},
         {Skin::glass, AppearanceChoice::light, UILanguage::ar, "mark-paid-glass-light-arabic"}},
        open, [&model] { model.income().setPayingInvoice(issuedInvoice(model)); }, clear);
    shootIncome(
        {{Skin::paper, AppearanceChoice::light, UILanguage::en, "void-invoice-paper-light"},
         {Skin::glass, AppearanceChoice::light, UILanguage::en, "void-invoice-glass-light"},
         {Skin::glass, AppearanceChoice::dark, UILanguage::fr, "void-invoice-glass-dark-french"},
         {Skin::paper, AppearanceChoice::light, UILanguage::ar, "void-invoice-paper-light-arabic"}},
        open, [&model] { model.income().setVoidingInvoice(issuedInvoice(model)); }, clear);
}

// The payout detail on its own, at the size the income screen gives it,
// with a sum that does not add up and the suggestion of the sample's invoice.
TEST(IncomeSheets, ThePayoutDetailIsDrawnInEverySkinAndLanguage) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    ASSERT_FALSE(model.income().invoices().empty());
    const QString payoutID = addStripePayout(model);
    // Owns the payout window between calls of `open`, which hands out only a plain pointer to it.
    std::unique_ptr<QObject> shown;
    const auto open = [&]() -> QQuickWindow* {
        // Destroys the former shot's window before the next one is built, so two never stand side
        // by side.
        shown.reset();
        QQmlComponent component(windows->engine.get());
        // The QML is given as text, and the URL only serves as its base and in error messages. The
        // alias lets the pane's item be set from outside through the window, and the mirroring is
        // set here because the pane does not stand inside the main window.
        component.setData(QByteArrayLiteral("import QtQuick\n"
                                            "import QtQuick.Window\n"
                                            "import Rizozazez\n"
                                            "import Kit\n"
                                            "import Income\n"
                                            "Window {\n"
                                            "    width: 900; height: 720; visible: true\n"
                                            "    property alias itemID: pane.itemID\n"
                                            "    color: Theme.palette.solidGround\n"
                                            "    Item {\n"
                                            "        anchors.fill: parent\n"
                                            "        LayoutMirroring.enabled: Language.rightToLeft\n"
                                            "        LayoutMirroring.childrenInherit: true\n"
                                            "        PayoutDetail { id: pane; anchors.fill: parent }\n"
                                            "    }\n"
                                            "}\n"),
                          QUrl(QStringLiteral("qrc:/income-window-test/PayoutWindow.qml")));
        shown.reset(component.create());
        auto* window = qobject_cast<QQuickWindow*>(shown.get());
        // ASSERT cannot be used in a lambda that returns a value, so the failure is recorded with
        // its QML errors and null is returned, which stops shootIncome at its own ASSERT.
        EXPECT_NE(window, nullptr) << component.errorString().toStdString();
        if (!window)
            return nullptr;
        window->setProperty("itemID", payoutID);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    };
    // Closes the window before the payout is deleted, so the pane is gone when its record goes.
    const auto cleanup = qScopeGuard([&] {
        shown.reset();
        model.store()->writer().write(
            [&](Connection& c) { c.execute("DELETE FROM payout WHERE id = ?", {payoutID.toStdString()}); });
        model.reload();
    });
    // Nothing to show or clear: `open` already gives the pane its payout.
    shootIncome({{Skin::paper, AppearanceChoice::light, UILanguage::en, "payout-detail-paper-light"},
                 {Skin::glass, AppearanceChoice::dark, UILanguage::en, "payout-detail-glass-dark"},
                 {Skin::glass, AppearanceChoice::light, UILanguage::fr,
                  "payout-detail-glass-light-french"},
                 {Skin::paper, AppearanceChoice::light, UILanguage::ar,
                  "payout-detail-paper-light-arabic"}},
                open, [] {}, [] {});
}

} // namespace main_window_screenshots_test
} // namespace rz
