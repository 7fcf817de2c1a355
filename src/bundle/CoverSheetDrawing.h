#pragma once

#include "bundle/Composer.h"
#include "bundle/CoverSheet.h"
#include "export/CoverSheetContent.h"

#include <cstdint>
#include <vector>

namespace rz {

// Draws a cover sheet into a PDF: the title, the facts, the totals tables, the
// remarks, the file list with each file's SHA-256 and the signature line, with
// the watermark beneath every page when the content has one. Drawing reads
// nothing but the content.
class CoverSheetDrawing : public CoverSheet {
public:
    // Throws SheetError when the sheet cannot be drawn; never returns no bytes.
    std::vector<std::uint8_t> pdf(const CoverSheetContent& content) const override;

    // Draws the content into `output`; throws SheetError when the PDF cannot
    // be made or `output` refuses its bytes.
    static void draw(const CoverSheetContent& content, SheetPdf::Output output);
};

} // namespace rz
