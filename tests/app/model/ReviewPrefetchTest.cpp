/*
 * Exercises reading ahead of the documents that follow the shown one, against a sample store
 * holding a real PDF. The fixture picks that PDF out of the review queue, and the tests fill a
 * list with copies of it, call prefetch() for a shown id and compare which ids were prepared and
 * which files were cached. Reads come back through the event loop, so prepared pages and cache are
 * looked at only after settled() has waited for them. What one prefetch() call leaves behind is
 * the starting point of the next, so the order of calls within a test matters.
 */
#include "Detail/DetailFacet.h"
#include "Documents/DocumentsFacet.h"
#include "SampleModel.h"
#include "model/OriginalPages.h"
#include "store/Store.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace review_prefetch_test {

using sample_model::SampleModel;

// A queue of copies of one sample document under the ids q0, q1, …, all
// showing the same stored file.
class ReviewPrefetch : public ::testing::Test {
protected:
    // Takes the first review item whose path ends in lower-case ".pdf". A failed assertion here
    // keeps the test body from running, which is why the tests dereference pdfItem without
    // checking it.
    void SetUp() override {
        for (const ReviewItem& item : sample.model.review()) {
            const auto path = item.document.viewPath();
            if (path && path->ends_with(".pdf")) {
                pdfItem = item;
                break;
            }
        }
        ASSERT_TRUE(pdfItem) << "the sample has a PDF in review";
    }

    // The copies differ in their id alone, so a set of ids tells exactly which neighbours were
    // picked. For example, queueOf(3) gives q0, q1 and q2.
    void queueOf(int count) {
        AppModel::ReviewItems queue;
        for (int n = 0; n < count; ++n) {
            ReviewItem copy = *pdfItem;
            copy.document.id = "q" + std::to_string(n);
            queue.push_back(copy);
        }
        sample.model.setReview(queue);
    }

    // The prepared pages held, once every read started has come back.
    std::set<std::string> settled() {
        // qWaitFor runs the event loop while it polls, for up to 20000 ms, and returns at once
        // when no read is under way. This must be an EXPECT, because an ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !sample.model.detail().prefetchReading(); }, 20000));
        std::set<std::string> ids;
        for (const auto& [id, page] : sample.model.detail().prefetched) {
            EXPECT_EQ(page.documentID, id);
            EXPECT_TRUE(page.document && page.document->count() > 0);
            EXPECT_FALSE(page.firstPage.isNull()) << "the first page is drawn ahead";
            ids.insert(id.toStdString());
        }
        return ids;
    }

    // Being a set, this hides a file cached twice; the tests that bound the cache check the size
    // of originalCache as well.
    std::set<std::string> cachedIDs() const {
        std::set<std::string> ids;
        for (const OriginalFile& file : sample.model.originalCache) {
            ids.insert(file.id.toStdString());
        }
        return ids;
    }

    SampleModel sample;
    std::optional<ReviewItem> pdfItem;
};

TEST_F(ReviewPrefetch, TheNextTwoAreOpenedAndOnlyTheShownOneAndTheThreeAfterItStay) {
    queueOf(8);
    using Ids = std::set<std::string>;
    sample.model.detail().prefetch(QStringLiteral("q0"));
    EXPECT_EQ(settled(), (Ids{"q1", "q2"}));
    EXPECT_EQ(cachedIDs(), (Ids{"q1", "q2"})) << "the files read are cached for showing";

    // q2 is already held, so q3 is the one read here, and q1 stays because it is now the shown
    // one. One step later q1 lies before the shown document and drops out.
    sample.model.detail().prefetch(QStringLiteral("q1"));
    EXPECT_EQ(settled(), (Ids{"q1", "q2", "q3"})) << "the shown one stays, the next missing one comes";
    sample.model.detail().prefetch(QStringLiteral("q2"));
    EXPECT_EQ(settled(), (Ids{"q2", "q3", "q4"}));
    sample.model.detail().prefetch(QStringLiteral("q3"));
    EXPECT_EQ(settled(), (Ids{"q3", "q4", "q5"}));
    EXPECT_LE(sample.model.originalCache.size(), 4u);

    // Stepping back keeps what the window still holds and fills its gaps.
    sample.model.detail().prefetch(QStringLiteral("q2"));
    // The window is now q2 to q5. q2 was dropped when q3 was shown, while q5, the third after the
    // shown one, may stay although it would not be loaded from here.
    EXPECT_EQ(settled(), (Ids{"q3", "q4", "q5"})) << "q2 itself is not loaded, only the next two";

    // In a queue of eight the window from q6 ends at q7, so q3, q4 and q5 all fall out of it.
    sample.model.detail().prefetch(QStringLiteral("q6"));
    EXPECT_EQ(settled(), (Ids{"q7"})) << "second to last: only the last is loaded";
    sample.model.detail().prefetch(QStringLiteral("q7"));
    EXPECT_EQ(settled(), (Ids{"q7"})) << "the last: nothing to load, its own page stays";

    sample.model.detail().prefetch(QStringLiteral("not in the queue"));
    EXPECT_EQ(settled(), (Ids{"q7"})) << "a document the list does not show changes nothing";
}

TEST_F(ReviewPrefetch, ReadsThatComeBackAfterTheReviewerMovedOnAreNotKept) {
    queueOf(8);
    // The reads of q1 and q2 can only come back once the main thread runs
    // its events again: by then the reviewer is on q5.
    sample.model.detail().prefetch(QStringLiteral("q0"));
    // No events run between the two calls, so the reads for q0 are still outstanding when the
    // window moves to q5, q6 and q7. Their results must be dropped on arrival, or q1 and q2 would
    // show up in the set below.
    sample.model.detail().prefetch(QStringLiteral("q5"));
    EXPECT_EQ(settled(), (std::set<std::string>{"q6", "q7"}));
    EXPECT_LE(sample.model.originalCache.size(), 4u);
}

TEST_F(ReviewPrefetch, TheLibrarySectionFollowsTheLibraryList) {
    queueOf(3);
    AppModel::ReviewItems library;
    for (const char* id : {"l0", "l1", "l2"}) {
        ReviewItem copy = *pdfItem;
        copy.document.id = id;
        library.push_back(copy);
    }
    sample.model.documents().setLibrary(library);
    // Both lists are filled, and the section decides which one is followed. q0 is still in the
    // review queue, yet asking for it prepares nothing here.
    sample.model.setSection(Section::library);
    sample.model.detail().prefetch(QStringLiteral("q0"));
    EXPECT_TRUE(settled().empty()) << "a review document is not in the followed list";
    sample.model.detail().prefetch(QStringLiteral("l0"));
    EXPECT_EQ(settled(), (std::set<std::string>{"l1", "l2"}));
}

TEST_F(ReviewPrefetch, OnlyReadablePDFsArePrepared) {
    // An image, a file that claims to be a PDF but is not one, a document
    // without a file and one whose file is missing.
    QImage picture(40, 60, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The upper-case extension is deliberate: the cached file is expected to report "png" further
    // down.
    sample.store().writeFile(std::vector<std::uint8_t>(png.begin(), png.end()), "originals/scan.PNG");
    const std::string broken = "not a PDF at all";
    sample.store().writeFile(std::vector<std::uint8_t>(broken.begin(), broken.end()),
                             "originals/broken.pdf");

    AppModel::ReviewItems queue;
    // Clearing the mime type leaves the path as the description of the file, with nothing carried
    // over from the copied PDF item.
    const auto add = [&](const char* id, std::optional<std::string> path) {
        ReviewItem copy = *pdfItem;
        copy.document.id = id;
        copy.document.originalPath = std::move(path);
        copy.document.mime = std::nullopt;
        queue.push_back(copy);
    };
    add("shown", pdfItem->document.originalPath);
    add("image", "originals/scan.PNG");
    add("broken", "originals/broken.pdf");
    sample.model.setReview(queue);
    sample.model.detail().prefetch(QStringLiteral("shown"));
    EXPECT_TRUE(settled().empty());
    // Both files are read and cached although neither yields a page. This has to be an ASSERT,
    // since the iterator found next is dereferenced without comparing it to end().
    ASSERT_EQ(cachedIDs(), (std::set<std::string>{"image", "broken"}));
    const auto image = std::find_if(sample.model.originalCache.begin(), sample.model.originalCache.end(),
                                    [](const OriginalFile& file) { return file.id == u"image"; });
    EXPECT_EQ(image->fileExtension, QStringLiteral("png")) << "the kind is the extension in lower case";
    EXPECT_EQ(image->data, png);

    // A second queue is needed because only the two documents after the shown one are tried. Here
    // these are the one without a path and the one whose path leads to no stored file.
    AppModel::ReviewItems missing;
    for (const char* id : {"first", "no file", "gone"}) {
        ReviewItem copy = *pdfItem;
        copy.document.id = id;
        missing.push_back(copy);
    }
    missing[1].document.originalPath = std::nullopt;
    missing[1].document.mime = std::nullopt;
    missing[2].document.originalPath = "originals/never-stored.pdf";
    missing[2].document.mime = std::nullopt;
    sample.model.setReview(missing);
    sample.model.detail().prefetch(QStringLiteral("first"));
    EXPECT_TRUE(settled().empty());
}

TEST_F(ReviewPrefetch, NothingIsReadWithoutAStore) {
    queueOf(3);
    sample.model.setStore(nullptr);
    sample.model.detail().prefetch(QStringLiteral("q0"));
    EXPECT_TRUE(settled().empty());
    // The cache is checked too, because a file can be cached without a page being prepared from
    // it, as with an image.
    EXPECT_TRUE(sample.model.originalCache.empty());
}

} // namespace review_prefetch_test
} // namespace rz
