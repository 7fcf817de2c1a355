#include "look/ScreenDates.h"

#include "core/Localized.h"

#include <memory>
#include <optional>
#include <string>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace rz {

namespace {

std::string screenDateUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Noon UTC of the day, formatted in UTC: the calendar day never shifts.
std::string formattedDay(const LocalDate& day, icu::SimpleDateFormat& format) {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::getGMT()->clone(), status);
    if (U_FAILURE(status)) {
        return {};
    }
    calendar.clear();
    calendar.set(static_cast<int32_t>(day.year()), static_cast<int32_t>(day.month() - 1),
                 static_cast<int32_t>(day.day()), 12, 0, 0);
    const UDate when = calendar.getTime(status);
    if (U_FAILURE(status)) {
        return {};
    }
    format.setTimeZone(*icu::TimeZone::getGMT());
    icu::UnicodeString text;
    format.format(when, text);
    // Put into a sentence, the day stays whole on its line.
    return Interface::unbroken(screenDateUtf8(text));
}

} // namespace

std::string screenDate(const LocalDate& day, std::string_view format, std::string_view skeleton,
                       std::string_view code, std::string_view localeIdentifier) {
    UErrorCode status = U_ZERO_ERROR;
    if (code == "en") {
        icu::SimpleDateFormat fixed(icu::UnicodeString::fromUTF8(format), icu::Locale("en_GB"),
                                    status);
        return U_SUCCESS(status) ? formattedDay(day, fixed) : std::string();
    }
    const icu::Locale locale(std::string(localeIdentifier).c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator) {
        return {};
    }
    const icu::UnicodeString pattern =
        generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
    icu::SimpleDateFormat localized(pattern, locale, status);
    return U_SUCCESS(status) ? formattedDay(day, localized) : std::string();
}

std::string longDate(const LocalDate& day, std::string_view localeIdentifier) {
    // Making a format costs far more than using it, and a list speaks a
    // date for every row it draws: each thread keeps the last language's
    // (a format is not shared between threads).
    thread_local std::string formatLocale;
    thread_local std::unique_ptr<icu::DateFormat> format;
    if (!format || formatLocale != localeIdentifier) {
        formatLocale = std::string(localeIdentifier);
        format.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kLong,
                                                         icu::Locale(formatLocale.c_str())));
    }
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    return simple ? formattedDay(day, *simple) : std::string();
}

std::vector<std::string> abbreviatedMonthNames(std::string_view localeIdentifier) {
    // Loading a locale's date symbols costs milliseconds, and the sidebar
    // names its months again after every reload: each thread keeps the last
    // language's names.
    thread_local std::string namesLocale;
    thread_local std::optional<std::vector<std::string>> kept;
    if (kept && namesLocale == localeIdentifier) {
        return *kept;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale(std::string(localeIdentifier).c_str()),
                                         status);
    std::vector<std::string> names;
    if (U_FAILURE(status)) {
        return names;
    }
    int32_t count = 0;
    const icu::UnicodeString* months = symbols.getMonths(count, icu::DateFormatSymbols::STANDALONE,
                                                         icu::DateFormatSymbols::ABBREVIATED);
    for (int32_t index = 0; index < count && index < 12; ++index) {
        names.push_back(screenDateUtf8(months[index]));
    }
    namesLocale = std::string(localeIdentifier);
    kept = names;
    return names;
}

} // namespace rz
