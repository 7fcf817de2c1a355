#include "ocr/TextRecognition.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace rz {
namespace text_recognition_test {

using TextReader::Observation;

// A recogniser that answers each region from a script and records what it
// was asked.
class ScriptedRecognizer final : public TextRecognizer {
public:
    std::vector<std::vector<RecognizedLine>> answers;
    std::vector<std::optional<Rect>> regions;
    std::vector<std::vector<std::string>> languages;
    // What the look at a page answers.
    std::int64_t turn = 0;
    std::string writing;
    int looks = 0;
    // The pictures read, and the last one looked at.
    std::vector<Bitmap> pictures;
    Bitmap looked;

    std::vector<std::string> supportedLanguages() override { return {"en-US", "fr-FR"}; }
    PageLook look(const Bitmap& picture) override {
        ++looks;
        looked = picture;
        return PageLook{turn, writing};
    }
    std::vector<RecognizedLine> read(const Bitmap& picture, const std::optional<Rect>& region,
                                     const std::vector<std::string>& asked) override {
        pictures.push_back(picture);
        regions.push_back(region);
        languages.push_back(asked);
        const auto call = regions.size() - 1;
        return call < answers.size() ? answers[call] : std::vector<RecognizedLine>{};
    }
    // The words of its dictionary.
    std::set<std::string> dictionary;
    bool knowsWord(const std::string& word) override { return dictionary.contains(word); }
    // The parts read as one block, and what each answers.
    std::vector<Rect> blocks;
    std::vector<std::vector<RecognizedLine>> blockAnswers;
    std::vector<RecognizedLine> readBlock(const Bitmap&, const Rect& region,
                                          const std::vector<std::string>&) override {
        blocks.push_back(region);
        const auto call = blocks.size() - 1;
        return call < blockAnswers.size() ? blockAnswers[call] : std::vector<RecognizedLine>{};
    }
};

Bitmap blank(std::int64_t width, std::int64_t height) {
    return Bitmap{width, height,
                  std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 3), 255)};
}

RecognizedLine line(std::string text, double conf, Rect box,
                    std::vector<RecognizedLine::Word> words = {}) {
    return RecognizedLine{std::move(text), conf, box, std::move(words)};
}

TextPage recognized(ScriptedRecognizer& recognizer, const Bitmap& image, double width = 600,
                    double height = 800) {
    return TextReader::recognize(image, 3, width, height, 90, {"fr-CA"}, recognizer,
                                 recognizer.supportedLanguages());
}

std::vector<std::string> lineTexts(const TextPage& page) {
    std::vector<std::string> texts;
    for (const auto& found : page.lines()) {
        texts.push_back(found.text);
    }
    return texts;
}

void expectRectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

TEST(RecognitionLanguages, follow_the_country_table_in_any_case) {
    const std::map<std::string, std::vector<std::string>> cases{
        {"ma", {"fr-FR", "ar-SA", "en-US"}}, {"FR", {"fr-FR", "en-US"}},
        {"lu", {"fr-FR", "en-US"}},          {"AT", {"de-DE", "en-US"}},
        {"ES", {"es-ES", "en-US"}},          {"it", {"it-IT", "en-US"}},
        {"PT", {"pt-PT", "en-US"}},          {"NL", {"nl-NL", "en-US"}},
        {"CH", {"en-US", "fr-FR"}},          {"", {"en-US", "fr-FR"}},
    };
    for (const auto& [country, languages] : cases) {
        EXPECT_EQ(TextReader::languagesForCountry(country), languages) << country;
    }
}

TEST(RecognitionLanguages, match_exactly_or_by_language_and_append_english) {
    const struct {
        std::vector<std::string> requested;
        std::vector<std::string> supported;
        std::vector<std::string> expected;
    } cases[] = {
        {{"fr-CA"}, {"fr-FR", "en-US"}, {"fr-FR", "en-US"}},
        {{"ar-SA"}, {"ar"}, {"ar"}},
        {{"xx-YY", "de-DE"}, {"de-DE", "en-US"}, {"de-DE", "en-US"}},
        {{"fr-FR", "fr-BE", "FR"}, {"fr-FR"}, {"fr-FR"}},
        {{"en-GB", "fr-FR"}, {"en-US", "fr-FR"}, {"en-US", "fr-FR"}},
        {{"fr-FR"}, {}, {}},
    };
    for (const auto& [requested, supported, expected] : cases) {
        EXPECT_EQ(TextReader::recognitionLanguages(requested, supported), expected);
    }
}

TEST(RecognitionLanguages, of_this_computer_cover_the_country_table) {
    // The installed Tesseract data must read every language the table asks for.
    const auto& supported = TextReader::supportedLanguages();
    for (const auto* language :
         {"en-US", "fr-FR", "ar-SA", "de-DE", "es-ES", "it-IT", "pt-PT", "nl-NL"}) {
        EXPECT_NE(std::find(supported.begin(), supported.end(), language), supported.end())
            << language;
    }
}

TEST(RecognitionBands, split_images_from_1100_pixels_tall_into_an_upper_and_a_lower) {
    const struct {
        std::int64_t width;
        std::int64_t height;
        std::vector<std::optional<Rect>> regions;
    } cases[] = {
        {800, 1099, {std::nullopt}},
        {800, 1100, {Rect{0, 0.45, 1, 0.55}, Rect{0, 0, 1, 0.55}}},
        // A wide image is never cut into a left and a right half, which would
        // halve every line, nor into bands whose overlap is lower than a line.
        {1654, 400, {std::nullopt}},
        {3300, 1100, {Rect{0, 0.45, 1, 0.55}, Rect{0, 0, 1, 0.55}}},
    };
    for (const auto& [width, height, regions] : cases) {
        ScriptedRecognizer recognizer;
        recognized(recognizer, blank(width, height));
        ASSERT_EQ(recognizer.regions.size(), regions.size()) << width << "x" << height;
        for (std::size_t i = 0; i < regions.size(); ++i) {
            ASSERT_EQ(recognizer.regions[i].has_value(), regions[i].has_value());
            if (regions[i]) {
                expectRectNear(*recognizer.regions[i], *regions[i]);
            }
        }
        for (const auto& asked : recognizer.languages) {
            EXPECT_EQ(asked, (std::vector<std::string>{"fr-FR", "en-US"}));
        }
    }
}

TEST(RecognitionBands, drop_the_reading_cut_off_at_the_inner_edge) {
    // The same line read in both bands of a tall image. Band 0 ends 0.55 of
    // the height below the top; a line reaching 0.54 down touches its inner
    // edge and may be cut, one ending at 0.53 does not.
    const struct {
        double bottomFromTop;
        const char* survivor;
    } cases[] = {{0.54, "Total 12,5"}, {0.53, "Total 12,50"}};
    for (const auto& [bottomFromTop, survivor] : cases) {
        ScriptedRecognizer recognizer;
        const Rect box{0.1, 1 - bottomFromTop, 0.5, 0.05};
        recognizer.answers = {{line("Total 12,50", 0.9, box)}, {line("Total 12,5", 0.8, box)}};
        const auto page = recognized(recognizer, blank(800, 1200));
        ASSERT_EQ(page.lines().size(), 1u) << bottomFromTop;
        EXPECT_EQ(page.lines().front().text, survivor) << bottomFromTop;
    }
}

TEST(RecognitionBands, keep_lines_that_lie_apart_or_share_a_band) {
    ScriptedRecognizer recognizer;
    const Rect top{0.1, 0.8, 0.5, 0.05};
    const Rect bottom{0.1, 0.1, 0.5, 0.05};
    recognizer.answers = {{line("Invoice", 0.9, top), line("Invoice", 0.9, top)},
                          {line("Thank you", 0.9, bottom)}};
    const auto page = recognized(recognizer, blank(800, 1200));
    EXPECT_EQ(page.lines().size(), 3u);
}

TEST(RecognitionBands, read_the_image_whole_when_one_band_reads_nothing) {
    // The engine now and then takes a whole band for a picture and gives
    // only specks of it, where the whole image reads as text.
    const Rect top{0.1, 0.8, 0.5, 0.05};
    const Rect bottom{0.1, 0.1, 0.5, 0.05};
    const auto invoice = line("Invoice 12", 0.9, top);
    const auto total = line("Total 9,00", 0.9, bottom);
    const auto specks = line("+ |", 0.3, bottom);
    // Print on both halves of the picture, or on its upper half alone.
    const auto printed = [](bool lowerHalf) {
        Bitmap image = blank(800, 1200);
        for (std::int64_t y = 0; y < 1200; ++y) {
            if (y % 100 < 20 && (lowerHalf || y < 600)) {
                std::fill_n(image.rgb.begin() + y * 800 * 3 + 100 * 3, 400 * 3, 0);
            }
        }
        return image;
    };
    const struct {
        const char* name;
        std::vector<RecognizedLine> upper;
        std::vector<RecognizedLine> lower;
        bool lowerPrinted;
        bool wholeRead;
        std::vector<std::string> read;
    } cases[] = {
        {"lower band of specks", {invoice}, {specks}, true, true, {"Invoice 12", "Total 9,00"}},
        {"upper band empty", {}, {total}, true, true, {"Invoice 12", "Total 9,00"}},
        {"both bands read", {invoice}, {total}, true, false, {"Invoice 12", "Total 9,00"}},
        {"lower band of blank paper", {invoice}, {}, false, false, {"Invoice 12"}},
    };
    for (const auto& c : cases) {
        ScriptedRecognizer recognizer;
        recognizer.answers = {c.upper, c.lower, {invoice, total}};
        const auto page = recognized(recognizer, printed(c.lowerPrinted));
        EXPECT_EQ(lineTexts(page), c.read) << c.name;
        ASSERT_EQ(recognizer.regions.size(), c.wholeRead ? 3u : 2u) << c.name;
        if (c.wholeRead) {
            EXPECT_FALSE(recognizer.regions[2].has_value()) << c.name;
        }
    }
}

TEST(RecognitionBands, read_a_band_of_blank_paper_but_for_a_footer_over_its_print_alone) {
    // Over a half page of blank paper the engine takes the band for a
    // picture and reads nothing of the footer under it; read again alone,
    // with a margin, the footer's rows read.
    Bitmap image = blank(800, 1200);
    const auto ink = [&](std::int64_t from, std::int64_t to, std::int64_t left, std::int64_t wide) {
        for (std::int64_t y = from; y < to; ++y) {
            std::fill_n(image.rgb.begin() + (y * 800 + left) * 3, wide * 3, 0);
        }
    };
    for (std::int64_t y = 0; y < 600; y += 100) {
        ink(y, y + 20, 100, 400);
    }
    // Two lines of small type a little apart make one stretch; a speck
    // two rows tall is none.
    ink(1100, 1112, 100, 60);
    ink(1120, 1132, 100, 60);
    ink(900, 902, 300, 4);
    const auto invoice = line("Invoice 12", 0.9, Rect{0.1, 0.8, 0.5, 0.05});
    const auto footer =
        line("Atlas SARL - RCS Lyon 812 345 678", 0.9, Rect{0.125, 0.06, 0.075, 0.03});
    const auto specks = line("", 0.95, Rect{0, 0, 1, 0.55});
    {
        ScriptedRecognizer recognizer;
        recognizer.answers = {{invoice}, {specks}, {footer}};
        const auto page = recognized(recognizer, image);
        EXPECT_EQ(lineTexts(page),
                  (std::vector<std::string>{"Invoice 12", "Atlas SARL - RCS Lyon 812 345 678"}));
        ASSERT_EQ(recognizer.regions.size(), 3u);
        ASSERT_TRUE(recognizer.regions[2].has_value());
        // Rows 1100 to 1132 and a margin of three times 4 rows, the image's
        // y running up from its foot.
        expectRectNear(*recognizer.regions[2], Rect{0, 1 - 1144.0 / 1200, 1, 56.0 / 1200});
    }
    // An upper band read doubtfully (another script read in Latin letters)
    // gets its page read again whole; its silent band is left as it is.
    {
        ScriptedRecognizer recognizer;
        recognizer.answers = {
            {line("pls lads! ys5lall", 0.4, Rect{0.1, 0.8, 0.5, 0.05})}, {specks}, {footer}};
        const auto page = recognized(recognizer, image);
        EXPECT_EQ(lineTexts(page), (std::vector<std::string>{"pls lads! ys5lall"}));
        EXPECT_EQ(recognizer.regions.size(), 2u);
    }
}

TEST(RecognitionBands, read_a_stretch_of_print_left_unread_between_lines) {
    // The page layout takes a till's date line, spaced across the slip above
    // a rule of dashes, for a picture: its rows hold print that no line read.
    const auto head = line("KEDAI MAJU SDN BHD", 0.9, Rect{0.1, 0.85, 0.6, 0.05});
    const auto total = line("TOTAL 27.30", 0.9, Rect{0.1, 0.1, 0.5, 0.05});
    const auto date = line("07:49PM 563094 14-12-16", 0.85, Rect{0.05, 0.47, 0.9, 0.03});
    const auto specks = line("Se nt CD me", 0.3, Rect{0.05, 0.45, 0.9, 0.01});
    // Print `rows` tall in the middle of the page.
    const auto printed = [](std::int64_t rows) {
        Bitmap image = blank(800, 1000);
        for (std::int64_t y = 500; y < 500 + rows; ++y) {
            std::fill_n(image.rgb.begin() + y * 800 * 3 + 40 * 3, 700 * 3, 0);
        }
        return image;
    };
    const struct {
        const char* name;
        std::int64_t rows;
        bool stretchRead;
        std::vector<std::string> read;
    } cases[] = {
        {"a line of print",
         30,
         true,
         {"KEDAI MAJU SDN BHD", "07:49PM 563094 14-12-16", "TOTAL 27.30"}},
        {"a rule alone", 4, false, {"KEDAI MAJU SDN BHD", "TOTAL 27.30"}},
        {"blank paper", 0, false, {"KEDAI MAJU SDN BHD", "TOTAL 27.30"}},
    };
    for (const auto& c : cases) {
        ScriptedRecognizer recognizer;
        recognizer.answers = {{head, total}, {date, specks}};
        const auto page = recognized(recognizer, printed(c.rows));
        EXPECT_EQ(lineTexts(page), c.read) << c.name;
        ASSERT_EQ(recognizer.regions.size(), c.stretchRead ? 2u : 1u) << c.name;
        if (c.stretchRead) {
            // The whole width of the rows between the head and the total.
            ASSERT_TRUE(recognizer.regions[1].has_value()) << c.name;
            expectRectNear(*recognizer.regions[1], Rect{0, 0.15, 1, 0.7});
        }
    }
}

TEST(RecognitionBands, read_the_head_of_a_page_left_unread_without_the_table_beside_it) {
    // A receipt photographed on a dark table that shows beside its upper
    // part: the page layout leaves the head (the name, the address) unread.
    const auto name = line("HAI-O RAYA BHD", 0.9, Rect{0.1, 0.85, 0.6, 0.05});
    const auto date = line("DATE: 15/12/2016", 0.9, Rect{0.1, 0.5, 0.5, 0.05});
    const auto total = line("TOTAL 47.70", 0.9, Rect{0.1, 0.1, 0.5, 0.05});
    const auto photographed = [](bool printed, bool table) {
        Bitmap image = blank(800, 1000);
        for (std::int64_t y = 0; y < 400; ++y) {
            if (printed && y >= 100 && y < 130) {
                std::fill_n(image.rgb.begin() + y * 800 * 3 + 80 * 3, 480 * 3, 0);
            }
            if (table) {
                std::fill_n(image.rgb.begin() + y * 800 * 3 + 720 * 3, 80 * 3, 0);
            }
        }
        return image;
    };
    const struct {
        const char* name;
        bool printed;
        bool table;
        std::vector<std::string> read;
    } cases[] = {
        {"the head beside the table",
         true,
         true,
         {"HAI-O RAYA BHD", "DATE: 15/12/2016", "TOTAL 47.70"}},
        {"the head on paper alone",
         true,
         false,
         {"HAI-O RAYA BHD", "DATE: 15/12/2016", "TOTAL 47.70"}},
        {"blank paper above", false, false, {"DATE: 15/12/2016", "TOTAL 47.70"}},
    };
    for (const auto& c : cases) {
        ScriptedRecognizer recognizer;
        recognizer.answers = {{date, total}, {name}};
        const auto page = recognized(recognizer, photographed(c.printed, c.table));
        EXPECT_EQ(lineTexts(page), c.read) << c.name;
        ASSERT_EQ(recognizer.regions.size(), c.printed ? 2u : 1u) << c.name;
        if (!c.printed) {
            continue;
        }
        // From the top of the page down to the date.
        ASSERT_TRUE(recognizer.regions[1].has_value()) << c.name;
        expectRectNear(*recognizer.regions[1], Rect{0, 0.55, 1, 0.45});
        // Read with the table painted paper, the print as it was.
        const Bitmap& read = recognizer.pictures[1];
        EXPECT_EQ(read.rgb[(50 * 800 + 760) * 3], 255) << c.name;
        EXPECT_EQ(read.rgb[(110 * 800 + 100) * 3], 0) << c.name;
    }
}

TEST(RecognitionBands, read_print_left_unread_beside_the_lines_as_one_block) {
    // The page layout takes the column of amounts beside a stamp for part of
    // a picture and reads only their labels.
    const auto head = line("KEDAI MAJU SDN BHD", 0.9, Rect{0.1, 0.85, 0.8, 0.04});
    const auto subtotal = line("SUB-TOTAL", 0.9, Rect{0.1, 0.5, 0.3, 0.04},
                               {{"SUB-TOTAL", Rect{0.1, 0.5, 0.3, 0.04}}});
    const auto total =
        line("TOTAL", 0.9, Rect{0.1, 0.44, 0.2, 0.04}, {{"TOTAL", Rect{0.1, 0.44, 0.2, 0.04}}});
    const auto thanks = line("THANK YOU", 0.9, Rect{0.1, 0.1, 0.8, 0.04});
    const auto amount = [](std::string text, double y) {
        return line(text, 0.9, Rect{0.7, y, 0.15, 0.04}, {{text, Rect{0.7, y, 0.15, 0.04}}});
    };
    // Print made of thin strokes, as letters are: a third of its pixels
    // dark, or all of them (a solid patch, no print).
    const auto printed = [](bool strokes) {
        Bitmap image = blank(800, 1000);
        for (std::int64_t y = 460; y < 540; ++y) {
            for (std::int64_t x = 560; x < 680; ++x) {
                if (!strokes || x % 6 < 2) {
                    std::fill_n(image.rgb.begin() + (y * 800 + x) * 3, 3, 0);
                }
            }
        }
        return image;
    };
    const struct {
        const char* name;
        bool strokes;
        std::vector<RecognizedLine> block;
        std::vector<std::string> read;
    } cases[] = {
        {"amounts beside their labels",
         true,
         {amount("26.00", 0.5), amount("27.55", 0.44)},
         {"KEDAI MAJU SDN BHD", "SUB-TOTAL 26.00", "TOTAL 27.55", "THANK YOU"}},
        {"specks",
         true,
         {line("; ~", 0.9, Rect{0.7, 0.5, 0.1, 0.04}),
          line("Se nt", 0.3, Rect{0.7, 0.44, 0.1, 0.04})},
         {"KEDAI MAJU SDN BHD", "SUB-TOTAL", "TOTAL", "THANK YOU"}},
        {"a line read already",
         true,
         {line("SUB-TOTAL", 0.8, Rect{0.11, 0.5, 0.29, 0.04})},
         {"KEDAI MAJU SDN BHD", "SUB-TOTAL", "TOTAL", "THANK YOU"}},
        {"a solid patch",
         false,
         {amount("26.00", 0.5)},
         {"KEDAI MAJU SDN BHD", "SUB-TOTAL", "TOTAL", "THANK YOU"}},
    };
    for (const auto& c : cases) {
        ScriptedRecognizer recognizer;
        recognizer.answers = {{head, subtotal, total, thanks}};
        recognizer.blockAnswers = {c.block};
        const auto page = recognized(recognizer, printed(c.strokes));
        EXPECT_EQ(lineTexts(page), c.read) << c.name;
        ASSERT_EQ(recognizer.blocks.size(), c.strokes ? 1u : 0u) << c.name;
        if (c.strokes) {
            // The print, with a margin, right of the labels.
            const auto& part = recognizer.blocks[0];
            EXPECT_LE(part.x, 0.7) << c.name;
            EXPECT_GE(part.x, 0.4) << c.name;
            EXPECT_GE(part.x + part.width, 0.85) << c.name;
            EXPECT_LE(part.y, 0.46) << c.name;
            EXPECT_GE(part.y + part.height, 0.54) << c.name;
        }
    }
    // A column of print, however tall, is read; an expanse wider and taller
    // than a fifth of the page is a picture, and is not.
    const struct {
        const char* name;
        std::int64_t left, right, top, bottom;
        std::size_t blocks;
    } shapes[] = {
        {"a tall column", 560, 680, 200, 800, 1},
        {"a wide band", 120, 880, 600, 690, 1},
        {"an expanse", 200, 680, 250, 750, 0},
    };
    for (const auto& shape : shapes) {
        Bitmap image = blank(800, 1000);
        for (std::int64_t y = shape.top; y < shape.bottom; ++y) {
            for (std::int64_t x = shape.left; x < shape.right; x += 6) {
                std::fill_n(image.rgb.begin() + (y * 800 + x) * 3, 6, 0);
            }
        }
        ScriptedRecognizer recognizer;
        recognizer.answers = {{head, subtotal, total, thanks}};
        (void)recognized(recognizer, image);
        EXPECT_EQ(recognizer.blocks.size(), shape.blocks) << shape.name;
    }
    // A row with Arabic letters reads from the right: the part on the right
    // comes first.
    ScriptedRecognizer recognizer;
    const Rect labelBox{0.1, 0.5, 0.3, 0.04};
    recognizer.answers = {{head, line("المجموع", 0.9, labelBox, {{"المجموع", labelBox}}), thanks}};
    recognizer.blockAnswers = {{amount("26.00", 0.5)}};
    const auto read = lineTexts(recognized(recognizer, printed(true)));
    EXPECT_NE(std::find(read.begin(), read.end(), "26.00 المجموع"), read.end())
        << ::testing::PrintToString(read);
}

TEST(RecognizedPage, reads_a_line_that_names_a_date_and_holds_none_again_alone) {
    const Rect dateBox{0.1, 0.6, 0.5, 0.03};
    const auto head = line("KEDAI MAJU SDN BHD", 0.9, Rect{0.1, 0.85, 0.8, 0.04});
    const auto dated = [&](std::string text, Rect box) {
        return line(text, 0.85, box, {{text, box}});
    };
    const struct {
        const char* name;
        std::string first;
        std::vector<RecognizedLine> again;
        std::vector<std::string> read;
        std::size_t blocks;
    } cases[] = {
        {"its date read alone",
         "Date: ae",
         {dated("Date: 25/04/18", Rect{0.1, 0.6, 0.5, 0.03})},
         {"KEDAI MAJU SDN BHD", "Date: 25/04/18"},
         1},
        {"its label lost alone, the date read",
         "DATE: 2500442017",
         {dated("DAIE: 25/04/2017", Rect{0.11, 0.605, 0.48, 0.03})},
         {"KEDAI MAJU SDN BHD", "DAIE: 25/04/2017"},
         1},
        {"no date alone either",
         "Date: ae",
         {dated("Date: ee", Rect{0.1, 0.6, 0.5, 0.03})},
         {"KEDAI MAJU SDN BHD", "Date: ae"},
         1},
        {"a date on the row above",
         "Date: ae",
         {dated("Time 25/04/18", Rect{0.1, 0.625, 0.5, 0.03})},
         {"KEDAI MAJU SDN BHD", "Date: ae"},
         1},
        {"a date read already",
         "Date: 25/04/18",
         {dated("Date: 26/04/18", dateBox)},
         {"KEDAI MAJU SDN BHD", "Date: 25/04/18"},
         0},
        {"no date named",
         "Cashier: ae",
         {dated("Cashier: 25/04/18", dateBox)},
         {"KEDAI MAJU SDN BHD", "Cashier: ae"},
         0},
    };
    for (const auto& c : cases) {
        ScriptedRecognizer recognizer;
        recognizer.answers = {{head, dated(c.first, dateBox)}};
        recognizer.blockAnswers = {c.again};
        EXPECT_EQ(lineTexts(recognized(recognizer, blank(800, 1000))), c.read) << c.name;
        ASSERT_EQ(recognizer.blocks.size(), c.blocks) << c.name;
        if (c.blocks > 0) {
            // The line with a margin around it.
            const Rect& part = recognizer.blocks[0];
            EXPECT_LT(part.x, dateBox.x) << c.name;
            EXPECT_GT(part.x + part.width, dateBox.x + dateBox.width) << c.name;
            EXPECT_LT(part.y, dateBox.y) << c.name;
            EXPECT_GT(part.y + part.height, dateBox.y + dateBox.height) << c.name;
        }
    }
}

TEST(RecognizedPage, turns_lines_into_boxed_words_in_page_points) {
    ScriptedRecognizer recognizer;
    recognizer.answers = {{
        line("  Total 12,50\n", 0.8, Rect{0.1, 0.5, 0.4, 0.05},
             {{"Total", Rect{0.1, 0.5, 0.15, 0.05}}, {"12,50", Rect{0.3, 0.5, 0.2, 0.05}}}),
        line(" \n", 0.9, Rect{0.1, 0.3, 0.4, 0.05}),
        // A word the recogniser gives no box of its own takes the line's.
        line("Net", 0.6, Rect{0.1, 0.2, 0.1, 0.05}),
    }};
    const auto page = recognized(recognizer, blank(600, 800));
    EXPECT_EQ(page.index, 3);
    EXPECT_EQ(page.rotation, 90);
    EXPECT_EQ(page.source, TextPage::Source::ocr);
    EXPECT_FALSE(page.lang_guess.has_value());
    const auto lines = page.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Total 12,50");
    EXPECT_DOUBLE_EQ(lines[0].conf, 0.8);
    EXPECT_NEAR(lines[0].bbox.x, 60, 1e-9);
    EXPECT_NEAR(lines[0].bbox.y, 400, 1e-9);
    EXPECT_NEAR(lines[0].bbox.w, 240, 1e-9);
    EXPECT_NEAR(lines[0].bbox.h, 40, 1e-9);
    ASSERT_EQ(lines[0].words.size(), 2u);
    EXPECT_EQ(lines[0].words[1].text, "12,50");
    EXPECT_DOUBLE_EQ(lines[0].words[1].conf, 0.8);
    EXPECT_NEAR(lines[0].words[1].bbox.x, 180, 1e-9);
    EXPECT_NEAR(lines[0].words[1].bbox.w, 120, 1e-9);
    ASSERT_EQ(lines[1].words.size(), 1u);
    EXPECT_EQ(lines[1].words[0].bbox, lines[1].bbox);
}

TEST(RecognizedPage, drops_the_direction_marks_around_numbers_in_arabic_lines) {
    // The recogniser marks the direction around a number in an Arabic line,
    // in the line's text and in its words' own: the text keeps none of them,
    // and each word still finds its box.
    ScriptedRecognizer recognizer;
    recognizer.answers = {{
        line("\u200Fالإجمالي\u200E 2,825.55\u200F", 0.8, Rect{0.1, 0.5, 0.8, 0.05},
             {{"الإجمالي", Rect{0.6, 0.5, 0.3, 0.05}},
              {"\u200E2,825.55\u200F", Rect{0.1, 0.5, 0.2, 0.05}}}),
    }};
    const auto page = recognized(recognizer, blank(600, 800));
    const auto lines = page.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "الإجمالي 2,825.55");
    ASSERT_EQ(lines[0].words.size(), 2u);
    EXPECT_EQ(lines[0].words[1].text, "2,825.55");
    EXPECT_NEAR(lines[0].words[1].bbox.x, 60, 1e-9);
    EXPECT_NEAR(lines[0].words[1].bbox.w, 120, 1e-9);
}

TEST(RecognizedPage, joins_a_figure_split_after_its_decimal_mark_or_date_separator) {
    // A till printer's fixed-width cells leave most of a point's cell empty,
    // and the recogniser reads the gap after it as a space; a true space
    // between two figures is wider than a cell, and the next word must be
    // what such a split leaves (cents, or the rest of a date).
    const struct {
        std::vector<RecognizedLine::Word> words;
        std::string text;
        std::size_t wordCount;
    } cases[] = {
        {{{"TOTAL", Rect{0.10, 0.5, 0.15, 0.04}},
          {"65.", Rect{0.50, 0.5, 0.06, 0.04}},
          {"20", Rect{0.57, 0.49, 0.04, 0.04}}},
         "TOTAL 65.20",
         2},
        {{{"Date", Rect{0.10, 0.5, 0.08, 0.04}},
          {"12-", Rect{0.30, 0.5, 0.06, 0.04}},
          {"06-", Rect{0.37, 0.5, 0.06, 0.04}},
          {"2018", Rect{0.44, 0.5, 0.08, 0.04}}},
         "Date 12-06-2018",
         2},
        // Three cells apart: two figures.
        {{{"2.", Rect{0.10, 0.5, 0.04, 0.04}}, {"10", Rect{0.20, 0.5, 0.04, 0.04}}}, "2. 10", 2},
        // Not cents.
        {{{"65.", Rect{0.50, 0.5, 0.06, 0.04}}, {"205", Rect{0.57, 0.5, 0.06, 0.04}}},
         "65. 205",
         2},
        // No figure before the mark.
        {{{"No.", Rect{0.50, 0.5, 0.06, 0.04}}, {"20", Rect{0.57, 0.5, 0.04, 0.04}}}, "No. 20", 2},
    };
    for (const auto& c : cases) {
        std::string text;
        for (const auto& word : c.words) {
            text += (text.empty() ? "" : " ") + word.text;
        }
        SCOPED_TRACE(text);
        ScriptedRecognizer recognizer;
        recognizer.answers = {{line(text, 0.8, Rect{0.1, 0.49, 0.6, 0.05}, c.words)}};
        const auto lines = recognized(recognizer, blank(600, 800)).lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.text);
        ASSERT_EQ(lines[0].words.size(), c.wordCount);
        if (c.text != text) {
            // The joined figure is boxed over both pieces, in page points.
            const auto& figure = lines[0].words.back();
            const auto& first = c.words[1].box;
            const auto& last = c.words.back().box;
            EXPECT_NEAR(figure.bbox.x, first.x * 600, 1e-9);
            EXPECT_NEAR(figure.bbox.w, (last.x + last.width - first.x) * 600, 1e-9);
            EXPECT_NEAR(figure.bbox.y, std::min(first.y, last.y) * 800, 1e-9);
        }
    }
}

TEST(RecognizedPage, joins_a_word_split_between_letters_and_mends_look_alike_letters) {
    // Characters two hundredths of the image wide: a gap of a tenth of one
    // lies between letters, a gap of a whole one is a word space.
    const auto words = [](std::vector<std::pair<std::string, double>> pieces) {
        std::vector<RecognizedLine::Word> out;
        for (auto& [text, x] : pieces) {
            const double width = 0.02 * static_cast<double>(text.size());
            out.push_back({std::move(text), Rect{x, 0.5, width, 0.02}});
        }
        return out;
    };
    const struct {
        const char* what;
        std::vector<RecognizedLine::Word> words;
        std::set<std::string> dictionary;
        std::string text;
    } cases[] = {
        {"split at a narrow gap into a dictionary word",
         words({{"GARDENIA", 0.10}, {"BAKE", 0.28}, {"RIES", 0.362}}),
         {"BAKERIES"},
         "GARDENIA BAKERIES"},
        {"a narrow gap that makes no word",
         words({{"LIAN", 0.10}, {"STATIONERY", 0.20}, {"SHOP", 0.402}}),
         {},
         "LIAN STATIONERY SHOP"},
        {"a word space", words({{"GO", 0.10}, {"IN", 0.16}, {"TO", 0.22}}), {"INTO"}, "GO IN TO"},
        {"tight print, as close between all its words",
         words({{"Thank", 0.10}, {"you", 0.206}, {"again", 0.272}}),
         {"Thankyou"},
         "Thank you again"},
        {"a line of two words",
         words({{"BAKE", 0.28}, {"RIES", 0.362}}),
         {"BAKERIES"},
         "BAKE RIES"},
        {"a capital after small letters",
         words({{"Thank", 0.10}, {"You", 0.202}, {"Sir", 0.28}}),
         {"ThankYou"},
         "Thank You Sir"},
        {"a Q for an O", words({{"QNE", 0.10}, {"ONE", 0.18}}), {"ONE"}, "ONE ONE"},
        {"a zero among letters", words({{"T0TAL", 0.10}, {"5.00", 0.24}}), {"TOTAL"}, "TOTAL 5.00"},
        {"a lower-case look-alike", words({{"Ho1d", 0.10}}), {"Hold"}, "Hold"},
        {"a digit beside two letters only", words({{"B0X", 0.10}}), {"BOX"}, "B0X"},
        {"a digit at a word's end", words({{"TAB5", 0.10}}), {"TABS"}, "TAB5"},
        {"a digit at a word's start", words({{"5ALE", 0.10}}), {"SALE"}, "5ALE"},
        {"two look-alike digits", words({{"B00K", 0.10}}), {"BOOK"}, "B00K"},
        {"a word of the dictionary", words({{"QUIT", 0.10}}), {"QUIT", "OUIT"}, "QUIT"},
        {"a Q that could be an O or a G", words({{"QST", 0.10}}), {"OST", "GST"}, "QST"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (const auto& word : c.words) {
            text += (text.empty() ? "" : " ") + word.text;
        }
        ScriptedRecognizer recognizer;
        recognizer.dictionary = c.dictionary;
        recognizer.answers = {{line(text, 0.8, Rect{0.1, 0.49, 0.6, 0.05}, c.words)}};
        const auto lines = recognized(recognizer, blank(600, 800)).lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.text);
        std::string fromWords;
        for (const auto& word : lines[0].words) {
            fromWords += (fromWords.empty() ? "" : " ") + word.text;
        }
        EXPECT_EQ(fromWords, c.text);
    }
    // The joined word is boxed over both pieces, in page points.
    ScriptedRecognizer recognizer;
    recognizer.dictionary = {"BAKERIES"};
    const auto pieces = words({{"GARDENIA", 0.10}, {"BAKE", 0.28}, {"RIES", 0.362}});
    recognizer.answers = {{line("GARDENIA BAKE RIES", 0.8, Rect{0.10, 0.5, 0.342, 0.02}, pieces)}};
    const auto lines = recognized(recognizer, blank(600, 800)).lines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].words.size(), 2u);
    EXPECT_NEAR(lines[0].words[1].bbox.x, 0.28 * 600, 1e-9);
    EXPECT_NEAR(lines[0].words[1].bbox.w, 0.162 * 600, 1e-9);
}

TEST(RecognizedPage, mends_an_i_read_for_the_t_an_english_word_opens_with) {
    const struct {
        const char* what;
        std::string word;
        std::string language;
        std::string text;
    } cases[] = {
        {"a word of the dictionary with a T", "Ihe", "en-US", "The"},
        {"none with a T: German's Ihr", "Ihr", "en-US", "Ihr"},
        {"capitals are left to the look-alikes", "IHE", "en-US", "IHE"},
        {"a page read in French first", "Ihe", "fr-FR", "Ihe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRecognizer recognizer;
        recognizer.dictionary = {"The", "THE", "Taste"};
        const std::string text = "Taste Of " + c.word + " World";
        std::vector<RecognizedLine::Word> words;
        double x = 0.10;
        std::istringstream split(text);
        for (std::string word; split >> word; x += 0.12) {
            words.push_back({word, Rect{x, 0.5, 0.1, 0.02}});
        }
        recognizer.answers = {{line(text, 0.8, Rect{0.1, 0.49, 0.6, 0.05}, words)}};
        const auto lines = TextReader::recognize(blank(600, 800), 0, 600, 800, 0, {c.language},
                                                 recognizer, {"en-US", "fr-FR"})
                               .lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, "Taste Of " + c.text + " World");
        EXPECT_EQ(lines[0].words[2].text, c.text);
    }
}

TEST(RecognizedPage, reads_the_figures_of_an_arabic_line_again_in_latin_script) {
    // The Arabic model reads "15%" as "9615" and an amount beside its
    // currency as its last digit; the Latin-script languages asked for read
    // each such word again, alone, in a picture of its place. Words with an
    // Arabic letter, and lines without one, are not read again, and a
    // reading that is no figure is not taken.
    const RecognizedLine arabic = line("ضريبة 9615 0 ر.س", 0.8, Rect{0.1, 0.5, 0.8, 0.025},
                                       {{"ضريبة", Rect{0.58, 0.5, 0.15, 0.025}},
                                        {"9615", Rect{0.45, 0.5, 0.08, 0.025}},
                                        {"0", Rect{0.30, 0.5, 0.12, 0.025}},
                                        {"ر.س", Rect{0.20, 0.5, 0.05, 0.025}}});
    const RecognizedLine latin =
        line("Total 9615", 0.8, Rect{0.1, 0.3, 0.5, 0.025},
             {{"Total", Rect{0.10, 0.3, 0.10, 0.025}}, {"9615", Rect{0.25, 0.3, 0.08, 0.025}}});
    ScriptedRecognizer recognizer;
    recognizer.answers = {
        {arabic, latin},
        // "15%", with a neighbour's stroke beside it that reaches less far
        // over the word's box.
        {line("| 15%", 0.9, Rect{0.44, 0.5, 0.10, 0.025},
              {{"|", Rect{0.52, 0.5, 0.02, 0.025}}, {"15%", Rect{0.45, 0.5, 0.08, 0.025}}})},
        // Letters are no figure: the Arabic reading stays.
        {line("a.)", 0.9, Rect{0.30, 0.5, 0.12, 0.025}, {{"a.)", Rect{0.30, 0.5, 0.12, 0.025}}})}};
    const auto lines =
        TextReader::recognize(blank(600, 800), 0, 600, 800, 0, {"en-US", "fr-FR", "ar-SA"},
                              recognizer, {"en-US", "fr-FR", "ar-SA"})
            .lines();
    ASSERT_EQ(recognizer.regions.size(), 3u);
    EXPECT_EQ(recognizer.languages[0], (std::vector<std::string>{"en-US", "fr-FR", "ar-SA"}));
    EXPECT_EQ(recognizer.languages[1], (std::vector<std::string>{"en-US", "fr-FR"}));
    // The word's place across the gap to its neighbours, with a third of its
    // height above and below.
    ASSERT_TRUE(recognizer.regions[1].has_value());
    const double margin = 0.025 / 3;
    expectRectNear(*recognizer.regions[1],
                   Rect{0.42, 0.5 - margin, 0.58 - 0.42, 0.025 + 2 * margin});
    std::vector<std::string> texts;
    for (const auto& each : lines) {
        texts.push_back(each.text);
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ضريبة 15% 0 ر.س"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Total 9615"), texts.end());

    // A page read in no language of another script reads nothing again.
    ScriptedRecognizer plain;
    plain.answers = {{arabic}};
    TextReader::recognize(blank(600, 800), 0, 600, 800, 0, {"en-US", "fr-FR"}, plain,
                          {"en-US", "fr-FR", "ar-SA"});
    EXPECT_EQ(plain.regions.size(), 1u);
}

TEST(RecognizedPage, reads_an_arabic_lines_figure_again_over_the_gap_it_stands_in) {
    // The Arabic model can keep one digit of an amount and box that digit
    // alone; the digits it dropped lie in the blank beside it, so the figure
    // is read again across the gap up to its neighbours, and the stops and
    // colons the wider picture takes from the print around are no part of it.
    const double margin = 0.025 / 3;
    const double marginX = margin * 800 / 600;
    const struct {
        const char* what;
        std::vector<RecognizedLine::Word> words;
        std::size_t figure;
        RecognizedLine::Word latin;
        Rect region;
        std::string text;
    } cases[] = {
        {"the last digit of an amount, between its label and its currency",
         {{"الإجمالي", Rect{0.60, 0.5, 0.15, 0.025}},
          {"0", Rect{0.44, 0.5, 0.03, 0.025}},
          {"ر.س", Rect{0.20, 0.5, 0.05, 0.025}}},
         1,
         {"1,474.00", Rect{0.30, 0.5, 0.17, 0.025}},
         Rect{0.25, 0.5 - margin, 0.35, 0.025 + 2 * margin},
         "الإجمالي 1,474.00 ر.س"},
        {"no neighbour on its left: the margin alone on that side",
         {{"المجموع", Rect{0.60, 0.5, 0.15, 0.025}}, {"2", Rect{0.50, 0.5, 0.02, 0.025}}},
         1,
         {"2", Rect{0.50, 0.5, 0.02, 0.025}},
         Rect{0.50 - marginX, 0.5 - margin, 0.10 + marginX, 0.025 + 2 * margin},
         "المجموع 2"},
        {"a stop printed after the figure",
         {{"الضريبة", Rect{0.60, 0.5, 0.15, 0.025}},
          {"9615", Rect{0.45, 0.5, 0.08, 0.025}},
          {".", Rect{0.40, 0.5, 0.01, 0.025}}},
         1,
         {"15%.", Rect{0.405, 0.5, 0.125, 0.025}},
         Rect{0.41, 0.5 - margin, 0.19, 0.025 + 2 * margin},
         "الضريبة 15% ."},
        {"a date with a colon taken from the label beside it",
         {{"التاريخ", Rect{0.60, 0.5, 0.15, 0.025}}, {"2025/04/01", Rect{0.40, 0.5, 0.18, 0.025}}},
         1,
         {":2025/04/01", Rect{0.40, 0.5, 0.20, 0.025}},
         Rect{0.40 - marginX, 0.5 - margin, 0.20 + marginX, 0.025 + 2 * margin},
         "التاريخ 2025/04/01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (const auto& word : c.words) {
            text += (text.empty() ? "" : " ") + word.text;
        }
        ScriptedRecognizer recognizer;
        recognizer.answers = {{line(text, 0.8, Rect{0.1, 0.5, 0.8, 0.025}, c.words)},
                              {line(c.latin.text, 0.9, c.latin.box, {c.latin})}};
        const auto lines = TextReader::recognize(blank(600, 800), 0, 600, 800, 0,
                                                 {"en-US", "ar-SA"}, recognizer, {"en-US", "ar-SA"})
                               .lines();
        ASSERT_GE(recognizer.regions.size(), 2u);
        ASSERT_TRUE(recognizer.regions[1].has_value());
        expectRectNear(*recognizer.regions[1], c.region);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.text);
    }
}

TEST(RecognizedPage, weighs_the_mean_confidence_by_characters) {
    ScriptedRecognizer recognizer;
    recognizer.answers = {{line("abcdefghij", 1.0, Rect{0.1, 0.8, 0.2, 0.05}),
                           line(std::string(30, 'x'), 0.5, Rect{0.1, 0.5, 0.6, 0.05})}};
    EXPECT_DOUBLE_EQ(recognized(recognizer, blank(600, 800)).mean_conf, 0.625);
}

TEST(RecognizedPage, is_empty_when_the_recognizer_reads_nothing) {
    ScriptedRecognizer recognizer;
    const auto page = recognized(recognizer, blank(600, 800));
    EXPECT_TRUE(page.blocks.empty());
    EXPECT_EQ(page.mean_conf, 0);
    EXPECT_EQ(page.width_pt, 600);
    EXPECT_EQ(TextReader::qualityFlags({page}), std::vector<std::string>{"NO_TEXT"});
}

TEST(RecognizedPage, is_stood_upright_only_by_a_quarter_turn) {
    const Bitmap picture{2, 1, {1, 2}, 1};
    const struct {
        std::int64_t answer;
        std::int64_t turn;
        Bitmap stood;
    } cases[] = {
        {0, 0, picture},
        {90, 90, Bitmap{1, 2, {1, 2}, 1}},
        {180, 180, Bitmap{2, 1, {2, 1}, 1}},
        {270, 270, Bitmap{1, 2, {2, 1}, 1}},
        // Answers no engine should give leave the picture as it came.
        {45, 0, picture},
        {360, 0, picture},
        {-90, 0, picture},
    };
    for (const auto& [answer, turn, stood] : cases) {
        ScriptedRecognizer recognizer;
        recognizer.turn = answer;
        auto turned = picture;
        EXPECT_EQ(TextReader::standUpright(turned, recognizer).turn, turn) << answer;
        EXPECT_EQ(turned, stood) << answer;
    }
}

// A line of `count` words read at `conf`, across the page or, as the engine
// reads a page lying on its side, standing.
std::vector<RecognizedLine> wordsRead(int count, double conf, bool standing = false) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? " w" : "w") + std::to_string(i);
    }
    return {line(text, conf, standing ? Rect{0.5, 0.1, 0.05, 0.8} : Rect{0.1, 0.5, 0.8, 0.05})};
}

TEST(UprightRead, looks_at_a_page_only_when_it_reads_wrong_and_keeps_the_better_read) {
    const Bitmap picture{2, 1, {1, 2}, 1};
    using Reading = std::vector<RecognizedLine>;
    // What the engine reads, in turn: the page; for a page read poorly, its
    // print thickened; for a page the look turns or sees in another writing,
    // the middle third of the page so read, and, when that reads at least as
    // much as the first reading there, the whole of it.
    const struct {
        const char* name;
        std::vector<Reading> answers;
        std::int64_t turn;
        int looks;
        std::int64_t keptTurn;
    } cases[] = {
        {"many confident words", {wordsRead(20, 0.9)}, 180, 0, 0},
        {"few words, turned",
         {wordsRead(3, 0.9), wordsRead(25, 0.9), wordsRead(25, 0.9)},
         180,
         1,
         180},
        {"low confidence, a quarter turn",
         {wordsRead(30, 0.5), {}, wordsRead(30, 0.9), wordsRead(30, 0.9)},
         90,
         1,
         90},
        // A page read in columns is not: it lies on its side, and is read
        // turned whole.
        {"read well in columns", {wordsRead(30, 0.9, true), wordsRead(30, 0.95)}, 90, 1, 90},
        {"doubtful, but upright", {wordsRead(3, 0.4), {}}, 0, 1, 0},
        // A look can take a coarse upright photo for one upside down: its
        // middle reads worse turned, and the rest is not read.
        {"turned middle reads worse", {wordsRead(12, 0.6), {}, wordsRead(8, 0.3)}, 180, 1, 0},
        {"turned reads worse",
         {wordsRead(12, 0.6), {}, wordsRead(12, 0.6), wordsRead(8, 0.3)},
         180,
         1,
         0},
        // A page on its side read in columns can read long.
        {"columns turned read shorter", {wordsRead(30, 0.9, true), wordsRead(8, 0.9)}, 270, 1, 270},
    };
    for (const auto& c : cases) {
        ScriptedRecognizer recognizer;
        recognizer.answers = c.answers;
        recognizer.turn = c.turn;
        auto stood = picture;
        const auto read = TextReader::readUpright(stood, 0, 600, 800, {"en-US"}, recognizer,
                                                  recognizer.supportedLanguages());
        EXPECT_EQ(recognizer.looks, c.looks) << c.name;
        EXPECT_EQ(recognizer.regions.size(), c.answers.size()) << c.name;
        EXPECT_EQ(read.look.turn, c.keptTurn) << c.name;
        EXPECT_EQ(stood, turnedClockwise(picture, c.keptTurn)) << c.name;
        const auto& kept = c.keptTurn != 0 ? c.answers.back() : c.answers.front();
        EXPECT_EQ(read.page.text(), kept.front().text) << c.name;
        // A quarter turn swaps the page's sides.
        EXPECT_EQ(read.page.width_pt, c.keptTurn % 180 != 0 ? 800 : 600) << c.name;
    }
}

// A page on its side that the look cannot turn is read turned a quarter
// clockwise; the other quarter turn is read whole only when its middle third
// reads at least as much there, as it does when it is the turn that stands
// the page upright, and never when it stands it upside down.
TEST(UprightRead,
     reads_a_page_on_its_side_the_second_way_only_when_that_ways_middle_reads_as_well) {
    const Bitmap picture{2, 1, {1, 2}, 1};
    for (const std::int64_t better : {90, 270}) {
        SCOPED_TRACE(better);
        ScriptedRecognizer recognizer;
        const auto good = wordsRead(30, 0.9);
        const auto poor = wordsRead(6, 0.4);
        // The page, read in columns; turned a quarter clockwise; the middle
        // third turned the other way; and, when that middle reads as well,
        // the whole of it.
        recognizer.answers = {wordsRead(30, 0.9, true), better == 90 ? good : poor,
                              better == 90 ? poor : good};
        if (better == 270) {
            recognizer.answers.push_back(good);
        }
        auto stood = picture;
        const auto read = TextReader::readUpright(stood, 0, 600, 800, {"en-US"}, recognizer,
                                                  recognizer.supportedLanguages());
        EXPECT_EQ(recognizer.regions.size(), recognizer.answers.size());
        EXPECT_EQ(read.look.turn, better);
        EXPECT_EQ(stood, turnedClockwise(picture, better));
        EXPECT_EQ(read.page.text(), good.front().text);
        EXPECT_EQ(read.page.width_pt, 800);
    }
}

TEST(UprightRead, reads_a_doubtful_page_in_its_writing_and_keeps_the_better_read) {
    const Bitmap picture{2, 1, {1, 2}, 1};
    for (const bool better : {true, false}) {
        ScriptedRecognizer recognizer;
        const auto first = wordsRead(10, 0.5);
        const auto second = better ? wordsRead(30, 0.8) : wordsRead(4, 0.4);
        // The middle third read in the writing first, then the whole.
        recognizer.answers = {first, {}, second, second};
        recognizer.writing = "fr-FR";
        auto stood = picture;
        const auto read = TextReader::readUpright(stood, 0, 600, 800, {"en-US"}, recognizer,
                                                  recognizer.supportedLanguages());
        ASSERT_EQ(recognizer.languages.size(), better ? 4u : 3u);
        EXPECT_EQ(recognizer.languages[1], (std::vector<std::string>{"en-US"}));
        EXPECT_EQ(recognizer.languages[2], (std::vector<std::string>{"en-US", "fr-FR"}));
        EXPECT_EQ(recognizer.languages.back(), (std::vector<std::string>{"en-US", "fr-FR"}));
        EXPECT_EQ(read.page.text(), (better ? second : first).front().text);
        EXPECT_EQ(read.look.writing, better ? "fr-FR" : "");
        EXPECT_EQ(stood, picture);
    }
}

TEST(UprightRead, reads_a_page_again_in_arabic_unless_its_middle_so_read_shows_mostly_latin) {
    const Bitmap picture{2, 1, {1, 2}, 1};
    const auto first = wordsRead(10, 0.5);
    // Coarse Latin print read with Arabic added: a few Arabic letters among
    // many Latin ones.
    const std::vector<RecognizedLine> latin{
        line("Total 16.05 Cashier Merlin Sales Inclusive GST \u0635\u0645", 0.8,
             Rect{0.1, 0.5, 0.8, 0.05})};
    const std::vector<RecognizedLine> arabic{
        line("\u0627\u0644\u0645\u062c\u0645\u0648\u0639 \u0627\u0644\u0641\u0627\u062a"
             "\u0648\u0631\u0629 \u0631\u0642\u0645 TVA 120.00",
             0.8, Rect{0.1, 0.5, 0.8, 0.05})};
    // A middle of figures alone tells nothing of the writing.
    const std::vector<RecognizedLine> figures{
        line("350.00 1,223.40 374.00 70.00 203.90", 0.9, Rect{0.1, 0.5, 0.8, 0.05})};
    const auto whole = wordsRead(40, 0.8);
    for (const auto& [middle, readsArabic] :
         {std::pair{latin, false}, std::pair{arabic, true}, std::pair{figures, true}}) {
        SCOPED_TRACE(middle.front().text);
        ScriptedRecognizer recognizer;
        // The page, the page thickened, its middle with Arabic, the whole.
        recognizer.answers = {first, {}, middle, whole};
        recognizer.writing = "ar-SA";
        auto stood = picture;
        const auto read = TextReader::readUpright(stood, 0, 600, 800, {"fr-FR"}, recognizer,
                                                  recognizer.supportedLanguages());
        ASSERT_EQ(recognizer.languages.size(), readsArabic ? 4u : 3u);
        EXPECT_EQ(read.page.text(), (readsArabic ? whole : first).front().text);
        EXPECT_EQ(read.look.writing, readsArabic ? "ar-SA" : "");
    }
}

TEST(UprightRead, reads_a_doubtful_page_thickened_and_keeps_that_only_when_far_better) {
    // Two dots of print four pixels apart, as a dot-matrix till prints.
    Bitmap dots{6, 3, std::vector<std::uint8_t>(18, 255), 1};
    dots.rgb[7] = 0;
    dots.rgb[10] = 0;
    const Bitmap thick = printThickened(dots, 5);
    const struct {
        const char* name;
        // The thickened picture read whole: it is lower than two bands.
        std::vector<RecognizedLine> thickened;
        std::int64_t turn;
        bool kept;
        int looks;
    } cases[] = {
        // The first reading's 6 characters at 0.5 weigh 3.
        {"far better and read well", wordsRead(25, 0.9), 180, true, 0},
        // 17 at 0.5 weigh 8.5, more than 1.3 times as much: kept, and looked
        // at (and read turned) thickened, as it is still doubtful.
        {"far better but doubtful", wordsRead(6, 0.5), 180, true, 1},
        // 11 at 0.45 weigh 4.95, less than 1.3 times as much.
        {"a little better", wordsRead(4, 0.45), 0, false, 1},
    };
    for (const auto& c : cases) {
        ScriptedRecognizer recognizer;
        recognizer.turn = c.turn;
        const auto first = wordsRead(3, 0.5);
        // A turned reading that reads worse is never kept.
        recognizer.answers = {first, c.thickened, wordsRead(1, 0.1)};
        auto stood = dots;
        const auto read = TextReader::readUpright(stood, 0, 600, 800, {"en-US"}, recognizer,
                                                  recognizer.supportedLanguages());
        ASSERT_GE(recognizer.pictures.size(), 2u) << c.name;
        EXPECT_EQ(recognizer.pictures[0], dots) << c.name;
        EXPECT_EQ(recognizer.pictures[1], thick) << c.name;
        EXPECT_FALSE(recognizer.regions[1].has_value()) << c.name;
        EXPECT_EQ(read.page.text(), (c.kept ? c.thickened : first).front().text) << c.name;
        EXPECT_EQ(recognizer.looks, c.looks) << c.name;
        if (c.looks > 0) {
            EXPECT_EQ(recognizer.looked, c.kept ? thick : dots) << c.name;
        }
        if (c.turn != 0 && c.looks > 0) {
            EXPECT_EQ(recognizer.pictures.back(), turnedClockwise(c.kept ? thick : dots, c.turn))
                << c.name;
        }
        // The picture itself is never thickened.
        EXPECT_EQ(stood, dots) << c.name;
    }
    // Few words read confidently are no print in specks: only looked at.
    ScriptedRecognizer confident;
    confident.answers = {wordsRead(3, 0.9)};
    auto stood = dots;
    TextReader::readUpright(stood, 0, 600, 800, {"en-US"}, confident,
                            confident.supportedLanguages());
    EXPECT_EQ(confident.pictures.size(), 1u);
    EXPECT_EQ(confident.looks, 1);
}

TEST(UprightRead, reads_a_doubtful_page_thickened_only_when_its_strokes_are_not_solid) {
    // Upright strokes of the given width on white, two to a row, and faint:
    // their grey is lighter than mid-grey, which still is print against the
    // paper.
    const auto strokes = [](std::int64_t width, std::uint8_t grey) {
        Bitmap picture{60, 200, std::vector<std::uint8_t>(60 * 200, 255), 1};
        for (std::int64_t y = 0; y < picture.height; ++y) {
            for (const std::int64_t left : {10, 35}) {
                for (std::int64_t x = left; x < left + width; ++x) {
                    picture.rgb[static_cast<std::size_t>(y * picture.width + x)] = grey;
                }
            }
        }
        return picture;
    };
    const Bitmap blank{60, 200, std::vector<std::uint8_t>(60 * 200, 255), 1};
    const struct {
        const char* name;
        Bitmap picture;
        bool thickened;
    } cases[] = {
        {"dots", strokes(2, 0), true},
        {"strokes as wide as the thickening", strokes(5, 0), true},
        {"strokes 6 wide", strokes(6, 0), true},
        {"solid strokes", strokes(7, 0), false},
        {"faint solid strokes", strokes(9, 180), false},
        {"too little print to tell", blank, true},
    };
    for (const auto& c : cases) {
        ScriptedRecognizer recognizer;
        recognizer.answers = {wordsRead(3, 0.5), wordsRead(2, 0.5)};
        auto stood = c.picture;
        TextReader::readUpright(stood, 0, 600, 800, {"en-US"}, recognizer,
                                recognizer.supportedLanguages());
        ASSERT_FALSE(recognizer.pictures.empty()) << c.name;
        const bool read = recognizer.pictures.size() > 1 &&
                          recognizer.pictures[1] == printThickened(c.picture, 5);
        EXPECT_EQ(read, c.thickened) << c.name;
        EXPECT_EQ(recognizer.looks, 1) << c.name;
    }
}

TEST(UprightRead, reads_the_thickened_print_on_past_its_upper_band_only_when_that_reads_more) {
    // Tall enough for two bands, read upper first.
    const Bitmap picture{2, 1200, std::vector<std::uint8_t>(2400, 255), 1};
    const Rect upperRows{0.1, 0.8, 0.8, 0.05};
    const Rect lowerRows{0.1, 0.2, 0.8, 0.05};
    // The first reading's 20 characters at 0.5 weigh 10 in each band.
    const std::vector<RecognizedLine> firstUpper{line("aaaa bbbb cccc dddd eeee", 0.5, upperRows)};
    const std::vector<RecognizedLine> firstLower{line("ffff gggg hhhh iiii jjjj", 0.5, lowerRows)};
    const std::vector<RecognizedLine> farBetter{
        line("kkkk llll mmmm nnnn oooo pppp qqqq", 0.9, lowerRows)};
    for (const auto& [name, thickUpper, lowerRead] :
         {std::tuple{"upper band reads less", line("rrrr ssss", 0.5, upperRows), false},
          std::tuple{"upper band reads as much", line("rrrr ssss tttt uuuu vvvv", 0.5, upperRows),
                     true}}) {
        SCOPED_TRACE(name);
        ScriptedRecognizer recognizer;
        // The page's two bands, then the thickened page's upper band and,
        // when read on, its lower band.
        recognizer.answers = {firstUpper, firstLower, {thickUpper}, farBetter};
        auto stood = picture;
        const auto read = TextReader::readUpright(stood, 0, 600, 800, {"en-US"}, recognizer,
                                                  recognizer.supportedLanguages());
        ASSERT_GE(recognizer.regions.size(), 3u);
        EXPECT_EQ(recognizer.regions.size(), lowerRead ? 4u : 3u);
        EXPECT_EQ(recognizer.pictures[2], printThickened(picture, 5));
        EXPECT_EQ(read.page.text().find("kkkk") != std::string::npos, lowerRead)
            << read.page.text();
        EXPECT_EQ(read.page.text().find("aaaa") != std::string::npos, !lowerRead)
            << read.page.text();
    }
}

TEST(UprightRead, takes_a_doubtful_page_mostly_of_dictionary_words_as_upright_in_its_languages) {
    const Bitmap picture{2, 1, {1, 2}, 1};
    // Words of three letters, the first of them capitalised and in
    // parentheses, and a figure, which is no word.
    const auto words = [](int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i) {
            out.push_back({static_cast<char>('a' + i % 26), static_cast<char>('a' + i / 26), 'x'});
        }
        return out;
    };
    std::string text = "(Aax) 12.50";
    for (const auto& word : words(34)) {
        if (word != "aax") {
            text += " " + word + ",";
        }
    }
    const auto known = [&](int count) {
        const auto some = words(count);
        return std::set<std::string>(some.begin(), some.end());
    };
    const struct {
        const char* name;
        std::set<std::string> dictionary;
        double conf;
        int looks;
    } cases[] = {
        {"24 of 34 known", known(24), 0.68, 0},
        // Fewer than twenty known words tell too little.
        {"19 known", known(19), 0.68, 1},
        // Twenty of 34 is under three in five.
        {"20 of 34 known", known(20), 0.68, 1},
        // Print of another script read in Latin letters reads with little
        // confidence, some of it as short dictionary words.
        {"known but read with little confidence", known(34), 0.35, 1},
    };
    for (const auto& c : cases) {
        ScriptedRecognizer recognizer;
        recognizer.dictionary = c.dictionary;
        // Too confident for a thickened reading when doubtful.
        recognizer.answers = {{line(text, c.conf, Rect{0.1, 0.5, 0.8, 0.05})}};
        if (c.conf < 0.65) {
            recognizer.answers.push_back({});
        }
        // The look would take it for Arabic upside down.
        recognizer.turn = 180;
        recognizer.writing = "ar-SA";
        auto stood = picture;
        const auto read = TextReader::readUpright(stood, 0, 600, 800, {"en-US"}, recognizer,
                                                  recognizer.supportedLanguages());
        EXPECT_EQ(recognizer.looks, c.looks) << c.name;
        if (c.looks == 0) {
            EXPECT_EQ(recognizer.regions.size(), 1u) << c.name;
            EXPECT_EQ(read.look.turn, 0) << c.name;
            EXPECT_EQ(stood, picture) << c.name;
        }
    }
}

Observation observation(std::string text, double conf, std::int64_t band, bool cut,
                        Rect box = Rect{0.1, 0.47, 0.4, 0.04}) {
    return Observation{std::move(text), conf, box, {}, band, cut};
}

TEST(BandDuplicates, leave_the_better_reading) {
    const struct {
        Observation first;
        Observation second;
        const char* survivor;
    } cases[] = {
        {observation("Total", 0.9, 0, true), observation("Tota", 0.5, 1, false), "Tota"},
        {observation("Total", 0.5, 0, false), observation("Total 9", 0.4, 1, false), "Total 9"},
        {observation("Total", 0.5, 0, false), observation("Tota1", 0.6, 1, false), "Tota1"},
        {observation("Total", 0.7, 0, false), observation("Tota1", 0.7, 1, false), "Total"},
        {observation("Total", 0.7, 0, true), observation("Tota1", 0.7, 1, true), "Total"},
    };
    for (const auto& [first, second, survivor] : cases) {
        const auto kept = TextReader::dedupe({first, second});
        ASSERT_EQ(kept.size(), 1u) << survivor;
        EXPECT_EQ(kept.front().text, survivor);
    }
}

TEST(BandDuplicates, need_the_same_place_in_different_bands) {
    const Rect box{0.125, 0.5, 0.5, 0.0625};
    const Rect halfOver{0.375, 0.5, 0.5, 0.0625};
    const Rect mostlyOver{0.3125, 0.5, 0.5, 0.0625};
    const struct {
        Observation second;
        std::size_t kept;
    } cases[] = {
        {observation("b", 1, 0, false, box), 2},
        {observation("b", 1, 1, false, halfOver), 2},
        {observation("b", 1, 1, false, mostlyOver), 1},
    };
    for (const auto& [second, kept] : cases) {
        EXPECT_EQ(TextReader::dedupe({observation("a", 1, 0, false, box), second}).size(), kept)
            << second.box.x << " band " << second.band;
    }
}

TEST(BandDuplicates, go_on_comparing_a_line_after_dropping_a_later_one) {
    const auto kept =
        TextReader::dedupe({observation("Total", 0.9, 0, false), observation("Tot", 0.9, 1, false),
                            observation("To", 0.9, 1, false)});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().text, "Total");
}

TextPage pageOf(std::string text, TextPage::Source source, double meanConf) {
    TextLine line{std::move(text), meanConf, Box{10, 10, 100, 10}, {}};
    return TextPage{
        0,
        600,
        800,
        0,
        std::nullopt,
        source,
        meanConf,
        {TextBlock{line.bbox, TextBlock::Script::latin, TextBlock::Align::left, {line}}}};
}

TEST(QualityFlags, report_too_little_text_and_weak_recognition) {
    using Source = TextPage::Source;
    const struct {
        std::vector<TextPage> pages;
        std::vector<std::string> flags;
    } cases[] = {
        {{}, {"NO_TEXT"}},
        {{pageOf("abc de\nf ghi", Source::layer, 1)}, {"NO_TEXT"}},
        {{pageOf("abc de\nf ghij", Source::layer, 1)}, {}},
        {{pageOf("Invoice 2024-117", Source::ocr, 0.69),
          pageOf("Invoice 2024-117", Source::ocr, 0.70)},
         {"OCR_LOW_CONFIDENCE"}},
        {{pageOf("Invoice 2024-117", Source::ocr, 0.69),
          pageOf("Invoice 2024-117", Source::ocr, 0.71)},
         {}},
        // Layer pages and recognised pages without blocks take no part.
        {{pageOf("Invoice 2024-117", Source::layer, 0.1),
          TextPage{1, 600, 800, 0, std::nullopt, Source::ocr, 0, {}}},
         {}},
        {{pageOf("é", Source::ocr, 0.2)}, {"NO_TEXT", "OCR_LOW_CONFIDENCE"}},
    };
    for (const auto& [pages, flags] : cases) {
        EXPECT_EQ(TextReader::qualityFlags(pages), flags) << pages.size();
    }
}

TEST(LanguageGuess, names_the_dominant_language_of_twenty_characters_or_more) {
    const struct {
        std::string text;
        std::optional<std::string> language;
    } cases[] = {
        {"Bonjour la factures", std::nullopt},
        {"Bonjour, voici la facture du mois de mars", "fr"},
        {"Please find attached the invoice for March", "en"},
        {"فاتورة رقم ١٢ بتاريخ اليوم للخدمات المقدمة", "ar"},
        {"Rechnung für die Leistungen im März", "de"},
        {"12,50 12,50 12,50 12,50 12,50", std::nullopt},
        {"Bonjour, voici la \xff\xfe facture du mois de mars\x01", "fr"},
    };
    for (const auto& [text, language] : cases) {
        EXPECT_EQ(TextReader::language(text), language) << text;
    }
}

} // namespace text_recognition_test
} // namespace rz
