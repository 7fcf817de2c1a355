#pragma once

#include "sign/PageRect.h"

#include <cstdint>

namespace rz {

// One box to black out: the page, counted from 0, and the rectangle in the
// page's points as it is drawn (origin at the lower-left corner of its crop
// box as shown, y upwards).
struct Region {
    std::int64_t page = 0;
    PageRect rect;

    bool operator==(const Region&) const = default;
};

} // namespace rz
