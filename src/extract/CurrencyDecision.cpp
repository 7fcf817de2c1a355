#include "extract/CurrencyDecision.h"

#include "core/MoneyFormat.h"
#include "extract/AmountUnits.h"
#include "extract/CurrencyWords.h"

#include <algorithm>
#include <array>

namespace rz::Extractor {
namespace {

bool isDollar(const Currency& currency) {
    const auto codes = AmountParser::dollarCodes();
    return std::find(codes.begin(), codes.end(), currency.code()) != codes.end();
}

const AmountToken* tokenOfField(const Extraction& extraction, std::string_view name,
                                const std::vector<AmountToken>& amounts) {
    const auto found = extraction.fields.find(name);
    return found == extraction.fields.end() ? nullptr : tokenOf(found->second, amounts);
}

struct Decision {
    Currency currency;
    double confidence;
};

// The currency with the most votes; a tie goes to the one voted for first.
std::optional<Currency> vote(const std::vector<AmountToken>& amounts, bool dollarsOnly) {
    std::vector<std::pair<Currency, int>> tally;
    for (const auto& token : amounts) {
        if (!token.currency || (dollarsOnly && !isDollar(*token.currency))) {
            continue;
        }
        const auto held = std::find_if(tally.begin(), tally.end(), [&](const auto& entry) {
            return entry.first == *token.currency;
        });
        if (held == tally.end()) {
            tally.emplace_back(*token.currency, 1);
        } else {
            ++held->second;
        }
    }
    if (tally.empty()) {
        return std::nullopt;
    }
    const auto best =
        std::max_element(tally.begin(), tally.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return best->first;
}

std::optional<Currency> fromVendorCountry(const Extraction& extraction) {
    if (!extraction.vendor || !extraction.vendor->country) {
        return std::nullopt;
    }
    const std::string& country = *extraction.vendor->country;
    if (country == "US") {
        return Currency::usd();
    }
    if (country == "CA" || country == "AU") {
        return Currency::fromCode(country == "CA" ? "CAD" : "AUD");
    }
    return std::nullopt;
}

std::optional<Decision> decide(const Extraction& extraction,
                               const std::vector<AmountToken>& amounts, std::string_view pageText) {
    const std::optional<Currency> textWords = currencyFromWords(pageText);
    const AmountToken* total = tokenOfField(extraction, "total", amounts);
    const bool ambiguous = total && total->dollarAmbiguous;

    if (total && total->currency) {
        return Decision{*total->currency, 0.97};
    }
    if (const auto voted = vote(amounts, ambiguous)) {
        return Decision{*voted, 0.9};
    }
    std::string lineTexts;
    for (const auto& token : amounts) {
        if (!lineTexts.empty()) {
            lineTexts += ' ';
        }
        lineTexts += token.line->text;
    }
    std::optional<Currency> words = currencyFromWords(lineTexts);
    if (!words) {
        words = textWords;
    }
    if (words && (!ambiguous || isDollar(*words))) {
        return Decision{*words, 0.88};
    }
    const bool anyAmbiguous =
        std::any_of(amounts.begin(), amounts.end(),
                    [](const AmountToken& token) { return token.dollarAmbiguous; });
    if (anyAmbiguous) {
        if (const auto country = fromVendorCountry(extraction)) {
            return Decision{*country, 0.9};
        }
    }
    return std::nullopt;
}

} // namespace

const AmountToken* tokenOf(const FieldValue& value, const std::vector<AmountToken>& amounts) {
    if (!value.page || !value.bbox) {
        return nullptr;
    }
    for (const auto& token : amounts) {
        if (token.line->page == *value.page && token.box() == *value.bbox) {
            return &token;
        }
    }
    return nullptr;
}

void decideCurrency(Extraction& extraction, const std::vector<AmountToken>& amounts,
                    const ExtractionContext&, std::string_view pageText) {
    const std::optional<Decision> decision = decide(extraction, amounts, pageText);

    std::vector<Currency> seen;
    const auto note = [&](const Currency& currency) {
        if (std::find(seen.begin(), seen.end(), currency) == seen.end()) {
            seen.push_back(currency);
        }
    };
    for (const char* name : {"net", "vat", "total"}) {
        if (const AmountToken* token = tokenOfField(extraction, name, amounts);
            token && token->currency) {
            note(*token->currency);
        }
    }
    if (decision) {
        note(decision->currency);
    }
    if (seen.size() > 1) {
        extraction.reasons.push_back(
            {.code = "MIXED_CURRENCY", .text = "Line items and total use different currencies."});
    }

    extraction.currency = decision ? std::optional<Currency>(decision->currency) : std::nullopt;
    if (!decision) {
        return;
    }
    const auto total = extraction.fields.find("total");
    const bool hasTotal = total != extraction.fields.end();
    const AmountToken* totalToken = tokenOfField(extraction, "total", amounts);
    extraction.fields.insert_or_assign(
        "currency", FieldValue{.name = "currency",
                               .text = decision->currency.code(),
                               .confidence = decision->confidence,
                               .method = FieldValue::Method::parser,
                               .page = hasTotal ? total->second.page : std::nullopt,
                               .bbox = hasTotal ? total->second.bbox : std::nullopt,
                               .source = totalToken ? totalToken->raw : decision->currency.code()});
}

void convertAmounts(Extraction& extraction, const std::vector<AmountToken>& amounts) {
    if (!extraction.currency) {
        return;
    }
    const Currency currency = *extraction.currency;
    for (const char* name : {"net", "vat", "total"}) {
        const auto found = extraction.fields.find(name);
        if (found == extraction.fields.end()) {
            continue;
        }
        FieldValue& value = found->second;
        if (const AmountToken* token = tokenOf(value, amounts);
            token && token->decimals > currency.minorUnits()) {
            extraction.reasons.push_back(
                {.code = "AMOUNT_DECIMALS_MISMATCH",
                 .text = "Decimals don't fit " + currency.code() + ".",
                 .field = std::string(name),
                 .args = std::map<std::string, std::string>{{"currency", currency.code()}}});
        }
        if (const auto units = amountUnits(value.text, currency)) {
            value.minor = units->minor;
            value.text = units->text;
        }
    }
}

bool sameCurrency(const FieldValue& value, const FieldValue* other,
                  const std::vector<AmountToken>& amounts) {
    const AmountToken* mine = tokenOf(value, amounts);
    const AmountToken* theirs = other ? tokenOf(*other, amounts) : nullptr;
    if (!mine || !theirs) {
        return true;
    }
    if (mine->currency && theirs->currency) {
        return *mine->currency == *theirs->currency;
    }
    if (mine->currency || theirs->currency) {
        const AmountToken& unknown = mine->currency ? *theirs : *mine;
        const Currency& known = mine->currency ? *mine->currency : *theirs->currency;
        return !unknown.dollarAmbiguous || isDollar(known);
    }
    return true;
}

} // namespace rz::Extractor
