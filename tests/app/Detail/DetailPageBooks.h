#pragma once

#include "app/model/SampleModel.h"
#include "ocr/TextDocument.h"
#include "store/Store.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <string>
#include <vector>

// The sample business with a page's text and field boxes stored for one of
// its documents, as the intake leaves them: the text as "derived/<id>/
// text.json", each box as four numbers in page points with a page counted
// from 1.
namespace rz::detail_page_books {

// A line of words 10 points wide per character, from x = 50.
inline TextLine textLine(const std::vector<std::string>& words, double y) {
    TextLine made{"", 1, Box{50, y, 0, 12}, {}};
    double x = 50;
    for (const auto& text : words) {
        made.text += (made.text.empty() ? "" : " ") + text;
        made.words.push_back(TextWord{text, 1, Box{x, y, 10.0 * text.size(), 12}});
        x += made.words.back().bbox.w + 10;
    }
    made.bbox.w = x - 60;
    return made;
}

inline TextPage textPage(std::int64_t index, std::vector<TextLine> lines) {
    TextBlock block;
    block.lines = std::move(lines);
    block.bbox = Box{50, 100, 400, 600};
    return TextPage{index, 595, 842, 0, std::nullopt, TextPage::Source::layer, 1, {block}};
}

inline void storeText(Store& store, const std::string& documentID, const TextDocument& text) {
    const std::string json = text.json();
    store.writeFile(std::vector<std::uint8_t>(json.begin(), json.end()),
                    "derived/" + documentID + "/text.json");
}

// A current field value with a stored box (`box` as stored, e.g.
// "[100,700,60,12]") on `page` (counted from 1; 0 for none).
inline void storeBox(AppModel& model, const std::string& documentID, const std::string& id,
                     const std::string& field, std::int64_t page, const std::string& box,
                     const char* supersededBy = nullptr) {
    model.store()->writer().write([&](Connection& c) {
        c.execute(
            "INSERT INTO field (id, document_id, name, value_text, confidence, method, page, "
            "bbox_json, superseded_by, created_at) VALUES (?, ?, ?, 'x', 1, 'parser', ?, ?, "
            "?, '2026-10-01T00:00:00Z')",
            {id, documentID, field, page > 0 ? DatabaseValue(page) : DatabaseValue(nullptr), box,
             supersededBy ? DatabaseValue(std::string(supersededBy)) : DatabaseValue(nullptr)});
    });
}

// The lines of the first page of a document's PDF original, as QtPdf reads
// them; none for a document without a PDF.
inline std::vector<std::string> originalLines(AppModel& model, const std::string& documentID) {
    const auto record = model.store()->writer().read(
        [&](Connection& c) { return Record::fetchOne<DocumentRecord>(c, {documentID}); });
    const auto file = record ? model.original(*record) : std::nullopt;
    if (!file || file->fileExtension != QStringLiteral("pdf")) {
        return {};
    }
    QByteArray data = file->data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument pdf;
    pdf.load(&buffer);
    std::vector<std::string> lines;
    QString text = pdf.getAllText(0).text();
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        lines.push_back(line.trimmed().toStdString());
    }
    return lines;
}

// A sample document's page as the intake leaves it: the lines of its PDF
// as stored text, where the sample draws them (12-point text from (56, 780),
// 18 points apart, about 6 points a character), and the boxes of two
// fields: the first line as the vendor's, the line that starts with "Date"
// as the date's and the one that starts with "Total" as the total's.
inline void storeSamplePage(AppModel& model, const std::string& documentID) {
    const auto lines = originalLines(model, documentID);
    TextPage page{0, 595, 842, 0, std::nullopt, TextPage::Source::layer, 1, {}};
    TextBlock block;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double y = 780 - 18.0 * static_cast<double>(i) - 3;
        TextLine line{lines[i], 1, Box{56, y, 0, 12}, {}};
        double x = 56;
        std::size_t start = 0;
        while (start <= lines[i].size()) {
            const std::size_t end = std::min(lines[i].find(' ', start), lines[i].size());
            const std::string word = lines[i].substr(start, end - start);
            if (!word.empty()) {
                const double width = 6.0 * static_cast<double>(QString::fromStdString(word).size());
                line.words.push_back(TextWord{word, 1, Box{x, y, width, 12}});
                x += width;
            }
            x += 3;
            start = end + 1;
        }
        line.bbox.w = std::max(0.0, x - 59);
        block.lines.push_back(line);
        if (i == 0) {
            storeBox(model, documentID, "box-vendor", "vendor", 1, line.bbox.json());
        } else if (lines[i].starts_with("Date")) {
            storeBox(model, documentID, "box-date", "doc_date", 1, line.bbox.json());
        } else if (lines[i].starts_with("Total")) {
            storeBox(model, documentID, "box-total", "total", 1, line.bbox.json());
        }
    }
    page.blocks.push_back(block);
    storeText(*model.store(), documentID, TextDocument{{page}});
}

} // namespace rz::detail_page_books
