/*
 * Searches a PDF for given texts, first in the file's bytes as they stand, then in the decoded
 * content of its streams. A hit in the bytes returns before qpdf parses anything.
 */
#include "pdftools/DecodedStreams.h"

#include <exception>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <string_view>

namespace rz {
namespace {

// The order of `texts` decides, not the position in the haystack: {"b", "a"} in "ab" gives "b".
std::string firstIn(std::string_view haystack, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        // An empty text would be found at position 0 of anything, and its return would read as no
        // match.
        if (!text.empty() && haystack.find(text) != std::string_view::npos) {
            return text;
        }
    }
    return {};
}

std::string firstInBuffer(const std::shared_ptr<Buffer>& buffer,
                          const std::vector<std::string>& texts) {
    if (!buffer) {
        return {};
    }
    return firstIn(
        std::string_view(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()),
        texts);
}

} // namespace

std::string DecodedStreams::firstFound(const std::vector<std::uint8_t>& pdf,
                                       const std::vector<std::string>& texts) {
    std::string found =
        firstIn(std::string_view(reinterpret_cast<const char*>(pdf.data()), pdf.size()), texts);
    if (!found.empty()) {
        return found;
    }
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // qpdf reads from this buffer without copying it, so `pdf` must outlive `document`.
        document.processMemoryFile("copy", reinterpret_cast<const char*>(pdf.data()), pdf.size());
        for (QPDFObjectHandle object : document.getAllObjects()) {
            if (!object.isStream()) {
                continue;
            }
            std::shared_ptr<Buffer> data;
            try {
                // Undoes lossy filters such as JPEG as well; a stream that cannot be decoded
                // throws, and its stored bytes are searched instead.
                data = object.getStreamData(qpdf_dl_all);
            } catch (const std::exception&) {
                data = object.getRawStreamData();
            }
            found = firstInBuffer(data, texts);
            if (!found.empty()) {
                return found;
            }
        }
    } catch (const std::exception&) {
        // A file qpdf cannot read is judged by its bytes alone; the copy is
        // written by this program, so that does not happen in practice.
    }
    return {};
}

} // namespace rz
