/*
 * Builds a function that writes a day in the interface language. The pattern is worked out once
 * from the skeleton, and the returned function then makes its own calendar and format for each
 * day. Callers must supply their own wording when nothing comes back, as Ledger::shortDate does.
 */
#include "ledger/LocalDayFormat.h"

#include "core/Localized.h"
#include "store/Business.h"

#include <memory>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace rz {

std::optional<Duplicates::DayFormatter> Duplicates::localFormat(std::string_view skeleton,
                                                                std::string_view timeZone) {
    const std::string language = Business::setupLanguage(Interface::locale());
    if (language == "en") {
        return std::nullopt;
    }
    // The interface's one digit rule: Arabic writes its digits only when the
    // interface says so, as every other number on the screen does.
    const std::string identifier =
        language +
        (Interface::writesArabicIndicDigits(Interface::locale()) ? "@numbers=arab" : "@numbers=latn");
    const icu::Locale locale(identifier.c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator) {
        return std::nullopt;
    }
    const icu::UnicodeString pattern =
        generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    const icu::UnicodeString zone = icu::UnicodeString::fromUTF8(timeZone);
    // Captures by value, so the formatter can outlive this call and its arguments. No calendar is
    // kept between calls.
    return DayFormatter(
        [pattern, locale, zone](const LocalDate& day) -> std::optional<std::string> {
            UErrorCode dayStatus = U_ZERO_ERROR;
            // The calendar takes ownership of the new time zone object.
            icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone(zone), locale, dayStatus);
            icu::SimpleDateFormat format(pattern, locale, dayStatus);
            if (U_FAILURE(dayStatus)) {
                return std::nullopt;
            }
            // Clears the current time, which the new calendar starts with, so the day begins at
            // midnight. ICU counts months from 0, hence the minus one.
            calendar.clear();
            calendar.set(static_cast<int32_t>(day.year()), static_cast<int32_t>(day.month() - 1),
                         static_cast<int32_t>(day.day()));
            const UDate when = calendar.getTime(dayStatus);
            // Without this the format would use the default time zone and the locale's own
            // calendar; midnight UTC read in a zone further west would be written as the day
            // before.
            format.setCalendar(calendar);
            if (U_FAILURE(dayStatus)) {
                return std::nullopt;
            }
            icu::UnicodeString text;
            format.format(when, text);
            std::string utf8;
            text.toUTF8String(utf8);
            return utf8;
        });
}

} // namespace rz
