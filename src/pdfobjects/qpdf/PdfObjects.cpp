// The PDF objects module: every call of the engine's own process into qpdf,
// behind the entry points of PdfObjectsModule. Built on its own, from the
// sources beside this one; the pictures they read and write are the
// program's, called back through the host it is given.

#include "pdfobjects/PdfObjectsModule.h"

#include "pdftools/DecodedStreams.h"
#include "sign/PDFRepair.h"

#include <exception>

namespace rz {
namespace {

const PdfObjectsHost* programCalls = nullptr;

// Runs `step`, false with its reason when it throws.
template <typename Step>
bool completed(Step step, std::string& failure) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "unknown failure";
    }
    return false;
}

} // namespace

// The pictures the sources here read and write: the program's, through the
// pictures module it loads.
namespace Pictures {

PictureOutcome read(std::string_view file, const PictureRequest& request, PictureFacts& facts,
                    PicturePixels* pixels) {
    return programCalls->readPicture(file, request, facts, pixels);
}

std::optional<PicturePixels> resized(const PixelsView& pixels, double factor,
                                     PictureKernel kernel) {
    return programCalls->resizedPicture(pixels, factor, kernel);
}

std::optional<std::vector<std::uint8_t>> encoded(const PixelsView& pixels,
                                                 const PictureEncoding& encoding) {
    return programCalls->encodedPicture(pixels, encoding);
}

bool available() {
    return programCalls->picturesAvailable();
}

} // namespace Pictures

} // namespace rz

const rz::PdfObjectsModule* rz_pdf_objects(const rz::PdfObjectsHost* host) {
    using namespace rz;
    programCalls = host;
    static const PdfObjectsModule entries = [] {
        PdfObjectsModule module;
        module.open = [](const std::uint8_t* bytes, std::size_t size) {
            return PDFDocument::open(bytes, size);
        };
        module.empty = [] { return std::optional<PDFDocument>(PDFDocument::empty()); };
        module.pageCount = [](const PDFDocument& document) { return document.pageCount(); };
        module.rotation = [](const PDFDocument& document, std::int64_t page, std::int64_t& into,
                             std::string& failure) {
            return completed([&] { into = document.rotation(page); }, failure);
        };
        module.setRotation = [](PDFDocument& document, std::int64_t page, std::int64_t degrees,
                                std::string& failure) {
            return completed([&] { document.setRotation(page, degrees); }, failure);
        };
        module.pageSize = [](const PDFDocument& document, std::int64_t page,
                             PDFDocument::PageSize& into, std::string& failure) {
            return completed([&] { into = document.pageSize(page); }, failure);
        };
        module.removePage = [](PDFDocument& document, std::int64_t page, std::string& failure) {
            return completed([&] { document.removePage(page); }, failure);
        };
        module.appendPage = [](PDFDocument& document, const PDFDocument& from, std::int64_t page,
                               std::string& failure) {
            return completed([&] { document.appendPage(from, page); }, failure);
        };
        module.data = [](const PDFDocument& document) { return document.data(); };
        module.dataWithScreenImages = [](const PDFDocument& document) {
            return document.dataWithScreenImages();
        };
        module.firstFound = &DecodedStreams::firstFound;
        module.frames = &PDFAnnotations::frames;
        module.annotated = &PDFAnnotations::write;
        module.walkEmbeddedFiles = &EmbeddedFileTree::walk;
        module.newestRevision = &PDFNewestRevision::read;
        module.drawable = &PDFRepair::drawable;
        return module;
    }();
    return &entries;
}
