#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace rz {

// A picture in memory: 8-bit samples, rows from the top, packed without
// padding. A colour picture has sRGB red, green and blue per pixel (3 × width
// bytes a row, no alpha); a grey one, such as most scans, one byte per pixel
// (width bytes a row), which is a third of the memory and what the recogniser
// reads fastest. Either way the samples are in `rgb`.
struct Bitmap {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<std::uint8_t> rgb;
    // 3 for red, green and blue, 1 for grey.
    std::int64_t channels = 3;

    // Whether the samples fill the picture exactly.
    bool wellFormed() const;

    bool operator==(const Bitmap&) const = default;
};

// A rectangle of a picture's pixels: columns left to right (exclusive) of the
// rows top to bottom (exclusive).
struct PixelRect {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
};

// The pixels of the rectangle, one grey byte each, row after row, when the
// picture is grey or every pixel there has equal red, green and blue; absent
// when one has colour (or the rectangle does not lie in a well-formed
// picture).
std::optional<std::vector<std::uint8_t>> greyPixels(const Bitmap& picture, const PixelRect& rect);

// Grey pixels of only black (0) and white (255), `width` of them in each of
// `height` rows that start `stride` bytes apart, as rows of one bit a pixel,
// the first pixel in the highest bit, 1 for white, each row filled up to a
// whole byte; absent when another grey occurs.
std::optional<std::vector<std::uint8_t>> bilevelRows(const std::uint8_t* grey, std::size_t width,
                                                     std::size_t height, std::size_t stride);

// The picture turned clockwise by 0, 90, 180 or 270 degrees (a quarter turn
// swaps its width and height); any other angle, or a malformed picture, gives
// it back as it is.
Bitmap turnedClockwise(const Bitmap& picture, std::int64_t degrees);

// The picture in grey, reduced by a whole factor: each pixel the mean of a
// factor × factor square of the picture's (the squares that do not fit at the
// right and bottom edges are left out). A colour pixel's grey weighs red,
// green and blue as the eye does. Empty for a malformed picture or a factor
// below 1.
Bitmap reducedGrey(const Bitmap& picture, std::int64_t factor);

// The picture enlarged by `factor` (above 1) with Catmull-Rom's cubic
// interpolation, which keeps the strokes' edges grey for a threshold to
// place: round(width × factor) by round(height × factor) pixels, the
// picture's edge pixels repeated beyond it, as libvips' bicubic resize
// makes them (its placing, its rounding and its order: across, then down).
// Empty for a malformed picture or a factor of 1 or less.
Bitmap enlargedCubic(const Bitmap& picture, double factor);

// The picture with each sample the darkest of those in the size × size square
// around it (the square's centre at size / 2, clipped at the picture's
// edges): dark print grows by size − 1 pixels, and gaps of that many pixels
// between its dots or broken strokes close. A size of 1 or less, or a
// malformed picture, gives it back as it is.
Bitmap printThickened(const Bitmap& picture, std::int64_t size);

// A sheet photographed on a dark table: the table's dark, reached from the
// picture's edge through dark pixels only, painted the shade of the paper.
// Beside a tall stretch of such dark, the engine's page layout leaves the
// print next to it unread. Dark is under a third of the paper's shade,
// itself the shade nine pixels in ten are darker than; print that the dark
// reaches (a line cut at a torn edge) goes with the table. Absent when the
// dark surround is less than a hundredth of the picture, or there is none.
std::optional<Bitmap> withoutDarkSurround(const Bitmap& picture);

} // namespace rz
