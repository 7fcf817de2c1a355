#pragma once

#include "export/CoverSheetContent.h"

#include <cstdint>
#include <vector>

namespace rz {

// Draws a bundle's cover sheet as a PDF. The builder takes the drawer as a
// seam so the layout can change, and tests can draw a sheet of their own.
class CoverSheet {
public:
    virtual ~CoverSheet() = default;
    // The PDF bytes of the content. A drawer that cannot draw the sheet
    // throws; the builder also refuses empty bytes rather than ship them.
    virtual std::vector<std::uint8_t> pdf(const CoverSheetContent& content) const = 0;
};

} // namespace rz
