#pragma once

#include "sign/PageRect.h"

#include <string>
#include <vector>

namespace rz {

// A word of a page's text layer with its box in the page's display space:
// the crop box's shown lower-left corner at (0, 0), the page's rotation
// applied, y upwards — the space pages are drawn and marked in.
struct ShownWord {
    std::string text;
    PageRect box;
};

using ShownLine = std::vector<ShownWord>;

} // namespace rz
