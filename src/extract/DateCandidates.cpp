/*
 * Turns the dates already parsed from a document into labelled candidates, a service period and a
 * due date worked out from payment terms, and repairs the list of dates where text recognition
 * garbled them. The repair functions share one vector of tokens, which they extend, correct or
 * thin out in place; the readers at the top of the public part then search it by page, line and
 * position. Most repairs look at lines that hold no date yet, so a date added by one pass keeps
 * the later passes off that line, and their order matters. A repaired token still points at the
 * line as printed, so its range and box fit the page.
 */
#include "extract/DateCandidates.h"

#include "extract/Confidence.h"
#include "extract/Extractor.h"
#include "extract/LineText.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>

namespace rz::Extractor {
namespace {

bool onLine(const DateToken& token, const ExLine& line) {
    // Lines are compared by page and index, not by address: a token may hold its own shared copy
    // of the line.
    return token.line->page == line.page && token.line->index == line.index;
}

// The box is the date's, while the page and the quoted text are the label line's. The page fits
// both because each search in dateCandidates accepts dates of the label's own page alone. The
// first member, the field's name, is left empty here.
FieldValue candidate(const DateToken& token, double confidence, const ExLine& labelLine) {
    return FieldValue{"",
                      token.date.iso(),
                      std::nullopt,
                      token.date,
                      confidence,
                      FieldValue::Method::parser,
                      labelLine.page,
                      token.box(),
                      labelLine.text};
}

// The label names another kind of date when a skip word stands in the 14
// characters before it, in it, or in the 18 after it up to the first digit:
// a word printed after the date itself ("Date : 06/06/2025 Commande 4471")
// belongs to what follows.
bool namesAnotherDate(const Pattern& skip, std::string_view text, const TextRange& label) {
    // The text after the label is cut at its first digit: for "Date : 06/06/2025 Commande 4471"
    // just " : " is searched, so "Commande" does not disqualify the date. Without a digit
    // find_first_of gives npos, and the minimum keeps the whole stretch.
    std::string_view after = firstCharacters(text.substr(label.end), 18);
    after = after.substr(0, std::min(after.size(), after.find_first_of("0123456789")));
    return skip.foundIn(lastCharacters(text.substr(0, label.start), 14)) ||
           skip.foundIn(label.of(text)) || skip.foundIn(after);
}

// The words and marks that part the two dates of a period, in the
// languages read.
constexpr std::string_view periodSeparators =
    "-|–|—|to|au|bis|al|a|t/m|tot|tot en met|through|thru|until|till|hasta|até|ate|"
    "jusqu['’]au|fino al|إلى|الى|حتى";

// Month names of every language read, longest first, for literal use.
std::string periodMonthAlternation() {
    std::vector<std::string> names;
    for (const auto& [name, month] : DateParser::months()) {
        names.push_back(name);
    }
    // A regular expression tries alternatives from left to right, so a full name has to come
    // before a shorter one that begins it. The stable sort keeps names of equal length in the
    // order of the parser's table.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return characterCount(a) > characterCount(b);
    });
    std::string alternation;
    for (const std::string& name : names) {
        // Each name is quoted with \Q and \E, so a dot or another special character in it matches
        // literally.
        alternation += (alternation.empty() ? "\\Q" : "|\\Q") + name + "\\E";
    }
    return alternation;
}

// The start of a period printed short before its full end date: a day, a
// day and month in figures, or a day and month name, then the word or mark
// that parts the two ("du 1er au 31/01/2025", "01. bis 31.01.2025",
// "1–31 January 2025", "dal 1 al 31 gennaio 2025", "1 janvier au 31 janvier
// 2025"). The year, and the month when it is not printed, are the end's; a
// start month after the end's falls in the year before.
std::optional<LocalDate> shortStart(std::string_view before, const LocalDate& end) {
    // The pattern is anchored at the end of the text, so the day must stand directly before the
    // separator and the full date. The lookbehind refuses a number that is the tail of a longer
    // date or figure.
    static const Pattern figures("(?<![\\d./-])(\\d{1,2})(?:er|st|nd|rd|th|º|°)?\\.?(?:[./-](\\d{1,"
                                 "2})\\.?)?\\s*(?:" +
                                 std::string(periodSeparators) + ")\\s*$");
    static const Pattern named(
        "(?<![\\d./-])(\\d{1,2})(?:er|st|nd|rd|th|º|°)?\\.?\\s+(?:de\\s+)?(" +
        periodMonthAlternation() + ")\\.?\\s*(?:" + std::string(periodSeparators) + ")\\s*$");
    // "1er" as a scan often reads it.
    static const Pattern first("(?<![\\p{L}\\d])[lI]er\\s*(?:" + std::string(periodSeparators) +
                               ")\\s*$");
    // The month starts as the end's and is replaced when the start prints its own: "01. bis "
    // before 31.01.2025 leaves day 1 and month 1, giving 2025-01-01.
    std::int64_t day = 0;
    std::int64_t month = end.month();
    if (first.foundIn(before)) {
        day = 1;
    } else if (const auto match = figures.first(before)) {
        day = std::stoll(std::string(match->groupText(1, before)));
        if (match->groups.size() > 2 && match->groups[2]) {
            month = std::stoll(std::string(match->groupText(2, before)));
        }
    } else if (const auto byName = named.first(before)) {
        day = std::stoll(std::string(byName->groupText(1, before)));
        // The parser resolves the month's name by building a date in the end's year. Just the
        // month is taken from it; the year is settled below.
        const auto namedDay = DateParser::make(day, byName->groupText(2, before), end.year());
        if (!namedDay) {
            return std::nullopt;
        }
        month = namedDay->month();
    } else {
        return std::nullopt;
    }
    // "15/12 au 14/01/2025" has start month 12 after end month 1, so the start falls in 2024 and
    // becomes 2024-12-15.
    const std::int64_t year = month > end.month() ? end.year() - 1 : end.year();
    const auto start = LocalDate::make(year, month, day);
    // A day that does not exist, or a start later than the end ("31 au 15/01/2025"), gives no
    // period.
    return start && *start <= end ? start : std::nullopt;
}

// A whole month printed as the period after a period label, by name or in
// figures: "Leistungszeitraum: Januar 2025", "Période : 01/2025".
std::optional<std::pair<LocalDate, LocalDate>> wholeMonth(std::string_view text) {
    // A name needs a four-figure year of 19xx or 20xx after it; the closing lookahead refuses a
    // year that runs on into more digits.
    static const Pattern named("(?<![\\p{L}])(" + periodMonthAlternation() +
                               ")\\.?\\s+(?:de\\s+|di\\s+)?((?:19|20)\\d{2})(?!\\d)");
    // The lookarounds keep the month and year of a full date from passing for a whole month: in
    // "15/01/2025" the "01" follows a slash and is refused.
    static const Pattern figures("(?<![\\d./-])(0?[1-9]|1[0-2])[/.-]((?:19|20)\\d{2})(?![\\d./-])");
    std::optional<LocalDate> first;
    if (const auto match = named.first(text)) {
        first = DateParser::make(1, match->groupText(1, text),
                                 std::stoll(std::string(match->groupText(2, text))));
    } else if (const auto inFigures = figures.first(text)) {
        first = LocalDate::make(std::stoll(std::string(inFigures->groupText(2, text))),
                                std::stoll(std::string(inFigures->groupText(1, text))), 1);
    }
    if (!first) {
        return std::nullopt;
    }
    // "01/2025" gives 2025-01-01 to 2025-01-31. The last day comes from daysIn for that very month
    // and year, so leap years are covered and the date exists.
    const auto last = LocalDate::make(first->year(), first->month(),
                                      LocalDate::daysIn(first->month(), first->year()));
    return std::pair{*first, *last};
}

// Sets the two dates and the field together so that they agree. The field's text joins both ISO
// dates with a slash, as in "2025-01-01/2025-01-31", and replaces an earlier "service_period".
void setPeriod(Extraction& extraction, const LocalDate& from, const LocalDate& to, const Box& box,
               const ExLine& line) {
    extraction.serviceFrom = from;
    extraction.serviceTo = to;
    extraction.fields.insert_or_assign(
        "service_period",
        FieldValue{"service_period", from.iso() + "/" + to.iso(), std::nullopt, std::nullopt, 0.88,
                   FieldValue::Method::parser, line.page, box, line.text});
}

// The dates found added to those of the page, all kept in the order of
// the lines, as the parser gives its dates.
void addInLineOrder(std::vector<DateToken>& dates, const std::vector<DateToken>& found) {
    if (found.empty()) {
        return;
    }
    // The added dates go to the end before a stable sort by page and line index, so dates of the
    // same line keep their relative order. dateCandidates and servicePeriod take the first match
    // in the vector and rely on this order.
    dates.insert(dates.end(), found.begin(), found.end());
    std::stable_sort(dates.begin(), dates.end(), [](const DateToken& a, const DateToken& b) {
        return std::pair(a.line->page, a.line->index) < std::pair(b.line->page, b.line->index);
    });
}

// Reads dates again on each line of a recognised page that holds none of
// the dates found so far: `read(line, add)` hands each date it reads there to
// `add`, which sets it on one copy of the line that the line's dates share.
// The dates are added to the others in the page's order of lines.
template <typename Read>
void readUndatedLines(const std::vector<ExLine>& lines, std::vector<DateToken>& dates,
                      const std::set<std::int64_t>& recognised, Read read) {
    // New dates are gathered apart and merged after the last line. The test for an undated line
    // therefore sees the dates known at the start, and one line can yield several new ones.
    std::vector<DateToken> found;
    for (const ExLine& line : lines) {
        if (!recognised.contains(line.page) ||
            std::any_of(dates.begin(), dates.end(),
                        [&](const DateToken& date) { return onLine(date, line); })) {
            continue;
        }
        std::shared_ptr<const ExLine> shared;
        read(line, [&](DateToken token) {
            if (!shared) {
                shared = std::make_shared<const ExLine>(line);
            }
            // The parser read a mended copy of the line; the token is moved back to the line as
            // printed. `read` must therefore hand over ranges that hold in the printed text.
            token.line = shared;
            found.push_back(std::move(token));
        });
    }
    addInLineOrder(dates, found);
}

// The dates of a line's mended text that span `inMended` exactly, each
// handed to `add` over `printed`, where the line as printed holds it.
template <typename Add>
void addDatesOfMend(const ExLine& mended, const TextRange& inMended, const TextRange& printed,
                    DateParser::Order order, Add& add) {
    // The range must be exactly the mended stretch. A date the parser finds elsewhere on the line,
    // or across a part of the stretch, does not prove the mend and is dropped. A match gets the
    // printed range, which can be longer or shorter than the mended one.
    for (DateToken& token : DateParser::find({mended}, order)) {
        if (token.range == inMended) {
            token.range = printed;
            add(std::move(token));
        }
    }
}

} // namespace

// For each label the search goes from the strongest position to the weakest: after it on its line,
// level with it in another line, then just under it in its column. Each step is reached when the
// one before finds nothing, and the confidence falls from `strength` by 0.03 and then 0.08. A
// label without a date in any of these places adds no candidate, and several labels can yield the
// same date more than once.
std::vector<FieldValue> dateCandidates(std::string_view labels,
                                       std::optional<std::string_view> skipBefore,
                                       const std::vector<ExLine>& lines,
                                       const std::vector<DateToken>& dates, double strength) {
    const Pattern& label = Pattern::shared(labelPattern(labels));
    const Pattern* skip = skipBefore ? &Pattern::shared(*skipBefore) : nullptr;

    std::vector<FieldValue> candidates;
    for (const ExLine& line : lines) {
        for (const PatternMatch& match : label.ranges(line.text)) {
            if (skip && namesAnotherDate(*skip, line.text, match.range)) {
                continue;
            }
            if (dates.empty()) {
                continue;
            }
            const Box labelBox = line.box(match.range);
            const bool rightToLeft = readsRightToLeft(match.range.of(line.text));

            // Takes the first date in the vector that starts at or after the label's end; a date
            // printed before the label on the same line is passed over.
            const auto after = std::find_if(dates.begin(), dates.end(), [&](const DateToken& d) {
                return onLine(d, line) && d.range.start >= match.range.end;
            });
            if (after != dates.end()) {
                candidates.push_back(candidate(*after, strength, line));
                // Leaves the line, not just this label: once a label has a date after it, further
                // labels on the line are not tried.
                break;
            }

            // The nearest date past the label on its row: to its right, or to
            // its left in a right-to-left table.
            const DateToken* right = nullptr;
            double rightDistance = 0;
            for (const DateToken& date : dates) {
                if (date.line->page != line.page || date.line->index == line.index ||
                    !levelWith(*date.line, line)) {
                    continue;
                }
                // The distance is measured in the reading direction of the label's script. Zero or
                // less is not accepted, and of two equal distances the earlier date stays.
                const double distance = distanceAfter(labelBox, date.box(), rightToLeft);
                if (distance > 0 && (!right || distance < rightDistance)) {
                    right = &date;
                    rightDistance = distance;
                }
            }
            if (right) {
                candidates.push_back(
                    candidate(*right, Confidence::adjusted(strength, -0.03), line));
                continue;
            }

            const double height = line.bbox.h;
            // Coordinates grow upwards, so a line underneath has the smaller y. With a label line
            // at y 700 and height 10, a date line qualifies when its top is at least 685 and below
            // 701; the extra unit allows for boxes that touch or slightly overlap. The date must
            // also stand within six line heights of the label's column.
            const auto under = std::find_if(dates.begin(), dates.end(), [&](const DateToken& d) {
                const Box& dateLine = d.line->bbox;
                return d.line->page == line.page && dateLine.maxY() < line.bbox.y + 1 &&
                       line.bbox.y - dateLine.maxY() <= 1.5 * height &&
                       besideInColumn(labelBox, d.box(), 6 * height, rightToLeft);
            });
            if (under != dates.end()) {
                candidates.push_back(
                    candidate(*under, Confidence::adjusted(strength, -0.08), line));
            }
        }
    }
    return candidates;
}

// Works in two passes over all lines, and the first line that qualifies ends the search. Two full
// dates on one line anywhere in the document win over a period printed short, even one on an
// earlier line. When nothing qualifies, the extraction is left unchanged.
void servicePeriod(Extraction& extraction, const std::vector<ExLine>& lines,
                   const std::vector<DateToken>& dates) {
    static const Pattern periodLabel(
        "(?<![\\p{L}])(?:period|p[eé]riode|billing period|service period|zeitraum|"
        "abrechnungszeitraum|leistungszeitraum|periodo|período|periode|الفترة|du|from|von|del|dal|"
        "vom)(?![\\p{L}])");
    static const Pattern separator("^(?:" + std::string(periodSeparators) + ")$");

    for (const ExLine& line : lines) {
        const DateToken* first = nullptr;
        const DateToken* second = nullptr;
        // The first two dates of the line in the vector's order are the pair tested; a third is
        // not considered.
        for (const DateToken& date : dates) {
            if (onLine(date, line)) {
                if (!first) {
                    first = &date;
                } else {
                    second = &date;
                    break;
                }
            }
        }
        if (!second) {
            continue;
        }
        const std::string_view text = line.text;
        // Empty when the second date does not start past the end of the first. The separator
        // pattern cannot match an empty string, so such a pair needs a period label to qualify.
        const std::string_view between =
            second->range.start > first->range.end
                ? text.substr(first->range.end, second->range.start - first->range.end)
                : std::string_view();
        const bool qualifies =
            periodLabel.foundIn(text) ||
            separator.foundIn(withoutTrailingSpacesAndTabs(withoutLeadingSpacesAndTabs(between)));
        // A pair in falling order is no period, and the search goes on with the next line. Equal
        // dates pass and give a period of one day.
        if (!qualifies || second->date < first->date) {
            continue;
        }
        setPeriod(extraction, first->date, second->date, first->box().union_(second->box()), line);
        return;
    }

    // Periods printed short: the start without its month or year before a
    // full end, or a whole month, on a line that names a period.
    static const Pattern namedPeriod(
        "(?<![\\p{L}])(?:period|p[eé]riode|billing period|service period|zeitraum|"
        "abrechnungszeitraum|leistungszeitraum|leistungsmonat|abrechnungsmonat|periodo|período|"
        "periode|الفترة|mois de (?:facturation|prestation)|billing month|service "
        "month)(?![\\p{L}])");
    for (const ExLine& line : lines) {
        const std::string_view text = line.text;
        const bool labelled = periodLabel.foundIn(text);
        const DateToken* only = nullptr;
        int count = 0;
        for (const DateToken& date : dates) {
            if (onLine(date, line)) {
                only = count == 0 ? &date : only;
                ++count;
            }
        }
        // Exactly one date may stand on the line: it is the period's end, and the text before it
        // must close with the short start and a separator.
        if (labelled && count == 1) {
            if (const auto start = shortStart(text.substr(0, only->range.start), only->date)) {
                setPeriod(extraction, *start, only->date, only->box(), line);
                return;
            }
        }
        // A whole month needs a word that names a period. Short words such as "du", "from" or
        // "von", which suffice beside full dates, are not in this pattern. The box is the entire
        // line's, since no date token exists here.
        if (count == 0 && namedPeriod.foundIn(text)) {
            if (const auto month = wholeMonth(text)) {
                setPeriod(extraction, month->first, month->second, line.bbox, line);
                return;
            }
        }
    }
}

// Adds the number of days in the first usable payment line to the issue date. With an issue date
// of 2025-01-15, "Payment within 30 days" gives 2025-02-14, and the same line with "end of month"
// gives 2025-02-28. A line needs both a payment word and a number of days; otherwise the next line
// is tried.
std::optional<FieldValue> dueFromTerms(const std::vector<ExLine>& lines, const LocalDate& issued) {
    // The first alternative wants a unit after the number; the second takes a bare "net 30". Its
    // lookahead refuses a following digit, dot or comma, so the amount in "net 100.00" is not read
    // as 100 days.
    static const Pattern days(
        "(?<![\\p{L}])(?:[àa]|sous|dans les|dans un d[eé]lai de|within|in|net|innerhalb(?: von)?|"
        "binnen|innert|en|entro|tra|عند|خلال|في غضون)\\s*(\\d{1,3})\\s*(?:jours|days|tagen|tage|"
        "dagen|d[ií]as|giorni|dias|يوما|يومًا|يوم|أيام|ايام)(?![\\p{L}])|"
        "(?<![\\p{L}])net\\s?(\\d{1,3})(?![\\d.,])");
    static const Pattern payment(
        withLMisread("(?<![\\p{L}])(?:paiement|payment|payable|pay|terms|conditions|r[eè]glement|"
                     "zahlbar|zahlung|zahlungsziel|betaling|betalen|betaaltermijn|pago|pagamento|"
                     "pagabile|plazo|termine|الدفع|السداد|يستحق)"));
    static const Pattern monthEnd(
        "fin de mois|end of (?:the )?month|monatsende|ende des monats|fine mese|final de mes|"
        "fin de mes|einde (?:van de )?maand|نهاية الشهر");
    for (const ExLine& line : lines) {
        if (!payment.foundIn(line.text)) {
            continue;
        }
        const std::optional<PatternMatch> found = days.first(line.text);
        if (!found) {
            continue;
        }
        // The number is in group 1 or group 2, depending on the alternative that matched. The size
        // is checked as well, because the list of groups may end before one that took no part.
        const std::size_t group = found->groups.size() > 1 && found->groups[1] ? 1 : 2;
        if (found->groups.size() <= group || !found->groups[group]) {
            continue;
        }
        // The patterns allow at most three digits, so the conversion cannot overflow. Zero and
        // anything above 180 days are refused as terms.
        const std::int64_t count = std::stoll(std::string(found->groupText(group, line.text)));
        if (count <= 0 || count > 180) {
            continue;
        }
        LocalDate due = issued.addingDays(count);
        // The days are added first and the result is then moved to the end of its month, not the
        // other way round.
        if (monthEnd.foundIn(line.text)) {
            due = *LocalDate::make(due.year(), due.month(),
                                   LocalDate::daysIn(due.month(), due.year()));
        }
        return FieldValue{"due_date",
                          due.iso(),
                          std::nullopt,
                          due,
                          0.8,
                          FieldValue::Method::rule,
                          line.page,
                          line.box(found->range),
                          "issue date + " + std::to_string(count) + " days: " + line.text};
    }
    return std::nullopt;
}

// Rereads dates such as "25/01/03" as year, month, day when the other dates speak for it. Read as
// 2003-01-25 beside a plain 2025-01-02, it becomes 2025-01-03: 2025 is among the years of dates
// with a single reading and 2003 is not. Without any such date nothing is turned.
void yearFirstWhereThePageSaysSo(std::vector<DateToken>& dates) {
    static const Pattern twoFigures("^(\\d{2})([./-])(\\d{1,2})\\2(\\d{2})$",
                                    Pattern::Matching::caseSensitive);
    const auto yearFirst = [](const DateToken& token) -> std::optional<LocalDate> {
        const std::string raw = token.raw();
        const std::optional<PatternMatch> match = twoFigures.first(raw);
        if (!match) {
            return std::nullopt;
        }
        const auto number = [&](std::size_t group) {
            int value = 0;
            for (const char c : match->groupText(group, raw)) {
                value = value * 10 + (c - '0');
            }
            return value;
        };
        const std::optional<LocalDate> other =
            LocalDate::make(2000 + number(1), number(3), number(4));
        // An impossible year-first date, or one equal to the date already read, leaves the token
        // with one reading, and its year then counts as evidence.
        if (!other || *other == token.date) {
            return std::nullopt;
        }
        return other;
    };
    // All readings and years are collected before any date changes, so a date turned in the second
    // loop does not become evidence for another and the order of the tokens does not matter.
    std::vector<std::optional<LocalDate>> turned;
    std::vector<int> years;
    for (const DateToken& token : dates) {
        turned.push_back(yearFirst(token));
        if (!turned.back()) {
            years.push_back(token.date.year());
        }
    }
    const auto printed = [&](int year) {
        return std::find(years.begin(), years.end(), year) != years.end();
    };
    for (std::size_t i = 0; i < dates.size(); ++i) {
        if (turned[i] && printed(turned[i]->year()) && !printed(dates[i].date.year())) {
            dates[i].date = *turned[i];
        }
    }
}

// Works on undated lines of every page, recognised or not. It replaces letters that look like 0 or
// 1 inside something shaped like a date, then lets the parser judge the result. The shape needs
// the same mark twice, and either a time after it or a full year of 19xx or 20xx.
void lettersReadForFigures(const std::vector<ExLine>& lines, std::vector<DateToken>& dates,
                           DateParser::Order order) {
    static const Pattern shape("(?<![\\p{L}\\d])([\\dOQDUIl|]{1,2})([/.-])([\\dOQDUIl|]{1,2})\\2"
                               "(?:([\\dOQDUIl|]{2}|[\\dOQDUIl|]{4})(?=\\s+\\d{1,2}:\\d{2})|"
                               "((?:19|20)\\d{2})(?![\\p{L}\\d])(?![-/.]\\d))",
                               Pattern::Matching::caseSensitive);
    std::vector<DateToken> found;
    for (const ExLine& line : lines) {
        if (std::any_of(dates.begin(), dates.end(),
                        [&](const DateToken& date) { return onLine(date, line); })) {
            continue;
        }
        std::shared_ptr<const ExLine> shared;
        for (const PatternMatch& match : shape.ranges(line.text)) {
            const std::string_view printed = match.range.of(line.text);
            const auto figures = std::count_if(printed.begin(), printed.end(),
                                               [](char c) { return c >= '0' && c <= '9'; });
            const auto marks = std::count_if(printed.begin(), printed.end(), [](char c) {
                return c == '/' || c == '.' || c == '-';
            });
            const auto letters = static_cast<long>(printed.size()) - figures - marks;
            // Mostly figures: one letter in a date of two-figure parts, two in
            // one with its year in full; one without a time beside it.
            const bool timed = match.groups.size() > 4 && match.groups[4];
            // "O1/02/2O25 10:15" has two letters in a ten-character date with a time beside it and
            // passes. "O1/O2/25 10:15" has eight characters, so its two letters are one too many.
            if (letters == 0 || figures < 4 ||
                letters > (timed && printed.size() > 8 ? 2 : 1)) {
                continue;
            }
            // Each match starts from a fresh copy of the line. One byte replaces one byte, so the
            // parser's range also holds in the printed line.
            ExLine mended = line;
            for (std::size_t at = match.range.start; at < match.range.end; ++at) {
                char& c = mended.text[at];
                if (c == 'O' || c == 'Q' || c == 'D' || c == 'U') {
                    c = '0';
                } else if (c == 'I' || c == 'l' || c == '|') {
                    c = '1';
                }
            }
            for (DateToken& token : DateParser::find({mended}, order)) {
                if (!token.range.overlaps(match.range)) {
                    continue;
                }
                if (!shared) {
                    shared = std::make_shared<const ExLine>(line);
                }
                token.line = shared;
                found.push_back(std::move(token));
            }
        }
    }
    addInLineOrder(dates, found);
}

// Tries to rescue a date the parser refused by changing one figure of the day or month to a
// look-alike. The line must also print a time. The result counts when all successful changes lead
// to the same date: "00/03/2018" could be the 6th, 8th or 9th of March and is left alone.
void figuresMisreadInDates(const std::vector<ExLine>& lines, std::vector<DateToken>& dates,
                           DateParser::Order order, const std::set<std::int64_t>& recognised) {
    static const Pattern shape("(?<![\\p{L}\\d])\\d{1,2}([/.-])\\d{1,2}\\1(?:\\d{4}|\\d{2})(?![\\p{L}\\d])",
                               Pattern::Matching::caseSensitive);
    static const Pattern time("(?<!\\d)\\d{1,2}:\\d{2}(?!\\d)");
    // The figures recognition reads for one another.
    static constexpr std::string_view lookAlikes[] = {"0689", "38", "17", "56"};
    readUndatedLines(lines, dates, recognised, [&](const ExLine& line, auto add) {
        if (!time.foundIn(line.text)) {
            return;
        }
        for (const PatternMatch& match : shape.ranges(line.text)) {
            // The year is left to the rule for years read far ahead.
            const std::size_t yearAt = line.text.rfind(line.text[match.groups[1]->start],
                                                       match.range.end - 1);
            std::optional<DateToken> only;
            bool several = false;
            for (std::size_t at = match.range.start; at < yearAt && !several; ++at) {
                const char figure = line.text[at];
                for (const std::string_view set : lookAlikes) {
                    if (set.find(figure) == std::string_view::npos) {
                        continue;
                    }
                    for (const char other : set) {
                        if (other == figure) {
                            continue;
                        }
                        ExLine mended = line;
                        mended.text[at] = other;
                        for (DateToken& token : DateParser::find({mended}, order)) {
                            if (!token.range.overlaps(match.range)) {
                                continue;
                            }
                            // Two changes that lead to the same date are no conflict; a different
                            // date makes the reading ambiguous, and the match is given up.
                            several = several || (only && only->date != token.date);
                            only = std::move(token);
                        }
                    }
                }
            }
            // A till prints the sale's date twice: beside a date read as
            // printed in the same month, the figure changed was a guess
            // ("96/03/2018" under "28/03/2018").
            const bool printedThatMonth =
                only && std::any_of(dates.begin(), dates.end(), [&](const DateToken& date) {
                    return date.date.year() == only->date.year() &&
                           date.date.month() == only->date.month();
                });
            if (only && !several && !printedThatMonth) {
                add(std::move(*only));
            }
        }
    });
}

// Puts the intact mark of a date in the place of the misread one, as in "12a03/2024 10:15", which
// becomes "12/03/2024 10:15". The time after it is required, since a small letter between figures
// is weak evidence by itself.
void separatorsReadAsLetters(const std::vector<ExLine>& lines, std::vector<DateToken>& dates,
                             DateParser::Order order, const std::set<std::int64_t>& recognised) {
    // The letter or other mark (and a space recognition set beside it)
    // between the day and the month, or between the month and the year; the
    // mark between the other two.
    static const Pattern letterFirst(
        "(?<![\\p{L}\\d])\\d{1,2}( ?[\\p{Ll}._,/-] ?)\\d{1,2}([/.-])(?:\\d{4}|\\d{2})"
        "(?=\\s+\\d{1,2}:\\d{2}(?!\\d))",
        Pattern::Matching::caseSensitive);
    static const Pattern letterSecond(
        "(?<![\\p{L}\\d])\\d{1,2}([/.-])\\d{1,2}( ?[\\p{Ll}._,/-] ?)(?:\\d{4}|\\d{2})"
        "(?=\\s+\\d{1,2}:\\d{2}(?!\\d))",
        Pattern::Matching::caseSensitive);
    readUndatedLines(lines, dates, recognised, [&](const ExLine& line, auto add) {
        // Each row gives the pattern, the group of the misread mark and the group of the good one;
        // the two group numbers swap with the pattern.
        for (const auto& [pattern, letter, mark] :
             {std::tuple(&letterFirst, 1, 2), std::tuple(&letterSecond, 2, 1)}) {
            for (const PatternMatch& match : pattern->ranges(line.text)) {
                const TextRange read = *match.groups[static_cast<std::size_t>(letter)];
                ExLine mended = line;
                mended.text.replace(read.start, read.length(),
                                    match.groupText(static_cast<std::size_t>(mark), line.text));
                // One mark replaces the whole misread group, spaces included. In "12 l 03/2024"
                // the group is 3 bytes long, so the 12 printed bytes become 12 - 3 + 1 = 10.
                const TextRange printed{match.range.start,
                                        match.range.end - read.length() + 1};
                addDatesOfMend(mended, printed, match.range, order, add);
            }
        }
    });
}

// Restores one lost slash in a date that follows an issue date label: "12/032024" and "1203/2024"
// both become "12/03/2024". The label is required because digits run together could be any number.
void markLostAfterDateLabel(const std::vector<ExLine>& lines, std::vector<DateToken>& dates,
                            DateParser::Order order, const std::set<std::int64_t>& recognised) {
    // The label, then the day, the month and the year in full with one of
    // the two marks between them lost: the figures run together on one side.
    static const Pattern lost("(?<![\\p{L}])(?:" + std::string(Labels::issueDate) +
                              ")\\s*[:.]?\\s*(\\d{2}(/)\\d{2}()(?:19|20)\\d{2}|\\d{2}()\\d{2}(/)"
                              "(?:19|20)\\d{2})(?![\\p{L}\\d]|[.,/-]\\d)");
    readUndatedLines(lines, dates, recognised, [&](const ExLine& line, auto add) {
        for (const PatternMatch& match : lost.ranges(line.text)) {
            const TextRange figures = *match.groups[1];
            // The lost mark goes where the empty group stands.
            const std::size_t at =
                match.groups[3] ? match.groups[3]->start : match.groups[4]->start;
            ExLine mended = line;
            mended.text.insert(at, "/");
            // The mended range is one byte longer for the inserted slash, while the token gets the
            // printed figures without their label.
            const TextRange range{figures.start, figures.end + 1};
            addDatesOfMend(mended, range, figures, order, add);
        }
    });
}

// Removes a date when a telephone or fax label stands directly before it, as with a number printed
// in pairs parted by dots. A line that loses its date this way counts as undated again for any
// repair pass that runs later.
void phoneNumbersDropped(std::vector<DateToken>& dates) {
    static const Pattern label(
        "(?<![\\p{L}])(?:tel|t[ée]l[ée]phone|telefon|telefono|"
        "phone|fax|h/p|mobile|gsm|هاتف)\\.?\\s*(?:no\\.?|n°)?\\s*[:.]?\\s*$");
    std::erase_if(dates, [](const DateToken& date) {
        return label.foundIn(std::string_view(date.line->text).substr(0, date.range.start));
    });
}

// Closes up dates such as "12 / 03 / 2024", with at most one space on each side of a mark. The
// year must be printed in full and both marks must be the same.
void spacesBesideDateMarks(const std::vector<ExLine>& lines, std::vector<DateToken>& dates,
                           DateParser::Order order, const std::set<std::int64_t>& recognised) {
    static const Pattern spaced("(?<![\\p{L}\\d.,/-])\\d{1,2}( ?)([/.-])( ?)\\d{1,2}( ?)\\2( ?)"
                                "(?:19|20)\\d{2}(?![\\p{L}\\d]|[.,/-]\\d)",
                                Pattern::Matching::caseSensitive);
    readUndatedLines(lines, dates, recognised, [&](const ExLine& line, auto add) {
        for (const PatternMatch& match : spaced.ranges(line.text)) {
            std::size_t spaces = 0;
            for (const std::size_t group : {1, 3, 4, 5}) {
                spaces += match.groups[group] ? match.groups[group]->length() : 0;
            }
            // Without a space there is nothing to close up: the parser has already seen this text
            // as it stands and found no date on the line.
            if (spaces == 0) {
                continue;
            }
            ExLine mended = line;
            std::string printed(match.range.of(line.text));
            std::erase(printed, ' ');
            mended.text.replace(match.range.start, match.range.length(), printed);
            const TextRange range{match.range.start, match.range.start + printed.size()};
            // The parser must accept the closed form, 10 bytes for "12 / 03 / 2024", but the token
            // covers all 14 printed bytes, so that its box spans the date with its spaces.
            addDatesOfMend(mended, range, match.range, order, add);
        }
    });
}

// Corrects years read too far ahead on recognised pages by changing one figure, and returns copies
// of the tokens it changed. With today at 2025-06-10, 2075-03-04 becomes 2025-03-04: changing the
// tens also allows 2005 and 2015, but the latest date not beyond a week from today wins. A date
// with no fitting change stays as read.
std::vector<DateToken> misreadYearsMended(std::vector<DateToken>& dates,
                                          const std::set<std::int64_t>& recognised,
                                          const LocalDate& today) {
    const LocalDate latest = today.addingDays(7);
    std::vector<DateToken> mended;
    for (DateToken& token : dates) {
        const LocalDate& read = token.date;
        // Years up to next year are left alone, so a date due early next year is not pulled back.
        if (read.year() <= today.year() + 1 || !recognised.contains(token.line->page)) {
            continue;
        }
        std::optional<LocalDate> best;
        for (std::int64_t place = 1; place <= 1000; place *= 10) {
            const std::int64_t figure = read.year() / place % 10;
            for (std::int64_t other = 0; other <= 9; ++other) {
                // Swaps the figure at this place: for 2075, place 10 and figure 7, the other
                // figure 2 gives 2075 + (2 - 7) * 10 = 2025.
                const std::int64_t year = read.year() + (other - figure) * place;
                const auto date = LocalDate::make(year, read.month(), read.day());
                // The day and month are kept, so 29 February fits leap years alone. Years before
                // 1990 are not considered.
                if (other != figure && year >= 1990 && date && *date <= latest &&
                    (!best || *best < *date)) {
                    best = date;
                }
            }
        }
        if (best) {
            // `read` refers to this same member, so the date is assigned after the loops have
            // finished with it.
            token.date = *best;
            mended.push_back(token);
        }
    }
    return mended;
}

} // namespace rz::Extractor
