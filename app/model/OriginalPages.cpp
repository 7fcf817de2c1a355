#include "model/OriginalPages.h"

#include <QBuffer>
#include <QPdfDocument>

namespace rz {

OriginalPages::OriginalPages(const QString& extension, QByteArray data) : data_(std::move(data)) {
    if (extension == QStringLiteral("pdf") || data_.startsWith("%PDF")) {
        buffer_ = std::make_unique<QBuffer>(&data_);
        buffer_->open(QIODevice::ReadOnly);
        pdf_ = std::make_unique<QPdfDocument>();
        pdf_->load(buffer_.get());
        if (pdf_->status() != QPdfDocument::Status::Ready) {
            pdf_.reset();
        }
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
    return QSizeF(image_.size());
}

QImage OriginalPages::render(int page, int width) const {
    const QSizeF points = pointSize(page);
    if (points.isEmpty() || width <= 0) {
        return {};
    }
    const QSize size(width, qMax(1, qRound(width * points.height() / points.width())));
    if (pdf_) {
        QImage drawn = pdf_->render(page, size);
        return drawn;
    }
    return image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace rz
