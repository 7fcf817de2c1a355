/*
 * Turns the model's cover preview into page sizes for QML and paints single pages on demand.
 * modelUpdated() reopens the PDF when the preview's id changes and emits changed(); each
 * CoverPageImage bound to it then drops its cached image and asks render() for a new one at its
 * next paint.
 */
#include "HandOver/CoverPreviewPages.h"

#include "HandOver/HandOverFacet.h"
#include "model/AppModel.h"
#include "model/OriginalPages.h"

#include <QPainter>
#include <QQuickWindow>
#include <QVariantMap>
#include <cmath>

namespace rz {

CoverPreviewPages::CoverPreviewPages(QObject* parent)
    : ModelPresenter({&HandOverFacet::coverPreviewChanged}, parent) {}

CoverPreviewPages::~CoverPreviewPages() = default;

void CoverPreviewPages::modelUpdated() {
    const std::optional<CoverPreview> preview =
        model_ ? model_->handOver().coverPreview() : std::optional<CoverPreview>();
    const QString id = preview ? preview->id : QString();
    // The id alone decides whether the PDF is opened again, so new bytes under an unchanged id are
    // not picked up.
    if (id == previewID_) {
        return;
    }
    previewID_ = id;
    title_ = preview ? preview->title : QString();
    pages_.clear();
    pdf_.reset();
    if (preview) {
        pdf_ = std::make_shared<OriginalPages>(QStringLiteral("pdf"), preview->pdf);
        for (int page = 0; page < pdf_->count(); ++page) {
            const QSizeF size = pdf_->pointSize(page);
            pages_.append(QVariantMap{{QStringLiteral("width"), size.width()},
                                      {QStringLiteral("height"), size.height()}});
        }
    }
    Q_EMIT changed();
}

QImage CoverPreviewPages::render(int page, int width) const {
    if (!pdf_ || page < 0 || page >= pdf_->count() || width <= 0) {
        return {};
    }
    return pdf_->render(page, width);
}

void CoverPreviewPages::close() {
    if (model_) {
        model_->handOver().setCoverPreview(std::nullopt);
    }
}

CoverPageImage::CoverPageImage(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void CoverPageImage::setPreview(CoverPreviewPages* preview) {
    if (preview_ == preview) {
        return;
    }
    // Without this, the former preview's changes would still clear this item's image.
    if (preview_) {
        disconnect(preview_, nullptr, this, nullptr);
    }
    preview_ = preview;
    if (preview_) {
        connect(preview_, &ModelPresenter::changed, this, [this] {
            drawn_ = QImage();
            update();
        });
    }
    drawn_ = QImage();
    update();
    Q_EMIT previewChanged();
}

void CoverPageImage::setPage(int page) {
    if (page_ == page) {
        return;
    }
    page_ = page;
    drawn_ = QImage();
    update();
    Q_EMIT pageChanged();
}

void CoverPageImage::paint(QPainter* painter) {
    if (!preview_) {
        return;
    }
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rounded up to whole device pixels: a width of 300.5 at ratio 1.5 is 450.75, so 451 are
    // drawn.
    const int pixels = static_cast<int>(std::ceil(width() * ratio));
    // Only the width is compared, since render() takes no height; a new page or preview has
    // already cleared the image. A null result is not remembered, so the next paint tries again.
    if (drawn_.isNull() || drawn_.width() != pixels) {
        drawn_ = preview_->render(page_, pixels);
    }
    if (!drawn_.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(boundingRect(), drawn_);
    }
}

} // namespace rz
