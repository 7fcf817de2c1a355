#include "extract/VATRate.h"

#include "extract/Extractor.h"
#include "extract/LineText.h"
#include "extract/VendorIdentification.h"
#include "ocr/Lexicon.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <cstdint>

namespace rz::Extractor {
namespace {

// A rate as printed ("20,00 %", "5.5%") in plain decimal form; none when its
// digits are not ASCII ones.
std::optional<std::string> plainRate(std::string_view printed) {
    std::string number;
    for (char c : printed) {
        if (c != '%') {
            number += c == ',' ? '.' : c;
        }
    }
    const std::string_view inner =
        withoutTrailingSpacesAndTabs(withoutLeadingSpacesAndTabs(number));
    const std::optional<Decimal> rate = Decimal::fromText(inner);
    if (!rate) {
        return std::nullopt;
    }
    return rate->text();
}

// The vendor's name as the advice names it: the first word of its normal
// form with a capital.
std::string vendorLabel(const Extraction& extraction) {
    const std::string* name = extraction.vendor          ? &extraction.vendor->name
                              : extraction.newVendorName ? &*extraction.newVendorName
                                                         : nullptr;
    if (!name) {
        return "This vendor";
    }
    const std::string normal = normalizeVendor(*name);
    if (normal.empty()) {
        return *name;
    }
    const std::string_view word = std::string_view(normal).substr(0, normal.find(' '));
    const std::vector<std::string_view> characters = rz::characters(word);
    return upperCased(characters.front()) + std::string(word.substr(characters.front().size()));
}

void decide(Extraction& extraction, std::string treatment, double confidence) {
    extraction.vatTreatment = Extraction::VATTreatment{std::move(treatment), confidence};
}

} // namespace

const std::map<std::string, Decimal, std::less<>>& euStandardRates() {
    static const std::map<std::string, Decimal, std::less<>> rates = [] {
        static constexpr std::pair<std::string_view, std::string_view> table[] = {
            {"AT", "20"}, {"BE", "21"}, {"BG", "20"}, {"CY", "19"},   {"CZ", "21"}, {"DE", "19"},
            {"DK", "25"}, {"EE", "22"}, {"GR", "24"}, {"FI", "25.5"}, {"FR", "20"}, {"HR", "25"},
            {"HU", "27"}, {"IE", "23"}, {"IT", "22"}, {"LT", "21"},   {"LU", "17"}, {"ES", "21"},
            {"LV", "21"}, {"MT", "18"}, {"NL", "21"}, {"PL", "23"},   {"PT", "23"}, {"RO", "19"},
            {"SE", "25"}, {"SI", "22"}, {"SK", "23"},
        };
        std::map<std::string, Decimal, std::less<>> built;
        for (const auto& [country, rate] : table) {
            built.emplace(country, *Decimal::fromText(rate));
        }
        return built;
    }();
    return rates;
}

const std::map<std::string, std::string, std::less<>>& adjectives() {
    static const std::map<std::string, std::string, std::less<>> words{
        {"DE", "German"},   {"FR", "French"},     {"ES", "Spanish"}, {"IT", "Italian"},
        {"NL", "Dutch"},    {"BE", "Belgian"},    {"IE", "Irish"},   {"PT", "Portuguese"},
        {"AT", "Austrian"}, {"LU", "Luxembourg"}, {"PL", "Polish"},  {"SE", "Swedish"},
        {"DK", "Danish"},   {"FI", "Finnish"},
    };
    return words;
}

std::optional<TextRange> rateBesideVATWord(std::string_view text) {
    static const Pattern vatWord("(?<![\\p{L}])(?:" + std::string(Labels::vat) + "|" +
                                 std::string(Labels::salesTaxes) + ")(?![\\p{L}])");
    // A point glued before the figure ends an abbreviation ("USt.19%", a
    // scan that lost the space after it); after a digit's point the figure
    // is the tail of a larger one.
    static const Pattern percentage(
        "(?:(?<=\\p{L}\\.)|(?<![\\p{L}\\d.,]))(\\d{1,2}(?:[.,]\\d+)?)\\s?%");
    // Till printers set the rate right after its word ("GST6%", "TVA10%"):
    // glued to the VAT word itself, and to no other letters, it is the rate.
    static const Pattern gluedPercentage("^(\\d{1,2}(?:[.,]\\d+)?)\\s?%");
    static const Pattern& notARate = Pattern::shared(
        labelPattern(std::string(Labels::vatIdentifier) + "|" + std::string(Labels::vatNone)));
    // A rate stands beside its word: "TVA 20 %", "TVA à 20 %", "20% VAT",
    // "VAT (20%)", "MwSt. 19 %", never across another figure.
    static const Pattern between("^[\\s\\p{P}\\p{S}\\p{L}]{0,16}$");
    static const Pattern figure("\\p{N}");

    // In a line written right to left the sign stands on the figure's left
    // on the page, and a recogniser that writes the figures of the line as
    // it sees them puts it first: "ضريبة القيمة المضافة %15".
    static const Pattern signFirst("(?<![\\d.,%])%\\s?(\\d{1,2}(?:[.,]\\d+)?)(?![\\d.,%])");

    // The Arabic model reads the per-cent sign after a figure as "96"
    // ("ضريبة القيمة المضافة 15 96"): the figure alone is the rate.
    static const Pattern signReadAsFigures("(?<![\\d.,%])(\\d{1,2}) 96(?![\\d.,%])");

    const std::vector<TextRange> excluded = matchesFromEveryWord(notARate, text);
    std::vector<PatternMatch> rates = percentage.ranges(text);
    if (readsRightToLeft(text)) {
        for (const PatternMatch& rate : signFirst.ranges(text)) {
            rates.push_back(rate);
        }
        for (PatternMatch rate : signReadAsFigures.ranges(text)) {
            rate.range = *rate.groups[1];
            rates.push_back(rate);
        }
    }
    for (const PatternMatch& word : vatWord.ranges(text)) {
        if (const auto glued = gluedPercentage.first(text.substr(word.range.end))) {
            PatternMatch rate = *glued;
            rate.range = {word.range.end + glued->range.start, word.range.end + glued->range.end};
            rates.push_back(rate);
        }
    }
    std::optional<TextRange> nearest;
    std::size_t nearestGap = 0;
    for (const PatternMatch& word : vatWord.ranges(text)) {
        if (std::any_of(excluded.begin(), excluded.end(),
                        [&](const TextRange& ex) { return ex.overlaps(word.range); })) {
            continue;
        }
        for (const PatternMatch& rate : rates) {
            const bool after = rate.range.start >= word.range.end;
            if (!after && rate.range.end > word.range.start) {
                continue;
            }
            const TextRange gap = after ? TextRange{word.range.end, rate.range.start}
                                        : TextRange{rate.range.end, word.range.start};
            const std::string_view gapText = gap.of(text);
            if (!between.foundIn(gapText) || figure.foundIn(gapText)) {
                continue;
            }
            const std::size_t size = characterCount(gapText);
            if (!nearest || size < nearestGap) {
                nearest = rate.range;
                nearestGap = size;
            }
        }
    }
    return nearest;
}

std::optional<FieldValue> vatRate(const std::vector<ExLine>& lines) {
    for (const ExLine& line : lines) {
        const std::optional<TextRange> found = rateBesideVATWord(line.text);
        if (!found) {
            continue;
        }
        std::optional<std::string> rate = plainRate(found->of(line.text));
        if (!rate) {
            continue;
        }
        return FieldValue{"vat_rate", std::move(*rate),           std::nullopt, std::nullopt,
                          0.93,       FieldValue::Method::parser, line.page,    line.box(*found),
                          line.text};
    }
    // A rate boxed apart from its VAT word on the same row ("ضريبة القيمة
    // المضافة" and "%15" read as two parts of the row): read as one line,
    // the word's part first, when the two stand no more than three of the
    // row's heights apart.
    static const Pattern loneRate(
        "^\\s*(?:%\\s?\\d{1,2}(?:[.,]\\d+)?|\\d{1,2}(?:[.,]\\d+)?\\s?%)\\s*$");
    std::vector<const ExLine*> loneRates;
    for (const ExLine& line : lines) {
        if (loneRate.foundIn(line.text)) {
            loneRates.push_back(&line);
        }
    }
    for (const ExLine& line : lines) {
        for (const ExLine* rated : loneRates) {
            const ExLine& part = *rated;
            if (rated == &line || !sameRow(line, part)) {
                continue;
            }
            const double gap =
                std::max(part.bbox.minX() - line.bbox.maxX(), line.bbox.minX() - part.bbox.maxX());
            if (gap > 3 * std::max(line.bbox.h, part.bbox.h)) {
                continue;
            }
            const std::string joined = line.text + " " + part.text;
            const std::optional<TextRange> found = rateBesideVATWord(joined);
            if (!found || found->start <= line.text.size()) {
                continue;
            }
            std::optional<std::string> rate = plainRate(found->of(joined));
            if (!rate) {
                continue;
            }
            return FieldValue{"vat_rate", std::move(*rate),           std::nullopt, std::nullopt,
                              0.9,        FieldValue::Method::parser, part.page,    part.bbox,
                              joined};
        }
    }
    return std::nullopt;
}

void vatTreatment(Extraction& extraction, std::string_view fullText,
                  const std::vector<TaxID>& taxIDs, const ExtractionContext& ctx) {
    static const Pattern reverseChargeWords(Lexicon::reverseCharge);
    if (!moneyKinds().contains(extraction.kind) || extraction.kind == "payout") {
        return;
    }

    const auto vatField = extraction.fields.find("vat");
    const std::int64_t vat =
        vatField != extraction.fields.end() && vatField->second.minor ? *vatField->second.minor : 0;
    // An identifier whose country cannot be told ("?") says nothing about
    // where the vendor is, so the matched vendor's country is used instead.
    std::optional<std::string> vendorCountry;
    if (!taxIDs.empty() && taxIDs.front().country != "?") {
        vendorCountry = taxIDs.front().country;
    } else if (extraction.vendor) {
        vendorCountry = extraction.vendor->country;
    }
    const std::string businessCountry = upperCased(ctx.entityCountry);
    const bool reverseCharge = reverseChargeWords.foundIn(fullText);

    if (reverseCharge) {
        if (vat == 0 && vendorCountry) {
            if (*vendorCountry != businessCountry) {
                decide(extraction, "reverse_charge", 0.95);
            }
            return;
        }
        if (vat > 0) {
            extraction.reasons.push_back(ReviewReason{"VAT_RATE_MISMATCH",
                                                      "Says reverse charge but VAT was charged.",
                                                      "vat",
                                                      std::nullopt,
                                                      std::nullopt,
                                                      std::nullopt,
                                                      {{{"variant", "reverse_charge"}}}});
            decide(extraction, "unknown", 0.5);
            return;
        }
    }
    if (!vendorCountry) {
        if (vat > 0) {
            decide(extraction, "standard", 0.75);
        }
        return;
    }
    const auto& eu = Identifiers::euCountries();
    if (eu.contains(*vendorCountry) && !eu.contains(businessCountry) && ctx.entityRegistered &&
        vat > 0) {
        std::string rate;
        if (const auto printed = extraction.fields.find("vat_rate");
            printed != extraction.fields.end()) {
            rate = printed->second.text;
        } else if (const auto standard = euStandardRates().find(*vendorCountry);
                   standard != euStandardRates().end()) {
            rate = standard->second.text();
        }
        // Summed VAT lines of several rates leave "multi" as the rate, and a
        // vendor country without a table rate leaves none: the advice then
        // names no rate rather than reading "charged multi%" or "charged %".
        if (!Decimal::fromText(rate)) {
            rate.clear();
        }
        const auto adjective = adjectives().find(*vendorCountry);
        const std::string adjectiveWords =
            adjective == adjectives().end() ? "" : " " + adjective->second;
        const std::string label = vendorLabel(extraction);
        extraction.reasons.push_back(ReviewReason{
            "REVERSE_CHARGE_CHECK",
            label + " (" + *vendorCountry + ") charged" + (rate.empty() ? "" : " " + rate + "%") +
                adjectiveWords +
                " VAT. EU vendors usually don't charge VAT to businesses outside the EU when they "
                "have your tax ID. Check with your accountant, and consider giving the vendor "
                "your ID.",
            "vat",
            std::nullopt,
            std::nullopt,
            std::nullopt,
            {{{"vendor", label}, {"country", *vendorCountry}, {"rate", rate}}}});
        decide(extraction, "not_recoverable", 0.7);
        return;
    }
    if (!reverseCharge && vat == 0) {
        // A till receipt is a sale to whoever walks in: without its own words
        // saying so, the customer never accounts for its VAT.
        if (*vendorCountry != businessCountry && ctx.entityRegistered &&
            extraction.kind != "receipt") {
            decide(extraction, "reverse_charge", 0.6);
        }
    } else if (vat > 0 && *vendorCountry == businessCountry) {
        decide(extraction, "standard", 0.75);
    }
}

} // namespace rz::Extractor
