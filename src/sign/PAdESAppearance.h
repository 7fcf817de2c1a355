#pragma once

#include "core/Instant.h"
#include "sign/DER.h"
#include "sign/PageRect.h"
#include "sign/Picture.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz::PAdES {

// The visible box of a certificate signature: the drawn signature picture
// above a few lines of text, the last of which always reads
// "Cryptographically signed · " with the signer's name and the day.
struct Appearance {
    // One new indirect object of the update: its number, its complete
    // dictionary text and, for a stream, the stream's bytes.
    struct Object {
        std::int64_t number = 0;
        std::string dictionary;
        std::optional<DER::Bytes> stream;

        bool operator==(const Object&) const = default;
    };

    // What `render` made: the appearance form's object number, the widget
    // rectangle (the picture's area and the text band below it) and the new
    // objects in the order their numbers were handed out.
    struct Drawn {
        std::int64_t form = 0;
        PageRect rect;
        std::vector<Object> objects;

        bool operator==(const Drawn&) const = default;
    };

    // A line of the text band and its font size in points.
    struct Line {
        std::string text;
        double size = 0;

        bool operator==(const Line&) const = default;
    };

    // Hands out the update's next free object number on each call.
    using Allocate = std::function<std::int64_t()>;

    // The page that carries the widget, counted from 0.
    std::int64_t page = 0;
    // Where the picture goes; the text band is added below it.
    PageRect rect;
    // The signature picture in any format Picture::decode reads.
    std::optional<DER::Bytes> png{};
    // Lines shown above the signed line; empty ones are left out.
    std::vector<std::string> caption{};
    // The text band ends with the signed line; a signature drawn without a
    // certificate shows its caption alone.
    bool withSignedLine = true;

    bool operator==(const Appearance&) const = default;

    // The objects of the widget's normal appearance. Never fails: a picture
    // that does not decode is left out, and text that cannot be drawn leaves
    // the band empty. `allocate` is called once per object made.
    Drawn render(std::string_view signer, Instant date, const Allocate& allocate) const;

    // The picture fitted into `box` at its lower-left corner, keeping its
    // proportions, as a form of its own.
    static Drawn pictureForm(const Picture& picture, const PageRect& box,
                             const Allocate& allocate);

    // "Cryptographically signed · " + signer + " · " + the day as "5 Mar 2025"
    // in this computer's time zone.
    static std::string signedLine(std::string_view signer, Instant date);
    // The text as a PDF literal string in Windows-1252: "()" when it cannot
    // be encoded; parentheses and backslashes escaped, bytes outside 32 to
    // 126 as three octal digits.
    static std::string literal(std::string_view text);
    // The lines drawn as a picture of width × height points at four pixels a
    // point, each at the place the font text would have; nothing when the
    // bitmap cannot be made.
    static std::optional<Picture> picture(const std::vector<Line>& lines, double width,
                                          double height);
    // The picture as an image XObject with a soft mask: the image's number
    // and the two objects (mask first). The longer side is kept to 1600 pixels.
    static std::pair<std::int64_t, std::vector<Object>> imageObjects(const Picture& image,
                                                                     const Allocate& allocate);
    // The bytes compressed in the zlib format; nothing for an empty input or
    // when compression fails.
    static std::optional<DER::Bytes> flate(DER::ByteView bytes);
    // The typographic width of a line in Helvetica at its size, in points.
    static double width(const Line& line);
    // The text in Windows-1252; nothing when a character has no byte there.
    static std::optional<std::string> windows1252(std::string_view text);
};

} // namespace rz::PAdES
