/*
 * Checks the cache that holds original files by document id and draws their pages at a requested
 * width, and the image provider that serves pages through it. A file is handed over with keep,
 * then page draws from it; one limit bounds the bytes of drawn pages and another the number of
 * files. The provider test uses the shared cache, so it empties it before and after.
 */
#include "Original/OriginalDocument.h"
#include "Original/OriginalPageCache.h"
#include "app/model/SampleModel.h"
#include "sample/SyntheticOriginals.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace detail_page_cache_test {

// Copies the data, so the vector may be a temporary, as it is where the JPEG is made.
QByteArray bytes(const std::vector<std::uint8_t>& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()),
                      static_cast<qsizetype>(data.size()));
}

// A PDF of `count` A4 pages, each with its number on it.
QByteArray pagesPdf(int count) {
    QByteArray made;
    QBuffer buffer(&made);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the text starts an inch in and an inch
    // down.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < count; ++page) {
        // The writer already has its first page when painting begins; a newPage before page 0
        // would add a blank one.
        if (page > 0) {
            writer.newPage();
        }
        painter.drawText(QPointF(72, 72), QStringLiteral("Page %1").arg(page + 1));
    }
    // Ending the painter writes the rest of the PDF into the buffer, so it has to come before the
    // bytes are returned.
    painter.end();
    return made;
}

TEST(DetailPageCache, PagesAreDrawnAtTheAskedWidthAndKeptWithinTheByteLimit) {
    // Room for about three pages 200 pixels wide (200 × 283 × 4 bytes each).
    OriginalPageCache cache(3 * 230'000);
    // One page takes 200 × 283 × 4 = 226,400 bytes. Three need 679,200 and fit in 690,000; a
    // fourth would not, so eight pages force the cache to drop some.
    cache.keep(QStringLiteral("doc"), QStringLiteral("pdf"), pagesPdf(8));
    for (int page = 0; page < 8; ++page) {
        const QImage image = cache.page(QStringLiteral("doc"), page, 200);
        ASSERT_FALSE(image.isNull()) << page;
        EXPECT_EQ(image.width(), 200);
        EXPECT_EQ(image.height(), 283) << "A4 in proportion";
        EXPECT_LE(cache.drawnBytes(), 3u * 230'000u) << page;
    }
    // Rules out a cache that meets the limit by keeping nothing.
    EXPECT_GT(cache.drawnBytes(), 0u);
    // Pages count from 0, so index 8 is the first one past an eight-page file.
    EXPECT_TRUE(cache.page(QStringLiteral("doc"), 8, 200).isNull()) << "past the last page";
    EXPECT_TRUE(cache.page(QStringLiteral("other"), 0, 200).isNull()) << "a file not held";
    EXPECT_TRUE(cache.page(QStringLiteral("doc"), 0, 0).isNull());
}

TEST(DetailPageCache, OtherBytesUnderTheSameDocumentReplaceItsDrawnPages) {
    OriginalPageCache cache;
    const QByteArray picture = bytes(SyntheticOriginals::jpeg({"Receipt", "Total 12.00"}));
    cache.keep(QStringLiteral("doc"), QStringLiteral("pdf"), pagesPdf(1));
    const QImage first = cache.page(QStringLiteral("doc"), 0, 100);
    ASSERT_FALSE(first.isNull());
    cache.keep(QStringLiteral("doc"), QStringLiteral("jpg"), picture);
    // The old drawing goes as soon as the new bytes are kept, not when a page is next asked for.
    EXPECT_EQ(cache.drawnBytes(), 0u);
    const QImage second = cache.page(QStringLiteral("doc"), 0, 100);
    ASSERT_FALSE(second.isNull());
    EXPECT_NE(second, first);
    cache.keep(QStringLiteral("doc"), QStringLiteral("jpg"), picture);
    EXPECT_GT(cache.drawnBytes(), 0u) << "the same bytes again keep what was drawn";

    // Bytes that cannot be read as a picture are accepted by keep; the failure shows as a null
    // image from page.
    cache.keep(QStringLiteral("broken"), QStringLiteral("jpg"), QByteArray("not a picture"));
    EXPECT_TRUE(cache.page(QStringLiteral("broken"), 0, 100).isNull());
}

TEST(DetailPageCache, OnlyTheLastFilesAreHeld) {
    // The byte limit stays at its default, so the limit of two files is what is under test.
    OriginalPageCache cache(OriginalPageCache::defaultByteLimit, 2);
    std::size_t drawnOfOne = 0;
    for (const char* id : {"a", "b", "c"}) {
        cache.keep(QString::fromLatin1(id), QStringLiteral("pdf"), pagesPdf(1));
        ASSERT_FALSE(cache.page(QString::fromLatin1(id), 0, 100).isNull());
        // Recorded in the first round only, while a single page is drawn. The three files have
        // pages of equal size, so two held files must come to twice this.
        drawnOfOne = drawnOfOne == 0 ? cache.drawnBytes() : drawnOfOne;
    }
    EXPECT_EQ(cache.drawnBytes(), 2 * drawnOfOne) << "the dropped file's pages go with it";
    EXPECT_FALSE(cache.holds(QStringLiteral("a")));
    EXPECT_TRUE(cache.holds(QStringLiteral("b")));
    EXPECT_TRUE(cache.holds(QStringLiteral("c")));
}

// The provider answers off the main thread, from a file the model reads
// when the cache does not hold it yet.
TEST(DetailPageCache, TheImageProviderDrawsPagesOffTheMainThread) {
    OriginalPageCache::shared().clear();
    sample_model::SampleModel sample;
    const std::string id = sample.queueIDs().at(0);
    OriginalPageImages provider(sample.model);
    // Keeps the responses alive past each draw call, until the thread pools have finished their
    // work.
    std::vector<std::unique_ptr<QQuickImageResponse>> responses;
    // Asks for a page by address and waits, with the event loop running, for up to ten seconds.
    // Finished has to arrive for a bad address as well; the failure then shows as a null image.
    // The caller owns the texture factory, hence the unique_ptr.
    const auto draw = [&](const QString& source) {
        responses.emplace_back(provider.requestImageResponse(source, QSize(240, 0)));
        QSignalSpy finished(responses.back().get(), &QQuickImageResponse::finished);
        EXPECT_TRUE(finished.wait(10'000)) << source.toStdString();
        std::unique_ptr<QQuickTextureFactory> texture(responses.back()->textureFactory());
        return texture ? texture->image() : QImage();
    };
    // The address is the document id, a slash and the page from 0; the query after it does not
    // change which page is drawn.
    const QImage page = draw(QString::fromStdString(id) + QStringLiteral("/0?r=1"));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.width(), 240);
    EXPECT_TRUE(OriginalPageCache::shared().holds(QString::fromStdString(id)));
    EXPECT_TRUE(draw(QString::fromStdString(id) + QStringLiteral("/5")).isNull());
    EXPECT_TRUE(draw(QStringLiteral("unknown/0")).isNull());
    EXPECT_TRUE(draw(QStringLiteral("garbage")).isNull());
    // Every drawing's worker has returned before its response goes.
    for (QThreadPool* pool : QCoreApplication::instance()->findChildren<QThreadPool*>())
        pool->waitForDone();
    responses.clear();
    OriginalPageCache::shared().clear();
}

} // namespace detail_page_cache_test
} // namespace rz
