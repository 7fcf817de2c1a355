#pragma once

#include "ocr/PdfOverlay.h"
#include "ocr/TesseractEngine.h"

#include <string>

namespace rz {

// What reads scanned pages and writes searchable copies, kept in a module of
// its own because of the libraries it loads: Tesseract (with image formats,
// archives, curl and OpenMP) and qpdf. The engine loads it the first time a
// page is recognised or a copy written, so that a program that only reads
// text layers, and the application until it recognises something, start
// without binding them.
struct RecognitionModule {
    // A new engine, its languages loaded on its first read.
    TesseractEngine* (*makeEngine)() = nullptr;
    // The library's version, as Tesseract states it.
    const char* (*tesseractVersion)() = nullptr;
    // PdfOverlay::behindPages and picturePage, the result in `into`; false
    // where those give nothing.
    bool (*behindPages)(std::string& into, std::string_view pdf,
                        const PdfOverlay::PageContent& content,
                        const PdfOverlay::PageRotation& rotation,
                        const PdfOverlay::Information& information) = nullptr;
    bool (*picturePage)(std::string& into, const PdfOverlay::Picture& picture, double pageWidth,
                        double pageHeight, const PdfOverlay::PictureContent& content,
                        const PdfOverlay::Information& information) = nullptr;

    // The module beside the program that runs it, else where the build put
    // it, loaded once; nothing when it cannot be loaded (logged once).
    static const RecognitionModule* get();
};

} // namespace rz

// The module's entry points, looked up by these names.
extern "C" {
rz::TesseractEngine* rz_recognition_engine_new();
const char* rz_recognition_tesseract_version();
bool rz_recognition_behind_pages(std::string& into, std::string_view pdf,
                                 const rz::PdfOverlay::PageContent& content,
                                 const rz::PdfOverlay::PageRotation& rotation,
                                 const rz::PdfOverlay::Information& information);
bool rz_recognition_picture_page(std::string& into, const rz::PdfOverlay::Picture& picture,
                                 double pageWidth, double pageHeight,
                                 const rz::PdfOverlay::PictureContent& content,
                                 const rz::PdfOverlay::Information& information);
}
