#include "core/Pictures.h"
#include "pdftools/PDFTools.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <pango/pangocairo.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

constexpr double stampMargin = 36;
constexpr double stampPadding = 8;
constexpr double stampFontSize = 16;
constexpr double stampTilt = -0.08726646259971647;
constexpr double watermarkTilt = 0.6283185307179586;

// Parameters are stored as one line of JSON; text that is not UTF-8 is
// replaced rather than refused.
std::string compactJSON(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string upperCased(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string upper;
    unicode.toUTF8String(upper);
    return upper;
}

PDFTools::Bytes writtenPart(const PDFDocument& document) {
    PDFTools::Bytes data = document.data();
    if (data.empty()) {
        throw PDFTools::Failure::unreadable();
    }
    return data;
}

struct StampStyle {
    double fontSize;
    double opacity;
    double tilt;
    bool framed;
};

// Draws the label's stamp on a page of that size, in a context whose origin
// is the page's lower-left corner, y upwards.
void drawStamp(cairo_t* context, const std::string& label, StampPosition position,
               const StampStyle& style, double width, double height) {
    PangoLayout* layout = pango_cairo_create_layout(context);
    pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72);
    pango_layout_context_changed(layout);
    PangoFontDescription* font = pango_font_description_from_string("Helvetica Bold");
    pango_font_description_set_absolute_size(font, style.fontSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_text(layout, label.data(), static_cast<int>(label.size()));
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    PangoRectangle ink{};
    pango_layout_line_get_extents(line, &ink, nullptr);
    // The ink's bounds around the baseline's origin, y upwards.
    const double minX = static_cast<double>(ink.x) / PANGO_SCALE;
    const double minY = -static_cast<double>(ink.y + ink.height) / PANGO_SCALE;
    const double boxWidth = static_cast<double>(ink.width) / PANGO_SCALE + 2 * stampPadding;
    const double boxHeight = static_cast<double>(ink.height) / PANGO_SCALE + 2 * stampPadding;

    double x = stampMargin;
    double y = stampMargin;
    switch (position) {
    case StampPosition::topRight:
        x = width - stampMargin - boxWidth;
        y = height - stampMargin - boxHeight;
        break;
    case StampPosition::topLeft:
        y = height - stampMargin - boxHeight;
        break;
    case StampPosition::center:
        x = (width - boxWidth) / 2;
        y = (height - boxHeight) / 2;
        break;
    case StampPosition::bottomRight:
        x = width - stampMargin - boxWidth;
        break;
    case StampPosition::bottomLeft:
        break;
    }

    cairo_save(context);
    cairo_translate(context, x + boxWidth / 2, y + boxHeight / 2);
    cairo_rotate(context, style.tilt);
    cairo_translate(context, -boxWidth / 2, -boxHeight / 2);
    cairo_set_source_rgba(context, 0.62, 0.16, 0.12, style.opacity);
    if (style.framed) {
        cairo_set_line_width(context, 2);
        cairo_rectangle(context, 1, 1, boxWidth - 2, boxHeight - 2);
        cairo_stroke(context);
    }
    cairo_translate(context, stampPadding - minX, stampPadding - minY);
    // Text stands upright in a space whose y axis grows downwards.
    cairo_scale(context, 1, -1);
    cairo_move_to(context, 0, 0);
    pango_cairo_update_layout(context, layout);
    pango_cairo_show_layout_line(context, line);
    cairo_restore(context);
    g_object_unref(layout);
}

} // namespace

std::vector<DerivedFileRecord> PDFTools::split(std::string_view documentID,
                                               std::string_view rangesText, Instant now) {
    const Source source = sourcePDF(documentID);
    const std::vector<std::vector<std::int64_t>> parts = ranges(rangesText, source.pdf.pageCount());
    std::vector<DerivedFileRecord> copies;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        PDFDocument part = PDFDocument::empty();
        std::string pages;
        for (const std::int64_t page : parts[index]) {
            part.appendPage(source.pdf, page);
            pages += (pages.empty() ? "" : ",") + std::to_string(page + 1);
        }
        nlohmann::ordered_json params;
        params["part"] = index + 1;
        params["pages"] = pages;
        copies.push_back(save(writtenPart(part), documentID, "split", compactJSON(params), now));
    }
    return copies;
}

PDFTools::Compression PDFTools::compress(std::string_view documentID, Instant now) {
    const Source source = sourcePDF(documentID);
    // Measured against the file the document arrived as: for a picture, the
    // PDF made from it is larger than the picture, and a copy smaller than
    // that PDF may be no smaller than what the person has.
    const std::int64_t before = source.storedBytes;
    const Bytes smaller = compressed(source.pdf, before);
    const auto after = static_cast<std::int64_t>(smaller.size());
    nlohmann::ordered_json params;
    params["before"] = before;
    params["after"] = after;
    return {save(smaller, documentID, "compress", compactJSON(params), now), before, after};
}

PDFTools::Bytes PDFTools::compressed(ByteView data) {
    const std::optional<PDFDocument> document = PDFDocument::open(data.data(), data.size());
    if (!document || document->pageCount() < 1) {
        throw Failure::unreadable();
    }
    return compressed(*document, static_cast<std::int64_t>(data.size()));
}

PDFTools::Bytes PDFTools::compressed(const PDFDocument& document, std::int64_t size) {
    if (!Pictures::available()) {
        throw Failure::picturesUnavailable();
    }
    Bytes result = document.dataWithScreenImages();
    if (result.empty()) {
        throw Failure::unreadable();
    }
    const auto after = static_cast<std::int64_t>(result.size());
    if (after >= size * 95 / 100) {
        throw Failure::alreadyCompact(size, std::min(after, size));
    }
    return result;
}

DerivedFileRecord PDFTools::stamp(std::string_view documentID, std::string_view text,
                                  const std::optional<LocalDate>& date, StampPosition position,
                                  const std::optional<PageSet>& pages, bool watermark,
                                  Instant now) {
    const Source source = sourcePDF(documentID);
    std::string label = upperCased(text);
    if (date) {
        label += " \u00B7 " + dateText(*date);
    }
    const Bytes stamped =
        redraw(source.bytes, [&](std::int64_t page, cairo_t* context, double width, double height) {
            if (pages && !pages->contains(page)) {
                return;
            }
            const StampStyle style =
                watermark ? StampStyle{std::min(width, height) / 7, 0.15, watermarkTilt, false}
                          : StampStyle{stampFontSize, 0.85, stampTilt, true};
            drawStamp(context, label, watermark ? StampPosition::center : position, style, width,
                      height);
        });
    std::string recorded = label;
    std::erase(recorded, '"');
    nlohmann::ordered_json params;
    params["text"] = recorded;
    return save(stamped, documentID, "stamp", compactJSON(params), now);
}

std::string PDFTools::dateText(const LocalDate& date) {
    static constexpr std::array<std::string_view, 12> months{
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return std::to_string(date.day()) + " " +
           std::string(months[static_cast<std::size_t>(date.month() - 1)]) + " " +
           std::to_string(date.year());
}

} // namespace rz
