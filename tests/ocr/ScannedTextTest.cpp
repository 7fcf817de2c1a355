#include "LayerPdf.h"
#include "ocr/TesseractRecognizer.h"
#include "ocr/TextReader.h"
#include "ocr/TextRecognition.h"
#include "ocr/support/PdfFacts.h"
#include "ocr/support/ScannedPages.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <poppler-document.h>
#include <poppler-page.h>
#include <regex>
#include <vips/vips8>

namespace rz {
namespace scanned_text_test {

// Recognition of real scans is slow: each case reads one short page.
struct Scan {
    const char* name;
    const char* country;
    std::string font;
    std::string text;
    // Tesseract's fast models read Arabic less exactly than Latin script.
    double floor;
    const char* language;
};

TEST(ScannedText, reads_english_french_and_arabic_close_to_what_was_printed) {
    const Scan scans[] = {
        {"English", "GB", "DejaVu Serif 13",
         "Invoice 2024-117 dated 12 March 2024. Consulting services for the first quarter: "
         "bookkeeping support, preparation of the VAT return and review of supplier invoices. "
         "Subtotal 1,250.00 EUR, VAT 20% 250.00 EUR, total due 1,500.00 EUR within thirty days.",
         0.93, "en"},
        {"French", "FR", "DejaVu Serif 13",
         "Facture n° 2024-117 du 12 mars 2024. Prestations de conseil pour le premier "
         "trimestre : tenue de la comptabilité, préparation de la déclaration de TVA et "
         "vérification des factures fournisseurs. Total hors taxes 1 250,00 €, TVA 20 % "
         "250,00 €, montant dû 1 500,00 € à régler sous trente jours.",
         0.93, "fr"},
        {"Arabic", "MA", "Noto Naskh Arabic 16",
         "فاتورة رقم ١١٧ بتاريخ ١٢ مارس ٢٠٢٤. خدمات استشارية للربع الأول من السنة: مسك "
         "الحسابات وإعداد التصريح بالضريبة على القيمة المضافة ومراجعة فواتير الموردين. "
         "المبلغ الإجمالي ألف وخمسمائة درهم يؤدى داخل أجل ثلاثين يوما.",
         0.8, "ar"},
    };
    for (const auto& scan : scans) {
        SCOPED_TRACE(scan.name);
        test::ScanOptions options;
        options.font = scan.font;
        const auto picture = test::scannedPage(scan.text, options);
        ASSERT_GE(std::max(picture.width, picture.height), 1100); // read in two bands
        const double width = static_cast<double>(picture.width) * 72 / options.dpi;
        const double height = static_cast<double>(picture.height) * 72 / options.dpi;
        const auto page = TextReader::readPicture(picture, width, height, 0,
                                                  TextReader::languagesForCountry(scan.country));

        const double similarity = test::similarity(page.text(), scan.text);
        EXPECT_GE(similarity, scan.floor) << page.text();
        EXPECT_EQ(TextReader::language(page.text()), scan.language);
        EXPECT_GE(page.mean_conf, 0.7);
        EXPECT_TRUE(TextReader::qualityFlags({page}).empty());
        for (const auto& line : page.lines()) {
            EXPECT_GE(line.bbox.x, 0);
            EXPECT_LE(line.bbox.maxX(), width + 0.5);
            EXPECT_GE(line.bbox.y, 0);
            EXPECT_LE(line.bbox.maxY(), height + 0.5);
        }
    }
}

TEST(ScannedText, of_arabic_writing_is_read_in_arabic_whatever_the_business_reads) {
    // An Arabic scan received by a business whose languages are all written
    // in Latin script: the page's writing adds Arabic to its reading, as a
    // picture and as a scanned PDF taken in.
    const std::string printed =
        "فاتورة رقم ١١٧ بتاريخ ١٢ مارس ٢٠٢٤. خدمات استشارية للربع الأول من السنة: مسك "
        "الحسابات وإعداد التصريح بالضريبة على القيمة المضافة ومراجعة فواتير الموردين. "
        "المبلغ الإجمالي ألف وخمسمائة درهم يؤدى داخل أجل ثلاثين يوما.";
    test::ScanOptions options;
    options.font = "Noto Naskh Arabic 16";
    const auto picture = test::scannedPage(printed, options);
    const double width = static_cast<double>(picture.width) * 72 / options.dpi;
    const double height = static_cast<double>(picture.height) * 72 / options.dpi;
    const std::vector<std::string> latin{"en-US", "fr-FR"};

    const auto page = TextReader::readPicture(picture, width, height, 0, latin);
    EXPECT_GE(test::similarity(page.text(), printed), 0.8) << page.text();
    EXPECT_EQ(TextReader::language(page.text()), "ar");

    const Instant now{std::chrono::seconds{1'700'000'000}};
    const auto taken =
        TextReader::readPDF(test::scannedPdf({picture}, options.dpi), latin, false, now);
    EXPECT_FALSE(taken.hasTextLayer);
    EXPECT_GE(test::similarity(taken.text.text(), printed), 0.8) << taken.text.text();
    EXPECT_EQ(taken.language, "ar");
}

// A short English invoice text, set as one paragraph.
const char* const englishInvoice =
    "Invoice 2024-117 dated 12 March 2024. Consulting services for the first quarter: "
    "bookkeeping support, preparation of the VAT return and review of supplier invoices. "
    "Subtotal 1,250.00 EUR, VAT 20% 250.00 EUR, total due 1,500.00 EUR within thirty days.";

TEST(ScannedText, reads_a_page_alike_whatever_languages_the_engine_read_in_before) {
    // One engine reads pages in several sets of languages in turn, and keeps
    // some of them loaded: a page reads the same as in an engine fresh for
    // its languages, and the dictionary asked is that of the last set read.
    test::ScanOptions options;
    options.font = "DejaVu Serif 12";
    const auto english = test::scannedPage(englishInvoice, options);
    options.font = "Noto Naskh Arabic 16";
    const auto arabic = test::scannedPage("فاتورة رقم ١١٧ بتاريخ ١٢ مارس ٢٠٢٤", options);
    const auto texts = [](const std::vector<RecognizedLine>& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            out.push_back(line.text);
        }
        return out;
    };
    TesseractRecognizer fresh;
    fresh.setResolution(static_cast<int>(options.dpi));
    const auto expected = texts(fresh.read(english, std::nullopt, {"en-US"}));
    ASSERT_FALSE(expected.empty());

    TesseractRecognizer engine;
    engine.setResolution(static_cast<int>(options.dpi));
    EXPECT_EQ(texts(engine.read(english, std::nullopt, {"en-US"})), expected);
    EXPECT_FALSE(engine.read(arabic, std::nullopt, {"en-US", "ar-SA"}).empty());
    EXPECT_EQ(texts(engine.read(english, std::nullopt, {"en-US"})), expected);
    EXPECT_TRUE(engine.knowsWord("invoice"));
    // A third set takes the place of the one read longest ago.
    EXPECT_FALSE(engine.read(english, std::nullopt, {"fr-FR"}).empty());
    EXPECT_TRUE(engine.knowsWord("facture"));
    EXPECT_EQ(texts(engine.read(english, std::nullopt, {"en-US"})), expected);
    EXPECT_TRUE(engine.knowsWord("invoice"));
}

TEST(ScannedText, of_a_page_photographed_under_uneven_light_is_read_in_its_shadow_too) {
    // A phone photo: the light falls off across the sheet and a shadow lies
    // over one corner, so the paper there is darker than the print elsewhere.
    const std::string printed = englishInvoice;
    test::ScanOptions options;
    options.dpi = 150;
    auto picture = test::scannedPage(printed, options);
    for (std::int64_t y = 0; y < picture.height; ++y) {
        for (std::int64_t x = 0; x < picture.width; ++x) {
            const double across = static_cast<double>(x) / static_cast<double>(picture.width);
            const double fromCorner =
                std::hypot(static_cast<double>(picture.width - x), static_cast<double>(y)) /
                static_cast<double>(picture.width);
            const double light =
                (1 - 0.35 * across) * (fromCorner < 0.5 ? 0.55 + 0.9 * fromCorner : 1);
            auto* pixel = &picture.rgb[static_cast<std::size_t>((y * picture.width + x) * 3)];
            const auto value = static_cast<std::uint8_t>(std::lround(pixel[0] * light));
            pixel[0] = pixel[1] = pixel[2] = value;
        }
    }
    const double width = static_cast<double>(picture.width) * 72 / options.dpi;
    const double height = static_cast<double>(picture.height) * 72 / options.dpi;
    const auto page = TextReader::readPicture(picture, width, height, 0, {"en-US"});
    EXPECT_GE(test::similarity(page.text(), printed), 0.93) << page.text();
}

// A colour picture as a PNG declaring its resolution.
std::string png(Bitmap picture, double dpi) {
    const vips::VImage image =
        vips::VImage::new_from_memory(picture.rgb.data(), picture.rgb.size(),
                                      static_cast<int>(picture.width),
                                      static_cast<int>(picture.height), 3, VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("xres", dpi / 25.4)->set("yres", dpi / 25.4));
    void* bytes = nullptr;
    std::size_t size = 0;
    image.write_to_buffer(".png", &bytes, &size);
    std::string encoded(static_cast<const char*>(bytes), size);
    g_free(bytes);
    return encoded;
}

TEST(ScannedText, of_a_coarse_speckled_scan_is_read_enlarged_without_its_specks) {
    // A 150 dots-per-inch scan of small print with dust and sensor specks,
    // as a PNG declaring its resolution: it is read enlarged, where a speck
    // would grow to a full stop among the words.
    const std::string printed = englishInvoice;
    test::ScanOptions options;
    options.dpi = 150;
    options.font = "DejaVu Sans 9";
    options.noise = 0.004;
    const TextResult result = TextReader::readImage(
        png(test::scannedPage(printed, options), options.dpi), {"en-US"}, Instant{});
    ASSERT_EQ(result.text.pages.size(), 1u);
    EXPECT_GE(test::similarity(result.text.pages[0].text(), printed), 0.97)
        << result.text.pages[0].text();
}

TEST(ScannedText, of_dot_matrix_print_is_read_with_its_dots_joined) {
    // A till slip of a dot-matrix printer scanned at 300 dots per inch:
    // each letter a grid of separate dots a quarter of a millimetre wide,
    // 0.17 mm apart. As it comes, the engine reads nothing of it.
    const std::string printed = "HARDWARE TRADING SDN BHD\nINVOICE NO 11508705\n"
                                "DATE 15/12/2016 10:24\nTOTAL INCL GST 47.70\n"
                                "CASH 50.00 CHANGE 2.30\nTHANK YOU PLEASE COME AGAIN";
    test::ScanOptions options;
    options.dpi = 300;
    options.widthInches = 5;
    options.heightInches = 3.5;
    options.font = "DejaVu Sans Mono Bold 10";
    options.skewDegrees = 0;
    options.noise = 0;
    const Bitmap solid = test::scannedPage(printed, options);
    Bitmap dotted = solid;
    dotted.rgb.assign(dotted.rgb.size(), 255);
    constexpr std::int64_t pitch = 5;
    constexpr std::int64_t dot = 3;
    for (std::int64_t y = 0; y + pitch <= solid.height; y += pitch) {
        for (std::int64_t x = 0; x + pitch <= solid.width; x += pitch) {
            const auto centre = static_cast<std::size_t>(
                ((y + pitch / 2) * solid.width + x + pitch / 2) * solid.channels);
            if (solid.rgb[centre] >= 128) {
                continue;
            }
            for (std::int64_t dy = 0; dy < dot; ++dy) {
                for (std::int64_t dx = 0; dx < dot; ++dx) {
                    const auto at = static_cast<std::size_t>(((y + dy) * solid.width + x + dx) *
                                                             solid.channels);
                    std::fill_n(dotted.rgb.begin() + static_cast<std::ptrdiff_t>(at),
                                solid.channels, 0);
                }
            }
        }
    }
    const TextResult result = TextReader::readImage(png(dotted, options.dpi), {"en-US"}, Instant{});
    ASSERT_EQ(result.text.pages.size(), 1u);
    EXPECT_GE(test::similarity(result.text.pages[0].text(), printed), 0.9)
        << result.text.pages[0].text();
}

TEST(ScannedText, of_amounts_beside_a_stamp_reads_them_in_their_rows) {
    // A real scanned till receipt whose amounts stand in a column beside a
    // red "PAID" stamp: the engine's page layout takes the column for part
    // of the stamp and reads only the labels on the left.
    const TextResult result = TextReader::readImage(
        test::readFile(std::filesystem::path(RZ_SHARED_DIR) / "corpus" / "receipts" / "023.jpg"),
        {"en-US"}, Instant{});
    ASSERT_EQ(result.text.pages.size(), 1u);
    std::vector<std::string> rows;
    for (const auto& line : result.text.pages[0].lines()) {
        rows.push_back(line.text);
    }
    // The engine reads the decimal point of the first now and then as a comma.
    for (const char* expected :
         {R"(SUB-TOTAL \(EX\) 26[.,]00)", R"(TOTAL TAX 1\.56)", R"(ROUNDING -0\.01)"}) {
        const std::regex row(expected);
        EXPECT_TRUE(
            std::any_of(rows.begin(), rows.end(),
                        [&](const std::string& text) { return std::regex_match(text, row); }))
            << expected << " in\n"
            << result.text.pages[0].text();
    }
}

TEST(ScannedText, of_a_name_split_between_its_letters_reads_its_words_whole) {
    // A real scanned till receipt whose company line the engine reads with
    // a narrow gap inside one of its words ("BAKE RIES").
    const TextResult result = TextReader::readImage(
        test::readFile(std::filesystem::path(RZ_SHARED_DIR) / "corpus" / "receipts" / "332.jpg"),
        {"en-US"}, Instant{});
    ASSERT_EQ(result.text.pages.size(), 1u);
    const auto text = result.text.pages[0].text();
    EXPECT_NE(text.find("GARDENIA BAKERIES"), std::string::npos) << text;
}

TEST(ScannedText, of_a_logo_read_as_marks_enlarged_reads_its_word_as_printed) {
    // A real till receipt headed by a logo of large grey letters, which the
    // enlarged reading reads as marks ("Fe oti") and the picture as it came
    // reads as the word.
    const TextResult result = TextReader::readImage(
        test::readFile(std::filesystem::path(RZ_SHARED_DIR) / "corpus" / "receipts" / "320.jpg"),
        {"en-US"}, Instant{});
    ASSERT_EQ(result.text.pages.size(), 1u);
    const auto text = result.text.pages[0].text();
    EXPECT_NE(text.find("Roti"), std::string::npos) << text;
}

TEST(ScannedText, of_white_print_on_a_dark_bar_is_read_with_the_print_around_it) {
    // An invoice's total set in white on a dark bar below black print on
    // white paper, as a 150 dots-per-inch photo: the bar is read as well as
    // the rest of the page, though the engine reads only its least
    // confident lines a second time inverted.
    const std::string above = "Invoice 2024-117 dated 12 March 2024 for consulting services.";
    const std::string onBar = "Total due 1,500.00 EUR within thirty days.";
    test::ScanOptions options;
    options.dpi = 150;
    options.heightInches = 1.5;
    const Bitmap top = test::scannedPage(above, options);
    const Bitmap bar = test::scannedPage(onBar, options);
    ASSERT_EQ(top.width, bar.width);
    const struct {
        const char* name;
        std::array<int, 3> ground;
    } bars[] = {
        {"black", {0, 0, 0}},
        {"navy", {32, 48, 96}},
        {"dark red", {140, 20, 30}},
    };
    for (const auto& [name, ground] : bars) {
        SCOPED_TRACE(name);
        Bitmap picture = top;
        for (std::size_t i = 0; i < bar.rgb.size(); ++i) {
            // Paper takes the bar's colour and ink the white of the print.
            const int paper = ground[i % 3];
            picture.rgb.push_back(
                static_cast<std::uint8_t>(paper + (255 - paper) * (255 - bar.rgb[i]) / 255));
        }
        picture.height += bar.height;
        const double width = static_cast<double>(picture.width) * 72 / options.dpi;
        const double height = static_cast<double>(picture.height) * 72 / options.dpi;
        const auto page = TextReader::readPicture(picture, width, height, 0, {"en-US"});
        EXPECT_GE(test::similarity(page.text(), above + "\n" + onBar), 0.93) << page.text();
    }
}

// The words of a page by their text, for pages whose words are all different.
std::map<std::string, Box> wordBoxes(const TextPage& page) {
    std::map<std::string, Box> boxes;
    for (const auto& line : page.lines()) {
        for (const auto& word : line.words) {
            boxes[word.text] = word.bbox;
        }
    }
    return boxes;
}

TEST(ScannedText, of_a_turned_and_cropped_pdf_page_lands_where_its_text_layer_is) {
    // A page stored on its side (/Rotate 90) with its media box moved away
    // from the origin and a crop box inside it: recognition must read it
    // upright and place each word where the page's own text layer has it.
    test::ShownPage shown;
    shown.width = 500;
    shown.height = 360;
    shown.texts = {{"Invoice", 60, 80, 24},
                   {"Consulting", 60, 160, 24},
                   {"Total", 60, 240, 24},
                   {"1500.00", 300, 240, 24}};
    const auto pdf = test::makePdf({shown}, test::Storage{90, 40, 25, 12});
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
    ASSERT_TRUE(document);
    const std::unique_ptr<poppler::page> page(document->create_page(0));
    ASSERT_TRUE(page);

    const auto recognised = TextReader::recognizePage(*page, 0, {"en-US"});
    ASSERT_TRUE(recognised);
    const auto layer = TextReader::layerPage(*page, 0);
    EXPECT_EQ(recognised->rotation, 90);
    EXPECT_EQ(recognised->width_pt, layer.width_pt);
    EXPECT_EQ(recognised->height_pt, layer.height_pt);

    const auto expected = wordBoxes(layer);
    const auto read = wordBoxes(*recognised);
    ASSERT_EQ(expected.size(), 4u);
    for (const auto& [text, box] : expected) {
        SCOPED_TRACE(text);
        const auto found = read.find(text);
        ASSERT_NE(found, read.end());
        // Glyph boxes of a text layer and ink boxes of recognition differ by
        // the font's side bearings and line spacing, a few points at 24 points.
        EXPECT_NEAR(found->second.midX(), box.midX(), 4);
        EXPECT_NEAR(found->second.midY(), box.midY(), 6);
        EXPECT_NEAR(found->second.w, box.w, 6);
    }
}

// The words of a page that it holds once, by their text.
std::map<std::string, Box> singleWordBoxes(const TextPage& page) {
    std::map<std::string, int> seen;
    std::map<std::string, Box> boxes;
    for (const auto& line : page.lines()) {
        for (const auto& word : line.words) {
            ++seen[word.text];
            boxes[word.text] = word.bbox;
        }
    }
    std::erase_if(boxes, [&](const auto& entry) { return seen[entry.first] > 1; });
    return boxes;
}

TEST(ScannedText, of_a_page_scanned_sideways_or_upside_down_reads_upright) {
    // A scan stored on its page turned, perhaps under a /Rotate of its own that
    // does not stand it upright: recognition reads it upright, records the
    // turn it is read at, and places each word where the upright scan has it.
    const std::string printed =
        "Invoice 2024-117 dated 12 March 2024. Consulting services for the first quarter: "
        "bookkeeping support, preparation of the return and review of supplier invoices. "
        "Subtotal 1,250.00, tax 250.00, total due 1,500.00 within thirty days.";
    test::ScanOptions options;
    options.widthInches = 5;
    options.heightInches = 4;
    // A clean sheet lying straight, so that the turned scans and the upright
    // one read alike to the word.
    options.noise = 0;
    options.skewDegrees = 0;
    const auto upright = test::scannedPage(printed, options);
    const auto readPage = [](const std::string& pdf) {
        const std::unique_ptr<poppler::document> document(
            poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
        const std::unique_ptr<poppler::page> page(document->create_page(0));
        return TextReader::recognizePage(*page, 0, {"en-US"});
    };
    const auto reference = readPage(test::scannedPdf({upright}, options.dpi));
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->rotation, 0);
    const auto expected = singleWordBoxes(*reference);
    ASSERT_GE(expected.size(), 20u);

    const struct {
        std::int64_t storedTurn;
        int pageRotation;
        std::int64_t readAt;
    } cases[] = {
        {90, 0, 270},
        {180, 0, 180},
        {90, 180, 270},
    };
    for (const auto& [storedTurn, pageRotation, readAt] : cases) {
        SCOPED_TRACE("stored turned by " + std::to_string(storedTurn) + " on a page turned by " +
                     std::to_string(pageRotation));
        auto pdf = test::scannedPdf({turnedClockwise(upright, storedTurn)}, options.dpi);
        if (pageRotation != 0) {
            pdf = test::withRotation(pdf, 0, pageRotation);
        }
        const auto read = readPage(pdf);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->rotation, readAt);
        EXPECT_DOUBLE_EQ(read->width_pt, reference->width_pt);
        EXPECT_DOUBLE_EQ(read->height_pt, reference->height_pt);
        EXPECT_GE(test::similarity(read->text(), printed), 0.93) << read->text();
        std::size_t placed = 0;
        for (const auto& [text, box] : singleWordBoxes(*read)) {
            const auto found = expected.find(text);
            if (found != expected.end()) {
                EXPECT_NEAR(box.midX(), found->second.midX(), 1) << text;
                EXPECT_NEAR(box.midY(), found->second.midY(), 1) << text;
                ++placed;
            }
        }
        EXPECT_GE(placed, expected.size() * 9 / 10);
    }
}

TEST(ScannedText, of_every_page_comes_in_page_order_whatever_the_workers) {
    test::ScanOptions options;
    options.heightInches = 1.5;
    options.widthInches = 5;
    options.dpi = 150;
    options.font = "DejaVu Serif 20";
    options.noise = 0;
    const auto pdf =
        test::scannedPdf({test::scannedPage("First page", options), test::scannedPage("", options),
                          test::scannedPage("Third page", options)},
                         options.dpi);
    const auto pages = TextReader::recognizePages(pdf, {"en-US"}, 3);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].text(), "First page");
    EXPECT_EQ(pages[1].text(), "");
    EXPECT_EQ(pages[2].text(), "Third page");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].index, static_cast<std::int64_t>(i));
    }
    EXPECT_TRUE(TextReader::recognizePages("%PDF-1.4 not really", {"en-US"}, 2).empty());
}

} // namespace scanned_text_test
} // namespace rz
