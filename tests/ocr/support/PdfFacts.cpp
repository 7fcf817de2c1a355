#include "ocr/support/PdfFacts.h"

#include <exception>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace rz::test {

std::optional<PdfFacts> pdfFacts(const std::string& pdf) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("copy", pdf.data(), pdf.size());
        return PdfFacts{document.isEncrypted(),
                        QPDFPageDocumentHelper(document).getAllPages().size()};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string withRotation(const std::string& pdf, std::size_t pageIndex, int rotation) {
    QPDF document;
    document.processMemoryFile("scan", pdf.data(), pdf.size());
    auto pages = QPDFPageDocumentHelper(document).getAllPages();
    pages.at(pageIndex).getObjectHandle().replaceKey("/Rotate",
                                                     QPDFObjectHandle::newInteger(rotation));
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

} // namespace rz::test
