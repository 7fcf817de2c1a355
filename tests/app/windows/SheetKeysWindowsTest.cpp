#include "Annotate/AnnotatePresenter.h"
#include "Income/IncomeFacet.h"
#include "ProgramWindows.h"
#include "Review/ReviewFacet.h"
#include "Shell/OverlayHooks.h"
#include "Shell/SheetFields.h"
#include "Sign/SigningFacet.h"
#include "model/AppModel.h"
#include "records/Record.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rz {
namespace main_window_screenshots_test {

namespace {

// The queued documents of the sample that have a PDF to draw on.
std::vector<QString> queuedPdfs(AppModel& model) {
    std::vector<QString> found;
    for (const ReviewItem& item : model.review()) {
        if (item.document.originalPath &&
            item.document.mime == std::optional<std::string>("application/pdf")) {
            found.push_back(QString::fromStdString(item.id()));
        }
    }
    return found;
}

// What the review's keys could change behind a sheet: the documents'
// states, the selection, the review's own prompts and the page column.
struct ReviewState {
    std::map<std::string, DocumentRecord::Status> statuses;
    QString selected;
    bool rejecting = false;
    bool picking = false;
    QString quickLook;
    bool editing = false;
    int undoIndex = 0;
    bool showPage = true;

    bool operator==(const ReviewState&) const = default;
};

ReviewState reviewState() {
    AppModel& model = windows->sample->model;
    ReviewState state;
    windows->sample->store().writer().read([&](Connection& c) {
        for (const auto& document : Record::fetchAll<DocumentRecord>(c)) {
            state.statuses[document.id] = document.status;
        }
        return 0;
    });
    state.selected = model.selectedReviewID();
    state.rejecting = model.reviewing().rejecting().has_value();
    state.picking = model.picking().has_value();
    state.quickLook = model.quickLookID();
    state.editing = model.editing();
    state.undoIndex = windows->sample->undo.index();
    QQuickItem* detail = drawnItem(mainWindow()->contentItem(), QStringLiteral("pageColumn"));
    state.showPage = detail && detail->isVisible();
    return state;
}

DocumentRecord::Status statusOf(const QString& id) {
    return windows->sample->document(id.toStdString()).status;
}

// Every key of the detail pane, pressed on the window as a person would.
void pressTheReviewsKeys(QQuickWindow* window) {
    for (const Qt::Key key :
         {Qt::Key_A, Qt::Key_N, Qt::Key_R, Qt::Key_D, Qt::Key_C, Qt::Key_V, Qt::Key_E, Qt::Key_P,
          Qt::Key_J, Qt::Key_K, Qt::Key_Down, Qt::Key_Up, Qt::Key_Space}) {
        QTest::keyClick(window, key);
        QCoreApplication::processEvents();
    }
}

QQuickWindow* activeMainWindow() {
    QQuickWindow* window = mainWindow();
    EXPECT_NE(window, nullptr);
    if (window) {
        window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    return window;
}

} // namespace

// A sheet over the detail pane takes the keyboard: none of the review's
// single keys reaches the document behind it, and Ctrl+Z and Ctrl+Shift+Z
// take back and repeat the annotate sheet's marks, never the approval made
// before it opened. Under a sheet with no undo of its own they take back
// nothing; once the sheet is closed the window's undo is back.
TEST(SheetKeys, NoKeyOfTheReviewActsUnderASheetAndItsUndoIsTheSheets) {
    QQuickWindow* window = activeMainWindow();
    ASSERT_NE(window, nullptr);
    AppModel& model = windows->sample->model;
    model.go(Section::review);
    const std::vector<QString> pdfs = queuedPdfs(model);
    ASSERT_FALSE(pdfs.empty());
    // The sheet draws on a PDF; another queued document is approved before
    // it opens, and a third goes into the bulk approval with it.
    const QString shown = pdfs.front();
    std::vector<QString> others;
    for (const ReviewItem& item : model.review()) {
        if (QString::fromStdString(item.id()) != shown)
            others.push_back(QString::fromStdString(item.id()));
    }
    ASSERT_GE(others.size(), 2u);
    const QString approved = others[0];
    // The window's steps go on the stack its Edit menu takes, as the
    // program wires them.
    OverlayHooks::shared().setUndoStack(&windows->sample->undo);
    const auto restore = qScopeGuard([&] {
        model.signing().setToolSheet(std::nullopt);
        model.reviewing().setBulkApproving(false);
        model.setMultiSelection({});
        while (statusOf(approved) == DocumentRecord::Status::approved &&
               windows->sample->undo.canUndo()) {
            windows->sample->undo.undo();
        }
        model.setToast({});
        // The approval's offers stay after its undo: left, they stood over
        // the next tests' pictures. One read in the background lands first.
        settle(window);
        model.reviewing().setMemoryOffer(std::nullopt);
        model.reviewing().setTrustOffer(std::nullopt);
        model.reviewing().setRuleSuggestion(std::nullopt);
        OverlayHooks::shared().setUndoStack(nullptr);
    });

    // The keys work on the pane while nothing lies over it.
    model.setSelectedReviewID(approved);
    settle(window);
    QTest::keyClick(window, Qt::Key_A);
    settle(window);
    ASSERT_EQ(statusOf(approved), DocumentRecord::Status::approved);
    ASSERT_TRUE(windows->menus->canUndo())
        << "under " << SheetFields(model).current().toStdString() << ", " << model.sheetShown()
        << ", steps " << windows->sample->undo.count();

    model.setSelectedReviewID(shown);
    settle(window);
    model.signing().setToolSheet(ToolSheet{ToolSheet::Kind::annotate, shown});
    settle(window);
    QQuickItem* sheet = drawnItem(window->contentItem(), QStringLiteral("annotateSheet"));
    ASSERT_NE(sheet, nullptr);
    auto* marks = sheet->property("presenter").value<AnnotatePresenter*>();
    ASSERT_NE(marks, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([marks] { return marks->pageShown(); }, 20'000));
    marks->dragChanged(100, 100, 100, 100, 1, 0.5);
    marks->dragChanged(100, 100, 200, 160, 1, 0.5);
    marks->dragEnded(100, 100, 240, 180, 1);
    ASSERT_EQ(marks->markCount(), 1);

    const ReviewState before = reviewState();
    pressTheReviewsKeys(window);
    QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
    settle(window);
    EXPECT_EQ(reviewState(), before) << "a key reached the document under the annotate sheet";
    EXPECT_TRUE(model.signing().toolSheet().has_value());
    shoot(window, QStringLiteral("annotate-sheet-after-the-review-keys"));

    // The Edit menu and its keys belong to the sheet while it shows.
    EXPECT_EQ(windows->menus->undoTitle(), QStringLiteral("Undo"));
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    settle(window);
    EXPECT_EQ(marks->markCount(), 0) << "Ctrl+Z takes back the last mark";
    EXPECT_EQ(statusOf(approved), DocumentRecord::Status::approved);
    QTest::keySequence(window, QKeySequence(QKeySequence::Redo));
    settle(window);
    EXPECT_EQ(marks->markCount(), 1) << "Ctrl+Shift+Z repeats it";
    EXPECT_EQ(reviewState(), before);
    windows->menus->undo();
    EXPECT_EQ(marks->markCount(), 0) << "Edit › Undo takes back the mark too";
    EXPECT_EQ(statusOf(approved), DocumentRecord::Status::approved);

    // A sheet without an undo of its own: the window's steps wait.
    model.signing().setToolSheet(std::nullopt);
    model.setMultiSelection({shown, others[1]});
    model.reviewing().setBulkApproving(true);
    settle(window);
    QQuickItem* bulk = drawnItem(window->contentItem(), QStringLiteral("bulkApproveLoader"));
    ASSERT_NE(bulk, nullptr);
    ASSERT_NE(bulk->property("item").value<QQuickItem*>(), nullptr);
    const ReviewState underBulk = reviewState();
    pressTheReviewsKeys(window);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    settle(window);
    EXPECT_EQ(reviewState(), underBulk) << "a key or Ctrl+Z acted under the bulk-approve sheet";
    EXPECT_FALSE(windows->menus->canUndo());
    EXPECT_TRUE(model.reviewing().bulkApproving());

    // Closed, the window's undo takes back the approval again.
    model.reviewing().setBulkApproving(false);
    model.setMultiSelection({});
    settle(window);
    EXPECT_TRUE(windows->menus->canUndo());
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    settle(window);
    EXPECT_EQ(statusOf(approved), DocumentRecord::Status::needsReview);
}

// The books refuse a recording made in the record-invoice sheet (the number
// is one already used): the refusal shows over the sheet, which stays as it
// was typed under it, and answering it brings the sheet back.
TEST(SheetKeys, ARefusalRaisedByTheRecordSheetShowsOverIt) {
    QQuickWindow* window = activeMainWindow();
    ASSERT_NE(window, nullptr);
    AppModel& model = windows->sample->model;
    ASSERT_FALSE(model.income().invoices().empty());
    const QString used = QString::fromStdString(model.income().invoices().front().invoice.number);
    const auto restore = qScopeGuard([&] {
        model.setBlocked(std::nullopt);
        model.income().setRecordingInvoice(false);
    });
    model.income().setRecordingInvoice(true);
    settle(window);
    QQuickItem* sheet = drawnItem(window->contentItem(), QStringLiteral("recordInvoiceSheet"));
    ASSERT_NE(sheet, nullptr);
    for (const auto& [name, text] :
         {std::pair{"recordNumber", used}, std::pair{"recordClient", QStringLiteral("Acme Corp")},
          std::pair{"recordTotal", QStringLiteral("120.00")}}) {
        QQuickItem* field = drawnItem(sheet, QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        field->setProperty("text", text);
    }
    QMetaObject::invokeMethod(sheet, "record");
    settle(window);
    ASSERT_TRUE(model.blocked().has_value()) << "the number is refused";
    QQuickItem* alert = drawnItem(window->contentItem(), QStringLiteral("blockedAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible()) << "the refusal shows over the sheet";
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays under it";
    shoot(window, QStringLiteral("record-invoice-refused"));

    model.setBlocked(std::nullopt);
    settle(window);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(model.income().recordingInvoice());
    EXPECT_EQ(drawnItem(sheet, QStringLiteral("recordNumber"))->property("text").toString(), used);
}

} // namespace main_window_screenshots_test
} // namespace rz
