/*
 * Checks how the row model behind the document list follows the application model: which signals a
 * view receives and what each row then reads. Signal spies are set up after the first fill, so
 * they count only what a later reload, section change, search or fetch causes. The aim throughout
 * is that rows are changed, inserted or removed in place and not reset, since a reset makes a view
 * drop its indexes and scroll position. Row texts are made on demand and kept, so the tests also
 * check that kept texts do not outlive a change.
 */
#include "../model/AppModelFixture.h"
#include "../model/SampleModel.h"
#include "Business/BusinessFacet.h"
#include "Documents/DocumentListModel.h"
#include "Documents/DocumentsFacet.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <functional>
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

// Reads the ids through data(), as a view would, and not from the application model; comparing the
// two is what the tests are about.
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
    // The tester is attached before the model is set, so it also follows the first fill. In this
    // mode a broken model rule is logged as a warning and does not fail the test.
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Warning);
    rows.setModel(&sample.model);
    const auto queue = sample.queueIDs();
    ASSERT_GE(queue.size(), 3u);
    EXPECT_EQ(shownIDs(rows), queue);

    // A persistent index follows its row only if removals are announced properly, and a reset
    // would make it invalid. It starts on the last row and must end one row higher, still on the
    // same document.
    const QPersistentModelIndex last(rows.index(rows.rowCount() - 1));
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    // The second document leaves the queue.
    sample.sql("UPDATE document SET status = 'archived' WHERE id = ?", {queue[1]});
    sample.model.reload();
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(removed.count(), 1);
    // Arguments 1 and 2 are the first and last row removed: just row 1, and nothing around it.
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(removed[0][2].toInt(), 1);
    ASSERT_TRUE(last.isValid());
    EXPECT_EQ(last.data(Role::idRole).toString().toStdString(), queue.back());
    EXPECT_EQ(shownIDs(rows), sample.queueIDs());
    // The flag is compared again after the removal because the last document now sits at another
    // row.
    EXPECT_TRUE(last.data(Role::lastRole).toBool());
}

// Another section or a search shows other documents in the same rows: the
// rows kept change in place, only the difference in count is inserted or
// removed, and the view is told to go back to the top.
TEST(ListRows, AnotherListTakesTheSameRowsInPlace) {
    SampleModel sample;
    AppModel& model = sample.model;
    DocumentListRows rows;
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Warning);
    rows.setModel(&model);
    ASSERT_GE(rows.rowCount(), 1);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy replaced(&rows, &DocumentListRows::replaced);
    // Sums the rows named by all signals of a spy. Insertions and removals both carry parent,
    // first and last, and last is included, so rows 3 to 5 make three. The changed spy has other
    // arguments and cannot be passed here.
    const auto spanned = [](const QSignalSpy& spy) {
        int sum = 0;
        for (const auto& signal : spy) {
            sum += signal[2].toInt() - signal[1].toInt() + 1;
        }
        return sum;
    };
    const auto vendorAt = [&](int row) {
        return rows.data(rows.index(row), Role::vendorRole).toString().toStdString();
    };
    // Compares ids and vendors separately: an id may be right while the vendor text is still the
    // one made for the document shown there before.
    const auto expectShows = [&](const AppModel::ReviewItems& items, const char* step) {
        std::vector<std::string> ids;
        for (const auto& item : items) {
            ids.push_back(item.id());
        }
        EXPECT_EQ(shownIDs(rows), ids) << step;
        for (int row = 0; row < rows.rowCount(); ++row) {
            EXPECT_EQ(vendorAt(row), items[static_cast<std::size_t>(row)].vendor) << step;
        }
    };

    struct Step {
        const char* name;
        std::function<void()> go;
        std::function<AppModel::ReviewItems()> shown;
    };
    // The order is part of the test, as each step starts from the rows the one before left: review
    // to library, library to search results, and those back to review.
    const Step steps[] = {
        {"library", [&] { model.go(Section::library); },
         [&] { return model.documents().library(); }},
        {"search",
         [&] {
             model.documents().setSearch(QStringLiteral("invoice"));
             model.documents().runSearch();
         },
         [&] { return model.documents().library(); }},
        {"review", [&] { model.go(Section::review); }, [&] { return model.visibleReview(); }},
    };
    for (const auto& step : steps) {
        // The spies live through all steps, so they are emptied to count one step at a time.
        for (QSignalSpy* spy : {&reset, &removed, &inserted, &changed, &replaced}) {
            spy->clear();
        }
        const int before = rows.rowCount();
        const std::string firstBefore = idAt(rows, 0).toStdString();
        const std::string lastBefore = idAt(rows, before - 1).toStdString();
        // Texts made for the old rows are not shown for the new ones.
        (void)vendorAt(0);
        step.go();
        const auto items = step.shown();
        ASSERT_FALSE(items.empty()) << step.name;
        // If the old and new lists shared their first or last document, rows left unchanged there
        // could pass for updated ones.
        ASSERT_TRUE(items.front().id() != firstBefore && items.back().id() != lastBefore)
            << step.name << ": the fixture needs lists that differ at both ends";
        const int after = rows.rowCount();
        EXPECT_EQ(reset.count(), 0) << step.name;
        // Only the difference is removed or inserted. Going from 6 rows to 4 should remove 2 and
        // insert none; from 4 to 6 it is the other way round.
        EXPECT_EQ(spanned(removed), std::max(0, before - after)) << step.name;
        EXPECT_EQ(spanned(inserted), std::max(0, after - before)) << step.name;
        EXPECT_GE(changed.count(), 1) << step.name;
        EXPECT_EQ(replaced.count(), 1) << step.name;
        expectShows(items, step.name);
    }
}

// A change that reads otherwise in one row tells the view of that row alone,
// and every row then reads as in rows made anew over the model.
TEST(ListRows, AChangeTellsOnlyTheRowsWhoseTextsItChanged) {
    SampleModel sample;
    AppModel& model = sample.model;
    DocumentListRows rows;
    rows.setModel(&model);
    ASSERT_GE(rows.rowCount(), 3);
    // Collects five texts for each row, which makes the texts of every row as a side effect; the
    // first call below is there for that alone.
    const auto texts = [](const DocumentListRows& list) {
        std::vector<std::string> shown;
        for (int row = 0; row < list.rowCount(); ++row) {
            for (const int role : {Role::vendorRole, Role::subtitleRole, Role::notesBadgeRole,
                                   Role::amountRole, Role::spokenRole}) {
                shown.push_back(list.data(list.index(row), role).toString().toStdString());
            }
        }
        return shown;
    };
    (void)texts(rows); // the view has shown every row
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);

    // A reload that changes no row's texts tells none.
    model.reload();
    EXPECT_EQ(changed.count(), 0);

    // The notes are keyed by document id, and only row 1 has an entry, so a single signal from row
    // 1 to row 1 is expected.
    model.business().setOpenNotes({{idAt(rows, 1), 2}});
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);
    EXPECT_EQ(rows.data(rows.index(1), Role::notesBadgeRole).toString().toStdString(), "2 notes");
    // A second row model has no kept texts, so it shows what the rows should read now. Any text
    // kept too long in the first one makes the two differ.
    DocumentListRows fresh;
    fresh.setModel(&model);
    EXPECT_EQ(texts(rows), texts(fresh));
}

TEST(ListRows, TextsAreMadeOnlyForTheRowsTheViewAsksFor) {
    SampleModel sample;
    DocumentListRows rows;
    rows.setModel(&sample.model);
    ASSERT_GE(rows.rowCount(), 3);
    // Setting the model fills the list but makes no texts.
    EXPECT_EQ(rows.madeRows(), 0u);
    EXPECT_FALSE(rows.data(rows.index(2), Role::vendorRole).toString().isEmpty());
    EXPECT_FALSE(rows.data(rows.index(2), Role::spokenRole).toString().isEmpty());
    // Vendor and spoken text come from the same row, so they count once: the number is of rows
    // made, not of roles read.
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

    // The plain click sets row 0 as the anchor, and shift then takes rows 0 to 2, three in all.
    rows.click(idAt(rows, 0), Qt::NoModifier);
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
    // Set again after the change of section, so that the checks below do not depend on whether
    // that change keeps it.
    model.setMultiSelection(chosen);
    rows.click(idAt(rows, 1), Qt::ControlModifier); // a plain click in the library
    EXPECT_FALSE(model.editing());
    EXPECT_EQ(model.selectedLibraryID(), idAt(rows, 1));
    EXPECT_EQ(model.multiSelection(), chosen);
    for (int row = 0; row < rows.rowCount(); ++row) {
        // The multi-selection still holds ids, but in the library a row counts as selected by
        // selectedLibraryID alone.
        EXPECT_EQ(selected(row), row == 1) << row;
    }
    // In review the last row carries this flag; in the library it does not.
    EXPECT_FALSE(rows.data(rows.index(rows.rowCount() - 1), Role::lastRole).toBool());
}

TEST(ListRows, TheViewFetchesTheLibraryInWindowsAsItScrolls) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    const auto folder = fixture.makeStore("Books", [](Store& store, const EntityRecord& entity) {
        store.writer().write([&](Connection& db) {
            // The documents have no date and arrive one second apart, so arrival alone decides the
            // order, newest first: row r shows newID(1100 - r).
            for (int n = 1; n <= 1100; ++n) {
                auto document = DocumentRecord::create(
                    newID(n), entity.id, DocumentRecord::Kind::invoice,
                    DocumentRecord::OriginKind::folder,
                    app_testing::fixedNow() + std::chrono::seconds(n), app_testing::fixedNow());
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
    // The empty index stands for the root, under which all rows of a flat list lie.
    ASSERT_TRUE(rows.canFetchMore({}));
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);
    rows.fetchMore({});
    ASSERT_EQ(inserted.count(), 1);
    // The second window follows the first without a gap, as rows 500 to 999; the third brings the
    // last 100.
    EXPECT_EQ(inserted[0][1].toInt(), 500);
    EXPECT_EQ(inserted[0][2].toInt(), 999);
    rows.fetchMore({});
    EXPECT_EQ(rows.rowCount(), 1100);
    EXPECT_FALSE(rows.canFetchMore({}));
    // The newest arrival is first; the last row fetched is the oldest.
    EXPECT_EQ(idAt(rows, 0).toStdString(), newID(1100));
    EXPECT_EQ(idAt(rows, 1099).toStdString(), newID(1));

    // Row 1050 lies in the third window, so it can keep its place only if the reload reads all
    // that had been fetched.
    model.setSelectedLibraryID(idAt(rows, 1050));
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    model.reload();
    EXPECT_EQ(rows.rowCount(), 1100);
    // The two counts are added because neither may occur: the view would lose its place through
    // either.
    EXPECT_EQ(reset.count() + removed.count(), 0);
    EXPECT_EQ(rows.rowOf(model.selectedLibraryID()), 1050);
    EXPECT_TRUE(rows.data(rows.index(1050), Role::selectedRole).toBool());
}

} // namespace list_rows_test
} // namespace rz
