/*
 * Opens a stored original as either a PDF or a single picture and answers page count, size and
 * rendering for both alike. The constructor settles which of the two it is, and the other methods
 * branch on whether the PDF document exists. A separate function reads from the store where on the
 * pages the document's fields were found.
 */
#include "original/OriginalPages.h"

#include "records/Connection.h"
#include "store/Store.h"

#include <QBuffer>
#include <QPdfDocument>
#include <nlohmann/json.hpp>

namespace rz {

OriginalPages::OriginalPages(const QString& extension, QByteArray data) : data_(std::move(data)) {
    // The leading bytes count as well as the extension, so a PDF filed under another extension
    // still opens as one.
    if (extension == QStringLiteral("pdf") || data_.startsWith("%PDF")) {
        buffer_ = std::make_unique<QBuffer>(&data_);
        buffer_->open(QIODevice::ReadOnly);
        pdf_ = std::make_unique<QPdfDocument>();
        pdf_->load(buffer_.get());
        if (pdf_->status() != QPdfDocument::Status::Ready) {
            pdf_.reset();
        }
        // A PDF that failed to load ends here too and is not tried as a picture: it has 0 pages
        // and renders as a null image.
        return;
    }
    image_ = QImage::fromData(data_);
}

OriginalPages::~OriginalPages() {
    // The document reads from the buffer until it is gone.
    pdf_.reset();
}

int OriginalPages::count() const {
    if (pdf_) {
        return pdf_->pageCount();
    }
    return image_.isNull() ? 0 : 1;
}

QSizeF OriginalPages::pointSize(int page) const {
    if (page < 0 || page >= count()) {
        return {};
    }
    if (pdf_) {
        return pdf_->pagePointSize(page);
    }
    // A picture's pixels stand in for points; render only needs their ratio.
    return QSizeF(image_.size());
}

QImage OriginalPages::render(int page, int width) const {
    const QSizeF points = pointSize(page);
    if (points.isEmpty() || width <= 0) {
        return {};
    }
    // The height follows the page's proportions: a 595 by 842 page at width 1000 becomes 1000 by
    // 1415. At least 1 keeps a very flat page from vanishing.
    const QSize size(width, qMax(1, qRound(width * points.height() / points.width())));
    if (pdf_) {
        QImage drawn = pdf_->render(page, size);
        return drawn;
    }
    return image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::vector<Spoken::FieldBox> storedFieldBoxes(Store& store, const std::string& documentID) {
    std::vector<Spoken::FieldBox> boxes;
    try {
        store.writer().read([&](Connection& connection) {
            connection.forEachRow(
                "SELECT name, page, bbox_json FROM field WHERE document_id = ? AND "
                "superseded_by IS NULL AND bbox_json IS NOT NULL AND page IS NOT NULL "
                "ORDER BY created_at, id",
                {documentID}, [&](const Row& row) {
                    // With exceptions off, malformed JSON gives a discarded value, which is no
                    // object, so only this row is skipped.
                    const auto json =
                        nlohmann::json::parse(row.get<std::string>(2), nullptr, false);
                    if (!json.is_object()) {
                        return;
                    }
                    const auto number = [&](const char* key) -> std::optional<double> {
                        const auto found = json.find(key);
                        if (found == json.end() || !found->is_number()) {
                            return std::nullopt;
                        }
                        return found->get<double>();
                    };
                    const auto x = number("x");
                    const auto y = number("y");
                    const auto w = number("w");
                    const auto h = number("h");
                    if (!x || !y || !w || !h || *w <= 0 || *h <= 0) {
                        return;
                    }
                    boxes.push_back({.field = row.get<std::string>(0),
                                     .page = row.get<std::int64_t>(1),
                                     .x = *x,
                                     .y = *y,
                                     .width = *w,
                                     .height = *h});
                });
        });
    } catch (const std::exception&) {
        // A failed read drops the boxes gathered so far: the caller gets all usable ones or none,
        // and cannot tell a failure from a document without boxes.
        return {};
    }
    return boxes;
}

} // namespace rz
