/*
 * Renders signing pages to bitmaps through cairo and paints them in a QML item. `drawnPage` makes
 * one picture, `PageImages` keeps it by page number until `show` brings other pages, and
 * `PageImage` asks its presenter for it at paint time and stretches it to the item. A presenter's
 * changes reach the item through a helper object the item owns.
 */
#include "Sign/PageImages.h"

#include <QPainter>
#include <cairo.h>

namespace rz {

QImage drawnPage(const Signing::Page& page, double pixelsPerPoint) {
    const double pixelsWide = page.width * pixelsPerPoint;
    const double pixelsHigh = page.height * pixelsPerPoint;
    // A page that no bitmap can hold shows as an empty page.
    if (!(pixelsWide >= 1 && pixelsHigh >= 1 && pixelsWide < 20000 && pixelsHigh < 20000)) {
        return {};
    }
    QImage image(static_cast<int>(pixelsWide), static_cast<int>(pixelsHigh),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::white);
    // Cairo draws straight into the image's own memory, so the image must outlive the surface.
    // Both formats are 32-bit premultiplied ARGB, which is why no conversion follows.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, image.width(), image.height(),
        static_cast<int>(image.bytesPerLine()));
    cairo_t* context = cairo_create(surface);
    cairo_scale(context, pixelsPerPoint, pixelsPerPoint);
    // The page's own space: origin at its lower-left corner, y upward.
    cairo_translate(context, 0, page.height);
    // With a page 800 points high at scale 2, y = 0 lands on pixel row 1600 and y = 800 on row 0.
    cairo_scale(context, 1, -1);
    if (page.draw) {
        page.draw(context);
    }
    cairo_destroy(context);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return image;
}

void PageImages::show(std::vector<Signing::Page> pages) {
    pages_ = std::move(pages);
    images_.clear();
    drawn_ = 0;
}

QImage PageImages::image(int page) {
    if (!shown(page))
        return {};
    if (const auto kept = images_.find(page); kept != images_.end())
        return kept->second;
    QImage image = drawnPage(pages_[index(page)], pixelsPerPoint_);
    if (!image.isNull())
        ++drawn_;
    // A page no bitmap can hold is not tried again.
    images_[page] = image;
    return image;
}

PageImage::PageImage(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void PageImage::setPresenter(QObject* presenter) {
    if (presenter_ == presenter)
        return;
    // Deleting the helper ends the former presenter's redraw calls. The pointer then reads null,
    // also when the new presenter is no `PageImageSource`.
    delete following_;
    presenter_ = presenter;
    if (auto* source = dynamic_cast<PageImageSource*>(presenter)) {
        following_ = new QObject(this);
        source->followPictures(following_, [this] { update(); });
    }
    Q_EMIT presenterChanged();
    update();
}

void PageImage::setPage(int page) {
    if (page_ == page)
        return;
    page_ = page;
    Q_EMIT pageChanged();
    update();
}

void PageImage::paint(QPainter* painter) {
    auto* source = dynamic_cast<PageImageSource*>(presenter_.data());
    if (!source)
        return;
    // A page that cannot be drawn stays blank; what goes on it still shows.
    const QImage image = source->pageImage(page_);
    if (image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(0, 0, width(), height()), image);
}

} // namespace rz
