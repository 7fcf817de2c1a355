/*
 * Draws a Document either as a one-page vector PDF or as a degraded PNG of the same layout. Both
 * go through draw, which works in points, so the scan sets up its pixel transform first. The scan
 * is then reduced to grey, warped, blurred, grained and shaded in plain arrays, and written back
 * into the same cairo surface for encoding. Its randomness comes from two generators seeded by the
 * document, so adding, removing or reordering a draw changes the pages produced.
 */
#include "Render.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <pango/pangocairo.h>
#include <random>
#include <vector>

namespace extraction_bench {
namespace {

// Cairo hands over the output in pieces, so each call appends to the string behind closure. The
// length is passed on because the bytes may contain zeros.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

const char* familyOf(const Document& document) {
    if (document.language == "ar") {
        return document.seed % 2 ? "Noto Naskh Arabic" : "Noto Sans Arabic";
    }
    static const char* families[] = {"DejaVu Sans", "DejaVu Serif", "Noto Sans",
                                     "DejaVu Sans Condensed"};
    return families[document.seed % 4];
}

// Draws every run of the document in points on `cr`.
void draw(cairo_t* cr, const Document& document) {
    auto* fontMap = pango_cairo_font_map_new();
    auto* context = pango_font_map_create_context(fontMap);
    // Takes over the transform already set on cr, so text is measured for the scale and rotation
    // it will be drawn at.
    pango_cairo_update_context(cr, context);
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
    for (const Placed& item : document.items) {
        auto* layout = pango_layout_new(context);
        auto* font = pango_font_description_new();
        pango_font_description_set_family(font, familyOf(document));
        pango_font_description_set_weight(font,
                                          item.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        // An absolute size is in the units of cr, here points. A plain font size would also be
        // scaled by the font map's resolution and no longer fit the item positions.
        pango_font_description_set_absolute_size(font, item.size * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, item.text.c_str(), static_cast<int>(item.text.size()));
        int width = 0;
        int height = 0;
        pango_layout_get_size(layout, &width, &height);
        // For a right-aligned item x is the right edge. Pango measures in 1/1024 units: with x 500
        // and a width of 61440, the text is 60 wide and starts at 440.
        const double x = item.right ? item.x - static_cast<double>(width) / PANGO_SCALE : item.x;
        cairo_move_to(cr, x, item.y);
        pango_cairo_show_layout(cr, layout);
        pango_font_description_free(font);
        g_object_unref(layout);
    }
    g_object_unref(context);
    g_object_unref(fontMap);
}

// A phone photo of a page rather than a flat scan: about one document in
// three, chosen by its seed so that every run draws the same pages.
bool photographed(const Document& document) {
    return document.seed % 3 == 0;
}

// The page seen from below its bottom edge: each row is narrowed towards the
// top (keystone) and shifted a little sideways, the table showing at the
// sides.
void keystone(std::vector<std::uint8_t>& grey, int width, int height, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    const double narrowing = 0.03 + 0.05 * unit(random);
    const double lean = (unit(random) - 0.5) * 0.03 * width;
    const bool fromAbove = unit(random) < 0.3;
    // The rows are rewritten in place, so the blend must read from a copy or it would pick up
    // pixels already moved.
    const std::vector<std::uint8_t> source = grey;
    for (int y = 0; y < height; ++y) {
        const double v = static_cast<double>(y) / std::max(1, height - 1);
        // Runs from 1 at the narrowed edge to 0 at the opposite one, which keeps its full width.
        // In about three pages of ten the narrowed edge is the bottom.
        const double far = fromAbove ? v : 1 - v;
        const double scale = 1 - narrowing * far;
        for (int x = 0; x < width; ++x) {
            // Works backwards from the output pixel to its source, so no gaps open up. With width
            // 1000, scale 0.95 and no lean, x 100 reads from 78.9, while x 0 reads from -26.3 and
            // shows the table.
            const double sx = width / 2.0 + (x - width / 2.0) / scale - lean * far;
            const int left = static_cast<int>(std::floor(sx));
            const double t = sx - left;
            std::uint8_t& out = grey[static_cast<std::size_t>(y) * width + x];
            // The blend needs both left and left + 1 inside the row.
            if (left < 0 || left + 1 >= width) {
                out = 70; // the table beside the page
                continue;
            }
            const std::size_t at = static_cast<std::size_t>(y) * width + left;
            out = static_cast<std::uint8_t>(std::lround((1 - t) * source[at] + t * source[at + 1]));
        }
    }
}

// The light of a room: a soft shadow (a hand or the phone) falling over one
// corner, darker edges, a slight extra blur from a hand that moved, and the
// blocks and ringing of a strongly compressed JPEG.
void roomLightAndCompression(std::vector<double>& value, int width, int height,
                             std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0, 1);
    const double cx = unit(random) < 0.5 ? 0 : width;
    const double cy = unit(random) < 0.5 ? 0 : height;
    const double reach = (0.35 + 0.3 * unit(random)) * std::max(width, height);
    const double depth = 0.2 + 0.2 * unit(random);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = std::hypot(x - cx, y - cy) / reach;
            // Deepest at the chosen corner and fading to nothing at reach, so the shadow ends
            // without a step. With depth 0.3, a pixel halfway out loses 0.225 of its light.
            const double shadow = d < 1 ? depth * (1 - d * d) : 0;
            const double ex = 2.0 * x / width - 1;
            const double ey = 2.0 * y / height - 1;
            // Nothing at the centre, 0.06 at the middle of an edge and 0.12 in the corners.
            const double vignette = 0.12 * (ex * ex + ey * ey) / 2;
            value[static_cast<std::size_t>(y) * width + x] *= (1 - shadow) * (1 - vignette);
        }
    }
    const std::vector<double> sharp = value;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int dx = -1; dx <= 1; ++dx) {
                sum +=
                    sharp[static_cast<std::size_t>(y) * width + std::clamp(x + dx, 0, width - 1)];
            }
            value[static_cast<std::size_t>(y) * width + x] = sum / 3;
        }
    }
    // Each 8 by 8 block keeps its mean and coarse steps around it.
    const double step = 10 + 8 * unit(random);
    // Blocks at the right and bottom edges may be smaller than 8 by 8, hence the counted mean.
    for (int by = 0; by < height; by += 8) {
        for (int bx = 0; bx < width; bx += 8) {
            double mean = 0;
            int count = 0;
            for (int y = by; y < std::min(by + 8, height); ++y) {
                for (int x = bx; x < std::min(bx + 8, width); ++x) {
                    mean += value[static_cast<std::size_t>(y) * width + x];
                    ++count;
                }
            }
            mean /= count;
            // Shifts the whole block by up to 2 grey levels either way, which makes its borders
            // visible against its neighbours.
            const double drift = (unit(random) - 0.5) * 4;
            for (int y = by; y < std::min(by + 8, height); ++y) {
                for (int x = bx; x < std::min(bx + 8, width); ++x) {
                    double& v = value[static_cast<std::size_t>(y) * width + x];
                    // Differences under half a step vanish into the mean. With step 12 and mean
                    // 200, a value of 185 is -1.25 steps away, rounds to -1 and becomes 188 plus
                    // the drift.
                    v = mean + drift + step * std::round((v - mean) / step);
                }
            }
        }
    }
}

} // namespace

std::string pdfOf(const Document& document) {
    std::string pdf;
    auto* surface =
        cairo_pdf_surface_create_for_stream(appendBytes, &pdf, document.width, document.height);
    auto* cr = cairo_create(surface);
    draw(cr, document);
    cairo_destroy(cr);
    // Finishing writes out the rest of the PDF through appendBytes, so the string must still exist
    // here and is complete only afterwards.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

std::string scanOf(const Document& document, double dpi) {
    const double scale = dpi / 72.0;
    const int pageWidth = static_cast<int>(std::lround(document.width * scale));
    const int pageHeight = static_cast<int>(std::lround(document.height * scale));
    const bool sideways = document.quarterTurns % 2 == 1;
    // An odd number of quarter turns swaps the sides: a 595 by 842 point page at 150 dpi is 1240
    // by 1754 pixels upright and 1754 by 1240 sideways.
    const int width = sideways ? pageHeight : pageWidth;
    const int height = sideways ? pageWidth : pageHeight;
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    auto* cr = cairo_create(surface);
    // The paper is slightly off-white under a phone's light.
    cairo_set_source_rgb(cr, 0.96, 0.95, 0.92);
    cairo_paint(cr);
    // Cairo applies these to the drawing last to first: points become pixels, the page centre
    // moves to the origin, the page turns there, then moves to the image centre. Another order
    // would swing the page out of the image.
    cairo_translate(cr, width / 2.0, height / 2.0);
    cairo_rotate(cr, (document.quarterTurns * 90 + document.skew) * std::numbers::pi / 180.0);
    cairo_translate(cr, -pageWidth / 2.0, -pageHeight / 2.0);
    cairo_scale(cr, scale, scale);
    draw(cr, document);
    cairo_destroy(cr);
    // Pending drawing must reach the pixels before they are read directly.
    cairo_surface_flush(surface);

    // Blur (the lens), grain and speckles (the sensor and the paper).
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            // The weights add up to 10, so white stays 255 and the result fits a byte.
            grey[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(
                (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10);
        }
    }
    // Separate from the generator below, so the photo effects do not shift the sequence of grain
    // and speckles.
    std::mt19937 photoRandom(document.seed ^ 0x9e3779b9u);
    const bool photo = photographed(document);
    if (photo) {
        keystone(grey, width, height, photoRandom);
    }
    std::vector<double> value(grey.size());
    std::mt19937 random(document.seed);
    std::normal_distribution<double> grain(0, 9);
    std::uniform_real_distribution<double> unit(0, 1);
    const double shade = 0.04 * unit(random);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            double weight = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = std::clamp(x + dx, 0, width - 1);
                    const int sy = std::clamp(y + dy, 0, height - 1);
                    // A 3 by 3 blur weighted 4, 2 and 1, 16 in all. Clamped coordinates repeat the
                    // border pixels, so the edges do not darken.
                    const double w = (dx == 0 && dy == 0) ? 4 : (dx == 0 || dy == 0) ? 2 : 1;
                    sum += w * grey[static_cast<std::size_t>(sy) * width + sx];
                    weight += w;
                }
            }
            // A light falling off towards one side, as under a lamp.
            double v = sum / weight * (1 - shade * x / width) + grain(random);
            if (unit(random) < 0.0015) {
                v = unit(random) < 0.5 ? 30 : 250;
            }
            value[static_cast<std::size_t>(y) * width + x] = v;
        }
    }
    if (photo) {
        // Comes after the grain, so the block rounding coarsens the noise too, as compressing a
        // finished photo would.
        roomLightAndCompression(value, width, height, photoRandom);
    }
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            // Grain can push values below 0 or above 255. They are limited before the cast, since
            // converting a negative double to unsigned is undefined.
            const auto v = static_cast<std::uint32_t>(
                std::clamp(value[static_cast<std::size_t>(y) * width + x], 0.0, 255.0));
            row[x] = 0xFF000000u | (v << 16) | (v << 8) | v;
        }
    }
    // Tells cairo that the pixels were changed behind its back, before it reads them for the PNG.
    cairo_surface_mark_dirty(surface);
    std::string png;
    cairo_surface_write_to_png_stream(surface, appendBytes, &png);
    cairo_surface_destroy(surface);
    return png;
}

} // namespace extraction_bench
