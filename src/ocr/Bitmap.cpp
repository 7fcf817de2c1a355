#include "ocr/Bitmap.h"

#include <algorithm>

namespace rz {

bool Bitmap::wellFormed() const {
    return width > 0 && height > 0 && (channels == 1 || channels == 3) &&
           rgb.size() == static_cast<std::size_t>(width * height * channels);
}

std::optional<std::vector<std::uint8_t>> greyPixels(const Bitmap& picture, const PixelRect& rect) {
    if (!picture.wellFormed() || rect.left < 0 || rect.top < 0 || rect.right > picture.width ||
        rect.bottom > picture.height || rect.left >= rect.right || rect.top >= rect.bottom) {
        return std::nullopt;
    }
    const auto columns = static_cast<std::size_t>(rect.right - rect.left);
    std::vector<std::uint8_t> grey(columns * static_cast<std::size_t>(rect.bottom - rect.top));
    auto* target = grey.data();
    for (std::int64_t y = rect.top; y < rect.bottom; ++y) {
        const auto* source =
            picture.rgb.data() +
            static_cast<std::size_t>((y * picture.width + rect.left) * picture.channels);
        if (picture.channels == 1) {
            target = std::copy(source, source + columns, target);
            continue;
        }
        for (std::size_t x = 0; x < columns; ++x, source += 3) {
            if (source[0] != source[1] || source[1] != source[2]) {
                return std::nullopt;
            }
            *target++ = source[0];
        }
    }
    return grey;
}

std::optional<std::vector<std::uint8_t>> bilevelRows(const std::uint8_t* grey, std::size_t width,
                                                     std::size_t height, std::size_t stride) {
    if (grey == nullptr || width == 0 || height == 0 || stride < width) {
        return std::nullopt;
    }
    const std::size_t rowBytes = (width + 7) / 8;
    std::vector<std::uint8_t> bits(rowBytes * height, 0);
    for (std::size_t y = 0; y < height; ++y) {
        const auto* row = grey + y * stride;
        auto* target = bits.data() + y * rowBytes;
        for (std::size_t x = 0; x < width; ++x) {
            if (row[x] == 255) {
                target[x / 8] |= static_cast<std::uint8_t>(0x80U >> (x % 8));
            } else if (row[x] != 0) {
                return std::nullopt;
            }
        }
    }
    return bits;
}

} // namespace rz
