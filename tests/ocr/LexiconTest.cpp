/*
 * Checks the lexicon's word patterns and its list of shared sender domains against sample phrases
 * in several languages. Kind patterns are wrapped in word guards and their weights added up per
 * kind, while the other patterns are searched for as they stand. Counterexamples sit next to the
 * matches, so that loosening a pattern shows up as well as breaking one.
 */
#include "ocr/Lexicon.h"

#include "ocr/Pattern.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace lexicon_test {

// As the classifier uses a kind pattern: whole words only.
bool wholeWordsMatch(std::string_view pattern, const std::string& text) {
    // The inner group keeps alternatives in the pattern between both guards. Only letters count as
    // part of a word, so a digit or a punctuation mark may touch the match.
    const Pattern wrapped("(?<![\\p{L}])(?:" + std::string(pattern) + ")(?![\\p{L}])");
    return wrapped.foundIn(text);
}

double kindScore(const std::string& kind, const std::string& text) {
    double score = 0;
    for (const auto& words : Lexicon::kindWords()) {
        if (words.kind == kind && wholeWordsMatch(words.pattern, text)) {
            // An entry adds its weight once however often it matches, and entries of the same kind
            // add up. A kind without entries scores 0.
            score += words.weight;
        }
    }
    return score;
}

TEST(Lexicon, kind_words_recognise_titles_and_phrases_in_whole_words) {
    // Sums are compared exactly, so a new entry of the same kind that also matches a sample
    // changes its expected score.
    EXPECT_DOUBLE_EQ(kindScore("invoice", "FACTURE N\u00B0 2024-001"), 2.2 + 1.0);
    EXPECT_DOUBLE_EQ(kindScore("invoice", "\u0641\u0627\u062A\u0648\u0631\u0629"), 2.2);
    EXPECT_DOUBLE_EQ(kindScore("invoice", "Refactured"), 0.0);
    EXPECT_DOUBLE_EQ(kindScore("receipt", "Re\u00E7u de paiement"), 2.2);
    // The French past participle after avoir is not a receipt.
    EXPECT_DOUBLE_EQ(kindScore("receipt", "nous avons bien re\u00E7u"), 0.0);
    EXPECT_DOUBLE_EQ(kindScore("receipt", "Carte **** 1234"), 0.8);
    // A till's cash, change and farewell; never inside a longer word.
    EXPECT_DOUBLE_EQ(kindScore("receipt", "CASH 10.00 CHANGE 2.90"), 1.4);
    EXPECT_DOUBLE_EQ(kindScore("receipt", "Esp\u00E8ces 5,00 Rendu 2,00"), 1.4);
    EXPECT_DOUBLE_EQ(kindScore("receipt", "Thank you. Please come again"), 1.0);
    // Cash and change do occur here, but only inside longer words, where the guards reject them.
    EXPECT_DOUBLE_EQ(kindScore("receipt", "Cashback at the exchange rate of the day"), 0.0);
    EXPECT_DOUBLE_EQ(kindScore("credit_note", "Avoir n\u00B0 12"), 3.0);
    EXPECT_DOUBLE_EQ(kindScore("credit_note", "Avoir"), 3.0);
    // As a verb before another word, avoir must not count; alone or before a number it is the
    // title.
    EXPECT_DOUBLE_EQ(kindScore("credit_note", "avoir un compte"), 0.0);
    EXPECT_DOUBLE_EQ(kindScore("statement", "Relev\u00E9 de compte, solde initial"), 2.4 + 1.4);
    EXPECT_DOUBLE_EQ(kindScore("contract", "Lu et approuv\u00E9, signature"), 0.8 + 0.8);
}

TEST(Lexicon, other_words_reverse_charge_and_payment_terms) {
    // These three are compiled without the guards of wholeWordsMatch, so any word boundary they
    // need has to be in the pattern itself.
    const Pattern other{std::string(Lexicon::otherWords)};
    const Pattern reverse{std::string(Lexicon::reverseCharge)};
    const Pattern terms{std::string(Lexicon::paymentTerms)};
    for (const std::string text : {"DEVIS n\u00B0 12", "Pro forma", "Bon de livraison",
                                   "\u0639\u0631\u0636 \u0633\u0639\u0631"}) {
        EXPECT_TRUE(other.foundIn(text)) << text;
    }
    EXPECT_FALSE(other.foundIn("Facture"));
    for (const std::string text : {"Autoliquidation", "Reverse-charge", "\u00A7 13b UStG",
                                   "Steuerschuldnerschaft des Leistungsempf\u00E4ngers",
                                   "TVA due par le preneur, art. 283-2 du CGI"}) {
        EXPECT_TRUE(reverse.foundIn(text)) << text;
    }
    EXPECT_FALSE(reverse.foundIn("TVA 20 %"));
    for (const std::string text :
         {"Net 30", "net30 days", "Payable \u00E0 r\u00E9ception", "\u00C0 30 jours",
          "Zahlbar innerhalb 14 Tagen", "entro 60 giorni"}) {
        EXPECT_TRUE(terms.foundIn(text)) << text;
    }
    EXPECT_FALSE(terms.foundIn("Total TTC"));
}

TEST(Lexicon, shared_sender_domains) {
    const struct {
        std::string domain;
        bool shared;
    } cases[] = {
        {"stripe.com", true},
        {"GMAIL.COM", true},
        {"mail.stripe.com", true},
        {"em1234.paypal.com", true},
        {"menara.ma", true},
        {"notstripe.com", false},
        {"mygmail.com", false},
        {"yahoo.fr", true},
        {"hotmail.co.uk", true},
        {"mail.yahoo.com.au", true},
        {"paypal.ma", true},
        {"gmail.example", false}, // a suffix of seven characters
        {"gmail.co-uk", false},
        {"atelier-durand.fr", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lexicon::isSharedSenderDomain(c.domain), c.shared) << c.domain;
    }
}

} // namespace lexicon_test
} // namespace rz
