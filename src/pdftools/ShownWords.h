#pragma once

#include "sign/ShownWord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rz {
namespace ShownWords {

// The lines of every page's text layer, read in this process; a page that
// cannot be made has none. Nothing when the bytes do not open as a PDF, or
// when the PDF pages module that reads them is missing (PdfPages::available).
std::optional<std::vector<std::vector<ShownLine>>> read(std::span<const std::uint8_t> pdf);

// The page's words, one line of text a line; the pages joined by a blank line.
std::string text(const std::vector<std::vector<ShownLine>>& pages);
std::string text(const std::vector<ShownLine>& page);

} // namespace ShownWords

} // namespace rz
