/*
 * Checks how a reason code, an optional field and named arguments become a sentence in the
 * interface's language. One table, cases(), feeds two tests: the first compares the exact English,
 * the second looks for a real translation that keeps the values in French and Arabic. The
 * remaining tests pin single sentences and the choice between stored text and a fresh sentence.
 * The language is shared state, so InterfaceIn sets it for a scope and clears it at the end.
 */
#include "model/ReasonText.h"

#include "core/InterfaceAmounts.h"
#include "core/Localized.h"

#include <gtest/gtest.h>

namespace rz {
namespace reason_text_test {

using Args = ReasonText::Arguments;

// Holds the interface in one language for as long as the object lives. Its end clears the setting
// and doesn't bring back an earlier one, so two of these must not be nested.
struct InterfaceIn {
    explicit InterfaceIn(std::string locale) {
        // The lambda keeps its own copy of the name, because it is called long after the
        // constructor's parameter is gone.
        Interface::setLocale([locale] { return locale; });
    }
    ~InterfaceIn() { Interface::setLocale(nullptr); }
};

// One row of the table: what goes into ReasonText::localized() and what English should give back.
struct Case {
    const char* code;
    // A key that the sentence turns into words: vat_rate reads "the VAT rate". A key without words
    // of its own, such as iban, and no key at all both read "a value".
    std::optional<std::string> field;
    Args args;
    // Unset where no sentence is expected, as for VENDOR_NEW without a vendor.
    std::optional<std::string> english;
};

// Every code with the arguments it reads, and what English makes of them.
const std::vector<Case>& cases() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Codes recur to show how arguments choose: same_number wins over label in
    // POSSIBLE_DUPLICATE. A missing argument either leads to a general sentence, as when
    // TOTALS_DONT_ADD_UP has no total, or to none, as when E_INVOICE_MISMATCH has no page. Codes
    // and variants must match exactly: "reverse charge" with a space isn't the variant
    // reverse_charge, and a code in lower case is unknown.
    static const std::vector<Case> all{
        {"POSSIBLE_DUPLICATE",
         {},
         {{"same_number", "F-12"}, {"label", "x"}},
         "Same number as F-12 but a different total — a corrected invoice?"},
        {"POSSIBLE_DUPLICATE",
         {},
         {{"label", "Acme, 3 May"}, {"from", "mail"}},
         "Looks like Acme, 3 May already in your library (from mail)."},
        {"POSSIBLE_DUPLICATE",
         {},
         {{"label", "Acme, 3 May"}},
         "Looks like Acme, 3 May already in your library."},
        {"POSSIBLE_DUPLICATE", {}, {{"from", "mail"}}, std::nullopt},
        {"KIND_UNSURE",
         {},
         {{"file", "scan.pdf"}},
         "scan.pdf doesn't look like an invoice, receipt or contract. Keep it, or mark “Not a "
         "document”."},
        {"KIND_UNSURE",
         {},
         {},
         "This doesn't look like an invoice, receipt or contract. Keep it, or mark “Not a "
         "document”."},
        {"VENDOR_NEW", {}, {{"vendor", "Acme"}}, "First document from Acme."},
        {"VENDOR_NEW", {}, {}, std::nullopt},
        {"VENDOR_UNKNOWN", {}, {}, "Couldn't tell who sent this."},
        {"CURRENCY_UNKNOWN", {}, {}, "Couldn't tell which currency this is in."},
        {"DATE_UNPARSED", {}, {}, "Couldn't read the date."},
        {"MISSING_FIELD", "vat_rate", {}, "Couldn't find the VAT rate."},
        {"MISSING_FIELD", "iban", {}, "Couldn't find a value."},
        {"MISSING_FIELD", {}, {}, "Couldn't find a value."},
        {"LOW_CONFIDENCE",
         "total",
         {{"confidence", "62"}},
         "the total was read at 62% confidence — check the scan."},
        {"LOW_CONFIDENCE", "vendor", {}, "Not sure about the vendor."},
        {"AMBIGUOUS_FIELD", "doc_date", {}, "Found two possible values for the date."},
        {"MIXED_CURRENCY", {}, {}, "Line items and total use different currencies."},
        {"AMOUNT_DECIMALS_MISMATCH", {}, {{"currency", "JPY"}}, "Decimals don't fit JPY."},
        {"AMOUNT_DECIMALS_MISMATCH", {}, {}, std::nullopt},
        {"TOTALS_DONT_ADD_UP",
         {},
         {{"net", "€100.00"}, {"vat", "€20.00"}, {"total", "€125.00"}},
         "Net €100.00 + VAT €20.00 isn't the total €125.00."},
        {"TOTALS_DONT_ADD_UP",
         {},
         {{"net", "€100.00"}, {"vat", "€20.00"}},
         "Net plus VAT doesn't equal the total printed."},
        {"VAT_RATE_MISMATCH",
         {},
         {{"variant", "reverse_charge"}},
         "Says reverse charge but VAT was charged."},
        {"VAT_RATE_MISMATCH",
         {},
         {{"variant", "reverse charge"}},
         "VAT doesn't match the rate printed — maybe several rates."},
        {"E_INVOICE_MISMATCH",
         "net",
         {{"data", "€100.00"}, {"page", "€10.00"}},
         "The e-invoice data and the page disagree on the net amount: €100.00 in the data, "
         "€10.00 on the page. The e-invoice value is kept; check which is right."},
        {"E_INVOICE_MISMATCH", "net", {{"data", "€100.00"}}, std::nullopt},
        {"DATE_SUSPICIOUS", {}, {{"date", "3 Mar 2062"}}, "The date looks wrong (3 Mar 2062)."},
        {"DATE_SUSPICIOUS", {}, {}, std::nullopt},
        {"REVERSE_CHARGE_CHECK",
         {},
         {{"vendor", "Hostio"}, {"country", "DE"}, {"rate", "19"}},
         "Hostio (DE) charged 19% VAT. EU vendors usually don't charge VAT to businesses outside "
         "the EU when they have your tax ID. Check with your accountant, and consider giving the "
         "vendor your ID."},
        {"REVERSE_CHARGE_CHECK",
         {},
         {{"vendor", "Hostio"}, {"country", "DE"}, {"rate", "19"}, {"earlier_rate", "0"}},
         "Hostio (DE) charged 19% VAT. Earlier Hostio invoices were reverse-charged at 0%. EU "
         "vendors usually don't charge VAT to businesses outside the EU when they have your tax "
         "ID. Check with your accountant, and consider giving the vendor your ID."},
        {"REVERSE_CHARGE_CHECK", {}, {{"vendor", "Hostio"}, {"rate", "19"}}, std::nullopt},
        {"PAYOUT_SUM_MISMATCH",
         {},
         {},
         "Gross minus fees isn't the net paid out on this statement. Check the three amounts."},
        {"PAYOUT_NEGATIVE_LINE",
         {},
         {{"amount", "€12.00"}},
         "This payout includes a refund of €12.00. Rizozazez Zudur booked it under fees; record a "
         "credit note if you issued one."},
        {"PAYOUT_NEGATIVE_LINE", {}, {}, std::nullopt},
        {"PAYOUT_CSV_UNKNOWN",
         {},
         {},
         "Rizozazez Zudur reads payout exports from Stripe, PayPal and Wise. This CSV has another "
         "layout: check it, or mark “Not a document”."},
        {"PAYOUT_CSV_CURRENCIES",
         {},
         {{"currency", "EUR"}},
         "This export has lines in several currencies; the fees here are those in EUR."},
        {"PAYOUT_CSV_CURRENCIES", {}, {}, std::nullopt},
        {"INVOICE_NUMBER_TAKEN",
         {},
         {{"number", "2026-014"}, {"client", "Lumen"}, {"amount", "€900.00"}},
         "You already have invoice 2026-014 (to Lumen, €900.00). Replace its PDF, or keep both?"},
        {"INVOICE_NUMBER_TAKEN", {}, {{"number", "2026-014"}, {"client", "Lumen"}}, std::nullopt},
        {"NO_TEXT", {}, {}, "Couldn't read any text on this document."},
        {"OCR_LOW_CONFIDENCE", {}, {}, "The scan is hard to read — check the values."},
        {"LOW_RESOLUTION", {}, {}, "The image is small — check the values."},
        {"PDF_ENCRYPTED",
         {},
         {},
         "This PDF is password-protected, so Rizozazez Zudur can't read it."},
        {"NEEDS_PDF",
         {},
         {{"format", "word"}},
         "Rizozazez Zudur can't read Word files yet. Open it in Pages or Word, export a PDF, then "
         "add the PDF."},
        {"NEEDS_PDF",
         {},
         {{"format", "sheet"}},
         "Rizozazez Zudur can't read spreadsheets yet. Open it in Numbers or Excel, export a PDF, "
         "then add the PDF."},
        {"NEEDS_PDF",
         {},
         {{"format", "pdf"}},
         "Open it in Pages or Word and export a PDF, then add the PDF."},
        {"NEEDS_PDF", {}, {}, "Open it in Pages or Word and export a PDF, then add the PDF."},
        {"RULE_FLAGGED",
         {},
         {{"rule", "Big amounts"}},
         "Your rule “Big amounts” asks for a look at this one."},
        {"RULE_FLAGGED", {}, {}, std::nullopt},
        {"LATE_DOCUMENT", {}, {}, "Dated in a closed period; booked in the current one."},
        {"WOULD_AUTO_APPROVE",
         {},
         {},
         "Would have been approved automatically. For the first month you check these first "
         "(training wheels, in Settings › Review)."},
        {"USER_NOT_DOCUMENT", {}, {}, "Not a document (a rule says so)."},
        {"ORIGINAL_MISSING",
         {},
         {},
         "The original file is missing from the store. Add it again if you have it; the values "
         "and ledger number stay."},
        {"possible_duplicate", {}, {{"label", "x"}}, std::nullopt},
        {"SOMETHING_NEW", {}, {}, std::nullopt},
    };
    return all;
}

// `text` with its no-break spaces as plain ones.
std::string breaking(std::string text) {
    // The no-break space takes two bytes in UTF-8, hence the 2 below. The search resumes at the
    // replaced spot, which now holds a plain space, so runs of them are all found and the loop
    // ends. Other kinds, such as the narrow U+202F, are left alone.
    for (std::size_t at = text.find("\u00A0"); at != std::string::npos; at = text.find("\u00A0", at)) {
        text.replace(at, 2, " ");
    }
    return text;
}

TEST(ReasonText, EveryCodeReadsAsItsEnglishSentence) {
    const InterfaceIn english("en");
    for (const Case& c : cases()) {
        // Two optionals are compared, so rows without a sentence are checked here as well.
        EXPECT_EQ(ReasonText::localized(c.code, c.field, c.args), c.english) << c.code;
    }
}

// In French and Arabic every sentence is translated (not the English key) and
// carries every value it was given: a catalog entry whose placeholders do not
// match its key would fall back to English or drop a value.
TEST(ReasonText, EverySentenceIsTranslatedWithItsValues) {
    // The Arabic locale asks for Arabic-Indic digits, so numbers change their form there and a
    // value can't simply be searched for as it was given.
    for (const char* locale : {"fr_FR", "ar_MA@numbers=arab"}) {
        for (const Case& c : cases()) {
            // Where English has no sentence, another language must not have one either.
            if (!c.english) {
                const InterfaceIn language(locale);
                EXPECT_EQ(ReasonText::localized(c.code, c.field, c.args), std::nullopt) << c.code;
                continue;
            }
            // Declared outside the block because the language lasts just until the block closes,
            // while the sentence is needed after it.
            std::optional<std::string> sentence;
            {
                const InterfaceIn language(locale);
                sentence = ReasonText::localized(c.code, c.field, c.args);
            }
            ASSERT_TRUE(sentence) << c.code;
            // Equal text would mean the lookup fell back to English.
            EXPECT_NE(*sentence, *c.english) << locale << " " << c.code;
            // A "%@" left in the text is a placeholder that received no value.
            EXPECT_EQ(sentence->find("%@"), std::string::npos) << *sentence;
            // Values that English doesn't show are not asked for in the translation: with
            // same_number F-12 the label "x" appears nowhere in the sentence, so it is passed
            // over.
            for (const auto& [name, value] : c.args) {
                // "format" and "variant" choose a sentence; they are not inserted.
                const bool inserted = name != "format" && name != "variant" &&
                                      c.english->find(value) != std::string::npos;
                // An amount in a fixed form is shown in the interface's form,
                // a rate or a share in the interface's digits; a value's
                // spaces may be no-break ones.
                std::string shown;
                {
                    // Amounts and decimals are written for the current language, so it has to be
                    // set again for these conversions.
                    const InterfaceIn language(locale);
                    // Digits and points alone make a number: "62" does, "2026-014" doesn't because
                    // of its hyphen. The empty string is ruled out first, since the search would
                    // find nothing wrong with it.
                    const bool number =
                        !value.empty() && value.find_first_not_of("0123456789.") == std::string::npos;
                    // Tried in this order: an amount such as "€100.00" takes the interface's form,
                    // a bare number its digits and decimal mark, and anything else stays as it is.
                    shown = Interface::amountFromFixedForm(value).value_or(
                        number ? Interface::decimal(value) : value);
                }
                if (inserted) {
                    // Both sides pass through breaking(), so a no-break space in one and a plain
                    // one in the other still match.
                    EXPECT_NE(breaking(*sentence).find(breaking(shown)), std::string::npos)
                        << locale << " " << c.code << " lost " << name << ": " << *sentence;
                }
            }
        }
    }
}

TEST(ReasonText, FieldNamesAndPercentSignsSurviveTranslation) {
    const Args confidence{{"confidence", "62"}};
    {
        const InterfaceIn french("fr_FR");
        // French sets a no-break space before the percent sign, where English has "62%". The sign
        // has to come through as text although the sentence also takes inserted values.
        EXPECT_EQ(ReasonText::localized("LOW_CONFIDENCE", "total", confidence),
                  "le total a été lu avec 62\u00A0% de confiance — vérifiez le scan.");
        EXPECT_EQ(ReasonText::localized("MISSING_FIELD", "counterparty", {}),
                  "Impossible de trouver le client.");
        // A rate is written with the language's decimal mark, as amounts are.
        const auto rate = ReasonText::localized(
            "REVERSE_CHARGE_CHECK", {}, {{"vendor", "Hostio"}, {"country", "CH"}, {"rate", "7.7"}});
        ASSERT_TRUE(rate);
        // Looks for both the comma and the absence of the point, so a sentence showing the rate in
        // both forms would fail too.
        EXPECT_NE(rate->find("7,7"), std::string::npos) << *rate;
        EXPECT_EQ(rate->find("7.7"), std::string::npos) << *rate;
    }
    {
        const InterfaceIn arabic("ar");
        // This sentence carries no number, so the locale can leave the choice of digits open.
        EXPECT_EQ(ReasonText::localized("MISSING_FIELD", "vendor", {}), "تعذّر العثور على المورّد.");
    }
}

TEST(ReasonText, ItemsShowStoredEnglishAndTakeTheFieldFromTheArguments) {
    // The interface is French for the whole test, including the "en" call, so it is the first
    // argument that makes shown() keep the stored words.
    const InterfaceIn french("fr");
    // English never consults the sentences, even where the stored text differs.
    EXPECT_EQ(ReasonText::shown("en", "MISSING_FIELD", "vendor", {}, "Stored words."),
              "Stored words.");
    // A "field" among the arguments wins over the one passed beside them: the sentence names the
    // VAT, not the vendor.
    EXPECT_EQ(ReasonText::shown("fr", "MISSING_FIELD", "vendor", {{"field", "vat"}}, "x"),
              "Impossible de trouver la TVA.");
    // Without that argument the passed field is used.
    EXPECT_EQ(ReasonText::shown("fr", "MISSING_FIELD", "vendor", {}, "x"),
              "Impossible de trouver le fournisseur.");
    // An unknown code has no sentence in any language, so the stored words are shown.
    EXPECT_EQ(ReasonText::shown("fr", "UNHEARD_OF", {}, {}, "Stored words."), "Stored words.");
    // An empty vendor still counts as given. The sentence is built with a gap where the name would
    // go, while a missing vendor gives no sentence at all.
    EXPECT_EQ(ReasonText::shown("fr", "VENDOR_NEW", {}, {{"vendor", ""}}, "x"),
              "Premier document de .");
}

} // namespace reason_text_test
} // namespace rz
