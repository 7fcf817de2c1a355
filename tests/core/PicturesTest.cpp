/*
 * Checks how pictures are encoded, read and resized, mostly by sending small pixel buffers through
 * an encoder and back through Pictures::read. Known pixels show what each layout does to alpha and
 * channel count, and refused inputs show which outcome they get. The later tests build files with
 * libvips itself and hold the reader to the pixels libvips gives for the same file. The last one
 * also runs a separate probe program, whose output has to match the line readLine builds in this
 * process. Tests that call libvips directly start it first with VIPS_INIT.
 */
#include "core/Pictures.h"

#include "core/Localized.h"
#include "core/PicturesModule.h"
#include "support/CommandOutput.h"
#include "support/ModuleRefusals.h"
#include "support/TemporaryFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <vips/vips8>

namespace rz {
namespace pictures_test {

namespace fs = std::filesystem;

// Files travel as std::string here; building it from both iterators keeps zero bytes, which a C
// string would end at.
std::string asFile(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A 3 × 2 picture: red, green, blue over half-transparent white, black and
// fully transparent grey.
PicturePixels sample() {
    // Rows follow one another from the top with no padding: 3 pixels × 2 rows × 4 channels = 24
    // bytes.
    return {3, 2, 4, {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                      255, 255, 255, 128, 0, 0,   0, 255, 100, 100, 100, 0}};
}

// The view points into the bytes of `pixels` and owns nothing, so `pixels` must outlive it. A
// temporary, as in viewOf(sample()), lasts until the end of the full expression, which covers the
// call that takes the view.
PixelsView viewOf(const PicturePixels& pixels) {
    return {pixels.bytes.data(), pixels.width, pixels.height, pixels.channels};
}

// The pixels as a PNG file, read back laid out as `layout`.
PictureOutcome readBack(const PicturePixels& pixels, PictureLayout layout, PictureFacts& facts,
                        PicturePixels& read) {
    const auto png = Pictures::encoded(viewOf(pixels), {});
    if (!png) {
        // A failed encoding comes back as an outcome other than `read`, so the callers' single
        // ASSERT_EQ covers both halves of the round trip.
        return PictureOutcome::notAPicture;
    }
    PictureRequest request;
    request.layout = layout;
    return Pictures::read(asFile(*png), request, facts, &read);
}

TEST(PicturesModule, loads_the_built_module_and_refuses_what_is_not_one) {
    ASSERT_NE(PicturesModule::get(), nullptr);
    EXPECT_TRUE(Pictures::available());

    // The helper supplies the paths; the lambda only reduces a load to whether it gave a value.
    testing::expectRefusesWhatIsNotTheModule("rizozazez-pictures.so", [](const fs::path& path) {
        return PicturesModule::load(path).has_value();
    });
}

TEST(PicturesModule, tells_what_is_missing_in_every_language) {
    for (const char* locale : {"en", "fr", "ar"}) {
        Interface::setLocale([locale] { return std::string(locale); });
        const std::string message = Pictures::unavailableMessage();
        EXPECT_NE(message.find("rizozazez-pictures.so"), std::string::npos) << locale;
        // The English word must be absent from the French and Arabic messages, which shows that
        // the text was translated and did not fall back to English. The module's file name stays
        // the same in all three.
        if (std::string(locale) != "en") {
            EXPECT_EQ(message.find("Reinstall"), std::string::npos) << locale;
        }
    }
    // The locale function belongs to the whole process. Without this, the tests that run later
    // would still get "ar". The checks above are EXPECTs, so a failed one does not skip this line.
    Interface::setLocale(nullptr);
}

TEST(Pictures, png_keeps_every_pixel_and_its_alpha) {
    const PicturePixels original = sample();
    PictureFacts facts;
    PicturePixels read;
    ASSERT_EQ(readBack(original, PictureLayout::rgba, facts, read), PictureOutcome::read);
    EXPECT_EQ(facts.format, PictureFormat::png);
    EXPECT_EQ(facts.width, 3);
    EXPECT_EQ(facts.height, 2);
    EXPECT_EQ(facts.pages, 1);
    EXPECT_EQ(read.channels, 4);
    // This compares colour under zero alpha too: the last pixel must come back as 100, 100, 100, 0
    // and not be cleared to black.
    EXPECT_EQ(read.bytes, original.bytes);
}

TEST(Pictures, lays_pixels_out_as_asked) {
    PictureFacts facts;
    PicturePixels flat;
    ASSERT_EQ(readBack(sample(), PictureLayout::flatOnWhite, facts, flat), PictureOutcome::read);
    // With three channels a row is 3 × 3 = 9 bytes, so begin() + 9 below is the start of the
    // second row. White at alpha 128 over white is still 255, and grey 100 at alpha 0 lets the
    // white through in full.
    ASSERT_EQ(flat.channels, 3);
    // Half-transparent white stays white; fully transparent grey is white.
    EXPECT_EQ(std::vector<std::uint8_t>(flat.bytes.begin() + 9, flat.bytes.end()),
              (std::vector<std::uint8_t>{255, 255, 255, 0, 0, 0, 255, 255, 255}));

    // Grey without alpha has nothing to flatten, so it must keep its one channel and not be
    // widened to three.
    const PicturePixels grey{2, 1, 1, {10, 200}};
    PicturePixels greyFlat;
    ASSERT_EQ(readBack(grey, PictureLayout::flatOnWhite, facts, greyFlat), PictureOutcome::read);
    EXPECT_EQ(greyFlat.channels, 1);
    EXPECT_EQ(greyFlat.bytes, grey.bytes);

    // Only the facts: the pixels are left alone.
    PicturePixels untouched;
    // A place for the pixels is passed all the same, to show that the layout alone decides whether
    // it is filled.
    ASSERT_EQ(readBack(grey, PictureLayout::none, facts, untouched), PictureOutcome::read);
    EXPECT_EQ(facts.width, 2);
    EXPECT_TRUE(untouched.bytes.empty());
}

TEST(Pictures, refuses_what_is_no_picture_and_what_is_too_large) {
    PictureFacts facts;
    PictureRequest request;
    request.layout = PictureLayout::rgba;
    // An empty file, a PDF, an SVG and a PNG signature with rubbish after it. The last shows that
    // a right beginning is not enough: the rest has to be readable too.
    for (const std::string& file :
         {std::string(), std::string("%PDF-1.4\n1 0 obj\n<<>>\nendobj\n"),
          std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>"),
          std::string("\x89PNG\r\n\x1a\n broken")}) {
        EXPECT_EQ(Pictures::read(file, request, facts), PictureOutcome::notAPicture) << file;
    }
    const auto png = Pictures::encoded(viewOf(sample()), {});
    ASSERT_TRUE(png);
    // The picture has 3 × 2 = 6 pixels, one more than this budget, so a file that reads well
    // elsewhere is now refused for its size alone.
    request.pixelBudget = 5;
    EXPECT_EQ(Pictures::read(asFile(*png), request, facts), PictureOutcome::tooLarge);
}

TEST(Pictures, jpeg_and_resizing) {
    // 40 × 20 pixels of one channel make 800 bytes, all 90. A flat picture survives lossy coding
    // and resampling almost unchanged, so its values can still be checked.
    PicturePixels grey{40, 20, 1, std::vector<std::uint8_t>(800, 90)};
    PictureEncoding encoding;
    encoding.format = PictureEncoding::Format::jpeg;
    encoding.compact = true;
    const auto jpeg = Pictures::encoded(viewOf(grey), encoding);
    ASSERT_TRUE(jpeg);
    PictureRequest request;
    // With this layout, grey must come back as one channel and not as three equal ones.
    request.layout = PictureLayout::stored;
    request.upright = false;
    PictureFacts facts;
    PicturePixels read;
    ASSERT_EQ(Pictures::read(asFile(*jpeg), request, facts, &read), PictureOutcome::read);
    EXPECT_EQ(facts.format, PictureFormat::jpeg);
    EXPECT_EQ(read.channels, 1);
    EXPECT_EQ(read.width, 40);

    for (const PictureKernel kernel : {PictureKernel::cubic, PictureKernel::lanczos3}) {
        // 40 × 2.5 = 100 and 20 × 2.5 = 50, which gives the 5000 bytes expected below for one
        // channel.
        const auto larger = Pictures::resized(viewOf(grey), 2.5, kernel);
        ASSERT_TRUE(larger);
        EXPECT_EQ(larger->width, 100);
        EXPECT_EQ(larger->height, 50);
        EXPECT_EQ(larger->channels, 1);
        ASSERT_EQ(larger->bytes.size(), 5000U);
        for (const std::uint8_t sample : larger->bytes) {
            // Both kernels have negative weights, but the weights add up to one, so a flat 90
            // stays 90 inside and at the edges. The margin of 1 leaves room for rounding.
            ASSERT_NEAR(sample, 90, 1);
        }
    }
    // A view with no data and no size gives an empty result from both functions.
    EXPECT_FALSE(Pictures::resized({}, 2, PictureKernel::cubic));
    EXPECT_FALSE(Pictures::encoded({}, {}));
}

// A read as the probe program writes it: outcome, format, size and the
// pixels in hexadecimal.
std::string readLine(const std::string& file) {
    // The last test compares this line with the probe's output as plain text, so the order of the
    // fields, the single spaces and the lower-case digits must stay the same in both programs.
    PictureRequest request;
    request.layout = PictureLayout::flatOnWhite;
    PictureFacts facts;
    PicturePixels pixels;
    const PictureOutcome outcome = Pictures::read(file, request, facts, &pixels);
    std::string line = std::to_string(static_cast<int>(outcome)) + " " +
                       std::to_string(static_cast<int>(facts.format)) + " " +
                       std::to_string(pixels.width) + " " + std::to_string(pixels.height) + " " +
                       std::to_string(pixels.channels) + " ";
    for (const std::uint8_t byte : pixels.bytes) {
        // Two digits and the closing zero. "%02x" keeps the leading zero, so byte 10 is written
        // "0a" and each byte takes two characters.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        line += hex;
    }
    return line;
}

// Encodes in the format that `suffix` names. libvips allocates the buffer and leaves it to the
// caller, so the bytes are copied, by length because they may hold zeros, and then released with
// g_free.
std::string fileOf(const vips::VImage& image, const char* suffix) {
    void* buffer = nullptr;
    std::size_t length = 0;
    image.write_to_buffer(suffix, &buffer, &length);
    std::string file(static_cast<const char*>(buffer), length);
    g_free(buffer);
    return file;
}

// The length is in bytes, and the bands of a pixel lie side by side with no padding between rows.
// That is the arrangement of PicturePixels::bytes as long as the image has 8-bit bands, as those
// used here do.
std::vector<std::uint8_t> pixelsOf(const vips::VImage& image) {
    std::size_t length = 0;
    void* memory = image.write_to_memory(&length);
    const auto* first = static_cast<const std::uint8_t*>(memory);
    std::vector<std::uint8_t> pixels(first, first + length);
    g_free(memory);
    return pixels;
}

// Colours that change from pixel to pixel, so that any turn or shift shows.
vips::VImage patterned(int width, int height) {
    // xyz gives each pixel its own coordinates: band 0 holds x and band 1 holds y.
    const vips::VImage xy = vips::VImage::xyz(width, height);
    const vips::VImage x = xy.extract_band(0);
    const vips::VImage y = xy.extract_band(1);
    // The pixel at x = 2, y = 3 becomes 20, 45, 30. The arithmetic yields wider numbers, so the
    // bands are cast back to bytes, and the sRGB mark tells the savers that the three bands are
    // colours.
    return (x * 10).bandjoin(y * 15).bandjoin((x + y) * 6).cast(VIPS_FORMAT_UCHAR).copy(
        vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Pictures are read from top to bottom: one that its orientation mark turns,
// and a later page of a file, must still come out as libvips lays them out
// when it holds the whole picture.
TEST(Pictures, reads_turned_pictures_and_later_pages_whole) {
    // libvips must be running before patterned() calls it. Starting it again when an earlier test
    // already did so is harmless.
    ASSERT_EQ(VIPS_INIT("rz_core_tests"), 0);
    // Taller than the rows libvips keeps of a picture it reads from the top.
    const vips::VImage picture = patterned(12, 1000);
    PictureRequest request;
    request.layout = PictureLayout::flatOnWhite;
    // The eight values of the orientation mark. From 5 to 8 the picture lies on its side, so 12 ×
    // 1000 is read as 1000 × 12.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (const char* suffix : {".jpg", ".tif", ".webp"}) {
            SCOPED_TRACE(std::to_string(orientation) + suffix);
            // Metadata is set on a copy, because `picture` is used again in every round and must
            // not carry a mark from an earlier one.
            vips::VImage marked = picture.copy();
            marked.set(VIPS_META_ORIENTATION, orientation);
            const std::string file = fileOf(marked, suffix);
            // The expected pixels are decoded from the same file and not taken from `picture`: a
            // lossy format changes them, and both readings must show the same change. libvips does
            // not copy the buffer, so `file` has to outlive `whole`.
            const vips::VImage whole = vips::VImage::new_from_buffer(file.data(), file.size(), "");
            const vips::VImage upright = whole.autorot();
            PictureFacts facts;
            PicturePixels read;
            ASSERT_EQ(Pictures::read(file, request, facts, &read), PictureOutcome::read);
            // The facts still give the mark as stored, although the pixels have already been
            // turned.
            EXPECT_EQ(facts.orientation, orientation);
            EXPECT_EQ(read.width, upright.width());
            EXPECT_EQ(read.bytes, pixelsOf(upright));
        }
    }
    // The picture and its negative, one above the other, make 12 × 2000 pixels. A page height of
    // 1000 has the TIFF saver write them as two pages.
    vips::VImage pages = picture.join(picture.invert(), VIPS_DIRECTION_VERTICAL);
    pages.set(VIPS_META_PAGE_HEIGHT, picture.height());
    const std::string tiff = fileOf(pages, ".tif");
    // Pages count from 0, so this asks for the second one, the negative.
    request.page = 1;
    PictureFacts facts;
    PicturePixels second;
    ASSERT_EQ(Pictures::read(tiff, request, facts, &second), PictureOutcome::read);
    EXPECT_EQ(facts.pages, 2);
    EXPECT_EQ(second.bytes, pixelsOf(picture.invert()));
}

// This process loaded every libvips module when libvips started; the probe
// loads them on demand, as the application's programs do. Each picture must
// read the same in both, and the probe holds only the module a picture
// needed.
TEST(Pictures, reads_alike_with_libvips_modules_loaded_on_demand) {
    ASSERT_EQ(VIPS_INIT("rz_core_tests"), 0);
    // At this size the largest values are 230, 225 and 228, so all three bands fit in a byte.
    const vips::VImage picture = patterned(24, 16);

    struct Case {
        const char* name;
        std::string file;
        PictureFormat format;
        // What the probe must print after "modules:". Each name has a space before it, and the
        // text is empty when no module was needed.
        const char* modules;
    };
    const std::vector<Case> cases = {
        {"HEIF", fileOf(picture, ".heic"), PictureFormat::heif, " vips-heif.so"},
        {"AVIF", fileOf(picture, ".avif"), PictureFormat::heif, " vips-heif.so"},
        {"JPEG", fileOf(picture, ".jpg"), PictureFormat::jpeg, ""},
        {"PNG", fileOf(picture, ".png"), PictureFormat::png, ""},
        // A film is an ISO media file too, as HEIF is: the HEIF module is
        // asked for it, and refuses it.
        {"MP4", std::string("\0\0\0\x18" "ftypisom\0\0\x02\0isomiso2", 24) + "\0\0\0\x08free",
         PictureFormat::jpeg, " vips-heif.so"},
    };
    const testing::TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = readLine(c.file);
        // The film has no format to check, so the one in its case is not looked at; what counts is
        // that its line starts with outcome 1.
        if (std::string(c.name) != "MP4") {
            PictureFacts facts;
            ASSERT_EQ(Pictures::read(c.file, {}, facts), PictureOutcome::read);
            EXPECT_EQ(facts.format, c.format);
        } else {
            EXPECT_EQ(expected.substr(0, 2), "1 ");
        }
        const fs::path path = folder.path() / c.name;
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before the probe opens it.
        std::ofstream(path, std::ios::binary) << c.file;
        // Single quotes keep both paths whole when they contain spaces.
        const std::string output =
            testing::commandOutput(std::string("'" RZ_PICTURES_PROBE "' '") + path.string() + "'");
        EXPECT_EQ(output, expected + "\nmodules:" + c.modules + "\n");
    }
}

} // namespace pictures_test
} // namespace rz
