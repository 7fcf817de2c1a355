/*
 * Makes imitation scans and gives tests the helpers to judge what is read from them. Text is drawn
 * with pango and cairo onto a turned sheet, copied into a packed RGB bitmap and speckled from a
 * seeded generator; such bitmaps can then be wrapped as the pages of a PDF. Recognised text is
 * compared by edit distance once white space is evened out. The rest handles temporary folders,
 * whole files and shell commands.
 */
#include "ocr/support/ScannedPages.h"

#include "support/CairoBytes.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <pango/pangocairo.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unicode/unistr.h>
#include <unistd.h>

namespace rz::test {

namespace {

// Cairo's 32-bit pixels of an image surface as packed RGB rows.
Bitmap fromSurface(cairo_surface_t* surface) {
    // Drawing still pending must reach the pixel memory before it is read.
    cairo_surface_flush(surface);
    Bitmap bitmap;
    bitmap.width = cairo_image_surface_get_width(surface);
    bitmap.height = cairo_image_surface_get_height(surface);
    bitmap.rgb.resize(static_cast<std::size_t>(bitmap.width * bitmap.height * 3));
    const auto* data = cairo_image_surface_get_data(surface);
    // The stride is in bytes and may exceed four times the width, so rows are found through it and
    // not through the width.
    const int stride = cairo_image_surface_get_stride(surface);
    for (std::int64_t y = 0; y < bitmap.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (std::int64_t x = 0; x < bitmap.width; ++x) {
            auto* pixel = &bitmap.rgb[static_cast<std::size_t>((y * bitmap.width + x) * 3)];
            // Each pixel is one native 32-bit number with red above green above blue: 0x123456
            // gives 0x12, 0x34, 0x56.
            pixel[0] = static_cast<std::uint8_t>(row[x] >> 16);
            pixel[1] = static_cast<std::uint8_t>(row[x] >> 8);
            pixel[2] = static_cast<std::uint8_t>(row[x]);
        }
    }
    return bitmap;
}

// The reverse of fromSurface. It reads three bytes a pixel, so the bitmap must have three
// channels, and the caller must destroy the surface returned.
cairo_surface_t* toSurface(const Bitmap& bitmap) {
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(bitmap.width),
                                               static_cast<int>(bitmap.height));
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (std::int64_t y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (std::int64_t x = 0; x < bitmap.width; ++x) {
            const auto* pixel = &bitmap.rgb[static_cast<std::size_t>((y * bitmap.width + x) * 3)];
            row[x] = 0xFF000000u | (std::uint32_t{pixel[0]} << 16) |
                     (std::uint32_t{pixel[1]} << 8) | pixel[2];
        }
    }
    // Tells cairo that the pixels were changed behind its back, so that it uses no stale copy.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Works in whole code points, so a character outside the basic plane counts as one edit and not
// two. " a \n b " becomes "a b".
std::u32string collapsed(std::string_view text) {
    const auto unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::u32string out;
    bool space = false;
    for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
        const auto c = static_cast<char32_t>(unicode.char32At(i));
        if (c == U' ' || c == U'\n' || c == U'\t' || c == U'\r') {
            // A space is only noted here and written ahead of the next visible character, which
            // drops trailing white space; leading white space is dropped because `out` is still
            // empty.
            space = !out.empty();
            continue;
        }
        if (space) {
            out.push_back(U' ');
            space = false;
        }
        out.push_back(c);
    }
    return out;
}

} // namespace

Bitmap scannedPage(std::string_view text, const ScanOptions& options) {
    // With the default options the page is 1654 by 800 pixels.
    const int width = static_cast<int>(std::lround(options.widthInches * options.dpi));
    const int height = static_cast<int>(std::lround(options.heightInches * options.dpi));
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    auto* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Points from here on, the sheet turned about its centre.
    const double scale = options.dpi / 72.0;
    // Cairo applies the latest transformation to coordinates first: points are scaled to pixels,
    // the centre is moved to the origin, the sheet is turned, then moved back. The scaling must
    // come last in the code because these shifts are in pixels.
    cairo_translate(cr, width / 2.0, height / 2.0);
    cairo_rotate(cr, options.skewDegrees * std::numbers::pi / 180.0);
    cairo_translate(cr, -width / 2.0, -height / 2.0);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    // A font map of its own, released below, so that no font stays cached in
    // cairo once the page is drawn.
    auto* fontMap = pango_cairo_font_map_new();
    auto* context = pango_font_map_create_context(fontMap);
    pango_cairo_update_context(cr, context);
    auto* layout = pango_layout_new(context);
    auto* font = pango_font_description_from_string(options.font.c_str());
    pango_layout_set_font_description(layout, font);
    // Pango counts in units of 1/PANGO_SCALE. Taking off two inches leaves a margin on either
    // side, so the default column is 6.27 inches wide.
    pango_layout_set_width(layout, static_cast<int>((options.widthInches - 2) * 72 * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    cairo_move_to(cr, 72, 54);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(fontMap);
    cairo_destroy(cr);

    auto bitmap = fromSurface(surface);
    cairo_surface_destroy(surface);
    std::mt19937 random(options.seed);
    // About 3969 speckles with the default options. Places may repeat, so slightly fewer pixels
    // may be hit, and a speckle may match the colour already there.
    const auto speckles = static_cast<std::size_t>(options.noise * width * height);
    // Both bounds are inclusive, hence the minus one; the page must have at least one pixel.
    std::uniform_int_distribution<std::size_t> place(0, bitmap.rgb.size() / 3 - 1);
    for (std::size_t i = 0; i < speckles; ++i) {
        const std::uint8_t value = (random() & 1) ? 0 : 255;
        auto* pixel = &bitmap.rgb[place(random) * 3];
        pixel[0] = pixel[1] = pixel[2] = value;
    }
    return bitmap;
}

std::string scannedPdf(const std::vector<Bitmap>& pages, double dpi) {
    std::string pdf;
    // The size given here is only a start, since each page sets its own. The stream callback is
    // handed `pdf` to collect the output.
    auto* surface =
        cairo_pdf_surface_create_for_stream(rz::testing::appendCairoBytes, &pdf, 612, 792);
    for (const auto& page : pages) {
        const double width = static_cast<double>(page.width) * 72 / dpi;
        const double height = static_cast<double>(page.height) * 72 / dpi;
        // Must come before anything is drawn on the page. A width of 1654 pixels at 200 dpi gives
        // 595.44 points.
        cairo_pdf_surface_set_size(surface, width, height);
        auto* cr = cairo_create(surface);
        auto* image = toSurface(page);
        // Makes one unit of drawing equal one bitmap pixel, so the image fills the page exactly.
        cairo_scale(cr, 72 / dpi, 72 / dpi);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        // Drops only this function's reference; the context's source pattern still holds the
        // image.
        cairo_surface_destroy(image);
        cairo_show_page(cr);
        cairo_destroy(cr);
    }
    // Finishing writes the remainder of the PDF through the callback, so `pdf` is complete only
    // after this.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return pdf;
}

// Levenshtein distance kept in two rows instead of a full table. "cat" against "cart" needs one
// insertion over a longer length of 4, giving 0.75.
double similarity(std::string_view a, std::string_view b) {
    const auto x = collapsed(a);
    const auto y = collapsed(b);
    // Avoids dividing by zero. When just one text is empty, the distance equals the other's length
    // and the result is 0.
    if (x.empty() && y.empty()) {
        return 1;
    }
    std::vector<std::size_t> previous(y.size() + 1);
    std::vector<std::size_t> current(y.size() + 1);
    // Row zero: reaching the first j characters of `y` from nothing takes j insertions.
    for (std::size_t j = 0; j <= y.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= x.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            // The cheapest of dropping a character of `x`, inserting one of `y`, or pairing the
            // two, which is free when they match.
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                                   previous[j - 1] + (x[i - 1] == y[j - 1] ? 0u : 1u)});
        }
        // The row just filled becomes `previous`, which is why the final distance is read from
        // there.
        std::swap(previous, current);
    }
    return 1.0 - static_cast<double>(previous[y.size()]) /
                     static_cast<double>(std::max(x.size(), y.size()));
}

TemporaryFolder::TemporaryFolder() {
    // mkdtemp overwrites the six X's in place with the name it created, so the string must be
    // writable and is kept as the path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "rz-ocr-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // The overload taking an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ToolRun runTool(const std::string& command) {
    ToolRun run;
    // The command goes through the shell, so callers must quote paths themselves. The redirection
    // is added at the end and so applies to the last command of a pipeline.
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    std::size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, read);
    }
    const int status = pclose(pipe);
    // pclose gives a wait status, not an exit code. A shell ended by a signal yields -1, the same
    // value as when no pipe could be opened.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace rz::test
