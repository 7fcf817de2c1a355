#include "bundle/Composer.h"

#include "bundle/CoverSheetDrawing.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace rz {
namespace composer_test {

using Weight = Composer::Weight;

// A composer drawing into a PDF whose bytes are thrown away; only where the
// elements leave the position and the page count matters here.
struct Drawing {
    SheetPdf pdf;
    Composer composer;
    explicit Drawing(CoverSheetContent::Paper paper = CoverSheetContent::Paper::a4)
        : pdf(SheetError::Sheet::coverSheet, pageSize(paper), "test",
              [](std::span<const std::uint8_t>) { return true; }),
          composer(pdf.context(), pageSize(paper)) {}
};

TEST(Composer, pages_have_their_paper_sizes_and_start_below_the_top_margin) {
    for (const auto& [paper, width, height] :
         {std::tuple{CoverSheetContent::Paper::a4, 595.28, 841.89},
          std::tuple{CoverSheetContent::Paper::letter, 612.0, 792.0}}) {
        Drawing drawing(paper);
        Composer& c = drawing.composer;
        EXPECT_EQ(c.size, (PageSize{width, height}));
        EXPECT_DOUBLE_EQ(c.textWidth(), width - 92);
        c.begin();
        EXPECT_EQ(c.pageNumber, 1);
        EXPECT_DOUBLE_EQ(c.y, height - 46);
        c.end();
    }
}

// Each element takes its height, and goes to a new page only when it would
// reach strictly below the bottom margin.
TEST(Composer, elements_take_their_height_and_break_pages_at_their_threshold) {
    const CoverSheetContent::Table oneRow{"", {"A"}, {1}, {{"x"}}, 0};
    struct Case {
        const char* element;
        std::function<void(Composer&)> draw;
        double needed;          // the room it asks for
        double taken;           // how far it moves the position
        double takenAfterBreak; // how far it moves it down a new page
    };
    const std::vector<Case> cases{
        {"text of size 10", [](Composer& c) { c.text("Hello", Weight::regular, 10); }, 14, 15, 15},
        {"pair", [](Composer& c) { c.pair("Label", "Value"); }, 13, 13.5, 13.5},
        {"file line", [](Composer& c) { c.fileLine("a.pdf", "00ff"); }, 10, 10, 10},
        // Title and header fit; the body row asks for 13 points and goes on
        // alone, without the header again.
        {"table row", [&](Composer& c) { c.table(oneRow); }, 15.75 + 13.5 + 13, 15.75 + 2 * 13.5,
         13.5},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.element);
        Drawing drawing;
        Composer& c = drawing.composer;
        c.begin();
        c.y = 46 + each.needed;
        each.draw(c);
        EXPECT_EQ(c.pageNumber, 1);
        EXPECT_NEAR(c.y, 46 + each.needed - each.taken, 1e-9);

        c.y = 46 + each.needed - 0.01;
        each.draw(c);
        EXPECT_EQ(c.pageNumber, 2);
        EXPECT_NEAR(c.y, 841.89 - 46 - each.takenAfterBreak, 1e-9);
        c.end();
    }
}

TEST(Composer, paragraphs_wrap_to_the_text_width_and_empty_ones_draw_nothing) {
    Drawing drawing;
    Composer& c = drawing.composer;
    c.begin();
    const double top = c.y;
    c.paragraph("   ", 8.5);
    EXPECT_DOUBLE_EQ(c.y, top);
    c.paragraph("two  words", 8.5);
    EXPECT_NEAR(c.y, top - 1.5 * 8.5, 1e-9);

    // About 400 words of 5 letters at 8.5 points need several lines, but far
    // fewer than one a word.
    std::string many;
    for (int i = 0; i < 400; ++i) {
        many += "words ";
    }
    const double before = c.y;
    const std::int64_t pageBefore = c.pageNumber;
    c.paragraph(many, 8.5);
    const double lines = (before - c.y) / (1.5 * 8.5);
    EXPECT_EQ(c.pageNumber, pageBefore);
    EXPECT_GT(lines, 10);
    EXPECT_LT(lines, 40);
    c.end();
}

TEST(CoverSheetDrawing, a_pdf_that_cannot_be_written_fails_instead_of_giving_bytes) {
    CoverSheetContent content;
    content.title = "Paperwork for October 2026 \u2014 Atelier";
    content.files = {{"ledger.csv", std::string(64, 'a')}};
    try {
        CoverSheetDrawing::draw(content, [](std::span<const std::uint8_t>) { return false; });
        FAIL() << "a refused output must fail the sheet";
    } catch (const SheetError& error) {
        EXPECT_EQ(error.sheet(), SheetError::Sheet::coverSheet);
        EXPECT_FALSE(error.description().empty());
    }
    // An output that throws fails it the same way, without crossing cairo.
    EXPECT_THROW(CoverSheetDrawing::draw(content,
                                         [](std::span<const std::uint8_t>) -> bool {
                                             throw std::runtime_error("disk full");
                                         }),
                 SheetError);

    const std::vector<std::uint8_t> bytes = CoverSheetDrawing().pdf(content);
    ASSERT_GT(bytes.size(), 5u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
}

// Sheets share their fonts across threads: drawn on several threads at once,
// and on threads that end, a sheet comes out as it does on one thread.
TEST(CoverSheetDrawing, sheets_drawn_on_many_threads_at_once_come_out_alike) {
    CoverSheetContent content;
    content.title = "Paperwork for October 2026 \u2014 Atelier";
    content.facts = {{"Entity", "Atelier Nord"}, {"Period", "October 2026"}};
    for (int i = 0; i < 40; ++i) {
        content.files.emplace_back("originals/2026-10-" + std::to_string(1000 + i) + ".pdf",
                                   std::string(64, static_cast<char>('a' + i % 6)));
    }
    const std::size_t expected = CoverSheetDrawing().pdf(content).size();
    std::vector<std::size_t> sizes(6);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        threads.emplace_back([&, i] {
            // One composer inside another on the same thread must not wait on itself.
            SheetPdf outer(SheetError::Sheet::coverSheet, pageSize(content.paper), "outer",
                           [](std::span<const std::uint8_t>) { return true; });
            Composer holding(outer.context(), pageSize(content.paper));
            sizes[i] = CoverSheetDrawing().pdf(content).size();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::size_t size : sizes) {
        EXPECT_EQ(size, expected);
    }
}

// The PDF without the instant it was made and the identifier made from it.
std::string withoutMakingTime(const std::vector<std::uint8_t>& pdf) {
    std::string text(pdf.begin(), pdf.end());
    for (const std::string key : {"/CreationDate (", "/ID ["}) {
        const auto start = text.find(key);
        if (start != std::string::npos) {
            text.erase(start, text.find_first_of(")]", start) + 1 - start);
        }
    }
    return text;
}

// File names drawn from their shaped glyphs give the very page that laying
// each out gives: kerned pairs, would-be ligatures, names cut short, names
// with tabs or beyond ASCII, names of digits and signs alone, over several
// pages.
TEST(Composer, names_drawn_without_a_layout_come_out_as_laid_out) {
    std::vector<std::string> names{
        "originals/2026-10-0001_AVA Tower Wave_2026-10-05.pdf",
        "originals/office fluff affine ffl_2026-10-05.pdf",
        "originals/" + std::string(200, 'W') + ".pdf",
        "originals/tab\there.pdf",
        "originals/Caf\u00e9 \u0641\u0627\u062a\u0648\u0631\u0629.pdf",
        "a",
        " leading and trailing ",
        "2026-10-05 (1)",
        "originals/2026-10-0002_Vendor-1_2026-10-05.pdf",
    };
    for (int i = 0; i < 120; ++i) {
        names.push_back("originals/2026-10-" + std::to_string(1000 + i) + "_Vendor-" +
                        std::to_string(i % 37) + "_2026-10-05.pdf");
    }
    const auto draw = [&](bool unlaid) {
        std::vector<std::uint8_t> bytes;
        {
            SheetPdf pdf(SheetError::Sheet::coverSheet, pageSize(CoverSheetContent::Paper::a4),
                         "names", [&](std::span<const std::uint8_t> data) {
                             bytes.insert(bytes.end(), data.begin(), data.end());
                             return true;
                         });
            Composer composer(pdf.context(), pageSize(CoverSheetContent::Paper::a4));
            composer.plainNamesUnlaid = unlaid;
            composer.begin();
            for (const std::string& name : names) {
                composer.fileLine(name, std::string(64, 'e'));
            }
            composer.end();
            EXPECT_GE(composer.pageNumber, 2);
            pdf.close();
        }
        return bytes;
    };
    const std::string unlaid = withoutMakingTime(draw(true));
    const std::string laidOut = withoutMakingTime(draw(false));
    EXPECT_GT(unlaid.size(), 1000u);
    EXPECT_TRUE(unlaid == laidOut) << "the pages differ";
}

TEST(CoverSheetDrawing, text_that_is_not_utf8_is_still_drawn) {
    CoverSheetContent content;
    content.title = "Caf\xE9 \xFF";
    content.facts = {{"Entity", "Caf\xE9"}};
    EXPECT_NO_THROW(CoverSheetDrawing().pdf(content));
}

TEST(CoverSheetContent, languages_read_from_their_raw_texts_only) {
    EXPECT_EQ(fromRaw<CoverSheetContent::Language>("en"), CoverSheetContent::Language::en);
    EXPECT_EQ(fromRaw<CoverSheetContent::Language>("fr"), CoverSheetContent::Language::fr);
    EXPECT_EQ(toRaw(CoverSheetContent::Language::fr), "fr");
    for (const char* other : {"", "FR", "de", "en "}) {
        EXPECT_EQ(fromRaw<CoverSheetContent::Language>(other), std::nullopt) << other;
    }
}

} // namespace composer_test
} // namespace rz
