#include "extract/CurrencyWords.h"

#include "ocr/Fold.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <memory>
#include <string>
#include <vector>

namespace rz::Extractor {
namespace {

struct CurrencyWord {
    std::string_view code;
    std::string_view pattern;
};

// The order decides between currencies named equally often.
constexpr CurrencyWord currencyWords[] = {
    {"MAD", "\\bdirhams?\\b|\\bdh\\b|\\bdhs\\b|درهم"},
    {"EUR", "\\beuros?\\b"},
    {"GBP", "\\bpounds? sterling\\b"},
    {"TND", "\\bdinars? tunisiens?\\b"},
    {"USD", "\\bus dollars?\\b|\\bdollars? am[ée]ricains?\\b"},
    {"AED", "\\bdirhams? (?:des emirats|emirati|uae)\\b|\\baed\\b"},
};

} // namespace

std::optional<Currency> currencyFromWords(std::string_view text) {
    static const Pattern phrase("\\b(?:montants?|amounts?|devise|currency|prix|prices?|valeurs?)"
                                "\\s*(?:exprimes?\\s+)?(?:en|in|:)\\s*([a-z]{3})\\b");
    static const std::vector<std::unique_ptr<Pattern>> words = [] {
        std::vector<std::unique_ptr<Pattern>> compiled;
        for (const CurrencyWord& word : currencyWords) {
            compiled.push_back(std::make_unique<Pattern>(word.pattern));
        }
        return compiled;
    }();

    const std::string normal = Fold::text(text);
    if (const std::optional<PatternMatch> found = phrase.first(normal)) {
        if (auto currency = Currency::fromCode(upperCased(found->groupText(1, normal)))) {
            return currency;
        }
    }

    std::optional<std::size_t> best;
    std::size_t bestCount = 0;
    for (std::size_t row = 0; row < words.size(); ++row) {
        const std::size_t count = words[row]->ranges(normal).size();
        if (count > bestCount) {
            best = row;
            bestCount = count;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return Currency::fromCode(currencyWords[*best].code);
}

} // namespace rz::Extractor
