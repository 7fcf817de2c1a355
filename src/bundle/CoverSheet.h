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
    // The PDF bytes of the content; a drawer that has nothing to return
    // returns no bytes, which the builder treats as a failure.
    virtual std::vector<std::uint8_t> pdf(const CoverSheetContent& content) const = 0;
};

} // namespace rz
