#pragma once

#include <cstdint>
#include <vector>

namespace rz {

// A picture in memory: 8-bit sRGB red, green and blue per pixel, no alpha,
// rows from the top, packed without padding (3 × width bytes a row).
struct Bitmap {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> rgb;

    bool operator==(const Bitmap&) const = default;
};

} // namespace rz
