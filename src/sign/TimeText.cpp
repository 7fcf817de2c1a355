/*
 * Converts between an Instant and the fixed digit strings for UTC times. Both directions take the
 * same two choices, the year's digits and the closing Z, so a text reads back only with the
 * choices it was written with. Written text drops fractions of a second, and reading is strict
 * about length, digits and calendar.
 */
#include "sign/TimeText.h"

#include <chrono>
#include <fmt/format.h>

namespace rz {
namespace {

// The caller must make sure at + count lies within the text; read does so by checking the length
// first.
std::optional<int> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t index = at; index < at + count; ++index) {
        const char c = text[index];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

std::string TimeText::written(Instant instant, int yearDigits, bool zoneLetter) {
    using namespace std::chrono;
    // floor goes to the earlier second even before 1970, where a plain cast would go towards zero
    // and give a later one.
    const auto whole = floor<seconds>(instant);
    const auto dayStart = floor<days>(whole);
    const year_month_day date(dayStart);
    const hh_mm_ss clock(whole - dayStart);
    int year = static_cast<int>(date.year());
    if (yearDigits == 2) {
        year %= 100;
    }
    return fmt::format("{:0{}}{:02}{:02}{:02}{:02}{:02}{}", year, yearDigits,
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                       zoneLetter ? "Z" : "");
}

std::optional<Instant> TimeText::read(std::string_view text, int yearDigits, bool zoneLetter) {
    using namespace std::chrono;
    // Four year digits and a Z make 4 + 10 + 1 = 15 characters.
    const std::size_t size = static_cast<std::size_t>(yearDigits) + 10 + (zoneLetter ? 1 : 0);
    if (text.size() != size || (zoneLetter && text.back() != 'Z')) {
        return std::nullopt;
    }
    const auto y = static_cast<std::size_t>(yearDigits);
    const auto yearValue = digitsAt(text, 0, y);
    const auto monthValue = digitsAt(text, y, 2);
    const auto dayValue = digitsAt(text, y + 2, 2);
    const auto hourValue = digitsAt(text, y + 4, 2);
    const auto minuteValue = digitsAt(text, y + 6, 2);
    const auto secondValue = digitsAt(text, y + 8, 2);
    if (!yearValue || !monthValue || !dayValue || !hourValue || !minuteValue || !secondValue) {
        return std::nullopt;
    }
    int fullYear = *yearValue;
    if (yearDigits == 2) {
        fullYear += fullYear < 50 ? 2000 : 1900;
    } else if (fullYear == 0) {
        return std::nullopt;
    }
    const year_month_day date{year(fullYear), month(static_cast<unsigned>(*monthValue)),
                              day(static_cast<unsigned>(*dayValue))};
    // Has to precede sys_days, which would carry 30 February 2023 over to 2 March. A second of 60
    // is refused too.
    if (!date.ok() || *hourValue > 23 || *minuteValue > 59 || *secondValue > 59) {
        return std::nullopt;
    }
    const auto time =
        sys_days(date) + hours(*hourValue) + minutes(*minuteValue) + seconds(*secondValue);
    if (const auto instant = instantWithinRange(time)) {
        return instant;
    }
    // A time beyond what an Instant holds stands at the nearer end of the
    // range: a certificate that never expires says 31 December 9999, and it
    // must still read as valid until far in the future.
    return time < sys_seconds{} ? Instant::min() : Instant::max();
}

} // namespace rz
