/*
 * Checks that a calendar date holds a real day from year 1 to 9999, however it is made: from year,
 * month and day, from ISO text, from a day count or from JSON. The tests build their dates through
 * one short helper and mostly run tables of inputs beside expected results, printing the input
 * when a row fails. Known day numbers fix the count to the calendar, and a walk through the whole
 * range then ties counting, ordering, month ends and ISO text together. The tests share no state
 * and can run in any order.
 */
#include "core/LocalDate.h"

#include "core/Error.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rz {
namespace local_date_test {

// Takes real days only: for an impossible one make() gives no value and value() throws, so a
// mistyped date in a table fails its test instead of passing unnoticed.
LocalDate day(std::int64_t y, std::int64_t m, std::int64_t d) {
    return LocalDate::make(y, m, d).value();
}

TEST(LocalDate, make_accepts_only_real_days_in_years_1_to_9999) {
    // Century years tell the leap rule apart: 2000 divides by 400 and has a 29 February, 1900
    // divides only by 100 and has none.
    struct Case {
        std::int64_t year, month, day;
        bool valid;
    } cases[] = {
        {2024, 2, 29, true},  {2000, 2, 29, true},  {2023, 2, 29, false}, {1900, 2, 29, false},
        {10000, 1, 1, false}, {0, 1, 1, false},     {1, 1, 1, true},      {9999, 12, 31, true},
        {2025, 4, 31, false}, {2025, 13, 1, false}, {2025, 0, 1, false},  {2025, 1, 0, false},
        {-5, 1, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalDate::make(c.year, c.month, c.day).has_value(), c.valid)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(LocalDate, days_in_month_treats_numbers_outside_the_year_as_31) {
    EXPECT_EQ(LocalDate::daysIn(13, 2025), 31);
    EXPECT_EQ(LocalDate::daysIn(0, 2025), 31);
    EXPECT_EQ(LocalDate::daysIn(2, 2024), 29);
    EXPECT_EQ(LocalDate::daysIn(2, 2100), 28);
    EXPECT_EQ(LocalDate::daysIn(9, 2025), 30);
}

TEST(LocalDate, iso_text_is_padded_and_read_strictly) {
    EXPECT_EQ(day(987, 3, 5).iso(), "0987-03-05");
    EXPECT_EQ(day(1, 1, 1).iso(), "0001-01-01");
    EXPECT_EQ(day(1, 1, 1).yearMonth(), "0001-01");
    EXPECT_EQ(day(2025, 2, 7).description(), "2025-02-07");

    // Fields have fixed widths of 4, 2 and 2 characters, and a plus sign may take the place of a
    // leading digit: "+999" is year 999 and "+1" is month 1, while "2025-1-05" is too short. An
    // empty expected value means the text is refused.
    struct Case {
        std::string text;
        std::optional<LocalDate> expected;
    } cases[] = {
        {"2025-01-05", day(2025, 1, 5)},
        {"2024-02-29", day(2024, 2, 29)},
        {"+999-01-05", day(999, 1, 5)},
        {"2025-+1-05", day(2025, 1, 5)},
        {"2025-1-05", std::nullopt},
        {"25-01-05", std::nullopt},
        {"2025-01-05T10:00", std::nullopt},
        {"2025/01/05", std::nullopt},
        {"", std::nullopt},
        {"2025--01", std::nullopt},
        {"-2025-01-05", std::nullopt},
        {"2025-01-05-", std::nullopt},
        {"2025-01-05 ", std::nullopt},
        {"２０２５-01-05", std::nullopt},
        {"2025-02-29", std::nullopt},
        {"2025-13-01", std::nullopt},
        {"0000-01-01", std::nullopt},
        {"2025-00-10", std::nullopt},
        {"20a5-01-05", std::nullopt},
        {"2025- 1-05", std::nullopt},
        {"+-25-01-05", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalDate::fromIso(c.text), c.expected) << c.text;
    }
}

TEST(LocalDate, last_of_month_follows_leap_years) {
    EXPECT_EQ(day(2024, 2, 3).lastOfMonth(), day(2024, 2, 29));
    EXPECT_EQ(day(2023, 2, 3).lastOfMonth(), day(2023, 2, 28));
    EXPECT_EQ(day(2025, 12, 31).lastOfMonth(), day(2025, 12, 31));
}

TEST(LocalDate, adding_days_crosses_months_and_years_and_ignores_counts_below_one) {
    // From 25 February, seven days reach 3 March in 2024, with four days left in the month, but 4
    // March in 2023, with three. Past the end of the range the result stops at 9999-12-31 instead
    // of failing.
    struct Case {
        LocalDate from;
        std::int64_t days;
        LocalDate expected;
    } cases[] = {
        {day(2024, 2, 25), 7, day(2024, 3, 3)},   {day(2023, 2, 25), 7, day(2023, 3, 4)},
        {day(2025, 12, 28), 7, day(2026, 1, 4)},  {day(2024, 2, 28), 1, day(2024, 2, 29)},
        {day(2025, 1, 31), 1, day(2025, 2, 1)},   {day(2025, 3, 10), 0, day(2025, 3, 10)},
        {day(2025, 3, 10), -5, day(2025, 3, 10)}, {day(9999, 12, 30), 7, day(9999, 12, 31)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.from.addingDays(c.days), c.expected) << c.from.iso() << " + " << c.days;
    }
}

// Day 0 is 1 January 1970 and earlier days are negative. For 2000-03-01: 30 years of 365 days, 7
// leap days and the 60 days of January and February give 11017.
TEST(LocalDate, day_numbers_match_known_days) {
    struct Case {
        LocalDate date;
        std::int64_t number;
    } cases[] = {
        {day(1970, 1, 1), 0},      {day(1970, 1, 2), 1},         {day(1969, 12, 31), -1},
        {day(2000, 3, 1), 11017},  {day(9999, 12, 31), 2932896}, {day(1, 1, 1), -719162},
        {day(2024, 2, 29), 19782}, {day(1582, 10, 15), -141427},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.date.dayNumber(), c.number) << c.date.iso();
        EXPECT_EQ(LocalDate::fromDayNumber(c.number), c.date) << c.number;
    }
}

TEST(LocalDate, day_numbers_are_a_bijection_over_the_whole_range) {
    LocalDate previous = LocalDate::fromDayNumber(LocalDate::firstDayNumber);
    EXPECT_EQ(previous, day(1, 1, 1));
    for (std::int64_t n = LocalDate::firstDayNumber + 1; n <= LocalDate::lastDayNumber; ++n) {
        LocalDate date = LocalDate::fromDayNumber(n);
        // The loop runs over three million times, so these are ASSERTs: the first mismatch ends
        // the test instead of flooding the output.
        ASSERT_EQ(date.dayNumber(), n);
        ASSERT_LT(previous, date);
        // The next day is either the next day of the month or the first of the next month.
        bool nextInMonth = date.year() == previous.year() && date.month() == previous.month() &&
                           date.day() == previous.day() + 1;
        bool firstOfNext = date.day() == 1 && previous == previous.lastOfMonth();
        ASSERT_TRUE(nextInMonth || firstOfNext) << previous.iso() << " -> " << date.iso();
        ASSERT_EQ(LocalDate::fromIso(date.iso()), date);
        previous = date;
    }
}

TEST(LocalDate, orders_chronologically_and_hashes_by_fields) {
    EXPECT_LT(day(2025, 1, 31), day(2025, 2, 1));
    EXPECT_GT(day(2026, 1, 1), day(2025, 12, 31));
    EXPECT_EQ(day(2025, 3, 4), day(2025, 3, 4));
    // Only equal dates are compared, since different dates may share a hash.
    EXPECT_EQ(std::hash<LocalDate>{}(day(2025, 3, 4)), std::hash<LocalDate>{}(day(2025, 3, 4)));
}

TEST(LocalDate, codes_as_one_text_and_rejects_impossible_days) {
    nlohmann::json j = day(2025, 2, 7);
    EXPECT_EQ(j, "2025-02-07");
    EXPECT_EQ(j.get<LocalDate>(), day(2025, 2, 7));
    try {
        nlohmann::json("2025-02-30").get<LocalDate>();
        FAIL() << "decoded an impossible day";
    } catch (const DataCorrupted& error) {
        EXPECT_EQ(error.description(), "Not a yyyy-mm-dd date: 2025-02-30");
    }
}

} // namespace local_date_test
} // namespace rz
