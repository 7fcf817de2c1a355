/*
 * Drives the model's review queue through comparing, merging, rejecting and undoing, and checks
 * the toast, the selection and the stored status along the way. The fixture writes four receipts
 * through DuplicateBooks into the same Store the model is attached to, so a status read through
 * books shows what the model has written. The selection matters as much as the books here: when a
 * document leaves the queue another one takes its place, and when it comes back it is selected
 * again. One plain test covers how the wording of a rejection is chosen, and the last test covers
 * the language of the queue's reasons.
 */
#include "Documents/DocumentsFacet.h"
#include "Review/ReviewFacet.h"
#include "SampleModel.h"
#include "ledger/DuplicateBooks.h"
#include "theme/LanguageStore.h"

#include <gtest/gtest.h>

namespace rz {
namespace duplicates_test {

using duplicate_books::DuplicateBooks;
using duplicate_books::duplicateReason;
using Status = DocumentRecord::Status;

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The model over a store on disk whose review queue holds an exact pair
// (first, second), a document that only shares a number with another
// (numbered, pointing at plain) and a plain one, queued in that order.
class ReviewDuplicates : public ::testing::Test {
protected:
    // The receipts, the pair and the reason are all written before the model is attached, so the
    // queue it reads at that point already holds them. Created in this order, the queue runs
    // first, second, numbered, plain, which the selection checks count on.
    void SetUp() override {
        Interface::setLocale([] { return std::string("en"); });
        first = receipt(1000);
        second = receipt(1000);
        numbered = receipt(2500);
        plain = receipt(4000);
        books.pair(first, second, "strong");
        // The reason is stored on numbered alone. plain carries none, so it stays out of the
        // duplicates filter although numbered points at it.
        books.reasons(numbered, {duplicateReason(plain, "same_number")});
        model.attach(opened, folder.path());
        model.undoManager = &undo;
        // Stops here if the queue is not complete, since the tests take its size and its front for
        // granted.
        ASSERT_EQ(model.review().size(), 4u);
    }
    // The locale function is set for the whole process, so it is taken away again before other
    // tests run.
    void TearDown() override { Interface::setLocale(nullptr); }

    // Each receipt has the same vendor, date and currency, so the total sets them apart: 1000
    // twice for the exact pair, 2500 and 4000 for the other two.
    std::string receipt(std::int64_t total) {
        // The vendor is added for the first receipt and found by its id for the later ones.
        if (!books.value<std::string>("SELECT id FROM vendor WHERE id = 'vendor-Acme'")) {
            books.vendor("Acme");
        }
        // Moving the clock on by a second gives each receipt its own creation time, so the queue
        // has a definite order.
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
    Status status(const std::string& id) { return books.document(id).status; }
    // Presenting the books as a received copy is enough to make the model refuse edits. Setting
    // the copy back to nullopt lifts this without touching the store.
    void makeReadOnly() {
        model.setBundleCopy(
            BundleCopyInfo{"bundle.zip", "00", clock->now(), "Atelier Nord", "October 2026"});
    }

    // Members are built in the order they are declared: the folder must exist before the store
    // opens in it, and the store before books, which shares it. The clock comes before the model,
    // which is handed it. The receipts advance that same clock object, so the model's time moves
    // with theirs.
    testing::TemporaryFolder folder;
    std::shared_ptr<Store> opened = Store::open(folder.path(), testing::testingKeyring(),
                                                store_test::computer(), duplicate_books::now());
    DuplicateBooks books{Currency::eur(), 1, opened};
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(duplicate_books::now());
    AppModel model{sample_model::servicesIn(folder.path(), clock)};
    QUndoStack undo;
    std::string first;
    std::string second;
    std::string numbered;
    std::string plain;
};

TEST_F(ReviewDuplicates, CountsAndExactCopiesReadTheWholeQueue) {
    model.setReviewFilter(ReviewFilter::duplicates);
    // first, second and numbered are shown; plain is not.
    EXPECT_EQ(model.visibleReview().size(), 3u);
    const ReviewFacet::DuplicateCounts counts = model.reviewing().duplicateCounts();
    // Three documents carry a duplicate reason, but only the two of the strong pair count as
    // exact. The counts are of documents, not of pairs.
    EXPECT_EQ(counts.all, 3);
    EXPECT_EQ(counts.exact, 2);
    // numbered shares a number without being an exact copy, and an id that is not in the queue
    // answers false.
    const std::pair<std::string, bool> cases[] = {
        {first, true}, {second, true}, {numbered, false}, {plain, false}, {"not-queued", false}};
    for (const auto& [id, exact] : cases) {
        EXPECT_EQ(model.reviewing().isExactCopy(q(id)), exact) << id;
    }
}

TEST_F(ReviewDuplicates, KeepingBothOrMergingSettlesThePairAndAMergeCanBeUndone) {
    // Selecting a document outside the pair shows that settling the pair leaves the selection
    // alone.
    model.setSelectedReviewID(q(plain));
    model.reviewing().compare(q(first));
    ASSERT_TRUE(model.reviewing().comparing().has_value());
    // Copied out of the model, because resolving clears the comparison and the same pair is needed
    // again below.
    const Duplicates::Comparison pair = *model.reviewing().comparing();
    EXPECT_EQ(pair.thatDocument.id, second);

    model.reviewing().resolve(pair, Duplicates::Action::keepBoth, std::nullopt, {});
    EXPECT_EQ(model.toast(), QStringLiteral("Kept as two documents"));
    EXPECT_FALSE(model.reviewing().comparing().has_value());
    // Keeping both merges nothing, so there is no merge to offer an undo for.
    EXPECT_EQ(model.reviewing().undoMergeID(), QString());
    EXPECT_EQ(model.selectedReviewID(), q(plain)) << "the compared document is still in review";

    // Settled once, the same pair is refused and the sheet stays open.
    model.reviewing().setComparing(pair);
    model.reviewing().resolve(pair, Duplicates::Action::merge, q(first), {});
    EXPECT_EQ(model.errorMessage(), QStringLiteral("This pair was already resolved."));
    EXPECT_TRUE(model.reviewing().comparing().has_value());

    // Merged away, the compared document leaves the queue and the selection
    // goes to the first shown.
    model.reviewing().compare(q(numbered));
    // plain is named as the survivor, so numbered is the one rejected, and its id is what the undo
    // offer holds.
    model.reviewing().resolve(*model.reviewing().comparing(), Duplicates::Action::merge, q(plain),
                              {});
    EXPECT_EQ(status(numbered), Status::rejected);
    EXPECT_EQ(model.reviewing().undoMergeID(), q(numbered));
    EXPECT_EQ(model.toast().left(12), QStringLiteral("Merged into "));
    EXPECT_EQ(model.selectedReviewID(), q(model.visibleReview().front().id()));

    // Not writable, the undo changes nothing and keeps its offer.
    makeReadOnly();
    // The refused undo must keep its id, or the same call could not succeed once the copy is
    // lifted below.
    model.reviewing().undoMerge();
    EXPECT_EQ(status(numbered), Status::rejected);
    EXPECT_EQ(model.reviewing().undoMergeID(), q(numbered));
    ASSERT_TRUE(model.blocked().has_value());

    model.setBundleCopy(std::nullopt);
    model.reviewing().undoMerge();
    EXPECT_EQ(status(numbered), Status::needsReview);
    EXPECT_EQ(model.reviewing().undoMergeID(), QString());
    EXPECT_EQ(model.toast(), QStringLiteral("Merge undone"));
    EXPECT_EQ(model.selectedReviewID(), q(numbered));
}

TEST_F(ReviewDuplicates, ExactCopiesMergeOneByOneOrAllAtOnce) {
    // One call settles the whole pair: one of the two leaves the queue, which goes from four
    // documents to three.
    model.reviewing().mergeExactCopy(q(first));
    EXPECT_EQ(model.reviewing().undoMergeID().isEmpty(), false);
    EXPECT_EQ(model.review().size(), 3u);
    EXPECT_EQ(model.toast().left(12), QStringLiteral("Merged into "));

    // Kept to show that the bulk merge leaves the earlier offer in place.
    const QString offered = model.reviewing().undoMergeID();
    model.reviewing().mergeAllStrong();
    // The strong pair is already settled, so nothing is merged. numbered still has its weaker
    // reason and is the one that needs a look.
    EXPECT_EQ(model.toast(), QStringLiteral("Merged 0 pairs · 1 need a look"));
    EXPECT_EQ(model.reviewing().undoMergeID(), offered) << "a bulk merge offers no undo of its own";
    EXPECT_EQ(model.selectedReviewID(), q(model.review().front().id()));
}

TEST_F(ReviewDuplicates, AllStrongPairsMergeTogetherAndSayWhatIsLeft) {
    model.reviewing().mergeAllStrong();
    EXPECT_EQ(model.toast(), QStringLiteral("Merged 1 pairs · 1 need a look"));
    // Four documents less the one merged away.
    EXPECT_EQ(model.review().size(), 3u);

    // With numbered rejected no duplicate is left to look at, and the toast drops its second half.
    model.reviewing().reject(q(numbered), false, {});
    model.reviewing().mergeAllStrong();
    EXPECT_EQ(model.toast(), QStringLiteral("Merged 0 pairs"));
}

TEST_F(ReviewDuplicates, RejectingMovesOnAndIsUndoneFromTheUndoStackOrTheRejectedMatch) {
    // A reason of nothing but white space counts as none, so the history gets the default wording
    // checked below.
    model.reviewing().reject(q(numbered), false, QStringLiteral("  \n"));
    EXPECT_EQ(status(numbered), Status::rejected);
    // The next document in the queue is selected.
    EXPECT_EQ(model.selectedReviewID(), q(plain));
    EXPECT_EQ(model.toast(), QString());
    const auto events = books.events();
    EXPECT_NE(events.back().summary.find("Rejected in review"), std::string::npos)
        << events.back().summary;
    // One rejection is one step on the stack, with its own title.
    ASSERT_EQ(undo.count(), 1);
    EXPECT_EQ(undo.text(0), QStringLiteral("Reject"));

    // This undo comes from the stack given to the model in SetUp, not from a call on the review
    // facet.
    undo.undo();
    EXPECT_EQ(status(numbered), Status::needsReview);
    EXPECT_EQ(model.toast(), QStringLiteral("Rejection undone."));
    EXPECT_EQ(model.selectedReviewID(), q(numbered));

    // The last of the filtered view: the selection goes to the head of the
    // whole queue.
    model.setReviewFilter(ReviewFilter::duplicates);
    // Marked as not a document, so the typed text is passed over. numbered is the last in the
    // filtered view, which leaves no next document to select there.
    model.reviewing().reject(q(numbered), true, QStringLiteral("typed anyway"));
    EXPECT_EQ(model.selectedReviewID(), q(model.review().front().id()));
    EXPECT_NE(books.events().back().summary.find("Not a document"), std::string::npos);

    // Read-only, the rejected document stays rejected and the sheet closes.
    const Duplicates::RejectedMatch match{numbered, clock->now(), std::nullopt, std::nullopt,
                                          false};
    model.reviewing().setRejectedMatch(match);
    makeReadOnly();
    model.reviewing().reviewRejectedAgain(match);
    EXPECT_FALSE(model.reviewing().rejectedMatch().has_value());
    EXPECT_EQ(status(numbered), Status::rejected);

    model.setBundleCopy(std::nullopt);
    // A search and another section are set first, to show that bringing the document back clears
    // the one and leaves the other.
    model.documents().setSearch(QStringLiteral("acme"));
    model.setSection(Section::ledger);
    model.reviewing().reviewRejectedAgain(match);
    EXPECT_EQ(status(numbered), Status::needsReview);
    EXPECT_EQ(model.toast(), QStringLiteral("Back in Needs review"));
    EXPECT_EQ(model.documents().search(), QString());
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_EQ(model.selectedReviewID(), q(numbered));
}

TEST_F(ReviewDuplicates, AMergedDocumentArrivingAgainUndoesItsMerge) {
    model.reviewing().mergeExactCopy(q(first));
    const std::string merged = model.reviewing().undoMergeID().toStdString();
    // Which of the two exact copies survives is left open: the undo offer names the merged one,
    // and the other must be the survivor.
    const std::string survivor = merged == first ? second : first;
    // The survivor in the match is what makes this the undoing of a merge. The toast says so,
    // where a plain rejection ends with "Back in Needs review".
    model.reviewing().reviewRejectedAgain(
        Duplicates::RejectedMatch{merged, clock->now(), survivor, std::nullopt, false});
    EXPECT_EQ(status(merged), Status::needsReview);
    EXPECT_EQ(model.toast(), QStringLiteral("Merge undone"));
    EXPECT_EQ(model.selectedReviewID(), q(merged));
}

TEST_F(ReviewDuplicates, ShowingADocumentClearsTheSearchAndSelectsItWhereItIsListed) {
    // Each of these settings could hide the document, so showing it has to reset them all.
    model.documents().setSearch(QStringLiteral("acme"));
    model.documents().setLibraryKind(DocumentRecord::Kind::invoice);
    model.documents().setLibraryFilter(LibraryFilter::merged);
    model.setSection(Section::ledger);

    model.reviewing().showDocument(q(plain));
    EXPECT_EQ(model.documents().search(), QString());
    EXPECT_FALSE(model.documents().libraryKind().has_value());
    EXPECT_EQ(model.documents().libraryFilter(), LibraryFilter::all);
    // Asked only after showDocument has cleared the filters, so the answer is about the whole
    // library.
    const bool listed =
        std::any_of(model.documents().library().begin(), model.documents().library().end(),
                    [&](const ReviewItem& item) { return item.id() == plain; });
    // Both outcomes are accepted: a document the library lists is selected there, and any other in
    // the review queue.
    if (listed) {
        EXPECT_EQ(model.section(), Section::library);
        EXPECT_EQ(model.selectedLibraryID(), q(plain));
    } else {
        EXPECT_EQ(model.section(), Section::review);
        EXPECT_EQ(model.selectedReviewID(), q(plain));
    }
}

TEST(RejectionReason, IsMarkedTypedOrTheDefault) {
    // The mark wins over typed text. Without it the text is trimmed, so "  Wrong client \n" is
    // stored as "Wrong client", and text that trims to nothing gives the default.
    const std::tuple<bool, const char*, const char*> cases[] = {
        {false, "   ", "Rejected in review"},
        {false, " \n\t", "Rejected in review"},
        {false, "  Wrong client \n", "Wrong client"},
        {true, "Wrong client", "Not a document"},
        {true, "", "Not a document"},
    };
    for (const auto& [marked, typed, stored] : cases) {
        EXPECT_EQ(ReviewFacet::rejectionReason(marked, typed), stored) << typed;
    }
}

// A reason is worded when the queue is read: choosing another language words
// the queue's reasons in it without waiting for the next change of the books.
TEST_F(ReviewDuplicates, AnotherLanguageWordsTheQueuesReasonsInIt) {
    // This store is shared, so the test sets English itself before it reads the first sentence.
    LanguageStore& language = LanguageStore::shared();
    language.choose(UILanguage::en);
    LanguageStore::install();
    // Finds the duplicate reason of numbered in the queue as the model holds it now. An empty
    // string means it was not found, and fails the checks on how the sentence starts.
    const auto sentence = [&] {
        for (const auto& item : model.review()) {
            if (item.id() == numbered) {
                for (const auto& reason : item.reasons) {
                    if (reason.code == "POSSIBLE_DUPLICATE") {
                        return reason.text;
                    }
                }
            }
        }
        return std::string();
    };
    // The window's root reads the books again when the language changes,
    // while the main content shows.
    EXPECT_TRUE(sentence().starts_with("Looks like")) << sentence();
    language.choose(UILanguage::fr);
    // The queue keeps the words it was read with, so it takes a reload to get the French ones.
    model.reload();
    EXPECT_TRUE(sentence().starts_with("Ressemble à")) << sentence();
    // Going back shows that the change works both ways, and leaves the shared store in English.
    language.choose(UILanguage::en);
    model.reload();
    EXPECT_TRUE(sentence().starts_with("Looks like")) << sentence();
}

} // namespace duplicates_test
} // namespace rz
