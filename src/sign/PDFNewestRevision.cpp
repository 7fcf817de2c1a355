// The program's side of PDFNewestRevision: qpdf reads the file in the PDF
// objects module.

#include "sign/PDFNewestRevision.h"

#include "pdfobjects/PdfObjectsModule.h"

namespace rz {

PDFNewestRevision::Facts PDFNewestRevision::read(std::string_view bytes) {
    const PdfObjectsModule* module = PdfObjectsModule::get();
    return module != nullptr ? module->newestRevision(bytes) : Facts{};
}

} // namespace rz
