#include "Detail/DetailPage.h"
#include "Detail/PageGeometry.h"
#include "Documents/OriginalFileView.h"
#include "Intake/IntakeFacet.h"
#include "app/model/SampleModel.h"
#include "intake/PrintedInvoices.h"
#include "support/TemporaryFolder.h"

#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

// A real scanned receipt and a born-digital invoice taken in as a person
// adds them, their total's box drawn as the page column draws it, and the
// place compared with where independent readers find the printed words:
// Tesseract's own word boxes on the picture, pdftotext's on the PDF.
namespace rz {
namespace receipt_boxes_peer_test {

namespace fs = std::filesystem;
using sample_model::SampleModel;

struct Word {
    QString text;
    QRectF box; // from the page's top-left corner
};

// The output of a command run with an argument list; empty when it fails.
QString output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Tesseract's words on a picture, in its pixels, as its automatic page
// layout finds them, as it reads the picture as one column and as one block
// of text: the first now and then leaves a line standing apart unread, or
// reads a smudged figure of it as letters, where the second reads the
// figure; both leave a column of amounts beside a stamp unread, which the
// third reads.
std::vector<Word> tesseractWords(const fs::path& picture) {
    std::vector<Word> words;
    for (const QString& layout : {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6")}) {
        const QString tsv = output(QStringLiteral("tesseract"),
                                   {QString::fromStdString(picture.string()), QStringLiteral("-"),
                                    QStringLiteral("--psm"), layout, QStringLiteral("tsv")});
        for (const QString& line : tsv.split(u'\n')) {
            const QStringList cells = line.split(u'\t');
            if (cells.size() < 12 || cells[0] != QStringLiteral("5")) {
                continue;
            }
            words.push_back(
                {cells[11].trimmed(), QRectF(cells[6].toDouble(), cells[7].toDouble(),
                                             cells[8].toDouble(), cells[9].toDouble())});
        }
    }
    return words;
}

// pdftotext's words on a PDF's first page, in points.
std::vector<Word> pdftotextWords(const fs::path& pdf) {
    std::vector<Word> words;
    const QString html = output(QStringLiteral("pdftotext"),
                                {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                 QStringLiteral("-l"), QStringLiteral("1"),
                                 QString::fromStdString(pdf.string()), QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        const double left = found.captured(1).toDouble();
        const double top = found.captured(2).toDouble();
        words.push_back({found.captured(5), QRectF(left, top, found.captured(3).toDouble() - left,
                                                   found.captured(4).toDouble() - top)});
    }
    return words;
}

QString digits(const QString& text) {
    QString kept;
    for (const QChar c : text) {
        if (c.isDigit()) {
            kept += c;
        }
    }
    return kept;
}

class ReceiptBoxes : public ::testing::Test {
protected:
    // Takes the file in and gives the new document's id.
    std::string takeIn(const fs::path& file) {
        model.setToast({});
        model.intake().addDocuments({file}, false, std::nullopt);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !model.toast().isEmpty() && model.busy().isEmpty(); }, 180'000));
        const auto id = sample.store().writer().read([&](Connection& c) {
            return c.fetchValue<std::string>("SELECT id FROM document WHERE origin_path = ?",
                                             {file.string()});
        });
        return id.value_or("");
    }

    // The total's stored value and its box on the first page as the page
    // column draws it with the page `pixelsWide` wide, from the top-left.
    std::optional<std::pair<QString, QRectF>> drawnTotal(const std::string& id, double pixelsWide) {
        const auto value = sample.store().writer().read([&](Connection& c) {
            return c.fetchValue<std::string>(
                "SELECT value_text FROM field WHERE document_id = ? AND name = 'total' AND "
                "superseded_by IS NULL AND bbox_json IS NOT NULL AND page = 1",
                {id});
        });
        if (!value) {
            return std::nullopt;
        }
        OriginalFileView view;
        view.setModel(&model);
        view.setDocumentID(QString::fromStdString(id));
        DetailPage page;
        page.setModel(&model);
        page.setDocumentID(QString::fromStdString(id));
        if (view.pages().isEmpty()) {
            return std::nullopt;
        }
        const QVariantMap first = view.pages().at(0).toMap();
        const double width = first.value(QStringLiteral("width")).toDouble();
        const PageFrame frame{width, first.value(QStringLiteral("height")).toDouble(), 0,
                              pixelsWide / width};
        for (const QVariant& entry : page.boxes()) {
            const QVariantMap box = entry.toMap();
            if (box.value(QStringLiteral("field")).toString() == QStringLiteral("total") &&
                box.value(QStringLiteral("page")).toInt() == 0) {
                return std::pair(
                    QString::fromStdString(*value),
                    pageToView(frame, QRectF(box.value(QStringLiteral("x")).toDouble(),
                                             box.value(QStringLiteral("y")).toDouble(),
                                             box.value(QStringLiteral("width")).toDouble(),
                                             box.value(QStringLiteral("height")).toDouble())));
            }
        }
        return std::nullopt;
    }

    // The drawn box covers most of a printed figure and sits on its line.
    // The two readers may read a smudged figure differently (3 for 1, 4
    // for 3), so the place decides, not the digits: any word of two digits
    // or more counts as a figure.
    static void expectOnTheWords(const QRectF& drawn, const QString& value,
                                 const std::vector<Word>& words) {
        for (const Word& word : words) {
            if (digits(word.text).size() < 2 || word.box.isEmpty()) {
                continue;
            }
            const QRectF shared = drawn.intersected(word.box);
            const double covered =
                shared.width() * shared.height() / (word.box.width() * word.box.height());
            const double middle = drawn.center().y();
            if (covered >= 0.5 && middle >= word.box.top() && middle <= word.box.bottom()) {
                return;
            }
        }
        ADD_FAILURE() << "the box of " << value.toStdString() << " at " << drawn.x() << ","
                      << drawn.y() << " " << drawn.width() << "×" << drawn.height()
                      << " lies on no printed figure";
    }

    SampleModel sample;
    AppModel& model = sample.model;
};

// Till receipts photographed or scanned, with and without a stated
// resolution: each one's total box lies on the figure it was read from, as
// Tesseract finds it on the picture.
TEST_F(ReceiptBoxes, TheTotalsBoxOnAScannedReceiptLiesOnItsPrintedWords) {
    const fs::path receipts = fs::path(RZ_SHARED_DIR) / "corpus" / "receipts";
    int checked = 0;
    for (const char* name : {"013.jpg", "023.jpg", "034.jpg"}) {
        SCOPED_TRACE(name);
        const fs::path file = receipts / name;
        ASSERT_TRUE(fs::exists(file)) << file;
        const std::string id = takeIn(file);
        ASSERT_FALSE(id.empty()) << model.toast().toStdString();
        const QSize pixels = QImageReader(QString::fromStdString(file.string())).size();
        const auto total = drawnTotal(id, pixels.width());
        if (!total) {
            continue; // the reader found no total here: nothing to place
        }
        ++checked;
        expectOnTheWords(total->second, total->first, tesseractWords(file));
    }
    EXPECT_GE(checked, 2) << "the reader boxed the totals of most of these receipts";
}

// A receipt's picture alone on a PDF page (as a scanner that writes PDFs
// leaves it, 150 dots per inch), read by recognition: its total's box lies on
// the same figure of the picture.
TEST_F(ReceiptBoxes, TheTotalsBoxOnAnImageOnlyPdfLiesOnItsPrintedWords) {
    const fs::path picture = fs::path(RZ_SHARED_DIR) / "corpus" / "receipts" / "023.jpg";
    const QImage image(QString::fromStdString(picture.string()));
    ASSERT_FALSE(image.isNull());
    testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "scan.pdf";
    {
        QPdfWriter writer(QString::fromStdString(file.string()));
        writer.setResolution(150);
        writer.setPageSize(QPageSize(
            QSizeF(image.width() * 72.0 / 150, image.height() * 72.0 / 150), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.drawImage(QRect(0, 0, image.width(), image.height()), image);
    }
    ASSERT_TRUE(pdftotextWords(file).empty()) << "no text layer";
    const std::string id = takeIn(file);
    ASSERT_FALSE(id.empty()) << model.toast().toStdString();
    const auto total = drawnTotal(id, image.width());
    ASSERT_TRUE(total.has_value());
    expectOnTheWords(total->second, total->first, tesseractWords(picture));
}

// The same check on a born-digital PDF, whose text layer is read as it is:
// the box lies on the words pdftotext finds, in the PDF's points.
TEST_F(ReceiptBoxes, TheTotalsBoxOnABornDigitalInvoiceLiesOnItsPrintedWords) {
    testing::TemporaryFolder folder;
    const fs::path file = folder.path() / "facture.pdf";
    std::ofstream(file, std::ios::binary)
        << pipeline_fixture::printedPdf(pipeline_fixture::invoiceLines("F-2026-0311"));
    const std::string id = takeIn(file);
    ASSERT_FALSE(id.empty());
    const auto total = drawnTotal(id, 595);
    ASSERT_TRUE(total.has_value());
    expectOnTheWords(total->second, total->first, pdftotextWords(file));
}

} // namespace receipt_boxes_peer_test
} // namespace rz
