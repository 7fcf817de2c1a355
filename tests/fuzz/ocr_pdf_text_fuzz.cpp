// Any bytes read as a PDF text layer: poppler opens what it can, and the word
// builder, the layout and the judgement of the layer must take whatever
// characters and boxes come out (huge, negative, overlapping, not finite)
// without crashing or reading past their buffers. Each page is read both
// ways the program reads it: alone, and within the whole document's one
// reading of the bytes, as long documents are.
#include "ocr/TextReader.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
        reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (!document || document->is_locked()) {
        return 0;
    }
    std::vector<rz::TextPage> pages;
    rz::TextReader::LayerDocument whole(
        std::string_view(reinterpret_cast<const char*>(data), size));
    rz::TextReader::LayerReading reading;
    const int pageCount = std::min(document->pages(), 4);
    for (int index = 0; index < pageCount; ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (page) {
            pages.push_back(rz::TextReader::layerPage(*page, index));
            (void)whole.page(*page, index, index, reading);
        }
    }
    (void)rz::TextReader::unusableReason(pages);
    (void)rz::TextReader::brokenLayerReason(pages);
    return 0;
}
