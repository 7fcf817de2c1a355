/*
 * Binds the PDF objects module on first use and hands its table of calls to the rest of the
 * program. `load` passes the module the picture calls it makes back and copies the table it
 * returns; `get` keeps that result, and the `PdfObjects` functions turn a missing module into
 * false, a message or an exception.
 */
#include "pdfobjects/PdfObjectsModule.h"

#include "core/DynamicSymbol.h"
#include "core/Localized.h"
#include "core/WorkerSocket.h"

#include <stdexcept>

namespace rz {

std::optional<PdfObjectsModule> PdfObjectsModule::load(const std::filesystem::path& path) {
    return loadModule<PdfObjectsModule>(
        path, "PDF objects", [](void* library, PdfObjectsModule& module) {
            const PdfObjectsModule* (*entries)(const PdfObjectsHost*) = nullptr;
            if (!bindDynamicSymbol(library, "rz_pdf_objects", entries)) {
                return false;
            }
            // Static because the module keeps this pointer after the call returns; a local would
            // leave it dangling.
            static const PdfObjectsHost host{&Pictures::read, &Pictures::resized,
                                             &Pictures::encoded, &Pictures::available};
            module = *entries(&host);
            return true;
        });
}

const PdfObjectsModule* PdfObjectsModule::get() {
    // Initialised once, even with several threads calling; a failed load is remembered too, so
    // later calls return null without trying again.
    static const std::optional<PdfObjectsModule> loaded =
        load(WorkerSocket::besideThisProgram(RZ_PDF_OBJECTS_MODULE_NAME, RZ_PDF_OBJECTS_MODULE));
    return loaded ? &*loaded : nullptr;
}

namespace PdfObjects {

bool available() {
    return PdfObjectsModule::get() != nullptr;
}

std::string unavailableMessage() {
    return L("PDF files can't be opened or written: a part of the program (%@) is missing or "
             "damaged. Reinstall the program to restore it.",
             {RZ_PDF_OBJECTS_MODULE_NAME},
             "Shown when PDF files can't be opened or written because the program's PDF "
             "objects module is missing; %@ is the module's file name");
}

const PdfObjectsModule& required() {
    const PdfObjectsModule* module = PdfObjectsModule::get();
    if (module == nullptr) {
        throw std::runtime_error(unavailableMessage());
    }
    return *module;
}

} // namespace PdfObjects

} // namespace rz
