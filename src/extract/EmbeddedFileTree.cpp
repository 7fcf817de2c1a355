// The program's side of EmbeddedFileTree: qpdf walks the tree in the PDF
// objects module.

#include "extract/EmbeddedFileTree.h"

#include "pdfobjects/PdfObjectsModule.h"

namespace rz {

bool EmbeddedFileTree::walk(const std::uint8_t* data, std::size_t size, const Visitor& visitor) {
    // Without the module no tree can be read: the file is taken as one
    // without attachments (the module's absence is in the log).
    const PdfObjectsModule* module = PdfObjectsModule::get();
    return module != nullptr && module->walkEmbeddedFiles(data, size, visitor);
}

} // namespace rz
