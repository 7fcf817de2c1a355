#include "Documents/DocumentsFacet.h"
#include "Shell/OverlayHooks.h"
#include "ProgramWindows.h"
#include "intake/LineItems.h"
#include "model/AppModel.h"
#include "records/Connection.h"
#include "records/DocumentRecord.h"
#include "records/Record.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace rz {
namespace main_window_screenshots_test {
namespace detail_switch {

// `count` lines that come to the document's net.
std::vector<LineItems::Item> linesOf(std::int64_t net, int count) {
    const char* const descriptions[] = {"Consulting day", "Travel", "Licence", "Support",
                                        "Hosting", "Training", "Materials", "Rounding"};
    std::vector<LineItems::Item> lines;
    std::int64_t rest = net;
    for (int index = 0; index < count; ++index) {
        LineItems::Item line;
        line.position = index + 1;
        line.description = descriptions[index % 8];
        line.quantity = "1";
        line.vatRate = "20";
        line.totalMinor = index + 1 < count ? net / count : rest;
        line.unitMinor = line.totalMinor;
        rest -= line.totalMinor;
        lines.push_back(line);
    }
    return lines;
}

// The list view's delegate for its row `index`; none where it has none.
QQuickItem* rowAt(QQuickItem* view, int index) {
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row),
                              Q_ARG(int, index));
    return row;
}

// The list's row that shows `id`, scrolled into sight; none when the list
// shown does not hold it.
QQuickItem* listedRow(QQuickWindow* window, const QString& id) {
    QQuickItem* view = drawnItem(window->contentItem(), QStringLiteral("documentRows"));
    if (!view) {
        return nullptr;
    }
    QObject* rows = view->property("model").value<QObject*>();
    int row = -1;
    if (!rows || !QMetaObject::invokeMethod(rows, "rowOf", Q_RETURN_ARG(int, row),
                                            Q_ARG(QString, id)) ||
        row < 0) {
        return nullptr;
    }
    // ListView.Contain
    QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 4));
    settle(window);
    return rowAt(view, row);
}

// Presses the mouse button on the middle of `item`, as a person does.
void clickOn(QQuickWindow* window, QQuickItem* item,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, modifiers, centre.toPoint());
}

// How many of the detail's invoice lines are drawn.
int drawnLines(QQuickWindow* window) {
    QQuickItem* section = drawnItem(window->contentItem(), QStringLiteral("lineItems"));
    if (!section || !section->isVisible()) {
        return 0;
    }
    int count = 0;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible()) {
            return;
        }
        if (item->objectName() == QStringLiteral("lineDescription")) {
            ++count;
        }
        for (QQuickItem* child : item->childItems()) {
            walk(child);
        }
    };
    walk(section);
    return count;
}

} // namespace detail_switch

using namespace detail_switch;

// An approved invoice with four lines, shown from All documents after
// another document was clicked: the window draws its lines (the line table
// replaced its cells while the fields column was laid out, which freed an
// item the layout still held).
TEST(DetailSwitch, AnInvoiceWithLinesIsShownAfterAnotherDocument) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    AppModel& model = windows->sample->model;
    const std::vector<ReviewItem>& library = model.documents().library();
    const auto invoice = std::find_if(library.begin(), library.end(), [](const ReviewItem& item) {
        return item.document.status == DocumentRecord::Status::approved &&
               item.document.kind == DocumentRecord::Kind::invoice && item.document.netMinor;
    });
    ASSERT_NE(invoice, library.end()) << "an approved invoice with a net";
    const std::string id = invoice->id();
    const auto other = std::find_if(library.begin(), library.end(),
                                    [&](const ReviewItem& item) { return item.id() != id; });
    ASSERT_NE(other, library.end());
    const QString otherID = QString::fromStdString(other->id());
    const std::vector<LineItems::Item> lines = linesOf(*invoice->document.netMinor, 4);
    model.store()->writer().write(
        [&](Connection& connection) { LineItems::record(lines, id, std::nullopt, connection); });
    model.reload();
    const QString reviewSelection = model.selectedReviewID();
    const auto restore = qScopeGuard([&] {
        model.store()->writer().write([&](Connection& connection) {
            connection.execute("DELETE FROM line_item WHERE document_id = ?", {id});
        });
        model.reload();
        model.go(Section::review);
        model.setSelectedReviewID(reviewSelection);
        settle(mainWindow());
    });

    window->resize(1500, 1000);
    model.documents().showLibrary(std::nullopt);
    settle(window);
    // Twice over, so that the lines go and come back as well as come.
    for (int round = 0; round < 2; ++round) {
        QQuickItem* otherRow = listedRow(window, otherID);
        ASSERT_NE(otherRow, nullptr) << "round " << round;
        clickOn(window, otherRow);
        settle(window);
        ASSERT_EQ(model.selectedLibraryID(), otherID);
        QQuickItem* invoiceRow = listedRow(window, QString::fromStdString(id));
        ASSERT_NE(invoiceRow, nullptr) << "round " << round;
        clickOn(window, invoiceRow);
        settle(window);
        ASSERT_EQ(model.selectedLibraryID().toStdString(), id);
        EXPECT_EQ(drawnLines(window), 4) << "round " << round;
    }
}

namespace detail_walk {

// Copies of the sample's documents in review, `count` of them, each with a
// number of its own; every third has from two to seven invoice lines. Their
// ids, with the number of lines each has.
std::map<QString, int> addDocuments(AppModel& model, int count) {
    std::vector<DocumentRecord> originals;
    for (const ReviewItem& item : model.review()) {
        originals.push_back(item.document);
    }
    std::map<QString, int> made;
    if (originals.empty()) {
        return made;
    }
    model.store()->writer().write([&](Connection& connection) {
        for (int index = 0; index < count; ++index) {
            DocumentRecord copy = originals[std::size_t(index) % originals.size()];
            char id[40];
            std::snprintf(id, sizeof id, "0190b000-0000-7000-8000-%012d", index);
            copy.id = id;
            copy.docNumber = "WALK-" + std::to_string(index);
            Record::insert(connection, copy);
            int lines = 0;
            if (index % 3 == 0) {
                lines = 2 + index % 6;
                LineItems::record(detail_switch::linesOf(copy.netMinor.value_or(1000), lines),
                                  copy.id, std::nullopt, connection);
            }
            made[QString::fromStdString(copy.id)] = lines;
        }
    });
    model.reload();
    return made;
}

// The detail pane the window shows, if any.
QQuickItem* shownDetail(QQuickWindow* window) {
    QQuickItem* column = drawnItem(window->contentItem(), QStringLiteral("fieldsColumn"));
    return column && column->parentItem() ? column->parentItem()->parentItem() : nullptr;
}

// The rows the list shows now.
std::vector<QQuickItem*> shownRows(QQuickWindow* window) {
    std::vector<QQuickItem*> rows;
    QQuickItem* view = drawnItem(window->contentItem(), QStringLiteral("documentRows"));
    if (!view) {
        return rows;
    }
    const int count = view->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        QQuickItem* row = detail_switch::rowAt(view, index);
        const QRectF inView = row ? row->mapRectToItem(view, row->boundingRect()) : QRectF();
        if (row && row->isVisible() && inView.top() >= 0 && inView.bottom() <= view->height()) {
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace detail_walk

using namespace detail_walk;

// Two hundred documents, a third with invoice lines, walked in an order a
// seeded generator gives (the seed is printed; RZ_DETAIL_WALK_SEED and
// RZ_DETAIL_WALK_STEPS choose another walk): the review queue and All
// documents, rows clicked and Ctrl-clicked, J and K, approvals and their
// undoing. The window stays up, and a single document shown with lines
// shows them.
TEST(DetailWalk, TwoHundredDocumentsWalkedAtRandomStayShown) {
    QQuickWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->resize(1500, 1000);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    AppModel& model = windows->sample->model;
    // Approvals are taken back through the Edit menu's stack, as the
    // program wires it.
    QUndoStack& undo = windows->sample->undo;
    OverlayHooks::shared().setUndoStack(&undo);
    const auto unwired = qScopeGuard([] { OverlayHooks::shared().setUndoStack(nullptr); });
    ASSERT_EQ(model.undoManager.data(), &undo);
    const std::map<QString, int> lines = addDocuments(model, 200);
    ASSERT_EQ(lines.size(), 200u);

    const unsigned seed = qEnvironmentVariableIsSet("RZ_DETAIL_WALK_SEED")
                              ? unsigned(qEnvironmentVariableIntValue("RZ_DETAIL_WALK_SEED"))
                              : 20270101u;
    const int steps = qEnvironmentVariableIsSet("RZ_DETAIL_WALK_STEPS")
                          ? qEnvironmentVariableIntValue("RZ_DETAIL_WALK_STEPS")
                          : 160;
    std::mt19937 random(seed);
    std::printf("detail walk: seed %u, %d steps\n", seed, steps);
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    model.go(Section::review);
    settle(window);
    int shownWithLines = 0;
    int changesTakenBack = 0;
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step) + " of the walk from seed " +
                     std::to_string(seed));
        const int action = std::uniform_int_distribution<int>(0, 99)(random);
        const std::vector<QQuickItem*> rows = shownRows(window);
        if (action < 8) {
            if (chance(50)) {
                model.go(Section::review);
            } else {
                model.documents().showLibrary(std::nullopt);
            }
        } else if (action < 40 && !rows.empty()) {
            QQuickItem* row = rows[std::uniform_int_distribution<std::size_t>(0, rows.size() - 1)(random)];
            detail_switch::clickOn(window, row, action < 32 ? Qt::NoModifier : Qt::ControlModifier);
        } else if (action < 62) {
            QTest::keyClick(window, Qt::Key_J);
        } else if (action < 76) {
            QTest::keyClick(window, Qt::Key_K);
        } else if (action < 90) {
            QTest::keyClick(window, Qt::Key_A);
        } else {
            const int before = undo.index();
            QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
            changesTakenBack += undo.index() < before ? 1 : 0;
        }
        // A sheet an approval opens (a rate or a duplicate to settle) is
        // closed, as a person passing over it does.
        if (action >= 76) {
            ASSERT_TRUE(windows->sample->settle());
            settle(window);
            QTest::keyClick(window, Qt::Key_Escape);
        }
        settle(window);
        QQuickItem* detail = shownDetail(window);
        const QString shown = detail ? detail->property("documentID").toString() : QString();
        const auto known = lines.find(shown);
        if (known != lines.end() && known->second > 0) {
            ++shownWithLines;
            EXPECT_EQ(detail_switch::drawnLines(window), std::min(known->second, 6))
                << shown.toStdString();
        }
    }
    std::printf("detail walk: %d steps showed a document with lines, %d took a change back\n",
                shownWithLines, changesTakenBack);
    EXPECT_GT(shownWithLines, steps / 10) << "the walk hardly met documents with lines";
    EXPECT_GT(changesTakenBack, 0) << "the walk took no approval back";
}

} // namespace main_window_screenshots_test
} // namespace rz
