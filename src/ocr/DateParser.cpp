#include "ocr/DateParser.h"

#include "ocr/Fold.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <unordered_map>

namespace rz::DateParser {
namespace {

struct MonthNames {
    int month;
    std::vector<std::string> names;
};

// English, French, German, Spanish, Italian, Portuguese and Dutch names and
// abbreviations, and the Arabic names of the Middle East, the Levant and the
// Maghreb.
const std::vector<MonthNames>& monthTable() {
    static const std::vector<MonthNames> table = {
        {1,
         {"january", "jan", "janvier", "janv", "januar", "jän", "enero", "ene", "gennaio", "gen",
          "janeiro", "januari", "يناير", "كانون الثاني", "جانفي"}},
        {2,
         {"february", "feb", "fevrier", "février", "fevr", "févr", "februar", "febrero", "febbraio",
          "fevereiro", "fev", "februari", "فبراير", "شباط", "فيفري"}},
        {3,
         {"march", "mar", "mars", "märz", "marz", "marzo", "março", "marco", "maart", "مارس",
          "آذار"}},
        {4,
         {"april", "apr", "avril", "avr", "abril", "abr", "aprile", "أبريل", "ابريل", "نيسان",
          "أفريل"}},
        {5, {"may", "mai", "mayo", "maggio", "mag", "maio", "mei", "ماي", "مايو", "أيار"}},
        {6,
         {"june", "jun", "juin", "juni", "junio", "giugno", "giu", "junho", "يونيو", "يونيه",
          "حزيران", "جوان"}},
        {7,
         {"july", "jul", "juillet", "juil", "juli", "julio", "luglio", "lug", "julho", "يوليوز",
          "يوليو", "يوليه", "تموز", "جويلية"}},
        {8,
         {"august", "aug", "aout", "août", "agosto", "ago", "augustus", "غشت", "أغسطس", "اغسطس",
          "آب", "أوت"}},
        {9,
         {"september", "sep", "sept", "septembre", "septiembre", "settembre", "set", "setembro",
          "شتنبر", "سبتمبر", "أيلول"}},
        {10,
         {"october", "oct", "octobre", "oktober", "okt", "octubre", "ottobre", "ott", "outubro",
          "out", "أكتوبر", "اكتوبر", "تشرين الأول"}},
        {11,
         {"november", "nov", "novembre", "noviembre", "novembro", "نونبر", "نوفمبر",
          "تشرين الثاني"}},
        {12,
         {"december", "dec", "décembre", "decembre", "déc", "dezember", "dez", "diciembre", "dic",
          "dicembre", "dezembro", "دجنبر", "ديسمبر", "كانون الأول"}},
    };
    return table;
}

const std::unordered_map<std::string, int>& monthLookup() {
    static const std::unordered_map<std::string, int> lookup = [] {
        std::unordered_map<std::string, int> made;
        for (const auto& [name, month] : months()) {
            made.emplace(name, month);
        }
        return made;
    }();
    return lookup;
}

// The names longest first, so that "mars" wins over "mar" and "janvier" over
// "janv" and "jan"; each quoted for literal use.
std::string monthAlternation() {
    std::vector<std::pair<std::size_t, std::string>> byLength;
    for (const auto& [name, month] : months()) {
        byLength.emplace_back(characterCount(name), name);
    }
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string alternation;
    for (const auto& [length, name] : byLength) {
        if (!alternation.empty()) {
            alternation += '|';
        }
        alternation += "\\Q" + name + "\\E";
    }
    return alternation;
}

const Pattern& isoPattern() {
    static const Pattern pattern("(?<!\\d)(\\d{4})-(\\d{2})-(\\d{2})(?!\\d)");
    return pattern;
}

// Day-month-year and year-first dates are never part of a longer reference:
// not after a letter or a digit joined by a dash, slash or dot
// ("BL-24-03-0117"), not before another such joint and digit.

// Year first with slashes or dots, as Arabic and East Asian documents print
// it: 2025/02/07.
const Pattern& yearFirstPattern() {
    static const Pattern pattern("(?<![\\d\\p{L}])(?<![\\p{L}\\d][-/.])((?:19|20)\\d{2})([/"
                                 ".])(\\d{1,2})\\2(\\d{1,2})(?![\\d\\p{L}])(?![-/.]\\d)");
    return pattern;
}

const Pattern& dayMonthNamePattern() {
    // "7 févr. 2025", "15 de marzo de 2024", and the dashed "07-Feb-2025".
    static const Pattern pattern("(?<!\\d)(\\d{1,2})(?:er|st|nd|rd|th|\\.)?(?:\\s+|-)(?:de\\s+)?(" +
                                 monthAlternation() +
                                 ")\\.?,?(?:\\s+|-)(?:de\\s+)?(\\d{4})(?!\\d)");
    return pattern;
}

const Pattern& monthNameDayPattern() {
    static const Pattern pattern("(?<![\\p{L}])(" + monthAlternation() +
                                 ")\\.?\\s+(\\d{1,2})(?:st|nd|rd|th)?,?\\s+(\\d{4})(?!\\d)");
    return pattern;
}

const Pattern& compactPattern() {
    static const Pattern pattern("(?<![\\p{L}\\d])(\\d{1,2})(jan|feb|mar|apr|may|jun|jul|aug|sep|"
                                 "oct|nov|dec)(\\d{4})(?!\\d)");
    return pattern;
}

// The day of a named month with its year joined by one mark, as tills print
// it: "25/FEB/2017", "05-AUG-2017", "15-Jul-18". Joined so, a two-digit year
// is as plain as in figures.
const Pattern& joinedMonthNamePattern() {
    static const Pattern pattern("(?<![\\d\\p{L}])(\\d{1,2})([-/.])(" + monthAlternation() +
                                 ")\\2(\\d{4}|\\d{2})(?![\\d\\p{L}])");
    return pattern;
}

// The words that label a date, in the languages read.
constexpr std::string_view labels = "(?:date|datum|fecha|data|tarikh)";

// A numeric date stands alone, or glued to what a till prints beside it: a
// time of day before or after it ("25/09/201714:02", "18/03/1809:03",
// "28-08-2017-14:02"), its label ("DATE25/09/2017"), the separator lost in
// reading, or a register's number joined by the other mark than the date's
// own ("REG #19-21/05/2018"); joined by its own mark it is the tail of a
// reference.
const Pattern& numericPattern() {
    static const Pattern pattern(
        "(?:(?<![\\d.,\\p{L}])|(?<=" + std::string(labels) +
        ")|(?<=\\d:\\d\\d))"
        "(?:(?<![\\p{L}\\d][-/])|(?<=\\d-)(?=\\d{1,2}/\\d{1,2}/)|(?<=\\d/)(?=\\d{1,2}-\\d{1,2}-))"
        "(\\d{1,2})([./-])(\\d{1,2})\\2"
        "(\\d{4}(?=[-/.t]?\\d{1,2}:\\d{2})|\\d{2}(?=\\d{2}:\\d{2})|"
        "(?:\\d{4}|\\d{2})(?![\\d\\p{L}])(?![-/.]\\d))");
    return pattern;
}

// A numeric date with a four-figure year right after its label, with a space
// after one of its marks or both, as recognition reads a till's print:
// "Date : 12- 06- 2018". Without the label, figures spaced so are as likely
// a quantity or a pack size.
// A speck read as a quote before a figure ("23- “06- 2018"), and the label's
// colon read as a letter ("Date i 23-06-2018"), are passed over.
const Pattern& spacedNumericPattern() {
    static const Pattern pattern(
        "(?<=" + std::string(labels) +
        "(?:\\s[il|](?=\\s))?[\\s:.+]{0,4})"
        "(\\d{1,2})([./-]) ?[\"'“”‘’„]?(\\d{1,2})\\2 ?[\"'“”‘’„]?(\\d{4})(?![\\d\\p{L}])");
    return pattern;
}

// The day and month of a numeric date run together right after its label,
// the mark between them lost in reading: "Date : 53/2018" for 5/3/2018,
// "DATE: 2703/2018". Read only where the figures part into a day and a month
// one way alone; two figures that make a month are a month and its year.
const Pattern& runTogetherPattern() {
    static const Pattern pattern("(?<=" + std::string(labels) +
                                 "[\\s:.]{0,4})"
                                 "(\\d{2,4})([./-])(\\d{4})(?![\\d\\p{L}])(?![-/.]\\d)");
    return pattern;
}

// A day, month and year before a time of day, one of the date's dashes or
// slashes read as a space: "28 03-18 18:05", "28-03 2018 18:05". The time
// beside them tells them from a quantity and a price.
const Pattern& spacedBeforeTimePattern() {
    static const Pattern pattern(
        "(?<![\\d.,:\\p{L}])(\\d{1,2})( )(\\d{1,2})[/-](\\d{4}|\\d{2})(?=\\s+\\d{1,2}:\\d{2})");
    return pattern;
}
const Pattern& spacedYearBeforeTimePattern() {
    static const Pattern pattern(
        "(?<![\\d.,:\\p{L}])(\\d{1,2})([/-])(\\d{1,2}) (\\d{4}|\\d{2})(?=\\s+\\d{1,2}:\\d{2})");
    return pattern;
}

// Eight figures before a time of day, as tills print the day of a sale:
// "25032018 13:11", "20180304 15:41", or right after the date's label, its
// marks lost in reading small print ("Data: 04042025"). Without the time or
// the label beside them such figures are as likely a number of something
// else.
const Pattern& eightFiguresPattern() {
    static const Pattern pattern("(?:(?<![\\d\\p{L}])(\\d{8})(?=\\s*\\d{1,2}:\\d{2})|"
                                 "(?<=(?<![\\p{L}])" +
                                 std::string(labels) + "[\\s:.]{1,4})(\\d{8})(?![\\d\\p{L}]))");
    return pattern;
}

// A group read as a base-10 number of ASCII digits; absent for an absent or
// empty group or any other character.
std::optional<std::int64_t> numberOf(const PatternMatch& match, std::size_t group,
                                     std::string_view text) {
    const std::string_view digits = match.groupText(group, text);
    if (digits.empty() || digits.size() > 9) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<LocalDate> isoDate(const PatternMatch& match, std::string_view text, Order) {
    const auto year = numberOf(match, 1, text);
    const auto month = numberOf(match, 2, text);
    const auto day = numberOf(match, 3, text);
    if (!year || !month || !day) {
        return std::nullopt;
    }
    return LocalDate::make(*year, *month, *day);
}

std::optional<LocalDate> yearFirstDate(const PatternMatch& match, std::string_view text, Order) {
    const auto year = numberOf(match, 1, text);
    const auto month = numberOf(match, 3, text);
    const auto day = numberOf(match, 4, text);
    if (!year || !month || !day) {
        return std::nullopt;
    }
    return LocalDate::make(*year, *month, *day);
}

std::optional<LocalDate> dayMonthNameDate(const PatternMatch& match, std::string_view text, Order) {
    const auto day = numberOf(match, 1, text);
    const auto year = numberOf(match, 3, text);
    if (!day || !year) {
        return std::nullopt;
    }
    return make(day, match.groupText(2, text), year);
}

std::optional<LocalDate> monthNameDayDate(const PatternMatch& match, std::string_view text, Order) {
    const auto day = numberOf(match, 2, text);
    const auto year = numberOf(match, 3, text);
    if (!day || !year) {
        return std::nullopt;
    }
    return make(day, match.groupText(1, text), year);
}

// The days a numeric date makes read day first and read month first; absent
// when its figures hold no year.
struct NumericReadings {
    std::optional<LocalDate> dayFirst;
    std::optional<LocalDate> monthFirst;
};

std::optional<NumericReadings> numericReadings(const PatternMatch& match, std::string_view text) {
    const auto first = numberOf(match, 1, text);
    const auto second = numberOf(match, 3, text);
    auto year = numberOf(match, 4, text);
    if (!first || !second || !year) {
        return std::nullopt;
    }
    if (*year < 100) {
        *year += 2000;
    } else if (*year < 1900) {
        return std::nullopt; // the tail of a reference, not a year
    }
    return NumericReadings{LocalDate::make(*year, *second, *first),
                           LocalDate::make(*year, *first, *second)};
}

std::optional<LocalDate> numericDate(const PatternMatch& match, std::string_view text,
                                     Order order) {
    const std::optional<NumericReadings> read = numericReadings(match, text);
    if (!read) {
        return std::nullopt;
    }
    if (order == Order::dayFirst) {
        return read->dayFirst ? read->dayFirst : read->monthFirst;
    }
    return read->monthFirst ? read->monthFirst : read->dayFirst;
}

// English writes its numeric dates both ways; a document of unknown
// language may be in it.
bool writtenBothWays(const std::optional<std::string>& language) {
    return !language || language->empty() || *language == "en";
}

std::optional<LocalDate> runTogetherDate(const PatternMatch& match, std::string_view text,
                                         Order order) {
    const std::string_view figures = match.groupText(1, text);
    const auto both = numberOf(match, 1, text);
    const auto year = numberOf(match, 3, text);
    if (!both || !year || *year < 1900 || (figures.size() == 2 && *both <= 12)) {
        return std::nullopt;
    }
    // Each place the lost mark may have stood, read in the caller's order,
    // or in the other when that gives no day at all.
    const auto readings = [&](Order as) {
        std::vector<LocalDate> dates;
        for (std::size_t cut = 1; cut < figures.size(); ++cut) {
            const std::string_view head = figures.substr(0, cut);
            const std::string_view tail = figures.substr(cut);
            if (head.size() > 2 || tail.size() > 2) {
                continue;
            }
            const std::int64_t first = std::stoll(std::string(head));
            const std::int64_t second = std::stoll(std::string(tail));
            const auto date = as == Order::dayFirst ? LocalDate::make(*year, second, first)
                                                    : LocalDate::make(*year, first, second);
            if (date) {
                dates.push_back(*date);
            }
        }
        return dates;
    };
    std::vector<LocalDate> dates = readings(order);
    if (dates.empty()) {
        dates = readings(order == Order::dayFirst ? Order::monthFirst : Order::dayFirst);
    }
    return dates.size() == 1 ? std::optional(dates.front()) : std::nullopt;
}

std::optional<LocalDate> joinedMonthNameDate(const PatternMatch& match, std::string_view text,
                                             Order) {
    const auto day = numberOf(match, 1, text);
    auto year = numberOf(match, 4, text);
    if (!day || !year) {
        return std::nullopt;
    }
    if (*year < 100) {
        *year += 2000;
    }
    return make(day, match.groupText(3, text), year);
}

std::optional<LocalDate> eightFiguresDate(const PatternMatch& match, std::string_view text,
                                          Order order) {
    std::string_view digits = match.groupText(1, text);
    if (digits.empty()) {
        digits = match.groupText(2, text);
    }
    if (digits.size() != 8) {
        return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t length) {
        std::int64_t value = 0;
        for (const char c : digits.substr(at, length)) {
            value = value * 10 + (c - '0');
        }
        return value;
    };
    // The year first when it leads (20180304); else day and month before it
    // (25032018) in the caller's order, or the other when that gives no day.
    if (const auto leading = number(0, 4); leading >= 1900 && leading <= 2099) {
        if (const auto date = LocalDate::make(leading, number(4, 2), number(6, 2))) {
            return date;
        }
    }
    const auto year = number(4, 4);
    if (year < 1900 || year > 2099) {
        return std::nullopt;
    }
    const auto dayFirst = LocalDate::make(year, number(2, 2), number(0, 2));
    const auto monthFirst = LocalDate::make(year, number(0, 2), number(2, 2));
    if (order == Order::dayFirst) {
        return dayFirst ? dayFirst : monthFirst;
    }
    return monthFirst ? monthFirst : dayFirst;
}

struct Stage {
    const Pattern& (*pattern)();
    std::optional<LocalDate> (*date)(const PatternMatch&, std::string_view, Order);
};

std::optional<int> monthNumber(const std::string& name) {
    const auto found = monthLookup().find(name);
    if (found == monthLookup().end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace

const std::vector<std::pair<std::string, int>>& months() {
    static const std::vector<std::pair<std::string, int>> flat = [] {
        std::vector<std::pair<std::string, int>> made;
        for (const MonthNames& month : monthTable()) {
            for (const std::string& name : month.names) {
                made.emplace_back(name, month.month);
            }
        }
        return made;
    }();
    return flat;
}

std::optional<LocalDate> make(std::optional<std::int64_t> day, std::string_view monthName,
                              std::optional<std::int64_t> year) {
    if (!day || !year) {
        return std::nullopt;
    }
    std::string name = lowerCased(monthName);
    const auto first = name.find_first_not_of('.');
    const auto last = name.find_last_not_of('.');
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    auto month = monthNumber(name);
    if (!month) {
        month = monthNumber(Fold::withoutDiacritics(name));
    }
    if (!month) {
        return std::nullopt;
    }
    return LocalDate::make(*year, *month, *day);
}

Order orderFor(Order business, const std::optional<std::string>& language) {
    return writtenBothWays(language) ? business : Order::dayFirst;
}

Order orderFor(Order business, const std::optional<std::string>& language,
               const std::vector<ExLine>& lines) {
    const Order given = orderFor(business, language);
    return writtenBothWays(language) ? orderShown(lines).value_or(given) : given;
}

std::optional<Order> orderShown(const std::vector<ExLine>& lines) {
    bool dayFirstOnly = false;
    bool monthFirstOnly = false;
    for (const ExLine& line : lines) {
        for (const PatternMatch& match : numericPattern().ranges(line.text)) {
            if (const std::optional<NumericReadings> read = numericReadings(match, line.text)) {
                // Dots part a date only where the day comes first; figures
                // that read month first with dots are a price run into a
                // quantity ("2.13.12"), no sign of the page's order.
                const bool dotted = match.groupText(2, line.text) == ".";
                dayFirstOnly |= read->dayFirst && !read->monthFirst;
                monthFirstOnly |= read->monthFirst && !read->dayFirst && !dotted;
            }
        }
    }
    if (dayFirstOnly == monthFirstOnly) {
        return std::nullopt;
    }
    return dayFirstOnly ? Order::dayFirst : Order::monthFirst;
}

bool namesADate(std::string_view text) {
    static const Pattern label("(?<![\\p{L}])(?:" + std::string(labels) +
                               "|تاريخ|التاريخ)(?![\\p{L}])");
    return label.foundIn(text);
}

std::vector<DateToken> find(const std::vector<ExLine>& lines, Order order) {
    static const Stage stages[] = {
        {isoPattern, isoDate},
        {yearFirstPattern, yearFirstDate},
        {dayMonthNamePattern, dayMonthNameDate},
        {joinedMonthNamePattern, joinedMonthNameDate},
        {monthNameDayPattern, monthNameDayDate},
        {compactPattern, dayMonthNameDate},
        {numericPattern, numericDate},
        {spacedNumericPattern, numericDate},
        {runTogetherPattern, runTogetherDate},
        {spacedBeforeTimePattern, numericDate},
        {spacedYearBeforeTimePattern, numericDate},
        {eightFiguresPattern, eightFiguresDate},
    };
    std::vector<DateToken> tokens;
    for (const ExLine& line : lines) {
        std::shared_ptr<const ExLine> shared;
        std::vector<TextRange> taken;
        for (const Stage& stage : stages) {
            for (const PatternMatch& match : stage.pattern().ranges(line.text)) {
                const auto date = stage.date(match, line.text, order);
                if (!date) {
                    continue;
                }
                const bool overlaps =
                    std::any_of(taken.begin(), taken.end(), [&](const TextRange& range) {
                        return range.overlaps(match.range);
                    });
                if (overlaps) {
                    continue;
                }
                taken.push_back(match.range);
                if (!shared) {
                    shared = std::make_shared<const ExLine>(line);
                }
                tokens.push_back(DateToken{*date, shared, match.range});
            }
        }
    }
    return tokens;
}

} // namespace rz::DateParser
