// The recognition module's writer of Tesseract's line pictures, against
// Leptonica's own writer and its reader (libtiff for the TIFFs it writes).

#include "ocr/support/ModulePictures.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <string>

namespace {

using rz::test::Picture;
using Writer = l_ok (*)(l_uint8**, size_t*, PIX*, l_int32);

Writer moduleWriter() {
    return rz::test::inRecognitionModule<Writer>("pixWriteMem");
}

std::string written(Writer writer, PIX* pix, l_int32 format) {
    l_uint8* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(writer(&data, &size, pix, format), 0);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    lept_free(data);
    return bytes;
}

// A line of print as Tesseract cuts it: dark strokes on light paper with
// noise, which a PNG's deflate shrinks well.
Picture linePicture(l_int32 depth) {
    constexpr l_int32 width = 613;
    constexpr l_int32 height = 47;
    Picture pix(pixCreate(width, height, depth));
    pixSetResolution(pix.get(), 300, 300);
    std::srand(7);
    for (l_int32 y = 0; y < height; ++y) {
        for (l_int32 x = 0; x < width; ++x) {
            const bool ink = (x / 9 + y / 6) % 5 == 0;
            const l_uint32 grey = ink ? 30 + std::rand() % 40 : 215 + std::rand() % 40;
            if (depth == 1) {
                pixSetPixel(pix.get(), x, y, ink ? 1 : 0);
            } else if (depth == 8) {
                pixSetPixel(pix.get(), x, y, grey);
            } else {
                composeRGBPixel(static_cast<l_int32>(grey), static_cast<l_int32>(grey) - 10,
                                static_cast<l_int32>(grey) / 2,
                                &pixGetData(pix.get())[y * pixGetWpl(pix.get()) + x]);
            }
        }
    }
    if (depth == 32) {
        pixSetSpp(pix.get(), 3);
    }
    return pix;
}

// Decodes `bytes` with Leptonica's reader and checks that it gives back
// exactly `line`: its pixels, depth, samples a pixel, colour map (or none)
// and resolution.
void expectSamePicture(const std::string& bytes, PIX* line) {
    const Picture decoded(pixReadMem(reinterpret_cast<const l_uint8*>(bytes.data()), bytes.size()));
    ASSERT_NE(decoded, nullptr);
    l_int32 same = 0;
    ASSERT_EQ(pixEqual(decoded.get(), line, &same), 0);
    EXPECT_TRUE(same);
    EXPECT_EQ(pixGetDepth(decoded.get()), pixGetDepth(line));
    EXPECT_EQ(pixGetSpp(decoded.get()), pixGetSpp(line));
    EXPECT_EQ(pixGetColormap(decoded.get()) != nullptr, pixGetColormap(line) != nullptr);
    EXPECT_EQ(pixGetXRes(decoded.get()), pixGetXRes(line));
    EXPECT_EQ(pixGetYRes(decoded.get()), pixGetYRes(line));
}

l_int32 formatOf(const std::string& bytes) {
    l_int32 format = IFF_UNKNOWN;
    findFileFormatBuffer(reinterpret_cast<const l_uint8*>(bytes.data()), &format);
    return format;
}

TEST(LinePictures, aLinesPngIsWrittenUncompressedAndDecodesToTheSamePicture) {
    const Writer module = moduleWriter();
    ASSERT_NE(module, nullptr);
    const auto leptonica = reinterpret_cast<Writer>(dlsym(RTLD_DEFAULT, "pixWriteMem"));
    ASSERT_NE(leptonica, nullptr);
    ASSERT_NE(module, leptonica);
    // Bilevel, grey and colour lines, at the reading's resolution and at
    // one that a metre does not divide evenly, with a colour map and with an
    // alpha channel: each is written as an uncompressed TIFF.
    struct Case {
        l_int32 depth;
        l_int32 resolution;
        bool mapped;
        l_int32 samples;
    };
    for (const Case& c : {Case{1, 300, false, 1}, Case{8, 300, false, 1}, Case{8, 217, false, 1},
                          Case{32, 300, false, 3}, Case{32, 173, false, 3}, Case{8, 300, true, 1},
                          Case{32, 300, false, 4}}) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + ", " + std::to_string(c.resolution) +
                     " dpi, " + (c.mapped ? "colour map, " : "") + std::to_string(c.samples) +
                     " samples");
        const Picture line = linePicture(c.depth);
        pixSetResolution(line.get(), c.resolution, c.resolution);
        pixSetSpp(line.get(), c.samples);
        if (c.mapped) {
            PIXCMAP* map = pixcmapCreateLinear(8, 256);
            ASSERT_EQ(pixSetColormap(line.get(), map), 0);
        }
        const Picture before(pixCopy(nullptr, line.get()));
        l_uint32* const pixels = pixGetData(line.get());
        const std::string bytes = written(module, line.get(), IFF_PNG);
        EXPECT_EQ(formatOf(bytes), IFF_TIFF);
        // Uncompressed: no smaller than the raw rows.
        const auto rawSize = static_cast<std::size_t>(
            (pixGetWidth(line.get()) * (c.depth == 32 ? 8 * c.samples : c.depth) + 7) / 8 *
            pixGetHeight(line.get()));
        EXPECT_GE(bytes.size(), rawSize);
        EXPECT_LT(written(leptonica, line.get(), IFF_PNG).size(), bytes.size());
        expectSamePicture(bytes, line.get());
        // The caller's picture is left as it was.
        EXPECT_EQ(pixGetData(line.get()), pixels);
        EXPECT_EQ(line->special, 0);
        l_int32 same = 0;
        ASSERT_EQ(pixEqual(before.get(), line.get(), &same), 0);
        EXPECT_TRUE(same);
    }
}

TEST(LinePictures, whatALinesPngIsNotIsWrittenAsLeptonicaWritesIt) {
    const Writer module = moduleWriter();
    ASSERT_NE(module, nullptr);
    const auto leptonica = reinterpret_cast<Writer>(dlsym(RTLD_DEFAULT, "pixWriteMem"));
    const Picture line = linePicture(8);
    // Another format, and a PNG whose picture states its own level.
    EXPECT_EQ(written(module, line.get(), IFF_PNM), written(leptonica, line.get(), IFF_PNM));
    pixSetZlibCompression(line.get(), 9);
    EXPECT_EQ(written(module, line.get(), IFF_PNG), written(leptonica, line.get(), IFF_PNG));
    // No picture is refused as Leptonica refuses it.
    l_uint8* data = nullptr;
    size_t size = 0;
    EXPECT_NE(module(&data, &size, nullptr, IFF_PNG), 0);
    EXPECT_EQ(data, nullptr);
}

} // namespace
