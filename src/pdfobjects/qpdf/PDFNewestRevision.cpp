/*
 * Opens a PDF held in memory and gathers a few facts from its trailer, turning exceptions into
 * whatever facts were set by then.
 */
#include "sign/PDFNewestRevision.h"

#include <exception>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace rz {

PDFNewestRevision::Facts PDFNewestRevision::read(std::string_view bytes) {
    Facts facts;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document", bytes.data(), bytes.size());
        // Set as soon as parsing succeeds, so a failure in the later lookups leaves it true with
        // the remaining facts at their defaults.
        facts.opens = true;
        facts.encrypted = pdf.isEncrypted();
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle type = trailer.getKey("/Type");
        facts.crossReferenceStream =
            trailer.hasKey("/W") || (type.isName() && type.getName() == "/XRef");
        QPDFObjectHandle root = trailer.getKey("/Root");
        if (root.isIndirect()) {
            facts.root = root.getObjectID();
        }
    } catch (const std::exception&) {
        // A file the reader cannot open keeps `opens` false.
    }
    return facts;
}

} // namespace rz
