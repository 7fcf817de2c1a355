// The recognition module's engine against the stock `tesseract` command: the
// module replaces parts of Tesseract's libraries (how line pictures are
// written, the openings that find rules, the OpenMP regions, the table of
// universal ambiguities it leaves empty), each of which must leave every
// word read as the stock program reads it. Real receipts, read in place,
// with the command given the settings the engine reads with.

#include "core/Pictures.h"
#include "ocr/Bitmap.h"
#include "ocr/TesseractRecognizer.h"
#include "ocr/support/ScannedPages.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The picture as the engine hands it to Tesseract: 8 bits a channel, flat on
// white, and one grey channel when it holds no colour.
rz::Bitmap decoded(const fs::path& path) {
    rz::PictureRequest request;
    request.layout = rz::PictureLayout::flatOnWhite;
    rz::PictureFacts facts;
    rz::PicturePixels pixels;
    EXPECT_EQ(rz::Pictures::read(rz::test::readFile(path), request, facts, &pixels),
              rz::PictureOutcome::read)
        << path;
    rz::Bitmap bitmap;
    bitmap.width = pixels.width;
    bitmap.height = pixels.height;
    bitmap.channels = pixels.channels;
    bitmap.rgb = std::move(pixels.bytes);
    if (bitmap.channels == 3) {
        if (auto grey = rz::greyPixels(bitmap, rz::PixelRect{0, 0, bitmap.width, bitmap.height})) {
            bitmap.rgb = std::move(*grey);
            bitmap.channels = 1;
        }
    }
    return bitmap;
}

// The same pixels as a portable pixmap, which the command reads exactly.
void writePixmap(const rz::Bitmap& bitmap, const fs::path& path) {
    std::string bytes = (bitmap.channels == 1 ? "P5\n" : "P6\n") + std::to_string(bitmap.width) +
                        " " + std::to_string(bitmap.height) + "\n255\n";
    bytes.append(reinterpret_cast<const char*>(bitmap.rgb.data()), bitmap.rgb.size());
    rz::test::writeFile(path, bytes);
}

// Each non-empty line, its words set apart by single spaces.
std::vector<std::string> wordLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string joined;
        for (std::string word; words >> word;) {
            joined += (joined.empty() ? "" : " ") + word;
        }
        if (!joined.empty()) {
            lines.push_back(joined);
        }
    }
    return lines;
}

TEST(StockReading, theEngineReadsRealReceiptsWordForWordAsTheStockCommand) {
    struct Case {
        const char* picture;
        std::vector<std::string> languages;
        const char* commandLanguages;
        // Tesseract's thresholding method for the page: Otsu's (0) for one
        // lit evenly, Sauvola's (2) for a photo in uneven light.
        int thresholding;
    };
    const fs::path corpus = fs::path(RZ_SHARED_DIR) / "corpus";
    // Two grey till slips, a colour one, and a French receipt photographed
    // in uneven light.
    const std::vector<Case> cases = {
        {"receipts/034.jpg", {"en-US", "fr-FR"}, "eng+fra", 0},
        {"receipts/107.jpg", {"en-US", "fr-FR"}, "eng+fra", 0},
        {"receipts/320.jpg", {"en-US", "fr-FR"}, "eng+fra", 0},
        {"paper/sfm-rcpt-01.jpg", {"fr-FR", "en-US"}, "fra+eng", 2},
    };
    const rz::test::TemporaryFolder folder;
    const rz::TesseractRecognizer::Lease engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        const rz::Bitmap picture = decoded(corpus / c.picture);
        ASSERT_TRUE(picture.wellFormed());
        const fs::path pixmap = folder.file("page.pnm");
        writePixmap(picture, pixmap);
        engine->setResolution(300);
        std::string read;
        for (const auto& line : engine->read(picture, std::nullopt, c.languages)) {
            read += line.text + "\n";
        }
        const rz::test::ToolRun stock = rz::test::runTool(
            "OMP_THREAD_LIMIT=1 tesseract '" + pixmap.string() + "' - -l " + c.commandLanguages +
            " --psm 3 --dpi 300 -c invert_threshold=0.4 -c thresholding_method=" +
            std::to_string(c.thresholding));
        ASSERT_EQ(stock.status, 0);
        const auto ours = wordLines(read);
        EXPECT_GT(ours.size(), 5u);
        EXPECT_EQ(ours, wordLines(stock.output));
    }
}

} // namespace
