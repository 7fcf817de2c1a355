#include "model/Format.h"

#include "core/InterfaceAmounts.h"
#include "core/Localized.h"
#include "core/NumberText.h"
#include "ledger/Duplicates.h"
#include "store/Business.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <vector>

namespace rz {
namespace {

constexpr std::array<const char*, 12> englishMonthAbbreviations = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> englishMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

constexpr std::array<std::string_view, 22> legalFormWords = {
    "gmbh",   "ag", "inc", "inc.", "ltd", "ltd.", "llc", "sarl",    "sa",  "sas",  "ab",
    "s.r.o.", "bv", "nv",  "srl",  "spa", "oy",   "plc", "limited", "co.", "corp", "corp."};

bool formatSpeaksEnglish() {
    return Business::setupLanguage(Interface::locale()) == "en";
}

std::string englishMonthAbbreviation(std::int64_t month) {
    if (month < 1 || month > 12) {
        return std::to_string(month);
    }
    return englishMonthAbbreviations[static_cast<std::size_t>(month - 1)];
}

std::string englishMonthName(std::int64_t month) {
    if (month < 1 || month > 12) {
        return std::to_string(month);
    }
    return englishMonthNames[static_cast<std::size_t>(month - 1)];
}

// The interface locale as ICU reads it ("fr_FR", "ar_MA@numbers=arab"), held
// to the Gregorian calendar whatever the region's own.
icu::Locale displayLocale() {
    std::string identifier = Interface::locale();
    if (identifier.find('-') != std::string::npos && identifier.find('@') == std::string::npos) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale tagged = icu::Locale::forLanguageTag(identifier, status);
        if (U_SUCCESS(status) && !tagged.isBogus()) {
            identifier = tagged.getName();
        }
    }
    icu::Locale locale(identifier.c_str());
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", "gregorian", status);
    return locale;
}

std::string utf8Text(const icu::UnicodeString& text) {
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

// The day in the locale's own pattern for `skeleton`, built afresh on each
// call; the ISO text when ICU cannot place the day.
std::string localizedDay(const LocalDate& day, const char* skeleton) {
    const icu::Locale locale = displayLocale();
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone("UTC"), locale, status);
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator) {
        return day.iso();
    }
    const icu::UnicodeString pattern = generator->getBestPattern(skeleton, status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status)) {
        return day.iso();
    }
    calendar.clear();
    calendar.set(static_cast<std::int32_t>(day.year()), static_cast<std::int32_t>(day.month() - 1),
                 static_cast<std::int32_t>(day.day()));
    const UDate when = calendar.getTime(status);
    if (U_FAILURE(status)) {
        return day.iso();
    }
    format.setCalendar(calendar);
    icu::UnicodeString text;
    format.format(when, text);
    return utf8Text(text);
}

} // namespace

std::string Format::englishLongDate(const LocalDate& day) {
    return std::to_string(day.day()) + " " + englishMonthAbbreviation(day.month()) + " " +
           std::to_string(day.year());
}

// A day shown is filled into sentences, toasts and e-mails: it stays whole
// on its line in every language.
std::string Format::longDate(const LocalDate& day) {
    return Interface::unbroken(formatSpeaksEnglish() ? englishLongDate(day)
                                                     : localizedDay(day, "yMMMd"));
}

std::string Format::shortDate(const std::optional<LocalDate>& day) {
    if (!day) {
        return "\u2014";
    }
    if (formatSpeaksEnglish()) {
        return Interface::unbroken(std::to_string(day->day()) + " " +
                                   englishMonthAbbreviation(day->month()));
    }
    return Interface::unbroken(localizedDay(*day, "MMMd"));
}

std::string Format::monthYear(const LocalDate& day) {
    if (formatSpeaksEnglish()) {
        return englishMonthName(day.month()) + " " + std::to_string(day.year());
    }
    return localizedDay(day, "yMMMM");
}

std::string Format::monthName(std::int64_t month) {
    if (formatSpeaksEnglish() || month < 1 || month > 12) {
        return englishMonthName(month);
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(displayLocale(), status);
    if (U_FAILURE(status)) {
        return englishMonthName(month);
    }
    std::int32_t count = 0;
    const icu::UnicodeString* names =
        symbols.getMonths(count, icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    if (names == nullptr || count < month) {
        return englishMonthName(month);
    }
    return utf8Text(names[month - 1]);
}

std::string Format::megabytes(std::int64_t bytes) {
    // The interface's decimal mark, as in its amounts ("1,5 Mo" beside
    // "1 234,56 EUR"); beside Arabic-Indic digits, whose zero is a dot
    // ("١.٤" would read as 104), the Arabic decimal mark.
    return L("%@ MB", {Interface::decimal(
                          fixedDecimalText(static_cast<double>(bytes) / 1'000'000.0, 1))});
}

std::string Format::count(std::int64_t value) {
    return Interface::count(value);
}

std::string Format::year(std::int64_t year) {
    return Interface::digits(std::to_string(year));
}

Format::FileCaption Format::fileCaption(std::string_view name,
                                        const std::optional<std::int64_t>& bytes) {
    if (!bytes) {
        return {std::string(name), {}};
    }
    // The line's separator, its leading space the gap between the two parts:
    // the Arabic comma beside Arabic-Indic digits, where a middle dot before
    // the size would read as a zero of it.
    std::string mark = Interface::separator();
    if (mark.starts_with(' '))
        mark.erase(0, 1);
    return {std::string(name), (name.empty() ? "" : mark) + size(*bytes)};
}

std::string Format::size(std::int64_t bytes) {
    if (bytes > 999'999) {
        return megabytes(bytes);
    }
    const long long kilobytes = bytes < 1'000 ? 1 : bytes / 1'000;
    return L("%lld KB", {kilobytes});
}

std::string Format::shortVendor(std::string_view name) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t space = name.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? name.size() : space;
        if (end > start) {
            words.push_back(name.substr(start, end - start));
        }
        start = end + 1;
    }
    while (words.size() > 1) {
        std::string_view last = words.back();
        while (!last.empty() && last.front() == ',') {
            last.remove_prefix(1);
        }
        while (!last.empty() && last.back() == ',') {
            last.remove_suffix(1);
        }
        std::string lower(last);
        for (char& character : lower) {
            if (character >= 'A' && character <= 'Z') {
                character = static_cast<char>(character - 'A' + 'a');
            }
        }
        bool legalForm = false;
        for (const std::string_view word : legalFormWords) {
            legalForm = legalForm || word == lower;
        }
        if (!legalForm) {
            break;
        }
        words.pop_back();
    }
    std::string shortName;
    for (const std::string_view word : words) {
        if (!shortName.empty()) {
            shortName += ' ';
        }
        shortName += word;
    }
    return shortName;
}

std::string Format::treatment(VATTreatment treatment) {
    return Duplicates::treatmentName(treatment);
}

std::string Format::kind(DocumentRecord::Kind kind) {
    // The kinds read as the duplicate comparison names them, but a kind not
    // yet known reads as a question still open.
    return kind == DocumentRecord::Kind::unknown ? L("Not sure yet") : Duplicates::kindName(kind);
}

namespace {

// Making a formatter costs ICU the locale's symbols, a pattern generator and
// the zone's rules, about half a millisecond, and the detail pane and the
// lists ask for moments at every update: each thread keeps those it made, by
// what they were made from. Null when ICU cannot make one.
icu::SimpleDateFormat* momentFormatter(const std::string& zone, bool english,
                                       std::string_view format, std::string_view skeleton) {
    using Made = std::tuple<bool, std::string, std::string, std::string>;
    thread_local std::map<Made, std::unique_ptr<icu::SimpleDateFormat>> made;
    Made key{english, english ? std::string() : Interface::locale(),
             std::string(english ? format : skeleton), zone};
    if (const auto found = made.find(key); found != made.end()) {
        return found->second.get();
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::SimpleDateFormat> formatter;
    if (english) {
        formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(format),
                                                            icu::Locale("en_GB"), status);
    } else {
        // The Gregorian calendar whatever the locale's own default.
        icu::Locale locale(std::get<1>(key).c_str());
        locale.setKeywordValue("calendar", "gregorian", status);
        status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status) || !generator) {
            return nullptr;
        }
        const icu::UnicodeString pattern =
            generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
        formatter = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    }
    if (U_FAILURE(status)) {
        return nullptr;
    }
    formatter->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    // A few patterns in one language and zone are the everyday case; past
    // that the thread starts again rather than keep every one ever asked.
    if (made.size() >= 64) {
        made.clear();
    }
    return made.emplace(std::move(key), std::move(formatter)).first->second.get();
}

} // namespace

std::string Format::moment(Instant when, const std::string& zone, bool english,
                           std::string_view format, std::string_view skeleton) {
    icu::SimpleDateFormat* formatter = momentFormatter(zone, english, format, skeleton);
    if (!formatter) {
        return {};
    }
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    icu::UnicodeString text;
    formatter->format(static_cast<UDate>(millis), text);
    std::string out;
    text.toUTF8String(out);
    return Interface::unbroken(out);
}

std::string Format::shownFolder(std::string_view path, std::string_view home) {
    if (path.empty())
        return "—";
    while (home.size() > 1 && home.ends_with('/'))
        home.remove_suffix(1);
    if (home.empty() || home == "/")
        return std::string(path);
    if (path == home)
        return "~";
    if (path.starts_with(home) && path.size() > home.size() && path[home.size()] == '/')
        return "~" + std::string(path.substr(home.size()));
    return std::string(path);
}

std::string Format::folderFirst(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == path.size())
        return std::string(path);
    const std::string_view parent = slash == 0 ? std::string_view("/") : path.substr(0, slash);
    return std::string(path.substr(slash + 1)) + Interface::separator() + std::string(parent);
}

} // namespace rz
