#include "sign/PictureSurface.h"

#include <algorithm>
#include <cstring>

namespace rz {

PictureSurface::Surface PictureSurface::cleared(int width, int height) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    return surface;
}

PictureSurface::Surface PictureSurface::of(const Picture& picture) {
    Surface surface = cleared(static_cast<int>(picture.width), static_cast<int>(picture.height));
    if (!surface ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width * picture.height * 4)) {
        return nullptr;
    }
    cairo_surface_flush(surface.get());
    unsigned char* rows = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const std::uint8_t* pixel = picture.rgba.data();
    for (std::int64_t row = 0; row < picture.height; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(rows + row * stride);
        for (std::int64_t column = 0; column < picture.width; ++column, pixel += 4) {
            const std::uint32_t alpha = pixel[3];
            const auto premultiplied = [&](std::uint8_t colour) {
                return (static_cast<std::uint32_t>(colour) * alpha + 127) / 255;
            };
            out[column] = alpha << 24 | premultiplied(pixel[0]) << 16 |
                          premultiplied(pixel[1]) << 8 | premultiplied(pixel[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

std::vector<std::uint8_t> PictureSurface::premultipliedRGBA(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* rows = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* out = rgba.data();
    for (int row = 0; row < height; ++row) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(rows + row * stride);
        for (int column = 0; column < width; ++column, out += 4) {
            const std::uint32_t value = in[column];
            out[0] = static_cast<std::uint8_t>(value >> 16);
            out[1] = static_cast<std::uint8_t>(value >> 8);
            out[2] = static_cast<std::uint8_t>(value);
            out[3] = static_cast<std::uint8_t>(value >> 24);
        }
    }
    return rgba;
}

Picture PictureSurface::pictureOf(cairo_surface_t* surface) {
    Picture picture;
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    picture.rgba = premultipliedRGBA(surface);
    for (std::size_t at = 0; at < picture.rgba.size(); at += 4) {
        const unsigned alpha = picture.rgba[at + 3];
        for (std::size_t channel = 0; channel < 3; ++channel) {
            std::uint8_t& colour = picture.rgba[at + channel];
            colour =
                alpha == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, colour * 255u / alpha));
        }
    }
    return picture;
}

void PictureSurface::draw(cairo_t* context, cairo_surface_t* picture, double x, double y,
                          double width, double height) {
    const int pixelWidth = cairo_image_surface_get_width(picture);
    const int pixelHeight = cairo_image_surface_get_height(picture);
    if (pixelWidth <= 0 || pixelHeight <= 0 || width <= 0 || height <= 0) {
        return;
    }
    cairo_save(context);
    // The picture's top row goes to the top of the rectangle.
    cairo_translate(context, x, y + height);
    cairo_scale(context, width / pixelWidth, -height / pixelHeight);
    cairo_set_source_surface(context, picture, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(context);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BEST);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(context, 0, 0, pixelWidth, pixelHeight);
    cairo_fill(context);
    cairo_restore(context);
}

} // namespace rz
