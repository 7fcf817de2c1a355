/*
 * Turns an instant into a day folder's name and such a name back into the instant its day begins,
 * both in the same zone. The two directions have to agree on zone and spelling, so both get the
 * zone from one helper and the reading side accepts just the spelling the writing side produces.
 */
#include "bundle/OutboxDay.h"

#include "core/LocalDate.h"

#include <chrono>
#include <memory>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace rz {
namespace {

std::unique_ptr<icu::TimeZone> outboxZone(std::string_view timeZone) {
    if (timeZone.empty()) {
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    }
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
            icu::StringPiece(timeZone.data(), static_cast<std::int32_t>(timeZone.size())))));
}

} // namespace

// The fixed locale keeps Latin digits and the Gregorian calendar whatever the user's settings, so
// start() can read the result.
std::string OutboxDay::name(Instant instant, std::string_view timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString("yyyy-MM-dd"), icu::Locale("en_US_POSIX"),
                                 status);
    // The formatter takes ownership of the zone, hence release().
    format.adoptTimeZone(outboxZone(timeZone).release());
    // Rounds towards the past: a fraction of a millisecond before 1970 becomes -1, not 0, and so
    // stays on the previous day.
    const auto milliseconds =
        std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count();
    icu::UnicodeString text;
    format.format(static_cast<UDate>(milliseconds), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::optional<Instant> OutboxDay::start(std::string_view name, std::string_view timeZone) {
    // Exactly four, two and two digits: a lenient reading would take "2025-1-5"
    // or "2025-01-05 old" for a day folder and remove it.
    if (name.size() != 10) {
        return std::nullopt;
    }
    const auto day = LocalDate::fromIso(name);
    // Writing the day back and comparing rejects any other spelling the parser may accept.
    if (!day || day->iso() != name) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(outboxZone(timeZone).release(), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // Drops the current time the calendar starts with; set() leaves milliseconds alone, so the
    // result would otherwise miss midnight.
    calendar.clear();
    // ICU counts months from 0: "2025-01-05" is set as 2025, 0, 5.
    calendar.set(static_cast<std::int32_t>(day->year()),
                 static_cast<std::int32_t>(day->month()) - 1, static_cast<std::int32_t>(day->day()),
                 0, 0, 0);
    const UDate midnight = calendar.getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return Instant(std::chrono::milliseconds(static_cast<std::int64_t>(midnight)));
}

} // namespace rz
