#pragma once

#include "sign/PageRect.h"

#include <cstdint>
#include <optional>
#include <span>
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

namespace ShownWords {

// The lines of every page's text layer, read in this process; a page that
// cannot be made has none. Nothing when the bytes do not open as a PDF.
std::optional<std::vector<std::vector<ShownLine>>> read(std::span<const std::uint8_t> pdf);

// The page's words, one line of text a line; the pages joined by a blank line.
std::string text(const std::vector<std::vector<ShownLine>>& pages);
std::string text(const std::vector<ShownLine>& page);

} // namespace ShownWords

} // namespace rz
