#include "ocr/SearchablePDF.h"

#include "ocr/InvisibleTextFont.h"
#include "ocr/PdfOverlay.h"
#include "ocr/TesseractRecognizer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <zlib.h>

namespace rz {

namespace {

// A number as content operators take it: at most four decimals, no exponent,
// no "-0".
std::string number(double value) {
    auto text = fmt::format("{:.4f}", value);
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

bool finite(const Box& box) {
    return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.w) &&
           std::isfinite(box.h);
}

std::int64_t quarterTurns(std::int64_t rotation) {
    const auto degrees = ((rotation % 360) + 360) % 360;
    return degrees % 90 == 0 ? degrees / 90 : 0;
}

struct Point {
    double x = 0;
    double y = 0;
};

// From the upright page (origin at the shown lower-left corner of the media
// box) into the PDF page's default user space.
struct UprightToUser {
    Rect media;
    std::int64_t turns = 0;

    Point point(double u, double v) const {
        switch (turns) {
        case 1:
            return {media.x + media.width - v, media.y + u};
        case 2:
            return {media.x + media.width - u, media.y + media.height - v};
        case 3:
            return {media.x + v, media.y + media.height - u};
        default:
            return {media.x + u, media.y + v};
        }
    }
    // Where the upright page's x axis points in user space.
    Point across() const {
        constexpr Point directions[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        return directions[turns];
    }
    // Where the upright page's y axis points in user space.
    Point up() const {
        constexpr Point directions[] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
        return directions[turns];
    }
};

Rect normalisedRect(const Rect& rect) {
    const auto box = Box::from(rect);
    return Rect{box.x, box.y, box.w, box.h};
}

// The page's media box as the reader measured it: the shown size turned back.
Rect mediaBoxFromText(const TextPage& page) {
    if (quarterTurns(page.rotation) % 2 == 1) {
        return Rect{0, 0, page.height_pt, page.width_pt};
    }
    return Rect{0, 0, page.width_pt, page.height_pt};
}

PdfOverlay::Information informationAt(Instant now) {
    return PdfOverlay::Information{"Rizozazez Zudur", SearchablePDF::engineStamp(now)};
}

std::string isoSeconds(Instant now) {
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(now);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss time{seconds - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count());
}

// The frame header of a JPEG file: its coding process (the SOF marker), sample
// precision, size and number of components.
struct JpegFrame {
    unsigned marker = 0;
    unsigned precision = 0;
    std::int64_t height = 0;
    std::int64_t width = 0;
    unsigned components = 0;
};

// The first frame header, found by walking the marker segments before it;
// absent when the bytes hold none before the scan data.
std::optional<JpegFrame> jpegFrame(std::string_view jpeg) {
    const auto byte = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(jpeg[at]));
    };
    if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) {
        return std::nullopt;
    }
    std::size_t at = 2;
    while (at + 4 <= jpeg.size()) {
        if (byte(at) != 0xFF) {
            return std::nullopt;
        }
        const unsigned marker = byte(at + 1);
        if (marker == 0xFF) {
            ++at; // a fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2; // markers without a segment
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) {
            return std::nullopt;
        }
        const std::size_t length = byte(at + 2) << 8 | byte(at + 3);
        if (length < 2 || length > jpeg.size() - at - 2) {
            return std::nullopt;
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8) {
                return std::nullopt;
            }
            return JpegFrame{marker, byte(at + 4), byte(at + 5) << 8 | byte(at + 6),
                             byte(at + 7) << 8 | byte(at + 8), byte(at + 9)};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

// What a PNG file says of its pixels and the image data it holds.
struct PngPicture {
    std::int64_t width = 0;
    std::int64_t height = 0;
    unsigned bitDepth = 0;
    unsigned colourType = 0;
    unsigned interlace = 0;
    bool transparency = false;
    std::string data;
};

// The header and the image data (its IDAT chunks joined) of a PNG file; absent
// when the chunks up to the end are not whole or come in the wrong order.
std::optional<PngPicture> pngPicture(std::string_view png) {
    constexpr std::string_view signature{"\x89PNG\r\n\x1a\n", 8};
    if (png.substr(0, 8) != signature) {
        return std::nullopt;
    }
    const auto word = [&](std::size_t at) {
        const auto byte = [&](std::size_t i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + i]));
        };
        return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    };
    PngPicture picture;
    // The image data comes in many chunks: room for all of them at once.
    picture.data.reserve(png.size());
    bool header = false;
    bool dataEnded = false;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = word(at);
        const std::string_view type = png.substr(at + 4, 4);
        if (length > png.size() - at - 12) {
            return std::nullopt;
        }
        const std::string_view content = png.substr(at + 8, length);
        if (!header) {
            if (type != "IHDR" || length != 13) {
                return std::nullopt;
            }
            header = true;
            picture.width = word(at + 8);
            picture.height = word(at + 12);
            picture.bitDepth = static_cast<unsigned char>(content[8]);
            picture.colourType = static_cast<unsigned char>(content[9]);
            if (content[10] != 0 || content[11] != 0) {
                return std::nullopt; // no other compression or filtering exists
            }
            picture.interlace = static_cast<unsigned char>(content[12]);
        } else if (type == "IDAT") {
            if (dataEnded) {
                return std::nullopt;
            }
            picture.data.append(content);
        } else if (type == "IEND") {
            return picture.data.empty() ? std::nullopt : std::optional(std::move(picture));
        } else {
            dataEnded = !picture.data.empty();
            picture.transparency |= type == "tRNS";
        }
        at += 12 + length;
    }
    return std::nullopt;
}

std::string deflated(const std::uint8_t* data, std::size_t size) {
    uLongf length = compressBound(size);
    std::string out(length, '\0');
    // The fastest level: scans are noisy, and the higher levels cost several
    // times the time for a few per cent less.
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, data, size, Z_BEST_SPEED) !=
        Z_OK) {
        return {};
    }
    out.resize(length);
    return out;
}

// The matrix that draws an image (the unit square, its first stored row at
// the top) upright on a page of width × height points, for an EXIF
// orientation: as "a b c d e f" of the cm operator.
std::array<double, 6> uprightMatrix(int orientation, double width, double height) {
    // Where a stored point (u across, t down, both 0 to 1) shows on the
    // upright picture (p across, q down): p = pu u + pt t + p0, q = qu u + qt t
    // + q0, for orientations 1 to 8.
    struct Turn {
        double pu, pt, p0, qu, qt, q0;
    };
    static constexpr std::array<Turn, 8> turns{{
        {1, 0, 0, 0, 1, 0},   // as stored
        {-1, 0, 1, 0, 1, 0},  // mirrored left to right
        {-1, 0, 1, 0, -1, 1}, // half a turn
        {1, 0, 0, 0, -1, 1},  // mirrored top to bottom
        {0, 1, 0, 1, 0, 0},   // mirrored along the diagonal
        {0, -1, 1, 1, 0, 0},  // a quarter turn clockwise
        {0, -1, 1, -1, 0, 1}, // mirrored along the other diagonal
        {0, 1, 0, -1, 0, 1},  // a quarter turn counter-clockwise
    }};
    const Turn& turn = turns[static_cast<std::size_t>(std::clamp(orientation, 1, 8) - 1)];
    // The image's own space counts v = 1 - t upward; the page's y = height
    // × (1 - q).
    return {width * turn.pu,  -height * turn.qu,           -width * turn.pt,
            height * turn.qt, width * (turn.pt + turn.p0), height * (1 - turn.qt - turn.q0)};
}

// The EXIF orientations by how they show the stored picture: mirrored left
// to right first or not, then turned clockwise by so many quarters.
struct Showing {
    bool mirrored = false;
    std::int64_t quarters = 0;
};
constexpr std::array<Showing, 8> showings{{
    {false, 0}, // 1
    {true, 0},  // 2
    {false, 2}, // 3
    {true, 2},  // 4
    {true, 3},  // 5
    {false, 1}, // 6
    {true, 1},  // 7
    {false, 3}, // 8
}};

} // namespace

namespace SearchablePDF {

int orientationTurned(int orientation, std::int64_t clockwiseDegrees) {
    const auto& showing = showings[static_cast<std::size_t>(std::clamp(orientation, 1, 8) - 1)];
    const Showing turned{showing.mirrored, (showing.quarters + quarterTurns(clockwiseDegrees)) % 4};
    for (std::size_t i = 0; i < showings.size(); ++i) {
        if (showings[i].mirrored == turned.mirrored && showings[i].quarters == turned.quarters) {
            return static_cast<int>(i) + 1;
        }
    }
    return 1;
}

std::string engineStamp(Instant now) {
    return TesseractRecognizer::engineName() + " " + isoSeconds(now);
}

std::string drawInvisible(const TextPage& page, std::string_view font, const Placement& placement) {
    const UprightToUser toUser{normalisedRect(placement.mediaBox),
                               quarterTurns(placement.rotation)};
    const auto across = toUser.across();
    const auto up = toUser.up();
    std::string words;
    for (const auto& line : page.lines()) {
        for (const auto& word : line.words) {
            const auto& box = word.bbox;
            if (!finite(box) || !(box.w > 0) || !(box.h > 0)) {
                continue;
            }
            std::size_t count = 0;
            const auto codes = InvisibleTextFont::hexCodes(word.text, count);
            if (count == 0) {
                continue;
            }
            const double size = std::max(0.9 * box.h, 1.0);
            const double measured = static_cast<double>(count) * InvisibleTextFont::advance * size;
            const double stretch = measured > 0 ? box.w / measured : 1.0;
            const auto baseline = toUser.point(box.x, box.y + 0.15 * box.h);
            words +=
                fmt::format("{} {} Tf {} {} {} {} {} {} Tm {} Tj\n", font, number(size),
                            number(stretch * across.x), number(stretch * across.y), number(up.x),
                            number(up.y), number(baseline.x), number(baseline.y), codes);
        }
    }
    if (words.empty()) {
        return {};
    }
    return "q\nBT\n3 Tr 0 Tc 0 Tw 100 Tz 0 Ts\n" + words + "ET\nQ\n";
}

std::optional<std::string> make(std::string_view pdf, const TextDocument& text, Instant now) {
    const auto content = [&](std::size_t pageIndex,
                             const std::optional<PdfOverlay::MediaBox>& mediaBox,
                             std::string_view font) -> std::string {
        const auto found =
            std::find_if(text.pages.begin(), text.pages.end(), [&](const TextPage& page) {
                return page.index == static_cast<std::int64_t>(pageIndex);
            });
        if (found == text.pages.end()) {
            return {};
        }
        const Rect media =
            mediaBox ? Rect{(*mediaBox)[0], (*mediaBox)[1], (*mediaBox)[2], (*mediaBox)[3]}
                     : mediaBoxFromText(*found);
        return drawInvisible(*found, font, Placement{media, found->rotation});
    };
    const auto rotation = [&](std::size_t pageIndex) -> std::optional<std::int64_t> {
        const auto found =
            std::find_if(text.pages.begin(), text.pages.end(), [&](const TextPage& page) {
                return page.index == static_cast<std::int64_t>(pageIndex);
            });
        if (found == text.pages.end()) {
            return std::nullopt;
        }
        return quarterTurns(found->rotation) * 90;
    };
    return PdfOverlay::behindPages(pdf, content, rotation, informationAt(now));
}

std::optional<PageImage> jpegImage(std::string_view jpeg, int orientation) {
    const auto frame = jpegFrame(jpeg);
    // Huffman-coded baseline, extended or progressive frames of 8-bit samples.
    if (!frame || frame->marker > 0xC2 || frame->precision != 8 ||
        (frame->components != 1 && frame->components != 3) || frame->width <= 0 ||
        frame->height <= 0) {
        return std::nullopt;
    }
    PageImage image;
    image.encoding = PageImage::Encoding::jpeg;
    image.data = std::string(jpeg);
    image.width = frame->width;
    image.height = frame->height;
    image.components = static_cast<int>(frame->components);
    image.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    return image;
}

std::optional<PageImage> pngImage(std::string_view png, int orientation) {
    auto picture = pngPicture(png);
    if (!picture || picture->interlace != 0 || picture->transparency || picture->width <= 0 ||
        picture->height <= 0) {
        return std::nullopt;
    }
    const bool grey =
        picture->colourType == 0 && (picture->bitDepth == 8 || picture->bitDepth == 1);
    const bool colour = picture->colourType == 2 && picture->bitDepth == 8;
    if (!grey && !colour) {
        return std::nullopt;
    }
    PageImage image;
    image.encoding = PageImage::Encoding::png;
    image.data = std::move(picture->data);
    image.width = picture->width;
    image.height = picture->height;
    image.components = grey ? 1 : 3;
    image.bitsPerComponent = static_cast<int>(picture->bitDepth);
    image.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
    return image;
}

std::optional<PageImage> losslessImage(const Bitmap& picture) {
    if (!picture.wellFormed()) {
        return std::nullopt;
    }
    PageImage image;
    image.width = picture.width;
    image.height = picture.height;
    // A grey picture is its own grey; an RGB one is grey when no pixel has
    // colour.
    std::optional<std::vector<std::uint8_t>> colourless;
    if (picture.channels == 3) {
        colourless = greyPixels(picture, PixelRect{0, 0, picture.width, picture.height});
    }
    const std::uint8_t* grey = picture.channels == 1 ? picture.rgb.data()
                               : colourless          ? colourless->data()
                                                     : nullptr;
    if (grey) {
        image.components = 1;
        const auto width = static_cast<std::size_t>(picture.width);
        const auto bits = bilevelRows(grey, width, static_cast<std::size_t>(picture.height), width);
        if (bits) {
            image.bitsPerComponent = 1;
            image.data = deflated(bits->data(), bits->size());
        } else {
            image.data = deflated(grey, width * static_cast<std::size_t>(picture.height));
        }
    } else {
        image.data = deflated(picture.rgb.data(), picture.rgb.size());
    }
    if (image.data.empty()) {
        return std::nullopt;
    }
    return image;
}

std::optional<std::string> make(const PageImage& picture, double pageWidth, double pageHeight,
                                const TextDocument& text, Instant now) {
    const bool colours = picture.components == 3 || picture.components == 1;
    const bool depth =
        picture.bitsPerComponent == 8 || (picture.bitsPerComponent == 1 && picture.components == 1);
    if (!colours || !depth || picture.width <= 0 || picture.height <= 0 || picture.data.empty() ||
        !std::isfinite(pageWidth) || !std::isfinite(pageHeight) || !(pageWidth > 0) ||
        !(pageHeight > 0)) {
        return std::nullopt;
    }
    const auto content = [&](std::string_view font) {
        const auto matrix = uprightMatrix(picture.orientation, pageWidth, pageHeight);
        auto drawn =
            fmt::format("q {} {} {} {} {} {} cm /Im0 Do Q\n", number(matrix[0]), number(matrix[1]),
                        number(matrix[2]), number(matrix[3]), number(matrix[4]), number(matrix[5]));
        if (!text.pages.empty()) {
            drawn += drawInvisible(text.pages.front(), font,
                                   Placement{Rect{0, 0, pageWidth, pageHeight}, 0});
        }
        return drawn;
    };
    const PdfOverlay::Picture stored{picture.data,
                                     picture.encoding == PageImage::Encoding::jpeg ? "/DCTDecode"
                                                                                   : "/FlateDecode",
                                     static_cast<std::size_t>(picture.width),
                                     static_cast<std::size_t>(picture.height),
                                     picture.components,
                                     picture.bitsPerComponent,
                                     picture.encoding == PageImage::Encoding::png};
    return PdfOverlay::picturePage(stored, pageWidth, pageHeight, content, informationAt(now));
}

std::optional<std::string> make(const Bitmap& picture, double pageWidth, double pageHeight,
                                const TextDocument& text, Instant now) {
    const auto image = losslessImage(picture);
    if (!image) {
        return std::nullopt;
    }
    return make(*image, pageWidth, pageHeight, text, now);
}

} // namespace SearchablePDF

namespace TextReader {

std::string drawInvisibleText(const TextPage& page, std::string_view font,
                              const SearchablePDF::Placement& placement) {
    return SearchablePDF::drawInvisible(page, font, placement);
}

} // namespace TextReader

} // namespace rz
