// Recognition writes nothing of its libraries' own onto standard error:
// Leptonica reports every box its steps clip away as an error, many on a
// single receipt, which would fill the program's log for nothing.

#include "ocr/TesseractRecognizer.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>
#include <string>

namespace {

TEST(RecognitionQuiet, LeptonicasMessagesStayOffStandardErrorOnceAnEngineIsMade) {
    const rz::TesseractRecognizer::Lease engine;
    // The module's Leptonica is the process's: one of its errors, asked for
    // by hand, is what a page's clipped box writes.
    testing::internal::CaptureStderr();
    BOX* box = boxCreate(50, 50, 10, 10);
    BOX* clipped = boxClipToRectangle(box, 20, 20);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(clipped, nullptr);
    boxDestroy(&box);
    EXPECT_EQ(written, "");
}

} // namespace
