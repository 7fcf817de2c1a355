// Any bytes made into a searchable copy: qpdf opens and repairs what it can,
// the hidden words go behind every page whatever its boxes and rotation say,
// and what cannot be read or written ends as no copy, never as a crash. The
// first pages are also rendered, small, as recognition would render them.
#include "ocr/SearchablePDF.h"
#include "ocr/TextRecognition.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>
#include <string>

namespace {

rz::TextDocument words() {
    rz::TextDocument document;
    for (std::int64_t index = 0; index < 3; ++index) {
        rz::TextWord word{"Total فاتورة", 0.9, rz::Box{100, 700, 50, 10}};
        rz::TextLine line{word.text, 0.9, word.bbox, {word}};
        document.pages.push_back(rz::TextPage{
            index,
            612,
            792,
            index * 90,
            std::nullopt,
            rz::TextPage::Source::ocr,
            0.9,
            {rz::TextBlock{
                line.bbox, rz::TextBlock::Script::mixed, rz::TextBlock::Align::left, {line}}}});
    }
    return document;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    static const rz::TextDocument text = words();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)rz::SearchablePDF::make(bytes, text, rz::Instant{});

    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(size)));
    if (!document || document->is_locked()) {
        return 0;
    }
    const int pageCount = std::min(document->pages(), 2);
    for (int index = 0; index < pageCount; ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (page) {
            (void)rz::TextReader::render(*page, 9);
        }
    }
    return 0;
}
