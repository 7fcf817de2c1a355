/*
 * Feeds lines of text, many with hand-placed boxes, through AmountParser::find and passes the
 * amounts to the Extractor functions that turn them into scored values. Most tables compare
 * "text@confidence" strings, so one comparison checks the number, its score and the order of the
 * candidates. In the boxes y grows upward, so a smaller y lies further down the page. Later tests
 * cover the total guessed from layout alone, the plain-decimal text of a value and the
 * share-capital check.
 */
#include "extract/AmountCandidates.h"

#include "LineFixtures.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace rz {
namespace amount_candidates_test {

using fixtures::exLine;
using fixtures::stacked;
using Texts = std::vector<std::string>;

// A candidate as "text@confidence".
std::string summary(const FieldValue& value) {
    // The stream's default of six significant digits hides binary rounding: a confidence worked
    // out as 0.95 - 0.01 prints as 0.94, so the tables can hold short decimals.
    std::ostringstream out;
    out << value.text << "@" << value.confidence;
    return out.str();
}

// Order and repeats are kept, so an expected list also tells one candidate from two equal ones.
Texts summaries(const std::vector<FieldValue>& values) {
    Texts out;
    for (const FieldValue& value : values) {
        out.push_back(summary(value));
    }
    return out;
}

Texts candidates(const std::vector<ExLine>& lines, std::string_view labels,
                 std::optional<std::string_view> exclude, double strength,
                 bool largestOnRow = false, bool preferLast = false) {
    // amountCandidates takes preferLast before largestOnRow, the reverse of this helper's own
    // order. Both are bool, so a swap would compile and quietly test the wrong option.
    return summaries(Extractor::amountCandidates(labels, exclude, lines, AmountParser::find(lines),
                                                 strength, preferLast, largestOnRow));
}

// A colon after the label, with or without a space before it, adds 0.02: 0.95 becomes 0.97 for
// "Total : 118.00" and 0.92 becomes 0.94 for "TVA : 20 %". Percentages are passed over as amounts,
// and an excluded label on one line does not stop a plain label on the next.
TEST(AmountCandidates, label_and_amount_on_one_line) {
    const std::string_view total = "total[ ]?:|total";
    const std::string_view excluded = "sub[- ]?total|total ht";
    const struct {
        Texts lines;
        std::string_view labels;
        double strength;
        bool largestOnRow;
        Texts expected;
    } cases[] = {
        {{"Total: 118.00"}, "total", 0.95, false, {"118@0.97"}},
        {{"Total 118.00"}, "total", 0.95, false, {"118@0.95"}},
        {{"Total : 118.00"}, "total", 0.95, false, {"118@0.97"}},
        {{"Sub-total 100.00"}, total, 0.95, false, {}},
        {{"Total HT 100.00"}, total, 0.95, false, {}},
        {{"Subtotal 100.00", "Total 120.00"}, total, 0.95, false, {"120@0.95"}},
        // The amount must follow the label on its line.
        {{"118.00 Total"}, "total", 0.95, false, {}},
        // Without largest-on-row the first amount after the label is taken.
        {{"Total 10.00 118.00"}, "total", 0.95, false, {"10@0.95"}},
        {{"Total 10.00 118.00"}, "total", 0.95, true, {"118@0.95"}},
        // The base a rate applies to is not the VAT amount.
        {{"TVA 20 % sur 100,00 20,00"}, "tva", 0.92, false, {"20@0.92"}},
        {{"TVA : 20 % sur 100,00 20,00"}, "tva", 0.92, false, {"20@0.94"}},
        {{"VAT 20% of EUR 150.00 30.00"}, "vat", 0.92, false, {"30@0.92"}},
        {{"VAT 20% 30.00"}, "vat", 0.92, false, {"30@0.92"}},
        // Two labels of one line naming the same amount.
        {{"Total amount 50.00"}, "total|amount", 0.95, false, {"50@0.95", "50@0.95"}},
        // Arabic-Indic digits and the Arabic decimal separator read as ASCII.
        {{"المبلغ المستحق ٤٥٠٫٠٠"}, "المبلغ المستحق", 0.96, false, {"450@0.96"}},
        // A label glued to letters is no label.
        {{"Totalisation 50.00"}, "total", 0.95, false, {}},
        {{"Frais 2,50 €", "Fees 1,00 €"}, "fees|frais", 0.9, false, {"2.5@0.9", "1@0.9"}},
    };
    for (const auto& c : cases) {
        // string_view compares contents, so rows labelled with the short "total" differ from the
        // longer pattern and run without an exclusion. Just the three rows that use the variable
        // get it.
        const std::optional<std::string_view> exclude =
            c.labels == total ? std::optional<std::string_view>(excluded) : std::nullopt;
        EXPECT_EQ(candidates(stacked(c.lines), c.labels, exclude, c.strength, c.largestOnRow),
                  c.expected)
            << c.lines.front();
    }
}

TEST(AmountCandidates, an_exclusion_overlapping_another_still_covers_the_label) {
    // "total excl" and "excl. vat" overlap in "Total excl. VAT": the label
    // "vat" lies in the second, which a search from left to right passes by.
    const std::string_view exclusions = "total excl|excl\\.? vat|total ht";
    // The last row is the counterpart: "total ht" matches beside "VAT" but does not cover it, so
    // the label still counts and 537.6 is found.
    const struct {
        const char* line;
        Texts expected;
    } cases[] = {
        {"Total excl. VAT 2,688.00", {}},
        {"Total excl VAT 2,688.00", {}},
        {"VAT 20% 537.60", {"537.6@0.92"}},
        {"Total HT VAT 20% 537.60", {"537.6@0.92"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(candidates(stacked({c.line}), "vat", exclusions, 0.92), c.expected) << c.line;
    }
}

TEST(AmountCandidates, amounts_level_with_or_just_under_a_lone_label) {
    const Box label{40, 700, 30, 12};
    const struct {
        const char* what;
        Box amount;
        Texts expected;
    } cases[] = {
        {"level, to the right", {400, 701, 36, 12}, {"118@0.94"}},
        {"level, left of the label's end", {60, 700, 36, 12}, {}},
        {"next line, under the label", {40, 684, 36, 12}, {"118@0.89"}},
        {"next line, eight heights right", {166, 684, 36, 12}, {"118@0.89"}},
        // Alone on its row, far right: a totals column that prints each
        // amount under its label.
        {"next line, alone far right", {480, 684, 36, 12}, {"118@0.89"}},
        {"next line, ending a height left of the label", {-8, 684, 36, 12}, {"118@0.89"}},
        {"two line heights below", {40, 664, 36, 12}, {}},
        {"above the label", {40, 716, 36, 12}, {}},
    };
    for (const auto& c : cases) {
        // The third argument is the page, which the other-page case below varies; here both lines
        // share page 0, so the box alone decides.
        const std::vector<ExLine> lines{exLine("Total", label, 0, 0),
                                        exLine("118.00", c.amount, 0, 1)};
        EXPECT_EQ(candidates(lines, "total", std::nullopt, 0.95), c.expected) << c.what;
    }
    // Far right on a row that prints something else is another column's.
    const std::vector<ExLine> beside{exLine("Total", label, 0, 0),
                                     exLine("Carriage", {200, 684, 48, 12}, 0, 1),
                                     exLine("118.00", {480, 684, 36, 12}, 0, 2)};
    EXPECT_EQ(candidates(beside, "total", std::nullopt, 0.95), Texts{});
    // A level amount on another page is not on the label's row.
    const std::vector<ExLine> otherPage{exLine("Total", label, 0, 0),
                                        exLine("118.00", {400, 700, 36, 12}, 1, 0)};
    EXPECT_EQ(candidates(otherPage, "total", std::nullopt, 0.95), Texts{});
}

TEST(AmountCandidates, in_a_right_to_left_table_the_amount_stands_left_of_its_label) {
    // "المبلغ قبل الضريبة" (the amount before tax) at the right margin.
    const Box label{190, 483, 65, 12};
    const struct {
        const char* what;
        Box amount;
        Texts expected;
    } cases[] = {
        {"level, to the left", {40, 483, 52, 12}, {"2457@0.92"}},
        {"level, to the right", {300, 483, 52, 12}, {}},
        {"next line, under the label's right end", {203, 468, 52, 12}, {"2457@0.87"}},
        {"next line, eight heights left", {42, 468, 52, 12}, {"2457@0.87"}},
        {"next line, alone far left", {10, 468, 52, 12}, {"2457@0.87"}},
    };
    for (const auto& c : cases) {
        const std::vector<ExLine> lines{
            exLine("\u0627\u0644\u0645\u0628\u0644\u063A \u0642\u0628\u0644 "
                   "\u0627\u0644\u0636\u0631\u064A\u0628\u0629",
                   label, 0, 0),
            exLine("2,457.00", c.amount, 0, 1)};
        EXPECT_EQ(candidates(lines,
                             "\u0627\u0644\u0645\u0628\u0644\u063A \u0642\u0628\u0644 "
                             "\u0627\u0644\u0636\u0631\u064A\u0628\u0629",
                             std::nullopt, 0.93),
                  c.expected)
            << c.what;
    }
    // Of two amounts left of the label, the nearer.
    const std::vector<ExLine> two{
        exLine("\u0627\u0644\u0625\u062C\u0645\u0627\u0644\u064A", {220, 453, 35, 12}, 0, 0),
        exLine("10.00", {150, 453, 30, 12}, 0, 1), exLine("2,825.55", {40, 453, 52, 12}, 0, 2)};
    // The label starts at 220. The 10.00 ends at 180, 40 points away, while 2,825.55 ends at 92,
    // 128 points away.
    EXPECT_EQ(
        candidates(two, "\u0627\u0644\u0625\u062C\u0645\u0627\u0644\u064A", std::nullopt, 0.95),
        Texts{"10@0.94"});
    // With largestOnRow set, size outweighs distance and the farther amount wins at the same
    // score.
    EXPECT_EQ(candidates(two, "\u0627\u0644\u0625\u062C\u0645\u0627\u0644\u064A", std::nullopt,
                         0.95, true),
              Texts{"2825.55@0.94"});
}

TEST(AmountCandidates, the_row_decides_between_line_and_row_amounts) {
    // All three lines share y 700 and so form one row; 10.00 is the only amount printed on the
    // label's own line.
    const std::vector<ExLine> lines{exLine("Total 10.00", {40, 700, 66, 12}, 0, 0),
                                    exLine("118.00", {400, 700, 36, 12}, 0, 1),
                                    exLine("5.00", {300, 700, 24, 12}, 0, 2)};
    // The larger row amount wins over the line's own, a point lower.
    EXPECT_EQ(candidates(lines, "total", std::nullopt, 0.95, true), Texts{"118@0.94"});
    // Otherwise the line's own amount stands.
    EXPECT_EQ(candidates(lines, "total", std::nullopt, 0.95, false), Texts{"10@0.95"});

    // With no amount on the line the leftmost of the row is taken.
    const std::vector<ExLine> alone{exLine("Net", {40, 700, 18, 12}, 0, 0),
                                    exLine("118.00", {400, 700, 36, 12}, 0, 1),
                                    exLine("5.00", {300, 700, 24, 12}, 0, 2)};
    // The 5.00 at x 300 comes after the 118.00 at x 400 in the list, so this shows that position,
    // not reading order, picks the amount.
    EXPECT_EQ(candidates(alone, "net", std::nullopt, 0.93, false), Texts{"5@0.92"});
    // Both picks come from the row, so both lose the same 0.01 from 0.93.
    EXPECT_EQ(candidates(alone, "net", std::nullopt, 0.93, true), Texts{"118@0.92"});
}

// The raise is 0.01 and goes to the last candidate alone. From 0.985 it would reach 0.995, so the
// cap holds it at 0.99. A single candidate has nothing to be preferred over and keeps its
// strength.
TEST(AmountCandidates, prefer_last_raises_the_last_of_several_up_to_0_99) {
    const std::vector<ExLine> lines = stacked({"Total 10.00", "Total 20.00"});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
    // the one-element lists need none.
    EXPECT_EQ(candidates(lines, "total", std::nullopt, 0.95, false, true),
              (Texts{"10@0.95", "20@0.96"}));
    EXPECT_EQ(candidates(lines, "total", std::nullopt, 0.985, false, true),
              (Texts{"10@0.985", "20@0.99"}));
    EXPECT_EQ(candidates(stacked({"Total 10.00"}), "total", std::nullopt, 0.95, false, true),
              Texts{"10@0.95"});
}

TEST(AmountCandidates, a_candidate_carries_the_amount_its_box_and_its_line) {
    const std::vector<ExLine> lines = stacked({"Total TTC 1 180,50 EUR"});
    const std::vector<AmountToken> amounts = AmountParser::find(lines);
    // The space in "1 180,50" groups thousands, so the line must give one token, not two. The
    // assertion also guards the amounts[0] read below.
    ASSERT_EQ(amounts.size(), 1u);
    const std::vector<FieldValue> found =
        Extractor::amountCandidates("total ttc", std::nullopt, lines, amounts, 0.95, false, false);
    ASSERT_EQ(found.size(), 1u);
    const FieldValue expected{"",
                              "1180.5",
                              std::nullopt,
                              std::nullopt,
                              0.95,
                              FieldValue::Method::parser,
                              0,
                              amounts[0].box(),
                              "Total TTC 1 180,50 EUR"};
    // The source is the whole line, while the text is just the number in plain decimals.
    EXPECT_EQ(found[0], expected);
    // The expected box comes from the token itself, so the comparison above would still pass if
    // box() returned the whole line's box. This check rules that out.
    EXPECT_NE(found[0].bbox, lines[0].bbox);
}

// A page of the given height whose lines are (text, y, height).
TextPage pageOf(std::int64_t index,
                const std::vector<std::tuple<std::string, double, double>>& rows,
                double height = 842) {
    std::vector<fixtures::Placed> placed;
    for (const auto& [text, y, h] : rows) {
        // Each row gets the same x and width, so the height of the print and the place on the page
        // are what tell amounts apart.
        placed.push_back({text, Box{300, y, 60, h}});
    }
    return fixtures::page(index, placed, height);
}

// No total becomes nullopt rather than an empty string, so the tables can expect its absence
// directly.
std::optional<std::string> structural(const std::vector<TextPage>& pages) {
    const TextDocument document{pages};
    const auto found = Extractor::structuralTotal(AmountParser::find(exLines(document)), document);
    return found ? std::optional<std::string>(summary(*found)) : std::nullopt;
}

TEST(AmountCandidates, structural_total_takes_the_largest_amount_at_the_bottom_of_the_last_page) {
    // The score is 0.7, or 0.6 when a smaller amount is printed taller, as 180.00 at height 18
    // against 1,180.00 at 16. The bottom is judged by the page's own height: on a page 500 high, y
    // 300 is above the middle at 250 and 50.00 loses to 20.00, though on the default 842 it would
    // lie below the middle at 421. When the bottom has no positive amount, the upper part of the
    // last page is used, never an earlier page.
    const struct {
        const char* what;
        std::vector<TextPage> pages;
        std::optional<std::string> expected;
    } cases[] = {
        {"printed largest",
         {pageOf(0, {{"5000.00", 700, 10}, {"180.00", 200, 10}, {"1,180.00", 150, 16}})},
         "1180@0.7"},
        {"a smaller amount printed larger",
         {pageOf(0, {{"180.00", 200, 18}, {"1,180.00", 150, 16}})},
         "1180@0.6"},
        {"only the top half holds amounts",
         {pageOf(0, {{"9000.00", 300, 10}}), pageOf(1, {{"40.00", 700, 10}, {"75.00", 600, 10}})},
         "75@0.7"},
        {"the bottom holds only a zero",
         {pageOf(0, {{"90.00", 700, 10}, {"0.00", 100, 10}})},
         "90@0.7"},
        {"only zero and negative amounts",
         {pageOf(0, {{"0.00", 100, 10}, {"-12.00", 120, 10}})},
         std::nullopt},
        {"the page height decides the bottom",
         {pageOf(0, {{"50.00", 300, 10}, {"20.00", 100, 10}}, 500)},
         "20@0.7"},
        {"no amounts", {pageOf(0, {{"Thank you", 100, 10}})}, std::nullopt},
        // The figure a little above its label, as on a photographed slip.
        {"the tax on a row whose label names it",
         {fixtures::page(0, {{"enthaltene MwSt. 7 %", Box{40, 150, 120, 9}},
                             {"5,33", Box{300, 155, 30, 7}},
                             {"Brezel 2,40", Box{40, 200, 80, 9}}})},
         "2.4@0.7"},
        {"a total that names its tax",
         {fixtures::page(0, {{"Summe inkl. MwSt.", Box{40, 150, 120, 9}},
                             {"81,40", Box{300, 151, 30, 9}}})},
         "81.4@0.7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(structural(c.pages), c.expected) << c.what;
    }
}

TEST(AmountCandidates, structural_total_needs_the_last_page_in_the_document) {
    const TextDocument document{{pageOf(2, {{"40.00", 100, 10}})}};
    std::vector<AmountToken> amounts = AmountParser::find(exLines(document));
    ASSERT_EQ(amounts.size(), 1u);
    // The token refers to its line through a pointer, so the line is copied and the copy moved to
    // page 3. The document holds just page 2, so the amount's page cannot be found and no total is
    // given.
    auto moved = std::make_shared<ExLine>(*amounts[0].line);
    moved->page = 3;
    amounts[0].line = moved;
    EXPECT_EQ(Extractor::structuralTotal(amounts, document), std::nullopt);
    // An empty list has no last page to look for and gives no total either.
    EXPECT_EQ(Extractor::structuralTotal({}, document), std::nullopt);
}

// Trailing zeros and thousands separators go and the sign stays: "1,234.00" becomes 1234 and
// "-0.50" becomes -0.5.
TEST(AmountCandidates, value_writes_the_amount_in_plain_decimals) {
    const std::vector<ExLine> lines = stacked({"A 1180.50", "B 1,234.00", "C -0.50"});
    const Texts expected{"1180.5@0.8", "1234@0.8", "-0.5@0.8"};
    const std::vector<AmountToken> amounts = AmountParser::find(lines);
    // The loop uses one index for amounts, expected and lines, which holds only while each line
    // gives exactly one amount, in line order.
    ASSERT_EQ(amounts.size(), expected.size());
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        const FieldValue made = Extractor::value(amounts[i], 0.8);
        EXPECT_EQ(summary(made), expected[i]);
        EXPECT_EQ(made.page, 0);
        EXPECT_EQ(made.source, lines[i].text);
        EXPECT_EQ(made.minor, std::nullopt);
    }
}

// The word "capital" alone is not enough: "Capital expenditure review" must stay an ordinary
// amount line, or real amounts would be taken for company details.
TEST(AmountCandidates, a_share_capital_is_told_in_every_language) {
    const struct {
        std::string line;
        bool capital;
    } cases[] = {
        {"SARL au capital de 100 000 MAD - RC 45871", true},
        {"SARL au capital social de 8 000,00 €", true},
        {"Kestrel Supplies Ltd - Share capital £10,000.00", true},
        {"GmbH - Stammkapital 25.000,00 € - HRB 28811", true},
        {"B.V. - KvK 30123456 - Maatschappelijk kapitaal € 18.000,00", true},
        {"S.L. - Capital social: 3.006,00 €", true},
        {"S.r.l. - Capitale sociale € 10.000,00 i.v.", true},
        {"سجل تجاري 2050012345 - رأس المال 500,000.00 ر.س", true},
        {"Total TTC 1 200,00 €", false},
        {"Capital expenditure review 1 200,00 €", false},
    };
    for (const auto& c : cases) {
        const std::vector<ExLine> lines = stacked({c.line});
        const std::vector<AmountToken> tokens = AmountParser::find(lines);
        // Calling back() on an empty vector is undefined, so this must stop the test first; it
        // ends the whole test, not just this row.
        ASSERT_FALSE(tokens.empty()) << c.line;
        // Some lines print a registration number ahead of the capital, such as 30123456 before
        // 18.000,00, so the last token is the one to ask about.
        EXPECT_EQ(Extractor::isShareCapital(tokens.back()), c.capital) << c.line;
    }
}

TEST(AmountCandidates, under_a_row_of_headers_each_label_takes_its_own_column) {
    // "Taux HT TVA TTC" read as one line, the figures right-aligned under it.
    const std::vector<ExLine> lines{
        exLine("Taux HT TVA TTC", Box{40, 700, 150, 12}, 0, 0),
        exLine("5,5%", Box{50, 684, 24, 12}, 0, 1), exLine("19,50", Box{85, 684, 30, 12}, 0, 2),
        exLine("1,07", Box{116, 684, 24, 12}, 0, 3), exLine("20,57", Box{160, 684, 30, 12}, 0, 4)};
    // Being on the next line costs the usual 0.06, from 0.93 to 0.87.
    EXPECT_EQ(candidates(lines, "ht", std::nullopt, 0.93), Texts{"19.5@0.87"});
    EXPECT_EQ(candidates(lines, "tva", std::nullopt, 0.92), Texts{"1.07@0.86"});
}

} // namespace amount_candidates_test
} // namespace rz
