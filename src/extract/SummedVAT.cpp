#include "extract/SummedVAT.h"

#include "extract/AmountCandidates.h"
#include "extract/LineText.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cmath>

namespace rz::Extractor {
namespace {

struct RatePair {
    Decimal rate;
    const AmountToken* token;
};

std::optional<Decimal> rateOf(std::string_view matched) {
    std::string text;
    for (const char c : matched) {
        if (c != '%') {
            text += c == ',' ? '.' : c;
        }
    }
    return Decimal::fromText(withoutTrailingSpacesAndTabs(withoutLeadingSpacesAndTabs(text)));
}

// The amount a VAT line announces (never the base the rate applies to): the
// first after its rate on the line itself, else the nearest one to the line's
// right on its row.
const AmountToken* amountOf(const ExLine& line, const TextRange& rate,
                            const std::vector<AmountToken>& amounts) {
    for (const AmountToken& token : amounts) {
        if (token.line->page == line.page && token.line->index == line.index &&
            token.range.start >= rate.end && !isPercentageBase(token)) {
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

} // namespace

std::optional<SummedVAT> summedVAT(const std::vector<ExLine>& lines,
                                   const std::vector<AmountToken>& amounts) {
    static const Pattern vatWord(
        "(?<![\\p{L}])(?:t\\.?v\\.?a\\.?|vat|mwst|ust|umsatzsteuer|iva|btw|sales tax|tax|taxe|"
        "ض\\.ق\\.م|الضريبة على القيمة المضافة|ضريبة القيمة المضافة|الضريبة|ضريبة)(?![\\p{L}])");
    static const Pattern ratePattern("(?<![\\d.,])(\\d{1,2}(?:[.,]\\d{1,2})?)\\s?%",
                                     Pattern::Matching::caseSensitive);

    std::vector<RatePair> kept;
    for (const ExLine& line : lines) {
        if (!vatWord.foundIn(line.text)) {
            continue;
        }
        const std::optional<PatternMatch> found = ratePattern.first(line.text);
        if (!found) {
            continue;
        }
        const std::optional<Decimal> rate = rateOf(found->range.of(line.text));
        if (!rate) {
            continue;
        }
        const AmountToken* token = amountOf(line, found->range, amounts);
        if (!token || std::any_of(kept.begin(), kept.end(),
                                  [&](const RatePair& pair) { return pair.rate == *rate; })) {
            continue;
        }
        kept.push_back(RatePair{*rate, token});
    }
    if (kept.size() < 2) {
        return std::nullopt;
    }

    Decimal sum;
    std::vector<const RatePair*> charged;
    std::string note = "sum of VAT lines: ";
    Box box = kept.front().token->box();
    for (const RatePair& pair : kept) {
        sum = sum + pair.token->value;
        if (!pair.token->value.isZero()) {
            charged.push_back(&pair);
        }
        if (&pair != &kept.front()) {
            note += ", ";
        }
        note += pair.rate.text() + " % " + pair.token->raw;
        box = box.union_(pair.token->box());
    }
    return SummedVAT{FieldValue{.name = "vat",
                                .text = sum.text(),
                                .confidence = 0.92,
                                .method = FieldValue::Method::parser,
                                .page = kept.front().token->line->page,
                                .bbox = box,
                                .source = std::move(note)},
                     charged.size() == 1 ? charged.front()->rate.text() : "multi"};
}

} // namespace rz::Extractor
