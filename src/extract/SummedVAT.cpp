#include "extract/SummedVAT.h"

#include "extract/AmountCandidates.h"
#include "extract/AmountColumns.h"
#include "extract/Extractor.h"
#include "extract/LineText.h"
#include "extract/VATRate.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>

namespace rz::Extractor {
namespace {

struct RatePair {
    Decimal rate;
    // The tax as printed, or as worked out from the base the line names.
    Decimal tax;
    std::string note;
    Box box;
    std::int64_t page = 0;
    bool derived = false;
    // India's GST is charged in parts at one rate each, the centre's and the
    // state's (or territory's) on one supply: "cgst", "sgst", "utgst",
    // "igst"; empty for any other tax.
    std::string part;
};

std::string gstPart(std::string_view text) {
    static const Pattern part("(?<![\\p{L}])(cgst|sgst|utgst|igst)(?![\\p{L}])");
    const std::optional<PatternMatch> found = part.first(text);
    return found ? lowerCased(found->range.of(text)) : std::string();
}

// The one rate of the charged pairs: a pair's own, or the centre's and the
// state's parts of one GST added together ("CGST 9 %" and "SGST 9 %" make
// 18 %); none for rates of different supplies.
std::optional<Decimal> oneRate(const std::vector<const RatePair*>& charged) {
    if (charged.size() == 1) {
        return charged.front()->rate;
    }
    if (charged.size() == 2 && charged[0]->rate == charged[1]->rate) {
        const std::string a = charged[0]->part;
        const std::string b = charged[1]->part;
        const auto state = [](const std::string& p) { return p == "sgst" || p == "utgst"; };
        if ((a == "cgst" && state(b)) || (b == "cgst" && state(a))) {
            return charged[0]->rate + charged[1]->rate;
        }
    }
    return std::nullopt;
}

std::optional<Decimal> rateOf(std::string_view matched) {
    std::string text;
    for (const char c : matched) {
        if (c != '%') {
            text += c == ',' ? '.' : c;
        }
    }
    return Decimal::fromText(withoutTrailingSpacesAndTabs(withoutLeadingSpacesAndTabs(text)));
}

// Of the amounts after a rate on its row, the one that is the rate applied to
// another of them, within rounding to the cent: the VAT of a row printing
// its base and its VAT ("20 % 150,00 30,00").
const AmountToken* taxOfBase(const Decimal& rate, const ExLine& line, const TextRange& at,
                             const std::vector<AmountToken>& amounts) {
    std::vector<const AmountToken*> row;
    for (const AmountToken& token : amounts) {
        const bool after = token.line->page == line.page && token.line->index == line.index
                               ? token.range.start >= at.end
                               : token.line->page == line.page && sameRow(*token.line, line) &&
                                     token.box().x > line.bbox.maxX();
        if (after) {
            row.push_back(&token);
        }
    }
    const Decimal cent = *Decimal::fromText("0.01");
    for (const AmountToken* tax : row) {
        for (const AmountToken* base : row) {
            if (tax == base || tax->value.isZero()) {
                continue;
            }
            try {
                const Decimal expected = (base->value * rate).timesPowerOfTen(-2);
                if ((expected - tax->value).magnitude() <= cent) {
                    return tax;
                }
            } catch (const DecimalError&) {
                // An amount too large to multiply is no base of this row.
            }
        }
    }
    return nullptr;
}

// The amount a VAT line announces (never the base the rate applies to): the
// one that is the rate applied to another on its row, else the first after
// its rate on the line itself, else the nearest one to the line's right on
// its row.
const AmountToken* amountOf(const Decimal& rate, const ExLine& line, const TextRange& at,
                            const std::vector<AmountToken>& amounts) {
    if (const AmountToken* tax = taxOfBase(rate, line, at, amounts)) {
        return tax;
    }
    for (const AmountToken& token : amounts) {
        if (token.line->page == line.page && token.line->index == line.index &&
            token.range.start >= at.end && !isPercentageBase(token)) {
            return &token;
        }
    }
    const AmountToken* nearest = nullptr;
    double nearestX = 0;
    for (const AmountToken& token : amounts) {
        if (token.line->page != line.page || token.line->index == line.index ||
            !sameRow(*token.line, line)) {
            continue;
        }
        const double x = token.box().x;
        if (x > line.bbox.maxX() && (!nearest || x < nearestX)) {
            nearest = &token;
            nearestX = x;
        }
    }
    return nearest;
}

// The tax a line states only through its base and rate ("TVA 20 % sur
// 336,75" whose own amount went unread): the rate applied to the base the
// line names after its rate, to the cent, halves rounded up as invoices
// round a line's tax.
std::optional<Decimal> taxFromBase(const Decimal& rate, const ExLine& line, const TextRange& at,
                                   const std::vector<AmountToken>& amounts,
                                   const AmountToken*& base) {
    for (const AmountToken& token : amounts) {
        if (token.line->page != line.page || token.line->index != line.index ||
            token.range.start < at.end || !isPercentageBase(token) || token.value.isNegative()) {
            continue;
        }
        static const Decimal half = *Decimal::fromText("0.5");
        try {
            const Decimal cents = token.value * rate;
            Decimal whole = cents.roundedToInteger();
            if (cents - whole == half) {
                whole = whole + Decimal(1);
            }
            base = &token;
            return whole.timesPowerOfTen(-2);
        } catch (const DecimalError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<SummedVAT> summedVAT(const std::vector<ExLine>& lines,
                                   const std::vector<AmountToken>& amounts) {
    static const Pattern vatWord("(?<![\\p{L}])(?:" + std::string(Labels::vat) + ")(?![\\p{L}])");
    static const Pattern ratePattern("(?<![\\d.,])(\\d{1,2}(?:[.,]\\d{1,2})?)\\s?%",
                                     Pattern::Matching::caseSensitive);

    // The rows of a table of rates under its header count as VAT lines when
    // they print a base and its tax.
    const std::vector<const ExLine*> tableRows = rateColumnLines(lines);
    std::vector<RatePair> kept;
    for (const ExLine& line : lines) {
        const bool named = vatWord.foundIn(line.text);
        const bool tableRow =
            std::any_of(tableRows.begin(), tableRows.end(), [&](const ExLine* row) {
                return row->page == line.page && row->index == line.index;
            });
        if (!named && !tableRow) {
            continue;
        }
        // A VAT line's rate stands beside its VAT word; a table row's is the
        // first percentage of the row.
        // A rate beside its VAT word, read whole: "8.875%" is no rate of two
        // decimals, never its last digits.
        std::optional<TextRange> beside = named ? rateBesideVATWord(line.text) : std::nullopt;
        if (beside) {
            const std::string_view printed = beside->of(line.text);
            const std::optional<PatternMatch> whole = ratePattern.first(printed);
            if (!whole || whole->range.length() != printed.size()) {
                beside.reset();
            }
        }
        std::optional<TextRange> found = beside;
        if (!found && tableRow) {
            if (const std::optional<PatternMatch> first = ratePattern.first(line.text)) {
                found = first->range;
            }
        }
        if (!found) {
            continue;
        }
        const std::optional<Decimal> rate = rateOf(found->of(line.text));
        if (!rate) {
            continue;
        }
        const std::string part = named ? gstPart(line.text) : std::string();
        if (std::any_of(kept.begin(), kept.end(), [&](const RatePair& pair) {
                return pair.rate == *rate && pair.part == part;
            })) {
            continue;
        }
        const AmountToken* token = beside ? amountOf(*rate, line, *found, amounts)
                                          : taxOfBase(*rate, line, *found, amounts);
        if (token) {
            kept.push_back(RatePair{*rate, token->value, token->raw, token->box(),
                                    token->line->page, false, part});
            continue;
        }
        const AmountToken* base = nullptr;
        if (const std::optional<Decimal> tax =
                beside ? taxFromBase(*rate, line, *found, amounts, base) : std::nullopt) {
            kept.push_back(RatePair{*rate, *tax, "of " + base->raw, base->box(), base->line->page,
                                    true, part});
        }
    }
    if (kept.size() < 2) {
        return std::nullopt;
    }

    Decimal sum;
    std::vector<const RatePair*> charged;
    std::string note = "sum of VAT lines: ";
    Box box = kept.front().box;
    bool derived = false;
    for (const RatePair& pair : kept) {
        sum = sum + pair.tax;
        if (!pair.tax.isZero()) {
            charged.push_back(&pair);
        }
        if (&pair != &kept.front()) {
            note += ", ";
        }
        note += pair.rate.text() + " % " + pair.note;
        box = box.union_(pair.box);
        derived = derived || pair.derived;
    }
    const std::optional<Decimal> rate = oneRate(charged);
    // A tax worked out rests on the reading of its base as well as its rate.
    return SummedVAT{FieldValue{.name = "vat",
                                .text = sum.text(),
                                .confidence = derived ? 0.8 : 0.92,
                                .method = FieldValue::Method::parser,
                                .page = kept.front().page,
                                .bbox = box,
                                .source = std::move(note)},
                     rate ? rate->text() : "multi"};
}

} // namespace rz::Extractor
