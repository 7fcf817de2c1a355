/*
 * Checks what a document's own window shows and how its file is drawn. Documents are put straight
 * into the model's review and library lists, then looked up by id through windowItem or through an
 * OriginalDocument bound to the model. The flagged-field and page tests need no model: they pass a
 * hand-built item or raw bytes to the code they check. Each test builds its own objects, so
 * nothing carries over between them.
 */
#include "Documents/DocumentsFacet.h"
#include "Original/OriginalDocument.h"
#include "app/model/AppModelFixture.h"
#include "model/OriginalPages.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace original_window_test {

using namespace app_testing;

ReviewItem itemOf(const std::string& id, const std::string& vendor,
                  std::vector<ReviewItem::Reason> reasons = {}) {
    ReviewItem item;
    item.document =
        DocumentRecord::create(id, "business", DocumentRecord::Kind::receipt,
                               DocumentRecord::OriginKind::manual, fixedNow(), fixedNow());
    item.vendor = vendor;
    item.reasons = std::move(reasons);
    return item;
}

TEST(DocumentWindow, ShowsNothingWithoutAnIDOrForADocumentInNeitherList) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    model.setReview({itemOf("in-review", "Acme")});
    model.documents().setLibrary({itemOf("in-library", "Bureau Vallée")});

    EXPECT_FALSE(windowItem(model, {}));
    EXPECT_FALSE(windowItem(model, QStringLiteral("elsewhere")));
    EXPECT_TRUE(windowItem(model, QStringLiteral("in-review")));
    EXPECT_TRUE(windowItem(model, QStringLiteral("in-library")));

    OriginalDocument document;
    document.setModel(&model);
    EXPECT_FALSE(document.found());
    EXPECT_TRUE(document.pages().isEmpty());
    EXPECT_EQ(document.title(), QStringLiteral("Document"));
}

TEST(DocumentWindow, TheReviewQueueComesBeforeTheLibrary) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    model.setReview({itemOf("same", "From review")});
    model.documents().setLibrary({itemOf("same", "From library")});
    // The id is the same in both lists, so the vendor alone tells which list answered.
    EXPECT_EQ(windowItem(model, QStringLiteral("same"))->vendor, "From review");
}

TEST(DocumentWindow, FollowsTheListsAndTitlesWithTheVendorsShortName) {
    ModelFixture fixture;
    AppModel model(fixture.services());
    OriginalDocument document;
    document.setModel(&model);
    document.setDocumentID(QStringLiteral("doc"));
    // The spy is attached after the id is set, so the signals it counts come from the list
    // changing. One change may emit several, hence at least 1.
    QSignalSpy changed(&document, &OriginalDocument::changed);

    model.documents().setLibrary({itemOf("doc", "Acme Widgets GmbH")});
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(document.found());
    EXPECT_EQ(document.title(), QStringLiteral("Acme Widgets"));

    // Filtered out of the library by a search: the window shows "No original".
    model.documents().setLibrary({});
    EXPECT_FALSE(document.found());
}

TEST(DocumentWindow, FlagsEachFieldTheReasonsNameOnce) {
    // Two reasons name total and yield one entry; NEW_VENDOR names no field and adds none.
    const ReviewItem item = itemOf("doc", "Acme",
                                   {{"LOW_CONFIDENCE", "total unsure", "total"},
                                    {"MISMATCH", "total again", "total"},
                                    {"NEW_VENDOR", "first time", std::nullopt},
                                    {"DATE_MISSING", "no date", "doc_date"}});
    EXPECT_EQ(flaggedFields(item), (std::set<std::string>{"doc_date", "total"}));
}

TEST(OriginalPages, DrawsAnImageAndRejectsWhatIsNoPicture) {
    QImage picture(40, 80, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    const OriginalPages pages(QStringLiteral("png"), png);
    // Stops here unless there is a page, since the next checks read page 0.
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.pointSize(0), QSizeF(40, 80));
    // The height follows from the width: 80 * 20 / 40 = 40.
    const QImage drawn = pages.render(0, 20);
    EXPECT_EQ(drawn.size(), QSize(20, 40));
    // With one page, index 1 is past the end and gives a null image.
    EXPECT_TRUE(pages.render(1, 20).isNull());

    EXPECT_EQ(OriginalPages(QStringLiteral("pdf"), "%PDF-1.4 broken").count(), 0);
    EXPECT_EQ(OriginalPages(QStringLiteral("jpg"), "not a picture").count(), 0);
}

} // namespace original_window_test
} // namespace rz
