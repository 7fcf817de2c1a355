/*
 * Turns days and instants into the short texts used in duplicate sentences and origin lines.
 * shortDate and time first convert the instant to the wall clock of the current time zone, while
 * longDate takes a day that needs no conversion. Both date texts prefer the locale's pattern and
 * fall back to English month names, as in “12 Nov 2026”.
 */
#include "core/Localized.h"
#include "ledger/Duplicates.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

namespace rz {
namespace {

constexpr std::array<std::string_view, 12> dupMonthAbbreviations{
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// An instant on this computer's clock: its Gregorian day, hour and minute in
// the current time zone.
struct DupWallClock {
    std::optional<LocalDate> day;
    std::int64_t hour = 0;
    std::int64_t minute = 0;
};

DupWallClock duplicateWallClock(Instant instant) {
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the zone that createDefault allocates and deletes it, so it must not be
    // freed here.
    icu::GregorianCalendar calendar(icu::TimeZone::createDefault(), status);
    // floor rounds towards the past, so an instant before 1970 isn't moved forward by up to a
    // millisecond.
    const auto milliseconds =
        std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count();
    calendar.setTime(static_cast<UDate>(milliseconds), status);
    DupWallClock clock;
    const auto year = calendar.get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, so January needs the added 1.
    const auto month = calendar.get(UCAL_MONTH, status) + 1;
    const auto day = calendar.get(UCAL_DATE, status);
    clock.hour = calendar.get(UCAL_HOUR_OF_DAY, status);
    clock.minute = calendar.get(UCAL_MINUTE, status);
    // ICU calls do nothing once status holds an error, so one test covers every call above. After
    // an error day stays empty, and shortDate returns an empty text.
    if (U_SUCCESS(status)) {
        clock.day = LocalDate::make(year, month, day);
    }
    return clock;
}

std::string dupEnglishDay(const LocalDate& day) {
    return std::to_string(day.day()) + " " + std::string(dupMonthAbbreviations[day.month() - 1]);
}

} // namespace

// The days below are filled into sentences: each stays whole on its line.
std::string Duplicates::longDate(LocalDate day) {
    if (const auto format = localFormat("dMMMyyyy", "UTC")) {
        if (auto text = (*format)(day)) {
            return Interface::unbroken(*text);
        }
    }
    return Interface::unbroken(dupEnglishDay(day) + " " + std::to_string(day.year()));
}

std::string Duplicates::shortDate(Instant instant) {
    const auto clock = duplicateWallClock(instant);
    if (!clock.day) {
        return {};
    }
    // The local day written in UTC is the instant's day in the local zone.
    if (const auto format = localFormat("dMMM", "UTC")) {
        if (auto text = (*format)(*clock.day)) {
            return Interface::unbroken(*text);
        }
    }
    return Interface::unbroken(dupEnglishDay(*clock.day));
}

std::string Duplicates::time(Instant instant) {
    const auto clock = duplicateWallClock(instant);
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(clock.hour),
                  static_cast<long long>(clock.minute));
    return text;
}

} // namespace rz
