#include "Detail/DetailPage.h"
#include "Detail/PageGeometry.h"
#include "DetailPageBooks.h"
#include "Documents/OriginalFileView.h"
#include "Original/OriginalDocument.h"
#include "model/OriginalPages.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

// Where a field's box lands on a picture's page. The reader measures a
// picture's words in points of the page it reads it as (its pixels at the
// picture's resolution); the page views must lay the picture out in the same
// points, whatever its resolution, its orientation mark or the zoom.
namespace rz {
namespace page_boxes_test {

using namespace detail_page_books;
using sample_model::SampleModel;

// A picture as it lies in its file, and the upright picture a viewer shows.
struct Picture {
    std::string extension;
    QByteArray bytes;
};

// A white upright sheet of `size` pixels with a black bar where the words are.
QImage sheet(QSize size, const QRect& words) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(words, Qt::black);
    return image;
}

// A JPEG with an Exif orientation mark of 6: shown turned a quarter
// clockwise.
QByteArray markedTurned(const QByteArray& jpeg) {
    static const char exif[] = "\xFF\xE1\x00\x22"
                               "Exif\x00\x00"
                               "MM\x00\x2A\x00\x00\x00\x08"
                               "\x00\x01"
                               "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                               "\x00\x00\x00\x00";
    return jpeg.left(2) + QByteArray(exif, sizeof exif - 1) + jpeg.mid(2);
}

// The sheet written as PNG at `dpi`, or as a JPEG whose orientation mark
// asks for a quarter turn clockwise (the pixels stored turned back).
Picture written(const QImage& upright, double dpi, bool turnedInFile) {
    QImage stored = upright;
    stored.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    stored.setDotsPerMeterY(stored.dotsPerMeterX());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (turnedInFile) {
        stored = stored.transformed(QTransform().rotate(-90));
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(95);
        EXPECT_TRUE(writer.write(stored));
        return {"jpg", markedTurned(bytes)};
    }
    QImageWriter writer(&buffer, "png");
    EXPECT_TRUE(writer.write(stored));
    return {"png", bytes};
}

// The sample business, one of whose queued documents shows a picture. A
// store file is written once, so each picture gets books of its own.
class Shown {
public:
    QString id() const { return QString::fromStdString(documentID); }

    // The document's original replaced by the picture, its text read on a
    // page of `page` points, and its total boxed at `box` (points, from the
    // page's lower-left corner).
    void show(const Picture& picture, std::optional<QSizeF> page, const QRectF& box) {
        const std::string path = "originals/" + documentID + "-scan." + picture.extension;
        sample.store().writeFile(
            std::vector<std::uint8_t>(picture.bytes.begin(), picture.bytes.end()), path);
        sample.sql("UPDATE document SET original_path = ? WHERE id = ?", {path, documentID});
        if (page) {
            TextPage read = textPage(0, {textLine({"TOTAL", "31.00"}, box.y())});
            read.width_pt = page->width();
            read.height_pt = page->height();
            read.source = TextPage::Source::ocr;
            storeText(sample.store(), documentID, TextDocument{{read}});
        }
        // Written as the reader writes it, whatever the locale.
        const QString stored = QStringLiteral("[%1,%2,%3,%4]")
                                   .arg(box.x(), 0, 'f', 4)
                                   .arg(box.y(), 0, 'f', 4)
                                   .arg(box.width(), 0, 'f', 4)
                                   .arg(box.height(), 0, 'f', 4);
        storeBox(sample.model, documentID, "total-box", "total", 1, stored.toStdString());
        sample.model.originalCache.clear();
        sample.model.reload();
    }

    SampleModel sample;
    std::string documentID = sample.queueIDs().at(0);
};

// A receipt 807 × 1390 pixels (a till roll) and an A4 scan, at the
// resolutions scans and photographs come in, shown at the widths the page
// column, the Quick Look sheet and a wide window give it, upright and
// turned: the box lies on the words' pixels to within half a pixel.
TEST(PageBoxes, APicturesBoxLiesOnItsWordsAtEveryResolutionAndZoom) {
    struct Case {
        const char* name;
        QSize pixels;
        QRect words; // in pixels of the upright picture, from its top-left
        double dpi;
        bool turnedInFile;
    };
    for (const Case& c : {
             Case{"a till roll read at the default 150 dpi",
                  {807, 1390},
                  {412, 1105, 170, 34},
                  150,
                  false},
             Case{"an A4 scan at 300 dpi", {2480, 3508}, {1800, 2900, 400, 60}, 300, false},
             Case{"a screen grab at 96 dpi", {1000, 1400}, {90, 60, 300, 40}, 96, false},
             Case{"a picture at 72 dpi: pixels are points",
                  {600, 800},
                  {100, 700, 200, 30},
                  72,
                  false},
             Case{"a phone photo whose orientation mark turns it",
                  {900, 1600},
                  {500, 1200, 250, 50},
                  150,
                  true},
         }) {
        SCOPED_TRACE(c.name);
        Shown books;
        SampleModel& sample = books.sample;
        const QString id = books.id();
        const QImage upright = sheet(c.pixels, c.words);
        const Picture picture = written(upright, c.dpi, c.turnedInFile);
        QBuffer rawBytes;
        rawBytes.setData(picture.bytes);
        rawBytes.open(QIODevice::ReadOnly);
        QImageReader raw(&rawBytes);
        raw.setAutoTransform(false);
        EXPECT_EQ(raw.size(), c.turnedInFile ? c.pixels.transposed() : c.pixels)
            << "as the file holds it";
        // As the reader sizes the page it reads the picture as.
        const double points = 72.0 / c.dpi;
        const QSizeF page(c.pixels.width() * points, c.pixels.height() * points);
        const QRectF box(c.words.x() * points,
                         (c.pixels.height() - c.words.y() - c.words.height()) * points,
                         c.words.width() * points, c.words.height() * points);
        books.show(picture, page, box);

        OriginalFileView view;
        view.setModel(&sample.model);
        view.setDocumentID(id);
        ASSERT_EQ(view.kind(), QStringLiteral("picture"));
        ASSERT_EQ(view.pages().size(), 1);
        const QVariantMap shown = view.pages().at(0).toMap();
        const double width = shown.value(QStringLiteral("width")).toDouble();
        const double height = shown.value(QStringLiteral("height")).toDouble();
        EXPECT_NEAR(width / height, double(c.pixels.width()) / c.pixels.height(), 1e-3)
            << "laid out upright, in its own proportions";

        DetailPage detail;
        detail.setModel(&sample.model);
        detail.setDocumentID(id);
        ASSERT_EQ(detail.boxes().size(), 1);
        const QVariantMap stored = detail.boxes().at(0).toMap();
        const QRectF drawn(stored.value(QStringLiteral("x")).toDouble(),
                           stored.value(QStringLiteral("y")).toDouble(),
                           stored.value(QStringLiteral("width")).toDouble(),
                           stored.value(QStringLiteral("height")).toDouble());

        for (const double viewWidth : {300.0, 580.0, 1200.0, 2.0 * c.pixels.width()}) {
            for (const int turn : {0, 90}) {
                SCOPED_TRACE(std::to_string(viewWidth) + " wide, turned " + std::to_string(turn));
                const double across = turn == 0 ? width : height;
                const PageFrame frame{width, height, turn, viewWidth / across};
                const QRectF onScreen = pageToView(frame, drawn);
                // The words' pixels in the picture as the page view shows it.
                const double perPixel =
                    viewWidth / (turn == 0 ? c.pixels.width() : c.pixels.height());
                QRectF words(c.words);
                if (turn == 90) {
                    words = QRectF(c.pixels.height() - c.words.y() - c.words.height(), c.words.x(),
                                   c.words.height(), c.words.width());
                }
                const QRectF expected(words.x() * perPixel, words.y() * perPixel,
                                      words.width() * perPixel, words.height() * perPixel);
                EXPECT_NEAR(onScreen.x(), expected.x(), 0.5);
                EXPECT_NEAR(onScreen.y(), expected.y(), 0.5);
                EXPECT_NEAR(onScreen.width(), expected.width(), 0.5);
                EXPECT_NEAR(onScreen.height(), expected.height(), 0.5);
            }
        }

        // The drawn picture itself has the upright sheet's pixels: its
        // words are black where the box says.
        const QImage drawnPage =
            OriginalPages(QString::fromStdString(picture.extension), picture.bytes)
                .render(0, c.pixels.width());
        ASSERT_EQ(drawnPage.size(), c.pixels);
        EXPECT_LT(qGray(drawnPage.pixel(c.words.center())), 80);
        EXPECT_GT(qGray(drawnPage.pixel(c.words.topLeft() - QPoint(20, 20))), 180);

        // The document window lays the page out the same way, its boxes from
        // the top of the page.
        OriginalDocument window;
        window.setModel(&sample.model);
        window.setDocumentID(id);
        ASSERT_EQ(window.pages().size(), 1);
        const QVariantMap windowPage = window.pages().at(0).toMap();
        EXPECT_DOUBLE_EQ(windowPage.value(QStringLiteral("width")).toDouble(), width);
        ASSERT_EQ(window.boxes().size(), 1);
        const QVariantMap windowBox = window.boxes().at(0).toMap();
        const double perPoint = c.pixels.width() / width;
        EXPECT_NEAR(windowBox.value(QStringLiteral("x")).toDouble() * perPoint, c.words.x(), 0.5);
        EXPECT_NEAR(windowBox.value(QStringLiteral("y")).toDouble() * perPoint, c.words.y(), 0.5);
    }
}

// A picture whose text was read another way round (or whose text is not
// stored) keeps its pixels as points rather than being stretched out of
// shape.
TEST(PageBoxes, APageReadOtherwiseKeepsItsOwnSize) {
    const Picture picture = written(sheet({800, 1200}, {100, 100, 200, 40}), 150, false);
    for (const std::optional<QSizeF> read :
         {std::optional<QSizeF>(), std::optional(QSizeF(576, 384))}) {
        SCOPED_TRACE(read ? "read a quarter turned" : "no text stored");
        Shown books;
        SampleModel& sample = books.sample;
        const QString id = books.id();
        books.show(picture, read, QRectF(10, 10, 50, 10));
        OriginalFileView view;
        view.setModel(&sample.model);
        view.setDocumentID(id);
        ASSERT_EQ(view.pages().size(), 1);
        EXPECT_EQ(view.pages().at(0).toMap().value(QStringLiteral("width")).toDouble(), 800);
        EXPECT_EQ(view.pages().at(0).toMap().value(QStringLiteral("height")).toDouble(), 1200);
    }
}

} // namespace page_boxes_test
} // namespace rz
