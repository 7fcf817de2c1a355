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
        // Reading every page finds the damage a renderer would meet.
        const int pages = static_cast<int>(pdf.getAllPages().size());
        if (pages == 0) {
            return std::nullopt;
        }
        if (!pdf.anyWarnings()) {
            return std::string(bytes);
        }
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
