#pragma once

#include "sign/DER.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rz {

// A decoded picture: 8-bit sRGB red, green, blue and alpha per pixel, the
// alpha not multiplied into the colours, rows from the top, 4 × width bytes
// a row.
struct Picture {
    // A picture with more pixels than this is not decoded.
    static constexpr double pixelBudget = 40'000'000;

    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> rgba;

    bool operator==(const Picture&) const = default;

    // The first picture of a JPEG, PNG, TIFF, WebP, HEIF or GIF file, turned
    // upright as its orientation tag says; nothing for anything else.
    static std::optional<Picture> decode(DER::ByteView bytes);
    // The picture as a PNG file; nothing when it cannot be encoded.
    std::optional<DER::Bytes> png() const;
};

} // namespace rz
