#include "Documents/DocumentsFacet.h"
#include "Income/IncomeFacet.h"
#include "Intake/IntakeFacet.h"
#include "ProgramWindows.h"
#include "Shell/FilePanels.h"
#include "Shell/MenuActions.h"
#include "model/AppModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace rz {
namespace main_window_screenshots_test {

namespace {

// The File and View menus' command items of the window, by command, with
// whether each can be chosen as the window shows it.
std::map<QString, bool> commandItems(QQuickWindow* window) {
    std::map<QString, bool> items;
    for (QObject* object : window->findChildren<QObject*>()) {
        const QString command = object->property("command").toString();
        QObject* action = object->property("action").value<QObject*>();
        if (!command.isEmpty() && action) {
            items[command] = action->property("enabled").toBool();
        }
    }
    return items;
}

} // namespace

// A store opened after the window was made (as at every start, the last
// store opens once the first frame is drawn) enables every command that
// needs one, in the menus and by their keys; letting it go disables them.
TEST(MainWindowKeys, TheMenusFollowAStoreOpenedAfterTheWindow) {
    AppModel& model = windows->sample->model;
    windows->menus->setHook(MenuCommand::emailDocument, [] {});
    const QString selected = model.selectedReviewID();
    const auto putBack = qScopeGuard([&] {
        windows->menus->setHook(MenuCommand::emailDocument, {});
        model.income().setRecordingInvoice(false);
        if (!model.store())
            model.openSample(false);
        model.go(Section::review);
        model.setSelectedReviewID(selected);
        settle(mainWindow());
    });
    // A window whose start is over: it opens the last store no more.
    QQuickWindow* window = reopenedMainWindow();
    ASSERT_NE(window, nullptr);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const char* const needStore[] = {"pictures",  "emailDocument", "recordInvoice",
                                     "goReview",  "goLibrary",     "goLedger",
                                     "goSources", "goHandOver",    "goStatistics"};

    model.forgetStore();
    settle(window);
    ASSERT_EQ(model.store(), nullptr);
    auto items = commandItems(window);
    for (const char* command : needStore) {
        ASSERT_TRUE(items.contains(QString::fromLatin1(command))) << command;
        EXPECT_FALSE(items[QString::fromLatin1(command)]) << command << " without a store";
    }
    EXPECT_TRUE(items[QStringLiteral("openSample")]);

    model.openSample(false);
    settle(window);
    items = commandItems(window);
    for (const char* command : needStore) {
        EXPECT_TRUE(items[QString::fromLatin1(command)]) << command << " with the store open";
    }
    QTest::keyClick(window, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(model.section(), Section::library);
    QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.income().recordingInvoice(); }, 20'000));
}

// A search result clicked takes the keyboard from the search field: the
// letter keys then act on the document, and type nothing into the search.
TEST(MainWindowKeys, AClickedSearchResultTakesTheLetterKeys) {
    AppModel& model = windows->sample->model;
    const QString selected = model.selectedReviewID();
    const auto putBack = qScopeGuard([&] {
        model.documents().setSearch(QString());
        model.documents().runSearch();
        model.go(Section::review);
        model.setSelectedReviewID(selected);
        settle(mainWindow());
    });
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QQuickItem* field = drawnItem(window->contentItem(), QStringLiteral("searchInput"));
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    for (const QChar letter : QStringLiteral("wolkenwerk"))
        QTest::keyClick(window, letter.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.documents().library().empty(); }, 20'000));
    settle(window);
    ASSERT_TRUE(model.searchFocused());

    QQuickItem* row = drawnItem(window->contentItem(), QStringLiteral("rowClick"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    settle(window);
    EXPECT_FALSE(field->hasActiveFocus());
    EXPECT_FALSE(model.searchFocused());
    EXPECT_TRUE(model.lettersActive());
    QTest::keyClick(window, Qt::Key_J);
    EXPECT_EQ(model.documents().search(), QStringLiteral("wolkenwerk"));
}

// The keyboard comes back to the window when a file panel closes: its keys
// (Ctrl+, for the settings) work again without a click into it.
TEST(MainWindowKeys, TheWindowHasTheKeyboardAgainAfterAFilePanel) {
    AppModel& model = windows->sample->model;
    const auto kept = model.intake().chooseDocumentFiles;
    windows->menus->setHook(MenuCommand::addDocument,
                            [&model] { model.intake().chooseDocuments(); });
    const auto putBack = qScopeGuard([&] {
        model.intake().chooseDocumentFiles = kept;
        windows->menus->setHook(MenuCommand::addDocument, {});
    });
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    bool panelHadTheKeyboard = false;
    model.intake().chooseDocumentFiles = [&](auto) {
        DocumentChooserDialog panel;
        // Cancelled once it has the keyboard, as a person does, or after a
        // while without it.
        QTimer waiter;
        QElapsedTimer shown;
        shown.start();
        QObject::connect(&waiter, &QTimer::timeout, &panel, [&] {
            panelHadTheKeyboard =
                panel.isVisible() && QGuiApplication::focusWindow() == panel.windowHandle();
            if (panelHadTheKeyboard || shown.elapsed() > 10'000)
                panel.reject();
        });
        waiter.start(20);
        execPanel(panel);
    };
    windows->menus->run(MenuCommand::addDocument);
    ASSERT_TRUE(panelHadTheKeyboard);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(QGuiApplication::focusWindow(), window);
}

} // namespace main_window_screenshots_test
} // namespace rz
