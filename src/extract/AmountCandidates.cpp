#include "extract/AmountCandidates.h"

#include "extract/Confidence.h"
#include "extract/Extractor.h"
#include "extract/LineText.h"
#include "extract/OrganisationNames.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace rz::Extractor {
namespace {

bool onLine(const AmountToken& token, const ExLine& line) {
    return token.line->page == line.page && token.line->index == line.index;
}

// The first of the largest values.
const AmountToken* largest(const std::vector<const AmountToken*>& tokens) {
    const AmountToken* found = nullptr;
    for (const AmountToken* token : tokens) {
        if (!found || token->value > found->value) {
            found = token;
        }
    }
    return found;
}

// Whether another amount stands right under `top`, in its column: the next
// row of a table.
bool headsColumn(const AmountToken& top, const std::vector<AmountToken>& amounts) {
    const Box& row = top.line->bbox;
    const Box box = top.box();
    return std::any_of(amounts.begin(), amounts.end(), [&](const AmountToken& token) {
        const Box& next = token.line->bbox;
        const Box other = token.box();
        return &token != &top && token.line->page == top.line->page && next.maxY() < row.y + 1 &&
               row.y - next.maxY() <= 1.5 * row.h && other.maxX() >= box.x && other.x <= box.maxX();
    });
}

// Whether an amount alone on its line heads a column of a table: another
// amount stands right under it, in its column, with no label between them.
// In a totals block that prints each amount under its label the next amount
// has its label between.
bool headsTable(const AmountToken& top, const std::vector<AmountToken>& amounts,
                const std::vector<ExLine>& lines) {
    const Box& row = top.line->bbox;
    const Box box = top.box();
    static const Pattern word("\\p{L}{2,}");
    return std::any_of(amounts.begin(), amounts.end(), [&](const AmountToken& token) {
        const Box& next = token.line->bbox;
        const Box other = token.box();
        if (&token == &top || token.line->page != top.line->page || !(next.maxY() < row.y + 1) ||
            row.y - next.maxY() > 1.5 * row.h || other.maxX() < box.x || other.x > box.maxX()) {
            return false;
        }
        return std::none_of(lines.begin(), lines.end(), [&](const ExLine& between) {
            return between.page == top.line->page && between.bbox.midY() < row.y &&
                   between.bbox.midY() > next.maxY() && word.foundIn(between.text);
        });
    });
}

} // namespace

bool pairsWith(const AmountToken& token, const ExLine& label, const std::vector<ExLine>& lines) {
    if (token.line->page != label.page ||
        std::fabs(token.line->bbox.midY() - label.bbox.midY()) >=
            std::max(token.line->bbox.h, label.bbox.h)) {
        return false;
    }
    const ExLine* own = rowLabel(token, lines);
    return own && own->page == label.page && own->index == label.index;
}

bool isPercentageBase(const AmountToken& token) {
    static const Pattern base("\\d\\s*%\\s*(?:on|of|sur|de|auf|von|über|uber|over|sobre|su|base|"
                              "basis|على)\\s*(?:[$€£]|[A-Z]{3})?\\s*$");
    const std::string_view before = std::string_view(token.line->text).substr(0, token.range.start);
    return base.foundIn(lastCharacters(before, 24));
}

bool isShareCapital(const AmountToken& token) {
    static const Pattern capital(
        "(?<![\\p{L}])(?:capital|kapital|capitale|stammkapital|grundkapital|kapitaal|"
        "maatschappelijk kapitaal|رأس المال|راس المال|رأسمال)"
        "(?: social| sociale| souscrit| libéré| versé)?(?: de| di| von| of| van| du)?\\s*:?\\s*"
        "(?:[$€£]|[A-Z]{3}|ر\\.س\\.?|د\\.م\\.?)?\\s*$");
    const std::string_view before = std::string_view(token.line->text).substr(0, token.range.start);
    return capital.foundIn(lastCharacters(before, 32));
}

FieldValue value(const AmountToken& token, double confidence) {
    return FieldValue{"",
                      token.value.text(),
                      std::nullopt,
                      std::nullopt,
                      confidence,
                      FieldValue::Method::parser,
                      token.line->page,
                      token.box(),
                      token.line->text};
}

std::vector<FieldValue> amountCandidates(std::string_view labels,
                                         std::optional<std::string_view> exclude,
                                         const std::vector<ExLine>& lines,
                                         const std::vector<AmountToken>& amounts, double strength,
                                         bool preferLast, bool largestOnRow, bool belowSentences) {
    const Pattern& label = Pattern::shared(labelPattern(labels));
    const Pattern* exclusion = exclude ? &Pattern::shared(labelPattern(*exclude)) : nullptr;

    std::vector<FieldValue> candidates;
    for (const ExLine& line : lines) {
        const std::vector<PatternMatch> labelled = label.ranges(line.text);
        if (labelled.empty()) {
            continue;
        }
        std::vector<PatternMatch> excluded;
        if (exclusion) {
            for (const TextRange& range : matchesFromEveryWord(*exclusion, line.text)) {
                excluded.push_back(PatternMatch{range, {}});
            }
        }
        // A label word inside a company's name ("Net Services SARL") is no
        // label.
        for (const std::string& name : organisationNames(line.text)) {
            for (std::size_t at = line.text.find(name); at != std::string::npos;
                 at = line.text.find(name, at + name.size())) {
                excluded.push_back(PatternMatch{TextRange{at, at + name.size()}, {}});
            }
        }
        for (const PatternMatch& match : labelled) {
            const TextRange& at = match.range;
            const bool overlapped =
                std::any_of(excluded.begin(), excluded.end(), [&](const PatternMatch& ex) {
                    return ex.range.overlaps(at) ||
                           (ex.range.start <= at.start && at.start < ex.range.end);
                });
            if (overlapped) {
                continue;
            }
            const double bonus =
                withoutLeadingSpacesAndTabs(std::string_view(line.text).substr(at.end))
                        .starts_with(":")
                    ? 0.02
                    : 0;
            const Box labelBox = line.box(at);
            // In a right-to-left table the amount stands to the left of its label.
            const bool rightToLeft = readsRightToLeft(at.of(line.text));

            std::vector<const AmountToken*> onThisLine;
            std::vector<const AmountToken*> onThisRow;
            for (const AmountToken& token : amounts) {
                if (onLine(token, line)) {
                    if (token.range.start >= at.end && !isPercentageBase(token) &&
                        !isShareCapital(token)) {
                        onThisLine.push_back(&token);
                    }
                } else if (token.line->page == line.page &&
                           distanceAfter(labelBox, token.box(), rightToLeft) > 0 &&
                           (levelWith(*token.line, line) || pairsWith(token, line, lines))) {
                    onThisRow.push_back(&token);
                }
            }

            // An amount alone in its column that pairs off with the label of
            // another row is that label's, not this one's (words between
            // the label and the amount on its own row, "TOTAL RM 41.44",
            // leave it this label's).
            std::erase_if(onThisRow, [&](const AmountToken* token) {
                const ExLine* own = rowLabel(*token, lines);
                return own && !levelWith(*own, line);
            });

            const AmountToken* lineToken = nullptr;
            const AmountToken* rowToken = nullptr;
            if (largestOnRow) {
                lineToken = largest(onThisLine);
                std::vector<const AmountToken*> both = onThisLine;
                both.insert(both.end(), onThisRow.begin(), onThisRow.end());
                rowToken = largest(both);
            } else {
                lineToken = onThisLine.empty() ? nullptr : onThisLine.front();
                for (const AmountToken* token : onThisRow) {
                    if (!rowToken || distanceAfter(labelBox, token->box(), rightToLeft) <
                                         distanceAfter(labelBox, rowToken->box(), rightToLeft)) {
                        rowToken = token;
                    }
                }
            }

            const double c = Confidence::adjusted(strength, bonus);
            if (lineToken) {
                if (largestOnRow && rowToken && rowToken->value > lineToken->value) {
                    candidates.push_back(value(*rowToken, Confidence::adjusted(c, -0.01)));
                } else {
                    candidates.push_back(value(*lineToken, c));
                }
                continue;
            }
            if (rowToken) {
                candidates.push_back(value(*rowToken, Confidence::adjusted(c, -0.01)));
                continue;
            }
            if (!belowSentences && isSentence(line.text)) {
                continue;
            }
            // Below: of the amounts under the label's span, the nearest row's,
            // and on it the one whose middle is nearest the label's, so that a
            // header of several columns ("Taux HT TVA TTC") reads each column's
            // own amount.
            const double height = line.bbox.h;
            // The label's span, widened a little before it and more after it.
            const auto withinSpan = [&](const Box& box) {
                return rightToLeft ? box.x <= labelBox.maxX() + height &&
                                         box.maxX() >= labelBox.x - 8 * height
                                   : box.maxX() >= labelBox.x - height &&
                                         box.x <= labelBox.maxX() + 8 * height;
            };
            const auto aloneOnItsRow = [&](const AmountToken& token) {
                const Box box = token.box();
                return !printsWordBefore(token) &&
                       (rightToLeft ? box.maxX() <= labelBox.maxX() + height
                                    : box.x >= labelBox.x - height) &&
                       std::none_of(lines.begin(), lines.end(), [&](const ExLine& other) {
                           return !(other.page == token.line->page &&
                                    other.index == token.line->index) &&
                                  levelWith(other, *token.line);
                       });
            };
            const AmountToken* under = nullptr;
            for (const AmountToken& token : amounts) {
                const Box& tokenLine = token.line->bbox;
                const Box box = token.box();
                // An amount in the label's span, or one alone on the line
                // right under the label in the column of amounts at the far
                // side of the page: a totals block that prints each amount
                // on the line under its label.
                if (token.line->page == line.page && tokenLine.maxY() < line.bbox.y + 1 &&
                    line.bbox.y - tokenLine.maxY() <= 1.5 * height &&
                    (aloneOnItsRow(token) || withinSpan(box)) &&
                    (!under || nearerUnder(token, *under, labelBox))) {
                    under = &token;
                }
            }
            // A label heading a column of amounts, one under the other,
            // heads the lines of a table: none of them is the one it names.
            // An amount alone on its row may stand in a totals column, where
            // each amount's label stands between it and the next.
            if (under && (aloneOnItsRow(*under) ? !headsTable(*under, amounts, lines)
                                                : !headsColumn(*under, amounts))) {
                candidates.push_back(value(*under, Confidence::adjusted(c, -0.06)));
            }
        }
    }
    if (preferLast && candidates.size() >= 2) {
        FieldValue& last = candidates.back();
        last.confidence = std::min(0.99, Confidence::adjusted(last.confidence, 0.01));
    }
    return candidates;
}

std::string_view ownLabel(const AmountToken& token) {
    std::string_view before = std::string_view(token.line->text).substr(0, token.range.start);
    static const Pattern amount(std::string(figureWithCents) + "\\S*\\s");
    if (const auto found = amount.ranges(before); !found.empty()) {
        before = before.substr(found.back().range.end);
    }
    return before;
}

bool printsWordBefore(const AmountToken& token) {
    static const Pattern word("\\p{L}{2,}");
    return word.foundIn(std::string_view(token.line->text).substr(0, token.range.start));
}

namespace {

bool overlapsAcross(const Box& a, const Box& b) { return a.x <= b.maxX() && b.x <= a.maxX(); }

// The lines stacked one per row with `start` in its column: those `member`
// admits that overlap its span across, each at most two heights below the
// one above, with no gap and no two on one row. Top to bottom; empty when
// two share a row, for the column is then no plain stack.
template <typename Member>
std::vector<const ExLine*> stackOf(const ExLine& start, const std::vector<ExLine>& lines,
                                   const Member& member) {
    std::vector<const ExLine*> column;
    for (const ExLine& other : lines) {
        if (other.page == start.page &&
            (other.index == start.index || (member(other) && overlapsAcross(other.bbox, start.bbox)))) {
            column.push_back(&other);
        }
    }
    std::sort(column.begin(), column.end(), [](const ExLine* a, const ExLine* b) {
        return a->bbox.midY() > b->bbox.midY();
    });
    const auto at = std::find_if(column.begin(), column.end(),
                                 [&](const ExLine* line) { return line->index == start.index; });
    if (at == column.end()) {
        return {};
    }
    // Two heights or more between rows end the stack; half a height or less
    // sets two lines on one row.
    const auto far = [](const ExLine* upper, const ExLine* lower) {
        return upper->bbox.midY() - lower->bbox.midY() >
               2 * std::max(upper->bbox.h, lower->bbox.h);
    };
    const auto near = [](const ExLine* upper, const ExLine* lower) {
        return upper->bbox.midY() - lower->bbox.midY() <
               0.5 * std::min(upper->bbox.h, lower->bbox.h);
    };
    std::size_t first = static_cast<std::size_t>(at - column.begin());
    std::size_t last = first + 1;
    while (first > 0 && !far(column[first - 1], column[first])) {
        --first;
    }
    while (last < column.size() && !far(column[last - 1], column[last])) {
        ++last;
    }
    for (std::size_t i = first + 1; i < last; ++i) {
        if (near(column[i - 1], column[i])) {
            return {};
        }
    }
    return {column.begin() + static_cast<std::ptrdiff_t>(first),
            column.begin() + static_cast<std::ptrdiff_t>(last)};
}

// A line that opens on its figure: before the first digit at most a mark,
// a stray letter or a currency's letters ("RM", "EUR", "Rs"), never a word.
bool opensOnFigure(std::string_view text) {
    static const Pattern figure("^(?:[^\\p{L}\\d]|(?<!\\p{L})(?:\\p{L}|\\p{Lu}{2,3}|Rs)(?!\\p{L}))*\\d");
    return figure.foundIn(text);
}

} // namespace

const ExLine* rowLabel(const AmountToken& token, const std::vector<ExLine>& lines) {
    if (printsWordBefore(token)) {
        return nullptr;
    }
    const ExLine& line = *token.line;
    const Box box = token.box();
    const auto toTheLeft = [&](const ExLine& other) {
        return other.page == line.page && other.index != line.index &&
               other.bbox.maxX() <= box.x + 0.5 * box.h;
    };
    const ExLine* nearest = nullptr;
    const auto apart = [&](const ExLine& other) {
        return std::fabs(other.bbox.midY() - line.bbox.midY());
    };
    // A fragment of two letters or fewer a scan read between the label and
    // its amount ("Cash Se 50.00" cut in three) is no label while a word
    // stands level with the amount.
    static const Pattern longWord("\\p{L}{3,}");
    bool worded = false;
    for (const ExLine& other : lines) {
        if (!toTheLeft(other) || !levelWith(other, line)) {
            continue;
        }
        const bool word = longWord.foundIn(other.text);
        if (!nearest || (word && !worded) ||
            (word == worded &&
             (apart(other) < apart(*nearest) - 0.5 ||
              (apart(other) <= apart(*nearest) + 0.5 && other.bbox.maxX() > nearest->bbox.maxX())))) {
            nearest = &other;
            worded = word;
        }
    }
    // A column of labels beside a column of amounts, one each a row (a totals
    // block), pairs off in order: a scan's boxes, taller or drifting, may set
    // an amount as level with the label above its own as with its own, or
    // with none. The columns are found from the label most level with the
    // amount, within a line's height.
    static const Pattern word("\\p{L}{2,}");
    const auto within = [&](const ExLine& other) {
        return apart(other) < std::max(other.bbox.h, line.bbox.h);
    };
    const ExLine* seed = nearest;
    if (!seed) {
        for (const ExLine& other : lines) {
            if (toTheLeft(other) && within(other) && word.foundIn(other.text) &&
                (!seed || apart(other) < apart(*seed))) {
                seed = &other;
            }
        }
    }
    if (!seed) {
        return nullptr;
    }
    const std::vector<const ExLine*> amounts = stackOf(line, lines, [&](const ExLine& other) {
        return other.bbox.x >= seed->bbox.maxX() && opensOnFigure(other.text);
    });
    const std::vector<const ExLine*> labels = stackOf(*seed, lines, [&](const ExLine& other) {
        return toTheLeft(other) && word.foundIn(other.text) && other.bbox.h >= 0.5 * seed->bbox.h;
    });
    // The two columns pair off only when they stand row for row: each amount
    // within about half a row of its label. A label that lost its amount and
    // a stray figure further down would otherwise shift every pair by a row.
    const auto rowForRow = [&] {
        const std::size_t n = labels.size();
        const double rows =
            0.5 * (labels.front()->bbox.midY() - labels.back()->bbox.midY() +
                   amounts.front()->bbox.midY() - amounts.back()->bbox.midY()) /
            static_cast<double>(n - 1);
        for (std::size_t i = 0; i < n; ++i) {
            if (std::fabs(amounts[i]->bbox.midY() - labels[i]->bbox.midY()) >= 0.65 * rows) {
                return false;
            }
        }
        return true;
    };
    if (amounts.size() >= 2 && amounts.size() == labels.size() && rowForRow()) {
        const auto rank = std::find_if(amounts.begin(), amounts.end(), [&](const ExLine* other) {
            return other->index == line.index;
        }) - amounts.begin();
        const ExLine* paired = labels[static_cast<std::size_t>(rank)];
        if (within(*paired)) {
            return paired;
        }
    }
    return nearest;
}

bool isSentence(std::string_view text) {
    static const Pattern word("(?<![\\p{L}])\\p{L}{2,}");
    return word.ranges(text).size() >= 5;
}

std::optional<FieldValue> structuralTotal(const std::vector<AmountToken>& amounts,
                                          const TextDocument& text) {
    if (amounts.empty()) {
        return std::nullopt;
    }
    std::int64_t lastPage = amounts.front().line->page;
    for (const AmountToken& token : amounts) {
        lastPage = std::max(lastPage, token.line->page);
    }
    const auto page = std::find_if(text.pages.begin(), text.pages.end(),
                                   [&](const TextPage& p) { return p.index == lastPage; });
    if (page == text.pages.end()) {
        return std::nullopt;
    }
    const double height = page->height_pt;

    // The tax, on a row whose label names it and no total ("enthaltene
    // MwSt. 7 %" left of "5,33", under a total recognition lost), is never
    // the amount paid. The figure on a photographed slip may stand a little
    // above or below its label.
    static const Pattern tax(
        labelPattern(std::string(Labels::vat) + "|" + std::string(Labels::salesTaxes)));
    static const Pattern totalWord(labelPattern(Labels::total));
    const auto onATaxRow = [&](const AmountToken& token) {
        const Box& box = token.line->bbox;
        std::string row;
        for (const TextBlock& block : page->blocks) {
            for (const TextLine& line : block.lines) {
                const bool level = std::fabs(line.bbox.midY() - box.midY()) <
                                   0.75 * std::max(line.bbox.h, box.h);
                const bool leftOrAcross = line.bbox.x < box.maxX();
                if (level && leftOrAcross) {
                    row += line.text + " ";
                }
            }
        }
        return tax.foundIn(row) && !totalWord.foundIn(row);
    };
    std::vector<const AmountToken*> pool;
    std::vector<const AmountToken*> wholePage;
    for (const AmountToken& token : amounts) {
        if (token.line->page != lastPage || !(token.value > Decimal(0)) || onATaxRow(token)) {
            continue;
        }
        wholePage.push_back(&token);
        if (token.line->bbox.midY() < 0.4 * height) {
            pool.push_back(&token);
        }
    }
    if (pool.empty()) {
        pool = wholePage;
    }
    const AmountToken* result = largest(pool);
    if (!result) {
        return std::nullopt;
    }
    double tallest = 0;
    for (const AmountToken* token : pool) {
        tallest = std::max(tallest, token->line->bbox.h);
    }
    return value(*result, result->line->bbox.h >= tallest ? 0.7 : 0.6);
}

bool nearerUnder(const AmountToken& a, const AmountToken& b, const Box& label) {
    const double rowA = a.line->bbox.midY();
    const double rowB = b.line->bbox.midY();
    if (std::fabs(rowA - rowB) >= 0.6 * std::max(a.line->bbox.h, b.line->bbox.h)) {
        return rowA > rowB;
    }
    return std::fabs(a.box().midX() - label.midX()) < std::fabs(b.box().midX() - label.midX());
}

} // namespace rz::Extractor
