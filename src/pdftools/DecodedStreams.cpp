// The program's side of DecodedStreams: qpdf undoes the streams' filters in
// the PDF objects module.

#include "pdftools/DecodedStreams.h"

#include "pdfobjects/PdfObjectsModule.h"

namespace rz {

std::string DecodedStreams::firstFound(const std::vector<std::uint8_t>& pdf,
                                       const std::vector<std::string>& texts) {
    // Without the module a text in a compressed stream would go unseen: no
    // answer rather than a wrong one.
    return PdfObjects::required().firstFound(pdf, texts);
}

} // namespace rz
