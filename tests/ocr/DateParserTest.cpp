#include "ocr/DateParser.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <vector>

namespace rz {
namespace date_parser_test {

using Order = DateParser::Order;

ExLine lineOf(const std::string& text) {
    TextLine line{text, 1, Box{0, 0, 100, 10}, {}};
    std::size_t start = 0;
    double x = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        line.words.push_back(TextWord{text.substr(start, end - start), 1, Box{x, 0, 8, 10}});
        x += 10;
        start = end + 1;
    }
    return ExLine::make(0, 0, line);
}

std::vector<std::string> datesIn(const std::string& text, Order order = Order::dayFirst) {
    std::vector<std::string> dates;
    for (const auto& token : DateParser::find({lineOf(text)}, order)) {
        dates.push_back(token.date.iso());
    }
    return dates;
}

using Dates = std::vector<std::string>;

TEST(DateParser, reads_iso_numeric_named_and_compact_dates) {
    const struct {
        std::string text;
        Dates dates;
    } cases[] = {
        {"2024-02-29", {"2024-02-29"}},
        {"2024-02-30", {}},
        {"2024-13-01", {}},
        {"0000-01-01", {}},
        {"29/02/2023", {}},
        {"01.02.03", {"2003-02-01"}},
        {"5 janv. 2024", {"2024-01-05"}},
        {"1er mars 2024", {"2024-03-01"}},
        {"15 de marzo de 2024", {"2024-03-15"}},
        {"5 \u064A\u0646\u0627\u064A\u0631 2024", {"2024-01-05"}},
        {"3 \u0643\u0627\u0646\u0648\u0646 \u0627\u0644\u062B\u0627\u0646\u064A 2024",
         {"2024-01-03"}},
        {"January 5th, 2024", {"2024-01-05"}},
        {"Sept. 3 2024", {"2024-09-03"}},
        {"Mar 5 2024", {"2024-03-05"}},
        {"le 2 d\u00E9c. 2023", {"2023-12-02"}},
        {"12jan2024", {"2024-01-12"}},
        {"12JAN2024", {"2024-01-12"}},
        {"x12jan2024", {}},
        {"31 avril 2024", {}},
        {"12 F\u00C9VRIER 2024", {"2024-02-12"}},
        {"123/05/2024", {}},
        {"10:30", {}},
        {"5 May 24", {}},
        {"Facture 12345-67 du 3.4.2024", {"2024-04-03"}},
        // References are not dates; a dashed day-month-year and a year
        // written first with slashes are.
        {"Bon de livraison : BL-24-03-0117", {}},
        {"Ref. INV/2025/03/12", {}},
        {"N\u00B0 2024-03-117", {}},
        {"Order 12.03.2024-7", {}},
        {"Date: 07-Feb-2025", {"2025-02-07"}},
        {"le 7 f\u00E9vr. 2025", {"2025-02-07"}},
        {"\u0627\u0644\u062A\u0627\u0631\u064A\u062E: 2025/02/07", {"2025-02-07"}},
        {"Datum 07.02.2025.", {"2025-02-07"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(datesIn(c.text), c.dates) << c.text;
    }
}

// Till receipts print the day of the sale glued to its time, its label or a
// cashier's number, with two-digit years and month abbreviations between
// slashes or dashes, and as eight figures before the time.
TEST(DateParser, reads_the_dates_tills_print) {
    const struct {
        std::string text;
        Dates dates;
    } cases[] = {
        {"DATE : 25/09/201714:02", {"2017-09-25"}},
        {"28-08-2017-14:02", {"2017-08-28"}},
        {"18/03/1809:03 #902-15500", {"2018-03-18"}},
        {"21/02/18 11.19 40278 07", {"2018-02-21"}},
        {"DATE25/09/2017", {"2017-09-25"}},
        {"Tarikh25/09/2017", {"2017-09-25"}},
        {"10:25:4912/03/2018", {"2018-03-12"}},
        {"DATE: 01/11/2017 10:12:33 AM", {"2017-11-01"}},
        {"25/FEB/2017", {"2017-02-25"}},
        {"15-Jul-18 14:02", {"2018-07-15"}},
        {"25.Feb.17", {"2017-02-25"}},
        {"15 Jul 2018", {"2018-07-15"}},
        {"00440010036 25032018 13:11354 0003", {"2018-03-25"}},
        {"20180304 15:41:52", {"2018-03-04"}},
        // Or right after the date's label, its marks lost in small print.
        {"Data: 04042025", {"2025-04-04"}},
        {"Datum 20250404", {"2025-04-04"}},
        {"Date: 12345678", {}},
        {"Update: 04042025", {}},
        // Eight figures without a time, or glued to letters, are numbers of
        // something else; a reference that runs on is no date.
        {"Invoice No: 20180304", {}},
        {"Tel 03122018", {}},
        {"INV20180304 15:41", {}},
        {"Ref 25/09/2017/0001", {}},
        {"Invoice 12/05/2024-7", {}},
        // Glued to a register's number by a dash, a date of slashes is still
        // a date; by its own mark the figures run on as one reference.
        {"ORD #94 -REG #19-21/05/2018 11:59:48", {"2018-05-21"}},
        {"REG 19/21/05/2018", {}},
        {"No 3/12-05-2018 10:00", {"2018-05-12"}},
        // Recognition leaves a space after a dash or a slash of the date a
        // label announces; without the label such figures are quantities.
        {"Date : 12- 06- 2018 16:46", {"2018-06-12"}},
        {"Date +: 26-05- 2018 15:16:13", {"2018-05-26"}},
        {"DATE: 05/09/ 2017", {"2017-09-05"}},
        {"BQ21-31/2 - 12/ 2014", {}},
        {"12- 06- 2018", {}},
        // A speck read as a quote, the label's colon read as a letter.
        {"Date i 23- \u201C06- 2018 7:31: 54", {"2018-06-23"}},
        {"Date : 09-'06-2018", {"2018-06-09"}},
        // One mark of a date read as a space, a time of day after it; a
        // quantity and a price without the time stay what they are.
        {"28 03-18 18:05 SHO1 ZJ42 T2 RO00246362", {"2018-03-28"}},
        {"28-03 2018 18:05", {"2018-03-28"}},
        {"2 10-50 x", {}},
        {"Qty 2 12/24", {}},
        // The mark between the day and the month lost after the date's
        // label, read where the figures part one way alone; a month and its
        // year, figures that part two ways, and figures without the label
        // stay what they are.
        {"Date : 53/2018 22 52 33", {"2018-03-05"}},
        {"DATE: 2703/2018", {"2018-03-27"}},
        {"Date: 153/2018", {"2018-03-15"}},
        {"Date: 12/2018", {}},
        {"Date: 111/2018", {}},
        {"Invoice 2703/2018", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(datesIn(c.text), c.dates) << c.text;
    }
    EXPECT_EQ(datesIn("03122018 09:15", Order::monthFirst), Dates{"2018-03-12"});
    EXPECT_EQ(datesIn("Date : 53/2018", Order::monthFirst), Dates{"2018-05-03"});
}

TEST(DateParser, a_document_in_a_language_but_english_reads_the_day_first) {
    const struct {
        Order business;
        std::optional<std::string> language;
        Order order;
    } cases[] = {
        {Order::monthFirst, "fr", Order::dayFirst},
        {Order::monthFirst, "ms", Order::dayFirst},
        {Order::monthFirst, "en", Order::monthFirst},
        {Order::monthFirst, std::nullopt, Order::monthFirst},
        {Order::dayFirst, "en", Order::dayFirst},
        {Order::dayFirst, "de", Order::dayFirst},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateParser::orderFor(c.business, c.language), c.order)
            << c.language.value_or("unknown");
    }
}

TEST(DateParser, a_page_shows_its_order_by_the_dates_that_read_one_way_only) {
    const struct {
        std::vector<std::string> lines;
        std::optional<Order> order;
    } cases[] = {
        {{"Invoice date: 04/05/2024", "Service period: 03/01/2024 - 03/31/2024"},
         Order::monthFirst},
        {{"Date: 04/05/2024", "Due: 19/05/2024"}, Order::dayFirst},
        {{"Date: 04/05/24", "Period 12/28/23"}, Order::monthFirst},
        // Every date reads both ways, or the page shows both orders: it says nothing.
        {{"Date: 04/05/2024", "Due: 04/06/2024"}, std::nullopt},
        {{"03/15/2024", "15/03/2024"}, std::nullopt},
        {{"Ref 2024-03-15", "Total 12.50"}, std::nullopt},
        {{"Lot 03/15/1024"}, std::nullopt},
        // Dots part a date day first only: a price run into a quantity is no date.
        {{"DD: 06/08/2017 10:49", "O.C. WHITE 2.13.12 6"}, std::nullopt},
        {{"Datum: 13.05.2024"}, Order::dayFirst},
    };
    for (const auto& c : cases) {
        std::vector<ExLine> lines;
        for (const auto& text : c.lines) {
            lines.push_back(lineOf(text));
        }
        EXPECT_EQ(DateParser::orderShown(lines), c.order) << c.lines.front();
    }
}

TEST(DateParser, numeric_dates_follow_the_order_and_swap_when_it_gives_no_day) {
    const struct {
        std::string text;
        Order order;
        std::string date;
    } cases[] = {
        {"12/05/2024", Order::dayFirst, "2024-05-12"},
        {"12/05/2024", Order::monthFirst, "2024-12-05"},
        {"13/05/24", Order::monthFirst, "2024-05-13"},
        {"05/13/2024", Order::dayFirst, "2024-05-13"},
        {"31-12-0024", Order::dayFirst, "2024-12-31"},
        {"1.2.2024", Order::monthFirst, "2024-01-02"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(datesIn(c.text, c.order), (Dates{c.date})) << c.text;
    }
    EXPECT_EQ(datesIn("13/13/2024", Order::monthFirst), Dates{});
}

TEST(DateParser, earlier_stages_keep_their_characters) {
    // The ISO date wins; the numeric reading of 01-02-2024 overlaps it.
    EXPECT_EQ(datesIn("01-02-2024-05-06"), (Dates{"2024-05-06"}));
    // Within a line, ISO dates come before the other forms.
    EXPECT_EQ(datesIn("du 05/03/2024 au 2024-04-01"), (Dates{"2024-04-01", "2024-03-05"}));
    EXPECT_EQ(datesIn("12 mars 2024 12/03/2024 12mar2024"),
              (Dates{"2024-03-12", "2024-03-12", "2024-03-12"}));
}

TEST(DateParser, tokens_point_back_into_their_line) {
    const std::vector<ExLine> lines = {lineOf("Date"), lineOf("Le 5 mai 2024 ici")};
    const auto tokens = DateParser::find(lines, Order::dayFirst);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(*tokens[0].line, lines[1]);
    EXPECT_EQ(tokens[0].raw(), "5 mai 2024");
    EXPECT_EQ(tokens[0].box(), (Box{10, 0, 28, 10}));
}

TEST(DateParser, every_month_name_reads_in_both_orders_and_any_case) {
    const auto& months = DateParser::months();
    std::set<std::string> distinct;
    for (const auto& [name, month] : months) {
        distinct.insert(name);
        char expected[11];
        std::snprintf(expected, sizeof expected, "2024-%02d-05", month);

        icu::UnicodeString upper = icu::UnicodeString::fromUTF8(name);
        upper.toUpper(icu::Locale::getRoot());
        std::string upperName;
        upper.toUTF8String(upperName);

        for (const std::string& text :
             {"5 " + name + " 2024", name + " 5 2024", "5 " + upperName + " 2024"}) {
            EXPECT_EQ(datesIn(text), (Dates{expected})) << text;
        }
    }
    EXPECT_EQ(distinct.size(), 146u);
    EXPECT_EQ(months.size(), 146u);
}

TEST(DateParser, make_looks_a_name_up_without_case_full_stops_or_diacritics) {
    EXPECT_EQ(DateParser::make(5, "F\u00E9vr.", 2024), LocalDate::make(2024, 2, 5));
    EXPECT_EQ(DateParser::make(5, "Fe\u0301vrier", 2024), LocalDate::make(2024, 2, 5));
    EXPECT_EQ(DateParser::make(5, "AO\u00DBT", 2024), LocalDate::make(2024, 8, 5));
    EXPECT_EQ(DateParser::make(31, "june", 2024), std::nullopt);
    EXPECT_EQ(DateParser::make(std::nullopt, "june", 2024), std::nullopt);
    EXPECT_EQ(DateParser::make(1, "june", std::nullopt), std::nullopt);
    EXPECT_EQ(DateParser::make(1, "junee", 2024), std::nullopt);
}

} // namespace date_parser_test
} // namespace rz
