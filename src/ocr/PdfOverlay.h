#pragma once

// Kept to C++17: the one source that includes qpdf's headers, which clang
// cannot compile as C++20 against libstdc++ 12.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// Our layer on qpdf for the searchable copies: content drawn behind a PDF's
// pages in the invisible-text font, a page made of a picture, and the
// document information. Every failure to read or write ends as no result.
namespace PdfOverlay {

// A page's media box in default user space: the x and y of its lower-left
// corner, its width and its height.
using MediaBox = std::array<double, 4>;

// The content operators to draw behind one page, given its index, its media
// box (absent when missing or malformed) and the resource name of the
// invisible-text font; empty for a page that gets nothing. Asked first with a
// provisional font name, to learn whether the page gets anything at all.
using PageContent = std::function<std::string(
    std::size_t pageIndex, const std::optional<MediaBox>& mediaBox, std::string_view font)>;

// The content of a picture page, given the invisible-text font's resource
// name; the picture is the image resource "/Im0".
using PictureContent = std::function<std::string(std::string_view font)>;

// The document information of a copy: its Creator and "RizozazezOCR".
struct Information {
    std::string creator;
    std::string engine;
};

// The turn, 0, 90, 180 or 270 degrees clockwise, a page is to be shown at,
// given its index; absent to keep the page's own.
using PageRotation = std::function<std::optional<std::int64_t>(std::size_t pageIndex)>;

// The PDF with each page's content added after its own (which runs inside a
// saved graphics state) and each page shown at its rotation where that
// differs from its own (/Rotate), everything else kept: streams byte for
// byte, boxes, annotations, outlines. The information is replaced; a file
// encrypted without a user password comes out unencrypted.
std::optional<std::string> behindPages(std::string_view pdf, const PageContent& content,
                                       const PageRotation& rotation,
                                       const Information& information);

// A picture as an image stream holds it: its data, already encoded as
// `filter` says ("/DCTDecode" for a JPEG file, "/FlateDecode" for deflated
// rows), its size as stored and its colours.
struct Picture {
    std::string_view data;
    std::string_view filter;
    std::size_t width = 0;
    std::size_t height = 0;
    // 1 grey, 3 RGB.
    int components = 3;
    // 8, or 1 for black and white.
    int bitsPerComponent = 8;
    // Deflated rows each led by a PNG filter byte, as a PNG file holds them.
    bool pngRows = false;
};

// A one-page PDF of pageWidth × pageHeight points with the picture (stored as
// it is given, never decoded or compressed again) and the given content.
std::optional<std::string> picturePage(const Picture& picture, double pageWidth, double pageHeight,
                                       const PictureContent& content,
                                       const Information& information);

} // namespace PdfOverlay

} // namespace rz
