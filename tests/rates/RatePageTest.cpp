/*
 * Checks how RateFetcher turns the dirham page and its French currency names into rates, with the
 * page text built in memory. Small helpers put the header, row and page markup together, parseBAM
 * reads it, and the resulting rates are flattened to strings, so a mismatch prints readably and
 * the order of the rates counts too. A last test calls bamCurrency directly, where a label must
 * hold both a unit count and a known name.
 */
#include "rates/RateFetcher.h"

#include <gtest/gtest.h>

namespace rz {
namespace rate_page_test {

std::vector<std::string> lines(const std::vector<ExchangeRate>& rates) {
    std::vector<std::string> out;
    for (const auto& rate : rates) {
        out.push_back(rate.from.code() + ">" + rate.to.code() + " " + rate.valueText() + " " +
                      rate.date.iso() + " " + std::string(toRaw(rate.source)));
    }
    return out;
}

std::string header(std::string_view day) {
    return "<th><span class=\"txt-filter\">" + std::string(day) + "</span></th>";
}

std::string row(std::string_view title, std::initializer_list<std::string_view> cells) {
    std::string text =
        "<tr><td title=\"" + std::string(title) + "\">" + std::string(title) + "</td>";
    for (const auto cell : cells) {
        text += "<td class=\"number\">" + std::string(cell) + "</td>";
    }
    return text + "</tr>\n";
}

// Surrounds the wanted table with two decoys: an earlier table quoting the euro at 9,99 and a
// dollar row after the closing tag. No expected list holds either, so a parser that picks one up
// fails.
std::string page(std::initializer_list<std::string_view> days, const std::string& rows) {
    std::string text = "<html><body><table class=\"other\"><tr><td title=\"1 EURO (EUR)\" "
                       "class=\"number\">9,99</td></tr></table>\n"
                       "<table class=\"dynamic_contents_ref table\">\n<thead><tr>";
    for (const auto d : days) {
        text += header(d);
    }
    return text + "</tr></thead>\n<tbody>\n" + rows + "</tbody></table>\n" +
           row("1 DOLLAR U.S.A (USD)", {"9,5", "9,6"}) + "</body></html>";
}

TEST(DirhamPage, reads_rows_by_day_position) {
    struct Case {
        const char* name;
        std::string text;
        // An empty list means that parseBAM returns normally with no rates, even when the table or
        // its day header is absent.
        std::vector<std::string> expected;
    };
    // Cells pair with days by position. A zero cell gives no rate but uses up its day, so the 10,9
    // after 0,0000 lands on 13/05. A dash is not counted, so the 10,9 after it lands on 10/05. The
    // impossible 31/02 leaves the list of days before pairing, which puts 10,1 on 13/05 and leaves
    // 10,2 without a day.
    const Case cases[] = {
        {"two days",
         page({"10/05/2024", "13/05/2024"}, row("1 EURO (EUR)", {"10,8345", "10,8412"})),
         {"EUR>MAD 10.8345 2024-05-10 bam", "EUR>MAD 10.8412 2024-05-13 bam"}},
        {"per unit",
         page({"10/05/2024"}, row("100 YENS JAPONAIS (JPY)", {"6,45"})),
         {"JPY>MAD 0.0645 2024-05-10 bam"}},
        {"code outside the table, French name",
         page({"10/05/2024"}, row("1 DIRHAM E.A.U (EAU)", {"2,72"})),
         {"AED>MAD 2.72 2024-05-10 bam"}},
        {"unknown code and name", page({"10/05/2024"}, row("1 PESO (XQQ)", {"2,72"})), {}},
        {"spaces in a cell",
         page({"10/05/2024"}, row("1 EURO (EUR)", {" 1 234,56 "})),
         {"EUR>MAD 1234.56 2024-05-10 bam"}},
        {"zero cell",
         page({"10/05/2024", "13/05/2024"}, row("1 EURO (EUR)", {"0,0000", "10,9"})),
         {"EUR>MAD 10.9 2024-05-13 bam"}},
        {"a dash is no cell, later cells move up",
         page({"10/05/2024", "13/05/2024"}, row("1 EURO (EUR)", {"-", "10,9"})),
         {"EUR>MAD 10.9 2024-05-10 bam"}},
        {"more cells than days",
         page({"10/05/2024"}, row("1 EURO (EUR)", {"10,1", "10,2"})),
         {"EUR>MAD 10.1 2024-05-10 bam"}},
        {"fewer cells than days",
         page({"10/05/2024", "13/05/2024"}, row("1 EURO (EUR)", {"10,1"})),
         {"EUR>MAD 10.1 2024-05-10 bam"}},
        {"no calendar day",
         page({"31/02/2024", "13/05/2024"}, row("1 EURO (EUR)", {"10,1", "10,2"})),
         {"EUR>MAD 10.1 2024-05-13 bam"}},
        {"zero units",
         page({"10/05/2024"}, row("0 EURO (EUR)", {"10,1"}) + row("1 EURO (EUR)", {"10,3"})),
         {"EUR>MAD 10.3 2024-05-10 bam"}},
        {"units too large",
         page({"10/05/2024"}, row("99999999999999999999 EURO (EUR)", {"10,1"})),
         {}},
        {"no units", page({"10/05/2024"}, row("EURO (EUR)", {"10,1"})), {}},
        {"two readings of one number", page({"10/05/2024"}, row("1 EURO (EUR)", {"1.234,5"})), {}},
        {"no day header", page({}, row("1 EURO (EUR)", {"10,1"})), {}},
        {"no table", "<html>" + row("1 EURO (EUR)", {"10,1"}) + "</html>", {}},
        {"rows in page order",
         page({"10/05/2024"},
              row("1 EURO (EUR)", {"10,1"}) + row("10 COURONNES DANOISES (DKK)", {"14,5"})),
         {"EUR>MAD 10.1 2024-05-10 bam", "DKK>MAD 1.45 2024-05-10 bam"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lines(RateFetcher::parseBAM(c.text)), c.expected) << c.name;
    }
}

TEST(DirhamPage, a_table_without_its_end_runs_to_the_end_of_the_page) {
    // The class attribute is the bare dynamic_contents_ref here, while page() adds a second class
    // to it; the table must be found in both forms.
    const std::string text = "<table class=\"dynamic_contents_ref\">" + header("10/05/2024") +
                             row("1 EURO (EUR)", {"10,1"});
    EXPECT_EQ(lines(RateFetcher::parseBAM(text)),
              (std::vector<std::string>{"EUR>MAD 10.1 2024-05-10 bam"}));
}

TEST(DirhamPage, reads_french_currency_names) {
    using Result = std::optional<std::pair<std::int64_t, std::string>>;
    // A result pairs the unit count with the currency code. The count must come first and fit
    // std::int64_t, which the twenty nines exceed, and upper or lower case makes no difference to
    // the name.
    const std::pair<const char*, Result> cases[] = {
        {"1 couronnes danoises", Result{{1, "DKK"}}},
        {"100 YENS JAPONAIS", Result{{100, "JPY"}}},
        {"1 DOLLAR U.S.A", Result{{1, "USD"}}},
        {"1 DOLLAR AUSTRALIEN", Result{{1, "AUD"}}},
        {"10 LIVRE GIBRALTAR", Result{{10, "GIP"}}},
        {"EURO", std::nullopt},
        {"10 PESO", std::nullopt},
        {"x EURO", std::nullopt},
        {" EURO", std::nullopt},
        {"1 ", std::nullopt},
        {"99999999999999999999 EURO", std::nullopt},
    };
    for (const auto& [label, expected] : cases) {
        EXPECT_EQ(RateFetcher::bamCurrency(label), expected) << label;
    }
}

} // namespace rate_page_test
} // namespace rz
