#pragma once

// Included by sources kept to C++17 (the module's, which include qpdf's
// headers): nothing here may need C++20.

#include "core/Pictures.h"
#include "extract/EmbeddedFileTree.h"
#include "pdftools/PDFAnnotations.h"
#include "pdftools/PDFDocument.h"
#include "sign/PDFNewestRevision.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// The calls of the program's own that the PDF objects module makes back: the
// pictures the engine reads and writes through its pictures module.
struct PdfObjectsHost {
    PictureOutcome (*readPicture)(std::string_view file, const PictureRequest& request,
                                  PictureFacts& facts, PicturePixels* pixels) = nullptr;
    std::optional<PicturePixels> (*resizedPicture)(const PixelsView& pixels, double factor,
                                                   PictureKernel kernel) = nullptr;
    std::optional<std::vector<std::uint8_t>> (*encodedPicture)(
        const PixelsView& pixels, const PictureEncoding& encoding) = nullptr;
    bool (*picturesAvailable)() = nullptr;
};

// The entry points of the PDF objects module (rizozazez-pdf-objects.so),
// which holds every call of this process into qpdf, with the libraries it
// brings (GnuTLS, Nettle, GMP, libjpeg): reading, editing and writing a PDF's
// objects. The engine loads it the first time it needs one, so that the
// application and the one-file tools start without binding them. Each does
// what the function of the same name in PDFDocument, DecodedStreams,
// PDFAnnotations, EmbeddedFileTree, PDFNewestRevision or PDFRepair says.
// Nothing thrown crosses them: those whose function throws return false with
// the reason in `failure`.
struct PdfObjectsModule {
    std::optional<PDFDocument> (*open)(const std::uint8_t* bytes, std::size_t size) = nullptr;
    std::optional<PDFDocument> (*empty)() = nullptr;
    std::int64_t (*pageCount)(const PDFDocument& document) = nullptr;
    bool (*rotation)(const PDFDocument& document, std::int64_t page, std::int64_t& into,
                     std::string& failure) = nullptr;
    bool (*setRotation)(PDFDocument& document, std::int64_t page, std::int64_t degrees,
                        std::string& failure) = nullptr;
    bool (*pageSize)(const PDFDocument& document, std::int64_t page, PDFDocument::PageSize& into,
                     std::string& failure) = nullptr;
    bool (*removePage)(PDFDocument& document, std::int64_t page, std::string& failure) = nullptr;
    bool (*appendPage)(PDFDocument& document, const PDFDocument& from, std::int64_t page,
                       std::string& failure) = nullptr;
    std::vector<std::uint8_t> (*data)(const PDFDocument& document) = nullptr;
    std::vector<std::uint8_t> (*dataWithScreenImages)(const PDFDocument& document) = nullptr;

    std::string (*firstFound)(const std::vector<std::uint8_t>& pdf,
                              const std::vector<std::string>& texts) = nullptr;
    std::optional<std::vector<PDFPageFrame>> (*frames)(const std::vector<std::uint8_t>& pdf) =
        nullptr;
    std::vector<std::uint8_t> (*annotated)(
        const std::vector<std::uint8_t>& pdf,
        const std::vector<std::pair<std::int64_t, PDFAnnotation>>& marks, bool flatten) = nullptr;
    bool (*walkEmbeddedFiles)(const std::uint8_t* data, std::size_t size,
                              const EmbeddedFileTree::Visitor& visitor) = nullptr;
    PDFNewestRevision::Facts (*newestRevision)(std::string_view bytes) = nullptr;
    std::optional<std::string> (*drawable)(std::string_view bytes) = nullptr;

    // The module beside the program that runs it, else where the build put
    // it, loaded once; nothing when it cannot be loaded (logged once).
    static const PdfObjectsModule* get();
    // The module at `path`; nothing (and a line in the log) when it is
    // missing, is no library or lacks its entry point.
    static std::optional<PdfObjectsModule> load(const std::filesystem::path& path);
};

namespace PdfObjects {

// Whether the module is there to read and write PDF objects.
bool available();
// The sentence shown when it is not, naming it.
std::string unavailableMessage();
// The module; throws std::runtime_error with that sentence when it is
// missing.
const PdfObjectsModule& required();

} // namespace PdfObjects

} // namespace rz

// The module's one entry point, looked up by this name: its calls, given the
// program's own it calls back (kept for the life of the process).
extern "C" {
const rz::PdfObjectsModule* rz_pdf_objects(const rz::PdfObjectsHost* host);
}
