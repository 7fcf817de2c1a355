#include "AttachmentPdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace rz::test {

AttachmentPdf::AttachmentPdf() {
    pdf_.emptyPDF();
    auto page = pdf_.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] /Resources << >> >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf_, "q Q"));
    QPDFPageDocumentHelper(pdf_).addPage(QPDFPageObjectHelper(page), false);
}

QPDFObjectHandle AttachmentPdf::stream(std::string_view content) {
    auto object = QPDFObjectHandle::newStream(&pdf_, std::string(content));
    object.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/EmbeddedFile"));
    return object;
}

QPDFObjectHandle AttachmentPdf::encodedStream(std::string_view content, std::string_view filter) {
    auto object = QPDFObjectHandle::newStream(&pdf_);
    object.replaceStreamData(std::string(content), QPDFObjectHandle::newName(std::string(filter)),
                             QPDFObjectHandle::newNull());
    return object;
}

QPDFObjectHandle AttachmentPdf::specification(const Specification& specification) {
    auto dictionary = QPDFObjectHandle::newDictionary();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/Filespec"));
    if (specification.uf) {
        dictionary.replaceKey("/UF", QPDFObjectHandle::newUnicodeString(*specification.uf));
    }
    if (specification.f) {
        dictionary.replaceKey("/F", QPDFObjectHandle::newUnicodeString(*specification.f));
    }
    auto files = QPDFObjectHandle::newDictionary();
    if (specification.ufStream) {
        files.replaceKey("/UF", *specification.ufStream);
    }
    if (specification.fStream) {
        files.replaceKey("/F", *specification.fStream);
    }
    dictionary.replaceKey("/EF", files);
    return pdf_.makeIndirectObject(dictionary);
}

QPDFObjectHandle AttachmentPdf::attachment(std::string_view name, std::string_view content) {
    return specification({std::string(name), std::nullopt, stream(content), std::nullopt});
}

QPDFObjectHandle AttachmentPdf::node(const std::vector<QPDFObjectHandle>& names,
                                     const std::vector<QPDFObjectHandle>& kids) {
    auto dictionary = QPDFObjectHandle::newDictionary();
    if (!names.empty()) {
        dictionary.replaceKey("/Names", QPDFObjectHandle::newArray(names));
    }
    if (!kids.empty()) {
        dictionary.replaceKey("/Kids", QPDFObjectHandle::newArray(kids));
    }
    return pdf_.makeIndirectObject(dictionary);
}

QPDFObjectHandle AttachmentPdf::key(std::string_view text) {
    return QPDFObjectHandle::newUnicodeString(std::string(text));
}

void AttachmentPdf::setTree(QPDFObjectHandle root) {
    auto names = QPDFObjectHandle::newDictionary();
    names.replaceKey("/EmbeddedFiles", root);
    pdf_.getRoot().replaceKey("/Names", names);
}

std::vector<std::uint8_t> AttachmentPdf::bytes(bool objectStreams) {
    QPDFWriter writer(pdf_);
    writer.setOutputMemory();
    writer.setStaticID(true);
    if (objectStreams) {
        writer.setObjectStreamMode(qpdf_o_generate);
    }
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

} // namespace rz::test
