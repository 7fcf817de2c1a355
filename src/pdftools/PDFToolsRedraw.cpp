/*
 * Writes a PDF anew in memory, page by page, through a cairo stream surface. Each page shows
 * either its own content or the picture the replace callback returns, and the overlay callback
 * then draws on top. Redaction passes both callbacks, for its blacked-out pages and its footer.
 */
#include "pdftools/PDFTools.h"
#include "sign/PictureSurface.h"
#include "sign/Signing.h"

#include <cairo-pdf.h>

namespace rz {
namespace {

constexpr const char* redrawCreator = "Rizozazez Zudur";

// Cairo delivers the file in chunks, so each one is appended to the Bytes behind closure.
cairo_status_t appendRedrawnBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<PDFTools::Bytes*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

PDFTools::Bytes PDFTools::redraw(ByteView data, const Overlay& overlay,
                                 const Replacement& replace) {
    const std::optional<std::vector<Signing::Page>> pages = Signing::pages(data);
    if (!pages || pages->empty()) {
        // A missing module also leaves no pages, so it is told apart from an unreadable document
        // here.
        throw PdfPages::available() ? Failure::unreadable() : Failure::pagesUnavailable();
    }
    // Declared before the surface so that it outlives it: destroying an unfinished surface can
    // still write through the callback.
    Bytes redrawn;
    const PictureSurface::Surface pdf(cairo_pdf_surface_create_for_stream(
        appendRedrawnBytes, &redrawn, pages->front().width, pages->front().height));
    if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) {
        throw Failure::unreadable();
    }
    cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_CREATOR, redrawCreator);
    for (std::size_t index = 0; index < pages->size(); ++index) {
        const Signing::Page& page = (*pages)[index];
        const auto number = static_cast<std::int64_t>(index);
        // The size has to be set before anything is drawn on the page; the one given at creation
        // comes from the first page alone.
        cairo_pdf_surface_set_size(pdf.get(), page.width, page.height);
        const PictureSurface::Context context(cairo_create(pdf.get()));
        // The page's own user space: origin at the lower-left corner, y upwards.
        cairo_translate(context.get(), 0, page.height);
        cairo_scale(context.get(), 1, -1);
        std::optional<Picture> picture;
        if (replace) {
            // The index counts from 0; an empty result keeps the page's own content.
            picture = replace(number, page.width, page.height);
        }
        const PictureSurface::Surface surface =
            picture ? PictureSurface::of(*picture) : PictureSurface::Surface();
        if (surface) {
            PictureSurface::draw(context.get(), surface.get(), 0, 0, page.width, page.height);
        } else if (picture) {
            // A replacement that cannot be drawn must not let the content
            // through: the page stays blank.
        } else {
            page.draw(context.get());
        }
        if (overlay) {
            cairo_save(context.get());
            overlay(number, context.get(), page.width, page.height);
            cairo_restore(context.get());
        }
        cairo_show_page(context.get());
    }
    // Finishing writes the end of the PDF, so redrawn is complete, and a late write error visible,
    // only after this call.
    cairo_surface_finish(pdf.get());
    if (cairo_surface_status(pdf.get()) != CAIRO_STATUS_SUCCESS) {
        throw Failure::unreadable();
    }
    return redrawn;
}

} // namespace rz
