#include "extract/CashRounding.h"

#include "core/MoneyFormat.h"
#include "extract/AmountCandidates.h"
#include "extract/AmountUnits.h"
#include "extract/LineText.h"
#include "ocr/Pattern.h"

#include <algorithm>
#include <cstdlib>

namespace rz::Extractor {

namespace {
// A rounded total is the amount paid, not the rounding.
constexpr std::string_view roundedTotals =
    "total rounded|rounded total|total arrondi|montant arrondi|total (?:apr[eè]s|after) "
    "arrondi|gerundet|totale arrotondato|total redondeado|afgerond totaal";

std::optional<std::int64_t> amountOf(const Extraction& extraction, std::string_view name) {
    const auto found = extraction.fields.find(name);
    return found == extraction.fields.end() ? std::nullopt : found->second.minor;
}

// Half of the currency's unit in its minor units: no rounding is larger.
std::int64_t halfUnit(const Currency& currency) {
    std::int64_t unit = 1;
    for (int digit = 0; digit < currency.minorUnits(); ++digit) {
        unit *= 10;
    }
    return unit / 2;
}

// A rounding the reader worked out, shown on the line it belongs to.
FieldValue workedOutRounding(const Money& gap, double confidence, std::optional<std::int64_t> page,
                             std::optional<Box> box, std::string source) {
    return FieldValue{.name = "rounding",
                      .text = MoneyFormat::digits(gap, "", "."),
                      .minor = gap.minor,
                      .confidence = confidence,
                      .method = FieldValue::Method::rule,
                      .page = page,
                      .bbox = box,
                      .source = std::move(source)};
}

} // namespace

bool derivedFromCash(const FieldValue& value) {
    return value.source.starts_with("derived: tendered");
}

void readRounding(Extraction& extraction, const std::vector<ExLine>& lines,
                  const std::vector<AmountToken>& amounts) {
    extraction.rounding.reset();
    if (!extraction.currency) {
        return;
    }
    const Currency currency = *extraction.currency;
    const std::vector<FieldValue> found =
        amountCandidates(roundingLabels, roundedTotals, lines, amounts, 0.9, true, false);
    const std::int64_t half = halfUnit(currency);
    // A figure larger than that on a line labelled so is the total as
    // rounded ("Rounding 52.10"), not the rounding: the one before it is.
    for (auto value = found.rbegin(); value != found.rend(); ++value) {
        const auto units = amountUnits(value->text, currency);
        if (!units || units->minor == 0 || units->rounded) {
            return;
        }
        if (std::llabs(units->minor) > half) {
            continue;
        }
        FieldValue rounding = *value;
        rounding.name = "rounding";
        rounding.minor = units->minor;
        extraction.rounding = std::move(rounding);
        return;
    }
}

void roundedOnTheRoundingLine(Extraction& extraction, const std::vector<ExLine>& lines,
                              const std::vector<AmountToken>& amounts) {
    const auto found = extraction.fields.find("total");
    if (extraction.roundedFrom || !extraction.currency || found == extraction.fields.end() ||
        !found->second.minor || !found->second.bbox) {
        return;
    }
    FieldValue& total = found->second;
    const Currency currency = *extraction.currency;
    const std::int64_t half = halfUnit(currency);
    for (const FieldValue& value :
         amountCandidates(roundingLabels, roundedTotals, lines, amounts, 0.9, true, false)) {
        const auto units = amountUnits(value.text, currency);
        if (!units || units->rounded || std::llabs(units->minor) <= half || !value.bbox ||
            value.page != total.page || value.bbox->midY() >= total.bbox->midY()) {
            continue;
        }
        const std::int64_t gap = units->minor - *total.minor;
        if (gap == 0 || std::llabs(gap) > half) {
            continue;
        }
        const std::int64_t exact = *total.minor;
        const double confidence = total.confidence;
        total = value;
        total.name = "total";
        total.minor = units->minor;
        total.confidence = confidence;
        extraction.roundedFrom = exact;
        if (!extraction.rounding) {
            extraction.rounding =
                workedOutRounding(Money{gap, currency}, 0.9, value.page, value.bbox, value.source);
        }
        return;
    }
}

namespace {

// Total minus net + VAT, when the rounding read is exactly that much.
std::optional<std::int64_t> explainedGap(const Extraction& extraction) {
    if (!extraction.rounding || !extraction.rounding->minor) {
        return std::nullopt;
    }
    const auto net = amountOf(extraction, "net");
    const auto vat = amountOf(extraction, "vat");
    const auto total = amountOf(extraction, "total");
    std::int64_t sum = 0;
    std::int64_t gap = 0;
    const std::int64_t size = std::llabs(*extraction.rounding->minor);
    if (total && extraction.roundedFrom &&
        !__builtin_sub_overflow(*total, *extraction.roundedFrom, &gap) && gap != 0 &&
        std::llabs(gap) == size) {
        return gap;
    }
    if (!net || !vat || !total || __builtin_add_overflow(*net, *vat, &sum) ||
        __builtin_sub_overflow(*total, sum, &gap) || gap == 0 || std::llabs(gap) != size) {
        return std::nullopt;
    }
    return gap;
}

// Whether a box on the same page stands below another by more than a
// third of the other's height.
bool printedUnder(const Box& box, const Box& above) {
    return box.midY() < above.midY() - 0.3 * above.h;
}

// Printed below the rounding line on its page, or worked out from the cash.
bool afterRounding(const FieldValue& value, const FieldValue& rounding) {
    if (derivedFromCash(value)) {
        return true;
    }
    return value.page && value.page == rounding.page && value.bbox && rounding.bbox &&
           printedUnder(*value.bbox, *rounding.bbox);
}

// The step cash is rounded to in minor units where the currency's coins
// stop short of its smallest unit and receipts print the rounding: five
// hundredths for the franc, the euro where its one- and two-cent coins are
// left out, the ringgit and the Canadian and Australian dollars, ten for
// the New Zealand dollar. None for any other currency: the step is not
// known.
std::optional<std::int64_t> cashStep(const Currency& currency) {
    static constexpr std::pair<std::string_view, std::int64_t> steps[] = {
        {"CHF", 5}, {"EUR", 5}, {"MYR", 5}, {"CAD", 5}, {"AUD", 5}, {"NZD", 10},
    };
    for (const auto& [code, step] : steps) {
        if (currency.code() == code) {
            return step;
        }
    }
    return std::nullopt;
}

// The total read with its place, above zero, neither rounded already nor
// worked out from the cash, off the step of a currency whose cash is
// rounded: a total a rounding line under it may round. None otherwise.
struct Roundable {
    FieldValue* total = nullptr;
    std::int64_t step = 0;
};

Roundable roundableTotal(Extraction& extraction) {
    const auto found = extraction.fields.find("total");
    if (extraction.roundedFrom || !extraction.currency || found == extraction.fields.end() ||
        !found->second.minor || !found->second.bbox || derivedFromCash(found->second)) {
        return {};
    }
    const std::optional<std::int64_t> step = cashStep(*extraction.currency);
    const std::int64_t total = *found->second.minor;
    if (!step || total <= 0 || total % *step == 0) {
        return {};
    }
    return {&found->second, *step};
}

// The total becomes `paid`, the figure read the sum it was rounded from.
void roundTotal(Extraction& extraction, FieldValue& total, std::int64_t paid) {
    extraction.roundedFrom = total.minor;
    total.minor = paid;
    total.text = Decimal(paid).timesPowerOfTen(-extraction.currency->minorUnits()).text();
}

} // namespace

void roundedAtAnUnreadRounding(Extraction& extraction, const std::vector<ExLine>& lines,
                               const std::vector<AmountToken>& amounts) {
    const Roundable roundable = roundableTotal(extraction);
    if (extraction.rounding || !roundable.total) {
        return;
    }
    FieldValue& total = *roundable.total;
    const std::int64_t step = roundable.step;
    const Currency currency = *extraction.currency;
    static const Pattern& rounds = Pattern::shared(labelPattern(roundingLabels));
    // A figure on the label's row counts, also where the figures column was
    // read as lines of its own.
    const Decimal largest = Decimal(halfUnit(currency)).timesPowerOfTen(-currency.minorUnits());
    const auto figure = [&](const ExLine& line, auto sized) {
        return std::any_of(amounts.begin(), amounts.end(), [&](const AmountToken& token) {
            return sameRow(*token.line, line) && token.decimals == currency.minorUnits() &&
                   sized(token.value.magnitude());
        });
    };
    const auto rounding = [&](const Decimal& size) { return size <= largest; };
    const auto larger = [&](const Decimal& size) { return largest < size; };
    // Any rounding under the total read with its figure ("Rounding 0.00")
    // says what the rounding was. A figure larger than any rounding, on a
    // second rounding line, is the total as rounded, misread ("Rounding RM
    // 2 1,30" for 27.30): it says nothing of the rounding, nor is it one.
    const ExLine* roundingLine = nullptr;
    for (const ExLine& line : lines) {
        if (std::optional(line.page) != total.page || !printedUnder(line.bbox, *total.bbox) ||
            !rounds.foundIn(line.text)) {
            continue;
        }
        if (figure(line, rounding)) {
            return;
        }
        if (!figure(line, larger)) {
            roundingLine = roundingLine ? roundingLine : &line;
        }
    }
    if (!roundingLine) {
        return;
    }
    const std::int64_t exact = *total.minor;
    const std::int64_t rest = exact % step;
    const std::int64_t gap = 2 * rest >= step ? step - rest : -rest;
    roundTotal(extraction, total, exact + gap);
    extraction.rounding =
        workedOutRounding(Money{gap, currency}, total.confidence, roundingLine->page,
                          roundingLine->bbox, roundingLine->text);
}

void roundedByTheRoundingRead(Extraction& extraction, const std::vector<AmountToken>& amounts) {
    const Roundable roundable = roundableTotal(extraction);
    if (!roundable.total || !extraction.rounding || !extraction.rounding->minor ||
        !extraction.rounding->bbox) {
        return;
    }
    FieldValue& total = *roundable.total;
    const FieldValue& rounding = *extraction.rounding;
    if (rounding.page != total.page || !printedUnder(*rounding.bbox, *total.bbox)) {
        return;
    }
    const Box& above = *total.bbox;
    const Box& below = *rounding.bbox;
    const bool between = std::any_of(amounts.begin(), amounts.end(), [&](const AmountToken& token) {
        const double middle = token.line->bbox.midY();
        return std::optional(token.line->page) == total.page && middle < above.y &&
               middle > below.maxY();
    });
    // A rounding read is at most half a unit and never nothing.
    const std::int64_t size = std::llabs(*rounding.minor);
    const bool up = (*total.minor + size) % roundable.step == 0;
    const bool down = (*total.minor - size) % roundable.step == 0;
    if (between || up == down) {
        return;
    }
    roundTotal(extraction, total, up ? *total.minor + size : *total.minor - size);
}

void preferRoundedTotal(Extraction& extraction, const std::vector<FieldValue>& readings) {
    extraction.roundedFrom.reset();
    const auto found = extraction.fields.find("total");
    if (!extraction.rounding || !extraction.rounding->minor || !extraction.currency ||
        found == extraction.fields.end() || !found->second.minor) {
        return;
    }
    FieldValue& total = found->second;
    const std::int64_t size = std::llabs(*extraction.rounding->minor);
    for (const FieldValue& reading : readings) {
        const auto units = amountUnits(reading.text, *extraction.currency);
        if (!units || units->rounded || std::llabs(units->minor - *total.minor) != size) {
            continue;
        }
        const bool totalAfter = afterRounding(total, *extraction.rounding);
        const bool readingAfter = afterRounding(reading, *extraction.rounding);
        // The difference of the cash and the change is never preferred to
        // a printed total: the cash may itself have been rounded.
        if (readingAfter && !totalAfter && !derivedFromCash(reading)) {
            const std::int64_t exact = *total.minor;
            const double confidence = total.confidence;
            total = reading;
            total.name = "total";
            total.minor = units->minor;
            total.confidence = std::max(confidence, reading.confidence);
            extraction.roundedFrom = exact;
        } else if (totalAfter && !readingAfter) {
            extraction.roundedFrom = units->minor;
        } else {
            continue;
        }
        return;
    }
}

bool roundingExplains(const Extraction& extraction) {
    return explainedGap(extraction).has_value();
}

void settleRounding(Extraction& extraction) {
    const auto gap = explainedGap(extraction);
    if (!gap || !extraction.currency) {
        extraction.rounding.reset();
        return;
    }
    // Receipts print the rounding with either sign; what it does is the gap.
    extraction.rounding->minor = *gap;
    extraction.rounding->text = MoneyFormat::digits(Money{*gap, *extraction.currency}, "", ".");
}

} // namespace rz::Extractor
