#include "extract/CashRounding.h"

#include "extract/AmountCandidates.h"
#include "extract/AmountUnits.h"
#include "core/MoneyFormat.h"

#include <cstdlib>

namespace rz::Extractor {
namespace {

constexpr std::string_view roundingLabels =
    "rounding(?: adj(?:ustment)?)?|round off|arrondi|rundung|afronding|arrotondamento|"
    "redondeo|arredondamento|تقريب";
// A rounded total is the amount paid, not the rounding.
constexpr std::string_view roundedTotals =
    "total rounded|rounded total|total arrondi|montant arrondi|total (?:apr[eè]s|after) "
    "arrondi|gerundet|totale arrotondato|total redondeado|afgerond totaal";

std::optional<std::int64_t> amountOf(const Extraction& extraction, std::string_view name) {
    const auto found = extraction.fields.find(name);
    return found == extraction.fields.end() ? std::nullopt : found->second.minor;
}

} // namespace

void readRounding(Extraction& extraction, const std::vector<ExLine>& lines,
                  const std::vector<AmountToken>& amounts) {
    extraction.rounding.reset();
    if (!extraction.currency) {
        return;
    }
    const Currency currency = *extraction.currency;
    const std::vector<FieldValue> found =
        amountCandidates(roundingLabels, roundedTotals, lines, amounts, 0.9, true, false);
    if (found.empty()) {
        return;
    }
    FieldValue value = found.back();
    const auto units = amountUnits(value.text, currency);
    std::int64_t halfUnit = 1;
    for (int digit = 0; digit < currency.minorUnits(); ++digit) {
        halfUnit *= 10;
    }
    halfUnit /= 2;
    if (!units || units->minor == 0 || units->rounded || std::llabs(units->minor) > halfUnit) {
        return;
    }
    value.name = "rounding";
    value.minor = units->minor;
    extraction.rounding = std::move(value);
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
    if (!net || !vat || !total || __builtin_add_overflow(*net, *vat, &sum) ||
        __builtin_sub_overflow(*total, sum, &gap) || gap == 0 ||
        std::llabs(gap) != std::llabs(*extraction.rounding->minor)) {
        return std::nullopt;
    }
    return gap;
}

} // namespace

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
