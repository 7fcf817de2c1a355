#include "ocr/Identifiers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace identifiers_test {

using IDs = std::vector<TaxID>;
using Texts = std::vector<std::string>;

TEST(Identifiers, vat_numbers_are_normalized_and_given_their_country) {
    const struct {
        std::string text;
        IDs ids;
    } cases[] = {
        {"FR32123456789", {{"FR32123456789", "FR"}}},
        {"FR33123456789", {}}, // wrong key
        {"FRA1123456789", {{"FRA1123456789", "FR"}}},
        {"el123456789", {{"EL123456789", "GR"}}},
        {"CHE-123.456.789 MWST", {{"CHE-123.456.789", "CH"}}},
        {"UID CHE 123.456.789", {{"CHE123.456.789", "CH"}}},
        {"ATU12345678", {{"ATU12345678", "AT"}}},
        {"GB123456789", {{"GB123456789", "GB"}}},
        {"nl123456789b01", {{"NL123456789B01", "NL"}}},
        {"ref XDE123456789", {}},
        {"DE1234567890", {}},
        // Printed in groups with spaces or dots.
        {"VAT Reg No: GB 123 4567 89", {{"GB123456789", "GB"}}},
        {"BTW BE 0123.456.789", {{"BE0123456789", "BE"}}},
        {"NL 1234.56.789.B01", {{"NL123456789B01", "NL"}}},
        // The Dutch B read as the 8 it resembles; an 8 anywhere else stays.
        {"Btw-nr.: NL 757036560801", {{"NL757036560B01", "NL"}}},
        {"Btw-nr.: NL 757036568101", {}},
        {"USt-IdNr.: DE 123 456 789", {{"DE123456789", "DE"}}},
        {"P.IVA IT 123 456 789 01", {{"IT12345678901", "IT"}}},
        {"TVA : FR 32 123 456 789", {{"FR32123456789", "FR"}}},
        {"TVA : FR 33 123 456 789", {}}, // wrong key
        {"CUI RO 18547290", {{"RO18547290", "RO"}}},
        // A receipt number read "RO…": leading zeros, and no check digit.
        {"Receipt RO00235438", {}},
        {"Receipt RO 235438", {}},
        // The next figures fit the form, but only the number's own groups
        // give a check digit that holds.
        {"CIF RO 18547290 12 03", {{"RO18547290", "RO"}}},
        {"GB 123 4567 89 2025", {{"GB123456789", "GB"}}},
        {"CIF: ES B95790416", {{"ESB95790416", "ES"}}},
        {"Partita IVA: IT 01234567890", {{"IT01234567890", "IT"}}},
        // A country code in lower case is a word: "es" before a telephone number.
        {"El tel\u00E9fono es 912 345 678", {}},
        // An IBAN is never read as a VAT number in groups.
        {"IBAN BE68 5390 0754 7034", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Identifiers::taxIDs(c.text), c.ids) << c.text;
    }
}

TEST(Identifiers, labelled_numbers_are_kept_once) {
    const struct {
        std::string text;
        IDs ids;
    } cases[] = {
        {"VAT No: FR32123456789", {{"FR32123456789", "FR"}}},
        {"VAT No. 12345678", {{"12345678", "?"}}},
        {"TRN: 100123456789012", {{"100123456789012", "AE"}}},
        {"TRN: CRO008964", {}}, // a till's transaction number
        // The goods and services tax's registration, as tills print it.
        {"(GST ID No :000306020352)", {{"000306020352", "?"}}},
        {"GST ID. NO : 000191747712", {{"000191747712", "?"}}},
        // The point of an abbreviation read as a comma.
        {"GST ID, NO : 000181747712", {{"000181747712", "?"}}},
        {"VAT No, 12345678", {{"12345678", "?"}}},
        {"GST Reg No. 001348681728", {{"001348681728", "?"}}},
        {"GST No.: 000115154944", {{"000115154944", "?"}}},
        {"Total Incl. GST@6% RM 42.90", {}},
        {"VAT ID No. 12345678", {{"12345678", "?"}}},
        {"Tax ID: ab12345678", {{"AB12345678", "AB"}}},
        {"tva n\u00B0 12345678X", {{"12345678X", "?"}}},
        {"VAT number ABCDEFGHIJ", {}}, // a word, not a number
        {"ATU12345678, VAT reg no. 12345678", {{"ATU12345678", "AT"}}},
        // Names of the number in other languages, without a word for number.
        {"NIF: B12345678", {{"B12345678", "?"}}},
        {"P.IVA 01234567890", {{"01234567890", "?"}}},
        {"Btw-nr.: 123456789B01", {{"123456789B01", "?"}}},
        {"\u0627\u0644\u0631\u0642\u0645 \u0627\u0644\u0636\u0631\u064A\u0628\u064A: "
         "300011122200003",
         {{"300011122200003", "?"}}},
        {"GSTIN: 29AAACR5055K1Z5", {{"29AAACR5055K1Z5", "?"}}},
        {"GSTIN/UIN : 27AAPFU0939F1ZV", {{"27AAPFU0939F1ZV", "?"}}},
        {"Nifty 12345678", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Identifiers::taxIDs(c.text), c.ids) << c.text;
    }
}

// A GSTIN's places are figures or letters, and its last character checks the
// rest: a character read in a place it cannot stand in is mended when exactly
// one mending makes the check hold.
TEST(Identifiers, a_misread_gstin_is_mended_only_when_one_mending_holds) {
    const struct {
        std::string text;
        IDs ids;
    } cases[] = {
        {"GSTIN/UIN: 13REMMC3882/1Z4", {{"13REMMC3882J1Z4", "?"}}}, // a stroke for a letter
        {"GSTIN: 27AAPFUO939F1ZV", {{"27AAPFU0939F1ZV", "?"}}},      // O for 0
        {"GSTIN No. 27A4PFU0939F12V", {{"27AAPFU0939F1ZV", "?"}}},   // 4 for A, 2 for Z
        // "00" is no state: the second figure is the one the check allows.
        {"GSTIN/UIN: OONBHLE8166Y1ZB", {{"09NBHLE8166Y1ZB", "?"}}},
        // Every character fits its place: the check cannot say which is wrong.
        {"GSTIN: 27AAPFU0939FIZV", {{"27AAPFU0939FIZV", "?"}}},
        // Several mendings hold: left as read.
        {"GSTIN: 27AAPFU09A9F1Z/", {{"27AAPFU09A9F1Z", "?"}}},
        {"GSTIN: 2ZAAPFU09A9F1ZV", {{"2ZAAPFU09A9F1ZV", "?"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Identifiers::taxIDs(c.text), c.ids) << c.text;
    }
}

TEST(Identifiers, every_ice_is_reported_after_the_vat_numbers) {
    EXPECT_EQ(Identifiers::taxIDs("ICE : 001234567000089"), (IDs{{"ICE 001234567000089", "MA"}}));
    EXPECT_EQ(Identifiers::taxIDs("I.C.E. N\u00BA 001234567000089 / ice 001234567000089"),
              (IDs{{"ICE 001234567000089", "MA"}, {"ICE 001234567000089", "MA"}}));
    EXPECT_EQ(Identifiers::taxIDs("ICE 001234567000089 TVA FR32123456789"),
              (IDs{{"FR32123456789", "FR"}, {"ICE 001234567000089", "MA"}}));
    EXPECT_EQ(Identifiers::taxIDs("ICE 00123456700008"), IDs{});
    // In groups of three, as often printed.
    EXPECT_EQ(Identifiers::taxIDs("ICE : 001 234 567 000 089"),
              (IDs{{"ICE 001234567000089", "MA"}}));
    EXPECT_EQ(Identifiers::taxIDs("ICE 001 234 567 000 0891"), IDs{});
}

TEST(Identifiers, ibans_are_found_with_spaces_removed_and_case_kept) {
    const struct {
        std::string text;
        Texts ibans;
    } cases[] = {
        {"IBAN DE87 1234 5678 1234 5678 90", {"DE87123456781234567890"}},
        {"IBAN DE88 1234 5678 1234 5678 90", {}},
        {"iban de87 1234 5678 1234 5678 90", {"de87123456781234567890"}},
        {"GB82WEST12345698765432 and GB82WEST12345698765432",
         {"GB82WEST12345698765432", "GB82WEST12345698765432"}},
        // The start of the next line after an IBAN whose length is a multiple of four.
        {"IBAN BE68 5390 0754 7034\nBIC GEBABEBB", {"BE68539007547034"}},
        {"ES91 2100 0418 4502 0005 1332\nTVA FR32123456789", {"ES9121000418450200051332"}},
        {"IBAN BE69 5390 0754 7034\nBIC GEBABEBB", {}},
        // Wrapped by a narrow box onto the next line, after a group or inside one.
        {"IBAN: DE26 7877 7787\n9944 7471 30\nBIC NORDDEHH", {"DE26787777879944747130"}},
        {"IBAN : FR76 3000 6000 01\n12 3456 7890 189", {"FR7630006000011234567890189"}},
        {"IBAN : FR76 3000 6000 0112\n34567890189 Paris", {"FR7630006000011234567890189"}},
        // The next line runs on past the country's length, or does not hold the rest.
        {"IBAN: DE26 7877 7787\n9944 7471 301", {}},
        {"IBAN: DE26 7877 7787\nBIC NORDDEHH", {}},
        {"IBAN: DE26 7877 7787\n\n9944 7471 30", {}},
        // As a scan reads them: a dot or dash for a space, a letter for a
        // check digit (O, I, S, A...); the check still decides.
        {"IBAN : FR90 7632 0483 0025 8608 1643.283", {"FR9076320483002586081643283"}},
        {"IBAN: ES03-4065 9985 9483 3178 1440", {"ES0340659985948331781440"}},
        {"IBAN: NLO9 5644 0865\n6370 52", {"NL0956440865637052"}},
        {"IBAN: ES91 2100 0418\n4502-0005 1332", {"ES9121000418450200051332"}},
        {"IBAN: GBS2 4917 2003 0147 5627 30", {"GB52491720030147562730"}},
        {"IBAN: DES6 6646 7227\n4998 2765 49", {"DE56664672274998276549"}},
        {"IBAN : FRAO 3660 4271 6630\n9394 8730 567", {"FR4036604271663093948730567"}},
        {"IBAN: GBS3 4917 2003 0147 5627 30", {}},
        {"IBAN: GBs2 4917 2003 0147 5627 30", {}},
        {"IBAN: NLO8 5644 0865 6370 52", {}},
        // Letters as check digits only in a country's IBAN of its length.
        {"VAT NrootR1212345678VAT", {}},
        {"IBAN: NL06 5644 0865 6370 505", {"NL06564408656370505"}},
        {"IBAN: NLO6 5644 0865 6370 505", {}},
        // Country letters read as the digits they resemble, after the label
        // only, and only when one country's length and check digits hold.
        {"IBAN: 5831 0928 0556 3501 9919 2281", {"SA3109280556350199192281"}},
        {"IBAN 5878 4301 0554 8089 1097 5258\nBIC", {"SA7843010554808910975258"}},
        {"IBAN: 5832 0928 0556 3501 9919 2281", {}},
        {"Compte 5831 0928 0556 3501 9919 2281", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Identifiers::ibans(c.text), c.ibans) << c.text;
    }
}

TEST(Identifiers, iban_check_needs_length_letters_and_check_digits) {
    const struct {
        std::string iban;
        bool valid;
    } cases[] = {
        {"DE87123456781234567890", true},
        {"de87 1234 5678 1234 5678 90", true},
        {"NO9386011117947", true},                       // 15 characters, the shortest
        {"NO938601111794", false},                       // 14
        {"LC55HEMM000100010012001200023015", true},      // 32
        {"LC55HEMM0001000100120012000230150000", false}, // 36
        {"1E87123456781234567890", false},
        {"DE87-1234-5678-1234-5678-90", false},
        {"DE87\u0661234567812345678 90", true}, // an Arabic digit in place of 1 is still a digit
        {"\u00C9E87123456781234567890", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Identifiers::isValidIBAN(c.iban), c.valid) << c.iban;
    }
}

TEST(Identifiers, french_key_is_checked_only_when_numeric) {
    EXPECT_TRUE(Identifiers::isValidFrenchVAT("FR32123456789"));
    EXPECT_FALSE(Identifiers::isValidFrenchVAT("FR33123456789"));
    EXPECT_TRUE(Identifiers::isValidFrenchVAT("FRXY123456789"));
    EXPECT_FALSE(Identifiers::isValidFrenchVAT("FR3212345678"));
    EXPECT_FALSE(Identifiers::isValidFrenchVAT("FR321234567890"));
    EXPECT_FALSE(Identifiers::isValidFrenchVAT("FRXY12345678A"));
}

} // namespace identifiers_test
} // namespace rz
