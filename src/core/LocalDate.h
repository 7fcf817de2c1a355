#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// A calendar day without time of day or zone, always valid: 0001-01-01 to
// 9999-12-31 in the proleptic Gregorian calendar. Its text form is
// "yyyy-mm-dd"; its day number counts days from 1970-01-01.
class LocalDate {
public:
    static constexpr std::int64_t firstDayNumber = -719162; // 0001-01-01
    static constexpr std::int64_t lastDayNumber = 2932896;  // 9999-12-31

    // Absent unless the three numbers name a real day in years 1 to 9999.
    static std::optional<LocalDate> make(std::int64_t year, std::int64_t month, std::int64_t day);
    // Strict "yyyy-mm-dd" (4, 2 and 2 characters between "-"); absent on any deviation.
    static std::optional<LocalDate> fromIso(std::string_view text);
    // Length of a month; 31 for month numbers outside 1 to 12.
    static std::int64_t daysIn(std::int64_t month, std::int64_t year);
    // Precondition: firstDayNumber <= n <= lastDayNumber.
    static LocalDate fromDayNumber(std::int64_t n);

    std::int64_t year() const { return year_; }
    std::int64_t month() const { return month_; }
    std::int64_t day() const { return day_; }

    std::string iso() const;
    std::string description() const { return iso(); }
    std::string yearMonth() const;
    LocalDate lastOfMonth() const;
    // The day `days` later; the day itself for days <= 0. A result past
    // 9999-12-31 stays on that last day.
    LocalDate addingDays(std::int64_t days) const;
    std::int64_t dayNumber() const;

    bool operator==(const LocalDate&) const = default;
    auto operator<=>(const LocalDate&) const = default;

private:
    LocalDate(std::int64_t year, std::int64_t month, std::int64_t day)
        : year_(year), month_(month), day_(day) {}

    std::int64_t year_;
    std::int64_t month_;
    std::int64_t day_;
};

// Reads a coded day; throws DataCorrupted("Not a yyyy-mm-dd date: " + text).
LocalDate decodeLocalDate(std::string_view text);

} // namespace rz

template <>
struct std::hash<rz::LocalDate> {
    std::size_t operator()(const rz::LocalDate& date) const noexcept;
};

// Coded as one text value, its iso form.
template <>
struct nlohmann::adl_serializer<rz::LocalDate> {
    template <typename BasicJson>
    static rz::LocalDate from_json(const BasicJson& j) {
        return rz::decodeLocalDate(j.template get<std::string>());
    }
    template <typename BasicJson>
    static void to_json(BasicJson& j, const rz::LocalDate& date) {
        j = date.iso();
    }
};
