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

Bitmap turnedClockwise(const Bitmap& picture, std::int64_t degrees) {
    const auto turn = ((degrees % 360) + 360) % 360;
    if (!picture.wellFormed() || turn % 90 != 0 || turn == 0) {
        return picture;
    }
    const bool quarter = turn % 180 != 0;
    Bitmap turned;
    turned.width = quarter ? picture.height : picture.width;
    turned.height = quarter ? picture.width : picture.height;
    turned.channels = picture.channels;
    turned.rgb.resize(picture.rgb.size());
    const auto channels = static_cast<std::size_t>(picture.channels);
    const std::int64_t width = picture.width;
    const std::int64_t height = picture.height;
    // Where the source pixel (x, y) lands in the turned picture.
    const auto target = [&](std::int64_t x, std::int64_t y) {
        std::int64_t tx = x;
        std::int64_t ty = y;
        if (turn == 90) {
            tx = height - 1 - y;
            ty = x;
        } else if (turn == 180) {
            tx = width - 1 - x;
            ty = height - 1 - y;
        } else {
            tx = y;
            ty = width - 1 - x;
        }
        return static_cast<std::size_t>(ty * turned.width + tx) * channels;
    };
    // Square tiles, so that the rows written across stay in the cache.
    constexpr std::int64_t tile = 64;
    for (std::int64_t top = 0; top < height; top += tile) {
        for (std::int64_t left = 0; left < width; left += tile) {
            for (std::int64_t y = top; y < std::min(top + tile, height); ++y) {
                const auto* source =
                    picture.rgb.data() + static_cast<std::size_t>(y * width + left) * channels;
                for (std::int64_t x = left; x < std::min(left + tile, width); ++x) {
                    std::copy(source, source + channels, turned.rgb.data() + target(x, y));
                    source += channels;
                }
            }
        }
    }
    return turned;
}

Bitmap reducedGrey(const Bitmap& picture, std::int64_t factor) {
    if (!picture.wellFormed() || factor < 1 || factor > picture.width || factor > picture.height) {
        return {};
    }
    Bitmap grey;
    grey.channels = 1;
    grey.width = picture.width / factor;
    grey.height = picture.height / factor;
    grey.rgb.resize(static_cast<std::size_t>(grey.width * grey.height));
    const auto channels = picture.channels;
    const auto area = static_cast<std::uint32_t>(factor * factor);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(grey.width));
    for (std::int64_t y = 0; y < grey.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (std::int64_t row = y * factor; row < (y + 1) * factor; ++row) {
            const auto* source =
                picture.rgb.data() + static_cast<std::size_t>(row * picture.width * channels);
            for (std::int64_t x = 0; x < grey.width * factor; ++x, source += channels) {
                // Rec. 601 weights in thousandths.
                const std::uint32_t value =
                    channels == 1
                        ? source[0]
                        : (299U * source[0] + 587U * source[1] + 114U * source[2] + 500) / 1000;
                sums[static_cast<std::size_t>(x / factor)] += value;
            }
        }
        auto* target = grey.rgb.data() + static_cast<std::size_t>(y * grey.width);
        for (std::int64_t x = 0; x < grey.width; ++x) {
            target[x] =
                static_cast<std::uint8_t>((sums[static_cast<std::size_t>(x)] + area / 2) / area);
        }
    }
    return grey;
}

} // namespace rz
