/*
 * Drives DocumentListRows as a view would and compares what it shows with the AppModel behind it.
 * The rows follow the model's section: the review queue at first, the library after
 * go(Section::library). A test attaches the model with setModel, acts through click, fetchMore or
 * the model's reload, and reads the rows back by role. Signal spies tell a change in place from a
 * full reset, which would cost a view its scroll position and indexes.
 */
#include "../model/AppModelFixture.h"
#include "../model/SampleModel.h"
#include "documents/DocumentListModel.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace list_rows_test {

using app_testing::ModelFixture;
using app_testing::newID;
using sample_model::SampleModel;
using Role = DocumentListRows::Role;

QString idAt(const DocumentListRows& rows, int row) {
    return rows.data(rows.index(row), Role::idRole).toString();
}

// Goes through data() row by row instead of asking the model, so a comparison covers both the
// order of the rows and the id role.
std::vector<std::string> shownIDs(const DocumentListRows& rows) {
    std::vector<std::string> ids;
    for (int row = 0; row < rows.rowCount(); ++row) {
        ids.push_back(idAt(rows, row).toStdString());
    }
    return ids;
}

TEST(ListRows, AReloadChangesRowsInPlaceAndKeepsTheRowsAroundThem) {
    SampleModel sample;
    DocumentListRows rows;
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Warning);
    rows.setModel(&sample.model);
    const auto queue = sample.queueIDs();
    // Three rows at least, so that queue[1] has a neighbour on either side when it goes.
    ASSERT_GE(queue.size(), 3u);
    EXPECT_EQ(shownIDs(rows), queue);

    // A persistent index moves with its row when rows above it are removed, but a reset
    // invalidates it. It is the proof that the rows around the change were kept.
    const QPersistentModelIndex last(rows.index(rows.rowCount() - 1));
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    // The second document leaves the queue.
    sample.sql("UPDATE document SET status = 'archived' WHERE id = ?", {queue[1]});
    // The SQL went past the model, so the rows learn of the change here.
    sample.model.reload();
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(removed.count(), 1);
    // Arguments 1 and 2 of rowsRemoved are the first and last row removed, both inclusive: 1 and 1
    // is one row.
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(removed[0][2].toInt(), 1);
    ASSERT_TRUE(last.isValid());
    EXPECT_EQ(last.data(Role::idRole).toString().toStdString(), queue.back());
    EXPECT_EQ(shownIDs(rows), sample.queueIDs());
    EXPECT_TRUE(last.data(Role::lastRole).toBool());
}

TEST(ListRows, TextsAreMadeOnlyForTheRowsTheViewAsksFor) {
    SampleModel sample;
    DocumentListRows rows;
    rows.setModel(&sample.model);
    ASSERT_GE(rows.rowCount(), 3);
    // Attaching the model and counting its rows has built no texts yet.
    EXPECT_EQ(rows.madeRows(), 0u);
    EXPECT_FALSE(rows.data(rows.index(2), Role::vendorRole).toString().isEmpty());
    EXPECT_FALSE(rows.data(rows.index(2), Role::spokenRole).toString().isEmpty());
    // Vendor and spoken text of row 2 come from one making, so two reads count once.
    EXPECT_EQ(rows.madeRows(), 1u);
    // The selection is read anew and makes no texts.
    rows.data(rows.index(0), Role::selectedRole);
    EXPECT_EQ(rows.madeRows(), 1u);
}

TEST(ListRows, SelectionShowsTheMultiSelectionInReviewOnlyAndClicksFollowTheKeys) {
    SampleModel sample;
    AppModel& model = sample.model;
    DocumentListRows rows;
    rows.setModel(&model);
    ASSERT_GE(rows.rowCount(), 3);
    const auto selected = [&](int row) { return rows.data(rows.index(row), Role::selectedRole).toBool(); };

    rows.click(idAt(rows, 0), Qt::NoModifier);
    // Shift selects from the row clicked before to this one: 0 to 2 gives three rows.
    rows.click(idAt(rows, 2), Qt::ShiftModifier);
    EXPECT_EQ(model.multiSelection().size(), 3);
    EXPECT_TRUE(selected(0) && selected(1) && selected(2));
    // Ctrl takes the row out of the multi-selection; it stays the selected one.
    rows.click(idAt(rows, 1), Qt::ControlModifier);
    EXPECT_FALSE(model.multiSelection().contains(idAt(rows, 1)));
    EXPECT_EQ(model.selectedReviewID(), idAt(rows, 1));

    // The multi-selection survives a reload of the same queue.
    const auto chosen = model.multiSelection();
    model.reload();
    EXPECT_EQ(model.multiSelection(), chosen);
    EXPECT_TRUE(selected(0) && selected(2));

    model.setEditing(true);
    model.go(Section::library);
    ASSERT_GE(rows.rowCount(), 2);
    // Set again after the change of section, so the checks below start from a multi-selection that
    // is known to be there.
    model.setMultiSelection(chosen);
    rows.click(idAt(rows, 1), Qt::ControlModifier); // a plain click in the library
    EXPECT_FALSE(model.editing());
    EXPECT_EQ(model.selectedLibraryID(), idAt(rows, 1));
    EXPECT_EQ(model.multiSelection(), chosen);
    // The multi-selection is still held by the model, yet the library rows ignore it: just the
    // clicked row shows as selected.
    for (int row = 0; row < rows.rowCount(); ++row) {
        EXPECT_EQ(selected(row), row == 1) << row;
    }
    EXPECT_FALSE(rows.data(rows.index(rows.rowCount() - 1), Role::lastRole).toBool());
}

TEST(ListRows, TheViewFetchesTheLibraryInWindowsAsItScrolls) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    // 1100 documents arriving one second apart, so the order is unambiguous: row r shows
    // newID(1100 - r). They come in windows of 500, which makes the row count 500, then 1000, then
    // 1100 with a last window of 100.
    const auto folder = fixture.makeStore("Books", [](Store& store, const EntityRecord& entity) {
        store.writer().write([&](Connection& db) {
            for (int n = 1; n <= 1100; ++n) {
                auto document = DocumentRecord::create(
                    newID(n), entity.id, DocumentRecord::Kind::invoice,
                    DocumentRecord::OriginKind::folder,
                    app_testing::fixedNow() + std::chrono::seconds(n), app_testing::fixedNow());
                // Archived documents stay out of the review queue and are listed in the library.
                document.status = DocumentRecord::Status::archived;
                Record::insert(db, document);
            }
        });
    });
    model.open(folder);
    model.go(Section::library);
    DocumentListRows rows;
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Warning);
    rows.setModel(&model);
    EXPECT_EQ(rows.rowCount(), 500);
    ASSERT_TRUE(rows.canFetchMore({}));
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    rows.fetchMore({});
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 500);
    EXPECT_EQ(inserted[0][2].toInt(), 999);
    rows.fetchMore({});
    EXPECT_EQ(rows.rowCount(), 1100);
    EXPECT_FALSE(rows.canFetchMore({}));
    // The newest arrival is first; the last row fetched is the oldest.
    EXPECT_EQ(idAt(rows, 0).toStdString(), newID(1100));
    EXPECT_EQ(idAt(rows, 1099).toStdString(), newID(1));

    // Row 1050 lies in the third window. A reload that went back to the first 500 rows would lose
    // it, so the count, the signals and the row's place are all checked afterwards.
    model.setSelectedLibraryID(idAt(rows, 1050));
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    model.reload();
    EXPECT_EQ(rows.rowCount(), 1100);
    EXPECT_EQ(reset.count() + removed.count(), 0);
    EXPECT_EQ(rows.rowOf(model.selectedLibraryID()), 1050);
    EXPECT_TRUE(rows.data(rows.index(1050), Role::selectedRole).toBool());
}

} // namespace list_rows_test
} // namespace rz
