/*
 * Builds small PDFs in memory and returns them as byte strings. Cairo, joined by pango where text
 * needs shaping, streams the drawing into a string that is complete only once the surface has been
 * finished. Where the stored form must differ from the drawing, qpdf parses those bytes, changes
 * the document, and the shared write helper serialises it again. A cairo failure is thrown as
 * std::runtime_error after the cairo objects have been released.
 */
#include "LayerPdf.h"

#include "support/CairoBytes.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

namespace rz::test {

namespace {

// Where a shown point lands on the stored (unturned) page, as a cairo matrix.
cairo_matrix_t shownToStored(int rotation, double storedWidth, double storedHeight) {
    cairo_matrix_t matrix;
    switch (rotation) {
    case 90:
        // Cairo takes xx, yx, xy, yy, x0, y0, so this maps (x, y) to (y, storedHeight - x). A page
        // shown as 612 by 792 is stored as 792 by 612, and its shown corner (0, 0) lands at (0,
        // 612), the stored bottom left, which /Rotate 90 turns clockwise to the top left.
        cairo_matrix_init(&matrix, 0, -1, 1, 0, 0, storedHeight);
        break;
    case 180:
        cairo_matrix_init(&matrix, -1, 0, 0, -1, storedWidth, storedHeight);
        break;
    case 270:
        // Maps (x, y) to (storedWidth - y, x), so the shown top-left corner lands on the stored
        // top-right one.
        cairo_matrix_init(&matrix, 0, 1, -1, 0, storedWidth, 0);
        break;
    default:
        cairo_matrix_init_identity(&matrix);
    }
    return matrix;
}

// configure is a plain function pointer and cannot carry captures, so its data travels through
// context, which has to live only until this call returns. It runs before writer.write(), while
// settings can still take effect.
std::string write(QPDF& pdf, void (*configure)(QPDFWriter&, const void*) = nullptr,
                  const void* context = nullptr) {
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setStaticID(true);
    if (configure != nullptr) {
        configure(writer, context);
    }
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    // The length is given explicitly because PDF bytes may contain zeros.
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

} // namespace

std::string makePdf(const std::vector<ShownPage>& pages, const Storage& storage) {
    const bool quarter = storage.rotation == 90 || storage.rotation == 270;
    std::string drawn;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(rz::testing::appendCairoBytes, &drawn, 612, 792);
    cairo_t* context = cairo_create(surface);
    for (const auto& page : pages) {
        const double storedWidth = quarter ? page.height : page.width;
        const double storedHeight = quarter ? page.width : page.height;
        // Must precede any drawing on the page; it replaces the size given when the surface was
        // created.
        cairo_pdf_surface_set_size(surface, storedWidth, storedHeight);
        // Confines the turn to this page; without save and restore each page's matrix would
        // multiply onto the last.
        cairo_save(context);
        const cairo_matrix_t turn = shownToStored(storage.rotation, storedWidth, storedHeight);
        cairo_transform(context, &turn);
        cairo_select_font_face(context, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        for (const auto& text : page.texts) {
            cairo_set_font_size(context, text.size);
            cairo_move_to(context, text.x, text.y);
            cairo_show_text(context, text.text.c_str());
        }
        cairo_restore(context);
        cairo_show_page(context);
    }
    cairo_destroy(context);
    // Finishing flushes the end of the PDF into drawn, so the status and the string are final only
    // from here on.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    // cairo caches the font it looked up; drop it so that the leak checker of
    // the sanitizer builds sees only our own memory.
    cairo_debug_reset_static_data();
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cairo could not draw the test PDF");
    }
    if (storage.rotation == 0 && storage.originX == 0 && storage.originY == 0 &&
        storage.cropInset == 0) {
        return drawn;
    }

    QPDF pdf;
    // qpdf reads from this memory as it needs objects, so drawn must stay alive and unchanged
    // until write is done.
    pdf.processMemoryFile("drawn", drawn.data(), drawn.size());
    for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle object = page.getObjectHandle();
        const auto media = object.getKey("/MediaBox").getArrayAsRectangle();
        const double width = media.urx - media.llx;
        const double height = media.ury - media.lly;
        const double x = storage.originX;
        const double y = storage.originY;
        object.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                           x, y, x + width, y + height)));
        if (storage.cropInset > 0) {
            const double inset = storage.cropInset;
            // With an origin x of 100, a width of 612 and an inset of 10, the crop box runs from
            // 110 to 702.
            object.replaceKey("/CropBox",
                              QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                  x + inset, y + inset, x + width - inset, y + height - inset)));
        }
        if (storage.rotation != 0) {
            object.replaceKey("/Rotate", QPDFObjectHandle::newInteger(storage.rotation));
        }
        // Moving the media box alone would leave the drawing at the old origin, so the content is
        // translated by the same amount. std::to_string writes plain decimals; PDF numbers allow
        // no exponent.
        const std::string shift =
            "1 0 0 1 " + std::to_string(x) + " " + std::to_string(y) + " cm\n";
        // The true puts the stream before the existing content, so that the translation applies to
        // all of it.
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, shift), true);
    }
    return write(pdf);
}

std::string encryptPdf(const std::string& pdf, const std::string& userPassword,
                       const std::string& ownerPassword) {
    QPDF document;
    document.processMemoryFile("plain", pdf.data(), pdf.size());
    const std::pair<const std::string*, const std::string*> passwords{&userPassword,
                                                                      &ownerPassword};
    return write(
        document,
        [](QPDFWriter& writer, const void* context) {
            const auto* given = static_cast<const decltype(passwords)*>(context);
            // The permissions are all granted, printing included, and the metadata is encrypted
            // too. The passwords pass as C strings and so end at their first zero byte.
            writer.setR6EncryptionParameters(given->first->c_str(), given->second->c_str(), true,
                                             true, true, true, true, true, qpdf_r3p_full, true);
        },
        &passwords);
}

std::string pdfWithoutPages() {
    QPDF pdf;
    pdf.emptyPDF();
    return write(pdf);
}

std::string setTextPdf(const std::vector<std::string>& pages, const std::string& font) {
    constexpr double width = 595;
    constexpr double height = 842;
    std::string drawn;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(rz::testing::appendCairoBytes, &drawn, width, height);
    cairo_t* context = cairo_create(surface);
    // A font map of its own, released below, so that no font stays cached in
    // cairo once the PDF is written.
    PangoFontMap* fontMap = pango_cairo_font_map_new();
    PangoContext* fonts = pango_font_map_create_context(fontMap);
    pango_cairo_update_context(context, fonts);
    PangoLayout* layout = pango_layout_new(fonts);
    PangoFontDescription* description = pango_font_description_from_string(font.c_str());
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    // Pango counts in units of 1/PANGO_SCALE point: 595 less two margins of 72 leaves a line of
    // 451 points.
    pango_layout_set_width(layout, static_cast<int>((width - 144) * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_auto_dir(layout, TRUE);
    for (const auto& text : pages) {
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        // This is the top-left corner of the layout, not a baseline as in makePdf. Each text gets
        // exactly one page; lines too many for it run off the bottom.
        cairo_move_to(context, 72, 72);
        pango_cairo_show_layout(context, layout);
        cairo_show_page(context);
    }
    g_object_unref(layout);
    g_object_unref(fonts);
    g_object_unref(fontMap);
    cairo_destroy(context);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cairo could not set the test PDF");
    }
    return drawn;
}

std::string withoutToUnicode(const std::string& pdf) {
    QPDF document;
    document.processMemoryFile("with maps", pdf.data(), pdf.size());
    for (QPDFObjectHandle object : document.getAllObjects()) {
        if (object.isDictionary() && object.hasKey("/ToUnicode")) {
            // The handle shares its object with the document, so this edits the document itself.
            // The maps, once nothing refers to them, are left out by QPDFWriter.
            object.removeKey("/ToUnicode");
        }
    }
    return write(document);
}

} // namespace rz::test

// fontconfig loads its configuration once for the process and never frees it;
// the leak checker of the sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
