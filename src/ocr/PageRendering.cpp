// Pages of a PDF drawn into pictures for recognition: the one part of
// recognition that reads the file itself, which the PDF worker does.

#include "ocr/TextRecognition.h"

#include <algorithm>
#include <cmath>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

namespace rz {

namespace {

// The same scale for rendering every page: the recogniser reads best at
// about 300 dots per inch.
constexpr double recognitionResolution = 300;
constexpr double maximumRenderSide = 4000;

// A page rectangle in default user space, its lower-left corner first.
Rect pageRect(const poppler::rectf& rect) {
    return Rect{std::min(rect.left(), rect.right()), std::min(rect.top(), rect.bottom()),
                std::abs(rect.width()), std::abs(rect.height())};
}

} // namespace

namespace TextReader {

std::int64_t rotationOf(const poppler::page& page) {
    switch (page.orientation()) {
    case poppler::page::landscape:
        return 90;
    case poppler::page::upside_down:
        return 180;
    case poppler::page::seascape:
        return 270;
    case poppler::page::portrait:
        break;
    }
    return 0;
}

std::optional<Bitmap> render(const poppler::page& page, double dpi) {
    // Poppler draws the part of the page a viewer shows (the crop box),
    // upright.
    const auto shown = pageRect(page.page_rect(poppler::crop_box));
    const auto rotation = rotationOf(page);
    const double width = rotation % 180 == 0 ? shown.width : shown.height;
    const double height = rotation % 180 == 0 ? shown.height : shown.width;
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(dpi) || !(dpi > 0)) {
        return std::nullopt;
    }
    double scale = dpi / 72.0;
    const double longer = std::max(width, height);
    if (longer * scale > maximumRenderSide) {
        scale = maximumRenderSide / longer;
    }
    const double pixelWidth = std::trunc(width * scale);
    const double pixelHeight = std::trunc(height * scale);
    if (!(pixelWidth >= 1) || !(pixelHeight >= 1)) {
        return std::nullopt;
    }
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing |
                              poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_bgr24);
    const auto image =
        renderer.render_page(&page, 72.0 * scale, 72.0 * scale, 0, 0, static_cast<int>(pixelWidth),
                             static_cast<int>(pixelHeight));
    if (!image.is_valid() || image.format() != poppler::image::format_bgr24 || image.width() < 1 ||
        image.height() < 1) {
        return std::nullopt;
    }
    Bitmap bitmap;
    bitmap.width = image.width();
    bitmap.height = image.height();
    const auto* data = reinterpret_cast<const std::uint8_t*>(image.const_data());
    const auto row = [&](std::int64_t y) { return data + y * image.bytes_per_row(); };
    // Most pages have no colour: they are kept as grey, a third of the size.
    bool grey = true;
    for (std::int64_t y = 0; y < bitmap.height && grey; ++y) {
        const auto* source = row(y);
        for (std::int64_t x = 0; x < bitmap.width && grey; ++x, source += 3) {
            grey = source[0] == source[1] && source[1] == source[2];
        }
    }
    bitmap.channels = grey ? 1 : 3;
    bitmap.rgb.resize(static_cast<std::size_t>(bitmap.width * bitmap.height * bitmap.channels));
    for (std::int64_t y = 0; y < bitmap.height; ++y) {
        const auto* source = row(y);
        auto* target = bitmap.rgb.data() + y * bitmap.width * bitmap.channels;
        for (std::int64_t x = 0; x < bitmap.width; ++x) {
            if (grey) {
                target[x] = source[3 * x];
            } else {
                target[3 * x] = source[3 * x + 2];
                target[3 * x + 1] = source[3 * x + 1];
                target[3 * x + 2] = source[3 * x];
            }
        }
    }
    return bitmap;
}

std::optional<RenderedPage> renderForRecognition(const poppler::page& page) {
    auto image = render(page, recognitionResolution);
    if (!image) {
        return std::nullopt;
    }
    return RenderedPage{std::move(*image), rotationOf(page),
                        pageRect(page.page_rect(poppler::crop_box)),
                        pageRect(page.page_rect(poppler::media_box))};
}

} // namespace TextReader

} // namespace rz
