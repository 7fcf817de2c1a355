// The program's side of drawing PDFs: the Qt PDF module, loaded the first
// time a PDF is drawn.

#include "originalpdf/OriginalPdf.h"

#include "core/DynamicSymbol.h"
#include "core/WorkerSocket.h"

namespace rz {

std::optional<OriginalPdfModule> OriginalPdfModule::load(const std::filesystem::path& path) {
    return loadModule<OriginalPdfModule>(path, "Qt PDF", [](void* library,
                                                             OriginalPdfModule& module) {
        return bindDynamicSymbol(library, "rz_qt_pdf_open", module.open);
    });
}

const OriginalPdfModule* OriginalPdfModule::get() {
    static const std::optional<OriginalPdfModule> loaded =
        load(WorkerSocket::besideThisProgram(RZ_QT_PDF_MODULE_NAME, RZ_QT_PDF_MODULE));
    return loaded ? &*loaded : nullptr;
}

} // namespace rz
