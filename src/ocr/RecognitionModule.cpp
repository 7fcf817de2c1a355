/*
 * Binds the recognition module's entry points once and forwards the PdfOverlay calls through them,
 * so callers use ordinary functions and get an empty result when the module is absent.
 */
#include "ocr/RecognitionModule.h"

#include "core/DynamicSymbol.h"
#include "core/WorkerSocket.h"

#include <optional>

namespace rz {

const RecognitionModule* RecognitionModule::get() {
    // A static local is initialised once, even with several threads calling. An empty result is
    // kept as well, so a failed load is not tried again in this process.
    static const std::optional<RecognitionModule> loaded = loadModule<RecognitionModule>(
        WorkerSocket::besideThisProgram(RZ_RECOGNITION_MODULE_NAME, RZ_RECOGNITION_MODULE),
        "recognition", [](void* library, RecognitionModule& module) {
            // The chain stops at the first name that cannot be bound and reports failure, so a
            // module lacking one entry point does not count as bound.
            return bindDynamicSymbol(library, "rz_recognition_engine_new", module.makeEngine) &&
                   bindDynamicSymbol(library, "rz_recognition_tesseract_version",
                                     module.tesseractVersion) &&
                   bindDynamicSymbol(library, "rz_recognition_behind_pages", module.behindPages) &&
                   bindDynamicSymbol(library, "rz_recognition_picture_page", module.picturePage);
        });
    return loaded ? &*loaded : nullptr;
}

namespace PdfOverlay {

std::optional<std::string> behindPages(std::string_view pdf, const PageContent& content,
                                       const PageRotation& rotation,
                                       const Information& information) {
    const RecognitionModule* module = RecognitionModule::get();
    std::string written;
    // No module and no result look the same to the caller; whatever was put in the string before a
    // false is discarded.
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
