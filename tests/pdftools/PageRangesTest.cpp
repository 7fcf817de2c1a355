/*
 * Checks how a typed page selection such as "1-3, 4" turns into lists of zero-based page numbers,
 * and which failure a refused text raises. Tables of typed text go through PDFTools::ranges for a
 * document of 8 pages; the results are compared with whole lists, or with a failure value that
 * carries the piece it names. The remaining tests pin the messages built from those failures, the
 * date and position names used by stamps, and the words that describe a copy in its event.
 */
#include "pdftools/PDFTools.h"

#include <gtest/gtest.h>

namespace rz {
namespace page_ranges_test {

using Ranges = std::vector<std::vector<std::int64_t>>;

struct Readable {
    std::string text;
    Ranges expected;
};

TEST(PageRanges, read_typed_pages_into_zero_based_lists_in_the_order_typed) {
    // Commas and semicolons both separate, and empty pieces vanish. A hyphen with nothing on one
    // side adds nothing, so "3-" and "-3" are both page 3 alone, not open-ended ranges. Repeats
    // and typing order are kept: "1,1" gives two lists, "8, 7" gives {7} then {6}.
    const std::vector<Readable> cases{
        {"1-3, 4, 5-8", {{0, 1, 2}, {3}, {4, 5, 6, 7}}},
        {"2", {{1}}},
        {" 1 - 2 ; 4 ", {{0, 1}, {3}}},
        {"3-", {{2}}},
        {"-3", {{2}}},
        {"--3", {{2}}},
        {"1--4", {{0, 1, 2, 3}}},
        {"1,1", {{0}, {0}}},
        {"+2-+3", {{1, 2}}},
        {"8,\t7", {{7}, {6}}},
        {",,2;;", {{1}}},
    };
    for (const Readable& row : cases) {
        EXPECT_EQ(PDFTools::ranges(row.text, 8), row.expected) << row.text;
    }
}

struct Unreadable {
    std::string text;
    // What the failure names: the piece, or the whole text when no piece was found.
    std::string named;
};

TEST(PageRanges, refuse_what_is_not_a_range_naming_the_piece) {
    // "9-7" belongs here and not with the pages past the end: reversed ends are refused before the
    // page count matters. The twenty-digit number does not fit in 64 bits, so it is refused as
    // unreadable.
    const std::vector<Unreadable> cases{
        {"", ""},          {", ;", ", ;"},     {"   ", "   "},
        {"1, 5-3", "5-3"}, {"0", "0"},         {"9-7", "9-7"},
        {"1-2-3", "1-2-3"}, {" - ", "-"},
        {"a", "a"},        {"1.5", "1.5"},     {"1 2", "1 2"},
        {"1\n2", "1\n2"},  {"2, x-4", "x-4"},  {"99999999999999999999", "99999999999999999999"},
    };
    for (const Unreadable& row : cases) {
        try {
            PDFTools::ranges(row.text, 8);
            // Without this line a text that was wrongly accepted would pass unnoticed, since the
            // only comparison is in the catch.
            ADD_FAILURE() << "read: " << row.text;
        } catch (const PDFTools::Failure& failure) {
            EXPECT_EQ(failure, PDFTools::Failure::badRanges(row.named)) << row.text;
        }
    }
}

// A range written well that goes past the last page says how many pages
// there are, not how to write a range.
TEST(PageRanges, name_a_well_written_range_past_the_end_with_the_page_count) {
    // Only the offending piece is named: "1-3, 9-12" reports "9-12".
    for (const auto& [text, named] : std::vector<std::pair<std::string, std::string>>{
             {"9", "9"}, {"7-9", "7-9"}, {"1-3, 9-12", "9-12"}, {"+9", "+9"}}) {
        try {
            PDFTools::ranges(text, 8);
            ADD_FAILURE() << "read: " << text;
        } catch (const PDFTools::Failure& failure) {
            EXPECT_EQ(failure, PDFTools::Failure::pastTheEnd(named, 8)) << text;
        }
    }
    EXPECT_EQ(PDFTools::Failure::pastTheEnd("9", 8).description(),
              "“9” goes past the last page: the document has 8 pages.");
    EXPECT_EQ(PDFTools::Failure::pastTheEnd("2", 1).description(),
              "“2” goes past the last page: the document has 1 page.");
}

TEST(PDFToolsFailures, speak_to_the_user_with_their_payload) {
    EXPECT_EQ(PDFTools::Failure::badRanges("5-3").description(),
              "“5-3” isn't a page range. Write it like 1-3, 4, 5-8.");
    EXPECT_EQ(PDFTools::Failure::alreadyCompact(1'000, 950).description(),
              "Already compact (1 KB → 950 bytes): the original is kept as it is.");
    EXPECT_EQ(PDFTools::Failure::redactionUnverified(3).description(),
              "Redaction could not be verified on page 3. The copy was not saved.");
    EXPECT_EQ(PDFTools::Failure::lastPage().description(), "A document keeps at least one page.");
    EXPECT_NE(PDFTools::Failure::pagesUnavailable().description().find("rizozazez-pdf-pages.so"),
              std::string::npos);
    // Failures differ by payload as well as by kind, which the comparisons of named pieces above
    // rely on.
    EXPECT_NE(PDFTools::Failure::alreadyCompact(1, 2), PDFTools::Failure::alreadyCompact(1, 3));
}

TEST(StampLabels, write_dates_in_english_and_positions_by_their_names) {
    EXPECT_EQ(PDFTools::dateText(*LocalDate::make(2026, 3, 5)), "5 Mar 2026");
    EXPECT_EQ(PDFTools::dateText(*LocalDate::make(2026, 12, 31)), "31 Dec 2026");
    EXPECT_EQ(fromRaw<StampPosition>("bottomLeft"), StampPosition::bottomLeft);
    EXPECT_EQ(fromRaw<StampPosition>("middle"), std::nullopt);
    EXPECT_EQ(allCases<StampPosition>().front(), StampPosition::topRight);
    EXPECT_EQ(fromRaw<PDFTools::PageFit>("letter"), PDFTools::PageFit::letter);
    // Raw names are matched with their case.
    EXPECT_EQ(fromRaw<PDFTools::PageFit>("A4"), std::nullopt);
}

TEST(CopyEvents, name_each_operation_in_their_summary_word) {
    EXPECT_EQ(PDFTools::opName("rotate"), "pages rotated");
    EXPECT_EQ(PDFTools::opName("split"), "a part");
    EXPECT_EQ(PDFTools::opName("redact"), "redacted, verified");
    // An operation without a phrase of its own is shown under its raw name.
    EXPECT_EQ(PDFTools::opName("mystery"), "mystery");
}

} // namespace page_ranges_test
} // namespace rz
