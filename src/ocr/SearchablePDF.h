#pragma once

#include "core/Instant.h"
#include "ocr/Bitmap.h"
#include "ocr/Box.h"
#include "ocr/TextDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// Searchable copies: every page looks exactly as before, and behind it the
// recognised words lie as invisible text (render mode 3) at their places, so
// that a PDF viewer can select, copy and search them. The document
// information holds just two entries: the Creator "Rizozazez Zudur" and
// "RizozazezOCR", the engine's name and the moment of writing. Functions
// without state; each call builds its own document.
namespace SearchablePDF {

// Where a TextPage lies in a PDF page's own space: the page's media box in
// default user space and the quarter turns (/Rotate) that stand it upright.
struct Placement {
    Rect mediaBox;
    std::int64_t rotation = 0;

    bool operator==(const Placement&) const = default;
};

// The PDF with the words of text.pages[i] behind page i (the first TextPage of
// that index; a page without one is left as it is), and the page shown at
// that TextPage's rotation where it was read at another turn than its own (a
// sheet scanned sideways). Everything else of the file but its information is
// kept: boxes, annotations, outlines, the original content streams byte for
// byte; a file encrypted without a user password comes out unencrypted.
// Absent when the bytes do not read as a PDF or cannot be written.
std::optional<std::string> make(std::string_view pdf, const TextDocument& text, Instant now);

// A picture as a copy stores it: a scan's own JPEG file or PNG image data
// where a PDF reader shows them alike, else its pixels deflated in as few bits
// as they need.
struct PageImage {
    enum class Encoding {
        // A JPEG file as it came.
        jpeg,
        // The pixel rows deflated (zlib).
        deflated,
        // A PNG file's image data: deflated rows, each led by its PNG filter.
        png,
    };

    Encoding encoding = Encoding::deflated;
    std::string data;
    // The size as stored, before the orientation stands it upright.
    std::int64_t width = 0;
    std::int64_t height = 0;
    // 1 grey, 3 red, green and blue.
    int components = 3;
    // 8, or 1 for a picture of black and white only.
    int bitsPerComponent = 8;
    // The EXIF orientation, 1 to 8, that stands the stored picture upright.
    int orientation = 1;

    bool operator==(const PageImage&) const = default;
};

// The EXIF orientation (1 to 8) of a picture shown with `orientation` and
// then turned clockwise by 0, 90, 180 or 270 degrees.
int orientationTurned(int orientation, std::int64_t clockwiseDegrees);

// The JPEG file as it came, to be shown with the given EXIF orientation, when
// a PDF reader decodes it as the image reader does: baseline or progressive,
// 8 bits, grey or red, green and blue. Absent for any other JPEG (CMYK,
// 12 bits, lossless, arithmetic coding) or bytes that are not one.
std::optional<PageImage> jpegImage(std::string_view jpeg, int orientation);

// The image data of a PNG file as it came, to be shown with the given EXIF
// orientation, for the kinds a scanner writes: 8-bit grey or red, green and
// blue, or 1-bit grey, not interlaced, without transparency. Absent for any
// other PNG (palette, 16 bits, alpha) or bytes that are not one.
std::optional<PageImage> pngImage(std::string_view png, int orientation);

// The picture without loss and in as few bits as it needs: one bit a pixel
// when every pixel is black or white, grey when none has colour, red, green
// and blue otherwise. Absent for a malformed picture.
std::optional<PageImage> losslessImage(const Bitmap& picture);

// A one-page PDF of pageWidth × pageHeight points (the picture's upright
// shape) filled by the picture, with the words of the text's first page
// behind it. Absent for an empty picture or a page without area.
std::optional<std::string> make(const PageImage& picture, double pageWidth, double pageHeight,
                                const TextDocument& text, Instant now);

// make() of the bitmap's losslessImage().
std::optional<std::string> make(const Bitmap& picture, double pageWidth, double pageHeight,
                                const TextDocument& text, Instant now);

// The content operators that draw the page's words invisibly in `font` (a
// font resource name such as "/F1" of the invisible-text font): each word with
// a box of positive width and height at font size max(0.9 × h, 1), its
// baseline 15% of the box's height above the bottom edge, stretched to the
// box's width; boxes are turned back by the placement's rotation and moved by
// its media box's origin.
std::string drawInvisible(const TextPage& page, std::string_view font, const Placement& placement);

// "Tesseract 5.3.0 2024-03-12T09:30:00Z": what "RizozazezOCR" holds.
std::string engineStamp(Instant now);

} // namespace SearchablePDF

namespace TextReader {

// SearchablePDF::drawInvisible under the reader's name, for tools that redraw
// pages with their recognised text.
std::string drawInvisibleText(const TextPage& page, std::string_view font,
                              const SearchablePDF::Placement& placement);

} // namespace TextReader

} // namespace rz
