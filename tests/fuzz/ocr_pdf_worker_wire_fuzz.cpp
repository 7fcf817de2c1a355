// Any bytes read as the PDF worker's answers: the worker reads outside files,
// so what it sends back is read as untrusted. Counts and lengths beyond the
// bytes at hand must be refused before anything is made of them, and nothing
// read may reach past the end.
#include "ocr/PdfWorkerWire.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    rz::PdfWorkerWire::Reader reader(bytes);
    const auto pages = reader.integer();
    for (std::int64_t i = 0; pages && i < *pages && !reader.failed(); ++i) {
        (void)reader.page();
    }
    (void)reader.rendered();
    if (size >= rz::PdfWorkerWire::headerSize) {
        (void)rz::PdfWorkerWire::readHeader(bytes);
    }
    return 0;
}
