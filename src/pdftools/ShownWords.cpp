/*
 * Reads a PDF's text layer through the PDF pages module and flattens the resulting lines and words
 * into plain text.
 */
#include "pdftools/ShownWords.h"

#include "sign/PdfPages.h"

namespace rz {

std::optional<std::vector<std::vector<ShownLine>>>
ShownWords::read(std::span<const std::uint8_t> pdf) {
    const PdfPagesModule* module = PdfPagesModule::get();
    std::vector<std::vector<ShownLine>> pages;
    // The null test comes first, so the module is called only when it was found.
    if (module == nullptr || !module->shownWords(pdf, pages)) {
        return std::nullopt;
    }
    return pages;
}

std::string ShownWords::text(const std::vector<ShownLine>& page) {
    std::string text;
    for (const ShownLine& line : page) {
        // A line without words still adds its line break.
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
