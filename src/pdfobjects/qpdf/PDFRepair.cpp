#include "sign/PDFRepair.h"

#include <exception>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

namespace rz {

std::optional<std::string> PDFRepair::drawable(std::string_view bytes) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", bytes.data(), bytes.size());
        if (pdf.getAllPages().empty()) {
            return std::nullopt;
        }
        // Damage shows only as the objects are read, so every file is
        // written anew: the copy has a sound cross-reference table.
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        const std::unique_ptr<Buffer> buffer(writer.getBuffer());
        return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace rz
