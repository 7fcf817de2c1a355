/*
 * Lays the annotation sheet over the main window, makes marks on a page with each of its tools and
 * has the result pictured in four looks. One helper builds the sheet from a scrap of QML on the
 * shared engine and hands back the item with its presenter. The test then calls the presenter
 * directly, with no pointer events: a drag helper turns page points into coordinates measured from
 * the top, and a writing helper adds words on top of such a drag. The sheet is held outside the
 * per-look callback, so it outlives it and is dropped before the next look or at the end.
 */
#include "Annotate/AnnotatePresenter.h"
#include "ProgramWindows.h"
#include "model/AppModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace rz {
namespace main_window_screenshots_test {

namespace {

// The sample's September stationery receipt, a PDF, on every run.
std::string annotateWindowsDocument() {
    // Looked up by vendor and date, so the test holds no id. The result is unwrapped with no
    // fallback, so the sample must have such a row.
    return windows->sample->store().writer().read([](Connection& c) {
        return c
            .fetchValue<std::string>(
                "SELECT d.id FROM document d JOIN vendor v ON v.id = d.vendor_id "
                "WHERE v.name = 'Papeterie Al Amal' AND d.doc_date = '2026-09-29'")
            .value();
    });
}

// The sheet as the tool sheet shows it, laid over the main window's content.
struct AnnotateWindowsSheet {
    // The struct owns the item alone; the presenter is a plain pointer read from the item's
    // property.
    std::unique_ptr<QQuickItem> item;
    AnnotatePresenter* presenter = nullptr;
};

// When the component cannot be made, this records the failure with the QML errors and returns a
// sheet whose presenter is null, so callers check the presenter before using it.
AnnotateWindowsSheet annotateWindowsSheet(QQuickWindow* window, const QString& documentID) {
    AnnotateWindowsSheet sheet;
    QQmlComponent component(windows->engine.get());
    component.setData("import QtQuick\nimport Annotate\nAnnotateSheet {}\n", QUrl());
    // Creation is split in two so that the document and the visual parent are set before
    // completeCreate runs the completion handlers; with a plain create those would run without
    // them.
    QObject* made = component.beginCreate(windows->engine->rootContext());
    EXPECT_NE(made, nullptr) << component.errorString().toStdString();
    if (made == nullptr) {
        return sheet;
    }
    sheet.item.reset(qobject_cast<QQuickItem*>(made));
    sheet.item->setProperty("documentID", documentID);
    sheet.item->setParentItem(window->contentItem());
    component.completeCreate();
    sheet.item->setZ(1000);
    // Centres the sheet: one 800 wide in content 1280 wide gets x = 240.
    sheet.item->setX((window->contentItem()->width() - sheet.item->width()) / 2);
    sheet.item->setY((window->contentItem()->height() - sheet.item->height()) / 2);
    sheet.presenter = sheet.item->property("presenter").value<AnnotatePresenter*>();
    return sheet;
}

// A drag in page points (origin at the lower-left corner), given to the
// sheet as it would come from the pointer on a page shown at scale 1.
void annotateWindowsDrag(AnnotatePresenter& presenter, QPointF from, QPointF to) {
    // Flips y from the lower edge to the upper one. The test writes its points as top - 520, which
    // comes out here as 520 below the top edge.
    const double height = presenter.pageHeight();
    const QPointF start(from.x(), height - from.y());
    const QPointF end(to.x(), height - to.y());
    presenter.dragChanged(start.x(), start.y(), start.x(), start.y(), 1, 0.3);
    for (int step = 1; step <= 8; ++step) {
        // Odd steps lie 6 above the straight line and even ones 6 below, so a stroke has a visible
        // wave; step 8 has no offset and lands exactly on the end. The last argument climbs from
        // 0.3 to 0.94 on the way.
        const QPointF at = start + (end - start) * step / 8.0 +
                           QPointF(0, step % 2 == 0 ? 6 : -6) * (step < 8 ? 1 : 0);
        presenter.dragChanged(start.x(), start.y(), at.x(), at.y(), 1, 0.3 + 0.08 * step);
    }
    presenter.dragEnded(start.x(), start.y(), end.x(), end.y(), 1);
}

// The draft is set after the drag that places it. With commit false the words stay in the open
// entry and do not become a mark.
void annotateWindowsWrite(AnnotatePresenter& presenter, int tool, QPointF at, const QString& words,
                          bool commit = true) {
    presenter.setTool(tool);
    annotateWindowsDrag(presenter, at, at);
    presenter.setDraft(words);
    if (commit) {
        presenter.commitDraft();
    }
}

} // namespace

// Every kind of mark on a page of the sample (a pen stroke of changing
// pressure, a highlight, a text box, an arrow, a rectangle and a sticky
// note), then an open text entry over the page.
TEST(AnnotateWindows, EveryKindOfMarkIsDrawnInBothSkinsAndThreeLanguages) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    const QString document = QString::fromStdString(annotateWindowsDocument());
    std::unique_ptr<QQuickItem> shown;
    shootEach(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "annotate-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "annotate-glass-dark"},
            {Skin::glass, AppearanceChoice::light, UILanguage::fr, "annotate-glass-light-french"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::ar, "annotate-paper-dark-arabic"},
        },
        [&](QQuickWindow* window) {
            // The last look's sheet goes before a new one is made, so two never lie over each
            // other.
            shown.reset();
            AnnotateWindowsSheet sheet = annotateWindowsSheet(window, document);
            // A failed assertion in here leaves only this callback, not the whole test.
            ASSERT_NE(sheet.presenter, nullptr);
            AnnotatePresenter& presenter = *sheet.presenter;
            // Only the ownership moves, not the object, so the presenter reference taken above
            // stays good.
            shown = std::move(sheet.item);
            settle(window);
            ASSERT_TRUE(presenter.pageShown());
            const double top = presenter.pageHeight();

            presenter.setTool(0);
            presenter.setWidth(5);
            presenter.setColour(QStringLiteral("blue"));
            annotateWindowsDrag(presenter, {90, top - 520}, {300, top - 560});
            presenter.setTool(1);
            annotateWindowsDrag(presenter, {60, top - 120}, {330, top - 150});
            presenter.setTool(3);
            presenter.setColour(QStringLiteral("red"));
            annotateWindowsDrag(presenter, {560, top - 470}, {470, top - 400});
            presenter.setTool(4);
            presenter.setColour(QStringLiteral("green"));
            annotateWindowsDrag(presenter, {360, top - 600}, {540, top - 690});
            presenter.setColour(QStringLiteral("purple"));
            presenter.setTextSize(16);
            annotateWindowsWrite(presenter, 2, {80, top - 620}, QStringLiteral("Paid 3 Nov"));
            presenter.setColour(QStringLiteral("orange"));
            annotateWindowsWrite(presenter, 5, {480, top - 60}, QStringLiteral("VAT?"));
            annotateWindowsWrite(presenter, 2, {200, top - 230}, QStringLiteral("Checked"), false);
            // Four drags and two committed texts make six; the draft left open is not counted.
            EXPECT_EQ(presenter.markCount(), 6);
            settle(window);
            QQuickItem* entry = drawnItem(window->contentItem(), QStringLiteral("annotateEntry"));
            ASSERT_NE(entry, nullptr);
            EXPECT_TRUE(entry->isVisible());
        },
        [&] { shown.reset(); });
}

} // namespace main_window_screenshots_test
} // namespace rz
