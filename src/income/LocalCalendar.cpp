#include "income/LocalCalendar.h"

#include <memory>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

// ICU counts milliseconds from 1970 as a double; instants here are whole
// milliseconds or finer, and the range of Instant fits its 53 bits.
UDate toUDate(Instant instant) {
    return static_cast<UDate>(
        std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count());
}

std::optional<Instant> fromUDate(UDate date) {
    return instantWithinRange(std::chrono::sys_time<std::chrono::milliseconds>(
        std::chrono::milliseconds(static_cast<std::int64_t>(date))));
}

// A fresh calendar for one computation: ICU calendars keep state and are not
// to be shared between threads.
std::unique_ptr<icu::GregorianCalendar> calendarOf(const std::string& zoneId) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId)), status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // Proleptic Gregorian throughout, as LocalDate is.
    calendar->setGregorianChange(-1e300, status);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return calendar;
}

} // namespace

std::optional<LocalCalendar> LocalCalendar::named(std::string_view zoneId) {
    const icu::UnicodeString id = icu::UnicodeString::fromUTF8(
        icu::StringPiece(zoneId.data(), static_cast<int32_t>(zoneId.size())));
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    if (!zone) {
        return std::nullopt;
    }
    // An unknown id gives the unknown zone, whose id differs from it.
    icu::UnicodeString found;
    zone->getID(found);
    if (found != id) {
        return std::nullopt;
    }
    return LocalCalendar(std::string(zoneId));
}

LocalCalendar LocalCalendar::utc() {
    return LocalCalendar("UTC");
}

std::optional<std::int64_t> LocalCalendar::minuteOfDay(Instant instant) const {
    const auto calendar = calendarOf(zoneId_);
    if (!calendar) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(instant), status);
    const std::int64_t hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    const std::int64_t minute = calendar->get(UCAL_MINUTE, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return hour * 60 + minute;
}

std::optional<LocalDate> LocalCalendar::day(Instant instant) const {
    const auto calendar = calendarOf(zoneId_);
    if (!calendar) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(instant), status);
    const std::int64_t year = calendar->get(UCAL_EXTENDED_YEAR, status);
    const std::int64_t month = calendar->get(UCAL_MONTH, status) + 1;
    const std::int64_t dayOfMonth = calendar->get(UCAL_DATE, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return LocalDate::make(year, month, dayOfMonth);
}

std::optional<Instant> LocalCalendar::startOfDay(LocalDate date) const {
    return at(date, 0);
}

std::optional<Instant> LocalCalendar::at(LocalDate date, std::int64_t minute) const {
    const auto calendar = calendarOf(zoneId_);
    if (!calendar || minute < 0 || minute >= 24 * 60) {
        return std::nullopt;
    }
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, static_cast<int32_t>(date.year()));
    calendar->set(UCAL_MONTH, static_cast<int32_t>(date.month() - 1));
    calendar->set(UCAL_DATE, static_cast<int32_t>(date.day()));
    calendar->set(UCAL_HOUR_OF_DAY, static_cast<int32_t>(minute / 60));
    calendar->set(UCAL_MINUTE, static_cast<int32_t>(minute % 60));
    UErrorCode status = U_ZERO_ERROR;
    const UDate time = calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return fromUDate(time);
}

std::optional<Instant> LocalCalendar::addingDays(Instant instant, std::int64_t days) const {
    const auto calendar = calendarOf(zoneId_);
    if (!calendar || days < INT32_MIN || days > INT32_MAX) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(toUDate(instant), status);
    calendar->add(UCAL_DATE, static_cast<int32_t>(days), status);
    const UDate time = calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return fromUDate(time);
}

} // namespace rz
