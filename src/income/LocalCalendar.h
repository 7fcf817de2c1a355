#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// The Gregorian calendar of one time zone: the local day and clock time of an
// instant, and the instants of local days and clock times, across
// daylight-saving changes. A clock time that a change skips stands for the
// first instant after the gap; one that a change repeats, for its first
// occurrence.
class LocalCalendar {
public:
    // The calendar of an IANA time-zone id ("Europe/Paris"); none for an id
    // the time-zone data does not know.
    static std::optional<LocalCalendar> named(std::string_view zoneId);
    static LocalCalendar utc();

    const std::string& zoneId() const { return zoneId_; }

    // Hours and minutes of the local clock at `instant`; none when the
    // calendar cannot tell.
    std::optional<std::int64_t> minuteOfDay(Instant instant) const;
    std::optional<LocalDate> day(Instant instant) const;
    // The first instant of the local day.
    std::optional<Instant> startOfDay(LocalDate date) const;
    // The instant the local clock shows `minute` minutes after midnight on
    // `date`.
    std::optional<Instant> at(LocalDate date, std::int64_t minute) const;
    // The same local clock time `days` days later.
    std::optional<Instant> addingDays(Instant instant, std::int64_t days) const;

    bool operator==(const LocalCalendar&) const = default;

private:
    explicit LocalCalendar(std::string zoneId) : zoneId_(std::move(zoneId)) {}

    std::string zoneId_;
};

} // namespace rz
