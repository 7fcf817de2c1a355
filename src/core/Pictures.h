#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// Pixels of 8 bits a channel, rows from the top, channels × width bytes a row.
struct PicturePixels {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int channels = 0;
    std::vector<std::uint8_t> bytes;
};

// Pixels laid out as PicturePixels, held by someone else.
struct PixelsView {
    const std::uint8_t* data = nullptr;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int channels = 0;

    std::size_t size() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
               static_cast<std::size_t>(channels);
    }
};

// The picture files taken from outside; every other format a decoder could
// open (PDF, SVG, …) is not taken as a picture.
enum class PictureFormat { jpeg, png, tiff, webp, heif, gif };

// What a picture file's header says of one of its images.
struct PictureFacts {
    PictureFormat format = PictureFormat::jpeg;
    // As stored, before its orientation is applied.
    std::int64_t width = 0;
    std::int64_t height = 0;
    // The images the file holds (a multi-page TIFF holds several; 1 for
    // every other format).
    int pages = 1;
    // The EXIF orientation, 1 to 8.
    int orientation = 1;
    // The horizontal resolution in pixels per millimetre (1 when the file
    // states none), and whether the header states its unit (a PNG never
    // does: its pHYs chunk is read from the file itself).
    double pixelsPerMillimetre = 1;
    bool statesResolutionUnit = false;
};

// How the pixels of a read come out.
enum class PictureLayout {
    // None: the header's facts only.
    none,
    // As the file holds them (1 to 4 channels): a JPEG stream saved again.
    stored,
    // sRGB with an alpha channel (opaque where the file has none), the alpha
    // not multiplied into the colours.
    rgba,
    // Grey (1 channel) when the picture is grey, else sRGB (3 channels), and
    // on white where it was transparent.
    flatOnWhite,
};

struct PictureRequest {
    PictureLayout layout = PictureLayout::none;
    // Turned as its EXIF orientation says.
    bool upright = true;
    // The image of a multi-page file, from 0.
    int page = 0;
    // A picture with more pixels than this is not decoded.
    double pixelBudget = 40'000'000;
};

enum class PictureOutcome {
    read,
    // Not one of the formats above, or damaged.
    notAPicture,
    // More pixels than the request allows.
    tooLarge,
    // The pictures module could not be loaded (logged when first tried).
    unavailable,
};

enum class PictureKernel { cubic, lanczos3 };

struct PictureEncoding {
    enum class Format { png, jpeg };
    Format format = Format::png;
    // JPEG only: its quality, and whether the file is written as small as it
    // goes (no metadata, optimised Huffman tables).
    int quality = 80;
    bool compact = false;
};

// Picture files decoded and encoded by libvips, which lives in a module of
// its own (PicturesModule) because of the hundred libraries it binds: loaded
// the first time a picture is read or written, so that the application
// starts without them. Callable from several threads at once.
namespace Pictures {

// The facts of the file's image `request.page`, and its pixels as asked;
// pixels are left alone unless the outcome is `read` and a layout is asked.
PictureOutcome read(std::string_view file, const PictureRequest& request, PictureFacts& facts,
                    PicturePixels* pixels = nullptr);

// The pixels scaled by `factor` with `kernel`; nothing when that fails.
std::optional<PicturePixels> resized(const PixelsView& pixels, double factor, PictureKernel kernel);

// The pixels (grey, grey with alpha, sRGB or sRGB with alpha) as a file;
// nothing when they cannot be encoded.
std::optional<std::vector<std::uint8_t>> encoded(const PixelsView& pixels,
                                                 const PictureEncoding& encoding);

// False when the pictures module cannot be loaded.
bool available();

// Called first in a program's main, before anything can start a thread:
// libvips then starts without loading its modules (HEIF, JPEG XL, PDF,
// ImageMagick, OpenSlide) and the libraries each binds, a fifth of the time
// a program takes to decode its first picture. Of these formats the program
// reads only HEIF (and AVIF), whose module is loaded when the first such
// picture comes. Without it every module is loaded when the first picture is
// read or written, and every picture reads the same either way.
void loadModulesOnDemand();

// What to tell a person whose picture could not be read or written because
// the pictures module is missing from the installation.
std::string unavailableMessage();

} // namespace Pictures

} // namespace rz
