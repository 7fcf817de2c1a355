/*
 * Draws the redact sheet over one sample invoice in four looks, and checks before each picture
 * that a refused redaction leaves a problem text and both boxes in place. The test first reads the
 * invoice's own words to learn where the vendor's name and number stand. The callback given to
 * shootEach then reopens the sheet, draws boxes over those words through the sheet's presenter,
 * and has a database trigger refuse the new row. It returns with one more drag still open, and
 * that state is what gets shot. A sheet built here rather than by the window belongs to `made` in
 * the test body.
 */
#include "ProgramWindows.h"
#include "Sign/SigningFacet.h"
#include "Tools/RedactBoxes.h"
#include "Tools/RedactSheetPresenter.h"
#include "model/AppModel.h"
#include "pdftools/ShownWords.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace rz {
namespace main_window_screenshots_test {
namespace {

// The redact sheet the main window's tool sheet shows; where the tool sheet
// of this build does not show it yet, one made here in the sheets' place.
QQuickItem* shownRedactSheet(QQuickWindow* window, const QString& documentID,
                             std::unique_ptr<QQuickItem>& made) {
    if (QQuickItem* shown = drawnItem(window->contentItem(), QStringLiteral("redactSheet"))) {
        return shown;
    }
    // The loader serves only to find its parent item, in which a sheet made here is placed.
    QQuickItem* loader = drawnItem(window->contentItem(), QStringLiteral("toolSheetLoader"));
    EXPECT_NE(loader, nullptr);
    if (!loader) {
        return nullptr;
    }
    QQmlComponent component(windows->engine.get());
    component.setData(QByteArrayLiteral("import QtQuick\nimport Tools\nRedactSheet {}\n"),
                      QUrl(QStringLiteral("qrc:/redact-windows-test/RedactSheetShown.qml")));
    // Creation is split in two so that documentID is set before completeCreate runs the sheet's
    // bindings and completion handlers; created in one go, the sheet would complete without a
    // document.
    QObject* object = component.beginCreate(windows->engine->rootContext());
    EXPECT_NE(object, nullptr) << component.errorString().toStdString();
    if (!object) {
        return nullptr;
    }
    object->setProperty("documentID", documentID);
    component.completeCreate();
    // `made` owns the item from here on, so the returned pointer is good only until `made` is
    // reset. A sheet found in the window above leaves `made` empty.
    made.reset(qobject_cast<QQuickItem*>(object));
    QQuickItem* sheets = loader->parentItem();
    // This sets the visual parent only, without which the item would not be drawn; ownership stays
    // with `made`.
    made->setParentItem(sheets);
    made->setX((sheets->width() - made->width()) / 2);
    made->setY((sheets->height() - made->height()) / 2);
    return made.get();
}

// A drag over the box on a view at `scale`, let go.
void drawOver(RedactSheetPresenter& presenter, const Region& box, double scale) {
    // The presenter takes drags in view coordinates, so the page box is converted at the same
    // scale that endDrag is given. One drag call carries both corners and stands for the whole
    // movement.
    const QRectF view = RedactBoxes::onView(box, presenter.pageWidth(), presenter.pageHeight(),
                                            scale);
    presenter.drag(view.left(), view.top(), view.right(), view.bottom());
    presenter.endDrag(scale);
}

} // namespace

// An invoice of the sample with boxes over its vendor's name and number, a
// redaction refused and a box being drawn: in both skins, light and dark,
// French and Arabic.
TEST(RedactWindows, TheRedactSheetWithBoxesAndARefusalIsDrawnInBothSkinsAndArabic) {
    ASSERT_NE(mainWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainWindow()));
    AppModel& model = windows->sample->model;
    const std::string id = windows->sample->dated("2026-10-18");
    // Only the first page's lines are taken, which is why the boxes below are made for page 0.
    const std::vector<std::uint8_t> original =
        windows->sample->store().readFile(*windows->sample->document(id).originalPath);
    const std::vector<ShownLine> words = ShownWords::read(original).value().at(0);
    std::optional<PageRect> vendor;
    std::optional<PageRect> number;
    // A word must match exactly and whole, and the first match is kept. If either is missing, the
    // assertion after the loop ends the test before the callback can dereference an empty box.
    for (const ShownLine& line : words) {
        for (const ShownWord& word : line) {
            if (!vendor && word.text == "Atlasnet") {
                vendor = word.box;
            }
            if (!number && word.text == "F-2026-10-1207") {
                number = word.box;
            }
        }
    }
    ASSERT_TRUE(vendor && number);
    // Declared outside the callback because the picture is taken after the callback returns: a
    // sheet owned inside it would be gone by then.
    std::unique_ptr<QQuickItem> made;

    shootEach(
        {
            {Skin::paper, AppearanceChoice::light, UILanguage::en, "redact-paper-light"},
            {Skin::glass, AppearanceChoice::dark, UILanguage::en, "redact-glass-dark"},
            {Skin::glass, AppearanceChoice::light, UILanguage::fr, "redact-glass-light-french"},
            {Skin::paper, AppearanceChoice::dark, UILanguage::ar, "redact-paper-dark-arabic"},
        },
        [&](QQuickWindow* window) {
            made.reset();
            // Each picture opens the sheet afresh, without the last one's boxes.
            model.signing().setToolSheet(std::nullopt);
            // Gives the window a turn with no sheet open before the same document's sheet is asked
            // for again.
            settle(window);
            model.signing().setToolSheet(
                ToolSheet{ToolSheet::Kind::redact, QString::fromStdString(id)});
            settle(window);
            QQuickItem* sheet = shownRedactSheet(window, QString::fromStdString(id), made);
            ASSERT_NE(sheet, nullptr);
            settle(window);
            auto* presenter =
                sheet->findChild<RedactSheetPresenter*>(QStringLiteral("redactSheetPresenter"));
            ASSERT_NE(presenter, nullptr);
            // The page has to be shown before its width is used as the divisor of the scale.
            ASSERT_TRUE(presenter->pageShown());
            QQuickItem* page = drawnItem(sheet, QStringLiteral("redactPage"));
            ASSERT_NE(page, nullptr);
            // View points per page unit: a page item 900 wide over a page 600 wide gives 1.5.
            const double scale = page->width() / presenter->pageWidth();

            // The box gets 2 units of margin on each side. With minX 100 and width 60 it starts at
            // 98 and is 64 wide, so it ends at 162; abs gives the same for a width stored as -60.
            drawOver(*presenter, Region{0, PageRect{number->minX() - 2, number->minY() - 2,
                                                    std::abs(number->width) + 4,
                                                    std::abs(number->height) + 4}},
                     scale);
            drawOver(*presenter, Region{0, PageRect{vendor->minX() - 3, vendor->minY() - 3,
                                                    std::abs(vendor->width) + 6,
                                                    std::abs(vendor->height) + 6}},
                     scale);
            // The store refuses the copy's row: the sheet says so and keeps
            // its boxes.
            windows->sample->sql("CREATE TRIGGER refuse_redacted BEFORE INSERT ON derived_file "
                                 "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
            presenter->redact();
            // The wait turns the event loop for up to three minutes. Its result is kept rather
            // than asserted at once, so that the trigger is dropped even after a timeout; left in
            // place, it would refuse derived files to later pictures and tests on the shared
            // sample.
            const bool answered =
                QTest::qWaitFor([&] { return !presenter->working(); }, 180'000);
            windows->sample->sql("DROP TRIGGER refuse_redacted");
            ASSERT_TRUE(answered);
            EXPECT_FALSE(presenter->problem().isEmpty());
            // The two boxes are those drawn above, number first and then vendor.
            EXPECT_EQ(presenter->boxCount(), 2);
            // A box halfway through its drag.
            presenter->drag(page->width() * 0.55, page->height() * 0.62, page->width() * 0.85,
                            page->height() * 0.7);
            // No endDrag follows, since that would turn the drag into a third finished box.
            settle(window);
        },
        [&] {
            // This runs before shootEach puts its fresh window back, so neither a sheet made here
            // nor the model's open tool sheet is carried into it.
            made.reset();
            model.signing().setToolSheet(std::nullopt);
        });
}

} // namespace main_window_screenshots_test
} // namespace rz
