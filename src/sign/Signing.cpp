/*
 * Keeps signature and initials pictures as files with a database row each, turns a photographed
 * signature into cropped transparent ink, and works out where a picture lands on a page. saveImage
 * decodes the bytes to check and measure them, then writes the file and the row that holds its
 * path; imageData follows that path back from the row to the file. The picture and rectangle
 * functions are static, so they neither read nor change the store. Rectangles are in points with y
 * growing upwards, while pixel rows are walked from row 0.
 */
#include "sign/Signing.h"

#include "core/UUIDv7.h"
#include "records/Record.h"
#include "sign/PictureSurface.h"
#include "store/Store.h"

#include <algorithm>
#include <cmath>

namespace rz {
namespace {

constexpr auto initialsCorners = rawTextCases<Signing::Initials::Corner>({
    {Signing::Initials::Corner::bottomRight, "bottomRight"},
    {Signing::Initials::Corner::bottomLeft, "bottomLeft"},
    {Signing::Initials::Corner::topRight, "topRight"},
    {Signing::Initials::Corner::topLeft, "topLeft"},
});

// Width over height, a height of 0 or 1 counting as 1.
double aspectOf(const Picture& picture) {
    // Both sides are cast before dividing, so 300 by 200 pixels gives 1.5 and not 1.
    return static_cast<double>(picture.width) /
           static_cast<double>(picture.height <= 1 ? 1 : picture.height);
}

} // namespace

RZ_RAW_TEXT_CASES(Signing::Initials::Corner, initialsCorners);

std::vector<SignatureImageRecord> Signing::images() const {
    return store_.writer().read([](Connection& connection) {
        return Record::fetchAll<SignatureImageRecord>(connection, {.orderBy = "created_at DESC"});
    });
}

SignatureImageRecord Signing::saveImage(DER::ByteView png, SignatureImageRecord::Kind kind,
                                        std::string_view label, Instant now) {
    // Decoding serves as a check and gives the proportions; the file written below holds the
    // caller's bytes unchanged.
    const std::optional<Picture> picture = image(png);
    if (!picture) {
        throw Failure::badImage();
    }
    // The count covers the rows of this kind under whichever business they were saved.
    const auto [business, count] = store_.writer().read([&](Connection& connection) {
        return std::pair{
            store_.activeEntity(connection),
            Record::fetchCount<SignatureImageRecord>(
                connection, {.where = "kind = ?", .arguments = {std::string(toRaw(kind))}})};
    });
    if (!business) {
        throw Failure::notFound();
    }
    // With 9 saved the tenth still passes; with 10 the next one is refused.
    if (count >= picturesOfEachKind) {
        throw Failure::tooMany(kind);
    }
    // Made before anything is written, because the id names both the row and its file.
    const std::string id = UUIDv7::make(now);
    const double width =
        kind == SignatureImageRecord::Kind::signature ? signatureWidth : initialsWidth;
    // Keeps the divisor of the height at 1 or more. The width in points is fixed by kind and the
    // height follows: a signature of 600 by 200 pixels becomes 180 wide and 200 * 180 / 600 = 60
    // high.
    const double pixelWidth = picture->width <= 1 ? 1 : static_cast<double>(picture->width);
    const SignatureImageRecord row{.id = id,
                                   .entityId = business->id,
                                   .kind = kind,
                                   .label = std::string(label),
                                   .pngPath = "signatures/" + id + ".png",
                                   .widthPt = width,
                                   .heightPt =
                                       static_cast<double>(picture->height) * width / pixelWidth,
                                   .createdAt = now};
    // In this order a failed write throws before the insert, so no row is left pointing at a file
    // that was never written.
    store_.writeFile(png, row.pngPath);
    store_.writer().write([&](Connection& connection) { Record::insert(connection, row); });
    return row;
}

DER::Bytes Signing::imageData(std::string_view id) const {
    const std::optional<SignatureImageRecord> row =
        store_.writer().read([&](Connection& connection) {
            return Record::fetchOne<SignatureImageRecord>(connection, {std::string(id)});
        });
    if (!row) {
        throw Failure::notFound();
    }
    return store_.readFile(row->pngPath);
}

void Signing::deleteImage(std::string_view id) {
    store_.writer().write([&](Connection& connection) {
        Record::deleteByKey<SignatureImageRecord>(connection, {std::string(id)});
    });
}

std::optional<Picture> Signing::image(DER::ByteView bytes) {
    return Picture::decode(bytes);
}

std::optional<DER::Bytes> Signing::png(const Picture& picture) {
    return picture.png();
}

std::optional<Picture> Signing::removingBackground(const Picture& picture, double threshold) {
    const PictureSurface::Surface drawn = PictureSurface::of(picture);
    if (!drawn) {
        return std::nullopt;
    }
    // The pixels as a bitmap cleared to transparent black holds them: colours
    // with their alpha multiplied in, the old alpha then ignored.
    std::vector<std::uint8_t> pixels = PictureSurface::premultipliedRGBA(drawn.get());
    const std::int64_t width = picture.width;
    const std::int64_t height = picture.height;
    // The bounds start inside out, so the first ink pixel sets all four, and `right` still being
    // -1 after the loops means no ink was found.
    std::int64_t left = width;
    std::int64_t right = -1;
    std::int64_t top = height;
    std::int64_t bottom = -1;
    for (std::int64_t row = 0; row < height; ++row) {
        for (std::int64_t column = 0; column < width; ++column) {
            std::uint8_t* pixel = pixels.data() + (row * width + column) * 4;
            // Must be read before the channels are overwritten in place below. The weights add up
            // to 1, so luma runs from 0 to 1.
            const double luma = (0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2]) / 255;
            // A soft edge 0.12 wide around the threshold instead of a hard cut. With a threshold
            // of 0.5, luma 0.44 or less is full ink, 0.5 is half and 0.56 or more is none.
            const double ink = std::clamp((threshold - luma) / 0.12 + 0.5, 0.0, 1.0);
            for (int channel = 0; channel < 3; ++channel) {
                // Darkens the colour to 0.6 and multiplies in the new alpha: a channel of 100 with
                // ink 0.5 becomes 30, beside an alpha of 127.
                pixel[channel] = static_cast<std::uint8_t>(std::floor(pixel[channel] * ink * 0.6));
            }
            pixel[3] = static_cast<std::uint8_t>(std::floor(ink * 255));
            // Fainter pixels stay in the picture but don't widen the crop; ink has to reach about
            // 0.16 to count.
            if (pixel[3] > 40) {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
    }
    if (right < 0) {
        return std::nullopt;
    }
    const std::int64_t fromColumn = std::max<std::int64_t>(left - 4, 0);
    // The end bounds are exclusive, hence 5 for a margin of 4. In a picture 100 wide, ink from
    // column 2 to 97 gives 0 to 100, clipped at both edges.
    const std::int64_t toColumn = std::min<std::int64_t>(right + 5, width);
    const std::int64_t fromRow = std::max<std::int64_t>(top - 4, 0);
    const std::int64_t toRow = std::min<std::int64_t>(bottom + 5, height);
    Picture ink;
    ink.width = toColumn - fromColumn;
    ink.height = toRow - fromRow;
    ink.rgba.reserve(static_cast<std::size_t>(ink.width * ink.height * 4));
    for (std::int64_t row = fromRow; row < toRow; ++row) {
        const std::uint8_t* first = pixels.data() + (row * width + fromColumn) * 4;
        ink.rgba.insert(ink.rgba.end(), first, first + ink.width * 4);
    }
    // Kept as straight colours, as every picture is.
    for (std::size_t at = 0; at < ink.rgba.size(); at += 4) {
        // Undoes the multiplication by alpha: 30 at alpha 127 becomes 30 * 255 / 127 = 60, which
        // is 0.6 of the original 100. Alpha 0 has no colour to recover and would divide by zero.
        const unsigned alpha = ink.rgba[at + 3];
        for (std::size_t channel = 0; channel < 3; ++channel) {
            std::uint8_t& colour = ink.rgba[at + channel];
            colour =
                alpha == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, colour * 255u / alpha));
        }
    }
    return ink;
}

// Tries the full width first and falls back to the full height when that is too tall. For an
// aspect of 2 in a box of 180 by 60, width 180 would need height 90, so the result is 120 by 60.
// Negative extents count by their absolute size.
PageRect Signing::fitted(const Picture& picture, const PageRect& box) {
    const double aspect = aspectOf(picture);
    double width = std::abs(box.width);
    double height = width / aspect;
    if (std::abs(box.height) < height) {
        height = std::abs(box.height);
        width = aspect * height;
    }
    return {box.minX(), box.minY(), width, height};
}

PageRect Signing::initialsBox(const Initials& initials, double pageWidth, double pageHeight) {
    // Only the right and top positions depend on the page size. On a page of 595 by 842 with a box
    // of 64 by 30, `right` is 503 and `top` is 784; the bottom corners use the margin itself as y.
    const double right = pageWidth - initialsMargin - initials.width;
    const double top = pageHeight - initialsMargin - initials.height;
    switch (initials.corner) {
    case Initials::Corner::bottomRight:
        return {right, initialsMargin, initials.width, initials.height};
    case Initials::Corner::bottomLeft:
        return {initialsMargin, initialsMargin, initials.width, initials.height};
    case Initials::Corner::topRight:
        return {right, top, initials.width, initials.height};
    case Initials::Corner::topLeft:
        // Leaves the switch for the last return, so the function ends in a return on every path.
        break;
    }
    return {initialsMargin, top, initials.width, initials.height};
}

} // namespace rz
