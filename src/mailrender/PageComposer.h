#pragma once

// Internal to the renderer. Kept to C++17, because clang compiles qpdf's
// headers, which its source includes, only as C++17.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rz {

struct PaperBox {
    double width;
    double height;
    double margin;
};

enum class ComposeOutcome { composed, noPage, failed };

// Draws each page of the printed PDF onto a page of the paper, scaled to the
// content width, `margin` from the top and left edges; writes the new PDF,
// whose creator is "Rizozazez Zudur", into `composed`. Pages that do not read
// are left out; noPage when none is left or the PDF does not read at all,
// failed when the new PDF cannot be written.
ComposeOutcome composePages(const std::uint8_t* printed, std::size_t size, const PaperBox& page,
                            std::vector<std::uint8_t>& composed);

} // namespace rz
