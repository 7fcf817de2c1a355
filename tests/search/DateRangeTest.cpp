/*
 * Checks how a phrase is read into a first day, a last day and a wording. The spans are compared
 * with dates that Python works out from expressions in the table, so month lengths and leap years
 * do not rest on the code under test. Refused phrases and wordings are held against fixed lists.
 * Each test passes in the current day, which keeps the expected results the same whenever it runs.
 */
#include "search/DateRange.h"

#include "Oracle.h"

#include <gtest/gtest.h>

namespace date_range_test {

using rz::DateRange;
using rz::LocalDate;

TEST(DateRange, spans_agree_with_pythons_datetime) {
    // phrase, today, fiscal-year start month, then the span as Python reckons it.
    const struct {
        // A month without a year means the latest one that has begun: on 10 February 2026 "march"
        // is March 2025, but "feb" is February 2026. Numeric dates with the year last are read day
        // first. A short year counts as 2026 in "5-3-26", yet "march 26" is the year 26.
        std::string phrase;
        // The days are picked for their borders: from 31 January "last month" goes back into the
        // previous year, and the day before 1 March 2024 is 29 February.
        std::string today;
        // The month, from 1 to 12, in which the fiscal year starts. The year is named after the
        // one it ends in: with 4, fy2026 runs from 1 April 2025 to 31 March 2026, and with 1 it is
        // the calendar year.
        int fiscal;
        std::string from;
        // The last day belongs to the span, so "last week" on 3 January 2026 covers eight days,
        // from 27 December to 3 January.
        std::string to;
    } cases[] = {
        {"march", "2026-02-10", 1, "date(2025, 3, 1)", "last_day(2025, 3)"},
        {"feb", "2026-02-10", 1, "date(2026, 2, 1)", "last_day(2026, 2)"},
        {"last month", "2026-02-10", 1, "date(2026, 1, 1)", "last_day(2026, 1)"},
        {"last month", "2026-01-31", 1, "date(2025, 12, 1)", "last_day(2025, 12)"},
        {"this month", "2024-02-29", 1, "date(2024, 2, 1)", "last_day(2024, 2)"},
        {"  Today ", "2026-02-10", 1, "today", "today"},
        {"yesterday", "2024-03-01", 1, "today - timedelta(1)", "today - timedelta(1)"},
        {"last week", "2026-01-03", 1, "today - timedelta(7)", "today"},
        {"last_30_days", "2024-03-15", 1, "today - timedelta(30)", "today"},
        {"this year", "2026-07-04", 1, "date(2026, 1, 1)", "date(2026, 12, 31)"},
        {"this quarter", "2026-08-31", 1, "date(2026, 7, 1)", "last_day(2026, 9)"},
        {"2026-03-05", "2026-02-10", 1, "date(2026, 3, 5)", "date(2026, 3, 5)"},
        {"05/03/2026", "2026-02-10", 1, "date(2026, 3, 5)", "date(2026, 3, 5)"},
        {"5-3-26", "2026-02-10", 1, "date(2026, 3, 5)", "date(2026, 3, 5)"},
        {"5 3 2026", "2026-02-10", 1, "date(2026, 3, 5)", "date(2026, 3, 5)"},
        {"29/2/24", "2026-02-10", 1, "date(2024, 2, 29)", "date(2024, 2, 29)"},
        {"2026", "2026-02-10", 1, "date(2026, 1, 1)", "date(2026, 12, 31)"},
        {"2026-03", "2026-02-10", 1, "date(2026, 3, 1)", "last_day(2026, 3)"},
        {"2026 3", "2026-02-10", 1, "date(2026, 3, 1)", "last_day(2026, 3)"},
        {"2026/02", "2026-02-10", 1, "date(2026, 2, 1)", "last_day(2026, 2)"},
        {"march 2026", "2026-02-10", 1, "date(2026, 3, 1)", "last_day(2026, 3)"},
        {"mars 2026", "2026-02-10", 1, "date(2026, 3, 1)", "last_day(2026, 3)"},
        {"Mar. 2026", "2026-02-10", 1, "date(2026, 3, 1)", "last_day(2026, 3)"},
        {"déc 2025", "2026-02-10", 1, "date(2025, 12, 1)", "last_day(2025, 12)"},
        {"fevrier 2000", "2026-02-10", 1, "date(2000, 2, 1)", "last_day(2000, 2)"},
        {"march 26", "2026-02-10", 1, "date(26, 3, 1)", "last_day(26, 3)"},
        {"march foo", "2026-02-10", 1, "date(2026, 3, 1)", "last_day(2026, 3)"},
        {"q3 2026", "2020-01-01", 1, "date(2026, 7, 1)", "last_day(2026, 9)"},
        {"Q3-2026", "2020-01-01", 1, "date(2026, 7, 1)", "last_day(2026, 9)"},
        {"2026 q3", "2020-01-01", 1, "date(2026, 7, 1)", "last_day(2026, 9)"},
        {"t3 2026", "2020-01-01", 1, "date(2026, 7, 1)", "last_day(2026, 9)"},
        {"q1", "2026-02-10", 1, "date(2026, 1, 1)", "last_day(2026, 3)"},
        {"q3 26", "2026-02-10", 1, "date(2026, 7, 1)", "last_day(2026, 9)"},
        {"fy2026", "2026-02-10", 1, "date(2026, 1, 1)", "date(2026, 12, 31)"},
        {"fy2026", "2026-02-10", 4, "date(2025, 4, 1)", "date(2026, 4, 1) - timedelta(1)"},
        {"fy2025", "2026-02-10", 3, "date(2024, 3, 1)", "date(2025, 3, 1) - timedelta(1)"},
        {"fy2024", "2026-02-10", 12, "date(2023, 12, 1)", "date(2024, 12, 1) - timedelta(1)"},
    };
    nlohmann::json request = nlohmann::json::array();
    for (const auto& c : cases) {
        // Three strings in braces make a JSON array. The fiscal month is not sent, because the
        // expressions already allow for it.
        request.push_back({c.today, c.from, c.to});
    }
    const auto oracle = rz::search_oracle::ask({{"dates", request}});
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.phrase + " on " + c.today);
        const auto range = DateRange::parse(c.phrase, *LocalDate::fromIso(c.today), c.fiscal);
        ASSERT_TRUE(range);
        // The answer for a case holds the first day at index 0 and the last day at index 1, both
        // as ISO text.
        EXPECT_EQ(range->from.iso(), oracle["dates"][i][0].get<std::string>());
        EXPECT_EQ(range->to.iso(), oracle["dates"][i][1].get<std::string>());
    }
}

TEST(DateRange, phrases_not_recognised) {
    const auto today = *LocalDate::make(2026, 2, 10);
    // Many of these are near misses of accepted forms. "03/15/2026" would need a month 15,
    // "2026-3-5" lacks the leading zeros, "2026 march" has the year before the name, and "last 7
    // days" is refused although "last 30 days" is accepted.
    for (const std::string phrase :
         {"",          "   ",          "2026/03/05",   "2026-3-5",    "03/15/2026",
          "03/2026",   "2026 march",   "3 march 2026", "q5 2026",     "fy 2026",
          "fy",        "0000",         "march 0",      "fy0",         "q1 10000",
          "this week", "last quarter", "last year",    "last 7 days", "fevr 2026"}) {
        EXPECT_FALSE(DateRange::parse(phrase, today, 1)) << phrase;
    }
    // The phrase itself is accepted elsewhere; here the start month 13 alone makes the parser
    // refuse it.
    EXPECT_FALSE(DateRange::parse("fy2026", today, 13));
}

TEST(DateRange, words) {
    const auto today = *LocalDate::make(2026, 2, 10);
    const struct {
        std::string phrase;
        int fiscal;
        // The escapes are no-break spaces, which hold a date together on one line and would look
        // like ordinary spaces if typed directly.
        std::string words;
    } cases[] = {
        {"october 2026", 1, "1–31 Oct 2026"},
        {"feb", 1, "1–28 Feb 2026"},
        {"2026-03-05", 1, "5\u00A0Mar\u00A02026"},
        {"q3 2026", 1, "Q3 2026"},
        {"this year", 1, "2026"},
        {"last week", 1, "the last 7 days"},
        {"last 30 days", 1, "the last 30 days"},
        {"today", 1, "today"},
        {"fy2026", 1, "FY2026"},
        {"fy2026", 4, "FY2026: 1\u00A0Apr\u00A02025 – 31\u00A0Mar\u00A02026"},
    };
    for (const auto& c : cases) {
        // A fiscal year starting in January needs no dates in its wording. Starting in April it
        // differs from the calendar year, so its first and last day are spelled out.
        const auto range = DateRange::parse(c.phrase, today, c.fiscal);
        ASSERT_TRUE(range) << c.phrase;
        EXPECT_EQ(range->words, c.words) << c.phrase;
    }
}

} // namespace date_range_test
