/*
 * Reads date phrases into inclusive spans of days and writes the words that describe them. There
 * are two ways in: parse() takes a whole phrase and tries fixed phrases, numeric dates, month
 * words, quarters and fiscal years in that order, while amongWords() takes separate words and
 * accepts fewer forms. Both lower-case their input, share the month table and let LocalDate::make
 * decide whether a date exists. The current day is passed in as `today`, and years left out are
 * worked out from it. Words for the span are written in the interface language, with English names
 * to fall back on.
 */
#include "search/DateRange.h"

#include "core/Localized.h"
#include "rules/RuleText.h"

#include <charconv>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace rz {

namespace {

constexpr std::array<std::string_view, 12> englishShort{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The separator is part of the test, so "en_GB" and "en-GB" count as English but another language
// code that merely begins with "en" does not.
bool englishInterface() {
    const auto locale = Interface::locale();
    return locale == "en" || locale.starts_with("en_") || locale.starts_with("en-");
}

// A day written by the interface locale's own pattern for `skeleton`; empty
// when the locale gives nothing.
std::string localFormat(LocalDate day, const char* skeleton) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(Interface::locale().c_str());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status)) {
        return {};
    }
    // A skeleton names the wanted fields, not their order; the generator returns the locale's own
    // order and punctuation. ICU calls do nothing once status holds a failure, so the single check
    // after the next line covers both steps.
    const auto pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status)) {
        return {};
    }
    // The format takes ownership of the zone. UTC is needed because the time below is midnight
    // UTC: in a zone west of Greenwich the same instant would print as the day before.
    format.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
    // ICU counts milliseconds from 1 January 1970, so dayNumber() has to count days from that date
    // too.
    const double millis = static_cast<double>(day.dayNumber()) * 86400000.0;
    icu::UnicodeString text;
    format.format(millis, text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::optional<std::int64_t> integerToken(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // std::from_chars reads a "-" but no "+", so the plus is removed by hand. Without this
        // test "+-5" would then pass as -5.
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    const auto digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits reports an error here and is treated as no integer.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<DateRange> monthSpan(std::int64_t year, std::int64_t month) {
    // monthRange() dereferences its first day unchecked, so a typed year goes through this test
    // first. A year outside the calendar then gives an empty result.
    if (!LocalDate::make(year, month, 1)) {
        return std::nullopt;
    }
    return DateRange::monthRange(year, month);
}

DateRange lastDays(LocalDate today, int count) {
    return {DateRange::adding(-count, today), today,
            L("the last %lld days", {count}, "Search: a date range")};
}

// The month of a month word, with any "." at its ends ("Oct.").
std::optional<int> monthWord(std::string_view word) {
    while (!word.empty() && word.front() == '.') {
        word.remove_prefix(1);
    }
    while (!word.empty() && word.back() == '.') {
        word.remove_suffix(1);
    }
    // The keys are lower case, so the word must be lowered beforehand, as amongWords() does.
    const auto hit = DateRange::months().find(std::string(word));
    if (hit == DateRange::months().end()) {
        return std::nullopt;
    }
    return hit->second;
}

// A whole day written as one word: day, month and year between "/", "-" or
// ".", or the ISO form.
std::optional<LocalDate> dayWord(std::string_view word) {
    // The ISO form has to be tried first: the split below reads day, month, year and would take
    // 2018 in "2018-10-18" for the day.
    if (const auto day = LocalDate::fromIso(word)) {
        return day;
    }
    std::vector<std::int64_t> parts;
    std::size_t start = 0;
    // With "<=" the loop runs once more after a trailing separator, so "18/10/" yields an empty
    // last part and is refused. An empty word is refused the same way. After the last part, start
    // is one past the size and the loop ends.
    while (start <= word.size()) {
        const auto end = std::min(word.find_first_of("/-.", start), word.size());
        const auto part = word.substr(start, end - start);
        // One to four plain digits always fit an integer, which is what allows the unchecked
        // dereference below.
        if (part.empty() || part.size() > 4 ||
            part.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        parts.push_back(*integerToken(part));
        start = end + 1;
    }
    if (parts.size() != 3) {
        return std::nullopt;
    }
    // Values up to 99 are placed in the 2000s: "18/10/18" is 18 October 2018.
    const auto year = parts[2] <= 99 ? parts[2] + 2000 : parts[2];
    return LocalDate::make(year, parts[1], parts[0]);
}

} // namespace

std::optional<DateRange> DateRange::amongWords(const std::vector<std::string>& typed,
                                               LocalDate today) {
    std::vector<std::string> words;
    for (const auto& word : typed) {
        words.push_back(RuleText::lowerCased(word));
    }
    const auto wholeDay = [](LocalDate day) { return DateRange{day, day, longDate(day)}; };
    // A single word must be a whole day. A lone year or month word ends here with no result.
    if (words.size() == 1) {
        if (const auto day = dayWord(words[0])) {
            return wholeDay(*day);
        }
        return std::nullopt;
    }
    if (words.size() != 2 && words.size() != 3) {
        return std::nullopt;
    }
    // Exactly four digits are asked for, so a year cannot be confused with a day, which has at
    // most two.
    const auto fourDigitYear = [](std::string_view word) -> std::optional<std::int64_t> {
        if (word.size() != 4 || word.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        return integerToken(word);
    };
    const auto dayNumber = [](std::string_view word) -> std::optional<std::int64_t> {
        if (word.empty() || word.size() > 2 ||
            word.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        return integerToken(word);
    };
    if (words.size() == 2) {
        // When the second word is no four-digit year, control falls through to the day readings:
        // "february 2018" is a month here, but "oct 18" becomes 18 October below.
        if (const auto month = monthWord(words[0])) {
            if (const auto year = fourDigitYear(words[1])) {
                return monthSpan(*year, *month);
            }
        }
    }
    // The day and the month word in either order, then perhaps the year.
    std::optional<int> month = monthWord(words[0]);
    std::optional<std::int64_t> day = dayNumber(words[1]);
    // The two readings are replaced as a pair, so a month from one order is never combined with a
    // day from the other.
    if (!month || !day) {
        month = monthWord(words[1]);
        day = dayNumber(words[0]);
    }
    if (!month || !day) {
        return std::nullopt;
    }
    // A third word must be a valid year. "18 oct 26" is refused rather than read as if the last
    // word were absent.
    if (words.size() == 3) {
        const auto year = fourDigitYear(words[2]);
        if (!year) {
            return std::nullopt;
        }
        if (const auto date = LocalDate::make(*year, *month, *day)) {
            return wholeDay(*date);
        }
        return std::nullopt;
    }
    // Without a year: this year's day, or last year's when that is still to
    // come (29 February of the last leap year).
    for (std::int64_t year = today.year(); year >= today.year() - 8; --year) {
        // With today at 5 March 2026, "18 oct" is still to come in 2026 and gives 18 October 2025.
        // "29 feb" skips 2026 and 2025 and gives 2024. Eight years back are enough even around a
        // century year without a leap day: from early 2104 the search reaches 2096.
        const auto date = LocalDate::make(year, *month, *day);
        if (date && !(today < *date)) {
            return wholeDay(*date);
        }
    }
    // Reached by days that no year has, such as "31 feb".
    return std::nullopt;
}

const std::map<std::string, int>& DateRange::months() {
    static const std::map<std::string, int> table = [] {
        // The position in each list gives the month number, so every list must hold twelve words
        // in calendar order.
        const std::array<std::array<std::string_view, 12>, 4> lists{{
            {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"},
            {"january", "february", "march", "april", "may", "june", "july", "august", "september",
             "october", "november", "december"},
            {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre",
             "octobre", "novembre", "décembre"},
            {"janv", "févr", "mars", "avr", "mai", "juin", "juil", "août", "sept", "oct", "nov",
             "déc"},
        }};
        std::map<std::string, int> entries;
        for (const auto& list : lists) {
            for (int m = 0; m < 12; ++m) {
                // emplace keeps the entry already there. Words found in several lists, such as
                // "mars" or "oct", stand for the same month in each, so the order of the lists
                // does not matter.
                entries.emplace(list[static_cast<std::size_t>(m)], m + 1);
            }
        }
        entries.emplace("sept", 9);
        // Lookup compares exact bytes, so spellings without accents need entries of their own.
        entries.emplace("fevrier", 2);
        entries.emplace("aout", 8);
        entries.emplace("decembre", 12);
        return entries;
    }();
    return table;
}

// Tries the days from 31 downwards until one exists: for February 2024 it passes over 31 and 30
// and returns the 29th. The year and month must already be known to be valid, since the result is
// dereferenced without a check.
LocalDate DateRange::lastDay(std::int64_t year, std::int64_t month) {
    for (std::int64_t day = 31; day >= 28; --day) {
        if (const auto date = LocalDate::make(year, month, day)) {
            return *date;
        }
    }
    return *LocalDate::make(year, month, 28);
}

LocalDate DateRange::adding(std::int64_t days, LocalDate day) {
    // Clamping keeps the number within what the calendar can hold: one day before its first day is
    // that first day again.
    const auto n =
        std::clamp(day.dayNumber() + days, LocalDate::firstDayNumber, LocalDate::lastDayNumber);
    return LocalDate::fromDayNumber(n);
}

std::string DateRange::shortName(int month) {
    // The month must be 1 to 12, as it indexes the array without a check.
    const auto english = std::string(englishShort[static_cast<std::size_t>(month - 1)]);
    if (englishInterface()) {
        return english;
    }
    // The year and day are arbitrary, since the "MMM" pattern shows the month alone.
    const auto local = localFormat(*LocalDate::make(2000, month, 1), "MMM");
    return local.empty() ? english : local;
}

std::string DateRange::longDate(LocalDate day) {
    // Named in a chip or a sentence, the day stays whole on its line.
    if (!englishInterface()) {
        // An empty result from the locale falls through to the English form below.
        if (auto local = localFormat(day, "dMMMyyyy"); !local.empty()) {
            return Interface::unbroken(local);
        }
    }
    return Interface::unbroken(
        std::to_string(day.day()) + " " +
        std::string(englishShort[static_cast<std::size_t>(day.month() - 1)]) + " " +
        std::to_string(day.year()));
}

DateRange DateRange::monthRange(std::int64_t year, std::int64_t month) {
    // The year and month must exist in the calendar. Calls with a typed year go through
    // monthSpan() for that reason; parse() calls this directly only for months of the current
    // year.
    const auto first = *LocalDate::make(year, month, 1);
    const auto last = lastDay(year, month);
    return {first, last,
            L("1–%lld %@ %@",
              {static_cast<long long>(last.day()), shortName(static_cast<int>(month)),
               std::to_string(year)},
              "Search: every day of a month, such as 1–31 Oct 2026")};
}

std::optional<DateRange> DateRange::parse(std::string_view typed, LocalDate today,
                                          int fiscalYearStartMonth) {
    const std::string lowered = RuleText::lowerCased(typed);
    const std::string phrase(RuleText::trimmed(lowered));
    if (phrase.empty()) {
        return std::nullopt;
    }
    if (phrase == "today") {
        return DateRange{today, today, L("today", {}, "Search: a date")};
    }
    if (phrase == "yesterday") {
        const auto day = adding(-1, today);
        return DateRange{day, day, L("yesterday", {}, "Search: a date")};
    }
    if (phrase == "this month" || phrase == "this_month" || phrase == "thismonth") {
        return monthRange(today.year(), today.month());
    }
    if (phrase == "last month" || phrase == "last_month" || phrase == "lastmonth") {
        // In January the month before belongs to the previous year. That year might lie before the
        // calendar's start, hence the checked monthSpan().
        return today.month() == 1 ? monthSpan(today.year() - 1, 12)
                                  : monthRange(today.year(), today.month() - 1);
    }
    if (phrase == "last week" || phrase == "last_week") {
        return lastDays(today, 7);
    }
    if (phrase == "last 30 days" || phrase == "last_30_days" || phrase == "last30days") {
        return lastDays(today, 30);
    }
    if (phrase == "this year" || phrase == "this_year") {
        return DateRange{*LocalDate::make(today.year(), 1, 1),
                         *LocalDate::make(today.year(), 12, 31), std::to_string(today.year())};
    }
    if (phrase == "this quarter" || phrase == "this_quarter") {
        // Integer division groups the months in threes: August gives (8 - 1) / 3 + 1 = 3, and the
        // quarter runs from month 3 * 3 - 2 = 7 to month 9.
        const auto quarter = (today.month() - 1) / 3 + 1;
        return DateRange{
            *LocalDate::make(today.year(), 3 * quarter - 2, 1), lastDay(today.year(), 3 * quarter),
            L("Q%lld %@", {static_cast<long long>(quarter), std::to_string(today.year())},
              "Search: a quarter, such as Q3 2026")};
    }

    // Tried before the split, which would take the pieces of an ISO date as day, month, year.
    if (const auto day = LocalDate::fromIso(phrase)) {
        return DateRange{*day, *day, longDate(*day)};
    }

    std::vector<std::string> tokens;
    {
        std::string current;
        for (const char c : phrase) {
            // Runs of separators count as one, so "march 2024" and "march-2024" give the same
            // tokens. A "." does not separate: "oct." keeps its dot until it is trimmed further
            // down.
            if (c == '-' || c == ' ' || c == '/') {
                if (!current.empty()) {
                    tokens.push_back(std::move(current));
                    // The moved-from string has an unspecified value, so it is emptied before it
                    // is used again.
                    current.clear();
                }
            } else {
                current += c;
            }
        }
        if (!current.empty()) {
            tokens.push_back(std::move(current));
        }
    }
    // A phrase made of separators alone, such as "-", leaves no tokens, and tokens[0] is read
    // below.
    if (tokens.empty()) {
        return std::nullopt;
    }
    if (tokens.size() == 1 && tokens[0].size() == 4) {
        // Month words of four letters, such as "sept", also get here; they fail as integers and go
        // on to the month table.
        if (const auto year = integerToken(tokens[0])) {
            const auto first = LocalDate::make(*year, 1, 1);
            if (first) {
                return DateRange{*first, *LocalDate::make(*year, 12, 31), std::to_string(*year)};
            }
        }
    }
    // Year first, then month: "2024-03" and "2024/3" both mean March 2024.
    if (tokens.size() == 2 && tokens[0].size() == 4) {
        const auto year = integerToken(tokens[0]);
        const auto month = integerToken(tokens[1]);
        if (year && month && *month >= 1 && *month <= 12) {
            if (auto span = monthSpan(*year, *month)) {
                return span;
            }
        }
    }
    // Three numbers are read as day, month, year, so "5/3/26" is 5 March 2026. A combination that
    // is no real date falls through to the later forms.
    if (tokens.size() == 3) {
        const auto day = integerToken(tokens[0]);
        const auto month = integerToken(tokens[1]);
        auto year = integerToken(tokens[2]);
        if (day && month && year) {
            if (*year <= 99) {
                *year += 2000;
            }
            if (const auto date = LocalDate::make(*year, *month, *day)) {
                return DateRange{*date, *date, longDate(*date)};
            }
        }
    }

    std::string_view word = tokens[0];
    while (!word.empty() && word.front() == '.') {
        word.remove_prefix(1);
    }
    while (!word.empty() && word.back() == '.') {
        word.remove_suffix(1);
    }
    if (const auto hit = months().find(std::string(word)); hit != months().end()) {
        const int month = hit->second;
        std::int64_t year = today.year();
        // A month word alone means the latest such month that has begun: in March 2026 "oct" gives
        // October 2025 and "march" gives March 2026. When a second token is present but is no
        // number, the current year stays.
        if (tokens.size() >= 2) {
            if (const auto typedYear = integerToken(tokens[1])) {
                year = *typedYear;
            }
        } else if (month > today.month()) {
            year -= 1;
        }
        return monthSpan(year, month);
    }

    for (const auto& token : tokens) {
        if (token.size() != 2 || (token[0] != 'q' && token[0] != 't')) {
            continue;
        }
        // A character that is no digit gives a value outside 1 to 4 and is skipped by the next
        // test.
        const int quarter = token[1] - '0';
        if (quarter < 1 || quarter > 4) {
            continue;
        }
        std::int64_t year = today.year();
        // The year may stand before or after the quarter, as in "2024 q3" or "q3 2024". The first
        // number from 1901 up is taken; without one, the current year stays.
        for (const auto& other : tokens) {
            if (const auto value = integerToken(other); value && *value >= 1901) {
                year = *value;
                break;
            }
        }
        // A typed year may lie outside the calendar, so it is checked here before lastDay() relies
        // on it.
        const auto first = LocalDate::make(year, 3 * quarter - 2, 1);
        if (!first) {
            return std::nullopt;
        }
        return DateRange{*first, lastDay(year, 3 * quarter),
                         L("Q%lld %@", {static_cast<long long>(quarter), std::to_string(year)},
                           "Search: a quarter, such as Q3 2026")};
    }

    if (phrase.starts_with("fy")) {
        const auto n = integerToken(std::string_view(phrase).substr(2));
        if (!n) {
            return std::nullopt;
        }
        // A fiscal year starting in January is the calendar year of the same number. The general
        // case below would place FY2025 in 2024.
        if (fiscalYearStartMonth == 1) {
            const auto first = LocalDate::make(*n, 1, 1);
            if (!first) {
                return std::nullopt;
            }
            return DateRange{
                *first, *LocalDate::make(*n, 12, 31),
                L("FY%@", {std::to_string(*n)}, "Search: a fiscal year, such as FY2026")};
        }
        // Otherwise the fiscal year is named after the year it ends in: with a start in April,
        // FY2025 runs from 1 April 2024 to 31 March 2025.
        const auto first = LocalDate::make(*n - 1, fiscalYearStartMonth, 1);
        const auto end = LocalDate::make(*n, fiscalYearStartMonth, 1);
        if (!first || !end) {
            return std::nullopt;
        }
        // Stepping back from the next year's start gets the length of the last month right: with a
        // start in March, FY2024 ends on 29 February 2024.
        const auto last = adding(-1, *end);
        return DateRange{*first, last,
                         L("FY%@: %@ – %@", {std::to_string(*n), longDate(*first), longDate(last)},
                           "Search: a fiscal year and its first and last days")};
    }
    return std::nullopt;
}

} // namespace rz
