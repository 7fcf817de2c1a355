#pragma once

#include "sign/ShownWord.h"

#include <cairo.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// A page to draw again: its size in points and what draws it onto a context
// whose user space is the page's own (origin at the lower-left corner, y
// upwards).
struct DrawnPage {
    double width = 0;
    double height = 0;
    std::function<void(cairo_t*)> draw;
};

// The entry points of the PDF pages module (rizozazez-pdf-pages.so), which
// holds every call of this process into poppler, with the libraries it
// brings (NSS, the image codecs, colour management): drawing a document's
// pages and reading the words they show. The engine loads it the first time
// it needs one, so that the application and the one-file tools start without
// binding them. Nothing thrown crosses them.
struct PdfPagesModule {
    // Every page of a sound PDF (PDFRepair::drawable), each drawn by poppler
    // as long as the pages are kept; false when it does not open or has no
    // page.
    bool (*drawn)(std::string_view pdf, std::vector<DrawnPage>& into) = nullptr;
    // ShownWords::read, into `into`; false when the bytes do not open as a PDF.
    bool (*shownWords)(std::span<const std::uint8_t> pdf,
                       std::vector<std::vector<ShownLine>>& into) = nullptr;

    // The module beside the program that runs it, else where the build put
    // it, loaded once; nothing when it cannot be loaded (logged once).
    static const PdfPagesModule* get();
    // The module at `path`; nothing (and a line in the log) when it is
    // missing, is no library or lacks an entry point.
    static std::optional<PdfPagesModule> load(const std::filesystem::path& path);
};

namespace PdfPages {

// Whether the module is there to draw and read PDF pages.
bool available();
// The sentence shown when it is not, naming it.
std::string unavailableMessage();

} // namespace PdfPages

} // namespace rz

// The module's entry points, looked up by these names.
extern "C" {
bool rz_pdf_pages_drawn(std::string_view pdf, std::vector<rz::DrawnPage>& into);
bool rz_pdf_pages_shown_words(std::span<const std::uint8_t> pdf,
                              std::vector<std::vector<rz::ShownLine>>& into);
}
