#include "ocr/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vips/vips8>

namespace rz {
namespace {

Bitmap bitmapOf(const vips::VImage& image) {
    std::size_t size = 0;
    auto* bytes = static_cast<std::uint8_t*>(image.write_to_memory(&size));
    Bitmap picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.channels = image.bands();
    picture.rgb.assign(bytes, bytes + size);
    g_free(bytes);
    return picture;
}

// A real photographed receipt, decoded by libvips, in colour and in grey.
Bitmap receipt(bool grey) {
    static const bool started = VIPS_INIT("enlargement-peer-test") == 0;
    EXPECT_TRUE(started);
    vips::VImage image = vips::VImage::new_from_file(
        (std::filesystem::path(RZ_SHARED_DIR) / "corpus" / "receipts" / "046.jpg").c_str());
    if (grey) {
        image = image.colourspace(VIPS_INTERPRETATION_B_W);
    }
    return bitmapOf(image);
}

// libvips' own bicubic resize of the same picture.
Bitmap resizedByVips(const Bitmap& picture, double factor) {
    const vips::VImage image = vips::VImage::new_from_memory(
        const_cast<std::uint8_t*>(picture.rgb.data()), picture.rgb.size(),
        static_cast<int>(picture.width), static_cast<int>(picture.height),
        static_cast<int>(picture.channels), VIPS_FORMAT_UCHAR);
    return bitmapOf(image.resize(factor, vips::VImage::option()->set("kernel", VIPS_KERNEL_CUBIC)));
}

// The enlargement the recogniser reads is libvips' bicubic resize, made
// without its threads: the same size and the same samples, but for a few
// one or two levels off where the two place a pixel on either side of a
// 64th.
TEST(EnlargementPeer, a_receipt_is_enlarged_as_libvips_resizes_it) {
    for (const bool grey : {false, true}) {
        const Bitmap picture = receipt(grey);
        ASSERT_TRUE(picture.wellFormed());
        for (const double factor : {2.0, 1.37, 2.5, 1.14}) {
            SCOPED_TRACE(testing::Message() << (grey ? "grey " : "colour ") << factor);
            const Bitmap ours = enlargedCubic(picture, factor);
            const Bitmap theirs = resizedByVips(picture, factor);
            ASSERT_EQ(ours.width, theirs.width);
            ASSERT_EQ(ours.height, theirs.height);
            ASSERT_EQ(ours.channels, theirs.channels);
            double sum = 0;
            int largest = 0;
            for (std::size_t i = 0; i < ours.rgb.size(); ++i) {
                const int difference = std::abs(ours.rgb[i] - theirs.rgb[i]);
                sum += difference;
                largest = std::max(largest, difference);
            }
            EXPECT_LT(sum / static_cast<double>(ours.rgb.size()), 0.02);
            EXPECT_LE(largest, 2);
        }
    }
}

TEST(EnlargementPeer, nothing_is_made_of_a_malformed_picture_or_a_factor_of_one) {
    Bitmap picture;
    picture.width = 3;
    picture.height = 2;
    picture.channels = 1;
    picture.rgb.assign(6, 128);
    EXPECT_FALSE(enlargedCubic(picture, 1.0).wellFormed());
    EXPECT_FALSE(enlargedCubic(picture, 0.5).wellFormed());
    const Bitmap flat = enlargedCubic(picture, 3.0);
    ASSERT_TRUE(flat.wellFormed());
    EXPECT_EQ(flat.width, 9);
    // A picture of one grey stays that grey: the weights sum to one.
    EXPECT_TRUE(std::all_of(flat.rgb.begin(), flat.rgb.end(), [](auto v) { return v == 128; }));
    picture.rgb.pop_back();
    EXPECT_FALSE(enlargedCubic(picture, 2.0).wellFormed());
}

} // namespace
} // namespace rz
