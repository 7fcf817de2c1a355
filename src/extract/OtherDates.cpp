/*
 * Sorts already parsed dates by the words printed around them, so that a birth or expiry date is
 * not taken for the document's own. One check rejects dates labelled as another kind, one turns
 * place-and-date openings into scored candidates, and one pairs an opening with a closing balance
 * row into a period. They share no state beyond constant patterns built on first use, and can be
 * called in any order. Each date points to the line it was read from, so those lines must outlive
 * the calls.
 */
#include "extract/OtherDates.h"

#include "extract/Extractor.h"
#include "extract/LineText.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unicode/uchar.h>

namespace rz::Extractor {
namespace {

// Words that name a date other than the document's own.
constexpr std::string_view otherDateWords =
    "naissance|\\bn[eé]e? le|birth|\\bdob\\b|geburt|nacimiento|nascita|nascimento|cr[eé]ation|"
    "creation date|d[eé]part(?!e)|arriv[eé]e|departure|arrival|check[- ]?in|check[- ]?out|expir|"
    "validit[eé]|valid until|d[eé]livr[eé]e? le|d[eé]livrance|الازدياد|الميلاد";

// Words that make a date a due date.
constexpr std::string_view dueDateWords =
    "date limite(?: de paiement)?|due date|due on|payment due|due|date d['’][eé]ch[eé]ance|"
    "[eé]ch[eé]ance|[àa] payer avant|payable avant|f[aä]llig(?: am| bis)?|zahlbar "
    "bis|vencimiento|scadenza|vencimento|vervaldatum|تاريخ الاستحقاق|الاستحقاق";

constexpr std::size_t windowCharacters = 32;

const Pattern& otherDatePattern() {
    static const Pattern pattern(otherDateWords);
    return pattern;
}

// Compares position, not address, so a copy of a line still counts as the same line.
bool sameLine(const ExLine& one, const ExLine& other) {
    return one.page == other.page && one.index == other.index;
}

// Both pointers borrow from the caller's vectors and hold only as long as these do.
struct DatedRow {
    const DateToken* date;
    const ExLine* line;
};

// The leftmost date on the row of the first line whose folded text matches
// `balance` and whose row holds a date.
std::optional<DatedRow> dateOnRow(const Pattern& balance, const std::vector<ExLine>& lines,
                                  const std::vector<DateToken>& dates) {
    for (const ExLine& line : lines) {
        // A heading that names the balance but has no date on its row does not end the search; the
        // next matching line is tried.
        if (!balance.foundIn(line.folded)) {
            continue;
        }
        const DateToken* leftmost = nullptr;
        double leftmostX = 0;
        for (const DateToken& date : dates) {
            if (!sameLine(*date.line, line) && !sameRow(*date.line, line)) {
                continue;
            }
            const double x = date.box().x;
            // The strict comparison keeps the earlier date in `dates` when two start at the same
            // x.
            if (!leftmost || x < leftmostX) {
                leftmost = &date;
                leftmostX = x;
            }
        }
        if (leftmost) {
            return DatedRow{leftmost, &line};
        }
    }
    return std::nullopt;
}

} // namespace

bool isOtherDate(const DateToken& date, const std::vector<ExLine>& lines) {
    const ExLine& own = *date.line;
    // The range must index this line's unfolded text: `substr` throws when the start lies past its
    // end.
    const std::string_view window =
        lastCharacters(std::string_view(own.text).substr(0, date.range.start), windowCharacters);
    if (otherDatePattern().foundIn(window)) {
        return true;
    }
    // Three letters are a label of the date's own, so the row is not consulted: "Date : " holds
    // four and ends here, while "N° " holds one and goes on.
    if (letterCount(window) >= 3) {
        return false;
    }
    const double dateX = date.box().x;
    const ExLine* nearest = nullptr;
    for (const ExLine& line : lines) {
        // The line must end left of the date, give or take one unit: for a date at x 200, one
        // ending at 200.5 stays and one ending at 201.5 is skipped.
        if (sameLine(line, own) || !sameRow(line, own) || line.bbox.maxX() > dateX + 1) {
            continue;
        }
        if (!nearest || line.bbox.maxX() > nearest->bbox.maxX()) {
            nearest = &line;
        }
    }
    // With no line to the left, the date counts as unlabelled and the answer is false.
    return nearest && otherDatePattern().foundIn(lastCharacters(nearest->text, windowCharacters));
}

std::vector<FieldValue> datelineCandidates(const std::vector<DateToken>& dates) {
    // Anchored at both ends, so the whole text before the date must be the opening: "Paris, le "
    // passes, but a figure anywhere in it fails. The place takes 2 to 31 characters.
    static const Pattern placeAndDate(
        "^\\s*(?:fait\\s+[àa]\\s+)?\\p{L}[\\p{L}'’\\-. ]{1,30},?\\s+le\\s*$");
    // A date after the words of another kind of date is that date, however
    // much its line reads like a place and a date: "Commande passée le
    // 28/02/2024" dates the order, "Livré le …" the delivery.
    static const Pattern exclusion(std::string(otherDateWords) + "|" + std::string(dueDateWords) +
                                   "|" + std::string(Labels::issueDateSkip));

    std::vector<FieldValue> values;
    for (const DateToken& date : dates) {
        const std::string_view prefix =
            std::string_view(date.line->text).substr(0, date.range.start);
        if (!placeAndDate.foundIn(prefix) || exclusion.foundIn(prefix)) {
            continue;
        }
        values.push_back(FieldValue{.text = date.date.iso(),
                                    .date = date.date,
                                    .confidence = 0.9,
                                    .method = FieldValue::Method::parser,
                                    .page = date.line->page,
                                    .bbox = date.box(),
                                    .source = date.line->text});
    }
    return values;
}

std::optional<StatementPeriod> statementPeriod(const std::vector<ExLine>& lines,
                                               const std::vector<DateToken>& dates) {
    static const Pattern opening(
        "solde (?:de d[ée]but|initial|d['’]ouverture|pr[ée]c[ée]dent|au)|ancien solde|opening "
        "balance|previous balance|balance brought forward|saldo (?:inicial|anterior|iniziale)|"
        "anfangssaldo|alter saldo");
    static const Pattern closing(
        "solde (?:cr[ée]diteur|d[ée]biteur|final|de fin|nouveau)|nouveau solde|closing "
        "balance|new balance|saldo (?:final|finale)|endsaldo|neuer saldo");

    const std::optional<DatedRow> first = dateOnRow(opening, lines, dates);
    if (!first) {
        return std::nullopt;
    }
    const std::optional<DatedRow> last = dateOnRow(closing, lines, dates);
    // Equal days pass and give a period of one day; an opening on 1 March with a closing on 28
    // February gives none.
    if (!last || last->date->date < first->date->date) {
        return std::nullopt;
    }
    // The days and the line are copied out, so the result does not depend on the caller's vectors.
    return StatementPeriod{first->date->date, last->date->date, *first->line};
}

} // namespace rz::Extractor
