// The PDF pages module: every call of the engine's own process into poppler,
// behind the entry points of PdfPagesModule. Built on its own, with the text
// layer's reading (the PDF worker's sources) and nothing else of the engine.

#include "ocr/TextReader.h"
#include "ocr/TextRecognition.h"
#include "sign/PdfPages.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <poppler.h>

namespace {

using rz::ShownLine;

// Poppler reports every syntax error of a damaged file on the standard error;
// its core is shared by the C and C++ interfaces, whose hook silences both.
void quietPoppler() {
    static std::once_flag once;
    std::call_once(
        once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

template <class T>
std::shared_ptr<T> owning(T* object) {
    return std::shared_ptr<T>(object, ObjectUnref());
}

bool drawnPages(std::string_view pdf, std::vector<rz::DrawnPage>& into) {
    quietPoppler();
    GBytes* data = g_bytes_new(pdf.data(), pdf.size());
    GError* error = nullptr;
    PopplerDocument* opened = poppler_document_new_from_bytes(data, nullptr, &error);
    g_bytes_unref(data);
    if (opened == nullptr) {
        g_clear_error(&error);
        return false;
    }
    const std::shared_ptr<PopplerDocument> document = owning(opened);
    const int count = poppler_document_get_n_pages(document.get());
    if (count < 1) {
        return false;
    }
    for (int index = 0; index < count; ++index) {
        PopplerPage* fetched = poppler_document_get_page(document.get(), index);
        if (fetched == nullptr) {
            continue;
        }
        const std::shared_ptr<PopplerPage> page = owning(fetched);
        double width = 0;
        double height = 0;
        // The crop box, its sides exchanged for a page turned a quarter.
        poppler_page_get_size(page.get(), &width, &height);
        into.push_back({width, height, [document, page, height](cairo_t* context) {
                            cairo_save(context);
                            // Poppler draws the page upright from its top-left corner.
                            cairo_translate(context, 0, height);
                            cairo_scale(context, 1, -1);
                            poppler_page_render(page.get(), context);
                            cairo_restore(context);
                        }});
    }
    return true;
}

// The shown lower-left corner of the crop box in the frame the text layer
// measures from: the media box's, turned as shown, y upwards.
std::pair<double, double> cropCornerShown(const poppler::page& page) {
    const poppler::rectf media = page.page_rect(poppler::media_box);
    const poppler::rectf crop = page.page_rect(poppler::crop_box);
    const double mediaLeft = media.left();
    const double mediaBottom = media.y();
    const double mediaRight = media.left() + media.width();
    const double mediaTop = media.y() + media.height();
    const std::int64_t rotation = rz::TextReader::rotationOf(page);
    const auto shown = [&](double x, double y) -> std::pair<double, double> {
        switch (rotation) {
        case 90:
            return {y - mediaBottom, mediaRight - x};
        case 180:
            return {mediaRight - x, mediaTop - y};
        case 270:
            return {mediaTop - y, x - mediaLeft};
        default:
            return {x - mediaLeft, y - mediaBottom};
        }
    };
    double left = INFINITY;
    double bottom = INFINITY;
    for (const double x : {crop.left(), crop.left() + crop.width()}) {
        for (const double y : {crop.y(), crop.y() + crop.height()}) {
            const auto [shownX, shownY] = shown(x, y);
            left = std::min(left, shownX);
            bottom = std::min(bottom, shownY);
        }
    }
    return {left, bottom};
}

bool shownWords(std::span<const std::uint8_t> pdf, std::vector<std::vector<ShownLine>>& pages) {
    quietPoppler();
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
        reinterpret_cast<const char*>(pdf.data()), static_cast<int>(pdf.size())));
    if (!document || document->is_locked()) {
        return false;
    }
    for (int index = 0; index < document->pages(); ++index) {
        std::vector<ShownLine>& lines = pages.emplace_back();
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (!page) {
            continue;
        }
        const auto [shiftX, shiftY] = cropCornerShown(*page);
        for (const rz::TextLine& line : rz::TextReader::layerPage(*page, index).lines()) {
            ShownLine& shown = lines.emplace_back();
            for (const rz::TextWord& word : line.words) {
                shown.push_back(
                    {word.text,
                     {word.bbox.x - shiftX, word.bbox.y - shiftY, word.bbox.w, word.bbox.h}});
            }
        }
    }
    return true;
}

} // namespace

extern "C" {

bool rz_pdf_pages_drawn(std::string_view pdf, std::vector<rz::DrawnPage>& into) {
    try {
        return drawnPages(pdf, into);
    } catch (const std::exception&) {
        into.clear();
        return false;
    }
}

bool rz_pdf_pages_shown_words(std::span<const std::uint8_t> pdf,
                              std::vector<std::vector<ShownLine>>& into) {
    try {
        return shownWords(pdf, into);
    } catch (const std::exception&) {
        into.clear();
        return false;
    }
}

} // extern "C"
