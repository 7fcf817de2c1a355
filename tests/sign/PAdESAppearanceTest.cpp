/*
 * Checks how a visible signature becomes PDF objects: text band, picture, string escaping and
 * image compression. The rendering tests go through render, which supplies object numbers from a
 * counter and records them, so references such as /Im1 21 0 R can be checked against that
 * sequence. The form has to be the last object, because content reads the drawing operators from
 * there. Lengths are in points, and the text band is added below the requested box.
 */
#include "sign/PAdESAppearance.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace rz {
namespace pades_appearance_test {

using PAdES::Appearance;

const Instant signedOn{std::chrono::seconds(1'741'176'000)}; // 2025-03-05T12:00:00Z

// A picture of one colour, fully opaque.
Picture solid(std::int64_t width, std::int64_t height) {
    Picture picture{width, height, {}};
    for (std::int64_t pixel = 0; pixel < width * height; ++pixel) {
        picture.rgba.insert(picture.rgba.end(), {20, 40, 200, 255});
    }
    return picture;
}

DER::Bytes png(std::int64_t width, std::int64_t height) {
    return *solid(width, height).png();
}

struct Rendering {
    Appearance::Drawn drawn;
    std::vector<std::int64_t> handedOut;

    std::string content() const {
        const DER::Bytes& stream = *drawn.objects.back().stream;
        return std::string(stream.begin(), stream.end());
    }
    std::string dictionaries() const {
        std::string all;
        for (const Appearance::Object& object : drawn.objects) {
            all += object.dictionary + "\n";
        }
        return all;
    }
};

Rendering render(const Appearance& appearance, std::string_view signer = "Nadia Benali") {
    Rendering rendering;
    std::int64_t next = 20;
    rendering.drawn = appearance.render(signer, signedOn, [&] {
        rendering.handedOut.push_back(next);
        return next++;
    });
    return rendering;
}

TEST(PAdESAppearance, without_a_picture_or_caption_only_the_signed_line_is_written) {
    const Rendering rendering = render({.page = 0, .rect = {100, 200, 400, 50}});
    ASSERT_EQ(rendering.drawn.objects.size(), 2u);
    EXPECT_EQ(rendering.handedOut, (std::vector<std::int64_t>{20, 21}));
    EXPECT_EQ(rendering.drawn.objects[0].dictionary,
              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    EXPECT_EQ(rendering.drawn.form, 21);
    // The signed line needs a band of 15 points below the box: y goes from 200 to 185 and the
    // height from 50 to 65, so the top edge stays at 250.
    EXPECT_EQ(rendering.drawn.rect, (PageRect{100, 185, 400, 65}));
    EXPECT_EQ(rendering.content(),
              "BT 0.42 0.40 0.36 rg\n/F1 7 Tf 1 0 0 1 0 3.00 Tm (Cryptographically signed \\267 "
              "Nadia Benali \\267 5 Mar 2025) Tj\nET\n");
    EXPECT_EQ(rendering.drawn.objects[1].dictionary,
              "<< /Type /XObject /Subtype /Form /BBox [0 0 400.00 65.00] /Resources << /Font << "
              "/F1 20 0 R >> >> /Length " +
                  std::to_string(rendering.content().size()) + " >>");

    // A box narrower than the line grows to the line's width plus one point.
    const Rendering narrow = render({.page = 0, .rect = {0, 0, 20, 20}});
    // Measured at 7 points, the size the line is drawn in. The check against 100 keeps a width of
    // zero from satisfying the comparison after it.
    const double lineWidth =
        Appearance::width({Appearance::signedLine("Nadia Benali", signedOn), 7});
    EXPECT_GT(lineWidth, 100);
    EXPECT_DOUBLE_EQ(narrow.drawn.rect.width, lineWidth + 1);
}

TEST(PAdESAppearance, a_picture_stands_on_the_text_band_and_keeps_its_proportions) {
    const Rendering rendering = render(
        {.page = 0, .rect = {50, 80, 120, 40}, .png = png(300, 100), .caption = {"Approved", ""}});
    // In order: the alpha mask, the colour image that names it as /SMask, the font and the form.
    EXPECT_EQ(rendering.handedOut, (std::vector<std::int64_t>{20, 21, 22, 23}));
    const std::string content = rendering.content();
    // The caption line raises the band from 15 to 26 points, so the picture starts at y 26. Its
    // scale is the smaller of 120/300 and 40/100, here both 0.4.
    EXPECT_TRUE(content.starts_with("q 120.000 0 0 40.000 0.000 26.000 cm /Im1 Do Q\n")) << content;
    EXPECT_NE(content.find("/F1 9 Tf 1 0 0 1 0 14.00 Tm (Approved) Tj\n"), std::string::npos);
    EXPECT_NE(content.find("/F1 7 Tf 1 0 0 1 0 3.00 Tm "), std::string::npos);
    EXPECT_NE(rendering.drawn.objects[3].dictionary.find("/BBox [0 0 "), std::string::npos);
    EXPECT_NE(rendering.drawn.objects[3].dictionary.find(" 66.00] /Resources << /XObject << /Im1 "
                                                         "21 0 R >> /Font << /F1 22 0 R >> >>"),
              std::string::npos);
    EXPECT_EQ(rendering.drawn.rect.y, 54);
    EXPECT_EQ(rendering.drawn.rect.height, 66);
    EXPECT_NE(rendering.drawn.objects[0].dictionary.find("/ColorSpace /DeviceGray"),
              std::string::npos);
    EXPECT_NE(rendering.drawn.objects[1].dictionary.find("/Width 300 /Height 100 /ColorSpace "
                                                         "/DeviceRGB /BitsPerComponent 8 /SMask 20 "
                                                         "0 R /Filter /FlateDecode /Length "),
              std::string::npos);

    // The smaller scale wins: 100 by 400 in a box of 200 by 50 gets 0.125 and becomes 12.5 by 50,
    // while 400 by 20 gets 0.5 and becomes 200 by 10.
    const std::string tall =
        render({.page = 0, .rect = {0, 0, 200, 50}, .png = png(100, 400)}).content();
    EXPECT_TRUE(tall.starts_with("q 12.500 0 0 50.000 0.000 15.000 cm")) << tall;
    const std::string flat =
        render({.page = 0, .rect = {0, 0, 200, 50}, .png = png(400, 20)}).content();
    EXPECT_TRUE(flat.starts_with("q 200.000 0 0 10.000 0.000 15.000 cm")) << flat;

    // A picture that does not decode is left out.
    const Rendering broken =
        render({.page = 0, .rect = {0, 0, 200, 50}, .png = DER::Bytes{1, 2, 3}});
    EXPECT_EQ(broken.drawn.objects.size(), 2u);
}

TEST(PAdESAppearance, text_outside_windows_1252_is_drawn_as_a_picture) {
    // One caption that doesn't fit the encoding turns the whole band into a picture, signed line
    // included, so no font is written. The objects are mask 20, image 21 and the form.
    const Rendering rendering =
        render({.page = 0, .rect = {0, 0, 200, 40}, .caption = {"موافق عليه"}});
    EXPECT_EQ(rendering.drawn.objects.size(), 3u);
    EXPECT_EQ(rendering.dictionaries().find("/Font"), std::string::npos);
    EXPECT_NE(rendering.dictionaries().find("/XObject << /Im2 21 0 R >>"), std::string::npos);
    const std::string content = rendering.content();
    EXPECT_TRUE(content.starts_with("q 200.000 0 0 26.000 0 0 cm /Im2 Do Q\n")) << content;

    // The picture holds ink in the band's colour where the lines are.
    const std::optional<Picture> text = Appearance::picture({{"Signed", 9}}, 100, 15);
    // Four pixels are drawn per point, so 100 by 15 becomes 400 by 60.
    ASSERT_TRUE(text);
    EXPECT_EQ(text->width, 400);
    EXPECT_EQ(text->height, 60);
    int inked = 0;
    // Visits the alpha bytes, the fourth of each RGBA pixel.
    for (std::size_t at = 3; at < text->rgba.size(); at += 4) {
        inked += text->rgba[at] > 128 ? 1 : 0;
    }
    EXPECT_GT(inked, 100);
}

TEST(PAdESAppearance, literals_escape_what_a_pdf_string_needs) {
    // Characters outside ASCII become the octal code of their Windows-1252 byte: é is 0xE9, or
    // 351, and € is 0x80, or 200. Characters without such a byte are dropped.
    EXPECT_EQ(Appearance::literal("a(b)c\\d"), "(a\\(b\\)c\\\\d)");
    EXPECT_EQ(Appearance::literal("café"), "(caf\\351)");
    EXPECT_EQ(Appearance::literal("€ ·"), "(\\200 \\267)");
    EXPECT_EQ(Appearance::literal("line\n"), "(line\\012)");
    EXPECT_EQ(Appearance::literal("موافق"), "()");
    EXPECT_EQ(Appearance::signedLine("A", signedOn), "Cryptographically signed · A · 5 Mar 2025");
}

TEST(PAdESAppearance, images_are_limited_and_compressed_as_zlib) {
    std::int64_t next = 7;
    // Halving 3200 by 800 keeps the proportions. The mask takes 7 and the image 8, and the number
    // returned is the image's.
    const auto [number, objects] =
        Appearance::imageObjects(solid(3200, 800), [&] { return next++; });
    EXPECT_EQ(number, 8);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_NE(objects[1].dictionary.find("/Width 1600 /Height 400"), std::string::npos);
    const DER::Bytes& compressed = *objects[1].stream;
    EXPECT_EQ(compressed[0], 0x78);
    EXPECT_EQ(compressed[1], 0x9c);
    DER::Bytes colours(1600 * 400 * 3);
    // uncompress reads length as the room available and overwrites it with the bytes produced.
    // There are three per pixel, since alpha lives in the mask.
    uLongf length = colours.size();
    ASSERT_EQ(uncompress(colours.data(), &length, compressed.data(), compressed.size()), Z_OK);
    EXPECT_EQ(length, colours.size());
    EXPECT_EQ(colours[0], 20);
    EXPECT_EQ(colours[1], 40);
    EXPECT_EQ(colours[2], 200);
    EXPECT_FALSE(Appearance::flate({}));
}

} // namespace pades_appearance_test
} // namespace rz
