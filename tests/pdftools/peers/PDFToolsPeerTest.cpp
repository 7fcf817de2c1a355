/*
 * Runs the PDF tools on documents in a temporary store and lets command-line programs say what the
 * resulting files hold. A copy's bytes go through saved() or checked(), which return a quoted file
 * name; that name goes into a command, and small parsers turn the report into page numbers, fields
 * or pixels to compare. The commands, pdfimages among them, must be installed, since
 * commandOutput() expects each to exit with 0.
 */
#include "intake/Pipeline.h"
#include "pdftools/ToolsFixture.h"
#include "pdftools/peers/CommandOutput.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

// The tools' copies read by independent PDF readers: qpdf checks their
// structure, poppler's pdfinfo, pdftotext and pdftoppm read their pages.
namespace rz {
namespace pdf_tools_peer_test {

using tools_fixture::at;
namespace fs = std::filesystem;
using pdf_tools_peers::commandOutput;

// An RGB rendering as pdftoppm writes it (binary PPM).
struct Rendering {
    int width = 0;
    int height = 0;
    // Three bytes a pixel, rows from the top down, with no padding between them.
    std::string rgb;

    // The pixel must lie inside the picture, as nothing checks it here. In a picture 612 wide,
    // (10, 2) starts at byte (2 * 612 + 10) * 3 = 3702. The casts matter where char is signed: a
    // channel of 200 would otherwise read as -56.
    std::array<int, 3> at(int x, int y) const {
        const std::size_t offset = (static_cast<std::size_t>(y) * width + x) * 3;
        return {static_cast<unsigned char>(rgb[offset]),
                static_cast<unsigned char>(rgb[offset + 1]),
                static_cast<unsigned char>(rgb[offset + 2])};
    }
};

class Peers : public ::testing::Test {
protected:
    // The tools are built on the library's store, so the library has to be declared first.
    tools_fixture::ToolsStore library;
    PDFTools tools{library.store()};
    testing::TemporaryFolder work;
    int files = 0;

    std::string saved(const std::vector<std::uint8_t>& pdf) {
        // The counter is shared with rendered(), and each call raises it, so no file overwrites an
        // earlier one in the same test.
        const fs::path path = work.path() / ("copy-" + std::to_string(++files) + ".pdf");
        // The stream is a temporary: it is closed at the end of the statement, so the file is
        // complete before a command opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(pdf.data()),
                   static_cast<std::streamsize>(pdf.size()));
        // The quotes let the path go into a shell command as one word, even with spaces in it.
        // Callers must not quote it again.
        return "'" + path.string() + "'";
    }

    // qpdf finds no fault in the file and pdfinfo reads its page count.
    std::string checked(const std::vector<std::uint8_t>& pdf, std::int64_t pages) {
        const std::string file = saved(pdf);
        commandOutput("qpdf --check " + file + " > /dev/null");
        EXPECT_EQ(infoField(commandOutput("pdfinfo " + file), "Pages"), std::to_string(pages));
        return file;
    }

    // The value of a line "<name>: value" of pdfinfo's report.
    static std::string infoField(const std::string& info, const std::string& name) {
        std::istringstream lines(info);
        for (std::string line; std::getline(lines, line);) {
            // The name must match pdfinfo's line up to the colon, inner spaces included, which is
            // why callers ask for "Page    1 rot". The colon also keeps "Page" from matching
            // "Pages".
            if (line.starts_with(name + ":")) {
                const std::size_t value = line.find_first_not_of(' ', name.size() + 1);
                return value == std::string::npos ? "" : line.substr(value);
            }
        }
        // A missing field gives this marker, while a field that is present but blank gives an
        // empty string.
        return "(none)";
    }

    // Which page of the contract each page shows, as pdftotext reads it.
    std::vector<std::string> pageTexts(const std::string& file) {
        const std::string text = commandOutput("pdftotext -enc UTF-8 " + file + " -");
        std::vector<std::string> pages;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // Pages are separated by a form feed.
            std::erase(line, '\f');
            if (line.starts_with("Page ")) {
                // The number runs from position 5 to the next space: "Page 3 of the contract"
                // gives "3". The form feed had to go first, because it stands at the start of the
                // next page's first line and would hide the word "Page".
                pages.push_back(line.substr(5, line.find(' ', 5) - 5));
            }
        }
        return pages;
    }

    // The numbers of the invoices printed on the pages, in page order.
    std::vector<std::string> invoiceNumbers(const std::string& file) {
        const std::string text = commandOutput("pdftotext -enc UTF-8 " + file + " -");
        std::vector<std::string> numbers;
        static constexpr std::string_view mark = "N° F-";
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + 1)) {
            // Positions and the mark's size are both in bytes, so the two-byte degree sign in
            // UTF-8 does no harm. Should the text end with the digits, the count below becomes
            // huge and substr simply stops at the end.
            const std::size_t start = at + mark.size();
            numbers.push_back(
                text.substr(start, text.find_first_not_of("0123456789", start) - start));
        }
        return numbers;
    }

    Rendering rendered(const std::string& file, int page, int dpi) {
        const fs::path stem = work.path() / ("render-" + std::to_string(++files));
        // Pages count from 1 here, unlike the tools' page sets. With -singlefile the output is
        // named after the stem plus ".ppm", with no page number added.
        commandOutput("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) +
                      " -l " + std::to_string(page) + " -singlefile " + file + " '" +
                      stem.string() + "'");
        std::ifstream stream(stem.string() + ".ppm", std::ios::binary);
        std::string magic;
        int maximum = 0;
        Rendering rendering;
        stream >> magic >> rendering.width >> rendering.height >> maximum;
        // Exactly one whitespace byte separates the header from the pixels. It is taken by hand,
        // and the rest is read through a raw buffer iterator, because formatted reading would skip
        // pixel bytes that happen to look like whitespace.
        stream.get();
        rendering.rgb.assign(std::istreambuf_iterator<char>(stream), {});
        EXPECT_EQ(magic, "P6");
        EXPECT_EQ(rendering.rgb.size(),
                  static_cast<std::size_t>(rendering.width) * rendering.height * 3);
        return rendering;
    }
};

// The stamp's red: much more red than green or blue.
bool stampRed(const std::array<int, 3>& pixel) {
    // Greys, black and white have equal channels and never pass. (200, 50, 50) counts as stamp
    // red, while a pale (255, 230, 230) does not.
    return pixel[0] > pixel[1] + 60 && pixel[0] > pixel[2] + 60;
}

// The upper bounds are excluded, so 0, 0, 612, 792 covers a whole page at 72 dpi.
int stampPixels(const Rendering& rendering, int fromX, int fromY, int toX, int toY) {
    int count = 0;
    for (int y = fromY; y < toY; ++y) {
        for (int x = fromX; x < toX; ++x) {
            count += stampRed(rendering.at(x, y)) ? 1 : 0;
        }
    }
    return count;
}

TEST_F(Peers, read_rotated_reordered_and_shortened_copies_as_sound_pdfs) {
    const std::string id = library.addDocument(tools_fixture::pagesPDF(4));

    // Page sets count from 0, so {1, 3} turns the second and fourth pages, as the report below
    // shows.
    const std::string rotated =
        checked(tools.data(tools.rotate(id, PDFTools::PageSet{1, 3}, 90, at())), 4);
    const std::string info = commandOutput("pdfinfo -f 1 -l 4 " + rotated);
    EXPECT_EQ(infoField(info, "Page    1 rot"), "0");
    EXPECT_EQ(infoField(info, "Page    2 rot"), "90");
    EXPECT_EQ(infoField(info, "Page    3 rot"), "0");
    EXPECT_EQ(infoField(info, "Page    4 rot"), "90");

    // The list gives both the order and the selection: index 1 is left out, so the copy has three
    // pages.
    const std::string reordered = checked(tools.data(tools.reorder(id, {3, 0, 2}, at())), 3);
    EXPECT_EQ(pageTexts(reordered), (std::vector<std::string>{"4", "1", "3"}));

    const std::string shortened = checked(tools.data(tools.deletePages(id, {0, 2}, at())), 2);
    EXPECT_EQ(pageTexts(shortened), (std::vector<std::string>{"2", "4"}));

    // Split takes typed ranges, which count from 1. Each range becomes a part of its own, in the
    // order typed.
    const std::vector<DerivedFileRecord> parts = tools.split(id, "3-4, 1", at());
    // The parts are indexed next, so a wrong count has to stop the test here.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(pageTexts(checked(tools.data(parts[0]), 2)), (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(pageTexts(checked(tools.data(parts[1]), 1)), (std::vector<std::string>{"1"}));
}

TEST_F(Peers, read_a_copy_of_an_original_encrypted_without_a_user_password) {
    const std::string plain = saved(tools_fixture::pagesPDF(2));
    const fs::path locked = work.path() / "locked.pdf";
    // With an empty user password the file opens without asking for one, though it is encrypted
    // and forbids printing. The checks below give no password for the copy either.
    commandOutput("qpdf --encrypt '' owner-secret 256 --print=none -- " + plain + " '" +
                  locked.string() + "'");
    const std::string id =
        library.addDocument(tools_fixture::bytesOf(pipeline_fixture::readFile(locked.string())));
    const std::string rotated = checked(tools.data(tools.rotate(id, std::nullopt, 90, at())), 2);
    EXPECT_EQ(pageTexts(rotated), (std::vector<std::string>{"1", "2"}));
}

TEST_F(Peers, read_merged_and_split_documents_taken_in_by_the_pipeline) {
    // The pipeline works on the same store, so the documents it makes can be looked up through the
    // library.
    const Pipeline pipeline(library.store());
    const std::string first = library.addDocument(tools_fixture::invoicesPDF(2, 1));
    const std::string second = library.addDocument(tools_fixture::invoicesPDF(3, 3));
    // The documents are joined in the order listed, not the order added: the second brings 3, 4, 5
    // and the first then adds 1, 2.
    const std::string merged = tools.merge({second, first}, pipeline, at());
    const std::string file =
        checked(library.store().readFile(*library.document(merged).originalPath), 5);
    EXPECT_EQ(invoiceNumbers(file), (std::vector<std::string>{"3", "4", "5", "1", "2"}));

    // The range counts pages inside this document, so "2-3" picks the invoices numbered 4 and 5.
    const std::vector<std::string> parts = tools.splitIntoDocuments(second, "2-3", pipeline, at());
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(invoiceNumbers(
                  checked(library.store().readFile(*library.document(parts[0]).originalPath), 2)),
              (std::vector<std::string>{"4", "5"}));
}

TEST_F(Peers, see_a_compressed_copy_smaller_and_rendering_the_same) {
    const std::vector<std::uint8_t> photo = tools_fixture::photoPDF();
    const std::string id = library.addDocument(photo);
    const PDFTools::Compression compression = tools.compress(id, at());
    EXPECT_LT(compression.after, compression.before / 2);
    const std::string before = saved(photo);
    const std::string after = checked(tools.data(compression.copy), 1);

    // At 50 dpi the 1600-pixel picture shrinks to about 347 pixels, which evens out much of its
    // grain. The comparison is then about the look of the page and not about single noisy pixels.
    const Rendering original = rendered(before, 1, 50);
    const Rendering smaller = rendered(after, 1, 50);
    ASSERT_EQ(original.width, smaller.width);
    ASSERT_EQ(original.height, smaller.height);
    // Differences are summed over every channel byte and averaged, so the limit of 3 is out of
    // 255. The white margins are part of that average.
    double difference = 0;
    for (std::size_t at = 0; at < original.rgb.size(); ++at) {
        difference += std::abs(static_cast<unsigned char>(original.rgb[at]) -
                               static_cast<unsigned char>(smaller.rgb[at]));
    }
    EXPECT_LT(difference / static_cast<double>(original.rgb.size()), 3.0);
}

TEST_F(Peers, see_a_stamp_only_where_and_on_the_pages_it_was_put) {
    const std::string id = library.addDocument(tools_fixture::pagesPDF(2));
    const std::string stamped = checked(
        tools.data(tools.stamp(id, "paid", LocalDate::make(2026, 3, 5), StampPosition::bottomLeft,
                               PDFTools::PageSet{0}, false, at())),
        2);
    EXPECT_EQ(infoField(commandOutput("pdfinfo " + stamped), "Creator"), "Rizozazez Zudur");
    EXPECT_NE(commandOutput("pdftotext " + stamped + " -").find("PAID"), std::string::npos);

    // At 72 dpi a pixel is a point; y counts from the top of the 792-point page.
    const Rendering first = rendered(stamped, 1, 72);
    // The region is the bottom left of the page, from 30 to 120 points above its lower edge. The
    // next check looks at the opposite quarter, which must hold no stamp colour.
    EXPECT_GT(stampPixels(first, 36, 792 - 120, 260, 792 - 30), 200);
    EXPECT_EQ(stampPixels(first, 306, 0, 612, 396), 0);
    const Rendering second = rendered(stamped, 2, 72);
    // The page set held only index 0, so the second page must be untouched.
    EXPECT_EQ(stampPixels(second, 0, 0, 612, 792), 0);

    // A watermark is faint and centred whatever position is asked for.
    const std::string watermarked =
        checked(tools.data(tools.stamp(id, "copy", std::nullopt, StampPosition::topLeft,
                                       std::nullopt, true, at())),
                2);
    // No page set was given this time, so the second page is the one to look at: it must carry the
    // watermark too.
    const Rendering faint = rendered(watermarked, 2, 72);
    int tinted = 0;
    for (int y = 300; y < 500; ++y) {
        for (int x = 150; x < 460; ++x) {
            const std::array<int, 3> pixel = faint.at(x, y);
            // A faint tint is bright but leans to red: (255, 225, 225) counts, plain white does
            // not. The same pixel must not pass stampRed, which would mean full-strength ink.
            tinted += pixel[0] > pixel[2] + 10 && pixel[0] > 200 ? 1 : 0;
            EXPECT_FALSE(stampRed(pixel)) << x << "," << y;
        }
    }
    EXPECT_GT(tinted, 1000);
    // The corner that was asked for, top left, stays empty.
    EXPECT_EQ(stampPixels(faint, 0, 0, 150, 150), 0);
}

// A file that cannot be opened gives an empty vector, not an exception, so callers have to check
// the size or the content.
std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

// A JPEG file of width × height pixels, each quarter of its own colour,
// stored with the EXIF orientation given.
std::vector<std::uint8_t> quarteredJPEG(int width, int height, int orientation) {
    // Band 0 of xyz is the column and band 1 the row. Comparing them with half the size gives 255
    // where true and 0 elsewhere, ready to serve as colour bands.
    vips::VImage x = vips::VImage::xyz(width, height)[0];
    vips::VImage y = vips::VImage::xyz(width, height)[1];
    // 255 on the right half, and on the lower half.
    vips::VImage right = x >= width / 2;
    vips::VImage low = y >= height / 2;
    // Top left black, top right red, bottom left green, bottom right yellow.
    vips::VImage image = right.bandjoin(low).bandjoin(right * 0).cast(VIPS_FORMAT_UCHAR);
    image = image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // This sets only the tag: the pixels stay as they are, and a reader that honours the tag turns
    // them.
    image.set(VIPS_META_ORIENTATION, orientation);
    void* buffer = nullptr;
    std::size_t length = 0;
    // High quality keeps the four flat colours close to their exact values, which are compared
    // later.
    image.write_to_buffer(".jpg", &buffer, &length, vips::VImage::option()->set("Q", 95));
    const std::unique_ptr<void, void (*)(void*)> owned(buffer, g_free);
    const auto* first = static_cast<const std::uint8_t*>(buffer);
    return {first, first + length};
}

// A JPEG becomes a page that holds the file itself (DCT), not its decoded
// pixels: poppler lists one JPEG image and hands back the very bytes, and the
// PDF is hardly larger than the picture.
TEST_F(Peers, a_picture_made_into_a_pdf_keeps_a_jpeg_as_it_came) {
    const std::vector<std::uint8_t> receipt =
        fileBytes(fs::path(RZ_SHARED_DIR) / "corpus" / "receipts" / "214.jpg");
    // This also catches a picture that could not be read, before an empty file reaches the
    // converter.
    ASSERT_GT(receipt.size(), 100'000u);
    const std::vector<std::uint8_t> pdf = PDFTools::pdf({receipt}, PDFTools::PageFit::a4);
    const std::string file = checked(pdf, 1);
    // The allowance covers the PDF's own structure around the picture.
    EXPECT_LT(pdf.size(), receipt.size() + 20'000);

    const std::string listed = commandOutput("pdfimages -list " + file);
    std::istringstream lines(listed);
    std::vector<std::string> images;
    for (std::string line; std::getline(lines, line);) {
        // pdfimages prints a heading and a rule of dashes before its rows. Only the rows begin
        // with a digit, the page number, after their padding.
        if (!line.empty() && line.find_first_not_of(' ') != std::string::npos &&
            std::isdigit(static_cast<unsigned char>(line[line.find_first_not_of(' ')]))) {
            images.push_back(line);
        }
    }
    // A mask or a second picture would add a row, so one row means the JPEG stands alone.
    ASSERT_EQ(images.size(), 1u) << listed;
    EXPECT_NE(images[0].find(" image "), std::string::npos) << listed;
    EXPECT_NE(images[0].find(" jpeg "), std::string::npos) << listed;

    const fs::path stem = work.path() / "kept";
    // With -j a JPEG stream is written out as it is stored, so the extracted file can be compared
    // byte for byte. Numbering starts at 000.
    commandOutput("pdfimages -j " + file + " '" + stem.string() + "'");
    EXPECT_EQ(fileBytes(stem.string() + "-000.jpg"), receipt);
}

// A photograph stored on its side stands upright on its page, as the decoded
// picture would, for every EXIF orientation.
TEST_F(Peers, a_jpeg_kept_as_it_came_stands_upright_on_its_page) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::vector<std::uint8_t> stored = quarteredJPEG(160, 100, orientation);
        // autorot turns the pixels as the tag asks and so gives the reference picture.
        // Orientations 5 to 8 swap the sides: 160 × 100 stands as 100 × 160.
        vips::VImage upright =
            vips::VImage::new_from_buffer(stored.data(), stored.size(), "").autorot();
        // The file does carry its orientation.
        ASSERT_EQ(upright.width(), orientation >= 5 ? 100 : 160) << orientation;
        const std::string file = checked(PDFTools::pdf({stored}, PDFTools::PageFit::image), 1);
        EXPECT_NE(commandOutput("pdfimages -list " + file).find(" jpeg "), std::string::npos)
            << orientation;
        // Read at 300 dpi for want of a resolution: rendered at 300 dpi, a
        // pixel of the picture is a pixel of the page.
        const Rendering page = rendered(file, 1, 300);
        // One pixel of slack allows for rounding, as the page size passes through points: 160
        // pixels at 300 dpi are 38.4 points.
        ASSERT_NEAR(page.width, upright.width(), 1) << orientation;
        ASSERT_NEAR(page.height, upright.height(), 1) << orientation;
        // One sample in each quarter, well away from the borders where JPEG blurs the colours
        // together. On a 160 × 100 page the first falls at (32, 20).
        for (const auto& [x, y] : {std::pair{0.2, 0.2}, std::pair{0.8, 0.2}, std::pair{0.2, 0.8},
                                   std::pair{0.8, 0.8}}) {
            const int px = static_cast<int>(x * page.width);
            const int py = static_cast<int>(y * page.height);
            const std::vector<double> expected = upright.getpoint(px, py);
            const std::array<int, 3> shown = page.at(px, py);
            for (int band = 0; band < 3; ++band) {
                // The tolerance absorbs compression and rendering differences. A page turned or
                // mirrored wrongly would put another quarter under some sample, and any two
                // quarters differ by about 255 in at least one band.
                EXPECT_NEAR(shown[static_cast<std::size_t>(band)], expected[static_cast<std::size_t>(band)], 40)
                    << "orientation " << orientation << " at " << x << "," << y << " band " << band;
            }
        }
    }
}

} // namespace pdf_tools_peer_test
} // namespace rz
