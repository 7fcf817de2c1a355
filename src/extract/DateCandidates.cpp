#include "extract/DateCandidates.h"

#include "extract/Confidence.h"
#include "extract/LineText.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace rz::Extractor {
namespace {

bool onLine(const DateToken& token, const ExLine& line) {
    return token.line->page == line.page && token.line->index == line.index;
}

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
// characters before it, in it, or in the 18 after it.
bool namesAnotherDate(const Pattern& skip, std::string_view text, const TextRange& label) {
    return skip.foundIn(lastCharacters(text.substr(0, label.start), 14)) ||
           skip.foundIn(label.of(text)) ||
           skip.foundIn(firstCharacters(text.substr(label.end), 18));
}

} // namespace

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

            const auto after = std::find_if(dates.begin(), dates.end(), [&](const DateToken& d) {
                return onLine(d, line) && d.range.start >= match.range.end;
            });
            if (after != dates.end()) {
                candidates.push_back(candidate(*after, strength, line));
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

void servicePeriod(Extraction& extraction, const std::vector<ExLine>& lines,
                   const std::vector<DateToken>& dates) {
    static const Pattern periodLabel(
        "(?<![\\p{L}])(?:period|p[eé]riode|billing period|service period|zeitraum|"
        "abrechnungszeitraum|leistungszeitraum|periodo|período|periode|الفترة|du|from|von|del|dal|"
        "vom)(?![\\p{L}])");
    static const Pattern separator("^(?:-|–|—|to|au|bis|al|a)$");

    for (const ExLine& line : lines) {
        const DateToken* first = nullptr;
        const DateToken* second = nullptr;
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
        const std::string_view between =
            second->range.start > first->range.end
                ? text.substr(first->range.end, second->range.start - first->range.end)
                : std::string_view();
        const bool qualifies =
            periodLabel.foundIn(text) ||
            separator.foundIn(withoutTrailingSpacesAndTabs(withoutLeadingSpacesAndTabs(between)));
        if (!qualifies || second->date < first->date) {
            continue;
        }
        extraction.serviceFrom = first->date;
        extraction.serviceTo = second->date;
        extraction.fields.insert_or_assign(
            "service_period",
            FieldValue{"service_period", first->date.iso() + "/" + second->date.iso(), std::nullopt,
                       std::nullopt, 0.88, FieldValue::Method::parser, line.page,
                       first->box().union_(second->box()), line.text});
        return;
    }
}

} // namespace rz::Extractor
