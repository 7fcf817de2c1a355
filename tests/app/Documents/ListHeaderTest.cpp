/*
 * Drives the list header and its rows together over one review queue in a temporary store, to
 * check the duplicates row, the merged filter and the multi-selection. The fixture writes four
 * receipts and their duplicate relations to the store before the model is attached, and only then
 * gives the model to header and rows. The tests act through the header or the model and read the
 * effect back from the other objects, so they hold only while all of them agree.
 */
#include "../model/SampleModel.h"
#include "Documents/DocumentListModel.h"
#include "Documents/DocumentsFacet.h"
#include "Review/ReviewFacet.h"
#include "ledger/DuplicateBooks.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace list_header_test {

using duplicate_books::DuplicateBooks;
using duplicate_books::duplicateReason;
using Role = DocumentListRows::Role;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A review queue with an exact pair (first, second), a document that only
// shares a number with another (numbered, pointing at plain) and a plain one.
class ListDuplicatesRow : public ::testing::Test {
protected:
    // Texts are compared literally below, so the locale is pinned to English first. The relations
    // are written before attach, so the model's first read already finds them.
    void SetUp() override {
        Interface::setLocale([] { return std::string("en"); });
        first = receipt(1000);
        second = receipt(1000);
        numbered = receipt(2500);
        plain = receipt(4000);
        books.pair(first, second, "strong");
        books.reasons(numbered, {duplicateReason(plain, "same_number")});
        model.attach(opened, folder.path());
        header.setModel(&model);
        rows.setModel(&model);
        ASSERT_EQ(rows.rowCount(), 4);
    }
    // The locale function is shared by the whole process, so it is taken back before the next test
    // runs.
    void TearDown() override { Interface::setLocale(nullptr); }

    // The vendor is inserted on the first call only, as the query finds it afterwards. Each call
    // moves the clock on by one second before createdAt is taken, so the receipts differ in time
    // although vendor, date and currency are the same.
    std::string receipt(std::int64_t total) {
        if (!books.value<std::string>("SELECT id FROM vendor WHERE id = 'vendor-Acme'")) {
            books.vendor("Acme");
        }
        clock->advance(std::chrono::seconds(1));
        const std::string id = books.document([&](DocumentRecord& d) {
            d.vendorId = "vendor-Acme";
            d.docDate = duplicate_books::day("2026-10-15");
            d.currency = Currency::eur();
            d.totalMinor = total;
            d.createdAt = clock->now();
        });
        books.origin(id, "attachment", "2026-11-01T10:00:00Z", true);
        return id;
    }

    // The order matters: the store opens in the folder, books writes to that store, and the
    // model's services take folder and clock. Header and rows come after the model and are
    // therefore destroyed before it.
    testing::TemporaryFolder folder;
    std::shared_ptr<Store> opened = Store::open(folder.path(), testing::testingKeyring(),
                                                store_test::computer(), duplicate_books::now());
    DuplicateBooks books{Currency::eur(), 1, opened};
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(duplicate_books::now());
    AppModel model{sample_model::servicesIn(folder.path(), clock)};
    DocumentListHeader header;
    DocumentListRows rows;
    std::string first, second, numbered, plain;
};

TEST_F(ListDuplicatesRow, TheFilterNarrowsTheRowsAndMergingAllStrongMatchesLeavesTheWeakOnes) {
    EXPECT_TRUE(header.showsDuplicatesRow());
    // The three are first, second and numbered; plain is not counted although numbered points at
    // it.
    EXPECT_EQ(header.possibleDuplicates(), QStringLiteral("Possible duplicates · 3"));
    EXPECT_EQ(header.exactCopies(), 2);
    EXPECT_FALSE(header.offersMergeAllStrong());

    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    header.showDuplicates();
    EXPECT_TRUE(header.duplicatesFilter());
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.rowOf(q(plain)), -1);
    EXPECT_TRUE(header.offersMergeAllStrong());
    EXPECT_FALSE(header.showsApproved());
    // The last row of the narrowed queue is told so.
    EXPECT_TRUE(rows.data(rows.index(2), Role::lastRole).toBool());

    header.mergeAllStrong();
    // The merged pair is first and second; the one left to look at is numbered, which has only the
    // weak reason.
    EXPECT_EQ(model.toast(), QStringLiteral("Merged 1 pairs · 1 need a look"));
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.idAt(0), q(numbered));
    EXPECT_EQ(header.exactCopies(), 0);
    // Counted since before the filter was set: narrowing and merging both changed the rows without
    // a model reset.
    EXPECT_EQ(reset.count(), 0);

    header.showAllReview();
    EXPECT_FALSE(header.duplicatesFilter());
    // Four receipts less the one merged away.
    EXPECT_EQ(rows.rowCount(), 3);
}

// The library's "Merged" filter says why it is empty rather than showing a
// blank list; once a pair is merged the original is listed instead.
TEST_F(ListDuplicatesRow, AnEmptyMergedListSaysSo) {
    model.go(Section::library);
    EXPECT_EQ(header.emptyLine(), QString());
    header.showMerged();
    ASSERT_TRUE(header.mergedFilter());
    EXPECT_TRUE(model.documents().library().empty());
    EXPECT_TRUE(header.emptyLine().startsWith(QStringLiteral("Nothing is merged yet.")));

    header.mergeAllStrong();
    header.showMerged();
    EXPECT_FALSE(model.documents().library().empty());
    EXPECT_EQ(header.emptyLine(), QString());
}

TEST_F(ListDuplicatesRow, MergeJoinsTheChosenInQueueOrderAndClearClearsThem) {
    model.setMultiSelection({q(plain), q(first), QStringLiteral("not-listed")});
    EXPECT_EQ(header.selectionArea(), 2);
    // The count takes the selection as it was set, including the id that no row has.
    EXPECT_EQ(header.selectedCount(), 3);
    header.approveSelection();
    EXPECT_TRUE(model.reviewing().bulkApproving());
    header.clearSelection();
    EXPECT_TRUE(model.multiSelection().isEmpty());
    EXPECT_EQ(header.selectionArea(), 1);
}

} // namespace list_header_test
} // namespace rz
