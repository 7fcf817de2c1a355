#include "sign/PdfPages.h"

#include "core/DynamicSymbol.h"
#include "core/Localized.h"
#include "core/WorkerSocket.h"

namespace rz {

std::optional<PdfPagesModule> PdfPagesModule::load(const std::filesystem::path& path) {
    return loadModule<PdfPagesModule>(path, "PDF pages", [](void* library, PdfPagesModule& module) {
        return bindDynamicSymbol(library, "rz_pdf_pages_drawn", module.drawn) &&
               bindDynamicSymbol(library, "rz_pdf_pages_shown_words", module.shownWords);
    });
}

const PdfPagesModule* PdfPagesModule::get() {
    static const std::optional<PdfPagesModule> loaded =
        load(WorkerSocket::besideThisProgram(RZ_PDF_PAGES_MODULE_NAME, RZ_PDF_PAGES_MODULE));
    return loaded ? &*loaded : nullptr;
}

namespace PdfPages {

bool available() {
    return PdfPagesModule::get() != nullptr;
}

std::string unavailableMessage() {
    return L("PDF pages can't be drawn or read: a part of the program (%@) is missing or "
             "damaged. Reinstall the program to restore it.",
             {RZ_PDF_PAGES_MODULE_NAME},
             "Shown when PDF pages can't be drawn or read because the program's PDF pages "
             "module is missing; %@ is the module's file name");
}

} // namespace PdfPages

} // namespace rz
