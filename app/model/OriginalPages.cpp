#include "model/OriginalPages.h"

#include "ocr/TextDocument.h"
#include "originalpdf/OriginalPdf.h"
#include "store/Store.h"

#include <QBuffer>
#include <QImageReader>
#include <cmath>

namespace rz {

OriginalPages::OriginalPages(const QString& extension, QByteArray data) : data_(std::move(data)) {
    if (extension == QStringLiteral("pdf") || data_.startsWith("%PDF")) {
        // Without the Qt PDF module (its absence is in the log) a PDF shows
        // no page, as one that does not open.
        if (const OriginalPdfModule* module = OriginalPdfModule::get()) {
            pdf_.reset(module->open(data_));
        }
        return;
    }
    // Upright as its orientation mark says, as the reader stood it before
    // reading it: the boxes of its words are measured on the upright picture.
    QBuffer bytes(&data_);
    bytes.open(QIODevice::ReadOnly);
    QImageReader reader(&bytes);
    reader.setAutoTransform(true);
    image_ = reader.read();
}

OriginalPages::~OriginalPages() = default;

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

QSizeF OriginalPages::shownSize(int page, const std::vector<QSizeF>& read) const {
    const QSizeF own = pointSize(page);
    if (pdf_ || own.isEmpty() || page < 0 || static_cast<std::size_t>(page) >= read.size()) {
        return own;
    }
    const QSizeF asRead = read[static_cast<std::size_t>(page)];
    if (!(asRead.width() > 0) || !(asRead.height() > 0) || !std::isfinite(asRead.width()) ||
        !std::isfinite(asRead.height())) {
        return own;
    }
    // The same picture at another scale, to within a pixel; a page read
    // turned a quarter (or another picture) is not.
    const double heightAsRead = own.width() * asRead.height() / asRead.width();
    if (!(std::abs(heightAsRead - own.height()) <= 1.0)) {
        return own;
    }
    return asRead;
}

std::vector<QSizeF> readPageSizes(Store& store, const std::string& documentID) {
    std::vector<QSizeF> sizes;
    try {
        const auto bytes = store.readFile("derived/" + documentID + "/text.json");
        const auto text = TextDocument::fromJson(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        for (const auto& page : text.pages) {
            if (page.index < 0 || page.index > 10000) {
                continue;
            }
            const auto at = static_cast<std::size_t>(page.index);
            if (sizes.size() <= at) {
                sizes.resize(at + 1);
            }
            sizes[at] = QSizeF(page.width_pt, page.height_pt);
        }
    } catch (const std::exception&) {
        return {};
    }
    return sizes;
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
