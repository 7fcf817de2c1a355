/*
 * Turns a document, PDF or picture, into a list of pages that can draw themselves, and replays
 * that list into a new PDF with the visible signature on it. Signing::pages tries the bytes as a
 * PDF first and as a picture second; each page carries its size and a closure that draws in a
 * space with the origin at the lower left and y upwards. Signing::render sets up that space for
 * each page, lets the page draw, then lays the signature and caption or the initials on top.
 */
#include "pdfobjects/PdfObjectsModule.h"
#include "sign/PDFRepair.h"
#include "sign/PdfPages.h"
#include "sign/PictureSurface.h"
#include "sign/Signing.h"

#include <cairo-pdf.h>
#include <cmath>
#include <memory>
#include <pango/pangocairo.h>

namespace rz {
namespace {

constexpr std::string_view captionFont = "Inter";
constexpr double captionSize = 9;
constexpr std::string_view creator = "Rizozazez Zudur";

std::optional<std::vector<Signing::Page>> pdfPages(DER::ByteView bytes) {
    static constexpr std::string_view magic = "%PDF";
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The mark may stand after leading bytes, but all four characters must lie in the first 1024:
    // a match at offset 1020 counts, one at 1021 does not.
    if (text.substr(0, 1024).find(magic) == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::string> sound = PDFRepair::drawable(text);
    if (!sound) {
        return std::nullopt;
    }
    const PdfPagesModule* module = PdfPagesModule::get();
    std::vector<Signing::Page> pages;
    if (module == nullptr || !module->drawn(*sound, pages)) {
        return std::nullopt;
    }
    return pages;
}

cairo_status_t appendPDFBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<DER::Bytes*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void drawPicture(cairo_t* context, cairo_surface_t* picture, const PageRect& rect) {
    PictureSurface::draw(context, picture, rect.x, rect.y, rect.width, rect.height);
}

} // namespace

std::optional<std::vector<Signing::Page>> Signing::pages(DER::ByteView bytes) {
    if (std::optional<std::vector<Page>> pdf = pdfPages(bytes)) {
        return pdf;
    }
    const std::optional<Picture> picture = Picture::decode(bytes);
    if (!picture) {
        return std::nullopt;
    }
    // The cap of 1 means a picture is only ever shrunk: at twice widestPicturePage the scale is
    // 0.5 and the height halves too, which keeps the proportions.
    const double scale = std::min(widestPicturePage / static_cast<double>(picture->width), 1.0);
    const double width = static_cast<double>(picture->width) * scale;
    const double height = static_cast<double>(picture->height) * scale;
    // The page's closure takes a share of the surface, so the picture lives on after this function
    // returns, for as long as the page does.
    const std::shared_ptr<cairo_surface_t> surface(PictureSurface::of(*picture).release(),
                                                   PictureSurface::SurfaceFree());
    if (!surface) {
        return std::nullopt;
    }
    std::vector<Page> pages;
    pages.push_back({width, height, [surface, width, height](cairo_t* context) {
                         PictureSurface::draw(context, surface.get(), 0, 0, width, height);
                     }});
    return pages;
}

Signing::Rendered Signing::render(DER::ByteView bytes, const std::optional<Placement>& placement,
                                  const std::optional<Picture>& signature,
                                  const std::optional<std::pair<Initials, Picture>>& initials) {
    const std::optional<std::vector<Page>> documentPages = pages(bytes);
    // pages() gives the same empty result for each kind of failure, so the cause is worked out
    // afterwards from which modules are available.
    if (!documentPages || documentPages->empty()) {
        // A PDF is made sound by the objects module before the pages module
        // draws it.
        if (!PdfObjects::available()) {
            throw Failure::objectsUnavailable();
        }
        throw PdfPages::available() ? Failure::unreadable() : Failure::pagesUnavailable();
    }
    const auto count = static_cast<std::int64_t>(documentPages->size());
    // Pages count from 0: with three pages, 0 to 2 pass and 3 throws.
    if (placement && (placement->page < 0 || placement->page >= count)) {
        throw Failure::pageOutOfRange(placement->page);
    }
    const PictureSurface::Surface signatureSurface =
        signature ? PictureSurface::of(*signature) : nullptr;
    const PictureSurface::Surface initialsSurface =
        initials ? PictureSurface::of(initials->second) : nullptr;

    // Must be declared before the surface: destroying an unfinished surface, as when a page
    // throws, still writes into these bytes.
    Rendered rendered;
    const PictureSurface::Surface pdf(cairo_pdf_surface_create_for_stream(
        appendPDFBytes, &rendered.bytes, documentPages->front().width,
        documentPages->front().height));
    if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) {
        throw Failure::unreadable();
    }
    cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_CREATOR, creator.data());
    for (std::int64_t index = 0; index < count; ++index) {
        const Page& page = (*documentPages)[static_cast<std::size_t>(index)];
        // cairo takes a new size only before anything is drawn on the page, so this comes ahead of
        // the drawing.
        cairo_pdf_surface_set_size(pdf.get(), page.width, page.height);
        const PictureSurface::Context context(cairo_create(pdf.get()));
        // The page's own user space: origin at the lower-left corner, y upwards.
        cairo_translate(context.get(), 0, page.height);
        // With the shift above, a point (x, y) lands at (x, height - y): on a page 800 high, y = 0
        // falls on the bottom edge at 800.
        cairo_scale(context.get(), 1, -1);
        page.draw(context.get());
        // Drawn after the page so that it lies on top. The placement's page takes the signature,
        // the others the initials; with no placement neither appears.
        if (placement && index == placement->page) {
            if (signature && signatureSurface) {
                drawPicture(context.get(), signatureSurface.get(),
                            fitted(*signature, placement->rect));
                drawCaption(placement->caption, placement->rect, context.get());
            }
        } else if (placement && initials && initialsSurface) {
            const PageRect box = initialsBox(initials->first, page.width, page.height);
            drawPicture(context.get(), initialsSurface.get(), fitted(initials->second, box));
        }
        cairo_show_page(context.get());
    }
    // Finishing writes the rest of the file through appendPDFBytes; until then the bytes are
    // incomplete. A surface keeps its first error, so the check below also covers the pages
    // before.
    cairo_surface_finish(pdf.get());
    if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) {
        throw Failure::unreadable();
    }
    rendered.pageCount = count;
    return rendered;
}

void Signing::drawCaption(const std::vector<std::string>& lines, const PageRect& under,
                          cairo_t* context) {
    PangoFontDescription* font = pango_font_description_from_string(captionFont.data());
    pango_font_description_set_absolute_size(font, captionSize * PANGO_SCALE);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            continue;
        }
        cairo_save(context);
        // minY is the lower edge here. With minY at 100 the baselines fall at 88, 77 and 66.
        cairo_translate(context, under.minX(), under.minY() - 12 - 11 * static_cast<double>(i));
        // Text stands upright in a space whose y axis grows downwards.
        cairo_scale(context, 1, -1);
        cairo_set_source_rgba(context, 0.42, 0.40, 0.36, 1);
        PangoLayout* layout = pango_cairo_create_layout(context);
        pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72);
        pango_layout_context_changed(layout);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        pango_layout_set_text(layout, lines[i].data(), static_cast<int>(lines[i].size()));
        pango_cairo_update_layout(context, layout);
        cairo_move_to(context, 0, 0);
        pango_cairo_show_layout_line(context, pango_layout_get_line_readonly(layout, 0));
        g_object_unref(layout);
        cairo_restore(context);
    }
    pango_font_description_free(font);
}

} // namespace rz
