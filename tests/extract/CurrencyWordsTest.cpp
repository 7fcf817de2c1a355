#include "extract/CurrencyWords.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace rz {
namespace currency_words_test {

struct Case {
    std::string text;
    std::optional<std::string> code;
};

template <std::size_t count>
void expectCodes(const Case (&cases)[count]) {
    for (const Case& c : cases) {
        const std::optional<Currency> found = Extractor::currencyFromWords(c.text);
        EXPECT_EQ(found ? std::optional<std::string>(found->code()) : std::nullopt, c.code)
            << c.text;
    }
}

TEST(CurrencyWords, a_phrase_names_the_code_and_otherwise_the_most_frequent_word_wins) {
    const Case cases[] = {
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
    expectCodes(cases);
}

TEST(CurrencyWords, reads_table_headers_codes_standing_alone_and_names_of_other_currencies) {
    const Case cases[] = {
        // A currency named in a table's header, in parentheses or as a word
        // of its own.
        {"Description  Qty  Amount (EUR)\nWidget  2  24.00", "EUR"},
        {"Item  Qty  USD\nCoffee  1  4.11", "USD"},
        {"Unit price in MYR", "MYR"},
        {"Betrag (CHF)", "CHF"},
        {"Total (CAD)", "CAD"},
        {"Paid in ringgit", "MYR"},
        {"GST Summary Amount(RM) Tax (RM)\nSR 6% 25.99 1.56", "MYR"},
        {"Montant (\u20ac)", "EUR"},
        {"Amount ($)", std::nullopt},
        {"Five hundred rupees only", "INR"},
        {"500 Swiss francs", "CHF"},
        {"montant en francs suisses", "CHF"},
        {"twelve zlotys", "PLN"},
        {"USD 4.11, USD 2.00 and EUR 1.00", "USD"},
        // Codes that are words, parts of names or of identifiers are no
        // currency on their own.
        {"KEDAI MAJU SDN BHD\nTOTAL 15.00", std::nullopt},
        {"ALL ITEMS 2 KGS TOP CUP PEN", std::nullopt},
        {"CNY PROMOTION", std::nullopt},
        {"2 TAU SAR PNEAH\nTsim Sha Tsui, Hong Kong SAR", std::nullopt},
        {"Invoice EUR-2024-17, ref INV/USD/3, file eur.pdf", std::nullopt},
        {"EURO2024 USDT", std::nullopt},
        {"Total in all: 3 items", std::nullopt},
        {"PTE LTD", std::nullopt},
        {"XAU XXX", std::nullopt},
    };
    expectCodes(cases);
}

} // namespace currency_words_test
} // namespace rz
