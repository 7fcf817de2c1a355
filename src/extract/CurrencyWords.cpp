#include "extract/CurrencyWords.h"

#include "ocr/AmountParser.h"
#include "ocr/Fold.h"
#include "ocr/Pattern.h"
#include "ocr/UnicodeText.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace rz::Extractor {
namespace {

struct CurrencyWord {
    std::string_view code;
    std::string_view pattern;
};

// The order decides between currencies named equally often. Matched on the
// folded text: lower case, without accents.
constexpr CurrencyWord currencyWords[] = {
    {"MAD", "\\bdirhams?\\b|\\bdh\\b|\\bdhs\\b|درهم"},
    {"EUR", "\\beuros?\\b"},
    {"GBP", "\\bpounds? sterling\\b|\\bbritish pounds?\\b|\\blivres? sterling\\b"},
    {"TND", "\\bdinars? tunisiens?\\b|\\btunisian dinars?\\b"},
    {"USD", "\\bus dollars?\\b|\\bdollars? am[ée]ricains?\\b|\\bu\\.s\\. dollars?\\b"},
    {"AED", "\\bdirhams? (?:des emirats|emirati|uae)\\b|\\baed\\b"},
    {"MYR", "\\bringgit\\b"},
    {"INR", "\\brupees?\\b|\\brupiya\\b"},
    {"IDR", "\\brupiah\\b"},
    {"JPY", "\\bjapanese yen\\b|\\byens? japonais\\b"},
    {"CNY", "\\byuan\\b|\\brenminbi\\b"},
    {"CHF", "\\bfrancs? suisses?\\b|\\bswiss francs?\\b|\\bschweizer franken\\b"},
    {"CAD", "\\bcanadian dollars?\\b|\\bdollars? canadiens?\\b"},
    {"AUD", "\\baustralian dollars?\\b|\\bdollars? australiens?\\b"},
    {"NZD", "\\bnew zealand dollars?\\b"},
    {"SGD", "\\bsingapore dollars?\\b"},
    {"HKD", "\\bhong kong dollars?\\b"},
    {"SEK", "\\bswedish kron(?:or|a)\\b|\\bsvenska kronor\\b"},
    {"NOK", "\\bnorwegian kron(?:er|e)\\b|\\bnorske kroner\\b"},
    {"DKK", "\\bdanish kron(?:er|e)\\b|\\bdanske kroner\\b"},
    {"PLN", "\\bz[lł]oty(?:s|ch)?\\b"},
    {"CZK", "\\bczech korun(?:a|y)?\\b|\\bkorun(?:a|y)? cesk(?:a|ych)\\b"},
    {"HUF", "\\bforints?\\b"},
    {"TRY", "\\bturkish liras?\\b|\\bturk lirasi\\b"},
    {"RUB", "\\brubles?\\b|\\broubles?\\b|рубл"},
    {"ZAR", "\\bsouth african rand\\b"},
    {"THB", "\\bbaht\\b"},
    {"PHP", "\\bphilippine pesos?\\b"},
    {"MXN", "\\bmexican pesos?\\b|\\bpesos? mexicanos?\\b"},
    {"BRL", "\\breais\\b|\\breal brasileiro\\b|\\bbrazilian reals?\\b"},
    {"SAR", "\\bsaudi riyals?\\b|\\briyals? saoudiens?\\b|ريال سعودي"},
    {"EGP", "\\begyptian pounds?\\b|\\blivres? egyptiennes?\\b|جنيه مصري"},
    {"DZD", "\\balgerian dinars?\\b|\\bdinars? algeriens?\\b"},
    {"KRW", "\\bkorean won\\b"},
    {"VND", "\\bvietnamese dong\\b"},
    {"NGN", "\\bnaira\\b"},
    {"KES", "\\bkenyan shillings?\\b"},
    {"ILS", "\\bshekels?\\b"},
    {"UAH", "\\bhryvnias?\\b"},
};

// Codes that are also words, abbreviations or parts of company names as
// printed in capitals ("ALL", "TOP", "PEN", "CUP", "SDN BHD", "2 KGS", "CAD
// drawings", "CNY promotion", "Hong Kong SAR", "TAU SAR" bean paste). A code
// among them counts only in a phrase that names the currency ("Amounts in
// CAD", "Total (CAD)") or beside an amount.
constexpr std::array<std::string_view, 31> wordLikeCodes = {
    "ALL", "AMD", "BAM", "BHD", "BOB", "BTN", "CAD", "CNY", "COP", "CRC", "CUP",
    "DOP", "GEL", "KGS", "MAD", "MNT", "MOP", "MUR", "NAD", "PEN", "PHP", "RON",
    "RUB", "SAR", "SCR", "SDG", "SHP", "SOS", "STN", "SVC", "TOP",
};

bool wordLike(std::string_view code) {
    return std::find(wordLikeCodes.begin(), wordLikeCodes.end(), code) != wordLikeCodes.end() ||
           code == "TRY" || code == "WST";
}

// A code of the table that a document names as its currency when it prints
// it alone as a word: a currency in use, not a fund, a metal or a test code.
std::optional<Currency> standingCode(std::string_view code) {
    const std::optional<Currency> currency = Currency::fromCode(code);
    if (!currency || currency->isFund() || currency->isRetired() || wordLike(code)) {
        return std::nullopt;
    }
    if (code.starts_with('X') && code != "XAF" && code != "XCD" && code != "XOF" && code != "XPF") {
        return std::nullopt;
    }
    return currency;
}

// The currency named by a phrase ("Montants exprimés en MAD", "Amount
// (EUR)", "Prices in usd"). Read on the text as printed, so that a code that
// is also a word counts only in capitals.
std::optional<Currency> fromPhrase(std::string_view text) {
    static const Pattern phrase(
        "(?<![\\p{L}])(?:montants?|amounts?|devise|currency|prix|prices?|valeurs?|totals?|"
        "sub ?totals?|betr[aä]ge?|preise?|summe|w[aä]hrung|importes?|precios?|moneda|prezz[io]|"
        "valuta|bedrag|prijs|valor(?:es)?)\\s*(?:exprim[eé]e?s?\\s+)?(?:en|in|:|\\()\\s*"
        "(\\p{L}{3})(?![\\p{L}])");
    for (const PatternMatch& found : phrase.ranges(text)) {
        const std::string letters(found.groupText(1, text));
        const std::string code = upperCased(letters);
        const std::optional<Currency> currency = Currency::fromCode(code);
        if (currency && (letters == code || !wordLike(code))) {
            return currency;
        }
        if (currency) {
            continue;
        }
        // Letters that name no currency ("Prices in the table") end the
        // phrase's say: the words decide.
        return std::nullopt;
    }
    return std::nullopt;
}

// Whether the characters around `range`, spaces aside, are "(" and ")".
bool inParentheses(std::string_view text, const TextRange& range) {
    std::size_t before = range.start;
    while (before > 0 && text[before - 1] == ' ') {
        --before;
    }
    std::size_t after = range.end;
    while (after < text.size() && text[after] == ' ') {
        ++after;
    }
    return before > 0 && text[before - 1] == '(' && after < text.size() && text[after] == ')';
}

bool allCapitals(std::string_view mark) {
    return std::none_of(mark.begin(), mark.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
           std::any_of(mark.begin(), mark.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

} // namespace

std::vector<CurrencyMark> currencyMarks(std::string_view text) {
    // A mark stands apart from letters, figures and the joints of
    // references ("EUR-2024-17", "INV/USD/3").
    static const std::string before = "(?<![\\p{L}\\p{N}_\\-/.])";
    static const std::string after = "(?![\\p{L}\\p{N}_\\-/]|\\.[\\p{L}\\p{N}])";
    struct Sign {
        std::unique_ptr<Pattern> pattern;
        std::string_view mark;
        Currency currency;
        bool letters;
    };
    static const std::vector<Sign> signs = [] {
        std::vector<Sign> made;
        for (const bool letters : {true, false}) {
            for (const AmountParser::Symbol& sign :
                 letters ? AmountParser::letterSymbols() : AmountParser::symbols()) {
                if (sign.code) {
                    made.push_back({std::make_unique<Pattern>(
                                        before + "\\Q" + std::string(sign.mark) + "\\E" + after,
                                        Pattern::Matching::caseSensitive),
                                    sign.mark, *Currency::fromCode(*sign.code), letters});
                }
            }
        }
        return made;
    }();
    static const Pattern code(before + "([A-Z]{3})" + after, Pattern::Matching::caseSensitive);

    std::vector<CurrencyMark> marks;
    const auto add = [&](const TextRange& range, const Currency& currency) {
        const bool taken = std::any_of(marks.begin(), marks.end(), [&](const CurrencyMark& mark) {
            return mark.range.overlaps(range);
        });
        if (!taken) {
            marks.push_back({range, currency, inParentheses(text, range)});
        }
    };
    for (const Sign& sign : signs) {
        for (const PatternMatch& found : sign.pattern->ranges(text)) {
            // A sign of letters in small letters is also a word ("lei",
            // "Ft", "Rs" in "Mrs"): it counts in parentheses only.
            if (!sign.letters || allCapitals(sign.mark) || inParentheses(text, found.range)) {
                add(found.range, sign.currency);
            }
        }
    }
    for (const PatternMatch& found : code.ranges(text)) {
        const std::string_view letters = found.groupText(1, text);
        std::optional<Currency> currency = standingCode(letters);
        if (!currency && inParentheses(text, found.range)) {
            currency = Currency::fromCode(letters);
        }
        if (currency && !currency->isFund()) {
            add(found.range, *currency);
        }
    }
    std::sort(marks.begin(), marks.end(), [](const CurrencyMark& a, const CurrencyMark& b) {
        return a.range.start < b.range.start;
    });
    return marks;
}

std::optional<Currency> currencyFromWords(std::string_view text) {
    static const std::vector<std::unique_ptr<Pattern>> words = [] {
        std::vector<std::unique_ptr<Pattern>> compiled;
        for (const CurrencyWord& word : currencyWords) {
            compiled.push_back(std::make_unique<Pattern>(word.pattern));
        }
        return compiled;
    }();
    // A code printed in capitals as a word of its own: not inside a word, an
    // identifier or a reference ("EUR-2024-17", "INV/USD/3", "ref.EUR1").
    static const Pattern code(
        "(?<![\\p{L}\\p{N}_\\-/.])([A-Z]{3})(?![\\p{L}\\p{N}_\\-/]|\\.[\\p{L}\\p{N}])",
        Pattern::Matching::caseSensitive);

    if (auto currency = fromPhrase(text)) {
        return currency;
    }

    const std::string normal = Fold::text(text);
    std::vector<std::pair<Currency, std::size_t>> counts;
    for (std::size_t row = 0; row < words.size(); ++row) {
        if (const std::size_t count = words[row]->ranges(normal).size(); count > 0) {
            counts.emplace_back(*Currency::fromCode(currencyWords[row].code), count);
        }
    }
    for (const PatternMatch& found : code.ranges(text)) {
        const std::optional<Currency> currency = standingCode(found.groupText(1, text));
        // The dirham of the Emirates is counted by its row already.
        if (!currency || currency->code() == "AED") {
            continue;
        }
        const auto held = std::find_if(counts.begin(), counts.end(),
                                       [&](const auto& entry) { return entry.first == *currency; });
        if (held == counts.end()) {
            counts.emplace_back(*currency, 1);
        } else {
            ++held->second;
        }
    }
    // A sign in parentheses heads a column of amounts ("Amount(RM)", "Tax
    // (€)"); the bare "$" names no dollar.
    static const std::vector<std::pair<std::unique_ptr<Pattern>, Currency>> headings = [] {
        std::vector<std::pair<std::unique_ptr<Pattern>, Currency>> made;
        for (const auto& signs : {AmountParser::symbols(), AmountParser::letterSymbols()}) {
            for (const AmountParser::Symbol& sign : signs) {
                if (sign.code) {
                    made.emplace_back(std::make_unique<Pattern>(
                                          "\\(\\s*\\Q" + std::string(sign.mark) + "\\E\\s*\\)",
                                          Pattern::Matching::caseSensitive),
                                      *Currency::fromCode(*sign.code));
                }
            }
        }
        return made;
    }();
    if (text.find('(') != std::string_view::npos) {
        for (const auto& [heading, named] : headings) {
            const std::size_t count = heading->ranges(text).size();
            if (count == 0) {
                continue;
            }
            // A copy, not the binding: clang lets no lambda capture a binding.
            const auto currency = named;
            const auto held = std::find_if(counts.begin(), counts.end(), [&](const auto& entry) {
                return entry.first == currency;
            });
            if (held == counts.end()) {
                counts.emplace_back(currency, count);
            } else {
                held->second += count;
            }
        }
    }
    if (counts.empty()) {
        return std::nullopt;
    }
    // Most named first; a tie goes to the earlier row, then to the code seen first.
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

} // namespace rz::Extractor
