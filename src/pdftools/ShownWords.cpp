#include "pdftools/ShownWords.h"

#include "ocr/TextReader.h"
#include "ocr/TextRecognition.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

namespace rz {
namespace {

// The shown lower-left corner of the crop box in the frame the text layer
// measures from: the media box's, turned as shown, y upwards.
std::pair<double, double> cropCornerShown(const poppler::page& page) {
    const poppler::rectf media = page.page_rect(poppler::media_box);
    const poppler::rectf crop = page.page_rect(poppler::crop_box);
    const double mediaLeft = media.left();
    const double mediaBottom = media.y();
    const double mediaRight = media.left() + media.width();
    const double mediaTop = media.y() + media.height();
    const std::int64_t rotation = TextReader::rotationOf(page);
    const auto shown = [&](double x, double y) -> std::pair<double, double> {
        switch (rotation) {
        case 90:
            return {y - mediaBottom, mediaRight - x};
        case 180:
            return {mediaRight - x, mediaTop - y};
        case 270:
            return {mediaTop - y, x - mediaLeft};
        default:
            return {x - mediaLeft, y - mediaBottom};
        }
    };
    double left = INFINITY;
    double bottom = INFINITY;
    for (const double x : {crop.left(), crop.left() + crop.width()}) {
        for (const double y : {crop.y(), crop.y() + crop.height()}) {
            const auto [shownX, shownY] = shown(x, y);
            left = std::min(left, shownX);
            bottom = std::min(bottom, shownY);
        }
    }
    return {left, bottom};
}

} // namespace

std::optional<std::vector<std::vector<ShownLine>>>
ShownWords::read(std::span<const std::uint8_t> pdf) {
    // Syntax errors of damaged files would go to the standard error.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
    });
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
        reinterpret_cast<const char*>(pdf.data()), static_cast<int>(pdf.size())));
    if (!document || document->is_locked()) {
        return std::nullopt;
    }
    std::vector<std::vector<ShownLine>> pages;
    for (int index = 0; index < document->pages(); ++index) {
        std::vector<ShownLine>& lines = pages.emplace_back();
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        if (!page) {
            continue;
        }
        const auto [shiftX, shiftY] = cropCornerShown(*page);
        for (const TextLine& line : TextReader::layerPage(*page, index).lines()) {
            ShownLine& shown = lines.emplace_back();
            for (const TextWord& word : line.words) {
                shown.push_back(
                    {word.text,
                     {word.bbox.x - shiftX, word.bbox.y - shiftY, word.bbox.w, word.bbox.h}});
            }
        }
    }
    return pages;
}

std::string ShownWords::text(const std::vector<ShownLine>& page) {
    std::string text;
    for (const ShownLine& line : page) {
        for (std::size_t at = 0; at < line.size(); ++at) {
            text += (at == 0 ? "" : " ") + line[at].text;
        }
        text += '\n';
    }
    return text;
}

std::string ShownWords::text(const std::vector<std::vector<ShownLine>>& pages) {
    std::string text;
    for (std::size_t at = 0; at < pages.size(); ++at) {
        text += (at == 0 ? "" : "\n\n") + ShownWords::text(pages[at]);
    }
    return text;
}

} // namespace rz
