/*
 * Checks when a search of the library runs, what it lists and selects, and how its total arrives.
 * Typed text waits for a pause measured by over.delays, which the tests advance by hand, while
 * runSearch() searches at once and cancels that wait. The hits, filters and selection are there as
 * soon as the search has run, but the total of a list cut at its limit is counted on the global
 * thread pool and delivered through the event loop. The tests call settleCounts() before they
 * expect that total.
 */
#include "Documents/DocumentsFacet.h"
#include "ModelOverStore.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <string>

namespace rz {
namespace app_model_search_test {

using namespace std::chrono_literals;
using ledger_books::Books;
using model_over_store::ModelOverStore;

// Books in memory with `receipts` receipts in review, `rejected` rejected
// receipts and one invoice.
struct ReceiptBooks {
    // The rejected receipts come last. With 3 and 1, receipt-1000 to receipt-1002 are in review
    // and receipt-1003 is rejected; with the invoice that makes five documents, four of them not
    // rejected.
    explicit ReceiptBooks(int receipts, int rejected = 0) {
        books.write([&](Connection& connection) {
            for (int i = 0; i < receipts + rejected; ++i) {
                auto document = DocumentRecord::create("receipt-" + std::to_string(1000 + i),
                                                       books.entity, DocumentRecord::Kind::receipt,
                                                       DocumentRecord::OriginKind::manual,
                                                       ledger_books::now(i), ledger_books::now());
                if (i >= receipts) {
                    document.status = DocumentRecord::Status::rejected;
                }
                Record::insert(connection, document);
            }
        });
        invoice = books.add([](DocumentRecord&) {}, DocumentRecord::Kind::invoice);
    }

    // Declared before books, which is built from it: members are initialised in the order of their
    // declaration.
    std::shared_ptr<Store> store = Store::inMemory();
    Books books{Currency::eur(), 1, store};
    std::string invoice;
};

// Setting the text does not search by itself; searchTyped() starts the pause after which the
// search runs.
void type(AppModel& model, const char* text) {
    model.documents().setSearch(QString::fromUtf8(text));
    model.documents().searchTyped();
}

// Lets every background count finish and hands its answer to the model.
void settleCounts() {
    // The order matters: a count must have finished before its answer can be waiting in the event
    // queue for processEvents() to deliver.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

TEST(AppModelSearch, TypingSearchesOncePausedAndRebuildsOnlyTheLibrary) {
    ReceiptBooks receipts(3);
    ModelOverStore over(receipts.store, receipts.books.entity);
    auto& model = over.model;
    model.setSearchFocused(true);
    QSignalSpy revision(&model, &AppModel::revisionChanged);
    QSignalSpy library(&model.documents(), &DocumentsFacet::libraryChanged);

    // Each new text starts the pause again. By the first check 100 + 100 + 179 = 379 ms have
    // passed, but only 179 since the last text; one more makes the 180 that set off a single
    // search.
    type(model, "k");
    over.delays->advance(100ms);
    type(model, "kind:");
    over.delays->advance(100ms);
    type(model, "kind:invoice");
    over.delays->advance(179ms);
    EXPECT_EQ(library.count(), 0);
    over.delays->advance(1ms);
    EXPECT_EQ(library.count(), 1);
    EXPECT_EQ(revision.count(), 0) << "a typed search reloads nothing else";
    EXPECT_EQ(model.section(), Section::library);
    ASSERT_EQ(model.documents().library().size(), 1U);
    EXPECT_EQ(model.selectedLibraryID(), QString::fromStdString(receipts.invoice));
    EXPECT_FALSE(model.documents().searchFilters().empty());
    EXPECT_FALSE(model.documents().searchTotal());

    // Taking the last letters back and typing them again finds the text
    // already searched: nothing waits.
    type(model, "kind:invoic");
    type(model, "kind:invoice");
    over.delays->advance(1s);
    EXPECT_EQ(library.count(), 1);

    // Clearing the focused field returns to the review queue with no search.
    type(model, " \t ");
    over.delays->advance(180ms);
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_FALSE(model.documents().searchHits);
    EXPECT_TRUE(model.documents().searchFilters().empty());
    EXPECT_EQ(model.documents().library().size(), 4U);

    // Emptied from outside, without the focus, the field changes nothing.
    type(model, "kind:invoice");
    over.delays->advance(180ms);
    // Both the focus and the section differ from the case above, so a jump to the review queue
    // would be noticed. The library keeps the one invoice of the last search.
    model.setSearchFocused(false);
    model.setSection(Section::ledger);
    type(model, "");
    over.delays->advance(180ms);
    EXPECT_EQ(model.section(), Section::ledger);
    EXPECT_EQ(model.documents().library().size(), 1U);
}

TEST(AppModelSearch, SubmittingSearchesAtOnceFromAnySectionAndClearsTheKindFilter) {
    ReceiptBooks receipts(3, 1);
    ModelOverStore over(receipts.store, receipts.books.entity);
    auto& model = over.model;
    model.setSection(Section::ledger);
    // Left in place, this filter would hide each receipt that the search for kind:receipt finds.
    model.documents().setLibraryKind(DocumentRecord::Kind::invoice);
    type(model, "kind:receipt");
    model.documents().runSearch();
    EXPECT_EQ(over.delays->waiting(), 0) << "the typed search waiting was cancelled";
    EXPECT_EQ(model.section(), Section::library);
    EXPECT_FALSE(model.documents().libraryKind());
    EXPECT_EQ(model.documents().library().size(), 3U);
    // The rejected receipt matches too, but is counted as hidden instead of listed: 3 shown, 1
    // hidden.
    EXPECT_EQ(model.documents().searchHiddenRejected(), 1);
    EXPECT_EQ(model.selectedLibraryID(),
              QString::fromStdString(model.documents().library().front().id()));

    // The setting takes effect with the next search, hence the second runSearch().
    model.documents().setSearchIncludeRejected(true);
    model.documents().runSearch();
    EXPECT_EQ(model.documents().library().size(), 4U)
        << "the rejected receipt is listed once searched for";
    EXPECT_EQ(model.documents().searchHiddenRejected(), 0);

    // Rejected documents are still switched on here, yet they apply to searches alone: these four
    // are the three receipts and the invoice.
    model.documents().setSearch({});
    model.documents().runSearch();
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_EQ(model.documents().library().size(), 4U)
        << "the library without a search has no rejected one";
    EXPECT_FALSE(model.documents().searchHits);

    // A search that fails lists nothing rather than everything.
    over.sql("DROP TABLE document_fts");
    // A plain word has to be looked up in the text index, which has just been dropped. The hits
    // are then present but empty, unlike the missing hits that stand for no search and let the
    // library list everything.
    model.documents().setSearch(QStringLiteral("coffee"));
    model.documents().runSearch();
    ASSERT_TRUE(model.documents().searchHits);
    EXPECT_TRUE(model.documents().searchHits->empty());
    EXPECT_TRUE(model.documents().library().empty());
    EXPECT_TRUE(model.selectedLibraryID().isEmpty());
}

TEST(AppModelSearch, CountsAFullResultInTheBackgroundAndDropsAStaleCount) {
    // The list stops at 200, so 205 matches need a separate count. The four rejected ones make the
    // later total differ: 205 without them, 209 with them.
    ReceiptBooks receipts(205, 4);
    ModelOverStore over(receipts.store, receipts.books.entity);
    auto& model = over.model;
    QSignalSpy total(&model.documents(), &DocumentsFacet::searchTotalChanged);

    type(model, "kind:receipt");
    model.documents().runSearch();
    EXPECT_EQ(model.documents().library().size(), 200U);
    EXPECT_FALSE(model.documents().searchTotal()) << "unknown until the count comes back";
    settleCounts();
    EXPECT_EQ(model.documents().searchTotal(), 205);

    // The count of a search replaced meanwhile is dropped when it arrives.
    model.documents().runSearch();
    EXPECT_FALSE(model.documents().searchTotal());
    model.documents().setSearchIncludeRejected(true);
    model.documents().runSearch();
    type(model, "kind:invoice"); // typed, not yet searched
    settleCounts();
    EXPECT_EQ(model.documents().searchTotal(), 209);
    // The second search finds the total already cleared, so it sends no signal of its own.
    EXPECT_EQ(total.count(), 3) << "205, cleared, 209: the stale 205 never shows";

    // Runs the kind:invoice typed above, without waiting for its pause.
    model.documents().runSearch();
    settleCounts();
    EXPECT_FALSE(model.documents().searchTotal()) << "one hit reaches no limit";
}

} // namespace app_model_search_test
} // namespace rz
