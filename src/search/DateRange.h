#pragma once

#include "core/LocalDate.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// A date phrase of the search line ("march 2024", "last month", "Q3",
// "FY2025") understood as a span of calendar days, both ends inclusive.
struct DateRange {
    LocalDate from;
    LocalDate to;
    std::string words; // what was understood, in the interface language

    bool operator==(const DateRange&) const = default;

    // Absent when the phrase is not recognised.
    static std::optional<DateRange> parse(std::string_view phrase, LocalDate today,
                                          int fiscalYearStartMonth);
    static DateRange monthRange(std::int64_t year, std::int64_t month);
    static LocalDate lastDay(std::int64_t year, std::int64_t month);
    // Clamped to the calendar's first and last day.
    static LocalDate adding(std::int64_t days, LocalDate day);
    // The month's short name for the words.
    static std::string shortName(int month);
    // A day as the words show it ("5 Mar 2026" in English).
    static std::string longDate(LocalDate day);
    // A date written among the free words of the search line, one word to a
    // string: a whole day ("2018-10-18", "18/10/2018", "18.10.2018"), a day
    // with a month word ("18 Oct", "Oct 18 2018") or a month word with its
    // year ("February 2018"). A lone year or month word is not one: there it
    // is as likely a number or a name. A day without its year is the latest
    // such day up to `today`.
    static std::optional<DateRange> amongWords(const std::vector<std::string>& words,
                                               LocalDate today);
    // English and French month words (lower case) to month numbers.
    static const std::map<std::string, int>& months();
};

} // namespace rz
