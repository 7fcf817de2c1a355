/*
 * Checks where sheets, alerts and menus appear over the main and settings windows, and that they
 * fit, cover and close as they should. The tests open a surface through the shared sample model, a
 * menu command or a click, settle the window, then find the drawn item by its object name and
 * measure it in window coordinates. Because the model and main window are shared, what a test
 * opens or resizes is put back, mostly by a scope guard that also runs when an ASSERT leaves the
 * test early.
 */
#include "HandOver/HandOverFacet.h"
#include "ProgramWindows.h"
#include "Shell/MenuActions.h"
#include "Sign/SigningFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "model/AppModel.h"
#include "theme/LanguageStore.h"
#include "theme/ThemeStore.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace rz {
namespace main_window_screenshots_test {
namespace {

// Maps the item's own rectangle through its parents into the scene, so the result can be compared
// directly with the window's width and height.
QRectF inScene(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The item lies wholly inside its window.
void expectInside(const QQuickWindow* window, const QQuickItem* item, const char* what) {
    ASSERT_NE(item, nullptr) << what;
    const QRectF shown = inScene(item);
    // Touching an edge is allowed: in a window 820 wide, a right edge at 820 passes and one at 821
    // fails.
    EXPECT_GE(shown.left(), 0) << what;
    EXPECT_GE(shown.top(), 0) << what;
    EXPECT_LE(shown.right(), window->width()) << what;
    EXPECT_LE(shown.bottom(), window->height()) << what;
}

// The sheet layer of an item's window covers the whole window.
void expectWholeWindow(const QQuickWindow* window, const QQuickItem* layer, const char* what) {
    ASSERT_NE(layer, nullptr) << what;
    EXPECT_TRUE(layer->isVisible()) << what;
    // The comparison is with the full window rectangle, so a layer that starts below a header or
    // stops at a pane's edge fails.
    EXPECT_EQ(inScene(layer), QRectF(0, 0, window->width(), window->height())) << what;
}

// The colour of the picture at a point of the window.
QColor pixelAt(const QImage& picture, const QQuickWindow* window, QPointF at) {
    // A grabbed picture is measured in device pixels, the point in window units. On a screen of
    // ratio 2, an 820 wide window gives a 1640 wide picture, so the point (410, 6) is read at
    // pixel (820, 12).
    const qreal scale = picture.width() / qreal(window->width());
    return picture.pixelColor(int(at.x() * scale), int(at.y() * scale));
}

// Allows each channel to be off by up to 3, for rounding in drawing: 250 matches 253 but not 254.
// Alpha is not compared.
bool sameColour(const QColor& one, const QColor& other) {
    return std::abs(one.red() - other.red()) <= 3 && std::abs(one.green() - other.green()) <= 3 &&
           std::abs(one.blue() - other.blue()) <= 3;
}

// Takes the result of a lookup as it comes: a missing item fails here before the pointer is moved.
void click(QQuickWindow* window, QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    screen_pointer::click(window, item);
}

} // namespace

// The rule editor in the settings window at its least size: an opaque card
// in both skins, inside the window in every language, over a ground that
// dims the whole window, and its top stays put while it grows.
TEST(SheetSurfaces, TheRuleEditorIsOpaqueFitsTheSettingsWindowAndGrowsDownwards) {
    ASSERT_NE(mainWindow(), nullptr);
    shootSettings(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "rule-editor-in-settings-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "rule-editor-in-settings-glass-dark"},
            {Skin::glass, AppearanceChoice::light, UILanguage::fr, "rule-editor-in-settings-glass-light-french"},
            {Skin::paper, AppearanceChoice::light, UILanguage::ar, "rule-editor-in-settings-paper-light-arabic"},
        },
        QStringLiteral("rules"), QSize(820, 600), [](QQuickWindow* settings, QQuickItem* frame) {
            QQuickItem* pane = drawnItem(frame, QStringLiteral("rulesPane"));
            ASSERT_NE(pane, nullptr);
            pane->setProperty("editing", QStringLiteral("new"));
            settle(settings);
            // Looked up from the window's content rather than from the pane, because the sheet is
            // expected to lie over the whole window. It can only be found after the settle above.
            QQuickItem* editor = drawnItem(settings->contentItem(), QStringLiteral("ruleEditor"));
            ASSERT_NE(editor, nullptr);
            expectWholeWindow(settings,
                              drawnItem(settings->contentItem(), QStringLiteral("rulesSheets")),
                              "the rules pane's sheets");
            expectInside(settings, editor, "the rule editor");
            expectInside(settings, drawnItem(editor, QStringLiteral("ruleCancel")), "its Cancel");

            // Nothing of the pane shows through the card's ground.
            const QRectF card = inScene(editor);
            const QImage picture = settings->grabWindow();
            // The point is halfway across the card and 6 below its top edge, clear of the rounded
            // corners. A see-through card would mix in the dimmed window behind it and miss the
            // solid ground's colour.
            EXPECT_TRUE(sameColour(pixelAt(picture, settings, card.topLeft() + QPointF(card.width() / 2, 6)),
                                   ThemeStore::shared().palette().solidGround()))
                << "the rule editor's card lets the window show through";

            // A condition more makes it taller, never move up.
            auto* form = editor->property("form").value<QObject*>();
            ASSERT_NE(form, nullptr);
            // Both are taken before the conditions are added. A card kept centred would fail the
            // check on its top: growing by 80, it would move up by 40.
            const qreal top = inScene(editor).top();
            const qreal height = editor->height();
            QMetaObject::invokeMethod(form, "addCondition");
            QMetaObject::invokeMethod(form, "addCondition");
            settle(settings);
            EXPECT_GT(editor->height(), height);
            EXPECT_EQ(inScene(editor).top(), top) << "the editor jumped as it grew";
            // Checked after the growth, when the button at the card's foot is most likely to be
            // pushed out of the window.
            expectInside(settings, drawnItem(editor, QStringLiteral("ruleSave")), "its Save");
        });
}

// Restoring a backup and the store check's report asked for in the settings
// window open over it; the File menu's restore opens over the main window.
TEST(SheetSurfaces, TheStoreCareSheetsOpenOverTheWindowThatAskedForThem) {
    QQuickWindow* main = mainWindow();
    ASSERT_NE(main, nullptr);
    AppModel& model = windows->sample->model;
    std::unique_ptr<QObject> created = settingsWindow(QStringLiteral("storage"), QSize(820, 600));
    auto* settings = qobject_cast<QQuickWindow*>(created.get());
    ASSERT_NE(settings, nullptr);
    // Declared after the settings window's owner, so it runs first on the way out: the sheets'
    // states are cleared while that window still exists.
    const auto restore = qScopeGuard([&] {
        model.storeCare().setRestoring(false);
        model.storeCare().setVerifyReport(std::nullopt);
        model.storeCare().setStoreCareInSettings(false);
    });
    // True only if the loader is found, holds an item and is visible; an empty or hidden loader
    // counts as no sheet.
    const auto loaded = [](QQuickWindow* window, const char* name) {
        QQuickItem* loader = drawnItem(window->contentItem(), QString::fromLatin1(name));
        return loader && loader->property("item").value<QQuickItem*>() != nullptr &&
               loader->isVisible();
    };

    click(settings, drawnItem(settings->contentItem(), QStringLiteral("restoreLink")));
    settle(settings);
    // Both windows are settled before either is checked, so a sheet wrongly opening in the other
    // one has had its chance to appear.
    settle(main);
    ASSERT_TRUE(model.storeCare().restoring());
    // Both windows read the same restoring state, so that state alone can't tell where the sheet
    // opened; the two loaders have to be checked as a pair.
    EXPECT_TRUE(loaded(settings, "settingsRestoringLoader"));
    EXPECT_FALSE(loaded(main, "restoringLoader")) << "the restore sheet opened behind the settings";
    expectWholeWindow(settings, drawnItem(settings->contentItem(), QStringLiteral("settingsSheets")),
                      "the settings window's sheets");
    shoot(settings, QStringLiteral("restore-sheet-in-settings-glass-light"));
    model.storeCare().setRestoring(false);
    settle(settings);
    EXPECT_FALSE(loaded(settings, "settingsRestoringLoader"));

    // The settings window is still open here. The sheet must follow where the request came from,
    // not simply prefer the settings window whenever there is one.
    windows->menus->run(MenuCommand::restoreBackup);
    settle(settings);
    settle(main);
    EXPECT_TRUE(loaded(main, "restoringLoader"));
    EXPECT_FALSE(loaded(settings, "settingsRestoringLoader"));
    model.storeCare().setRestoring(false);
    settle(main);

    QQuickItem* verify = drawnItem(settings->contentItem(), QStringLiteral("verifyStoreButton"));
    ASSERT_NE(verify, nullptr);
    // In a window 600 high the button may lie outside the visible part of the pane, where a click
    // would not reach it.
    scrollIntoView(verify);
    settle(settings);
    click(settings, verify);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.storeCare().verifyReport().has_value(); }, 60'000));
    settle(settings);
    settle(main);
    EXPECT_TRUE(loaded(settings, "settingsVerifyReportLoader"));
    EXPECT_FALSE(loaded(main, "verifyReportLoader"));
}

// The close-anyway question can be answered no: Cancel leaves the period
// open and empties the question.
TEST(SheetSurfaces, CloseAnywayHasACancelThatLeavesThePeriodOpen) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    AppModel& model = windows->sample->model;
    const auto restore = qScopeGuard([&] { model.setClosePrompt(std::nullopt); });
    // The question is put straight into the model, so the alert can be tested without preparing a
    // period that has documents left to review.
    model.setClosePrompt(ClosePrompt{QStringLiteral("p-1"),
                                     QStringLiteral("2 documents still need review. Close anyway? They "
                                                    "will be booked as a supplement when approved.")});
    settle(window);
    QQuickItem* alert = drawnItem(window->contentItem(), QStringLiteral("closePromptAlert"));
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->isVisible());
    QQuickItem* cancel = drawnItem(alert, QStringLiteral("alertButton1"));
    ASSERT_NE(cancel, nullptr);
    // The button is found by its position in the name, so its text is checked before the click to
    // be sure this is the refusal and not the confirmation.
    EXPECT_EQ(cancel->property("text").toString(), QStringLiteral("Cancel"));
    shoot(window, QStringLiteral("close-anyway-alert-glass-light"));
    click(window, cancel);
    settle(window);
    EXPECT_FALSE(model.closePrompt().has_value());
}

// At the main window's least size the annotate sheet and the cover-sheet
// preview stand inside it, on a ground that dims the whole window, with
// their buttons in reach.
TEST(SheetSurfaces, TheAnnotateSheetAndTheCoverPreviewFitTheSmallestWindow) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    AppModel& model = windows->sample->model;
    const QSize before = window->size();
    // The size was read before the window is shrunk below. The guard settles last, so that the
    // next test finds the window already back at its old size and section.
    const auto restore = qScopeGuard([&] {
        model.signing().setToolSheet(std::nullopt);
        model.handOver().setCoverPreview(std::nullopt);
        model.go(Section::review);
        window->resize(before);
        settle(window);
    });
    window->resize(window->minimumSize());
    model.go(Section::review);
    settle(window);
    QString document;
    for (const ReviewItem& item : model.review()) {
        // The type is optional; comparing it with a filled optional means a document without one
        // simply doesn't match.
        if (item.document.mime == std::optional<std::string>("application/pdf")) {
            document = QString::fromStdString(item.id());
            break;
        }
    }
    ASSERT_FALSE(document.isEmpty());
    model.signing().setToolSheet(ToolSheet{ToolSheet::Kind::annotate, document});
    settle(window);
    QQuickItem* sheet = drawnItem(window->contentItem(), QStringLiteral("annotateSheet"));
    expectInside(window, sheet, "the annotate sheet");
    expectInside(window, drawnItem(sheet, QStringLiteral("annotateSave")), "Save as copy");
    expectInside(window, drawnItem(sheet, QStringLiteral("annotateUndo")), "Undo");
    // Strictly less, since a sheet as tall as the window would pass the checks above and still
    // hide the ground around it.
    EXPECT_LT(sheet->height(), window->height()) << "no dimmed window shows around the sheet";
    shoot(window, QStringLiteral("annotate-sheet-smallest-window-glass-light"));
    // Closed before moving on, so that the annotate sheet doesn't stand over the hand-over screen
    // and its preview.
    model.signing().setToolSheet(std::nullopt);

    model.go(Section::handOver);
    settle(window);
    QQuickItem* handOver = drawnItem(window->contentItem(), QStringLiteral("handOverScreen"));
    ASSERT_NE(handOver, nullptr);
    // Searched for as a plain QObject child, since a presenter need not be a visual item that
    // drawnItem could return.
    auto* presenter = handOver->findChild<QObject*>(QStringLiteral("handOverPresenter"));
    ASSERT_NE(presenter, nullptr);
    QMetaObject::invokeMethod(presenter, "previewCoverSheet");
    // Making the preview may take long, so up to two minutes are allowed; if none comes, the
    // model's error message is printed with the failure.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return model.handOver().coverPreview().has_value(); }, 120'000))
        << model.errorMessage().toStdString();
    settle(window);
    QQuickItem* preview = drawnItem(window->contentItem(), QStringLiteral("coverPreviewSheet"));
    expectInside(window, preview, "the cover-sheet preview");
    EXPECT_EQ(preview->width(), 660);
    // The height follows the window and leaves 48 in all above and below: in a window 600 high the
    // preview would be 552.
    EXPECT_EQ(preview->height(), window->height() - 48);
    expectWholeWindow(window, drawnItem(window->contentItem(), QStringLiteral("coverPreviewLayer")),
                      "the preview's ground");
    shoot(window, QStringLiteral("cover-preview-smallest-window-glass-light"));
}

// The kind menu is an either-or choice: radio marks, the document's kind
// marked.
TEST(SheetSurfaces, TheKindMenuMarksTheDocumentsKindWithARadioMark) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    AppModel& model = windows->sample->model;
    model.go(Section::review);
    settle(window);
    QString receipt;
    for (const ReviewItem& item : model.review()) {
        if (item.document.kind == DocumentRecord::Kind::receipt) {
            receipt = QString::fromStdString(item.id());
            break;
        }
    }
    ASSERT_FALSE(receipt.isEmpty());
    // Selecting a document known to be a receipt fixes which entry has to be marked further down.
    model.setSelectedReviewID(receipt);
    settle(window);
    QQuickItem* button = drawnItem(window->contentItem(), QStringLiteral("kindMenuButton"));
    ASSERT_NE(button, nullptr);
    click(window, button);
    settle(window);
    // A menu is a QObject and not itself a visual item, so it is looked for among the children of
    // the button's parent instead of through drawnItem.
    QObject* menu = button->parentItem()->findChild<QObject*>(QStringLiteral("kindMenuItems"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->property("visible").toBool());
    int marked = 0;
    const int count = menu->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        QQuickItem* entry = nullptr;
        // The entry starts as null, so a call that fails or finds nothing is caught by the check
        // that follows.
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry),
                                  Q_ARG(int, index));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->property("exclusive").toBool()) << index;
        if (entry->property("checked").toBool()) {
            ++marked;
            // Together with the count of one after the loop, this shows that Receipt is marked and
            // nothing else is.
            EXPECT_EQ(entry->property("text").toString(), QStringLiteral("Receipt"));
        }
    }
    // The exact count also keeps an empty menu from passing, as the loop would then have checked
    // nothing.
    EXPECT_EQ(count, 7);
    EXPECT_EQ(marked, 1);
    shoot(window, QStringLiteral("kind-menu-glass-light"));
    // There is no guard in this test, so the menu is closed here; left open, it would stand over
    // the next test's window.
    QMetaObject::invokeMethod(menu, "close");
    settle(window);
}

} // namespace main_window_screenshots_test
} // namespace rz
