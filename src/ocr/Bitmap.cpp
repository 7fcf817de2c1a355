#include "ocr/Bitmap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Rec. 601 weights in thousandths.
    const auto shade = [channels](const std::uint8_t* source) {
        return channels == 1
                   ? std::uint32_t{source[0]}
                   : (299U * source[0] + 587U * source[1] + 114U * source[2] + 500) / 1000;
    };
    if (factor == 1) {
        // The grey of a whole enlarged page, pixel by pixel: without the
        // sums of the reduction, at a fraction of their cost.
        const auto* source = picture.rgb.data();
        for (auto& target : grey.rgb) {
            target = static_cast<std::uint8_t>(shade(source));
            source += channels;
        }
        return grey;
    }
    const auto area = static_cast<std::uint32_t>(factor * factor);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(grey.width));
    for (std::int64_t y = 0; y < grey.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (std::int64_t row = y * factor; row < (y + 1) * factor; ++row) {
            const auto* source =
                picture.rgb.data() + static_cast<std::size_t>(row * picture.width * channels);
            for (auto& sum : sums) {
                for (std::int64_t k = 0; k < factor; ++k, source += channels) {
                    sum += shade(source);
                }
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

namespace {

// Weights in 4096ths, as libvips keeps them.
constexpr int weightShift = 12;
constexpr int weightHalf = 1 << (weightShift - 1);

// For each new pixel along one side, the four old pixels it is made of (the
// edge pixel standing in for those beyond the edge) and their weights:
// Catmull-Rom's, the cubic through the middle two whose slopes there are
// those of their neighbours.
struct Tap {
    std::array<std::size_t, 4> at;
    std::array<int, 4> weights;
    // Whether the new pixel stands on an old one, which it then repeats:
    // every other one of an enlargement by two.
    bool on = false;
};

// New pixel i stands at i / factor - 0.5 of the old ones, to the nearest
// 64th, as libvips places an enlargement's pixels.
std::vector<Tap> tapsFor(std::int64_t from, std::int64_t to, double factor) {
    std::vector<Tap> taps;
    taps.reserve(static_cast<std::size_t>(to));
    for (std::int64_t i = 0; i < to; ++i) {
        const double at = static_cast<double>(i) / factor - 0.5;
        const double base = std::floor(at);
        const double t = std::round((at - base) * 64) / 64;
        const double t2 = t * t;
        const double t3 = t2 * t;
        const std::array<double, 4> weights{0.5 * (-t3 + 2 * t2 - t), 0.5 * (3 * t3 - 5 * t2 + 2),
                                            0.5 * (-3 * t3 + 4 * t2 + t), 0.5 * (t3 - t2)};
        Tap tap{};
        for (std::size_t k = 0; k < 4; ++k) {
            tap.at[k] = static_cast<std::size_t>(std::clamp<std::int64_t>(
                static_cast<std::int64_t>(base) - 1 + static_cast<std::int64_t>(k), 0, from - 1));
            tap.weights[k] = static_cast<int>(std::lround(weights[k] * (1 << weightShift)));
        }
        tap.on = tap.weights == std::array<int, 4>{0, 1 << weightShift, 0, 0};
        taps.push_back(tap);
    }
    return taps;
}

} // namespace

Bitmap enlargedCubic(const Bitmap& picture, double factor) {
    if (!picture.wellFormed() || !(factor > 1)) {
        return {};
    }
    Bitmap large;
    large.channels = picture.channels;
    large.width = std::llround(static_cast<double>(picture.width) * factor);
    large.height = std::llround(static_cast<double>(picture.height) * factor);
    large.rgb.resize(static_cast<std::size_t>(large.width * large.height * large.channels));
    const auto channels = static_cast<std::size_t>(picture.channels);
    const auto stride = static_cast<std::size_t>(picture.width) * channels;
    const auto wide = static_cast<std::size_t>(large.width) * channels;
    std::vector<Tap> across = tapsFor(picture.width, large.width, factor);
    for (Tap& tap : across) {
        for (std::size_t& at : tap.at) {
            at *= channels;
        }
    }
    const std::vector<Tap> down = tapsFor(picture.height, large.height, factor);
    // Old rows made across the new width, each once: the new rows below
    // one another take the old rows in order, four at a time. A row made
    // across overshoots the levels by at most an eighth of their range
    // (the cubic's negative weights add up to no more), so 16 bits hold it.
    std::array<std::vector<std::int16_t>, 4> rows;
    std::array<std::size_t, 4> made;
    made.fill(static_cast<std::size_t>(-1));
    const auto acrossRow = [&](std::size_t old) -> const std::int16_t* {
        std::vector<std::int16_t>& row = rows[old % 4];
        if (made[old % 4] != old) {
            row.resize(wide);
            const std::uint8_t* source = picture.rgb.data() + old * stride;
            auto* into = row.data();
            for (const Tap& column : across) {
                const auto& w = column.weights;
                if (column.on) {
                    for (std::size_t c = 0; c < channels; ++c) {
                        *into++ = source[column.at[1] + c];
                    }
                    continue;
                }
                for (std::size_t c = 0; c < channels; ++c) {
                    *into++ = static_cast<std::int16_t>(
                        (w[0] * source[column.at[0] + c] + w[1] * source[column.at[1] + c] +
                         w[2] * source[column.at[2] + c] + w[3] * source[column.at[3] + c] +
                         weightHalf) >>
                        weightShift);
                }
            }
            made[old % 4] = old;
        }
        return row.data();
    };
    auto* target = large.rgb.data();
    for (const Tap& tap : down) {
        if (tap.on) {
            // The row of an old one, its levels as made across.
            const std::int16_t* row = acrossRow(tap.at[1]);
            std::size_t i = 0;
#if defined(__SSE2__)
            for (; i + 16 <= wide; i += 16) {
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(target + i),
                    _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i + 8))));
            }
#endif
            for (; i < wide; ++i) {
                target[i] = static_cast<std::uint8_t>(std::clamp<int>(row[i], 0, 255));
            }
            target += wide;
            continue;
        }
        const std::int16_t* four[4];
        for (std::size_t k = 0; k < 4; ++k) {
            four[k] = acrossRow(tap.at[k]);
        }
        const auto& w = tap.weights;
        std::size_t i = 0;
#if defined(__SSE2__)
        // Eight new pixels at a time, with the same sums in 32 bits: each
        // pair of rows is multiplied by its pair of weights and added in one
        // step (the first weight of a pair in the low half of each 32 bits),
        // and the packing clamps to the levels as below.
        const auto pair = [](int first, int second) {
            return _mm_set1_epi32(static_cast<int>(
                static_cast<std::uint32_t>(static_cast<std::uint16_t>(second)) << 16 |
                static_cast<std::uint16_t>(first)));
        };
        const auto w01 = pair(w[0], w[1]);
        const auto w23 = pair(w[2], w[3]);
        const auto half = _mm_set1_epi32(weightHalf);
        const auto load = [](const std::int16_t* at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        };
        for (; i + 8 <= wide; i += 8) {
            const auto r0 = load(four[0] + i);
            const auto r1 = load(four[1] + i);
            const auto r2 = load(four[2] + i);
            const auto r3 = load(four[3] + i);
            const auto low = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(r0, r1), w01),
                                           _mm_madd_epi16(_mm_unpacklo_epi16(r2, r3), w23));
            const auto high = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(r0, r1), w01),
                                            _mm_madd_epi16(_mm_unpackhi_epi16(r2, r3), w23));
            const auto words =
                _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(low, half), weightShift),
                                _mm_srai_epi32(_mm_add_epi32(high, half), weightShift));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target + i),
                             _mm_packus_epi16(words, words));
        }
#endif
        for (; i < wide; ++i) {
            const int value = (w[0] * four[0][i] + w[1] * four[1][i] + w[2] * four[2][i] +
                               w[3] * four[3][i] + weightHalf) >>
                              weightShift;
            target[i] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
        }
        target += wide;
    }
    return large;
}

namespace {

// Each of `count` samples of `target` made the darker of itself and the
// sample of `source` beside it, sixteen at a time where the processor can:
// the compiler leaves this byte loop one sample at a time, and on an
// enlarged page it runs over a hundred million samples.
void darkerOf(std::uint8_t* target, const std::uint8_t* source, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_min_epu8(a, b));
    }
#endif
    for (; i < count; ++i) {
        target[i] = std::min(target[i], source[i]);
    }
}

} // namespace

Bitmap printThickened(const Bitmap& picture, std::int64_t size) {
    if (size <= 1 || !picture.wellFormed()) {
        return picture;
    }
    const std::int64_t before = size / 2;
    const std::int64_t after = size - 1 - before;
    const std::int64_t channels = picture.channels;
    const std::int64_t height = picture.height;
    const auto rowBytes = static_cast<std::size_t>(picture.width * channels);
    // Down, then across: the darkest of a square is the darkest of its
    // columns' darkest. Each pass runs along whole rows, many samples at a
    // time.
    Bitmap down = picture;
    for (std::int64_t y = 0; y < height; ++y) {
        std::uint8_t* target = down.rgb.data() + static_cast<std::size_t>(y) * rowBytes;
        const std::int64_t to = std::min(height - 1, y + after);
        for (std::int64_t k = std::max<std::int64_t>(0, y - before); k <= to; ++k) {
            darkerOf(target, picture.rgb.data() + static_cast<std::size_t>(k) * rowBytes,
                     rowBytes);
        }
    }
    // Across, row by row in place, from a copy of the row as it came down.
    std::vector<std::uint8_t> row(rowBytes);
    const auto step = static_cast<std::size_t>(channels);
    for (std::int64_t y = 0; y < height; ++y) {
        std::uint8_t* target = down.rgb.data() + static_cast<std::size_t>(y) * rowBytes;
        std::copy_n(target, rowBytes, row.begin());
        for (std::int64_t shift = -before; shift <= after; ++shift) {
            // Sample i takes the one `shift` pixels along, where there is one.
            const std::size_t offset = static_cast<std::size_t>(std::abs(shift)) * step;
            if (shift == 0 || offset >= rowBytes) {
                continue;
            }
            if (shift > 0) {
                darkerOf(target, row.data() + offset, rowBytes - offset);
            } else {
                darkerOf(target + offset, row.data(), rowBytes - offset);
            }
        }
    }
    return down;
}

std::optional<Bitmap> withoutDarkSurround(const Bitmap& picture) {
    const std::int64_t width = picture.width;
    const std::int64_t height = picture.height;
    const std::int64_t channels = picture.channels;
    if (width < 3 || height < 3 || !picture.wellFormed()) {
        return std::nullopt;
    }
    const auto count = static_cast<std::size_t>(width * height);
    const auto across = static_cast<std::size_t>(width);
    std::vector<std::uint8_t> shade = reducedGrey(picture, 1).rgb;
    std::array<std::size_t, 256> histogram{};
    for (const std::uint8_t level : shade) {
        ++histogram[level];
    }
    int paper = 255;
    for (std::size_t above = 0; paper > 0; --paper) {
        above += histogram[static_cast<std::size_t>(paper)];
        if (above * 10 >= count) {
            break;
        }
    }
    const int dark = paper / 3;
    // A pixel taken is marked 255 in `shade`, which no dark pixel is, so
    // that it is taken once.
    const auto neighbours = [&](std::size_t at, auto&& visit) {
        const std::size_t x = at % across;
        if (x > 0) {
            visit(at - 1);
        }
        if (x + 1 < across) {
            visit(at + 1);
        }
        if (at >= across) {
            visit(at - across);
        }
        if (at + across < count) {
            visit(at + across);
        }
    };
    // Each stretch of dark reached from the edge, on its own: a dark corner
    // of a scan or the shadow of a punched hole leaves the print as it is,
    // and painting it over only moves the threshold. What takes the print
    // with it is the table along a side of the sheet, beside its lines. Each
    // stretch is gathered at the end of what is to be cleared, and dropped
    // from it again when it stays in its corner.
    std::vector<std::size_t> cleared;
    const auto fromEdge = [&](std::size_t seed) {
        if (shade[seed] >= dark) {
            return;
        }
        const std::size_t first = cleared.size();
        cleared.push_back(seed);
        shade[seed] = 255;
        std::size_t left = across;
        std::size_t right = 0;
        std::size_t top = count;
        std::size_t bottom = 0;
        for (std::size_t next = first; next < cleared.size(); ++next) {
            const std::size_t at = cleared[next];
            left = std::min(left, at % across);
            right = std::max(right, at % across);
            top = std::min(top, at / across);
            bottom = std::max(bottom, at / across);
            neighbours(at, [&](std::size_t near) {
                if (shade[near] < dark) {
                    shade[near] = 255;
                    cleared.push_back(near);
                }
            });
        }
        if ((right - left + 1) * 5 < across &&
            (bottom - top + 1) * 5 < static_cast<std::size_t>(height)) {
            cleared.resize(first);
        }
    };
    for (std::int64_t x = 0; x < width; ++x) {
        fromEdge(static_cast<std::size_t>(x));
        fromEdge(static_cast<std::size_t>((height - 1) * width + x));
    }
    for (std::int64_t y = 1; y + 1 < height; ++y) {
        fromEdge(static_cast<std::size_t>(y * width));
        fromEdge(static_cast<std::size_t>(y * width + width - 1));
    }
    if (cleared.size() * 100 < count) {
        return std::nullopt;
    }
    // The dark's edge, greys between it and the paper, would stay as a thin
    // line where the table ended: a stroke for the threshold, beside the
    // print. A few pixels of what is clearly darker than paper go with it.
    const int fringe = paper * 3 / 4;
    std::size_t from = 0;
    for (int round = 0; round < 3; ++round) {
        const std::size_t to = cleared.size();
        for (std::size_t next = from; next < to; ++next) {
            neighbours(cleared[next], [&](std::size_t near) {
                if (shade[near] < fringe) {
                    shade[near] = 255;
                    cleared.push_back(near);
                }
            });
        }
        from = to;
    }
    Bitmap result = picture;
    for (const std::size_t at : cleared) {
        std::fill_n(result.rgb.data() + at * static_cast<std::size_t>(channels), channels,
                    static_cast<std::uint8_t>(paper));
    }
    return result;
}

} // namespace rz
