// The program's side of PDFRepair: qpdf writes the file anew in the PDF
// objects module.

#include "sign/PDFRepair.h"

#include "pdfobjects/PdfObjectsModule.h"

namespace rz {

std::optional<std::string> PDFRepair::drawable(std::string_view bytes) {
    const PdfObjectsModule* module = PdfObjectsModule::get();
    return module != nullptr ? module->drawable(bytes) : std::nullopt;
}

} // namespace rz
