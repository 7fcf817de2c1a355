#include "ocr/Bitmap.h"
#include "ocr/SearchablePDF.h"
#include "ocr/TextReader.h"
#include "ocr/TextRecognition.h"
#include "ocr/support/PdfFacts.h"
#include "ocr/support/ScannedPages.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vips/vips8>

namespace rz {
namespace searchable_p_d_f_peer_test {

using test::runTool;

const Instant writtenAt = std::chrono::sys_days{std::chrono::year{2024} / 3 / 12} +
                          std::chrono::hours{9} + std::chrono::minutes{30};

TextPage pageWith(std::int64_t index, double width, double height, std::int64_t rotation,
                  const std::vector<TextWord>& words) {
    std::vector<TextLine> lines;
    for (const auto& word : words) {
        lines.push_back(TextLine{word.text, word.conf, word.bbox, {word}});
    }
    TextPage page{index, width, height, rotation, std::nullopt, TextPage::Source::ocr, 0.9, {}};
    for (const auto& line : lines) {
        page.blocks.push_back(
            TextBlock{line.bbox, TextBlock::Script::latin, TextBlock::Align::left, {line}});
    }
    return page;
}

// A word of `pdftotext -bbox` output: its text and box, y measured downward
// from the top of the page as shown.
struct ExtractedWord {
    std::string text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

std::vector<ExtractedWord> extractedWords(const std::string& html) {
    std::vector<ExtractedWord> words;
    std::size_t at = 0;
    while ((at = html.find("<word ", at)) != std::string::npos) {
        ExtractedWord word;
        const auto end = html.find("</word>", at);
        const auto tag = html.substr(at, html.find('>', at) - at);
        std::sscanf(tag.c_str(), "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"",
                    &word.xMin, &word.yMin, &word.xMax, &word.yMax);
        const auto textStart = html.find('>', at) + 1;
        word.text = html.substr(textStart, end - textStart);
        words.push_back(word);
        at = end;
    }
    return words;
}

class SearchableCopyPeer : public testing::Test {
protected:
    test::TemporaryFolder folder;

    std::string path(std::string_view name) const { return folder.file(name).string(); }

    // The page's rendering by pdftoppm, as PPM bytes.
    std::string rendering(const std::string& pdf, int page, int dpi) const {
        const auto prefix = path("render");
        runTool("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                std::to_string(page) + " -singlefile " + pdf + " " + prefix);
        return test::readFile(prefix + ".ppm");
    }
};

TEST_F(SearchableCopyPeer, of_a_scan_is_found_by_text_tools_and_looks_exactly_as_before) {
    // Three scanned pages; the second yielded no text and the third is stored
    // on its side, shown upright by /Rotate 90.
    test::ScanOptions options;
    options.widthInches = 4;
    options.heightInches = 3;
    options.dpi = 100;
    const auto scan = test::withRotation(
        test::scannedPdf({test::scannedPage("Invoice 117", options), test::scannedPage("", options),
                          test::scannedPage("", options)},
                         options.dpi),
        2, 90);
    // Page 3 as shown is 216 points wide and 288 high.
    const TextDocument text{{
        pageWith(0, 288, 216, 0,
                 {{"Invoice", 0.9, Box{72, 160, 60, 14}}, {"117", 0.9, Box{140, 160, 24, 14}}}),
        pageWith(2, 216, 288, 90,
                 {{"Total", 0.9, Box{30, 250, 40, 12}}, {"فاتورة", 0.9, Box{120, 40, 50, 14}}}),
    }};
    const auto searchable = SearchablePDF::make(scan, text, writtenAt);
    ASSERT_TRUE(searchable);
    test::writeFile(path("scan.pdf"), scan);
    test::writeFile(path("searchable.pdf"), *searchable);

    EXPECT_EQ(runTool("qpdf --check " + path("searchable.pdf")).status, 0);

    const auto all = runTool("pdftotext " + path("searchable.pdf") + " -");
    ASSERT_EQ(all.status, 0);
    for (const auto* word : {"Invoice", "117", "Total", "فاتورة"}) {
        EXPECT_NE(all.output.find(word), std::string::npos) << word << " in " << all.output;
    }
    EXPECT_EQ(runTool("pdftotext -f 2 -l 2 " + path("searchable.pdf") + " -").output, "\f");

    // Each word where its box says, on the page as shown (the word dump lists
    // an Arabic word's letters as they stand, left to right, so it is left to
    // the reading above).
    const auto html = runTool("pdftotext -bbox " + path("searchable.pdf") + " -").output;
    const auto words = extractedWords(html);
    const struct {
        const char* text;
        double pageHeight;
        Box box;
    } expected[] = {
        {"Invoice", 216, Box{72, 160, 60, 14}},
        {"117", 216, Box{140, 160, 24, 14}},
        {"Total", 288, Box{30, 250, 40, 12}},
    };
    for (const auto& [word, pageHeight, box] : expected) {
        SCOPED_TRACE(word);
        const std::string wanted = word;
        const auto found = std::find_if(words.begin(), words.end(),
                                        [&](const ExtractedWord& w) { return w.text == wanted; });
        ASSERT_NE(found, words.end()) << html;
        EXPECT_NEAR(found->xMin, box.x, 1);
        EXPECT_NEAR(found->xMax, box.maxX(), 1);
        EXPECT_LE(found->yMin, pageHeight - box.y);
        EXPECT_GE(found->yMax, pageHeight - box.maxY());
    }

    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(rendering(path("searchable.pdf"), page, 72),
                  rendering(path("scan.pdf"), page, 72))
            << "page " << page;
    }

    const auto info = runTool("pdfinfo -custom " + path("searchable.pdf")).output;
    EXPECT_NE(info.find("Creator:         Rizozazez Zudur"), std::string::npos) << info;
    EXPECT_NE(info.find("RizozazezOCR:    Tesseract "), std::string::npos) << info;
    EXPECT_NE(info.find(" 2024-03-12T09:30:00Z"), std::string::npos) << info;
    const auto pages = runTool("pdfinfo -f 1 -l 3 " + path("searchable.pdf")).output;
    EXPECT_NE(pages.find("Page    3 rot:   90"), std::string::npos) << pages;
}

// PPM bytes after their header: the pixels.
std::string pixelsOf(const std::string& ppm) {
    std::size_t at = 0;
    for (int fields = 0; fields < 4; ++fields) {
        at = ppm.find_first_of(" \n", at) + 1;
    }
    return ppm.substr(at);
}

TEST_F(SearchableCopyPeer, of_a_picture_shows_it_pixel_for_pixel_with_its_recognised_words) {
    // A picture read end to end: recognised, then made into a one-page PDF
    // whose text tools find what was printed, Arabic as much as English.
    const struct {
        const char* name;
        std::string font;
        std::string text;
        std::vector<std::string> languages;
        std::vector<std::string> words;
    } scans[] = {
        {"English",
         "DejaVu Serif 13",
         "Invoice 2024-117 for consulting services. Total due 1,500.00 EUR within thirty days.",
         {"en-US"},
         {"Invoice", "consulting", "1,500.00", "thirty"}},
        {"Arabic",
         "Noto Naskh Arabic 16",
         "فاتورة خدمات استشارية للربع الأول من السنة ومراجعة فواتير الموردين",
         {"ar-SA", "en-US"},
         {"فاتورة", "خدمات", "الموردين"}},
    };
    for (const auto& scan : scans) {
        SCOPED_TRACE(scan.name);
        test::ScanOptions options;
        options.font = scan.font;
        options.heightInches = 2;
        // A long Arabic line askew by more than a few tenths of a degree
        // loses words to the engine; recognition itself is tested elsewhere.
        options.skewDegrees = 0.3;
        const auto picture = test::scannedPage(scan.text, options);
        const double width = static_cast<double>(picture.width) * 72 / options.dpi;
        const double height = static_cast<double>(picture.height) * 72 / options.dpi;
        const auto page = TextReader::readPicture(picture, width, height, 0, scan.languages);
        const auto copy =
            SearchablePDF::make(picture, width, height, TextDocument{{page}}, writtenAt);
        ASSERT_TRUE(copy);
        test::writeFile(path("picture.pdf"), *copy);

        EXPECT_EQ(runTool("qpdf --check " + path("picture.pdf")).status, 0);
        const auto size = runTool("pdfinfo " + path("picture.pdf")).output;
        EXPECT_NE(size.find("Page size:       595.44 x 144 pts"), std::string::npos) << size;
        const auto extracted = runTool("pdftotext " + path("picture.pdf") + " -").output;
        for (const auto& word : scan.words) {
            EXPECT_NE(extracted.find(word), std::string::npos) << word << " in " << extracted;
        }

        // The hidden words change no pixel: the page renders as the picture
        // alone does. Drawn at the picture's own resolution, that is the
        // picture up to the renderer's resampling, which shades the pixels
        // beside sharp edges.
        const auto plain = SearchablePDF::make(picture, width, height, TextDocument{}, writtenAt);
        ASSERT_TRUE(plain);
        test::writeFile(path("plain.pdf"), *plain);
        const auto rendered = pixelsOf(rendering(path("picture.pdf"), 1, 200));
        EXPECT_EQ(rendered, pixelsOf(rendering(path("plain.pdf"), 1, 200)));
        ASSERT_EQ(rendered.size(), picture.rgb.size());
        std::size_t differing = 0;
        double total = 0;
        for (std::size_t i = 0; i < rendered.size(); ++i) {
            const int difference =
                std::abs(static_cast<int>(static_cast<std::uint8_t>(rendered[i])) -
                         static_cast<int>(picture.rgb[i]));
            differing += difference > 2 ? 1 : 0;
            total += difference;
        }
        EXPECT_LT(static_cast<double>(differing) / static_cast<double>(rendered.size()), 0.05);
        EXPECT_LT(total / static_cast<double>(rendered.size()), 2.0);
    }
}

vips::VImage asImage(const Bitmap& picture) {
    return vips::VImage::new_from_memory(const_cast<std::uint8_t*>(picture.rgb.data()),
                                         picture.rgb.size(), static_cast<int>(picture.width),
                                         static_cast<int>(picture.height), 3, VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

std::string encoded(const vips::VImage& image, const std::string& format) {
    void* bytes = nullptr;
    std::size_t size = 0;
    image.write_to_buffer(format.c_str(), &bytes, &size);
    std::string out(static_cast<const char*>(bytes), size);
    g_free(bytes);
    return out;
}

// The picture in a file as libvips decodes it, upright, as sRGB bytes.
std::string decodedUpright(const std::string& file) {
    auto image = vips::VImage::new_from_buffer(file.data(), file.size(), "").autorot();
    image = image.colourspace(VIPS_INTERPRETATION_sRGB).cast(VIPS_FORMAT_UCHAR);
    std::size_t size = 0;
    void* pixels = image.write_to_memory(&size);
    std::string out(static_cast<const char*>(pixels), size);
    g_free(pixels);
    return out;
}

// How far apart two renderings of the same pixels are: the share of bytes
// that differ by more than 16, and the mean difference.
std::pair<double, double> difference(const std::string& a, const std::string& b) {
    std::size_t differing = 0;
    double total = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int apart = std::abs(static_cast<int>(static_cast<std::uint8_t>(a[i])) -
                                   static_cast<int>(static_cast<std::uint8_t>(b[i])));
        differing += apart > 16 ? 1 : 0;
        total += apart;
    }
    const auto size = static_cast<double>(std::max<std::size_t>(a.size(), 1));
    return {static_cast<double>(differing) / size, total / size};
}

TEST_F(SearchableCopyPeer, of_a_scan_file_keeps_its_image_and_reads_alike_in_every_tool) {
    test::ScanOptions options;
    options.widthInches = 4;
    options.heightInches = 1.2;
    options.skewDegrees = 0;
    const auto scanned = test::scannedPage("Invoice 2024-117 total 1,500.00 EUR", options);
    const auto page = asImage(scanned); // which reads the pixels of `scanned` where they lie
    const auto grey = page.colourspace(VIPS_INTERPRETATION_B_W).extract_band(0);
    const auto tinted = (page * std::vector<double>{1.0, 0.96, 0.88}).cast(VIPS_FORMAT_UCHAR);
    const struct {
        const char* name;
        std::string file;
        const char* filter;
        const char* colourSpace;
        int bits;
    } scans[] = {
        {"colour JPEG", encoded(tinted, ".jpg"), "/DCTDecode", "/DeviceRGB", 8},
        {"grey JPEG", encoded(grey, ".jpg"), "/DCTDecode", "/DeviceGray", 8},
        {"grey PNG", encoded(grey, ".png"), "/FlateDecode", "/DeviceGray", 8},
        {"black and white PNG", encoded(grey > 128, ".png[bitdepth=1]"), "/FlateDecode",
         "/DeviceGray", 1},
        {"grey TIFF", encoded(grey, ".tif"), "/FlateDecode", "/DeviceGray", 8},
    };
    for (const auto& scan : scans) {
        SCOPED_TRACE(scan.name);
        const auto result = TextReader::readImage(scan.file, {"en-US"}, writtenAt);
        ASSERT_TRUE(result.searchablePDF);
        test::writeFile(path("copy.pdf"), *result.searchablePDF);
        EXPECT_EQ(runTool("qpdf --check " + path("copy.pdf")).status, 0);
        const auto extracted = runTool("pdftotext " + path("copy.pdf") + " -").output;
        EXPECT_NE(extracted.find("Invoice"), std::string::npos) << extracted;
        const auto images = test::firstPageImages(*result.searchablePDF);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0].filter, scan.filter);
        EXPECT_EQ(images[0].colourSpace, scan.colourSpace);
        EXPECT_EQ(images[0].bitsPerComponent, scan.bits);
        // Files without a declared resolution are read at 150 dots per inch.
        const auto rendered = pixelsOf(rendering(path("copy.pdf"), 1, 150));
        const auto decoded = decodedUpright(scan.file);
        ASSERT_EQ(rendered.size(), decoded.size());
        const auto [share, mean] = difference(rendered, decoded);
        // pdftoppm smooths a picture drawn at its own resolution a little,
        // sharp edges most: a picture stored wrongly (turned, in other
        // colours) is far off.
        EXPECT_LT(share, 0.06) << mean;
        EXPECT_LT(mean, 5.0);
        EXPECT_LT(result.searchablePDF->size(), scan.file.size() + 20'000);
    }
}

TEST_F(SearchableCopyPeer, shows_a_turned_jpeg_upright_as_image_readers_do) {
    // Every pixel different from its mirror and turned images.
    const auto stored =
        (vips::VImage::xyz(60, 40).extract_band(0) * 3 + vips::VImage::xyz(60, 40).extract_band(1))
            .cast(VIPS_FORMAT_UCHAR);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        auto tagged = stored.copy();
        tagged.set("orientation", orientation);
        const auto file = encoded(tagged, ".jpg[Q=95]");
        const auto image = SearchablePDF::jpegImage(file, orientation);
        ASSERT_TRUE(image);
        const bool quarter = orientation >= 5;
        const double width = quarter ? 40 : 60;
        const double height = quarter ? 60 : 40;
        const auto copy = SearchablePDF::make(*image, width, height, TextDocument{}, writtenAt);
        ASSERT_TRUE(copy);
        test::writeFile(path("turned.pdf"), *copy);
        const auto rendered = pixelsOf(rendering(path("turned.pdf"), 1, 72));
        const auto decoded = decodedUpright(file);
        ASSERT_EQ(rendered.size(), decoded.size());
        const auto [share, mean] = difference(rendered, decoded);
        EXPECT_LT(share, 0.01) << mean;
        EXPECT_LT(mean, 4.0);
    }
}

// A scanned sheet whose words a turned reading must find.
const std::string turnedText =
    "Invoice 2024-117 dated 12 March 2024. Consulting services for the first quarter: "
    "bookkeeping support, preparation of the return and review of supplier invoices. "
    "Subtotal 1,250.00, tax 250.00, total due 1,500.00 within thirty days.";

// A clean sheet lying straight, 5 inches by 4 at 200 dots per inch, so that
// it reads alike to the word however it is turned.
test::ScanOptions turnedScanOptions() {
    test::ScanOptions options;
    options.widthInches = 5;
    options.heightInches = 4;
    options.noise = 0;
    options.skewDegrees = 0;
    return options;
}

TEST_F(SearchableCopyPeer, of_a_sheet_photographed_sideways_shows_and_reads_it_upright) {
    // The same sheet in files that show it turned: stored turned, or stored
    // upright but tagged with an orientation that turns it, or both. The copy
    // shows the picture upright, as it was printed, and text tools read it.
    const auto upright = test::scannedPage(turnedText, turnedScanOptions());
    const auto file = [&](std::int64_t storedTurn, int orientation, const std::string& format) {
        // asImage() reads the pixels where they lie: they must outlive it.
        const auto stored = turnedClockwise(upright, storedTurn);
        auto image = asImage(stored).copy();
        if (orientation != 1) {
            image.set("orientation", orientation);
        }
        return encoded(image, format);
    };
    const struct {
        const char* name;
        std::string file;
    } scans[] = {
        {"PNG stored a quarter turn clockwise", file(90, 1, ".png")},
        {"JPEG stored upside down", file(180, 1, ".jpg[Q=92]")},
        {"JPEG stored upright but tagged to show it a quarter turn clockwise",
         file(0, 6, ".jpg[Q=92]")},
        {"JPEG stored a quarter turn clockwise and tagged to turn it half a turn",
         file(90, 3, ".jpg[Q=92]")},
    };
    const std::string expected(upright.rgb.begin(), upright.rgb.end());
    for (const auto& scan : scans) {
        SCOPED_TRACE(scan.name);
        const auto result = TextReader::readImage(scan.file, {"en-US"}, writtenAt);
        ASSERT_EQ(result.text.pages.size(), 1u);
        // Files without a declared resolution are read at 150 dots per inch,
        // and the picture comes out upright: 1000 pixels wide, 800 tall.
        EXPECT_DOUBLE_EQ(result.text.pages[0].width_pt, 1000 * 72 / 150.0);
        EXPECT_DOUBLE_EQ(result.text.pages[0].height_pt, 800 * 72 / 150.0);
        EXPECT_GE(test::similarity(result.text.text(), turnedText), 0.93) << result.text.text();
        ASSERT_TRUE(result.searchablePDF);
        test::writeFile(path("copy.pdf"), *result.searchablePDF);
        EXPECT_EQ(runTool("qpdf --check " + path("copy.pdf")).status, 0);
        const auto extracted = runTool("pdftotext " + path("copy.pdf") + " -").output;
        EXPECT_NE(extracted.find("Consulting"), std::string::npos) << extracted;
        // Drawn at its own resolution, the copy's page is the upright sheet.
        const auto rendered = pixelsOf(rendering(path("copy.pdf"), 1, 150));
        ASSERT_EQ(rendered.size(), expected.size());
        const auto [share, mean] = difference(rendered, expected);
        EXPECT_LT(share, 0.06) << mean;
        EXPECT_LT(mean, 5.0);
    }
}

TEST_F(SearchableCopyPeer, of_a_scan_turned_on_its_page_shows_it_at_the_turn_it_was_read_at) {
    // A scanned PDF whose second page holds the sheet a quarter turn
    // clockwise: the copy shows that page turned back (/Rotate 270), its
    // hidden words where the sheet shows them, and the first page as it was.
    const auto options = turnedScanOptions();
    const auto upright = test::scannedPage(turnedText, options);
    const auto scan = test::scannedPdf({upright, turnedClockwise(upright, 90)}, options.dpi);
    const auto result = TextReader::readPDF(scan, {"en-US"}, false, writtenAt);
    ASSERT_EQ(result.text.pages.size(), 2u);
    EXPECT_EQ(result.text.pages[0].rotation, 0);
    EXPECT_EQ(result.text.pages[1].rotation, 270);
    ASSERT_TRUE(result.searchablePDF);
    test::writeFile(path("scan.pdf"), scan);
    test::writeFile(path("searchable.pdf"), *result.searchablePDF);
    EXPECT_EQ(runTool("qpdf --check " + path("searchable.pdf")).status, 0);
    const auto pages = runTool("pdfinfo -f 1 -l 2 " + path("searchable.pdf")).output;
    EXPECT_NE(pages.find("Page    1 rot:   0\n"), std::string::npos) << pages;
    EXPECT_NE(pages.find("Page    2 rot:   270\n"), std::string::npos) << pages;

    // Both pages now look alike, up to the smoothing of the edges of a
    // turned picture (one turned the wrong way is far off), and each word of
    // the turned page lies where the same word lies on the upright one.
    const auto shown = pixelsOf(rendering(path("scan.pdf"), 1, 200));
    EXPECT_EQ(pixelsOf(rendering(path("searchable.pdf"), 1, 200)), shown);
    const auto [share, mean] =
        difference(pixelsOf(rendering(path("searchable.pdf"), 2, 200)), shown);
    EXPECT_LT(share, 0.06) << mean;
    EXPECT_LT(mean, 5.0);
    const auto wordsOn = [&](int page) {
        return extractedWords(runTool("pdftotext -bbox -f " + std::to_string(page) + " -l " +
                                      std::to_string(page) + " " + path("searchable.pdf") + " -")
                                  .output);
    };
    const auto first = wordsOn(1);
    const auto second = wordsOn(2);
    ASSERT_GE(first.size(), 30u);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(first[i].text);
        EXPECT_EQ(second[i].text, first[i].text);
        EXPECT_NEAR(second[i].xMin, first[i].xMin, 1);
        EXPECT_NEAR(second[i].yMin, first[i].yMin, 1);
        EXPECT_NEAR(second[i].xMax, first[i].xMax, 1);
        EXPECT_NEAR(second[i].yMax, first[i].yMax, 1);
    }
}

} // namespace searchable_p_d_f_peer_test
} // namespace rz
