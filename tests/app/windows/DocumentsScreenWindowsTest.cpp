#include "Documents/DocumentsFacet.h"
#include "ProgramWindows.h"
#include "model/AppModel.h"
#include "records/Record.h"
#include "store/Store.h"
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

// The review queue with all its documents chosen together, at the window's
// default and smallest sizes: the selection bar, its key on the line under
// the links where they fill one, stays in the header above the first row.
TEST(DocumentsScreen, TheSelectionBarStaysAboveTheFirstRow) {
    ASSERT_NE(mainWindow(), nullptr);
    ThemeStore& theme = ThemeStore::shared();
    LanguageStore& language = LanguageStore::shared();
    AppModel& model = windows->sample->model;
    const int attached = windows->notifierAttached;
    const auto restore = qScopeGuard([&] {
        model.setMultiSelection({});
        show(model, Shown::review);
        language.choose(UILanguage::en);
        theme.choose(Skin::glass);
        theme.choose(AppearanceChoice::light);
        reopenedMainWindow()->resize(1280, 820);
        windows->notifierAttached = attached;
    });
    struct Shot {
        QSize size;
        Skin skin;
        AppearanceChoice appearance;
        UILanguage language;
        const char* name;
    };
    const auto light = AppearanceChoice::light;
    const auto dark = AppearanceChoice::dark;
    for (const Shot& shot : {
             Shot{{1280, 820}, Skin::paper, light, UILanguage::en, "selection-bar-paper-light"},
             Shot{{1180, 700},
                  Skin::glass,
                  dark,
                  UILanguage::en,
                  "selection-bar-glass-dark-minimum"},
             Shot{{1280, 820},
                  Skin::glass,
                  light,
                  UILanguage::fr,
                  "selection-bar-glass-light-french"},
             Shot{{1180, 700},
                  Skin::paper,
                  dark,
                  UILanguage::fr,
                  "selection-bar-paper-dark-french-minimum"},
             Shot{{1180, 700},
                  Skin::paper,
                  light,
                  UILanguage::ar,
                  "selection-bar-paper-light-arabic-minimum"},
         }) {
        theme.choose(shot.skin);
        theme.choose(shot.appearance);
        QQuickWindow* window = mainWindow();
        if (language.choice() != shot.language) {
            language.choose(shot.language);
            window = reopenedMainWindow();
        }
        ASSERT_NE(window, nullptr);
        window->resize(shot.size);
        show(model, Shown::review);
        model.setMultiSelection({});
        settle(window);
        // Chosen as the reviewer does: a click on the first row, then a
        // Ctrl-click on each of two more.
        QQuickItem* rowsView = drawnItem(window->contentItem(), QStringLiteral("documentRows"));
        ASSERT_NE(rowsView, nullptr);
        auto* content = qvariant_cast<QQuickItem*>(rowsView->property("contentItem"));
        QList<QQuickItem*> slots = content->childItems();
        slots.removeIf([](QQuickItem* slot) {
            return !slot->isVisible() || !slot->property("documentID").isValid();
        });
        std::sort(slots.begin(), slots.end(),
                  [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        ASSERT_GE(slots.size(), 3) << shot.name;
        for (int index : {0, 1, 2}) {
            const QPointF centre = slots[index]->mapToScene(
                QPointF(slots[index]->width() / 2, slots[index]->height() / 2));
            QTest::mouseClick(window, Qt::LeftButton,
                              index == 0 ? Qt::NoModifier : Qt::ControlModifier, centre.toPoint());
            settle(window);
        }
        QQuickItem* bar = drawnItem(window->contentItem(), QStringLiteral("selectionBar"));
        QQuickItem* header = drawnItem(window->contentItem(), QStringLiteral("listHeader"));
        QQuickItem* rows = drawnItem(window->contentItem(), QStringLiteral("documentRows"));
        ASSERT_TRUE(bar && header && rows) << shot.name;
        ASSERT_TRUE(bar->isVisible()) << shot.name;
        EXPECT_LE(sceneRect(bar).bottom(), sceneRect(header).bottom() + 0.5) << shot.name;
        EXPECT_LE(sceneRect(header).bottom(), sceneRect(rows).top() + 0.5) << shot.name;
        expectWithinSides(bar, sceneRect(header), shot.name);
        shoot(window, QString::fromLatin1(shot.name));
    }
}

// Documents that arrive while the review queue is shown at its top: the
// list stays at its top, with the first row whole under the header.
TEST(DocumentsScreen, ArrivalsKeepTheFirstRowWholeUnderTheHeader) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    QQuickWindow* window = mainWindow();
    std::vector<std::string> added;
    const auto restore = qScopeGuard([&] {
        model.store()->writer().write([&](Connection& connection) {
            for (const std::string& id : added) {
                connection.execute("DELETE FROM document WHERE id = ?", {id});
            }
        });
        model.reload();
        show(model, Shown::review);
    });
    show(model, Shown::review);
    settle(window);
    const std::vector<ReviewItem> queued = model.review();
    ASSERT_FALSE(queued.empty());
    QQuickItem* rows = drawnItem(window->contentItem(), QStringLiteral("documentRows"));
    ASSERT_NE(rows, nullptr);
    for (int round = 0; round < 3; ++round) {
        DocumentRecord copy = queued.front().document;
        copy.id = "arrived-" + std::to_string(round);
        copy.originalSha256 = std::nullopt;
        copy.receivedAt = copy.receivedAt + std::chrono::hours(1 + round);
        added.push_back(copy.id);
        model.store()->writer().write(
            [&](Connection& connection) { Record::insert(connection, copy); });
        model.reload();
        settle(window);
        EXPECT_DOUBLE_EQ(rows->property("contentY").toReal(), rows->property("originY").toReal())
            << "after arrival " << round;
        QQuickItem* header = drawnItem(window->contentItem(), QStringLiteral("listHeader"));
        ASSERT_NE(header, nullptr);
        EXPECT_LE(sceneRect(header).bottom(), sceneRect(rows).top() + 0.5)
            << "after arrival " << round;
    }
}

// With Arabic-Indic digits, which the paper skin's monospaced face lacks and
// a fallback face of taller lines draws, the sidebar's rows keep the height
// they have in Western digits: the digits change no row and move nothing
// under them.
TEST(DocumentsScreen, ThePaperSidebarsRowsKeepTheirHeightInEitherDigits) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    const QStringList rows = {QStringLiteral("place-review"), QStringLiteral("place-library"),
                              QStringLiteral("place-ledger"), QStringLiteral("kind-invoice"),
                              QStringLiteral("kind-receipt"), QStringLiteral("income-invoices")};
    expectHeightsKeptInEitherDigits(
        {Skin::paper}, [&] { show(model, Shown::review); },
        [&](QQuickWindow* window) {
            QList<qreal> made;
            for (const QString& name : rows) {
                QQuickItem* row = drawnItem(window->contentItem(), name);
                made.push_back(row ? row->height() : -1);
            }
            return made;
        });
}

// The list's rows keep their height in either digit style too, in both
// skins: their amounts, dates and origins are set in the monospaced face.
TEST(DocumentsScreen, TheListsRowsKeepTheirHeightInEitherDigits) {
    ASSERT_NE(mainWindow(), nullptr);
    AppModel& model = windows->sample->model;
    expectHeightsKeptInEitherDigits(
        {Skin::paper, Skin::glass}, [&] { show(model, Shown::library); },
        [](QQuickWindow* window) {
            return listRowHeights(window, QStringLiteral("documentRows"),
                                  QStringLiteral("rowAmount"));
        });
}

// Arabic chosen while the window stands open: the review queue's rows word
// their texts again (a sender without a name among them) and turn with the
// window, each name at its row's right end.
TEST(DocumentsScreen, ALiveChangeOfLanguageWordsAndTurnsTheRows) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    AppModel& model = windows->sample->model;
    LanguageStore& language = LanguageStore::shared();
    const auto restore = qScopeGuard([&] {
        language.choose(UILanguage::en);
        settle(mainWindow());
    });
    show(model, Shown::review);
    settle(window);
    const auto vendors = [&] {
        return listRowItems(window, QStringLiteral("documentRows"), QStringLiteral("rowVendor"));
    };
    const auto named = [&](const QString& name) {
        const auto shown = vendors();
        return std::any_of(shown.begin(), shown.end(), [&](QQuickItem* vendor) {
            return vendor->property("text").toString() == name;
        });
    };
    ASSERT_TRUE(named(QStringLiteral("Unknown sender")));
    language.choose(UILanguage::ar);
    QTRY_VERIFY_WITH_TIMEOUT(named(QStringLiteral("مرسل غير معروف")), 20000);
    settle(window);
    EXPECT_FALSE(named(QStringLiteral("Unknown sender")));
    for (QQuickItem* vendor : vendors()) {
        const QString name = vendor->property("text").toString();
        EXPECT_NEAR(sceneRect(vendor).right(), sceneRect(vendor->parentItem()).right(), 2.0)
            << name.toStdString();
    }
    shoot(window, QStringLiteral("documents-review-arabic-chosen-live"));
}

} // namespace main_window_screenshots_test
} // namespace rz
