#include "bundle/Composer.h"

#include "core/Localized.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <glib.h>
#include <hb.h>
#include <new>
#include <numbers>
#include <pango/pangocairo.h>

namespace rz {
namespace {

// The faces of the three text styles. The first of each list is the face the
// sheets are designed in; metric twins and Noto follow, and fontconfig falls
// back further per character (Arabic comes from Noto Sans Arabic).
const char* composerFamilies(Composer::Weight weight) {
    switch (weight) {
    case Composer::Weight::regular:
    case Composer::Weight::bold:
        return "Helvetica,Nimbus Sans,Noto Sans,Noto Sans Arabic";
    case Composer::Weight::mono:
        return "Menlo,DejaVu Sans Mono,Noto Sans Mono,Noto Sans Arabic,monospace";
    }
    return "sans-serif";
}

constexpr double composerBodyGrey = 0.1;
constexpr double composerLabelGrey = 0.38;
constexpr double composerPageNumberGrey = 0.45;
constexpr double composerRuleGrey = 0.8;
constexpr double composerWatermarkGrey = 0.88;
// The room a file line keeps between its name and its digest.
constexpr double composerFileNameGap = 8;

// Pango expects UTF-8 and cuts a text at its first invalid byte; a stored
// name with a stray byte must still show in full.
std::string composerValidText(std::string_view text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return std::string(text);
    }
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

// The font map every sheet is laid out with. Pango's default map is one per
// thread, and the worker threads that draw sheets come and go: each sheet
// drawn on a new thread would find and load its fonts anew, which costs more
// than laying out a page. A font map is not safe to use from two threads at
// once, so it is used under its lock; one thread may hold two composers.
struct ComposerFonts {
    std::recursive_mutex lock;
    PangoFontMap* map = pango_cairo_font_map_new();
};

ComposerFonts& composerFonts() {
    // Never freed: layouts of any thread may use it until the process ends.
    static ComposerFonts* const fonts = new ComposerFonts;
    return *fonts;
}

std::string composerStatusText(cairo_status_t status) {
    return cairo_status_to_string(status);
}

} // namespace

SheetError::SheetError(Sheet sheet, std::string reason)
    : Error("sheet not drawn: " + reason), sheet_(sheet), reason_(std::move(reason)) {}

std::string SheetError::description() const {
    switch (sheet_) {
    case Sheet::coverSheet:
        return L("The cover sheet couldn't be drawn, so no bundle was made.", {},
                 "Shown when drawing a bundle's cover sheet gave no page");
    case Sheet::eInvoiceSheet:
        return L("The readable sheet of this e-invoice couldn't be drawn.", {},
                 "Shown when the PDF page drawn from a structured e-invoice (an XML file) "
                 "could not be made");
    }
    return {};
}

PageSize pageSize(CoverSheetContent::Paper paper) {
    switch (paper) {
    case CoverSheetContent::Paper::a4:
        return {595.28, 841.89};
    case CoverSheetContent::Paper::letter:
        return {612, 792};
    }
    return {595.28, 841.89};
}

SheetPdf::SheetPdf(SheetError::Sheet sheet, PageSize size, std::string_view title, Output output)
    : sheet_(sheet), output_(std::move(output)) {
    surface_ = cairo_pdf_surface_create_for_stream(&SheetPdf::write, this, size.width, size.height);
    if (const cairo_status_t status = cairo_surface_status(surface_);
        status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        throw SheetError(sheet_, composerStatusText(status));
    }
    const std::string validTitle = composerValidText(title);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, validTitle.c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Rizozazez Zudur");
    context_ = cairo_create(surface_);
    if (const cairo_status_t status = cairo_status(context_); status != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(context_);
        cairo_surface_destroy(surface_);
        throw SheetError(sheet_, composerStatusText(status));
    }
}

SheetPdf::~SheetPdf() {
    cairo_destroy(context_);
    cairo_surface_destroy(surface_);
}

cairo_status_t SheetPdf::write(void* closure, const unsigned char* data, unsigned int length) {
    auto* pdf = static_cast<SheetPdf*>(closure);
    bool taken = false;
    try {
        taken = pdf->output_(std::span<const std::uint8_t>(data, length));
    } catch (...) {
        // cairo is C: nothing may be thrown through it.
        taken = false;
    }
    if (!taken) {
        pdf->outputRefused_ = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

void SheetPdf::close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    cairo_status_t status = cairo_status(context_);
    cairo_surface_finish(surface_);
    if (status == CAIRO_STATUS_SUCCESS) {
        status = cairo_surface_status(surface_);
    }
    if (status != CAIRO_STATUS_SUCCESS || outputRefused_) {
        throw SheetError(sheet_, outputRefused_ ? std::string("the output refused the bytes")
                                                : composerStatusText(status));
    }
}

std::vector<std::uint8_t> SheetPdf::bytes(SheetError::Sheet sheet, PageSize size,
                                          std::string_view title,
                                          const std::function<void(SheetPdf&)>& draw) {
    std::vector<std::uint8_t> bytes;
    {
        SheetPdf pdf(sheet, size, title, [&bytes](std::span<const std::uint8_t> data) {
            bytes.insert(bytes.end(), data.begin(), data.end());
            return true;
        });
        draw(pdf);
        pdf.close();
    }
    if (bytes.empty()) {
        throw SheetError(sheet, "no bytes were written");
    }
    return bytes;
}

Composer::Composer(cairo_t* into, PageSize pageSize)
    : context(into), size(pageSize), fontsInUse_(composerFonts().lock) {
    PangoContext* pango = pango_font_map_create_context(composerFonts().map);
    if (pango == nullptr) {
        throw std::bad_alloc();
    }
    pango_cairo_update_context(context, pango);
    layout_ = pango_layout_new(pango);
    g_object_unref(pango);
    if (layout_ == nullptr) {
        throw std::bad_alloc();
    }
    for (const Weight weight : {Weight::regular, Weight::bold, Weight::mono}) {
        PangoFontDescription* face = pango_font_description_from_string(composerFamilies(weight));
        pango_font_description_set_weight(face, weight == Weight::bold ? PANGO_WEIGHT_BOLD
                                                                       : PANGO_WEIGHT_NORMAL);
        faces_[static_cast<int>(weight)] = face;
    }
    // Widths are measured unhinted and unrounded, as the PDF keeps them.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(pango, FALSE);
    pango_layout_context_changed(layout_);
    pango_layout_set_single_paragraph_mode(layout_, TRUE);
}

Composer::~Composer() {
    for (const PlainRun& run : plainRuns_) {
        if (run.item != nullptr) {
            pango_item_free(run.item);
        }
    }
    if (hex_.font != nullptr) {
        g_object_unref(hex_.font);
    }
    for (PangoFontDescription* face : faces_) {
        pango_font_description_free(face);
    }
    g_object_unref(layout_);
}

void Composer::setLine(std::string_view text, Weight font, double fontSize) {
    const std::string valid = composerValidText(text);
    PangoFontDescription* face = faces_[static_cast<int>(font)];
    pango_font_description_set_absolute_size(face, fontSize * PANGO_SCALE);
    // The layout keeps a copy.
    pango_layout_set_font_description(layout_, face);
    pango_layout_set_width(layout_, -1);
    pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_text(layout_, valid.data(), static_cast<int>(valid.size()));
}

double Composer::measure(std::string_view text, Weight font, double fontSize) {
    setLine(text, font, fontSize);
    PangoRectangle logical;
    pango_layout_get_extents(layout_, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

double Composer::prepare(std::string_view text, Weight font, double fontSize,
                         std::optional<double> maxWidth) {
    const double width = measure(text, font, fontSize);
    if (!maxWidth || width <= *maxWidth) {
        return width;
    }
    // A width too small even for the ellipsis truncates to nothing: then the
    // whole line is drawn.
    if (*maxWidth < measure("\u2026", font, fontSize)) {
        setLine(text, font, fontSize);
        return width;
    }
    setLine(text, font, fontSize);
    pango_layout_set_width(layout_, static_cast<int>(std::floor(*maxWidth * PANGO_SCALE)));
    pango_layout_set_ellipsize(layout_, PANGO_ELLIPSIZE_END);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
    if (line == nullptr) {
        return 0;
    }
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

void Composer::show(double grey, double x, double deviceY) {
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
    if (line == nullptr) {
        return;
    }
    cairo_set_source_rgb(context, grey, grey, grey);
    cairo_move_to(context, x, deviceY);
    pango_cairo_show_layout_line(context, line);
}

void Composer::draw(std::string_view text, Weight font, double fontSize, double x, double baseline,
                    std::optional<double> maxWidth, double grey) {
    prepare(text, font, fontSize, maxWidth);
    show(grey, x, size.height - baseline);
}

void Composer::room(double height) {
    if (y - height < margin) {
        end();
        begin();
    }
}

void Composer::begin() {
    cairo_new_path(context);
    ++pageNumber;
    y = size.height - margin;
    if (watermark) {
        cairo_save(context);
        // Centred on the page, turned 36° anticlockwise, baseline 40 points
        // below the centre; cairo's y axis points down.
        cairo_translate(context, size.width / 2, size.height / 2);
        cairo_rotate(context, -std::numbers::pi / 5);
        pango_cairo_update_layout(context, layout_);
        const double width = prepare(*watermark, Weight::bold, 120, std::nullopt);
        show(composerWatermarkGrey, -width / 2, 40);
        cairo_restore(context);
        pango_cairo_update_layout(context, layout_);
    }
}

void Composer::end() {
    const std::string number = std::to_string(pageNumber);
    const double width = prepare(number, Weight::regular, 7.5, textWidth());
    show(composerPageNumberGrey, size.width - margin - width, size.height - 23);
    cairo_show_page(context);
}

void Composer::text(std::string_view text, Weight font, double fontSize) {
    room(1.4 * fontSize);
    y -= 1.25 * fontSize;
    draw(text, font, fontSize, margin, y, textWidth());
    y -= 0.25 * fontSize;
}

void Composer::pair(std::string_view label, std::string_view value) {
    room(13);
    y -= 11;
    draw(label, Weight::regular, 8.5, margin, y, 150, composerLabelGrey);
    draw(value, Weight::regular, 9, margin + 150, y, textWidth() - 150);
    y -= 2.5;
}

void Composer::table(const CoverSheetContent::Table& table) {
    text(table.title, Weight::bold, 10.5);
    double sum = 0;
    for (const double weight : table.widths) {
        sum += weight;
    }
    std::vector<double> widths;
    for (const double weight : table.widths) {
        // Weights that add up to nothing share the width equally.
        widths.push_back(sum > 0 ? weight / sum * textWidth()
                                 : textWidth() / static_cast<double>(table.widths.size()));
    }
    row(table.headers, widths, Weight::bold, true);
    const auto count = static_cast<std::int64_t>(table.rows.size());
    for (std::int64_t i = 0; i < count; ++i) {
        const Weight weight = i >= count - table.boldLastRows ? Weight::bold : Weight::regular;
        row(table.rows[static_cast<std::size_t>(i)], widths, weight, false);
    }
}

void Composer::row(const std::vector<std::string>& cells, const std::vector<double>& widths,
                   Weight weight, bool rule) {
    room(13);
    y -= 10.5;
    double left = margin;
    for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
        const double inner = widths[i] - 4;
        if (i == 0) {
            draw(cells[i], weight, 8.5, left + 2, y, inner);
        } else {
            // Right-aligned by the width of the line as drawn, truncation included.
            const double drawn = prepare(cells[i], weight, 8.5, inner);
            show(composerBodyGrey, left + 2 + inner - drawn, size.height - y);
        }
        left += widths[i];
    }
    y -= 3;
    if (rule) {
        cairo_set_source_rgb(context, composerRuleGrey, composerRuleGrey, composerRuleGrey);
        cairo_set_line_width(context, 0.5);
        cairo_move_to(context, margin, size.height - y);
        cairo_line_to(context, size.width - margin, size.height - y);
        cairo_stroke(context);
    }
}

void Composer::paragraph(std::string_view text, double fontSize, Weight font) {
    std::string line;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t stop = text.find(' ', start);
        if (stop == std::string_view::npos) {
            stop = text.size();
        }
        const std::string_view word = text.substr(start, stop - start);
        start = stop + 1;
        if (word.empty()) {
            continue;
        }
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (!line.empty() && measure(candidate, font, fontSize) > textWidth()) {
            this->text(line, font, fontSize);
            line = std::string(word);
        } else {
            line = std::move(candidate);
        }
    }
    if (!line.empty()) {
        this->text(line, font, fontSize);
    }
}

void Composer::fileLine(std::string_view name, std::string_view digest) {
    room(10);
    y -= 8.5;
    // A name too long for its column ends in "…" a space short of the digest,
    // so that the cut is seen as one and the name never reads on into the
    // digest's digits.
    const double nameWidth = 0.45 * textWidth() - composerFileNameGap;
    if (!plainNamesUnlaid || !drawPlain(name, Weight::regular, 7, margin, y, nameWidth)) {
        draw(name, Weight::regular, 7, margin, y, nameWidth);
    }
    if (!drawHex(digest, margin + 0.45 * textWidth(), y, 0.55 * textWidth())) {
        draw(digest, Weight::mono, 6.3, margin + 0.45 * textWidth(), y, 0.55 * textWidth());
    }
    y -= 1.5;
}

bool Composer::drawPlain(std::string_view text, Weight font, double fontSize, double x,
                         double baseline, double maxWidth) {
    if (text.empty() || text.size() > 4096 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; })) {
        return false;
    }
    const int length = static_cast<int>(text.size());
    // A name with a letter is one run of the face that holds every printable
    // ASCII character, in Latin: the run learnt once stands for itemizing it.
    // One of digits and signs alone has no script of its own, and is
    // itemized.
    const bool lettered = std::any_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    PlainRun* const learnt = lettered ? plainRun(font, fontSize) : nullptr;
    GList* items = nullptr;
    PangoItem* item = nullptr;
    if (learnt != nullptr) {
        // The learnt run, cut to this name; it starts where the name does.
        item = learnt->item;
        item->length = length;
        item->num_chars = length;
    } else {
        PangoFontDescription* face = faces_[static_cast<int>(font)];
        pango_font_description_set_absolute_size(face, fontSize * PANGO_SCALE);
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_font_desc_new(face));
        items = pango_itemize(pango_layout_get_context(layout_), text.data(), 0, length, attributes,
                              nullptr);
        pango_attr_list_unref(attributes);
        if (items != nullptr && items->next == nullptr) {
            item = static_cast<PangoItem*>(items->data);
        }
        if (item == nullptr || item->offset != 0 || item->length != length) {
            g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
            return false;
        }
    }
    PangoGlyphString* glyphs = pango_glyph_string_new();
    pango_shape_with_flags(text.data(), length, text.data(), length, &item->analysis, glyphs,
                           PANGO_SHAPE_NONE);
    const double width = static_cast<double>(pango_glyph_string_get_width(glyphs)) / PANGO_SCALE;
    bool drawn = false;
    if (width <= maxWidth) {
        cairo_set_source_rgb(context, composerBodyGrey, composerBodyGrey, composerBodyGrey);
        cairo_move_to(context, x, size.height - baseline);
        // cairo names each glyph in the PDF by the lowest code its font maps
        // to it; handed the text too, it compares each glyph's character with
        // that name and marks any that differ with the text. A name whose
        // every glyph is its character's own comes out the same without the
        // text, and cairo is spared matching text to glyphs cluster by cluster.
        if (learnt != nullptr && learnt->ownGlyphs(text, glyphs)) {
            pango_cairo_show_glyph_string(context, item->analysis.font, glyphs);
        } else {
            PangoGlyphItem run{item, glyphs, 0, 0, 0};
            pango_cairo_show_glyph_item(context, text.data(), &run);
        }
        drawn = true;
    }
    pango_glyph_string_free(glyphs);
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
    return drawn;
}

Composer::PlainRun* Composer::plainRun(Weight font, double fontSize) {
    for (PlainRun& known : plainRuns_) {
        if (known.font == font && known.fontSize == fontSize) {
            return known.item != nullptr ? &known : nullptr;
        }
    }
    PlainRun& learnt = plainRuns_.emplace_back();
    learnt.font = font;
    learnt.fontSize = fontSize;
    // Every printable ASCII character, a letter among them: a name of them is
    // itemized as this is only when all of them come as one run.
    std::string every;
    for (char c = 0x20; c <= 0x7E; ++c) {
        every += c;
    }
    PangoFontDescription* face = faces_[static_cast<int>(font)];
    pango_font_description_set_absolute_size(face, fontSize * PANGO_SCALE);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(face));
    GList* items = pango_itemize(pango_layout_get_context(layout_), every.data(), 0,
                                 static_cast<int>(every.size()), attributes, nullptr);
    pango_attr_list_unref(attributes);
    if (items != nullptr && items->next == nullptr) {
        const auto* item = static_cast<const PangoItem*>(items->data);
        const PangoAnalysis& analysis = item->analysis;
        if (item->offset == 0 && item->length == static_cast<int>(every.size()) &&
            analysis.font != nullptr && analysis.extra_attrs == nullptr && analysis.level == 0 &&
            analysis.script == PANGO_SCRIPT_LATIN &&
            (analysis.flags &
             (PANGO_ANALYSIS_FLAG_CENTERED_BASELINE | PANGO_ANALYSIS_FLAG_IS_ELLIPSIS |
              PANGO_ANALYSIS_FLAG_NEED_HYPHEN)) == 0) {
            learnt.item = pango_item_copy(const_cast<PangoItem*>(item));
            learnOwnGlyphs(learnt);
        }
    }
    g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
    return learnt.item != nullptr ? &learnt : nullptr;
}

void Composer::learnOwnGlyphs(PlainRun& run) {
    hb_font_t* font = pango_font_get_hb_font(run.item->analysis.font);
    if (font == nullptr) {
        return;
    }
    // A character whose glyph a lower code also has is not its glyph's own:
    // the PDF would name that glyph by the lower code.
    for (std::uint32_t code = 0; code <= 0x7E; ++code) {
        hb_codepoint_t glyph = 0;
        if (hb_font_get_nominal_glyph(font, code, &glyph) != 0) {
            run.nominal[code] = glyph;
        }
    }
    for (std::uint32_t code = 0x20; code <= 0x7E; ++code) {
        const std::uint32_t glyph = run.nominal[code];
        bool own = glyph != 0;
        for (std::uint32_t lower = 0; own && lower < code; ++lower) {
            own = run.nominal[lower] != glyph;
        }
        run.own[code] = own;
    }
}

bool Composer::PlainRun::ownGlyphs(std::string_view text, const PangoGlyphString* glyphs) const {
    if (glyphs->num_glyphs != static_cast<int>(text.size())) {
        return false;
    }
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const auto code = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if (code > 0x7E || !own[code] || glyphs->log_clusters[i] != i ||
            glyphs->glyphs[i].glyph != nominal[code]) {
            return false;
        }
    }
    return true;
}

void Composer::learnHexGlyphs() {
    hex_.known = true;
    // Every ordered pair of digits side by side: shaping them shows any
    // kerning or ligature between two digits.
    static constexpr std::string_view digits = "0123456789abcdef";
    std::string pairs;
    for (const char first : digits) {
        for (const char second : digits) {
            pairs += first;
            pairs += second;
        }
    }
    setLine(pairs, Weight::mono, 6.3);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_, 0);
    if (line == nullptr || line->runs == nullptr || line->runs->next != nullptr) {
        return;
    }
    const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
    const PangoGlyphString* shaped = run->glyphs;
    if (shaped->num_glyphs != static_cast<int>(pairs.size())) {
        return;
    }
    bool seen[16] = {};
    for (int i = 0; i < shaped->num_glyphs; ++i) {
        const PangoGlyphInfo& info = shaped->glyphs[i];
        const char c = pairs[static_cast<std::size_t>(i)];
        const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
        if (shaped->log_clusters[i] != i || (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0 ||
            info.glyph == PANGO_GLYPH_EMPTY || info.geometry.x_offset != 0 ||
            info.geometry.y_offset != 0 ||
            info.geometry.width != shaped->glyphs[0].geometry.width ||
            (seen[digit] && hex_.glyphs[digit] != info.glyph)) {
            return;
        }
        seen[digit] = true;
        hex_.glyphs[digit] = info.glyph;
    }
    hex_.advance = shaped->glyphs[0].geometry.width;
    hex_.font = PANGO_FONT(g_object_ref(run->item->analysis.font));
}

bool Composer::drawHex(std::string_view digest, double x, double baseline, double maxWidth) {
    if (digest.empty() || !std::all_of(digest.begin(), digest.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        })) {
        return false;
    }
    if (!hex_.known) {
        learnHexGlyphs();
    }
    const double width =
        static_cast<double>(hex_.advance) * static_cast<double>(digest.size()) / PANGO_SCALE;
    if (hex_.font == nullptr || width > maxWidth) {
        return false;
    }
    PangoGlyphString* glyphs = pango_glyph_string_new();
    pango_glyph_string_set_size(glyphs, static_cast<int>(digest.size()));
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const char c = digest[i];
        PangoGlyphInfo& info = glyphs->glyphs[i];
        info.glyph = hex_.glyphs[c <= '9' ? c - '0' : c - 'a' + 10];
        info.geometry = {hex_.advance, 0, 0};
        info.attr = PangoGlyphVisAttr{};
        info.attr.is_cluster_start = 1;
        glyphs->log_clusters[i] = static_cast<int>(i);
    }
    cairo_set_source_rgb(context, composerBodyGrey, composerBodyGrey, composerBodyGrey);
    cairo_move_to(context, x, size.height - baseline);
    pango_cairo_show_glyph_string(context, hex_.font, glyphs);
    pango_glyph_string_free(glyphs);
    return true;
}

} // namespace rz
