/*
 * Reads and rewrites PDFs held in memory by means of qpdf. Each function parses the caller's
 * string into a QPDF document of its own, so no state passes between calls. Two of them only look,
 * at the document's facts and at the images of its first page; the third changes a page and has
 * qpdf write the whole file anew.
 */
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
        // The name only labels the input in qpdf's messages. qpdf reads from the string's own
        // memory, which must therefore outlive `document`.
        document.processMemoryFile("copy", pdf.data(), pdf.size());
        return PdfFacts{document.isEncrypted(),
                        QPDFPageDocumentHelper(document).getAllPages().size()};
    } catch (const std::exception&) {
        // Only this function turns a parse failure into an empty result; the other two let qpdf's
        // exception reach the caller.
        return std::nullopt;
    }
}

std::vector<StoredImage> firstPageImages(const std::string& pdf) {
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("copy", pdf.data(), pdf.size());
    std::vector<StoredImage> images;
    // Throws when the PDF has no pages.
    auto page = QPDFPageDocumentHelper(document).getAllPages().at(0);
    for (auto& [name, image] : page.getImages()) {
        (void)name;
        auto dictionary = image.getDict();
        StoredImage stored;
        // Only a plain name is kept: a missing filter, or an array of filters, gives an empty
        // string. The colour space below follows the same rule.
        stored.filter = dictionary.getKey("/Filter").isName()
                            ? dictionary.getKey("/Filter").getName()
                            : std::string();
        stored.colourSpace = dictionary.getKey("/ColorSpace").isName()
                                 ? dictionary.getKey("/ColorSpace").getName()
                                 : std::string();
        stored.bitsPerComponent = dictionary.getKey("/BitsPerComponent").getIntValueAsInt();
        stored.width = dictionary.getKey("/Width").getIntValue();
        stored.height = dictionary.getKey("/Height").getIntValue();
        const auto raw = image.getRawStreamData();
        stored.data.assign(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize());
        auto parameters = dictionary.getKey("/DecodeParms");
        // Predictors from 10 up are PNG's, so 15 counts and 2, TIFF's, does not.
        stored.pngPredictor = parameters.isDictionary() &&
                              parameters.getKey("/Predictor").isInteger() &&
                              parameters.getKey("/Predictor").getIntValue() >= 10;
        images.push_back(stored);
    }
    return images;
}

std::string withRotation(const std::string& pdf, std::size_t pageIndex, int rotation) {
    QPDF document;
    document.processMemoryFile("scan", pdf.data(), pdf.size());
    auto pages = QPDFPageDocumentHelper(document).getAllPages();
    // The handle refers to the object inside `document`, so the change is written out below. It
    // replaces any angle already set and does not add to it.
    pages.at(pageIndex).getObjectHandle().replaceKey("/Rotate",
                                                     QPDFObjectHandle::newInteger(rotation));
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.write();
    const auto buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

} // namespace rz::test
