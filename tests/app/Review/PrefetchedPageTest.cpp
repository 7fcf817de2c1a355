/*
 * Checks the hand-over from the prefetch step to the page view. Two queue entries share one sample
 * PDF under the ids "shown" and "next"; prefetching for the first prepares the second. The shared
 * page cache must stay without "next" until the view is given that id, and must then return the
 * prepared image.
 */
#include "Detail/DetailFacet.h"
#include "Documents/OriginalFileView.h"
#include "Original/OriginalPageCache.h"
#include "app/model/SampleModel.h"
#include "model/OriginalPages.h"

#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace prefetched_page_test {

using sample_model::SampleModel;

// Stepping to a document prepared ahead shows it from what was prepared:
// the page view neither opens its file again nor draws its first page anew.
TEST(PrefetchedPage, TheNextDocumentIsShownFromItsPreparedPages) {
    SampleModel sample;
    std::optional<ReviewItem> pdf;
    for (const ReviewItem& item : sample.model.review()) {
        const auto path = item.document.viewPath();
        if (path && path->ends_with(".pdf")) {
            pdf = item;
            break;
        }
    }
    ASSERT_TRUE(pdf);
    AppModel::ReviewItems queue;
    // Both copies keep the same file and differ only in id, so "next" directly follows "shown" in
    // the queue.
    for (const char* id : {"shown", "next"}) {
        ReviewItem copy = *pdf;
        copy.document.id = id;
        queue.push_back(copy);
    }
    sample.model.setReview(queue);
    // The cache is shared by the whole process, so pages left by another test could satisfy the
    // checks below.
    OriginalPageCache::shared().clear();

    constexpr int width = 300;
    sample.model.detail().prefetch(QStringLiteral("shown"), width);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sample.model.detail().prefetchReading(); }, 20000));
    ASSERT_TRUE(sample.model.detail().prefetched.contains(QStringLiteral("next")));
    const PrefetchedPage prepared = sample.model.detail().prefetched.at(QStringLiteral("next"));
    ASSERT_EQ(prepared.firstPage.width(), width);
    EXPECT_FALSE(OriginalPageCache::shared().holds(QStringLiteral("next")))
        << "nothing is handed to the page view before the document is shown";

    OriginalFileView view;
    view.setModel(&sample.model);
    view.setDocumentID(QStringLiteral("next"));
    EXPECT_EQ(view.kind(), QStringLiteral("pdf"));
    EXPECT_EQ(view.pages().size(), prepared.document->count());
    EXPECT_TRUE(OriginalPageCache::shared().holds(QStringLiteral("next")));
    // Qt images that share their data have equal cache keys, while a page drawn again would get a
    // new one. The lookup must use the prefetch width, 300.
    EXPECT_EQ(OriginalPageCache::shared().page(QStringLiteral("next"), 0, width).cacheKey(),
              prepared.firstPage.cacheKey())
        << "the first page drawn ahead is the one shown";
    OriginalPageCache::shared().clear();
}

} // namespace prefetched_page_test
} // namespace rz
