/*
 * Checks the review queue, the library and the lookups by source and period on a model opened over
 * a sample business. Tests add or alter rows in the store directly and call reload to bring them
 * into the model. Selections are then moved or filters set, and the resulting lists and ids are
 * compared. Ids are std::string in the records and QString in the model's selection and ledger
 * calls, so q() converts between them.
 */
#include "Documents/DocumentsFacet.h"
#include "Intake/IntakeFacet.h"
#include "Ledger/LedgerFacet.h"
#include "ModelOverStore.h"
#include "ReviewBooks.h"

#include <QSignalSpy>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace app_model_review_test {

using model_over_store::ModelOverStore;

// A document of the sample business put in review with these reasons,
// arrived `seconds` after the test's moment.
std::string inReview(ModelOverStore& sample, const std::string& id, const std::string& reasons,
                     std::int64_t seconds) {
    // The business comes from the model, so the sample must have one open. The new document is in
    // the store alone until the caller reloads.
    const auto business = sample.model.entity()->id;
    auto document = DocumentRecord::create(id, business, DocumentRecord::Kind::receipt,
                                           DocumentRecord::OriginKind::manual,
                                           ledger_books::now(seconds), ledger_books::now());
    // Raw JSON, an array of objects with a code and a text; "[]" means that there are no reasons.
    document.reviewReasonsJson = reasons;
    sample.store().writer().write(
        [&](Connection& connection) { Record::insert(connection, document); });
    return id;
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

TEST(AppModelReview, BuildsTheSampleQueueInQueueOrderNamingVendorsFromTheFirstReload) {
    ModelOverStore sample;
    // True once at least one item carries the vendor's name. A queue built before the vendors were
    // read would have no name to show.
    auto named = [](const AppModel::ReviewItems& items) {
        return std::any_of(items.begin(), items.end(),
                           [](const auto& item) { return item.vendor == "Café Maâlem"; });
    };
    // Bound by reference, so everything checked on it stands before the reload below, which may
    // change the list.
    const auto& first = sample.model.review();
    ASSERT_EQ(first.size(), 3U);
    // The store's first reload already knows its vendors.
    EXPECT_TRUE(named(first));
    EXPECT_EQ(queueGroup(first.back()), 2); // the document whose kind is unsure

    // Arrived a day before the test's moment and still expected at the front, so the reason for
    // review outranks the time of arrival. The plain document, an hour after that moment, comes
    // second.
    const auto duplicate =
        inReview(sample, "doc-duplicate",
                 R"([{"code":"POSSIBLE_DUPLICATE","text":"Same as another"}])", -86400);
    const auto plain = inReview(sample, "doc-plain", "[]", 3600);
    // Built after both inserts, so the single signal expected below stands for one reload that
    // brings in two documents.
    QSignalSpy reviewChanged(&sample.model, &AppModel::reviewChanged);
    sample.model.reload();
    const auto& queue = sample.model.review();
    ASSERT_EQ(queue.size(), 5U);
    EXPECT_EQ(queue.front().id(), duplicate);
    EXPECT_EQ(queue[1].id(), plain);
    EXPECT_EQ(queueGroup(queue.back()), 2);
    EXPECT_EQ(reviewChanged.count(), 1);
    EXPECT_TRUE(named(queue));
    // Nothing changed: the queue is not told again.
    sample.model.reload();
    EXPECT_EQ(reviewChanged.count(), 1);
}

TEST(AppModelReview, MovesTheSelectionThroughTheVisibleQueue) {
    ModelOverStore sample;
    inReview(sample, "doc-duplicate", R"([{"code":"POSSIBLE_DUPLICATE","text":"Same"}])", 0);
    sample.model.reload();
    // Ids are taken once, so the positions below refer to a fixed order of four.
    const auto order = sample.ids(sample.model.review());
    ASSERT_EQ(order.size(), 4U);
    QSignalSpy selectionChanged(&sample.model, &AppModel::selectedReviewIDChanged);

    auto& model = sample.model;
    // The first step back lands on the last item, index 3. A step forward from there stays put
    // instead of wrapping to index 0, and a step of -2 then goes from 3 to 1.
    model.moveSelection(-1);
    EXPECT_EQ(model.selectedReviewID(), q(order.back()));
    model.moveSelection(+1);
    EXPECT_EQ(model.selectedReviewID(), q(order.back()));
    EXPECT_EQ(selectionChanged.count(), 1) << "staying on the last item tells nobody";
    model.moveSelection(-2);
    EXPECT_EQ(model.selectedReviewID(), q(order[1]));

    // Among the duplicates alone, a selection outside them counts as none.
    model.setReviewFilter(ReviewFilter::duplicates);
    // The selection is still order[1] from the whole queue, which this filter hides.
    EXPECT_EQ(sample.ids(model.visibleReview()), (std::vector<std::string>{"doc-duplicate"}));
    model.moveSelection(-1);
    EXPECT_EQ(model.selectedReviewID(), QStringLiteral("doc-duplicate"));
    // Cleared first, because a step forward from the one visible item would stay on it and show
    // nothing about starting without a selection.
    model.setSelectedReviewID({});
    model.moveSelection(+1);
    EXPECT_EQ(model.selectedReviewID(), QStringLiteral("doc-duplicate"));
}

TEST(AppModelLibrary, OpensTheLibraryOnOneKindAndSelectsItsFirstDocument) {
    ModelOverStore sample;
    auto& model = sample.model;
    // Set to something other than all, so that the check below can tell that showLibrary resets
    // the filter.
    model.documents().setLibraryFilter(LibraryFilter::merged);
    model.documents().showLibrary(DocumentRecord::Kind::invoice);
    EXPECT_EQ(model.section(), Section::library);
    EXPECT_EQ(model.documents().libraryFilter(), LibraryFilter::all);
    const auto& invoices = model.documents().library();
    ASSERT_EQ(invoices.size(), 5U);
    EXPECT_TRUE(std::all_of(invoices.begin(), invoices.end(), [](const auto& item) {
        return item.document.kind == DocumentRecord::Kind::invoice;
    }));
    EXPECT_EQ(model.selectedLibraryID(), q(invoices.front().id()));
    // Newest first. The comparison is strict, so neighbours with the same date count as sorted.
    EXPECT_TRUE(std::is_sorted(invoices.begin(), invoices.end(), [](const auto& a, const auto& b) {
        return a.document.docDate > b.document.docDate;
    }));

    // No document has this kind. The selection must be emptied as well, or it would still name an
    // invoice that is no longer listed. Passing no kind afterwards brings back all 13 documents.
    model.documents().showLibrary(DocumentRecord::Kind::payout);
    EXPECT_TRUE(model.documents().library().empty());
    EXPECT_TRUE(model.selectedLibraryID().isEmpty());
    model.documents().showLibrary(std::nullopt);
    EXPECT_EQ(model.documents().library().size(), 13U);
}

TEST(AppModelLibrary, GivesSourceNumbersEntriesAndTotalsOrNothing) {
    ModelOverStore sample;
    auto& model = sample.model;
    const auto business = model.entity()->id;
    // One folder's path is the beginning of the other's text without containing it. Matching on
    // the bare prefix would give /srv/scans the documents of /srv/scans-old.
    sample.sql("INSERT INTO source (id, entity_id, kind, display_name, created_at) VALUES "
               "('folder-1', ?, 'folder', '/srv/scans', '2026-11-02T09:15:00Z'), "
               "('folder-2', ?, 'folder', '/srv/scans-old', '2026-11-02T09:15:00Z')",
               {business, business});
    // Moves every document that came from a folder below the second source, so that one should
    // count both and the first none.
    sample.sql("UPDATE document SET origin_path = '/srv/scans-old/' || id WHERE origin_kind = "
               "'folder'");
    model.reload();
    ASSERT_EQ(model.intake().sources().size(), 2U);
    EXPECT_EQ(model.intake().numbers(model.intake().sources()[0]).documents, 0)
        << "a prefix of the other's path";
    EXPECT_EQ(model.intake().numbers(model.intake().sources()[1]).documents,
              model.intake().sourceStats().fromFolders);
    EXPECT_EQ(model.intake().sourceStats().fromFolders, 2);

    // Takes a period that a document really uses, so the entries are known not to be empty. The
    // check on end() has to come before the iterator is read.
    const auto numbered =
        std::find_if(model.documents().library().begin(), model.documents().library().end(),
                     [](const auto& item) { return item.document.periodId; });
    ASSERT_NE(numbered, model.documents().library().end());
    const auto period = q(*numbered->document.periodId);
    const auto entries = model.ledger().entries(period);
    EXPECT_FALSE(entries.empty());
    // Totals come back as something that may be absent, while entries come back as a list that may
    // be empty. An unknown period gives the absent and the empty one, not an error.
    ASSERT_TRUE(model.ledger().totals(period));
    EXPECT_TRUE(model.ledger().entries(QStringLiteral("no-such-period")).empty());
    EXPECT_FALSE(model.ledger().totals(QStringLiteral("no-such-period")));

    // A model that never opened a store is asked for a source and a period that exist in the other
    // model, so the empty answers come from the lack of a store and not from unknown ids.
    AppModel storeless(model_over_store::testServices());
    EXPECT_EQ(storeless.intake().numbers(model.intake().sources()[1]), SourceNumbers{});
    EXPECT_TRUE(storeless.ledger().entries(period).empty());
    EXPECT_FALSE(storeless.ledger().totals(period));
}

} // namespace app_model_review_test
} // namespace rz
