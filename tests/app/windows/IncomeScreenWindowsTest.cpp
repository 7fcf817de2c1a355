/*
 * Puts the main window's income screens into chosen states, saves pictures of them in several
 * skins, appearances and languages, and in some tests measures where the drawn items lie, whether
 * they are visible and how tall the rows are. Most tests go through shootIncome, which adds extra
 * sample records, has the test's callback run for the shots and takes the records out again.
 * Callbacks change the model first, and those that measure call settle before they read the scene.
 * The model is shared between the tests, so what one resizes, inserts or deletes is put back by a
 * scope guard or a clean-up callback.
 */
#include "Income/IncomeFacet.h"
#include "ProgramWindows.h"
#include "app/support/IncomeScreenSample.h"
#include "model/AppModel.h"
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

using IncomeShot = WindowShot;

// Shoots the main window after `show` in each skin, appearance and language,
// over the sample with every status of invoice and kind of payout; puts
// back the sample as it was, English, the glass skin in light and a fresh
// window afterwards.
void shootIncome(std::initializer_list<IncomeShot> shots, const std::function<void()>& show) {
    AppModel& model = windows->sample->model;
    income_screen_sample::add(model);
    // The window handed to the first callback is dropped: the tests' own callbacks work on the
    // model, or ask mainWindow() themselves when they need to measure.
    shootEach(
        shots, [&](QQuickWindow*) { show(); },
        [&] {
            income_screen_sample::remove(model);
            // The filter and the section are set by the callbacks and are no part of the sample's
            // records, so taking the records out does not reset them; a later test would otherwise
            // begin on this one's section.
            model.income().setInvoiceFilter(InvoiceFilter::all);
            model.go(Section::review);
        });
}

// Widens the filter before it selects, so that the invoice has its row in the list whatever its
// status and whatever filter was set before.
void showInvoice(AppModel& model, const char* id) {
    model.income().setInvoiceFilter(InvoiceFilter::all);
    model.go(Section::invoices);
    model.income().setSelectedInvoiceID(QString::fromLatin1(id));
}

} // namespace

// The invoice list beside a paid invoice's detail, with its payout.
TEST(IncomeScreen, APaidInvoiceIsDrawnInBothSkinsAndThreeLanguages) {
    // ASSERT_NE leaves the test at once, so the calls below never get a null window.
    ASSERT_NE(mainWindow(), nullptr);
    // Runs the event loop until the window system has put the window on screen, or a timeout fails
    // the test; before that there may be nothing drawn to take a picture of.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    shootIncome(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "income-paid-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "income-paid-glass-dark"},
            {Skin::paper, AppearanceChoice::light, UILanguage::fr,
             "income-paid-paper-light-french"},
            {Skin::glass, AppearanceChoice::light, UILanguage::ar,
             "income-paid-glass-light-arabic"},
        },
        [&] {
            showInvoice(model, "inv-015");
            // Confirms that the selection took. As an EXPECT it records a failure without leaving
            // the callback.
            EXPECT_EQ(model.income().selectedInvoiceID(), QStringLiteral("inv-015"));
        });
}

// An overdue invoice with its note, and a draft, both without a document.
TEST(IncomeScreen, OverdueAndDraftInvoicesAreDrawnWithTheirNotes) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    shootIncome(
        {
            {Skin::paper, AppearanceChoice::dark, UILanguage::en, "income-overdue-paper-dark"},
            {Skin::glass, AppearanceChoice::light, UILanguage::fr,
             "income-overdue-glass-light-french"},
            {Skin::paper, AppearanceChoice::light, UILanguage::ar,
             "income-overdue-paper-light-arabic"},
        },
        [&] { showInvoice(model, "inv-016"); });
    // The draft gets a call of its own, which adds and removes the sample's records by itself, so
    // neither set of pictures relies on what the other left behind.
    shootIncome(
        {
            {Skin::glass, AppearanceChoice::light, UILanguage::en, "income-draft-glass-light"},
            {Skin::paper, AppearanceChoice::light, UILanguage::fr,
             "income-draft-paper-light-french"},
        },
        [&] { showInvoice(model, "inv-017"); });
}

// The payout list: matched, part-matched and suggested payouts.
TEST(IncomeScreen, ThePayoutListIsDrawnInBothSkinsAndThreeLanguages) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    shootIncome(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "income-payouts-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "income-payouts-glass-dark"},
            {Skin::paper, AppearanceChoice::light, UILanguage::fr,
             "income-payouts-paper-light-french"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::ar,
             "income-payouts-glass-dark-arabic"},
        },
        [&] {
            model.go(Section::payouts);
            model.income().setSelectedPayoutID(QStringLiteral("payout-bank"));
        });
}

// A matched payout at the window's smallest size: its matched amount and
// "Unmatch" stay in view beside the statement's page.
TEST(IncomeScreen, AMatchedPayoutShowsItsAmountAndUnmatchAtTheSmallestWindow) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    // Asks for mainWindow() when the guard runs and does not keep today's pointer, because a
    // window may have been made anew for another language by then. Declared ahead of the shots, it
    // runs after shootIncome has returned.
    const auto restoreSize = qScopeGuard([] { mainWindow()->resize(1280, 820); });
    shootIncome(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en,
             "payout-matched-paper-light-minimum"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::fr,
             "payout-matched-glass-dark-french-minimum"},
            {Skin::glass, AppearanceChoice::light, UILanguage::ar,
             "payout-matched-glass-light-arabic-minimum"},
        },
        [&] {
            // The size is set inside the callback, so that it also reaches a window made anew
            // between two shots; a single resize before shootIncome would touch only the window
            // open at that time.
            mainWindow()->resize(1180, 700);
            model.go(Section::payouts);
            model.income().setSelectedPayoutID(QStringLiteral("payout-stripe"));
            // Layout follows a resize or a change of section only once events have been handled,
            // so positions read before this call could still be those of the former layout.
            settle(mainWindow());
            QQuickItem* unmatch =
                drawnItem(mainWindow()->contentItem(), QStringLiteral("unmatchLink"));
            // Within a lambda ASSERT_NE leaves only the lambda, which must therefore return
            // nothing; here it keeps the lines below from using a null item.
            ASSERT_NE(unmatch, nullptr);
            // Two opposite corners are mapped and then ordered with min and max, so the check
            // holds whichever of them lies further left in the scene. Only the horizontal extent
            // is compared: at this size both x values must lie between 0 and 1180.
            const QPointF end = unmatch->mapToScene(QPointF(unmatch->width(), unmatch->height()));
            const QPointF start = unmatch->mapToScene(QPointF(0, 0));
            EXPECT_GE(std::min(start.x(), end.x()), 0);
            EXPECT_LE(std::max(start.x(), end.x()), mainWindow()->width());
        });
}

// A partly paid and an overdue invoice at the window's default and smallest
// sizes: the values, the pickers in a value's place, the note and the
// payments keep inside the column beside the page, clear of its scroll
// bar, and the actions stand under them.
TEST(IncomeScreen, AnInvoicesValuesAndPaymentsFitBesideItsPage) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    const auto restoreSize = qScopeGuard([] { mainWindow()->resize(1280, 820); });
    struct Place {
        QSize size;
        const char* invoice;
    };
    // Opens one invoice at one window size and measures its detail pane. It reads the skin and
    // language in force and sets neither, so it has to be called from a shooting callback, after
    // those have been chosen.
    const auto check = [&](QSize size, const char* invoice) {
        // Tells in a failure message which of the many combinations went wrong: the overdue
        // invoice at the smallest size on paper gives "inv-016 at 1180 on paper in " and then the
        // language's code.
        const std::string shot =
            std::string(invoice) + " at " + std::to_string(size.width()) +
            (ThemeStore::shared().skin() == Skin::glass ? " on glass in " : " on paper in ") +
            LanguageStore::shared().code().toStdString();
        mainWindow()->resize(size);
        showInvoice(model, invoice);
        settle(mainWindow());
        QQuickItem* detail =
            drawnItem(mainWindow()->contentItem(), QStringLiteral("invoiceDetail"));
        ASSERT_NE(detail, nullptr) << shot;
        QQuickItem* scroll = drawnItem(detail, QStringLiteral("invoiceScroll"));
        ASSERT_NE(scroll, nullptr) << shot;
        // The content item is read by name through Qt's property system. A missing property, or
        // one of another type, makes the cast give null, which the next line turns into a failure.
        auto* content = qvariant_cast<QQuickItem*>(scroll->property("contentItem"));
        ASSERT_NE(content, nullptr) << shot;
        // Padding and available width mark the strip the values may use, and what lies outside it
        // is left to the scroll bar. With a left padding of 16 and 400 available, the strip runs
        // from x 16 to 416 in the view's own coordinates. The left padding is read, not taken as
        // zero, since a right-to-left layout may need room on that side.
        const qreal left = scroll->property("leftPadding").toReal();
        const qreal room = scroll->property("availableWidth").toReal();
        const QRectF bounds = scroll->mapRectToScene(QRectF(left, 0, room, scroll->height()));
        expectWithinSides(content, bounds, shot);
        // The actions stand under the values' view, not over it.
        QQuickItem* actions = drawnItem(detail, QStringLiteral("invoiceActions"));
        ASSERT_NE(actions, nullptr) << shot;
        // Half a pixel is allowed for rounding: if the view ends at y 600, actions that begin at
        // 599.5 pass and at 599.4 fail.
        EXPECT_GE(sceneRect(actions).top() + 0.5, sceneRect(scroll).bottom()) << shot;
    };
    shootIncome(
        {
            {Skin::paper, AppearanceChoice::dark, UILanguage::en, "income-fit-paper-dark"},
            {Skin::glass, AppearanceChoice::light, UILanguage::fr, "income-fit-glass-light-french"},
            {Skin::paper, AppearanceChoice::light, UILanguage::ar, "income-fit-paper-light-arabic"},
        },
        [&] {
            // The overdue invoice is measured at both sizes, the partly paid one at the default
            // size only.
            for (const Place& place : {Place{{1280, 820}, "inv-016"}, Place{{1180, 700}, "inv-016"},
                                       Place{{1280, 820}, "inv-013"}}) {
                check(place.size, place.invoice);
            }
            // The picture: the partly paid one's payments at the default size.
            mainWindow()->resize(1280, 820);
            // The loop's last pass already ends in this state; setting it again keeps the picture
            // the same if the pairs above are reordered or extended.
            showInvoice(model, "inv-013");
            settle(mainWindow());
            // Scrolling comes after settle, because the place to scroll to is known only once the
            // column has its final layout.
            scrollIntoView(
                drawnItem(mainWindow()->contentItem(), QStringLiteral("invoicePayments")));
        });
    shootIncome(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en,
             "income-fit-paper-light-minimum"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::ar,
             "income-fit-glass-dark-arabic-minimum"},
        },
        [&] {
            // Nothing is measured here: the smallest size was already checked in the callback
            // above, and this set only adds its pictures.
            mainWindow()->resize(1180, 700);
            showInvoice(model, "inv-016");
        });
}

// A voided invoice says why it was voided and asks for no payment: no
// "Mark paid", no reminder and no payout to wait for; a payout of refunds
// alone, with its reference shown, offers no invoice to match it with. At
// the window's default and smallest sizes.
TEST(IncomeScreen, AVoidInvoiceSaysWhyAndARefundPayoutOffersNoMatch) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    // Declared first, so it runs last, after both sets of shots. If the payout was never inserted,
    // the DELETE matches no row and changes nothing.
    const auto restore = qScopeGuard([&] {
        mainWindow()->resize(1280, 820);
        // The history keeps the voiding's line, as it keeps every line; its
        // reason is read only for an invoice that is void.
        model.store()->writer().write(
            [](Connection& c) { c.execute("DELETE FROM payout WHERE id = 'payout-refunds'"); });
    });
    // Brings about both states the test needs, the voided invoice and the payout of refunds. The
    // payout goes straight into the store, so the model has to be reloaded before it can be
    // selected.
    const auto voided = [&] {
        model.income().voidInvoice(QStringLiteral("inv-016"),
                                   QStringLiteral("Billed twice, see INV-2026-015"));
        auto refunds = PayoutRecord::create("payout-refunds", model.entity()->id,
                                            PayoutRecord::Provider::stripe);
        refunds.periodFrom = income_screen_sample::incomeDay("2026-10-01");
        refunds.periodTo = income_screen_sample::incomeDay("2026-10-31");
        // Amounts count minor units, so -4500 is minus 45.00 euros. With no fees the net equals
        // the gross, -4500 - 0 = -4500, and the sum adds up.
        refunds.grossMinor = -4500;
        refunds.feesMinor = 0;
        refunds.netMinor = -4500;
        refunds.currency = Currency::eur();
        refunds.reference = "po_1QRefunds42";
        model.store()->writer().write([&](Connection& c) { Record::insert(c, refunds); });
        model.reload();
    };
    // Counts an item as hidden both when none of that name is found and when it exists but is not
    // visible, since QML may do either. isVisible is also false when a parent is hidden.
    const auto hidden = [](const char* name) {
        QQuickItem* item = drawnItem(mainWindow()->contentItem(), QString::fromLatin1(name));
        return item == nullptr || !item->isVisible();
    };
    const auto shown = [](const char* name) {
        QQuickItem* item = drawnItem(mainWindow()->contentItem(), QString::fromLatin1(name));
        return item != nullptr && item->isVisible();
    };
    // Goes from the smallest size to the default one, so the window is left at 1280 by 820 for the
    // picture unless the caller resizes it afterwards. The state is shown again after each resize,
    // and checked only once the layout has settled.
    const auto atBothSizes = [&](const std::function<void()>& show,
                                 const std::function<void(const std::string&)>& check) {
        for (const QSize size : {QSize(1180, 700), QSize(1280, 820)}) {
            mainWindow()->resize(size);
            show();
            settle(mainWindow());
            check(std::to_string(size.width()) + " " +
                  LanguageStore::shared().code().toStdString());
        }
    };
    shootIncome(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "income-void-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::fr, "income-void-glass-dark-french"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::ar, "income-void-paper-dark-arabic"},
        },
        [&] {
            const InvoiceItem* invoice = model.income().invoiceItem(QStringLiteral("inv-016"));
            ASSERT_NE(invoice, nullptr);
            // The callback runs for every shot, but the voiding must happen once: a second call
            // would insert another payout under the same id. From the second shot on the status is
            // already void and this is skipped.
            if (invoice->invoice.status != IssuedInvoiceRecord::Status::void_)
                voided();
            atBothSizes([&] { showInvoice(model, "inv-016"); },
                        [&](const std::string& shot) {
                            EXPECT_TRUE(hidden("markPaidButton")) << shot;
                            EXPECT_TRUE(hidden("remindButton")) << shot;
                            EXPECT_TRUE(hidden("noteMarkPaid")) << shot;
                            // Shows that the pane itself is there, so that the missing buttons
                            // above are not merely the sign of an empty screen.
                            EXPECT_TRUE(shown("invoiceDetail")) << shot;
                        });
        });
    shootIncome(
        {
            {Skin::glass, AppearanceChoice::light, UILanguage::en,
             "payout-refunds-glass-light-minimum"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::fr,
             "payout-refunds-paper-dark-french"},
            {Skin::glass, AppearanceChoice::light, UILanguage::ar,
             "payout-refunds-glass-light-arabic-minimum"},
        },
        [&] {
            // Looks for the payout and not for the invoice's status, because the payout is what
            // these shots select; the fixed id is inserted only when the model does not hold it.
            if (!model.income().payoutItem(QStringLiteral("payout-refunds")))
                voided();
            atBothSizes(
                [&] {
                    model.go(Section::payouts);
                    model.income().setSelectedPayoutID(QStringLiteral("payout-refunds"));
                },
                [&](const std::string& shot) {
                    EXPECT_TRUE(hidden("matchMenuButton")) << shot;
                    EXPECT_TRUE(shown("payoutReference")) << shot;
                });
            // Makes the picture's size agree with its name: the French shot is taken at 1280 by
            // 820, the other two, whose names end in "minimum", at 1180 by 700.
            const bool smallest = LanguageStore::shared().choice() != UILanguage::fr;
            mainWindow()->resize(smallest ? QSize(1180, 700) : QSize(1280, 820));
            settle(mainWindow());
        });
}

// The invoice and payout lists' rows keep their height in either digit
// style: their amounts, days and places are set in the monospaced face.
TEST(IncomeScreen, TheListsRowsKeepTheirHeightInEitherDigits) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    income_screen_sample::add(model);
    // This test does not go through shootIncome, so it has to remove the sample's records and
    // leave the section itself.
    const auto restore = qScopeGuard([&] {
        income_screen_sample::remove(model);
        model.go(Section::review);
    });
    expectHeightsKeptInEitherDigits(
        {Skin::paper, Skin::glass},
        [&] {
            model.income().setInvoiceFilter(InvoiceFilter::all);
            model.go(Section::invoices);
        },
        [](QQuickWindow* window) {
            return listRowHeights(window, QStringLiteral("invoiceRows"),
                                  QStringLiteral("rowAmount"));
        });
    expectHeightsKeptInEitherDigits(
        {Skin::paper, Skin::glass}, [&] { model.go(Section::payouts); },
        [](QQuickWindow* window) {
            return listRowHeights(window, QStringLiteral("payoutRows"), QStringLiteral("rowNet"));
        });
}

// A business that issued no invoice yet: the empty list and its buttons.
TEST(IncomeScreen, TheEmptyInvoiceListIsDrawnInBothSkins) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    // The sample's own invoice is set aside for the pictures and put back.
    const auto kept = model.store()->writer().read(
        [](Connection& c) { return Record::fetchAll<IssuedInvoiceRecord>(c, {}); });
    // Stands before the DELETE, so the rows come back even if an ASSERT below ends the test.
    // Guards run in reverse order: look, language and window are put back first, then the
    // invoices.
    const auto putBack = qScopeGuard([&] {
        model.store()->writer().write([&](Connection& c) {
            for (const IssuedInvoiceRecord& invoice : kept)
                Record::insert(c, invoice);
        });
        model.reload();
    });
    model.store()->writer().write([](Connection& c) { c.execute("DELETE FROM issued_invoice"); });
    model.reload();
    // Makes sure that the model sees the emptied table, or the pictures would show a list with
    // rows in it.
    ASSERT_TRUE(model.income().invoices().empty());
    // The looks are set here and not through shootIncome, which would add invoices to the list
    // that has to stay empty.
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    // Taken before any window is made anew and written back after the guard's own reopening, so
    // the value ends as it was found.
    const int attached = windows->notifierAttached;
    const auto restore = qScopeGuard([&] {
        model.go(Section::review);
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
        reopenedMainWindow();
        windows->notifierAttached = attached;
    });
    QQuickWindow* window = mainWindow();
    for (const IncomeShot& shot : {
             IncomeShot{Skin::paper, AppearanceChoice::light, UILanguage::en,
                        "income-empty-paper-light"},
             IncomeShot{Skin::glass, AppearanceChoice::dark, UILanguage::fr,
                        "income-empty-glass-dark-french"},
             IncomeShot{Skin::glass, AppearanceChoice::light, UILanguage::ar,
                        "income-empty-glass-light-arabic"},
         }) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        // A skin or appearance is changed in the open window, while another language gets a new
        // one, whose pointer must replace the old. Starting from English, the first shot keeps its
        // window and the French and Arabic shots each reopen it.
        if (language.choice() != shot.language) {
            language.choose(shot.language);
            window = reopenedMainWindow();
            ASSERT_NE(window, nullptr);
        }
        model.go(Section::invoices);
        shoot(window, QString::fromLatin1(shot.name));
    }
}

} // namespace main_window_screenshots_test
} // namespace rz
