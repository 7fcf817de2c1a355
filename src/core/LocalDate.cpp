/*
 * Checks, reads, writes and shifts calendar days. Dates from outside go through make, which
 * fromIso and fromDayNumber also end in, so the range rules stand in one place. Day arithmetic
 * turns a date into a day number, adds, and turns it back; dayNumber and fromDayNumber are
 * inverses and must change together.
 */
#include "core/LocalDate.h"

#include "core/Error.h"

#include <fmt/format.h>

namespace rz {
namespace {

// The ordinary integer reading: an optional sign, then at least one ASCII digit.
std::optional<std::int64_t> readInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0'); // at most four characters: no overflow
    }
    return negative ? -value : value;
}

bool isLeapYear(std::int64_t year) {
    // 2024 and 2000 are leap years, 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

} // namespace

std::int64_t LocalDate::daysIn(std::int64_t month, std::int64_t year) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

std::optional<LocalDate> LocalDate::make(std::int64_t year, std::int64_t month, std::int64_t day) {
    // The month is checked before daysIn is asked, since that answers 31 for a month that does not
    // exist.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysIn(month, year)) {
        return std::nullopt;
    }
    return LocalDate(year, month, day);
}

std::optional<LocalDate> LocalDate::fromIso(std::string_view text) {
    std::string_view pieces[3];
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t dash = text.find('-', start);
        // Stops a fourth piece before it is written past the array, so "2024-02-29-" is absent.
        if (count == 3) {
            return std::nullopt;
        }
        pieces[count++] = text.substr(start, dash == std::string_view::npos ? dash : dash - start);
        if (dash == std::string_view::npos) {
            break;
        }
        start = dash + 1;
    }
    // These lengths also keep readInteger within the four characters its arithmetic relies on.
    if (count != 3 || pieces[0].size() != 4 || pieces[1].size() != 2 || pieces[2].size() != 2) {
        return std::nullopt;
    }
    auto year = readInteger(pieces[0]);
    auto month = readInteger(pieces[1]);
    auto day = readInteger(pieces[2]);
    if (!year || !month || !day) {
        return std::nullopt;
    }
    return make(*year, *month, *day);
}

std::string LocalDate::iso() const {
    return fmt::format("{:04}-{:02}-{:02}", year_, month_, day_);
}

std::string LocalDate::yearMonth() const {
    return fmt::format("{:04}-{:02}", year_, month_);
}

LocalDate LocalDate::lastOfMonth() const {
    // Needs no check by make: year and month come from a valid date, and daysIn gives a day that
    // exists.
    return LocalDate(year_, month_, daysIn(month_, year_));
}

LocalDate LocalDate::addingDays(std::int64_t days) const {
    if (days <= 0) {
        return *this;
    }
    const std::int64_t number = dayNumber();
    // Compares with the room left instead of adding first, so a huge `days` cannot overflow. From
    // 9999-12-30 the room is 1, and adding 5 gives 9999-12-31.
    return fromDayNumber(days > lastDayNumber - number ? lastDayNumber : number + days);
}

std::int64_t LocalDate::dayNumber() const {
    // Counts from 0000-03-01 so that the leap day ends the computed year.
    const std::int64_t y = month_ <= 2 ? year_ - 1 : year_;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // March is month 0 and February month 11. The next line turns that into the days before the
    // month: for April, (153 * 1 + 2) / 5 = 31.
    const std::int64_t mp = (month_ + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + day_ - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days. For 1970-01-01 era is 4 and doe 135080, together 719468, so
    // the result is 0.
    return era * 146097 + doe - 719468;
}

LocalDate LocalDate::fromDayNumber(std::int64_t n) {
    const std::int64_t z = n + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: for doe 146096 it gives 145999 / 365 = 399, where 146000 would give year 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close a year counted from March, so they belong to the next calendar
    // year.
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    auto date = make(year, month, day);
    if (!date) {
        throw Error(fmt::format("day number {} is outside years 1 to 9999", n));
    }
    return *date;
}

LocalDate decodeLocalDate(std::string_view text) {
    if (auto date = LocalDate::fromIso(text)) {
        return *date;
    }
    throw DataCorrupted("Not a yyyy-mm-dd date: " + std::string(text));
}

} // namespace rz

std::size_t std::hash<rz::LocalDate>::operator()(const rz::LocalDate& date) const noexcept {
    // Uses the same three fields as operator==, so equal dates hash alike.
    std::size_t h = std::hash<std::int64_t>{}(date.year());
    h = h * 31 + std::hash<std::int64_t>{}(date.month());
    return h * 31 + std::hash<std::int64_t>{}(date.day());
}
