/*
 * Checks how PeriodCalendar turns a day into period bounds, names a period, and finds or creates
 * its row. The first two tests need no store: one takes bounds from range() and feeds them to
 * label(), the other gives label() fixed bounds. The last one uses a business whose fiscal year
 * starts in April and calls period() inside a write, since it may insert a row.
 */
#include "ledger/PeriodCalendar.h"

#include "LedgerBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace period_calendar_test {

using ledger_books::day;
using Kind = PeriodRecord::Kind;

// One row of the table: the day asked about, the kind and the first month of the fiscal year, then
// the expected bounds, both inclusive, and the label.
struct RangeCase {
    std::string containing;
    Kind kind;
    std::int64_t fiscalStart;
    std::string start;
    std::string end;
    std::string label;
};

TEST(PeriodCalendar, ranges_and_labels_follow_the_fiscal_year) {
    const RangeCase cases[] = {
        {"2024-02-15", Kind::month, 1, "2024-02-01", "2024-02-29", "February 2024"},
        {"2025-12-31", Kind::month, 7, "2025-12-01", "2025-12-31", "December 2025"},
        {"2025-05-20", Kind::quarter, 1, "2025-04-01", "2025-06-30", "Q2 2025"},
        {"2025-12-01", Kind::quarter, 1, "2025-10-01", "2025-12-31", "Q4 2025"},
        {"2025-02-10", Kind::quarter, 4, "2025-01-01", "2025-03-31", "Q4 FY2024/25"},
        {"2025-04-01", Kind::quarter, 4, "2025-04-01", "2025-06-30", "Q1 FY2025/26"},
        // A quarter that spans two calendar years.
        {"2025-01-15", Kind::quarter, 11, "2024-11-01", "2025-01-31", "Q1 FY2024/25"},
        {"2024-12-15", Kind::quarter, 11, "2024-11-01", "2025-01-31", "Q1 FY2024/25"},
        {"2025-10-31", Kind::quarter, 11, "2025-08-01", "2025-10-31", "Q4 FY2024/25"},
        {"2099-12-31", Kind::quarter, 2, "2099-11-01", "2100-01-31", "Q4 FY2099/00"},
        // The setting never asks for years or custom spans; they give months.
        {"2025-03-09", Kind::year, 1, "2025-03-01", "2025-03-31", "2025"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.containing + " " + std::string(toRaw(c.kind)) + " from month " +
                     std::to_string(c.fiscalStart));
        // For 2025-02-10 with a fiscal year from April, the year began in April 2024 and its
        // quarters start in April, July, October and January. February is in the fourth, so the
        // bounds are 2025-01-01 to 2025-03-31 and the label is Q4 FY2024/25.
        const auto [start, end] = PeriodCalendar::range(day(c.containing), c.kind, c.fiscalStart);
        EXPECT_EQ(start.iso(), c.start);
        EXPECT_EQ(end.iso(), c.end);
        // range() gave a month for this kind, so these bounds don't fit a year label; the next
        // test checks year labels with full-year bounds.
        if (c.kind == Kind::year) {
            continue;
        }
        const auto period =
            PeriodRecord::create("p", "e", c.kind, start, end, PeriodRecord::Status::open, 0, 0);
        EXPECT_EQ(PeriodCalendar::label(period, c.fiscalStart), c.label);
    }
}

// Custom spans of whole calendar months are named by month, others by their ISO days: 2025-03-01
// to 2025-03-31 is March 2025, but ending on the 30th it shows both dates.
TEST(PeriodCalendar, year_and_custom_labels_look_only_at_their_bounds) {
    const struct {
        Kind kind;
        std::string start;
        std::string end;
        std::string label;
    } cases[] = {
        {Kind::year, "2099-01-01", "2099-12-31", "2099"},
        {Kind::year, "2099-07-01", "2100-06-30", "FY2099/00"},
        {Kind::year, "2024-04-01", "2025-03-31", "FY2024/25"},
        {Kind::custom, "2025-03-01", "2025-03-31", "March 2025"},
        {Kind::custom, "2025-03-01", "2025-05-31", "March – May 2025"},
        {Kind::custom, "2024-11-01", "2025-02-28", "November 2024 – February 2025"},
        {Kind::custom, "2025-03-01", "2025-03-30", "2025-03-01 – 2025-03-30"},
        {Kind::custom, "2025-03-05", "2025-04-04", "2025-03-05 – 2025-04-04"},
    };
    for (const auto& c : cases) {
        const auto period = PeriodRecord::create("p", "e", c.kind, day(c.start), day(c.end),
                                                 PeriodRecord::Status::open, 0, 0);
        // The fiscal year does not change these labels.
        EXPECT_EQ(PeriodCalendar::label(period, 4), c.label);
        EXPECT_EQ(PeriodCalendar::label(period, 1), c.label);
    }
}

TEST(PeriodCalendar, the_period_of_a_day_is_made_once_and_found_again) {
    ledger_books::Books books(Currency::eur(), 4);
    const auto entity = *books.read([&](Connection& connection) {
        return Record::fetchOne<EntityRecord>(connection, {books.entity});
    });
    const auto made = books.write([&](Connection& connection) {
        return PeriodCalendar::period(day("2025-02-10"), entity, Kind::quarter, connection,
                                      ledger_books::now());
    });
    EXPECT_EQ(made.startDate.iso(), "2025-01-01");
    EXPECT_EQ(made.endDate.iso(), "2025-03-31");
    EXPECT_EQ(made.status, PeriodRecord::Status::open);
    EXPECT_EQ(made.lastSeq, 0);
    EXPECT_EQ(made.supplementSeq, 0);

    // The last day of the quarter still belongs to it, so the row made for February is returned,
    // equal in full.
    const auto again = books.write([&](Connection& connection) {
        return PeriodCalendar::period(day("2025-03-31"), entity, Kind::quarter, connection,
                                      ledger_books::now());
    });
    EXPECT_EQ(again, made);
    // 2025-01-31 also lies in the quarter just made, but the lookup goes by kind too, so the month
    // gets its own row.
    const auto month = books.write([&](Connection& connection) {
        return PeriodCalendar::period(day("2025-01-31"), entity, Kind::month, connection,
                                      ledger_books::now());
    });
    EXPECT_NE(month.id, made.id);
    // Three calls leave two rows, one quarter and one month, and making a period records no event.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM period"), 2);
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM event"), 0);
}

} // namespace period_calendar_test
} // namespace rz
