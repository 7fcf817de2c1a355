// The recognition module's opening of bilevel pictures with bricks, against
// Leptonica's own, under both of Leptonica's conventions for the edges.

#include "ocr/support/ModulePictures.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <leptonica/morph.h>
#include <string>

// Leptonica's process-wide edge setting, declared here so that the test can read it and later put
// it back.
extern "C" l_int32 MORPH_BC;

namespace brick_opening_test {
namespace {

using rz::test::Picture;
using Opening = PIX* (*)(PIX*, PIX*, l_int32, l_int32);

// Speckled print with rules across and down it, some touching the edges, and
// a dark bar: what Tesseract's line finder opens.
Picture page(l_int32 width, l_int32 height) {
    // One bit a pixel: 1 is dark, and opening keeps the dark areas that the brick fits inside.
    Picture pix(pixCreate(width, height, 1));
    pixSetResolution(pix.get(), 300, 300);
    // A fixed seed, and rand() reached in the same order, give the same speckle on each run with
    // the same C library.
    std::srand(11);
    for (l_int32 y = 0; y < height; ++y) {
        for (l_int32 x = 0; x < width; ++x) {
            // At 613 by 251 the bar covers columns 307 to 335 and rows 6 to 24, so a 15 by 15
            // brick fits in it. Rules across are 3 rows thick, enough for 33 by 3, and those down
            // start at row 51, leaving 200 rows for 1 by 75.
            const bool rule = y % 37 < 3 || (x % 53 < 2 && y > height / 5) || x >= width - 2 ||
                              (x > width / 2 && x < width / 2 + 30 && y > 5 && y < 25);
            const bool print = (x / 7 + y / 9) % 4 == 0 && std::rand() % 5 != 0;
            pixSetPixel(pix.get(), x, y, rule || print || std::rand() % 23 == 0 ? 1 : 0);
        }
    }
    return pix;
}

// Reads the setting when built and restores it when destroyed, so a fatal assertion that leaves
// the test early still leaves later tests the setting they expect.
struct Conventions {
    l_int32 saved = MORPH_BC;
    ~Conventions() { resetMorphBoundaryCondition(saved); }
};

} // namespace

TEST(BrickOpening, ABilevelPictureOpensAsLeptonicaOpensItWithEitherEdgeConvention) {
    const auto opening = rz::test::inRecognitionModule<Opening>("pixOpenBrick");
    ASSERT_NE(opening, nullptr);
    // Were both pointers the same function, every comparison below would hold trivially.
    ASSERT_NE(opening, &pixOpenBrick) << "the module does not define its own";
    const Conventions restore;
    struct Case {
        l_int32 width, height, across, down;
    };
    const Picture big = page(613, 251);
    const Picture small = page(40, 30);
    for (const l_int32 convention : {SYMMETRIC_MORPH_BC, ASYMMETRIC_MORPH_BC}) {
        resetMorphBoundaryCondition(convention);
        // The 75-pixel bricks are also tried on the 40 by 30 picture, where they are longer than
        // the side they lie along.
        for (const Case& c : {Case{613, 251, 75, 1}, Case{613, 251, 1, 75}, Case{613, 251, 15, 15},
                              Case{613, 251, 2, 1}, Case{613, 251, 1, 2}, Case{613, 251, 4, 6},
                              Case{613, 251, 64, 1}, Case{613, 251, 33, 3}, Case{40, 30, 75, 1},
                              Case{40, 30, 1, 75}, Case{40, 30, 5, 4}}) {
            SCOPED_TRACE(std::to_string(convention) + ": " + std::to_string(c.width) + "x" +
                         std::to_string(c.height) + " by " + std::to_string(c.across) + "x" +
                         std::to_string(c.down));
            PIX* source = c.width == 613 ? big.get() : small.get();
            const Picture expected(pixOpenBrick(nullptr, source, c.across, c.down));
            const Picture opened(opening(nullptr, source, c.across, c.down));
            ASSERT_NE(expected, nullptr);
            ASSERT_NE(opened, nullptr);
            l_int32 same = 0;
            // pixEqual returns 0 when the comparison could be made; its verdict is in `same`.
            ASSERT_EQ(pixEqual(opened.get(), expected.get(), &same), 0);
            EXPECT_TRUE(same);
            EXPECT_EQ(pixGetXRes(opened.get()), 300);
            // A brick larger than the picture may rightly leave nothing dark, so only bricks that
            // fit must leave something.
            if (c.across <= c.width && c.down <= c.height) {
                l_int32 dark = 0;
                pixCountPixels(expected.get(), &dark, nullptr);
                EXPECT_GT(dark, 0); // something is left to compare
            }
        }
    }
}

} // namespace brick_opening_test
