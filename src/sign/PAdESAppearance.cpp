/*
 * Turns a signature's picture and caption into PDF objects for a form XObject. Rendering measures
 * the caption first, because its width and height fix the box, then adds the picture, then the
 * text, and last the form that refers to them. Text goes in as Helvetica when all of it fits
 * Windows-1252, and otherwise as a drawn picture laid out on the same baselines. Object numbers
 * come from the caller's allocate function, and the finished objects are handed back for the
 * caller to write.
 */
#include "sign/PAdESAppearance.h"

#include "core/Windows1252.h"
#include "sign/PictureSurface.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <pango/pangocairo.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/utf8.h>
#include <zlib.h>

namespace rz::PAdES {
namespace {

// Font sizes in points. They are written with no decimals in the content stream, so a fraction
// here would be rounded there but not in the measuring.
constexpr double captionSize = 9;
constexpr double signedLineSize = 7;
// Distances in points shared by render and picture; both place their baselines with them, so the
// two forms of the caption line up.
constexpr double lineStep = 11;
constexpr double firstBaseline = 12;
// The longest side, in pixels, of an embedded image; larger ones are scaled down.
constexpr double maximumImageSide = 1600;
// Four pixels a point come to 288 pixels an inch.
constexpr double picturePixelsPerPoint = 4;
// Passed to Pango through data(), so it has to remain a literal with its closing zero byte. It
// also has to match the /BaseFont that render writes, because the box is sized from widths
// measured in this font.
constexpr std::string_view appearanceFont = "Helvetica";

struct LayoutFree {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutFree>;

// A line laid out in the appearance font at its size, at 72 units an inch
// and without hinting, so that widths are in points.
Layout appearanceLayout(PangoContext* context, const Appearance::Line& line) {
    // At 72 units an inch one unit is one point. Hinting is switched off since it would round the
    // advances to whole pixels.
    pango_cairo_context_set_resolution(context, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_changed(context);
    Layout layout(pango_layout_new(context));
    PangoFontDescription* font = pango_font_description_from_string(appearanceFont.data());
    // An absolute size is in device units and so is not scaled by the resolution again;
    // PANGO_SCALE converts it to Pango's own units.
    pango_font_description_set_absolute_size(font, line.size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    pango_layout_set_text(layout.get(), line.text.data(), static_cast<int>(line.text.size()));
    return layout;
}

std::string fixed(double value, int decimals) {
    // fmt writes a point as the decimal mark whatever the locale, as PDF syntax needs.
    // fixed(12.3456, 2) gives "12.35".
    return fmt::format("{:.{}f}", value, decimals);
}

// The image XObject's stream tail and its data: compressed when flate gives
// something, raw otherwise.
std::pair<std::string, DER::Bytes> imageStream(DER::Bytes data) {
    // The tail carries the length of the very bytes returned with it, and leaves the dictionary
    // open for the caller to close.
    if (std::optional<DER::Bytes> compressed = Appearance::flate(data)) {
        return {" /Filter /FlateDecode /Length " + std::to_string(compressed->size()),
                std::move(*compressed)};
    }
    return {" /Length " + std::to_string(data.size()), std::move(data)};
}

} // namespace

std::optional<std::string> Appearance::windows1252(std::string_view text) {
    std::string encoded;
    encoded.reserve(text.size());
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (at < length) {
        UChar32 point = 0;
        // Advances `at` past one character and sets a negative point for malformed UTF-8.
        U8_NEXT(text.data(), at, length, point);
        if (point < 0) {
            return std::nullopt;
        }
        const std::optional<unsigned char> byte = windows1252Byte(static_cast<char32_t>(point));
        // One character without a Windows-1252 byte makes the whole text absent; nothing is
        // dropped or replaced. render relies on this to choose between font and picture.
        if (!byte) {
            return std::nullopt;
        }
        encoded += static_cast<char>(*byte);
    }
    return encoded;
}

std::string Appearance::signedLine(std::string_view signer, Instant date) {
    UErrorCode status = U_ZERO_ERROR;
    // The fixed locale keeps the month name in English whatever the interface language.
    icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8("d MMM yyyy"),
                                 icu::Locale("en_US_POSIX"), status);
    std::string day;
    if (U_SUCCESS(status)) {
        // The day is the one in the machine's own time zone, so near midnight it can differ from
        // the UTC day.
        format.adoptTimeZone(icu::TimeZone::createDefault());
        const auto milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
        icu::UnicodeString text;
        format.format(static_cast<UDate>(milliseconds), text);
        text.toUTF8String(day);
    }
    // The two bytes are the UTF-8 middle dot, which Windows-1252 has as well, so it does not by
    // itself force the picture form. If ICU fails, the day is left empty.
    return "Cryptographically signed \xC2\xB7 " + std::string(signer) + " \xC2\xB7 " + day;
}

std::string Appearance::literal(std::string_view text) {
    const std::optional<std::string> encoded = windows1252(text);
    if (!encoded) {
        return "()";
    }
    std::string written = "(";
    for (const char c : *encoded) {
        const auto byte = static_cast<unsigned char>(c);
        // Parentheses and backslashes delimit or escape inside a PDF string, so each gets a
        // backslash in front.
        if (c == '(' || c == ')' || c == '\\') {
            written += '\\';
            written += c;
        } else if (byte < 32 || byte > 126) {
            // Three octal digits in full, so that a digit following in the text is not read as
            // part of the code. The byte e9 is written \351.
            written += fmt::format("\\{:03o}", byte);
        } else {
            written += c;
        }
    }
    return written + ")";
}

double Appearance::width(const Line& line) {
    PangoFontMap* fonts = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(fonts);
    const Layout layout = appearanceLayout(context, line);
    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    // The layout holds its own reference to the context, so letting go of this one first does no
    // harm.
    g_object_unref(context);
    // Extents come in Pango units, PANGO_SCALE to the point.
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

std::optional<Picture> Appearance::picture(const std::vector<Line>& lines, double width,
                                           double height) {
    const double pixelWidth = std::floor(picturePixelsPerPoint * width);
    const double pixelHeight = std::floor(picturePixelsPerPoint * height);
    // Written as a negated test so that a NaN size, for which each comparison is false, is refused
    // too. 32767 is the largest side a cairo image surface takes.
    if (!(pixelWidth >= 1 && pixelHeight >= 1 && pixelWidth <= 32767 && pixelHeight <= 32767)) {
        return std::nullopt;
    }
    const PictureSurface::Surface surface =
        PictureSurface::cleared(static_cast<int>(pixelWidth), static_cast<int>(pixelHeight));
    if (!surface) {
        return std::nullopt;
    }
    const PictureSurface::Context context(cairo_create(surface.get()));
    // From here on drawing is in points: a box 100.3 points wide has floor(401.2) = 401 pixels.
    cairo_scale(context.get(), picturePixelsPerPoint, picturePixelsPerPoint);
    // The same colour as the `rg` operator in render, so both forms of the caption look alike.
    cairo_set_source_rgba(context.get(), 0.42, 0.40, 0.36, 1);
    // Made after the scaling, because the Pango context takes up the cairo transformation in force
    // at this moment.
    PangoContext* pango = pango_cairo_create_context(context.get());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Layout layout = appearanceLayout(pango, lines[i]);
        // The baseline the font text would have, T - 12 - 11i above the
        // bottom, counted here from the top.
        cairo_move_to(context.get(), 0, firstBaseline + lineStep * static_cast<double>(i));
        pango_cairo_show_layout_line(context.get(),
                                     pango_layout_get_line_readonly(layout.get(), 0));
    }
    g_object_unref(pango);
    // A cairo context keeps its first error and ignores later drawing, so one check here covers
    // all the lines.
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
        return std::nullopt;
    }
    return PictureSurface::pictureOf(surface.get());
}

std::pair<std::int64_t, std::vector<Appearance::Object>>
Appearance::imageObjects(const Picture& image, const Allocate& allocate) {
    // Shrinks but never enlarges: 3200 by 1000 pixels is scaled by 0.5 to 1600 by 500. A very thin
    // image keeps at least one pixel each way.
    const double longer = static_cast<double>(std::max(image.width, image.height));
    const double scale = std::min(1.0, maximumImageSide / std::max(longer, 1.0));
    const int width =
        std::max(1, static_cast<int>(std::floor(static_cast<double>(image.width) * scale)));
    const int height =
        std::max(1, static_cast<int>(std::floor(static_cast<double>(image.height) * scale)));

    // Both buffers start as zeros. If a surface cannot be made they stay so, and the image is
    // written fully transparent instead of failing the call.
    DER::Bytes colours(static_cast<std::size_t>(width) * height * 3);
    DER::Bytes alphas(static_cast<std::size_t>(width) * height);
    const PictureSurface::Surface source = PictureSurface::of(image);
    const PictureSurface::Surface bitmap = PictureSurface::cleared(width, height);
    if (source && bitmap) {
        const PictureSurface::Context context(cairo_create(bitmap.get()));
        cairo_scale(context.get(), static_cast<double>(width) / static_cast<double>(image.width),
                    static_cast<double>(height) / static_cast<double>(image.height));
        cairo_set_source_surface(context.get(), source.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(context.get()), CAIRO_FILTER_BEST);
        // Repeats the edge pixels outward, so the filter does not blend the border with
        // transparent surroundings.
        cairo_pattern_set_extend(cairo_get_source(context.get()), CAIRO_EXTEND_PAD);
        cairo_paint(context.get());
        const std::vector<std::uint8_t> rgba = PictureSurface::premultipliedRGBA(bitmap.get());
        for (std::size_t pixel = 0; pixel < alphas.size(); ++pixel) {
            const unsigned alpha = rgba[pixel * 4 + 3];
            alphas[pixel] = static_cast<std::uint8_t>(alpha);
            for (std::size_t channel = 0; channel < 3; ++channel) {
                const unsigned colour = rgba[pixel * 4 + channel];
                // Undoes the premultiplication, since a PDF image holds plain colours with the
                // alpha in a separate mask. Colour 64 at alpha 128 gives 64 * 255 / 128 = 127.
                // Alpha 0 has no colour to recover and would divide by zero.
                colours[pixel * 3 + channel] =
                    alpha == 0 ? 0
                               : static_cast<std::uint8_t>(std::min(255u, colour * 255u / alpha));
            }
        }
    }

    // Both numbers are taken before the dictionaries are built, because the picture names its mask
    // under /SMask.
    const std::int64_t mask = allocate();
    const std::int64_t picture = allocate();
    auto [alphaTail, alphaStream] = imageStream(std::move(alphas));
    auto [colourTail, colourStream] = imageStream(std::move(colours));
    const std::string size =
        " /Width " + std::to_string(width) + " /Height " + std::to_string(height);
    std::vector<Object> objects;
    objects.push_back({mask,
                       "<< /Type /XObject /Subtype /Image" + size +
                           " /ColorSpace /DeviceGray /BitsPerComponent 8" + alphaTail + " >>",
                       std::move(alphaStream)});
    objects.push_back({picture,
                       "<< /Type /XObject /Subtype /Image" + size +
                           " /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask " +
                           std::to_string(mask) + " 0 R" + colourTail + " >>",
                       std::move(colourStream)});
    // The number returned is the colour image's; the mask is reached through it.
    return {picture, std::move(objects)};
}

std::optional<DER::Bytes> Appearance::flate(DER::ByteView bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    // compressBound gives the worst case, so the output fits; compress2 then sets `length` to the
    // size used and the buffer is cut to it. The zlib wrapper it writes is what /FlateDecode
    // reads.
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    DER::Bytes compressed(length);
    if (compress2(compressed.data(), &length, bytes.data(), static_cast<uLong>(bytes.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK ||
        length == 0) {
        return std::nullopt;
    }
    compressed.resize(length);
    return compressed;
}

Appearance::Drawn Appearance::render(std::string_view signer, Instant date,
                                     const Allocate& allocate) const {
    std::vector<Line> lines;
    // Empty caption entries take no line, so they leave no gap.
    for (const std::string& entry : caption) {
        if (!entry.empty()) {
            lines.push_back({entry, captionSize});
        }
    }
    if (withSignedLine) {
        lines.push_back({signedLine(signer, date), signedLineSize});
    }
    const auto count = static_cast<double>(lines.size());

    double widest = 0;
    for (const Line& line : lines) {
        widest = std::max(widest, width(line));
    }
    // The box grows past the wished width when a line needs it; the extra point keeps the last
    // glyph clear of the edge.
    const double boxWidth = std::max(rect.width, widest + 1);
    const double band = lines.empty() ? 0 : (count - 1) * lineStep + firstBaseline + 3;

    Drawn drawn;
    std::string content;
    std::vector<std::string> images;
    if (png) {
        // A picture that does not decode is left out and the caption is still drawn.
        if (const std::optional<Picture> image = Picture::decode(*png)) {
            auto [imageNumber, objects] = imageObjects(*image, allocate);
            images.push_back("/Im1 " + std::to_string(imageNumber) + " 0 R");
            std::move(objects.begin(), objects.end(), std::back_inserter(drawn.objects));
            // Fits the picture into the rectangle with its proportions kept. 400 by 200 pixels in
            // 200 by 50 points would be 100 high, so the height becomes 50 and the width 100.
            const double aspect = static_cast<double>(image->width) /
                                  static_cast<double>(image->height <= 1 ? 1 : image->height);
            double pictureWidth = rect.width;
            double pictureHeight = pictureWidth / aspect;
            if (pictureHeight > rect.height) {
                pictureHeight = rect.height;
                pictureWidth = aspect * pictureHeight;
            }
            // An image is drawn as a unit square, so the matrix gives its size and lifts it above
            // the caption band.
            content += "q " + fixed(pictureWidth, 3) + " 0 0 " + fixed(pictureHeight, 3) + " " +
                       fixed(0, 3) + " " + fixed(band, 3) + " cm /Im1 Do Q\n";
        }
    }

    std::string fontResource;
    // The choice is made for the caption as a whole, so lines in the font and lines in a picture
    // are not mixed.
    const bool fontText = std::all_of(lines.begin(), lines.end(), [](const Line& line) {
        return windows1252(line.text).has_value();
    });
    // Tested first because all_of is true for no lines, and a font object would then be written
    // for nothing.
    if (lines.empty()) {
        // Nothing written under the picture.
    } else if (fontText) {
        const std::int64_t font = allocate();
        // Helvetica is one of PDF's standard fonts and needs no embedded file. The encoding has to
        // agree with the bytes literal() produces.
        drawn.objects.push_back(
            {font,
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
             std::nullopt});
        fontResource = " /Font << /F1 " + std::to_string(font) + " 0 R >>";
        content += "BT 0.42 0.40 0.36 rg\n";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Counted from the bottom of the form: with two lines the band is 26 and the baselines
            // lie at 14 and 3.
            const double baseline = band - firstBaseline - lineStep * static_cast<double>(i);
            // Tm sets the position afresh for each line, so offsets do not add up from one line to
            // the next.
            content += "/F1 " + fixed(lines[i].size, 0) + " Tf 1 0 0 1 0 " + fixed(baseline, 2) +
                       " Tm " + literal(lines[i].text) + " Tj\n";
        }
        // When the text needs a picture and none can be made, the caption is missing but its band
        // keeps its space.
        content += "ET\n";
    } else if (const std::optional<Picture> text = picture(lines, boxWidth, band)) {
        auto [imageNumber, objects] = imageObjects(*text, allocate);
        images.push_back("/Im2 " + std::to_string(imageNumber) + " 0 R");
        std::move(objects.begin(), objects.end(), std::back_inserter(drawn.objects));
        content += "q " + fixed(boxWidth, 3) + " 0 0 " + fixed(band, 3) + " 0 0 cm /Im2 Do Q\n";
    }

    std::string resources = "<<";
    if (!images.empty()) {
        resources += " /XObject <<";
        for (const std::string& entry : images) {
            resources += " " + entry;
        }
        resources += " >>";
    }
    resources += fontResource + " >>";
    const std::int64_t form = allocate();
    // The content stream is stored uncompressed, so /Length is the plain size of the text.
    drawn.objects.push_back({form,
                             "<< /Type /XObject /Subtype /Form /BBox [0 0 " + fixed(boxWidth, 2) +
                                 " " + fixed(rect.height + band, 2) + "] /Resources " + resources +
                                 " /Length " + std::to_string(content.size()) + " >>",
                             DER::Bytes(content.begin(), content.end())});
    drawn.form = form;
    // The box reaches down by the band, so the picture keeps its place and the caption hangs
    // below. A bottom edge at 100 with a band of 26 moves to 74.
    drawn.rect = {rect.minX(), rect.minY() - band, boxWidth, rect.height + band};
    return drawn;
}

Appearance::Drawn Appearance::pictureForm(const Picture& picture, const PageRect& box,
                                          const Allocate& allocate) {
    // A height of 0 counts as 1, so the aspect is not a division by zero.
    const double aspect = static_cast<double>(picture.width) /
                          static_cast<double>(picture.height <= 1 ? 1 : picture.height);
    // Sides may be negative when a box was drawn backwards, so their absolute values are used. A
    // square picture in a box of 120 by 40 ends up 40 by 40.
    double width = std::abs(box.width);
    double height = width / aspect;
    if (height > std::abs(box.height)) {
        height = std::abs(box.height);
        width = aspect * height;
    }
    Drawn drawn;
    auto [image, objects] = imageObjects(picture, allocate);
    drawn.objects = std::move(objects);
    const std::string content =
        "q " + fixed(width, 3) + " 0 0 " + fixed(height, 3) + " 0 0 cm /Im1 Do Q\n";
    const std::int64_t form = allocate();
    drawn.objects.push_back({form,
                             "<< /Type /XObject /Subtype /Form /BBox [0 0 " + fixed(width, 2) +
                                 " " + fixed(height, 2) + "] /Resources << /XObject << /Im1 " +
                                 std::to_string(image) + " 0 R >> >> /Length " +
                                 std::to_string(content.size()) + " >>",
                             DER::Bytes(content.begin(), content.end())});
    drawn.form = form;
    // The rectangle shrinks to the fitted size at the box's lower left corner. It matches the
    // /BBox, so the picture is not stretched when shown.
    drawn.rect = {box.minX(), box.minY(), width, height};
    return drawn;
}

} // namespace rz::PAdES
