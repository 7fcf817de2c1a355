// The program's side of PDFAnnotations: qpdf reads and writes the pages in
// the PDF objects module.

#include "pdftools/PDFAnnotations.h"

#include "pdfobjects/PdfObjectsModule.h"

namespace rz {

std::optional<std::vector<PDFPageFrame>>
PDFAnnotations::frames(const std::vector<std::uint8_t>& pdf) {
    const PdfObjectsModule* module = PdfObjectsModule::get();
    return module != nullptr ? module->frames(pdf) : std::nullopt;
}

std::vector<std::uint8_t>
PDFAnnotations::write(const std::vector<std::uint8_t>& pdf,
                      const std::vector<std::pair<std::int64_t, PDFAnnotation>>& marks,
                      bool flatten) {
    const PdfObjectsModule* module = PdfObjectsModule::get();
    return module != nullptr ? module->annotated(pdf, marks, flatten)
                             : std::vector<std::uint8_t>();
}

} // namespace rz
