/*
 * Builds a one-page PDF in memory with qpdf, handing out each qpdf object wrapped in a PdfObject.
 * A test makes streams and specifications, joins them with keys into nodes, hangs the root node on
 * the catalog with setTree and calls bytes last. Handles refer to shared objects, so a later
 * change to a node shows wherever it is used. Streams belong to the pdf_ that made them, so the
 * parts of one tree should come from one AttachmentPdf.
 */
#include "AttachmentPdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace rz::test {

// The header can hold a shared_ptr to this incomplete type because the deleter is fixed in kept,
// where the type is complete.
struct PdfObject::Held {
    QPDFObjectHandle object;
};

namespace {

PdfObject kept(QPDFObjectHandle object) {
    return PdfObject{std::make_shared<PdfObject::Held>(PdfObject::Held{std::move(object)})};
}

// Indirect objects enter as references and direct ones as values; order and repeats are kept.
// Every entry must have its held set.
QPDFObjectHandle array(const std::vector<PdfObject>& objects) {
    std::vector<QPDFObjectHandle> handles;
    for (const PdfObject& object : objects) {
        handles.push_back(object.held->object);
    }
    return QPDFObjectHandle::newArray(handles);
}

} // namespace

PdfObject PdfObject::integer(long long value) {
    return kept(QPDFObjectHandle::newInteger(value));
}

PdfObject PdfObject::name(std::string_view name) {
    return kept(QPDFObjectHandle::newName(std::string(name)));
}

// Works on a node already in use, so a kid may be an ancestor or the node itself, a loop that
// node() cannot make because its kids must exist first.
void PdfObject::setKids(const std::vector<PdfObject>& kids) {
    held->object.replaceKey("/Kids", array(kids));
}

AttachmentPdf::AttachmentPdf() : pdf_(std::make_unique<QPDF>()) {
    // Creates the catalog and page tree that addPage and setTree rely on, so it must come first.
    pdf_->emptyPDF();
    auto page = pdf_->makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] /Resources << >> >>"));
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(pdf_.get(), "q Q"));
    QPDFPageDocumentHelper(*pdf_).addPage(QPDFPageObjectHelper(page), false);
}

// Defined here because unique_ptr needs the complete QPDF to delete it.
AttachmentPdf::~AttachmentPdf() = default;

PdfObject AttachmentPdf::stream(std::string_view content) {
    auto object = QPDFObjectHandle::newStream(pdf_.get(), std::string(content));
    object.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/EmbeddedFile"));
    return kept(object);
}

PdfObject AttachmentPdf::encodedStream(std::string_view content, std::string_view filter) {
    auto object = QPDFObjectHandle::newStream(pdf_.get());
    // Nothing is encoded here: the filter is only a label, so it may disagree with the bytes. The
    // name needs its leading slash.
    object.replaceStreamData(std::string(content), QPDFObjectHandle::newName(std::string(filter)),
                             QPDFObjectHandle::newNull());
    return kept(object);
}

PdfObject AttachmentPdf::specification(const Specification& specification) {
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
        files.replaceKey("/UF", specification.ufStream->held->object);
    }
    if (specification.fStream) {
        files.replaceKey("/F", specification.fStream->held->object);
    }
    // Written even when empty, so a specification without streams still has an "EF" dictionary.
    dictionary.replaceKey("/EF", files);
    return kept(pdf_->makeIndirectObject(dictionary));
}

PdfObject AttachmentPdf::attachment(std::string_view name, std::string_view content) {
    return specification({std::string(name), std::nullopt, stream(content), std::nullopt});
}

PdfObject AttachmentPdf::node(const std::vector<PdfObject>& names,
                              const std::vector<PdfObject>& kids) {
    auto dictionary = QPDFObjectHandle::newDictionary();
    // An empty list leaves its key out instead of writing an empty array. Keys are not sorted and
    // no "Limits" are added.
    if (!names.empty()) {
        dictionary.replaceKey("/Names", array(names));
    }
    if (!kids.empty()) {
        dictionary.replaceKey("/Kids", array(kids));
    }
    return kept(pdf_->makeIndirectObject(dictionary));
}

PdfObject AttachmentPdf::key(std::string_view text) {
    return kept(QPDFObjectHandle::newUnicodeString(std::string(text)));
}

void AttachmentPdf::setTree(const PdfObject& root) {
    auto names = QPDFObjectHandle::newDictionary();
    names.replaceKey("/EmbeddedFiles", root.held->object);
    // Replaces the catalog's whole "Names" dictionary, so a second call drops the first tree.
    pdf_->getRoot().replaceKey("/Names", names);
}

std::vector<std::uint8_t> AttachmentPdf::bytes(bool objectStreams) {
    QPDFWriter writer(*pdf_);
    writer.setOutputMemory();
    // A fixed file ID keeps the output the same from run to run.
    writer.setStaticID(true);
    if (objectStreams) {
        writer.setObjectStreamMode(qpdf_o_generate);
    }
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // Copies the bytes out, since the buffer is released on return.
    return {buffer->getBuffer(), buffer->getBuffer() + buffer->getSize()};
}

} // namespace rz::test
