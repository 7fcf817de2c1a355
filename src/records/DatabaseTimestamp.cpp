/*
 * Converts between an Instant and its UTC texts. Writing splits the instant into calendar fields
 * and formats them; reading checks the fixed positions, turns the date and time into seconds since
 * 1970, and adds the fraction last, after a range check. Malformed or unrepresentable text gives
 * an absent result, not an exception.
 */
#include "records/DatabaseTimestamp.h"

#include "core/LocalDate.h"

#include <chrono>
#include <cstdint>
#include <fmt/format.h>
#include <limits>

namespace rz {

namespace {

using std::chrono::duration_cast;
using std::chrono::floor;
using Seconds = std::chrono::seconds;

struct Fields {
    std::int64_t year, month, day, hour, minute, second;
};

Fields fieldsOf(Instant instant) {
    // Floors toward the past, so times before 1970 keep fields in range: a quarter second before
    // the epoch becomes 1969-12-31 23:59:59, where truncation toward zero would give 1970-01-01
    // 00:00:00.
    const auto seconds = floor<Seconds>(instant);
    const auto day = floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(seconds - day);
    return {int(date.year()),     unsigned(date.month()), unsigned(date.day()),
            time.hours().count(), time.minutes().count(), time.seconds().count()};
}

// Accepts ASCII digits only, no sign or space. On failure `value` may hold a partial number, so
// callers use it only after true.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, std::int64_t& value) {
    if (at + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Reads "yyyy-MM-dd?HH:mm:ss" where ? is `separator`; the seconds since the
// epoch, or absent.
std::optional<std::int64_t> readDateTime(std::string_view text, char separator) {
    std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // Only the first 19 characters are judged here; whatever follows is left to the caller. The
    // length test comes first because it makes the direct indexing valid.
    if (text.size() < 19 || !digitsAt(text, 0, 4, year) || text[4] != '-' ||
        !digitsAt(text, 5, 2, month) || text[7] != '-' || !digitsAt(text, 8, 2, day) ||
        text[10] != separator || !digitsAt(text, 11, 2, hour) || text[13] != ':' ||
        !digitsAt(text, 14, 2, minute) || text[16] != ':' || !digitsAt(text, 17, 2, second)) {
        return std::nullopt;
    }
    const auto date = LocalDate::make(year, month, day);
    // A leap second written as 60 is refused.
    if (!date || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return date->dayNumber() * 86400 + hour * 3600 + minute * 60 + second;
}

// An Instant counts nanoseconds in 64 bits: about 292 years either side of 1970.
std::optional<Instant> instantAt(std::int64_t seconds, std::int64_t nanoseconds) {
    // The limit is 9223372035, one whole second below the largest that fits, so adding a fraction
    // of up to 999999999 nanoseconds cannot overflow.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1'000'000'000 - 1;
    if (seconds > limit || seconds < -limit) {
        return std::nullopt;
    }
    return Instant(std::chrono::nanoseconds(seconds * 1'000'000'000 + nanoseconds));
}

} // namespace

namespace DatabaseTimestamp {

std::string recordText(Instant instant) {
    const Fields f = fieldsOf(instant);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", f.year, f.month, f.day, f.hour,
                       f.minute, f.second);
}

std::string argumentText(Instant instant) {
    const Fields f = fieldsOf(instant);
    // Measured from the floored second, so it is 0 to 999 even before 1970.
    const auto milliseconds =
        duration_cast<std::chrono::milliseconds>(instant - floor<Seconds>(instant)).count();
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", f.year, f.month, f.day, f.hour,
                       f.minute, f.second, milliseconds);
}

std::optional<Instant> fromRecordText(std::string_view text) {
    if (text.size() != 20 || text[19] != 'Z') {
        return std::nullopt;
    }
    const auto seconds = readDateTime(text, 'T');
    if (!seconds) {
        return std::nullopt;
    }
    return instantAt(*seconds, 0);
}

std::optional<Instant> fromText(std::string_view text) {
    // Length 20 can only be the record form: the other form has 19 characters, or at least 21 with
    // a point and one digit. This also keeps the subtraction below from reaching zero digits.
    if (text.size() == 20) {
        return fromRecordText(text);
    }
    const auto seconds = readDateTime(text, ' ');
    if (!seconds) {
        return std::nullopt;
    }
    std::int64_t nanoseconds = 0;
    if (text.size() > 19) {
        const std::size_t digits = text.size() - 20;
        if (text[19] != '.' || digits < 1 || digits > 9 ||
            !digitsAt(text, 20, digits, nanoseconds)) {
            return std::nullopt;
        }
        // Scales the fraction to nanoseconds: ".75" reads as 75 with two digits, and seven
        // multiplications make it 750000000.
        for (std::size_t i = digits; i < 9; ++i) {
            nanoseconds *= 10;
        }
    }
    return instantAt(*seconds, nanoseconds);
}

} // namespace DatabaseTimestamp

} // namespace rz
