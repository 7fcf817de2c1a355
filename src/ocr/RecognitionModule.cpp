#include "ocr/RecognitionModule.h"

#include "core/DynamicSymbol.h"
#include "core/Log.h"
#include "core/WorkerSocket.h"

#include <dlfcn.h>
#include <filesystem>

namespace rz {

namespace {

const RecognitionModule* loadRecognition() {
    const std::filesystem::path path =
        WorkerSocket::besideThisProgram(RZ_RECOGNITION_MODULE_NAME, RZ_RECOGNITION_MODULE);
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        Log::note("Recognition module not loaded");
        return nullptr;
    }
    // Kept for the life of the process, as a linked library would be.
    static RecognitionModule module;
    if (!bindDynamicSymbol(library, "rz_recognition_engine_new", module.makeEngine) ||
        !bindDynamicSymbol(library, "rz_recognition_tesseract_version", module.tesseractVersion) ||
        !bindDynamicSymbol(library, "rz_recognition_behind_pages", module.behindPages) ||
        !bindDynamicSymbol(library, "rz_recognition_picture_page", module.picturePage)) {
        Log::note("Recognition module incomplete");
        return nullptr;
    }
    return &module;
}

} // namespace

const RecognitionModule* RecognitionModule::get() {
    static const RecognitionModule* const loaded = loadRecognition();
    return loaded;
}

namespace PdfOverlay {

std::optional<std::string> behindPages(std::string_view pdf, const PageContent& content,
                                       const PageRotation& rotation,
                                       const Information& information) {
    const RecognitionModule* module = RecognitionModule::get();
    std::string written;
    if (module == nullptr || !module->behindPages(written, pdf, content, rotation, information)) {
        return std::nullopt;
    }
    return written;
}

std::optional<std::string> picturePage(const Picture& picture, double pageWidth, double pageHeight,
                                       const PictureContent& content,
                                       const Information& information) {
    const RecognitionModule* module = RecognitionModule::get();
    std::string written;
    if (module == nullptr ||
        !module->picturePage(written, picture, pageWidth, pageHeight, content, information)) {
        return std::nullopt;
    }
    return written;
}

} // namespace PdfOverlay

} // namespace rz
