/*
 * Lays the content out from top to bottom with one Composer, whose y is the shared cursor:
 * lowering it makes the gap before the next block, so the order of the calls is the order on the
 * page. Both entry points run the same layout. One collects the PDF's bytes and returns them, the
 * other draws into the caller's output and closes the PDF itself.
 */
#include "bundle/CoverSheetDrawing.h"

namespace rz {
namespace {

void drawCoverSheet(const CoverSheetContent& content, SheetPdf& pdf) {
    Composer composer(pdf.context(), pageSize(content.paper));
    // Set before begin(), so that it is known when the first page starts.
    composer.watermark = content.watermark;
    composer.begin();
    composer.text(content.title, Composer::Weight::bold, 17);
    composer.y -= 6;
    for (const auto& [label, value] : content.facts) {
        composer.pair(label, value);
    }
    for (const CoverSheetContent::Table& table : content.tables) {
        composer.y -= 12;
        composer.table(table);
    }
    for (const std::string& paragraph : content.paragraphs) {
        composer.y -= 8;
        composer.paragraph(paragraph, 8.5);
    }
    composer.y -= 12;
    // The one text this layout supplies itself, hence the choice of language here; the other words
    // come ready in the content.
    composer.text(content.language == CoverSheetContent::Language::fr ? "Fichiers et SHA-256"
                                                                      : "Files and SHA-256",
                  Composer::Weight::bold, 10.5);
    composer.y -= 2;
    for (const auto& [name, sha256] : content.files) {
        composer.fileLine(name, sha256);
    }
    composer.y -= 14;
    // The signature line is a sentence or two: wrapped, never cut.
    composer.paragraph(content.signature, 10, Composer::Weight::bold);
    composer.end();
}

} // namespace

std::vector<std::uint8_t> CoverSheetDrawing::pdf(const CoverSheetContent& content) const {
    return SheetPdf::bytes(SheetError::Sheet::coverSheet, pageSize(content.paper), content.title,
                           [&content](SheetPdf& pdf) { drawCoverSheet(content, pdf); });
}

void CoverSheetDrawing::draw(const CoverSheetContent& content, SheetPdf::Output output) {
    SheetPdf pdf(SheetError::Sheet::coverSheet, pageSize(content.paper), content.title,
                 std::move(output));
    drawCoverSheet(content, pdf);
    pdf.close();
}

} // namespace rz
