/*
 * Checks how dates on a page are found, labelled, corrected and chosen. Text lines with boxes come
 * from the fixtures, DateParser::find reads date tokens from them day first, and an Extractor step
 * then works on those tokens, on the lines, or on both. The steps hand over their results
 * differently: some return candidates, two change the token list in place, and servicePeriod
 * writes into an Extraction. Small helpers flatten these results to strings, so that a table row
 * can state a whole outcome. The last test runs the complete extraction instead of a single step.
 * The tests share only constants and helpers, so their order does not matter.
 */
#include "extract/DateCandidates.h"

#include "LineFixtures.h"
#include "extract/Extractor.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace rz {
namespace date_candidates_test {

using fixtures::exLine;
using fixtures::stacked;
using Texts = std::vector<std::string>;

// Short forms of the label families the extractor passes.
constexpr std::string_view issueLabels =
    "invoice date|date of issue|issue date|date de (?:la )?facture|date|datum|تاريخ";
// Several of these words also stand in dueLabels. "Due date 30/04/2025" holds the issue label
// "date" too, and only the skip word "due" keeps it from being read as an issue date.
constexpr std::string_view issueSkip =
    "due|[eé]ch[eé]ance|payment|livraison|delivery|naissance|birth|check[- ]?in";
constexpr std::string_view dueLabels = "due date|due|date d['’][eé]ch[eé]ance|[eé]ch[eé]ance";

// Keeps the order and any duplicates, so the tests of the in-place steps see a dropped, changed or
// moved token alike.
Texts isoDates(const std::vector<DateToken>& dates) {
    Texts read;
    for (const DateToken& token : dates) {
        read.push_back(token.date.iso());
    }
    return read;
}

Texts summaries(const std::vector<FieldValue>& values) {
    Texts out;
    for (const FieldValue& value : values) {
        std::ostringstream summary;
        summary << value.text << "@" << value.confidence;
        out.push_back(summary.str());
    }
    return out;
}

// 0.94 is the confidence of a date on the label's own line. The tables expect 0.91 for a date in a
// separate box on the row and 0.86 for one under the label, that is 0.03 and 0.08 less.
Texts issueDates(const std::vector<ExLine>& lines) {
    return summaries(Extractor::dateCandidates(
        issueLabels, issueSkip, lines, DateParser::find(lines, DateParser::Order::dayFirst), 0.94));
}

// Passes no skip pattern, so a due label counts whatever stands around it. The base is 0.93 here,
// which also keeps due results distinct from issue results in the expected strings.
Texts dueDates(const std::vector<ExLine>& lines) {
    return summaries(Extractor::dateCandidates(dueLabels, std::nullopt, lines,
                                               DateParser::find(lines, DateParser::Order::dayFirst),
                                               0.93));
}

// Each row is read with both label families, so it also states what the other family must not pick
// up. The two distance rows sit close to the limits: twelve characters part "Delivery" from
// "date", so a reach of 14 cannot hold the whole word, and "payment" starts at the 19th character
// after "Date", one past the reach of 18.
TEST(DateCandidates, a_label_followed_by_its_date_on_the_line) {
    const struct {
        Texts lines;
        Texts issue;
        Texts due;
    } cases[] = {
        {{"Invoice date: 12/03/2025"}, {"2025-03-12@0.94"}, {}},
        {{"Date de facture 5 mars 2025"}, {"2025-03-05@0.94"}, {}},
        {{"تاريخ 2025-01-15"}, {"2025-01-15@0.94"}, {}},
        // The skip word lies before the label, in it, or after it.
        {{"Due date 30/04/2025"}, {}, {"2025-04-30@0.93"}},
        {{"Date d'échéance 30/04/2025"}, {}, {"2025-04-30@0.93"}},
        {{"Date de naissance : 01/01/1980"}, {}, {}},
        {{"Delivery date 02/03/2025"}, {}, {}},
        {{"Check-in date 02/03/2025"}, {}, {}},
        // Skip words further than 14 characters before or 18 after the label do not count.
        {{"Delivery to Paris — date 02/03/2025"}, {"2025-03-02@0.94"}, {}},
        {{"Date 02/03/2025 ..... payment 03/03/2025"}, {"2025-03-02@0.94"}, {}},
        // A date before the label is not announced by it.
        {{"12/03/2025 date"}, {}, {}},
        // Once a label found its date the rest of the line is not looked at.
        {{"Date 01/02/2025 date 03/02/2025"}, {"2025-02-01@0.94"}, {}},
        {{"Datum: 2025-02-01", "Date 2025-02-09"}, {"2025-02-01@0.94", "2025-02-09@0.94"}, {}},
        {{"Invoice date"}, {}, {}},
    };
    for (const auto& c : cases) {
        const std::vector<ExLine> lines = stacked(c.lines);
        // The first line of the case names the failing row. A case therefore needs at least one
        // line, as front() on an empty vector is undefined.
        EXPECT_EQ(issueDates(lines), c.issue) << c.lines.front();
        EXPECT_EQ(dueDates(lines), c.due) << c.lines.front();
    }
}

TEST(DateCandidates, a_lone_label_takes_the_leftmost_date_of_its_row_or_the_date_under_it) {
    // x, y, width and height, with y growing upwards: the label ends at x 112, and a date under it
    // has a smaller y. Six heights are 72, so a date starting at x 111 is 71 aside and taken,
    // while one at 112 is not. Downwards, a date at y 670 has its top at 682, a gap of 18 or one
    // and a half heights, and is taken; at 669 it is too far.
    const Box label{40, 700, 72, 12};
    const struct {
        const char* what;
        std::vector<std::pair<std::string, Box>> others;
        Texts issue;
        Texts due;
    } cases[] = {
        {"on the row", {{"12/03/2025", {300, 701, 60, 12}}}, {"2025-03-12@0.91"}, {}},
        {"two on the row",
         {{"20/03/2025", {420, 700, 60, 12}}, {"12/03/2025", {300, 700, 60, 12}}},
         {"2025-03-12@0.91"},
         {}},
        {"on the row but left of the label's end", {{"12/03/2025", {100, 700, 60, 12}}}, {}, {}},
        {"under it", {{"12/03/2025", {40, 684, 60, 12}}}, {"2025-03-12@0.86"}, {}},
        {"under it, within six heights",
         {{"12/03/2025", {111, 684, 60, 12}}},
         {"2025-03-12@0.86"},
         {}},
        {"under it, six heights aside", {{"12/03/2025", {112, 684, 60, 12}}}, {}, {}},
        {"a line and a half under it",
         {{"12/03/2025", {40, 670, 60, 12}}},
         {"2025-03-12@0.86"},
         {}},
        {"further under it", {{"12/03/2025", {40, 669, 60, 12}}}, {}, {}},
        {"on another page", {{"12/03/2025", {300, 700, 60, 12}}}, {}, {}},
    };
    for (const auto& c : cases) {
        // The page hangs on the wording of the case: if the text in the table changes without this
        // one, the date lands on the label's page and row and is found. The std::string is needed
        // because == on two char pointers compares addresses.
        const bool otherPage = std::string(c.what) == "on another page";
        std::vector<ExLine> lines{exLine("Invoice date", label, 0, 0)};
        for (const auto& [text, box] : c.others) {
            // The size is read before the line is added, so the label keeps index 0 and the others
            // follow as 1, 2 and so on, in table order. The "two on the row" case lists the
            // right-hand date first, which shows that position and not index decides.
            lines.push_back(
                exLine(text, box, otherPage ? 1 : 0, static_cast<std::int64_t>(lines.size())));
        }
        EXPECT_EQ(issueDates(lines), c.issue) << c.what;
    }
    const std::vector<ExLine> due{exLine("Due date", {40, 700, 48, 12}, 0, 0),
                                  exLine("30/04/2025", {40, 684, 60, 12}, 0, 1)};
    // A due date under its label loses the same 0.08 as an issue date does: 0.93 becomes 0.85.
    EXPECT_EQ(dueDates(due), Texts{"2025-04-30@0.85"});
}

// The geometry is mirrored: the label spans x 400 to 555 and its reading ends on the left. A date
// on the row must lie left of 400, as the one spanning 330 to 390 does. Under the label the right
// edges are compared: 495 plus 60 meets 555 exactly, whereas a date at 400 ends at 460, which is
// 95 away and beyond six heights of 12.
TEST(DateCandidates, a_right_to_left_label_takes_the_date_on_its_left_or_under_its_right_end) {
    // "تاريخ:" (date) ending at the right margin, x 555.
    const std::string label = "\u062A\u0627\u0631\u064A\u062E:";
    const struct {
        const char* what;
        Box date;
        Texts issue;
    } cases[] = {
        {"on the row, to the left", {330, 700, 60, 12}, {"2025-04-01@0.91"}},
        {"on the row, to the right of the label's start", {500, 700, 60, 12}, {}},
        {"under its right end", {495, 684, 60, 12}, {"2025-04-01@0.86"}},
        {"under its left end", {400, 684, 60, 12}, {}},
    };
    for (const auto& c : cases) {
        const std::vector<ExLine> lines{exLine(label, {400, 700, 155, 12}, 0, 0),
                                        exLine("2025/04/01", c.date, 0, 1)};
        EXPECT_EQ(issueDates(lines), c.issue) << c.what;
    }
}

TEST(DateCandidates, a_candidate_carries_the_date_its_box_and_the_label_line) {
    // Both lines are on page 2, so a page number left at its default would show in the comparison.
    const std::vector<ExLine> lines{exLine("Invoice date", {40, 700, 72, 12}, 2, 0),
                                    exLine("12/03/2025", {300, 700, 60, 12}, 2, 1)};
    const auto dates = DateParser::find(lines, DateParser::Order::dayFirst);
    const std::vector<FieldValue> found =
        Extractor::dateCandidates(issueLabels, issueSkip, lines, dates, 0.94);
    ASSERT_EQ(found.size(), 1u);
    // Filled by position, so a new or moved member of FieldValue must be followed here. The name
    // stays empty, since dateCandidates does not know which field its result will fill. The box is
    // that of the date, while the source is the text of the label's line.
    const FieldValue expected{"",
                              "2025-03-12",
                              std::nullopt,
                              LocalDate::make(2025, 3, 12),
                              0.91,
                              FieldValue::Method::parser,
                              2,
                              dates[0].box(),
                              "Invoice date"};
    EXPECT_EQ(found[0], expected);
    // Dates come only from the list passed in: the same lines with an empty list give no
    // candidate, although one of them holds a date.
    EXPECT_EQ(Extractor::dateCandidates(issueLabels, issueSkip, lines, {}, 0.94).size(), 0u);
}

// Runs servicePeriod on stacked lines and returns the period as "from/to", or nullopt if no field
// was set. It also checks on each call that the field and the two dates in the Extraction agree.
std::optional<std::string> period(const Texts& texts) {
    const std::vector<ExLine> lines = stacked(texts);
    Extraction extraction("invoice");
    Extractor::servicePeriod(extraction, lines,
                             DateParser::find(lines, DateParser::Order::dayFirst));
    const auto field = extraction.fields.find("service_period");
    if (field == extraction.fields.end()) {
        // Field and dates go together: without the field, the start must not be set either.
        EXPECT_EQ(extraction.serviceFrom, std::nullopt);
        return std::nullopt;
    }
    EXPECT_EQ(field->second.text,
              extraction.serviceFrom->iso() + "/" + extraction.serviceTo->iso());
    // An exact comparison of doubles. It holds for every form of period tested through this
    // helper, so full pairs, shortened starts and whole months all carry the same confidence.
    EXPECT_EQ(field->second.confidence, 0.88);
    return field->second.text;
}

// Two full dates need either a period word before them or a joining sign or word between them:
// "Billing period 01/02/2025 28/02/2025" has the first, "01/02/2025 - 28/02/2025" the second, and
// "and" alone is neither. In the "Issued" row the first two dates are 5 and 1 February, which run
// backwards; the valid pair formed by the second and third is not tried.
TEST(DateCandidates, service_period_is_the_first_range_in_order) {
    const struct {
        Texts lines;
        std::optional<std::string> expected;
    } cases[] = {
        {{"Période du 01/01/2025 au 31/01/2025"}, "2025-01-01/2025-01-31"},
        {{"Billing period 01/02/2025 28/02/2025"}, "2025-02-01/2025-02-28"},
        {{"Leistungszeitraum: 01.03.2025 bis 31.03.2025"}, "2025-03-01/2025-03-31"},
        {{"01/02/2025 – 28/02/2025"}, "2025-02-01/2025-02-28"},
        {{"01/02/2025 - 28/02/2025"}, "2025-02-01/2025-02-28"},
        {{"01/02/2025 to 28/02/2025"}, "2025-02-01/2025-02-28"},
        {{"01/02/2025 and 28/02/2025"}, std::nullopt},
        {{"Date 01/02/2025"}, std::nullopt},
        // Equal dates are a period of one day; reversed ones are passed over.
        {{"Period 05/02/2025 - 05/02/2025"}, "2025-02-05/2025-02-05"},
        {{"Period 28/02/2025 - 01/02/2025", "From 01/03/2025 to 31/03/2025"},
         "2025-03-01/2025-03-31"},
        // Only the first two dates of a line count.
        {{"du 01/01/2025 au 31/01/2025, payé le 05/02/2025"}, "2025-01-01/2025-01-31"},
        {{"Issued 05/02/2025 paid 01/02/2025 to 03/02/2025"}, std::nullopt},
        // The first qualifying line wins.
        {{"From 01/01/2025 to 31/01/2025", "Period 01/02/2025 - 28/02/2025"},
         "2025-01-01/2025-01-31"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(period(c.lines), c.expected) << c.lines.front();
    }
}

TEST(DateCandidates, service_period_boxes_both_dates_and_keeps_the_line) {
    // The second argument puts the line on page 1, which the field must repeat.
    const std::vector<ExLine> lines = stacked({"Période du 01/01/2025 au 31/01/2025"}, 1);
    const auto dates = DateParser::find(lines, DateParser::Order::dayFirst);
    // ASSERT and not EXPECT, because both tokens are indexed below and the test must stop if one
    // is missing.
    ASSERT_EQ(dates.size(), 2u);
    Extraction extraction("invoice");
    Extractor::servicePeriod(extraction, lines, dates);
    EXPECT_EQ(extraction.serviceFrom, LocalDate::make(2025, 1, 1));
    EXPECT_EQ(extraction.serviceTo, LocalDate::make(2025, 1, 31));
    const FieldValue& field = extraction.fields.at("service_period");
    EXPECT_EQ(field.name, "service_period");
    EXPECT_EQ(field.page, 1);
    EXPECT_EQ(field.bbox, dates[0].box().union_(dates[1].box()));
    EXPECT_EQ(field.source, lines[0].text);
    // A period has no single date, so this stays empty; the two ends are kept in serviceFrom and
    // serviceTo.
    EXPECT_EQ(field.date, std::nullopt);

    // No period leaves what the extraction held.
    Extraction untouched("invoice");
    // Only the end is set beforehand, to a value the line could not yield, so clearing or
    // overwriting it would be noticed.
    untouched.serviceTo = LocalDate::make(2024, 12, 31);
    Extractor::servicePeriod(untouched, stacked({"Date 01/02/2025"}), {});
    EXPECT_EQ(untouched.serviceTo, LocalDate::make(2024, 12, 31));
    EXPECT_TRUE(untouched.fields.empty());
}

// A shortened start borrows what it lacks from the end: "1er au 31/01/2025" takes January and
// 2025. If the start has its own month and would fall after the end, the year steps back, so
// "15.12. - 14.01.2025" begins in 2024. A start that lacks its month does not step back, which is
// why "30 au 01/01/2025" gives nothing. A whole month runs to its real last day, 29 February in
// 2024.
TEST(DateCandidates, service_period_in_the_words_and_short_forms_of_each_language) {
    const struct {
        Texts lines;
        std::optional<std::string> expected;
    } cases[] = {
        // The words between two full dates.
        {{"01-02-2025 t/m 28-02-2025"}, "2025-02-01/2025-02-28"},
        {{"01/02/2025 hasta 28/02/2025"}, "2025-02-01/2025-02-28"},
        {{"01/02/2025 through 28/02/2025"}, "2025-02-01/2025-02-28"},
        {{"2025/02/01 إلى 2025/02/28"}, "2025-02-01/2025-02-28"},
        // A start printed without its year, or its month, before a full end.
        {{"Période du 1er au 31/01/2025"}, "2025-01-01/2025-01-31"},
        {{"Période du 1er au 31 janvier 2025"}, "2025-01-01/2025-01-31"},
        {{"Prestation du ler au 30/09/2025"}, "2025-09-01/2025-09-30"},
        {{"Prestation du 1 janvier au 31 janvier 2025"}, "2025-01-01/2025-01-31"},
        {{"Leistungszeitraum: 01. bis 31.03.2025"}, "2025-03-01/2025-03-31"},
        {{"Leistungszeitraum 15.12. - 14.01.2025"}, "2024-12-15/2025-01-14"},
        {{"Service period: 1–31 January 2025"}, "2025-01-01/2025-01-31"},
        {{"Periodo di riferimento: dal 1 al 28 febbraio 2025"}, "2025-02-01/2025-02-28"},
        {{"Periodo: del 1 al 31 de marzo de 2025"}, "2025-03-01/2025-03-31"},
        {{"Periode: 1 t/m 30 april 2025"}, "2025-04-01/2025-04-30"},
        // A whole month.
        {{"Leistungszeitraum: Februar 2024"}, "2024-02-01/2024-02-29"},
        {{"Leistungsmonat Januar 2025"}, "2025-01-01/2025-01-31"},
        {{"Période : mars 2025"}, "2025-03-01/2025-03-31"},
        {{"Billing period: 11/2025"}, "2025-11-01/2025-11-30"},
        {{"الفترة: يناير 2025"}, "2025-01-01/2025-01-31"},
        // A start after its end, a month without a period's name, a lone date
        // after a period word, and a number that is no day are no period.
        {{"Période du 30 au 01/01/2025"}, std::nullopt},
        {{"Facture de mars 2025"}, std::nullopt},
        {{"Facture du 12/03/2025"}, std::nullopt},
        {{"Period: invoice 45 - 12/03/2025"}, std::nullopt},
        // Two full dates win over a short form on an earlier line.
        {{"Période du 1er au 31/01/2025", "Période du 01/02/2025 au 28/02/2025"},
         "2025-02-01/2025-02-28"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(period(c.lines), c.expected) << c.lines.front();
    }
}

TEST(DateCandidates, order_and_shipping_dates_printed_first_are_no_issue_dates) {
    // Uses the extractor's own label patterns instead of the short forms above, so a change to
    // those patterns shows here. The skip words must work on both sides of the label: "commande"
    // follows "Date", while "Order" precedes "date".
    const auto issued = [](const Texts& lines) {
        const std::vector<ExLine> placed = stacked(lines);
        return summaries(Extractor::dateCandidates(
            Extractor::Labels::issueDate, Extractor::Labels::issueDateSkip, placed,
            DateParser::find(placed, DateParser::Order::dayFirst), 0.94));
    };
    const struct {
        Texts lines;
        Texts expected;
    } cases[] = {
        {{"Date de commande : 01/09/2025", "Date : 13/09/2025"}, {"2025-09-13@0.94"}},
        {{"Order date: 12/04/2025", "Date: 23/04/2025"}, {"2025-04-23@0.94"}},
        {{"Fecha de pedido: 27/06/2025", "Fecha: 12/07/2025"}, {"2025-07-12@0.94"}},
        {{"Data ordine: 07/02/2025", "Data: 11/02/2025"}, {"2025-02-11@0.94"}},
        {{"Date d'expédition : 02/06/2025", "Date : 06/06/2025"}, {"2025-06-06@0.94"}},
        {{"تاريخ الطلب: 2025/07/06", "التاريخ: 2025/07/17"}, {"2025-07-17@0.94"}},
        // A word printed after the date belongs to what follows it.
        {{"Date : 06/06/2025 Commande n° 4471"}, {"2025-06-06@0.94"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(issued(c.lines), c.expected) << c.lines.front();
    }
}

TEST(DateCandidates, payment_terms_in_words_set_the_due_date_from_the_issue_date) {
    // The base for all rows. From 20 January, 30 days use up 11 in January and reach 19 February.
    // 45 days reach 6 March, and "fin de mois" then moves the result to 31 March.
    const LocalDate issued = *LocalDate::make(2025, 1, 20);
    const struct {
        std::string line;
        std::string expected;
    } cases[] = {
        {"Conditions de paiement : à 30 jours par virement", "2025-02-19"},
        {"Payable à 45 jours fin de mois", "2025-03-31"},
        {"Terms: payable within 14 days of the invoice date", "2025-02-03"},
        {"Payment terms: Net 30", "2025-02-19"},
        {"Zahlbar innerhalb von 14 Tagen ohne Abzug", "2025-02-03"},
        {"Betaling binnen 30 dagen na factuurdatum", "2025-02-19"},
        {"Forma de pago: transferencia a 60 días", "2025-03-21"},
        {"Pagamento: bonifico a 30 giorni data fattura", "2025-02-19"},
        {"الدفع خلال 30 يوما من تاريخ الفاتورة", "2025-02-19"},
        // The "l" of the word of payment read as an "i" on a scan.
        {"Zahibar innerhalb von 14 Tagen ohne Abzug", "2025-02-03"},
        // Days without a word of payment, or an amount after "Net", set nothing.
        {"Livraison sous 8 jours", ""},
        {"Net 30,00", ""},
    };
    for (const auto& c : cases) {
        const auto due = Extractor::dueFromTerms(stacked({c.line}), issued);
        // An empty string stands for no due date, so the rows that must set nothing fit the same
        // table.
        EXPECT_EQ(due ? due->text : "", c.expected) << c.line;
        if (due) {
            EXPECT_EQ(due->date, LocalDate::fromIso(c.expected)) << c.line;
            // A date worked out from terms is marked as rule, unlike one read from the page, which
            // carries parser.
            EXPECT_EQ(due->method, FieldValue::Method::rule);
        }
    }
}

// "18-06-26" is 18 June 2026 day first and 26 June 2018 year first. It is turned if another date
// on the page lies in 2018 and none in 2026; with both years present the day-first reading stays.
// Turning also needs a valid result: "18-02-30" would become 30 February 2018 and is left alone.
TEST(DateCandidates, a_two_figure_date_turns_year_first_only_where_the_page_says_so) {
    const struct {
        const char* what;
        Texts lines;
        Texts dates;
    } cases[] = {
        {"alone: read day first, as the country writes it",
         {"18-06-26 14:05"}, {"2026-06-18"}},
        {"another date on the page gives the year of the reading year first",
         {"18-06-26 14:05", "Valid until 26/07/2018"}, {"2018-06-26", "2018-07-26"}},
        {"another date in the year read day first keeps it",
         {"18-06-26", "Printed 01/07/2026", "Offer ends 30/06/2018"},
         {"2026-06-18", "2026-07-01", "2018-06-30"}},
        {"in the future day first, with nothing else on the page: as read (a misread year)",
         {"DATE: 10-05-27"}, {"2027-05-10"}},
        {"no valid date year first (30 February): day first is the only reading",
         {"DATE: 18-02-30", "01/01/2018"}, {"2030-02-18", "2018-01-01"}},
        {"four-figure years are never turned",
         {"18-06-2026", "26/07/2018"}, {"2026-06-18", "2018-07-26"}},
    };
    for (const auto& c : cases) {
        std::vector<DateToken> dates =
            DateParser::find(stacked(c.lines), DateParser::Order::dayFirst);
        // Rewrites tokens in place and keeps their order and number, hence the non-const list.
        Extractor::yearFirstWhereThePageSaysSo(dates);
        EXPECT_EQ(isoDates(dates), c.dates) << c.what;
    }
}

// The parser does take "05.12.18" for 5 December 2018, so the token has to be removed afterwards.
// A label elsewhere on the line is not enough: after "Tel 03-5121 7970" the word "Date" comes
// between, and its date stays. "Hotel" ends in "tel" but is no label.
TEST(DateCandidates, figures_after_a_telephone_or_fax_label_are_its_number) {
    const struct {
        Texts lines;
        Texts dates;
    } cases[] = {
        {{"Tel. : 05.12.18,66.66", "Le 30/03/2018 a 12:36"}, {"2018-03-30"}},
        {{"Fax 03-12-2018", "Date: 04/12/2018"}, {"2018-12-04"}},
        {{"H/P: 12-03-18"}, {}},
        // A date beside a number, or a word that only holds the label's letters.
        {{"Tel 03-5121 7970 Date 25/04/2018"}, {"2018-04-25"}},
        {{"Hotel 12/03/2018"}, {"2018-03-12"}},
    };
    for (const auto& c : cases) {
        std::vector<DateToken> dates =
            DateParser::find(stacked(c.lines), DateParser::Order::dayFirst);
        Extractor::phoneNumbersDropped(dates);
        EXPECT_EQ(isoDates(dates), c.dates) << c.lines.front();
    }
}

// Without a date label, the date a till prints with the time of the sale is
// the issue date, wherever it stands; without one, the first in the upper
// half of the page.
TEST(DateCandidates, an_unlabelled_date_with_the_time_of_the_sale_is_the_issue_date) {
    using fixtures::Placed;
    // Places a text by row number, counted from the top: row 2 falls in the upper half of the page
    // and row 45 in the lower. The due date case needs finer positions and gives its boxes itself,
    // with the due date at y 698 just above the wanted one at 696, so taking the topmost date
    // would be wrong.
    const auto at = [](int row, const std::string& text) {
        return Placed{text, fixtures::rowBox(row, text)};
    };
    const struct {
        const char* what;
        std::vector<Placed> lines;
        std::string date;
    } cases[] = {
        {"a misread date above the timed one",
         {at(0, "KEDAI MAJU"), at(2, "TAXINV:#02-1550040 19/03/16"), at(40, "Pen 30.00"),
          at(45, "18/03/18 09:03 #902- 15500408")},
         "2018-03-18"},
        {"a timed date whose year was misread past next year",
         {at(0, "KEDAI MAJU"), at(2, "10/02/2017"), at(45, "10/02/7917 14:02")},
         "2017-02-10"},
        {"no time: the upper half's",
         {at(0, "KEDAI MAJU"), at(2, "10/02/2017"), at(45, "Valid until 10/03/2017")},
         "2017-02-10"},
        // The heading over the issue date lost in reading, the due date's
        // stands over its own a little higher on the row.
        {"not the figure under the due date's heading",
         {at(0, "KEDAI MAJU"), Placed{"Due", Box{400, 712, 20, 10}},
          Placed{"24/03/2018", Box{400, 698, 50, 10}}, Placed{"10/03/2018", Box{290, 696, 50, 10}}},
         "2018-03-10"},
        // The issue date's label garbled, the delivery's read.
        {"not the delivery's date while another is left",
         {at(0, "KEDAI MAJU"), at(2, "Delivery date 08/03/2018"), at(3, "Dafe- 10/03/2018")},
         "2018-03-10"},
        {"the delivery's date when it is the only one",
         {at(0, "KEDAI MAJU"), at(2, "Delivery date 08/03/2018")},
         "2018-03-08"},
    };
    for (const auto& c : cases) {
        TextDocument text;
        text.pages.push_back(fixtures::page(0, c.lines));
        // The context gets a fixed date, 20 March 2018, and not the clock's, so the results stay
        // the same whenever the test runs. Each expected date lies before it, and the misread year
        // 7917 far beyond it.
        const ExtractionContext context("Kedai Contoh", std::nullopt, "MY", std::nullopt, false,
                                        {}, {}, std::nullopt, std::nullopt,
                                        *LocalDate::make(2018, 3, 20));
        const Extraction read = Extractor::extract(text, "receipt", context, std::nullopt);
        const auto date = read.fields.find("doc_date");
        // Every row expects a date, so a missing doc_date, read as an empty string, fails as a
        // plain mismatch and the end iterator is not dereferenced.
        EXPECT_EQ(date == read.fields.end() ? "" : date->second.text, c.date) << c.what;
    }
}

} // namespace date_candidates_test
} // namespace rz
