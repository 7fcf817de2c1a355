#include "extract/CurrencyWords.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace rz {
namespace currency_words_test {

TEST(CurrencyWords, a_phrase_names_the_code_and_otherwise_the_most_frequent_word_wins) {
    const struct {
        std::string text;
        std::optional<std::string> code;
    } cases[] = {
        {"Montants exprimés en MAD", "MAD"},
        {"Amounts in usd", "USD"},
        {"Currency: EUR", "EUR"},
        {"Devise : TND", "TND"},
        {"Prix exprimés en\tgbp", "GBP"},
        // Five letters after "en" are no code: the word table decides.
        {"Prix en euros", "EUR"},
        // "the" names no currency, so the phrase gives way to the words.
        {"Prices in the table below, in dirhams", "MAD"},
        // The phrase wins over words that are more frequent.
        {"Amounts in EUR; 100 dirhams, 200 dirhams", "EUR"},
        {"2 dirhams, 1 euro, 3 dirhams", "MAD"},
        {"euro, euros, dirhams", "EUR"},
        // One match each for MAD and AED: the table's order decides.
        {"100 dirhams des emirats", "MAD"},
        {"AED 100", "AED"},
        {"aed 10, aed 20, dirham 5", "AED"},
        {"Total 100 DH", "MAD"},
        {"Total 100 DHS", "MAD"},
        {"المجموع 100 درهم", "MAD"},
        {"Payable in US dollars", "USD"},
        {"en dollars américains", "USD"},
        {"10 pounds sterling", "GBP"},
        {"5 dinars tunisiens", "TND"},
        {"dollars", std::nullopt},
        {"pounds", std::nullopt},
        {"adhésion", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<Currency> found = Extractor::currencyFromWords(c.text);
        EXPECT_EQ(found ? std::optional<std::string>(found->code()) : std::nullopt, c.code)
            << c.text;
    }
}

} // namespace currency_words_test
} // namespace rz
