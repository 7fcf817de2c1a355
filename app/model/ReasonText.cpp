/*
 * Turns a review reason's code and its named texts into a sentence. A table maps each code to a
 * small function that picks a wording and fills in the arguments; some of these functions return
 * nothing when an argument they need is absent. For display, the stored text is handed back at
 * once when the language is English. Otherwise the field key is settled, turned into a phrase and
 * passed with the arguments to the code's function, and the stored text is used if no sentence
 * comes back. The only state is the table, built on first use and not changed afterwards.
 */
#include "model/ReasonText.h"

#include "core/InterfaceAmounts.h"
#include "core/Localized.h"

#include <functional>
#include <unordered_map>
#include <vector>

namespace rz {

namespace {

using ReasonArguments = ReasonText::Arguments;

// Gives a pointer into `args`, or null when the name is absent, so that a rule can test for an
// argument and read it in one step. The pointer is good only as long as the map lives, so rules
// copy the text into their result and do not keep the pointer. An argument that is present but
// empty is not null and counts as given.
const std::string* reasonArgument(const ReasonArguments& args, const char* name) {
    const auto found = args.find(name);
    return found == args.end() ? nullptr : &found->second;
}

// An amount a reason keeps in a fixed form, shown in the interface's money
// form like every other amount; a text that is no such amount as it is.
std::string reasonAmount(const std::string& stored) {
    // The fallback lets a rule pass a value that need not be an amount, such as the two sides of
    // E_INVOICE_MISMATCH, whose field can be of another sort.
    return Interface::amountFromFixedForm(stored).value_or(stored);
}

using SentenceRule =
    std::function<std::optional<std::string>(const std::string& field, const ReasonArguments&)>;

// Yields two sentences, or three when "earlier_rate" is given. Vendor, country and rate are all
// required because the first sentence names all three; a missing earlier rate only drops the
// middle sentence.
std::optional<std::string> reverseChargeSentences(const ReasonArguments& args) {
    const auto* vendor = reasonArgument(args, "vendor");
    const auto* country = reasonArgument(args, "country");
    const auto* rate = reasonArgument(args, "rate");
    if (!vendor || !country || !rate) {
        return std::nullopt;
    }
    // Each sentence stands in the catalogs on its own.
    std::string text = L("%@ (%@) charged %@% VAT.", {*vendor, *country, Interface::decimal(*rate)});
    // The test is for the argument's presence, not its value: an earlier rate of "0" still adds
    // the sentence.
    if (const auto* earlier = reasonArgument(args, "earlier_rate")) {
        text += " " + L("Earlier %@ invoices were reverse-charged at %@%.",
                            {*vendor, Interface::decimal(*earlier)});
    }
    // The blank between sentences is added in code, so the text looked up for translation begins
    // with its first word.
    text += " " + L("EU vendors usually don't charge VAT to businesses outside the EU when they "
                    "have your tax ID. Check with your accountant, and consider giving the "
                    "vendor your ID.");
    return text;
}

// Each function here receives the field as a finished phrase such as "the total", not as the raw
// key, followed by the reason's arguments. The wording is made anew on each call; the table holds
// functions, not sentences. The keys are views of string literals, which last for the whole run; a
// key made from a temporary string would dangle. A code should stand here once, since the map
// keeps just one of two entries with the same key and reports no error.
const std::unordered_map<std::string_view, SentenceRule>& sentenceRules() {
    // A local static is initialized once, on the first call, even when several threads arrive
    // together; later calls share the same table.
    static const std::unordered_map<std::string_view, SentenceRule> rules{
        {"POSSIBLE_DUPLICATE",
         [](const std::string&, const ReasonArguments& args) -> std::optional<std::string> {
             // Tested first, so a reason that carries both "same_number" and "label" gets the
             // sentence about the differing total.
             if (const auto* number = reasonArgument(args, "same_number")) {
                 return L("Same number as %@ but a different total — a corrected invoice?",
                          {*number});
             }
             // Without a matching number the label is what identifies the other document, so
             // "from" alone is not enough for a sentence.
             const auto* label = reasonArgument(args, "label");
             if (!label) {
                 return std::nullopt;
             }
             if (const auto* from = reasonArgument(args, "from")) {
                 return L("Looks like %@ already in your library (from %@).", {*label, *from});
             }
             return L("Looks like %@ already in your library.", {*label});
         }},
        {"KIND_UNSURE",
         [](const std::string&, const ReasonArguments& args) -> std::optional<std::string> {
             // The file name is optional: this code yields a sentence either way, unlike those
             // whose wording makes no sense without its argument.
             if (const auto* file = reasonArgument(args, "file")) {
                 return L("%@ doesn't look like an invoice, receipt or contract. Keep it, or mark "
                          "“Not a document”.",
                          {*file});
             }
             return L("This doesn't look like an invoice, receipt or contract. Keep it, or mark "
                      "“Not a document”.");
         }},
        {"VENDOR_NEW",
         [](const std::string&, const ReasonArguments& args) -> std::optional<std::string> {
             // A first document from nobody in particular says nothing, so there is no general
             // wording here, and `shown` then falls back to the stored text.
             if (const auto* vendor = reasonArgument(args, "vendor")) {
                 return L("First document from %@.", {*vendor});
             }
             return std::nullopt;
         }},
        {"VENDOR_UNKNOWN",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("Couldn't tell who sent this.");
         }},
        {"CURRENCY_UNKNOWN",
         [](const std::string&, const ReasonArguments& args) -> std::optional<std::string> {
             const auto* sign = reasonArgument(args, "sign");
             const auto* choices = reasonArgument(args, "choices");
             // The specific question needs both halves. A sign "$" with choices "USD, CAD, AUD"
             // gives it; a sign without choices, or choices without a sign, gives the general
             // sentence below.
             if (sign && choices) {
                 return L("Which currency? %@ could be %@…", {*sign, *choices},
                          "Review reason: a sign such as $, then currency codes such as USD, "
                          "CAD, AUD");
             }
             return L("Couldn't tell which currency this is in.");
         }},
        {"VAT_NOT_GIVEN",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("VAT not given: enter it, or 0 when the invoice charges none.");
         }},
        {"DATE_UNPARSED",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("Couldn't read the date.");
         }},
        {"MISSING_FIELD",
         [](const std::string& field, const ReasonArguments&) -> std::optional<std::string> {
             // The field arrives as a phrase: for the key "due_date" the slot receives "the due
             // date", and for a key without a name it receives "a value", so the sentence is whole
             // in both cases.
             return L("Couldn't find %@.", {field});
         }},
        {"LOW_CONFIDENCE",
         [](const std::string& field, const ReasonArguments& args) -> std::optional<std::string> {
             // The number is placed directly before a percent sign and nothing here multiplies it,
             // so whoever raises the reason has to pass "87" and not "0.87".
             if (const auto* confidence = reasonArgument(args, "confidence")) {
                 return L("%@ was read at %@% confidence — check the scan.",
                          {field, Interface::decimal(*confidence)});
             }
             return L("Not sure about %@.", {field});
         }},
        {"AMBIGUOUS_FIELD",
         [](const std::string& field, const ReasonArguments&) -> std::optional<std::string> {
             return L("Found two possible values for %@.", {field});
         }},
        {"MIXED_CURRENCY",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("Line items and total use different currencies.");
         }},
        {"AMOUNT_DECIMALS_MISMATCH",
         [](const std::string&, const ReasonArguments& args) -> std::optional<std::string> {
             // The sentence is about one currency, so without its code there is nothing to say.
             if (const auto* currency = reasonArgument(args, "currency")) {
                 return L("Decimals don't fit %@.", {*currency});
             }
             return std::nullopt;
         }},
        {"TOTALS_DONT_ADD_UP",
         [](const std::string&, const ReasonArguments& args) -> std::optional<std::string> {
             const auto* net = reasonArgument(args, "net");
             const auto* vat = reasonArgument(args, "vat");
             const auto* total = reasonArgument(args, "total");
             // The sum is spelled out only when all three amounts are known; if one is missing,
             // the general sentence replaces it, so no sentence appears with a gap in it.
             if (net && vat && total) {
                 return L("Net %@ + VAT %@ isn't the total %@.",
                          {reasonAmount(*net), reasonAmount(*vat), reasonAmount(*total)});
             }
             return L("Net plus VAT doesn't equal the total printed.");
         }},
        {"VAT_RATE_MISMATCH",
         [](const std::string&, const ReasonArguments& args) -> std::optional<std::string> {
             const auto* variant = reasonArgument(args, "variant");
             // Only the exact text "reverse_charge" selects this wording; a missing variant or one
             // with another value takes the general sentence below.
             if (variant && *variant == "reverse_charge") {
                 return L("Says reverse charge but VAT was charged.");
             }
             return L("VAT doesn't match the rate printed — maybe several rates.");
         }},
        {"E_INVOICE_MISMATCH",
         [](const std::string& field, const ReasonArguments& args) -> std::optional<std::string> {
             const auto* data = reasonArgument(args, "data");
             const auto* page = reasonArgument(args, "page");
             // A disagreement can only be shown with both sides, so one missing value means no
             // sentence at all.
             if (!data || !page) {
                 return std::nullopt;
             }
             return L("The e-invoice data and the page disagree on %@: %@ in the data, %@ on the "
                      "page. The e-invoice value is kept; check which is right.",
                      {field, reasonAmount(*data), reasonAmount(*page)});
         }},
        {"DATE_SUSPICIOUS",
         [](const std::string&, const ReasonArguments& args) -> std::optional<std::string> {
             // The date goes in as it was stored; unlike the amounts, it is not reformatted here.
             if (const auto* date = reasonArgument(args, "date")) {
                 return L("The date looks wrong (%@).", {*date});
             }
             return std::nullopt;
         }},
        {"REVERSE_CHARGE_CHECK",
         [](const std::string&, const ReasonArguments& args) {
             // The wrapper exists to fit the table's signature: the helper takes no field.
             return reverseChargeSentences(args);
         }},
        {"PAYOUT_SUM_MISMATCH",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("Gross minus fees isn't the net paid out on this statement. Check the three "
                      "amounts.");
         }},
        {"PAYOUT_NEGATIVE_LINE",
         [](const std::string&, const ReasonArguments& args) -> std::optional<std::string> {
             // The refund is named by its amount, so there is no wording without it.
             if (const auto* amount = reasonArgument(args, "amount")) {
                 return L("This payout includes a refund of %@. Rizozazez Zudur booked it under "
                          "fees; record a credit note if you issued one.",
                          {reasonAmount(*amount)});
             }
             return std::nullopt;
         }},
        {"PAYOUT_CSV_UNKNOWN",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("Rizozazez Zudur reads payout exports from Stripe, PayPal and Wise. This CSV "
                      "has another layout: check it, or mark “Not a document”.");
         }},
        {"PAYOUT_CSV_CURRENCIES",
         [](const std::string&, const ReasonArguments& args) -> std::optional<std::string> {
             // The sentence tells which currency the fees are in, so it is left out when that is
             // not known.
             if (const auto* currency = reasonArgument(args, "currency")) {
                 return L("This export has lines in several currencies; the fees here are those "
                          "in %@.",
                          {*currency});
             }
             return std::nullopt;
         }},
        {"INVOICE_NUMBER_TAKEN",
         [](const std::string&, const ReasonArguments& args) -> std::optional<std::string> {
             const auto* number = reasonArgument(args, "number");
             const auto* client = reasonArgument(args, "client");
             const auto* amount = reasonArgument(args, "amount");
             // The question has to name the invoice it would replace, so number, client and amount
             // are all required. Only the amount goes through the money form; the number and the
             // client are inserted as they are.
             if (!number || !client || !amount) {
                 return std::nullopt;
             }
             return L("You already have invoice %@ (to %@, %@). Replace its PDF, or keep both?",
                      {*number, *client, reasonAmount(*amount)},
                      "An invoice number, its client and amount");
         }},
        {"NO_TEXT",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("Couldn't read any text on this document.");
         }},
        {"OCR_LOW_CONFIDENCE",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("The scan is hard to read — check the values.");
         }},
        {"LOW_RESOLUTION",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("The image is small — check the values.");
         }},
        {"PDF_ENCRYPTED",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("This PDF is password-protected, so Rizozazez Zudur can't read it.");
         }},
        {"NEEDS_PDF",
         [](const std::string&, const ReasonArguments& args) -> std::optional<std::string> {
             const auto* format = reasonArgument(args, "format");
             // The two formats are compared exactly. A missing format, or one that is neither
             // "word" nor "sheet", ends at the general advice at the bottom.
             if (format && *format == "word") {
                 return L("Rizozazez Zudur can't read Word files yet. Open it in Pages or Word, "
                          "export a PDF, then add the PDF.");
             }
             if (format && *format == "sheet") {
                 return L("Rizozazez Zudur can't read spreadsheets yet. Open it in Numbers or "
                          "Excel, export a PDF, then add the PDF.");
             }
             return L("Open it in Pages or Word and export a PDF, then add the PDF.");
         }},
        {"RULE_FLAGGED",
         [](const std::string&, const ReasonArguments& args) -> std::optional<std::string> {
             // The user's own name for the rule is the whole point of the sentence, so it is
             // dropped when that name is absent.
             if (const auto* rule = reasonArgument(args, "rule")) {
                 return L("Your rule “%@” asks for a look at this one.", {*rule});
             }
             return std::nullopt;
         }},
        {"LATE_DOCUMENT",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("Dated in a closed period; booked in the current one.");
         }},
        {"WOULD_AUTO_APPROVE",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("Would have been approved automatically. For the first month you check "
                      "these first (training wheels, in Settings › Review).");
         }},
        {"USER_NOT_DOCUMENT",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("Not a document (a rule says so).");
         }},
        {"ORIGINAL_MISSING",
         [](const std::string&, const ReasonArguments&) -> std::optional<std::string> {
             return L("The original file is missing from the store. Add it again if you have it; "
                      "the values and ledger number stay.");
         }},
    };
    return rules;
}

} // namespace

namespace ReasonText {

// Keys are compared whole and with their case, so "vat_rate" does not stop at "vat", and "Total"
// ends as "a value". The order of the tests therefore does not matter. A new field needs a line
// here, or sentences about it will speak of "a value".
std::string fieldName(const std::optional<std::string>& field) {
    // A missing field becomes a key that none of the tests below match, so it takes the same way
    // out as an unknown one.
    const std::string key = field.value_or("");
    if (key == "vendor") {
        return L("the vendor");
    }
    if (key == "doc_number") {
        return L("the number");
    }
    if (key == "doc_date") {
        return L("the date");
    }
    if (key == "due_date") {
        return L("the due date");
    }
    if (key == "net") {
        return L("the net amount");
    }
    if (key == "vat") {
        return L("the VAT");
    }
    if (key == "vat_rate") {
        return L("the VAT rate");
    }
    if (key == "total") {
        return L("the total");
    }
    if (key == "currency") {
        return L("the currency");
    }
    if (key == "counterparty") {
        return L("the client");
    }
    return L("a value");
}

// Nothing can come back for two reasons, an unknown code or a rule that lacked an argument, and
// the caller cannot tell them apart. It does not look at the language or at an argument called
// "field"; `shown` settles both before calling.
std::optional<std::string> localized(std::string_view code, const std::optional<std::string>& field,
                                     const Arguments& args) {
    const std::string name = fieldName(field);
    const auto& rules = sentenceRules();
    const auto rule = rules.find(code);
    if (rule == rules.end()) {
        return std::nullopt;
    }
    // The rule gets `name`, the phrase, where `field` would hand it the raw key and put "doc_date"
    // into a sentence.
    return rule->second(name, args);
}

// Always has a text to return, because `storedText` stands in whenever no sentence can be built.
std::string shown(std::string_view languageCode, std::string_view code,
                  const std::optional<std::string>& field, const Arguments& args,
                  const std::string& storedText) {
    // The code is compared exactly, so only a bare "en" takes this way; a code with a region, such
    // as "en-GB", would go through the table.
    if (languageCode == "en") {
        return storedText;
    }
    // The argument beats the parameter: with `field` "net" and an argument "field" of "vat", the
    // sentence speaks of the VAT. The parameter is used only when the argument is absent.
    const auto named = args.find("field");
    const std::optional<std::string> fieldKey =
        named != args.end() ? std::optional<std::string>(named->second) : field;
    return localized(code, fieldKey, args).value_or(storedText);
}

} // namespace ReasonText

} // namespace rz
