/*
 * Tests how the values of an e-invoice displace those read from the printed page. The first tests
 * cover the helpers alone: those that find where a page prints a text, rate, amount or date, and
 * those that compare companies and VAT numbers. The ApplyEInvoice tests build a page with Printed,
 * fill an Extraction with the page's own values, merge the data through the apply wrapper and
 * check fields, vendor, currency, reasons and gaps. The last two tests start from a corpus XML
 * file and run the whole extraction. Most expectations compare complete fields, built by printed
 * for the page's values and fromData for the data's.
 */
#include "extract/EInvoicePrecedence.h"

#include "extract/EInvoiceXML.h"
#include "extract/Extractor.h"
#include "extract/LineFixtures.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace rz::Extractor {
namespace e_invoice_precedence_test {

using Method = FieldValue::Method;

// The optional is dereferenced unchecked, so the arguments must form a real calendar date.
LocalDate day(int year, int month, int dayOfMonth) {
    return *LocalDate::make(year, month, dayOfMonth);
}

// The text must be a readable decimal, as the result is dereferenced unchecked.
Decimal decimal(std::string_view text) {
    return *Decimal::fromText(text);
}

// The VAT number holds a space, so a match with "DE123456789" shows that spacing is ignored. The
// alias shares no leading word with the name, so a match on it cannot come from the name.
const VendorInfo nordwind{.id = "v-nord",
                          .name = "Nordwind Handel",
                          .aliases = {"NWH Logistik"},
                          .vatNumber = "DE 123456789"};
// Has no VAT number, which the vendor cases below rely on: a seller's number cannot contradict
// this vendor.
const VendorInfo suedwind{.id = "v-sued", .name = "Südwind", .aliases = {"Sudwind Trading"}};

// The business: its VAT number in lower case without spaces.
ExtractionContext business(std::vector<VendorInfo> vendors = {nordwind, suedwind}) {
    // The first two arguments are the trade name and the legal name. A seller matching the legal
    // name marks the document as issued, while the vendor field then shows the trade name.
    return ExtractionContext("Atlas Conseil", "Atlas Conseil Maroc SARL", "MA", "ma1234567", true,
                             {}, std::move(vendors), std::nullopt, std::nullopt, day(2025, 3, 1));
}

// Lines stacked from the top of page 0 (or another page) and what the parsers
// find in them, as the extractor hands them over.
struct Printed {
    // The lines must exist before the tokens are read from them, so they are built in the
    // initialiser and parsed in the body.
    explicit Printed(const std::vector<std::string>& texts, std::int64_t page = 0)
        : lines(fixtures::stacked(texts, page)) {
        reparse();
    }
    Printed() = default;

    // Takes over the other page's lines but not its tokens, since a token refers to the line it
    // was read from. Both token lists are then built again over the joined lines.
    void add(const Printed& more) {
        lines.insert(lines.end(), more.lines.begin(), more.lines.end());
        reparse();
    }

    // Must run after each change to the lines. Dates are read day first, the order the pages below
    // print, as in 15.03.2024.
    void reparse() {
        amounts = AmountParser::find(lines);
        dates = DateParser::find(lines, DateParser::Order::dayFirst);
    }

    // Where the line that holds `part` prints it.
    Position at(std::string_view part) const {
        // The first line holding the part wins, so a text printed twice is placed at its upper
        // occurrence. The box covers the part alone, through its byte range in the line;
        // textAnchor is expected to give such a box for a phrase.
        for (const ExLine& line : lines) {
            if (const auto found = line.text.find(part); found != std::string::npos) {
                return Position{line.page, line.box(TextRange{found, found + part.size()})};
            }
        }
        // A part that is nowhere fails the test, and the default place lets the remaining checks
        // run.
        ADD_FAILURE() << "no line holds " << part;
        return {};
    }

    // The whole line that holds `part`.
    Position lineOf(std::string_view part) const {
        // The box of the complete line is what textAnchor is expected to give when a text is found
        // through its compact or normal form and not as a phrase.
        for (const ExLine& line : lines) {
            if (line.text.find(part) != std::string::npos) {
                return Position{line.page, line.bbox};
            }
        }
        ADD_FAILURE() << "no line holds " << part;
        return {};
    }

    // The place of the n-th amount token of this magnitude.
    Position amountAt(std::string_view value, std::size_t n = 0) const {
        // The sign of the token is dropped, so the value must be given without one. The counter
        // goes down only on a matching magnitude, because && skips it otherwise: with 10.50, 10.50
        // and -10.50 on the page, n = 2 gives the credit.
        for (const AmountToken& token : amounts) {
            if ((token.value.isNegative() ? -token.value : token.value) == decimal(value) &&
                n-- == 0) {
                return Position{token.line->page, token.box()};
            }
        }
        ADD_FAILURE() << "no amount " << value;
        return {};
    }

    // The lines are the source; the two token lists are derived from them by reparse and are stale
    // after a change until it runs.
    std::vector<ExLine> lines;
    std::vector<AmountToken> amounts;
    std::vector<DateToken> dates;
};

// Page and box belong together: a field that carries one without the other fails the check here
// and counts as having no place.
std::optional<Position> placeOf(const FieldValue& value) {
    if (value.page && value.bbox) {
        return Position{*value.page, *value.bbox};
    }
    EXPECT_EQ(value.page.has_value(), value.bbox.has_value()) << value.name;
    return std::nullopt;
}

// A value the printed page gave, placed where `at` says.
FieldValue printed(std::string name, std::string text, double confidence,
                   std::optional<Position> at = std::nullopt, Method method = Method::parser) {
    // The minor units and the date stay unset. A test in which the page's total or date takes part
    // in a comparison sets them on the result.
    return FieldValue{.name = name,
                      .text = std::move(text),
                      .confidence = confidence,
                      .method = method,
                      .page = at ? std::optional(at->page) : std::nullopt,
                      .bbox = at ? std::optional(at->box) : std::nullopt,
                      .source = "printed"};
}

// Builds a field as the merge is expected to leave it: confidence 0.99, method rule and the source
// "e-invoice data", whatever the page had before. Minor units are given for amounts and a date for
// single dates; other fields, the service period among them, carry neither.
FieldValue fromData(std::string name, std::string text, std::optional<Position> at,
                    std::optional<std::int64_t> minor = std::nullopt,
                    std::optional<LocalDate> date = std::nullopt) {
    return FieldValue{.name = name,
                      .text = std::move(text),
                      .minor = minor,
                      .date = date,
                      .confidence = 0.99,
                      .method = Method::rule,
                      .page = at ? std::optional(at->page) : std::nullopt,
                      .bbox = at ? std::optional(at->box) : std::nullopt,
                      .source = "e-invoice data"};
}

std::vector<ReviewReason> withCode(const Extraction& extraction, std::string_view code) {
    std::vector<ReviewReason> found;
    for (const ReviewReason& reason : extraction.reasons) {
        if (reason.code == code) {
            found.push_back(reason);
        }
    }
    return found;
}

// A page without lines counts as no printed page, so a default Printed stands for an e-invoice
// received alone. The default context knows both vendors; a test that needs an unknown seller
// passes business({}).
void apply(const EInvoice& eInvoice, Extraction& extraction, const Printed& page,
           const ExtractionContext& ctx = business()) {
    applyEInvoice(eInvoice, extraction, page.lines, page.amounts, page.dates, !page.lines.empty(),
                  ctx);
}

TEST(TextAnchor, finds_the_phrase_first_then_the_compact_or_normal_form_of_a_line) {
    // The fourth line holds characters with a meaning in regular expressions, among them \E and
    // \Q, and the cases expect them to be found as plain text.
    const Printed page({"Facture de SOCIÉTÉ Générale SA", "ACMEtrading import",
                        "TVA: FR 12 345 678 901", "Ref A+B (Paris) \\E-1 \\Q( C:\\",
                        "Zu zahlen innerhalb 30 Tagen", "Bestellt bei Acme"});
    // The flag selects the second search, used when no line holds the text as a phrase: true
    // compares compact forms, false normal forms.
    struct Case {
        std::optional<std::string> text;
        bool compactForm;
        std::optional<Position> expected;
    };
    // The same number shows the two fallbacks apart. "TVA: FR 12 345 678 901" has the compact form
    // "TVAFR12345678901", which contains "FR12345678901", so the whole line is found. The normal
    // form keeps the groups apart, so the same text finds nothing with the flag off. "SA" is long
    // enough to be found as a phrase, while "Gé", which is not a whole word here, shows that two
    // letters are too few for the normal form.
    const std::vector<Case> cases = {
        // Case and diacritics ignored; the box is the phrase's own.
        {"Societe generale", false, page.at("SOCIÉTÉ Générale")},
        {" \tsociété GÉNÉRALE\t ", true, page.at("SOCIÉTÉ Générale")},
        {"30 Tagen", false, page.at("30 Tagen")},
        {"A+B (Paris)", false, page.at("A+B (Paris)")},
        {"\\E-1", false, page.at("\\E-1")},
        {"\\Q( C:\\", false, page.at("\\Q( C:\\")},
        // A phrase on a later line beats a compact match on an earlier one.
        {"acme", true, page.at("Acme")},
        // Touching letters is no phrase; the compact or normal form finds the line.
        {"ACMEtrad", true, page.lineOf("ACMEtrading")},
        {"acmetrad", false, page.lineOf("ACMEtrading")},
        {"FR12345678901", true, page.lineOf("TVA:")},
        {"FR12345678901", false, std::nullopt},
        // Too short to anchor at all, or too short for the normal form.
        {"X", false, std::nullopt},
        {" é ", false, std::nullopt},
        {"SA", false, page.at("SA")},
        {"Gé", false, std::nullopt},
        // No letter or digit: nothing to contain, so no line.
        {"--", true, std::nullopt},
        {std::nullopt, true, std::nullopt},
        {"Deutsche Bank", false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textAnchor(c.text, page.lines, c.compactForm), c.expected)
            << c.text.value_or("(none)") << " compact " << c.compactForm;
    }
}

TEST(RateAnchor, finds_the_rate_as_a_percentage_with_either_decimal_mark) {
    struct Case {
        std::string rate;
        std::string line;
        std::optional<std::string> printed;
    };
    // The rate may be printed with further zeros, so 20 matches "20,00 %", but it must be the
    // whole number: "120%", "2,20%" and "20,5%" all contain it and give no place. "5x5%" shows
    // that the point in 5.5 stands for a decimal mark and not for any character, and "20 EUR" that
    // the percent sign is required.
    const std::vector<Case> cases = {
        {"5.5", "TVA 5,5 % incluse", "5,5 %"},
        {"5.5", "VAT 5.5%", "5.5%"},
        {"20", "TVA 20%", "20%"},
        {"20", "TVA 20 %", "20 %"},
        {"20", "MwSt 20,00 % enthalten", "20,00 %"},
        {"20", "VAT 20.0%", "20.0%"},
        {"20", "Rabatt 120%", std::nullopt},
        {"20", "Taux 2,20%", std::nullopt},
        {"5.5", "TVA 5x5%", std::nullopt},
        {"5.5", "TVA 5%", std::nullopt},
        {"20", "TVA 20 EUR", std::nullopt},
        {"(7)", "Taux (7)%", "(7)%"},
        {"20", "TVA 20,5%", std::nullopt},
    };
    for (const Case& c : cases) {
        // The rate stands on the second line, so a search that stopped at the first line would
        // find nothing.
        const Printed page({"Rechnung", c.line});
        // The expected box runs from the rate's first character to the percent sign, including a
        // space between them.
        const auto expected = c.printed ? std::optional(page.at(*c.printed)) : std::nullopt;
        EXPECT_EQ(rateAnchor(c.rate, page.lines), expected) << c.rate << " in " << c.line;
    }
}

TEST(AmountAnchor, keeps_the_current_place_when_it_prints_the_amount_else_takes_first_or_last) {
    const Printed page(
        {"Subtotal 10.50 EUR", "Total 10.50 EUR", "Credit -10.5 EUR", "Other 99.00 EUR"});
    // The cases count on exactly these tokens, so a change in how the page is parsed stops the
    // test here and does not shift the places below.
    ASSERT_EQ(page.amounts.size(), 4u);
    const Position first = page.amountAt("10.5", 0);
    const Position second = page.amountAt("10.5", 1);
    const Position third = page.amountAt("10.5", 2);
    const Position other = page.amountAt("99");
    // A printed total at the given place. Its text says 10.50 even where the place prints 99.00,
    // so the cases show that the amount printed at the place decides and not the field's text.
    const auto current = [](const Position& at) {
        return std::optional(printed("total", "10.50", 0.9, at));
    };
    struct Case {
        std::string amount;
        std::optional<FieldValue> current;
        bool last;
        std::optional<Position> expected;
    };
    // The sign plays no part: -10.5 is found at the first 10.50, and the last place for 10.50 is
    // the credit of -10.5. A current place is kept only if the page prints the amount there; that
    // beats both the first and the last occurrence. With 7, which is not printed, the current
    // place does not help and there is no result.
    const std::vector<Case> cases = {
        {"10.5", std::nullopt, false, first},
        {"10.50", std::nullopt, true, third},
        {"-10.5", std::nullopt, false, first},
        {"10.5", current(second), false, second},
        {"10.5", current(second), true, second},
        // The current place prints another amount, or lies on another page.
        {"10.5", current(other), true, third},
        {"10.5", current(Position{1, second.box}), false, first},
        {"10.5", printed("total", "10.50", 0.9), false, first},
        {"7", current(second), false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(amountAnchor(decimal(c.amount), c.current, page.amounts, c.last), c.expected)
            << c.amount << " last " << c.last;
    }
}

TEST(DateAnchor, keeps_the_current_place_when_it_holds_the_date_else_takes_the_first_token) {
    const Printed page({"Datum 15.03.2024", "Geliefert 15.03.2024", "Fällig 14.04.2024"});
    // A whole line's box differs from the box of the date alone, so the first expectation holds
    // only if the current place was kept and not searched anew.
    const Position current = page.lineOf("Geliefert");
    // A date found by the model with confidence 0.5. The first expectation keeps its place all the
    // same, so neither method nor confidence keeps a place from being reused.
    const auto value = [&](LocalDate date, std::optional<Position> at) {
        FieldValue v = printed("doc_date", date.iso(), 0.5, at, Method::model);
        v.date = date;
        return std::optional(v);
    };
    EXPECT_EQ(dateAnchor(day(2024, 3, 15), value(day(2024, 3, 15), current), page.dates), current);
    // The current field holds the 16th, so its place is not used for the 15th and the first
    // printed 15.03.2024 is taken, one line above "Geliefert".
    EXPECT_EQ(dateAnchor(day(2024, 3, 15), value(day(2024, 3, 16), current), page.dates),
              page.at("15.03.2024"));
    // The date agrees but the field has no place to keep, so the search over the tokens decides
    // again.
    EXPECT_EQ(dateAnchor(day(2024, 3, 15), value(day(2024, 3, 15), std::nullopt), page.dates),
              page.at("15.03.2024"));
    EXPECT_EQ(dateAnchor(day(2024, 4, 14), std::nullopt, page.dates), page.at("14.04.2024"));
    EXPECT_EQ(dateAnchor(day(2024, 4, 15), std::nullopt, page.dates), std::nullopt);
}

TEST(SameCompany, compares_normal_forms_whole_or_by_leading_words) {
    struct Case {
        std::string name;
        std::string other;
        bool same;
    };
    // One name may begin the other in either direction, but at a word boundary: "Acme" begins
    // "ACME Trading" and not "Acmetrading". Sharing a later word is not enough, as "Trading Acme"
    // shows. "AB" does not even match itself, since so short a name is too weak to identify a
    // company.
    const std::vector<Case> cases = {
        {"Acme", "ACME Trading", true},
        {"ACME Trading", "acme", true},
        {"Acme SARL", "acme", true},
        {"Société Acme", "SOCIETE ACME S.A.", true},
        {"Acme", "Acmetrading", false},
        {"Acme", "Trading Acme", false},
        {"AB", "AB", false},
        {"AB Trading", "AB", false},
        {"Nordwind", "Südwind", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sameCompany(c.name, c.other), c.same) << c.name << " / " << c.other;
    }
}

TEST(Compact, keeps_letters_marks_and_digits_upper_cased) {
    // Upper-casing can lengthen the text, as "ß" becomes "SS". A combining accent stays a
    // character of its own and is not joined to its letter, and digits of other scripts are kept
    // as they are. A text of punctuation alone gives an empty result, which the callers must not
    // treat as a match.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"fr 12-345.678/901", "FR12345678901"},
        {"Société", "SOCIÉTÉ"},
        {"Straße 5", "STRASSE5"},
        {"e\u0301!", "E\u0301"},
        {"٣ ab", "٣AB"},
        {"-- / --", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(compact(text), expected) << text;
    }
}

TEST(KnownVendor, matches_by_vat_number_then_by_name_or_alias) {
    // Has the other vendor's name plus a legal form and no VAT number, so the two can be told
    // apart by number but not by name.
    const VendorInfo sameName{.id = "v-other", .name = "Nordwind Handel GmbH"};
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> vatNumber;
        std::vector<VendorInfo> vendors;
        std::optional<std::string> expected;
    };
    // VAT numbers are compared over the whole list before any name, so a later vendor with the
    // right number beats an earlier one with the right name. Among names the first in the list
    // wins and the legal form is ignored: "Nordwind Handel AG" finds "Nordwind Handel GmbH".
    // "Nordwind" alone finds nobody, although it begins a known name. Names made of a legal form
    // alone, or numbers such as "--" and ".", leave nothing to compare and must not meet as equal.
    const std::vector<Case> cases = {
        {std::nullopt, "de-123.456.789", {suedwind, nordwind}, "v-nord"},
        // The VAT number wins over an earlier vendor of the same name.
        {"Nordwind Handel", "DE123456789", {sameName, nordwind}, "v-nord"},
        // A number that matches none falls back to the name.
        {"Nordwind Handel AG", "DE999", {suedwind, sameName, nordwind}, "v-other"},
        {"nwh logistik", std::nullopt, {suedwind, nordwind}, "v-nord"},
        {"SUDWIND", std::nullopt, {nordwind, suedwind}, "v-sued"},
        {"Nordwind", std::nullopt, {nordwind, suedwind}, std::nullopt},
        {"GmbH", std::nullopt, {VendorInfo{.id = "v-empty", .name = "AG"}}, std::nullopt},
        {std::nullopt,
         "--",
         {VendorInfo{.id = "v-dash", .name = "X", .vatNumber = "."}},
         std::nullopt},
        {std::nullopt, std::nullopt, {nordwind}, std::nullopt},
    };
    for (const Case& c : cases) {
        EInvoice eInvoice;
        eInvoice.sellerName = c.name;
        eInvoice.sellerVATNumber = c.vatNumber;
        const ExtractionContext ctx = business(c.vendors);
        const auto found = knownVendor(eInvoice, ctx);
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.expected)
            << c.name.value_or("") << " " << c.vatNumber.value_or("");
    }
}

// A German invoice whose page prints every value of its e-invoice.
const Printed nordwindPage({
    "Nordwind Handel GmbH",
    "USt-IdNr. DE 123 456 789",
    "Rechnung Nr. RE-2024-117",
    "Rechnungsdatum 15.03.2024",
    "Fällig am 14.04.2024",
    "Leistungszeitraum 01.02.2024 - 29.02.2024",
    "Kunde: Bureau Atlas",
    "Netto 1000.00 EUR",
    "MwSt 19 % 190.00 EUR",
    "Gesamtbetrag 1190.00 EUR",
    "IBAN DE89 3704 0044 0532 0130 00",
    "Zahlbar innerhalb 30 Tagen",
});

// Several spellings differ on purpose from those on nordwindPage: the VAT number and IBAN are in
// lower case or grouped otherwise, and the net is "1000" against the printed 1000.00. The kind is
// left at its default, which the test below expects to be "invoice".
EInvoice nordwindInvoice() {
    EInvoice e;
    e.number = "RE-2024-117";
    e.issueDate = day(2024, 3, 15);
    e.dueDate = day(2024, 4, 14);
    e.currency = "EUR";
    e.sellerName = "Nordwind Handel GmbH";
    e.sellerVATNumber = "de 123456789";
    e.buyerName = "Bureau Atlas";
    e.net = decimal("1000");
    e.vat = decimal("190.00");
    e.total = decimal("1190");
    e.rates = {"19"};
    e.periodFrom = day(2024, 2, 1);
    e.periodTo = day(2024, 2, 29);
    e.paymentTerms = "Zahlbar innerhalb 30 Tagen";
    e.iban = "de89 3704 0044 0532 0130 00";
    return e;
}

TEST(ApplyEInvoice, writes_every_supplied_value_where_the_page_prints_it) {
    const Printed& page = nordwindPage;
    // Starts as a receipt, so the check of the kind below shows that the data's kind replaces the
    // one found before.
    Extraction extraction("receipt");
    extraction.fields["total"] = printed("total", "1190.00", 0.5, page.amountAt("1190"));
    // The e-invoice has no value for this field, so it must come through the merge unchanged.
    extraction.fields["category"] = printed("category", "travel", 0.7);
    // No vendors are known, so the seller has to come out as a new vendor's name.
    apply(nordwindInvoice(), extraction, page, business({}));

    const Position total = page.amountAt("1190");
    // Names and texts take the box of the printed phrase. The VAT number and the IBAN take their
    // whole line, as the page groups their digits differently from the data. The currency has no
    // search of its own here and shares the place of the total. Fourteen fields come from the
    // data, and the category is the page's.
    const std::map<std::string, FieldValue, std::less<>> expected = {
        {"vendor", fromData("vendor", "Nordwind Handel GmbH", page.at("Nordwind Handel GmbH"))},
        {"vat_number", fromData("vat_number", "DE123456789", page.lineOf("USt-IdNr."))},
        {"counterparty", fromData("counterparty", "Bureau Atlas", page.at("Bureau Atlas"))},
        {"iban", fromData("iban", "DE89370400440532013000", page.lineOf("IBAN"))},
        {"payment_terms", fromData("payment_terms", "Zahlbar innerhalb 30 Tagen",
                                   page.at("Zahlbar innerhalb 30 Tagen"))},
        {"doc_number", fromData("doc_number", "RE-2024-117", page.at("RE-2024-117"))},
        {"doc_date",
         fromData("doc_date", "2024-03-15", page.at("15.03.2024"), std::nullopt, day(2024, 3, 15))},
        {"due_date",
         fromData("due_date", "2024-04-14", page.at("14.04.2024"), std::nullopt, day(2024, 4, 14))},
        {"service_period",
         fromData("service_period", "2024-02-01/2024-02-29", page.at("01.02.2024 - 29.02.2024"))},
        {"total", fromData("total", "1190.00", total, 119000)},
        {"net", fromData("net", "1000.00", page.amountAt("1000"), 100000)},
        {"vat", fromData("vat", "190.00", page.amountAt("190"), 19000)},
        {"currency", fromData("currency", "EUR", total)},
        {"vat_rate", fromData("vat_rate", "19", page.at("19 %"))},
        {"category", printed("category", "travel", 0.7)},
    };
    EXPECT_EQ(extraction.fields, expected);
    EXPECT_EQ(extraction.kind, "invoice");
    EXPECT_FALSE(extraction.issued);
    EXPECT_FALSE(extraction.vendor);
    EXPECT_EQ(extraction.newVendorName, "Nordwind Handel GmbH");
    ASSERT_TRUE(extraction.currency);
    EXPECT_EQ(extraction.currency->code(), "EUR");
    EXPECT_EQ(extraction.serviceFrom, day(2024, 2, 1));
    EXPECT_EQ(extraction.serviceTo, day(2024, 2, 29));
    EXPECT_TRUE(extraction.reasons.empty());
}

TEST(ApplyEInvoice, without_a_printed_page_writes_no_places_and_reports_no_disagreement) {
    // The fields set here are confident and contradict the data. On a printed page such a total or
    // number would raise a mismatch; without lines none may be raised.
    Extraction extraction("invoice");
    extraction.fields["doc_number"] = printed("doc_number", "OTHER-1", 0.95);
    FieldValue date = printed("doc_date", "2024-01-01", 0.95);
    date.date = day(2024, 1, 1);
    extraction.fields["doc_date"] = date;
    extraction.fields["total"] = printed("total", "5.00", 0.96);
    extraction.fields["total"].minor = 500;
    extraction.currency = Currency::eur();

    apply(nordwindInvoice(), extraction, Printed());

    EXPECT_TRUE(extraction.reasons.empty());
    // Three of the names were there before and are overwritten, so the count equals the number of
    // values the data supplies.
    EXPECT_EQ(extraction.fields.size(), 14u);
    for (const auto& [name, value] : extraction.fields) {
        EXPECT_EQ(value.source, "e-invoice data") << name;
        EXPECT_FALSE(value.page) << name;
        EXPECT_FALSE(value.bbox) << name;
    }
    EXPECT_EQ(extraction.fields["doc_number"].text, "RE-2024-117");
    EXPECT_EQ(extraction.fields["total"].minor, 119000);
}

TEST(ApplyEInvoice, the_seller_decides_who_issued_the_document_and_which_vendor_sent_it) {
    // The present values are those the page's rules had settled on, and the remaining ones are
    // what must stand after the merge.
    struct Case {
        std::string label;
        std::optional<std::string> sellerName;
        std::optional<std::string> sellerVATNumber;
        std::optional<VendorInfo> presentVendor;
        bool presentIssued;
        bool issued;
        std::optional<std::string> vendorID;
        std::optional<std::string> newVendorName;
        // The "vendor" field's text; the page's own field when not from the data.
        std::string vendorText;
        bool fromData;
    };
    // If the seller is the business itself, vendor and new vendor name are both cleared. Otherwise
    // a known vendor is taken and the new name cleared. Failing that, the present vendor may stay
    // if the names agree and its VAT number does not contradict: DE 555 drops the vendor numbered
    // DE 123456789, while the vendor without a number stays despite IT 777. If nothing fits, the
    // seller's name becomes the new vendor name, or its number when there is no name.
    const std::vector<Case> cases = {
        {"no seller at all leaves everything", std::nullopt, std::nullopt, suedwind, true, true,
         "v-sued", "kept name", "Südwind page", false},
        {"own VAT number in another spelling", "Someone", "MA 1234567", nordwind, false, true,
         std::nullopt, std::nullopt, "Atlas Conseil", true},
        {"own legal name", "ATLAS CONSEIL MAROC S.A.R.L.", std::nullopt, std::nullopt, false, true,
         std::nullopt, std::nullopt, "Atlas Conseil", true},
        {"VAT number alone, unknown", std::nullopt, "DE 999", std::nullopt, true, false,
         std::nullopt, "DE 999", "DE 999", true},
        {"known by VAT number", "Nordwind Handel GmbH", "DE123456789", suedwind, false, false,
         "v-nord", std::nullopt, "Nordwind Handel", true},
        {"known by alias", "NWH Logistik", std::nullopt, std::nullopt, false, false, "v-nord",
         std::nullopt, "Nordwind Handel", true},
        {"present vendor with another VAT number is dropped despite the name",
         "Nordwind Handel Berlin", "DE 555", nordwind, false, false, std::nullopt,
         "Nordwind Handel Berlin", "Nordwind Handel Berlin", true},
        {"present vendor without VAT number stays for a longer name", "Südwind Trading Export",
         "IT 777", suedwind, false, false, "v-sued", "kept name", "Südwind", true},
        {"present vendor of another name gives way", "Ostwind AG", std::nullopt, suedwind, false,
         false, std::nullopt, "Ostwind AG", "Ostwind AG", true},
    };
    const ExtractionContext ctx(business());
    for (const Case& c : cases) {
        Extraction extraction("invoice");
        extraction.vendor = c.presentVendor;
        // Each case starts from the same name and vendor text, so the result shows whether they
        // were cleared, replaced or left alone.
        extraction.newVendorName = "kept name";
        extraction.issued = c.presentIssued;
        extraction.fields["vendor"] = printed("vendor", "Südwind page", 0.9);
        EInvoice eInvoice;
        eInvoice.sellerName = c.sellerName;
        eInvoice.sellerVATNumber = c.sellerVATNumber;
        // The page prints nothing of the seller, so no case is decided by what stands on the page.
        apply(eInvoice, extraction, Printed({"Rechnung"}), ctx);

        EXPECT_EQ(extraction.issued, c.issued) << c.label;
        EXPECT_EQ(extraction.vendor ? std::optional(extraction.vendor->id) : std::nullopt,
                  c.vendorID)
            << c.label;
        EXPECT_EQ(extraction.newVendorName, c.newVendorName) << c.label;
        EXPECT_EQ(extraction.fields["vendor"].text, c.vendorText) << c.label;
        EXPECT_EQ(extraction.fields["vendor"].source == "e-invoice data", c.fromData) << c.label;
        // The number is filed whenever the data gives one, also when the seller turns out to be
        // the business itself.
        EXPECT_EQ(extraction.fields.contains("vat_number"), c.sellerVATNumber.has_value())
            << c.label;
    }
}

TEST(ApplyEInvoice, own_vat_number_in_capitals_is_filed_without_spaces) {
    Extraction extraction("invoice");
    EInvoice eInvoice;
    eInvoice.sellerVATNumber = "MA 1234 567";
    // The data's spelling "MA 1234 567" is not printed as a phrase. The line is found through the
    // compact form, so its whole box is expected below.
    const Printed page({"Atlas Conseil", "ICE MA1234567"});
    apply(eInvoice, extraction, page);
    EXPECT_TRUE(extraction.issued);
    EXPECT_EQ(extraction.fields["vat_number"],
              fromData("vat_number", "MA1234567", page.lineOf("ICE")));
    // The VAT number names no one on the page, and no vendor field stood there.
    EXPECT_EQ(extraction.fields["vendor"], fromData("vendor", "Atlas Conseil", std::nullopt));
}

TEST(ApplyEInvoice, an_unprinted_seller_takes_the_place_of_the_vendor_field_of_the_same_company) {
    // Serves to obtain boxes for the present field only. The page handed to the merge prints just
    // "Invoice", so a place in the result can come from nowhere but the field that stood there.
    const Printed page({"Thank you", "Nordwind Handel", "Invoice"});
    struct Case {
        std::string present;
        std::optional<Position> at;
        std::optional<Position> expected;
    };
    // "Nordwind" is the leading word of the seller's name, so its place is taken over. "Nordwind
    // Logistics" differs from the seller in its second word and neither name begins the other, so
    // its place would point at another company. The last field agrees but has no place to give.
    const std::vector<Case> cases = {
        {"Nordwind", page.lineOf("Nordwind"), page.lineOf("Nordwind")},
        {"Nordwind Logistics", page.lineOf("Nordwind"), std::nullopt},
        {"Nordwind", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Extraction extraction("invoice");
        extraction.fields["vendor"] = printed("vendor", c.present, 0.9, c.at);
        EInvoice eInvoice;
        eInvoice.sellerName = "NORDWIND Handels-Gesellschaft";
        // No vendor is known here, so the field shows the seller's name as the data spells it.
        apply(eInvoice, extraction, Printed({"Invoice"}), business({}));
        EXPECT_EQ(placeOf(extraction.fields["vendor"]), c.expected) << c.present;
        EXPECT_EQ(extraction.fields["vendor"].text, "NORDWIND Handels-Gesellschaft");
    }
}

TEST(ApplyEInvoice, reports_a_number_only_when_a_confident_printed_one_is_not_on_the_page) {
    const Printed page({"Invoice INV 2024/118", "Order 55-A"});
    const Position printedAt = page.at("INV 2024/118");
    struct Case {
        std::string label;
        std::optional<FieldValue> present;
        std::string number;
        bool reason;
        std::optional<Position> expected;
    };
    // A reason needs a printed number with a confidence of at least 0.8 that does not come from a
    // model, a number in the data that differs from it in more than spelling, and no print of the
    // data's number on the page. Thus 0.8 from a learned layout is reported and 0.79 is not. "INV
    // 2024/118" and "INV2024118" share one compact form, so they agree, and "55-A" is excused
    // because the second line prints it.
    const std::vector<Case> cases = {
        {"same number in another spelling takes the printed place",
         printed("doc_number", "INV 2024/118", 0.9, printedAt), "INV2024118", false, printedAt},
        {"another number nowhere on the page",
         printed("doc_number", "INV 2024/118", 0.9, printedAt), "INV-2024-999", true, std::nullopt},
        {"another number printed elsewhere", printed("doc_number", "INV 2024/118", 0.9, printedAt),
         "55-A", false, page.at("55-A")},
        {"a learned layout at the bound counts",
         printed("doc_number", "INV 2024/118", 0.8, printedAt, Method::template_), "X-1", true,
         std::nullopt},
        {"a weak printed number", printed("doc_number", "INV 2024/118", 0.79, printedAt), "X-1",
         false, std::nullopt},
        {"a model's number", printed("doc_number", "INV 2024/118", 0.95, printedAt, Method::model),
         "X-1", false, std::nullopt},
        {"no printed number", std::nullopt, "X-1", false, std::nullopt},
    };
    for (const Case& c : cases) {
        Extraction extraction("invoice");
        if (c.present) {
            extraction.fields["doc_number"] = *c.present;
        }
        EInvoice eInvoice;
        eInvoice.number = c.number;
        apply(eInvoice, extraction, page);
        // The data's number is written in each case, reported or not; the reason is a notice and
        // does not hold the value back.
        EXPECT_EQ(extraction.fields["doc_number"], fromData("doc_number", c.number, c.expected))
            << c.label;
        if (c.reason) {
            // The text and the arguments carry the same two numbers, so a change to the wording
            // must leave both in step. The page's number appears as printed, not in its compact
            // form.
            EXPECT_EQ(
                extraction.reasons,
                (std::vector<ReviewReason>{
                    {.code = "E_INVOICE_MISMATCH",
                     .text = "The e-invoice data and the page disagree on the number: " + c.number +
                             " in the data, INV 2024/118 on the page. The e-invoice value "
                             "is kept; check which is right.",
                     .field = "doc_number",
                     .args = std::map<std::string, std::string>{{"field", "doc_number"},
                                                                {"data", c.number},
                                                                {"page", "INV 2024/118"}}}}))
                << c.label;
        } else {
            EXPECT_TRUE(extraction.reasons.empty()) << c.label;
        }
    }
}

TEST(ApplyEInvoice, reports_an_issue_date_but_never_a_due_date_the_page_contradicts) {
    const Printed page({"Date 15.03.2024", "Due 30.03.2024"});
    // Sets the date beside its ISO text, as a field read by the date rules has both.
    const auto dated = [&](std::string name, LocalDate date, std::string_view at) {
        FieldValue value = printed(std::move(name), date.iso(), 0.94, page.at(at));
        value.date = date;
        return value;
    };
    struct Case {
        LocalDate issue;
        std::optional<Position> expected;
        bool reason;
    };
    // The 30th is printed on the page, though as the due date, so it gives a place and no reason.
    // The 16th is printed nowhere and is reported against the 15th.
    const std::vector<Case> cases = {
        {day(2024, 3, 15), page.at("15.03.2024"), false},
        // The page prints the e-invoice's date, only not where the rules read.
        {day(2024, 3, 30), page.at("30.03.2024"), false},
        {day(2024, 3, 16), std::nullopt, true},
    };
    for (const Case& c : cases) {
        Extraction extraction("invoice");
        extraction.fields["doc_date"] = dated("doc_date", day(2024, 3, 15), "15.03.2024");
        extraction.fields["due_date"] = dated("due_date", day(2024, 3, 30), "30.03.2024");
        EInvoice eInvoice;
        eInvoice.issueDate = c.issue;
        // Contradicts the confident 30.03.2024 on the page in each case, yet must replace it
        // without a reason.
        eInvoice.dueDate = day(2024, 4, 30);
        apply(eInvoice, extraction, page);
        EXPECT_EQ(extraction.fields["doc_date"],
                  fromData("doc_date", c.issue.iso(), c.expected, std::nullopt, c.issue));
        EXPECT_EQ(extraction.fields["due_date"],
                  fromData("due_date", "2024-04-30", std::nullopt, std::nullopt, day(2024, 4, 30)));
        const auto reasons = withCode(extraction, "E_INVOICE_MISMATCH");
        ASSERT_EQ(reasons.size(), c.reason ? 1u : 0u) << c.issue.iso();
        // No reason of another code may hide beside the mismatches, which covers the silent due
        // date as well.
        ASSERT_EQ(extraction.reasons.size(), reasons.size());
        if (c.reason) {
            EXPECT_EQ(reasons[0].field, "doc_date");
            EXPECT_EQ(reasons[0].text, "The e-invoice data and the page disagree on the date: "
                                       "2024-03-16 in the data, 2024-03-15 on the page. The "
                                       "e-invoice value is kept; check which is right.");
            EXPECT_EQ(reasons[0].args,
                      (std::map<std::string, std::string>{
                          {"field", "doc_date"}, {"data", "2024-03-16"}, {"page", "2024-03-15"}}));
        }
    }
}

TEST(ApplyEInvoice, reports_a_confident_printed_total_the_data_contradicts) {
    const Printed page({"Total 100.00 EUR"});
    Extraction extraction("invoice");
    // The data names no currency, so the page's euro stays in force; it turns 110.00 into 11000
    // minor units and gives both amounts in the reason their sign.
    extraction.currency = Currency::eur();
    extraction.fields["total"] = printed("total", "100.00", 0.96, page.amountAt("100"));
    // The amount on the page that the data's 11000 is compared with.
    extraction.fields["total"].minor = 10000;
    EInvoice eInvoice;
    eInvoice.total = decimal("110.00");
    apply(eInvoice, extraction, page);

    // The data's total is printed nowhere, so the field has no place; it must not inherit the box
    // around the page's 100.00.
    EXPECT_EQ(extraction.fields["total"], fromData("total", "110.00", std::nullopt, 11000));
    EXPECT_EQ(extraction.reasons,
              (std::vector<ReviewReason>{
                  {.code = "E_INVOICE_MISMATCH",
                   .text = "The e-invoice data and the page disagree on the total: €110.00 in the "
                           "data, €100.00 on the page. The e-invoice value is kept; check which is "
                           "right.",
                   .field = "total",
                   .args = std::map<std::string, std::string>{
                       {"field", "total"}, {"data", "€110.00"}, {"page", "€100.00"}}}}));
}

TEST(ApplyEInvoice, net_and_vat_disagreements_are_not_reported) {
    const Printed page({"Net 90.00 EUR", "VAT 9.00 EUR"});
    Extraction extraction("invoice");
    extraction.currency = Currency::eur();
    // As confident as the total that is reported in the test above, so the silence here depends on
    // the field and not on its confidence.
    extraction.fields["net"] = printed("net", "90.00", 0.96, page.amountAt("90"));
    extraction.fields["net"].minor = 9000;
    extraction.fields["vat"] = printed("vat", "9.00", 0.96, page.amountAt("9"));
    extraction.fields["vat"].minor = 900;
    EInvoice eInvoice;
    // Neither 80 nor 16 is printed on the page. Both still replace the page's amounts, as 8000 and
    // 1600 minor units.
    eInvoice.net = decimal("80");
    eInvoice.vat = decimal("16");
    apply(eInvoice, extraction, page);
    EXPECT_TRUE(extraction.reasons.empty());
    EXPECT_EQ(extraction.fields["net"].minor, 8000);
    EXPECT_EQ(extraction.fields["vat"].minor, 1600);
}

TEST(ApplyEInvoice, places_a_total_printed_twice_at_its_later_occurrence_and_a_net_at_its_first) {
    // Prints 250.00 three times, on the first, third and fourth lines, so the first, the kept and
    // the last place can all be told apart.
    const Printed page(
        {"Amount 250.00 EUR", "Discount 5.00 EUR", "Total 250.00 EUR", "To pay 250.00 EUR"});
    struct Case {
        std::optional<Position> present;
        std::optional<Position> total;
    };
    // Without a present total the last print is taken, the "To pay" line. A present total placed
    // on the 5.00 does not count, because another amount is printed there. One placed on the
    // second 250.00 stays, although a later print exists.
    const std::vector<Case> cases = {
        {std::nullopt, page.amountAt("250", 2)},
        {page.amountAt("5"), page.amountAt("250", 2)},
        {page.amountAt("250", 1), page.amountAt("250", 1)},
    };
    for (const Case& c : cases) {
        Extraction extraction("invoice");
        extraction.currency = Currency::eur();
        if (c.present) {
            extraction.fields["total"] = printed("total", "250.00", 0.9, c.present);
            extraction.fields["total"].minor = 25000;
        }
        EInvoice eInvoice;
        eInvoice.total = decimal("250");
        // The same amount as the total, and no net stood there before, so the first print must be
        // chosen for it on the same page.
        eInvoice.net = decimal("250");
        apply(eInvoice, extraction, page);
        EXPECT_EQ(placeOf(extraction.fields["total"]), c.total);
        EXPECT_EQ(placeOf(extraction.fields["net"]), page.amountAt("250", 0));
        EXPECT_TRUE(extraction.reasons.empty());
    }
}

TEST(ApplyEInvoice, places_the_service_period_over_both_dates_on_one_page_else_at_the_start) {
    Printed twoPages({"Period 01.01.2024 to", "Service"});
    // Puts the end date on the next page, where no single box can cover both dates.
    twoPages.add(Printed({"until 31.03.2024"}, 1));
    const Printed onePage({"From 01.01.2024", "Until 31.03.2024"});
    struct Case {
        // A pointer lets two rows share one page.
        const Printed* page;
        LocalDate to;
        std::optional<Position> expected;
    };
    const Position start = onePage.at("01.01.2024");
    const Position end = onePage.at("31.03.2024");
    // With both dates on one page, the box is the union of their two boxes. With the end on
    // another page, the start alone gives the place. If the end is not printed at all, as with
    // 30.03.2024, there is no place, even though the start is on the page.
    const std::vector<Case> cases = {
        {&onePage, day(2024, 3, 31), Position{0, start.box.union_(end.box)}},
        {&twoPages, day(2024, 3, 31), twoPages.at("01.01.2024")},
        {&onePage, day(2024, 3, 30), std::nullopt},
    };
    for (const Case& c : cases) {
        Extraction extraction("invoice");
        EInvoice eInvoice;
        eInvoice.periodFrom = day(2024, 1, 1);
        eInvoice.periodTo = c.to;
        apply(eInvoice, extraction, *c.page);
        EXPECT_EQ(extraction.fields["service_period"],
                  fromData("service_period", "2024-01-01/" + c.to.iso(), c.expected));
        EXPECT_EQ(extraction.serviceFrom, day(2024, 1, 1));
        EXPECT_EQ(extraction.serviceTo, c.to);
    }
    // Half a period is no period.
    Extraction extraction("invoice");
    // An earlier start date, so the last check can tell a start left alone from one overwritten by
    // half a period.
    extraction.serviceFrom = day(2023, 1, 1);
    EInvoice eInvoice;
    eInvoice.periodFrom = day(2024, 1, 1);
    apply(eInvoice, extraction, onePage);
    EXPECT_FALSE(extraction.fields.contains("service_period"));
    EXPECT_EQ(extraction.serviceFrom, day(2023, 1, 1));
}

TEST(ApplyEInvoice, converts_amounts_in_the_currency_in_force) {
    struct Case {
        std::string label;
        std::optional<Currency> decided;
        std::optional<std::string> code;
        std::string total;
        // Absent: no total and no currency field written.
        std::optional<std::string> currency;
        std::optional<std::string> text;
        std::optional<std::int64_t> minor;
    };
    // The code is read without regard to case, and an unknown one leaves the page's currency in
    // force. The yen has no minor unit, so 1500 stays 1500. 12.345 is a tie between two cents and
    // goes to the even one, 12.34. 90000000000000 euros would be 9000000000000000 cents, which is
    // refused although std::int64_t could hold it; the currency is then written and the total left
    // out.
    const std::vector<Case> cases = {
        {"the data's currency", Currency::usd(), "eur", "1234.5", "EUR", "1234.50", 123450},
        {"a code the table lacks keeps the page's", Currency::eur(), "XYZ", "1234.5", "EUR",
         "1234.50", 123450},
        {"no minor unit", std::nullopt, "JPY", "1500", "JPY", "1500", 1500},
        {"half to even", std::nullopt, "EUR", "12.345", "EUR", "12.34", 1234},
        {"a credit shown negative", std::nullopt, "EUR", "-80", "EUR", "-80.00", -8000},
        {"no currency anywhere", std::nullopt, "XYZ", "10", std::nullopt, std::nullopt,
         std::nullopt},
        {"too large for minor units", std::nullopt, "EUR", "90000000000000", "EUR", std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        Extraction extraction("invoice");
        extraction.currency = c.decided;
        EInvoice eInvoice;
        eInvoice.currency = c.code;
        eInvoice.total = decimal(c.total);
        // The page prints no amount, so currency and conversion rest on the data and the decided
        // currency alone.
        apply(eInvoice, extraction, Printed({"Rechnung"}));
        EXPECT_EQ(extraction.currency ? std::optional(extraction.currency->code()) : std::nullopt,
                  c.currency)
            << c.label;
        // Read through value and not through fields[...], which would insert an empty field where
        // none was written.
        const auto currency = extraction.value("currency");
        EXPECT_EQ(currency ? std::optional(currency->text) : std::nullopt, c.currency) << c.label;
        const auto total = extraction.value("total");
        EXPECT_EQ(total ? std::optional(total->text) : std::nullopt, c.text) << c.label;
        EXPECT_EQ(total ? total->minor : std::nullopt, c.minor) << c.label;
    }
}

TEST(ApplyEInvoice, writes_its_one_vat_rate_or_says_it_has_several) {
    const Printed page({"MwSt 7 % 7.00 EUR", "MwSt 19 % 19.00 EUR"});
    // One rate, several rates and none: the value is written, replaced by a marker, or left to the
    // page.
    for (const auto& rates : std::vector<std::vector<std::string>>{{"19"}, {"19", "7"}, {}}) {
        Extraction extraction("invoice");
        extraction.fields["vat_rate"] = printed("vat_rate", "7", 0.5, page.at("7 %"));
        // A doubt about the page's rate. It must go when the data settles the rate and stay when
        // the data is silent.
        extraction.reasons = {{.code = "LOW_CONFIDENCE", .text = "t", .field = "vat_rate"}};
        EInvoice eInvoice;
        eInvoice.rates = rates;
        apply(eInvoice, extraction, page);
        if (rates.size() == 1) {
            // The page's field sat on the 7 % line, so the place has to be searched anew for 19.
            EXPECT_EQ(extraction.fields["vat_rate"], fromData("vat_rate", "19", page.at("19 %")));
            EXPECT_TRUE(extraction.reasons.empty());
        } else if (rates.size() > 1) {
            // A blend of the two rates is charged nowhere.
            EXPECT_EQ(extraction.fields["vat_rate"], fromData("vat_rate", "multi", std::nullopt));
            EXPECT_TRUE(extraction.reasons.empty());
        } else {
            // An e-invoice without rates leaves the page's value and the doubt about it as they
            // were.
            EXPECT_EQ(extraction.fields["vat_rate"].text, "7");
            EXPECT_EQ(extraction.reasons.size(), 1u);
        }
    }
}

TEST(ApplyEInvoice, skips_an_invalid_iban_and_payment_terms_over_two_hundred_characters) {
    // Two hundred characters that take four hundred bytes in UTF-8, so the case passes only if the
    // limit counts characters and not bytes.
    const std::string accents = [] {
        std::string text;
        for (int i = 0; i < 200; ++i) {
            text += "é";
        }
        return text;
    }();
    struct Case {
        std::string iban;
        std::string terms;
        bool ibanWritten;
        bool termsWritten;
    };
    // The first two IBANs differ in their last digit alone, so the second fails its check digits;
    // the third breaks off after them. Two hundred characters of terms are still accepted and 201
    // are not.
    const std::vector<Case> cases = {
        {"FR76 3000 6000 0112 3456 7890 189", std::string(200, 'x'), true, true},
        {"FR76 3000 6000 0112 3456 7890 188", std::string(201, 'x'), false, false},
        {"FR76", accents, false, true},
    };
    for (const Case& c : cases) {
        Extraction extraction("invoice");
        extraction.fields["iban"] = printed("iban", "page iban", 0.95);
        extraction.fields["payment_terms"] = printed("payment_terms", "page terms", 0.85);
        // Both fields start as gaps, so the test also shows that a refused value does not close
        // its gap.
        extraction.gaps = {"iban", "payment_terms"};
        EInvoice eInvoice;
        eInvoice.iban = c.iban;
        eInvoice.paymentTerms = c.terms;
        apply(eInvoice, extraction, Printed({"Facture"}));
        // A refused IBAN leaves the page's text standing; an accepted one is filed without its
        // spaces.
        EXPECT_EQ(extraction.fields["iban"].text,
                  c.ibanWritten ? "FR7630006000011234567890189" : "page iban")
            << c.iban;
        EXPECT_EQ(extraction.fields["payment_terms"].text, c.termsWritten ? c.terms : "page terms")
            << c.terms.size();
        // The expected gaps are gathered in the order of the list above, since the merge is
        // expected to keep the order of those that remain.
        std::vector<std::string> gaps;
        if (!c.ibanWritten) {
            gaps.push_back("iban");
        }
        if (!c.termsWritten) {
            gaps.push_back("payment_terms");
        }
        EXPECT_EQ(extraction.gaps, gaps);
    }
}

TEST(ApplyEInvoice, withdraws_the_doubts_and_gaps_of_the_supplied_fields_only) {
    const auto reason = [](std::string code, std::optional<std::string> field) {
        return ReviewReason{.code = std::move(code), .text = "t", .field = std::move(field)};
    };
    Extraction extraction("invoice");
    extraction.currency = Currency::eur();
    // Mixes doubts about supplied fields, doubts about fields the data lacks, one without a field,
    // and two codes that must outlive the merge even for a supplied total.
    extraction.reasons = {
        reason("LOW_CONFIDENCE", "total"),      reason("LOW_CONFIDENCE", "category"),
        reason("MIXED_CURRENCY", std::nullopt), reason("AMBIGUOUS_FIELD", "doc_date"),
        reason("MISSING_FIELD", "due_date"),    reason("AMOUNT_DECIMALS_MISMATCH", "net"),
        reason("TOTALS_DONT_ADD_UP", "total"),  reason("MISSING_FIELD", "vendor"),
        reason("E_INVOICE_MISMATCH", "total"),  reason("LOW_CONFIDENCE", "vat_rate"),
    };
    extraction.gaps = {"total", "doc_date", "due_date", "vat_rate", "vendor"};
    EInvoice eInvoice;
    eInvoice.total = decimal("10");
    eInvoice.net = decimal("10");
    eInvoice.issueDate = day(2024, 1, 1);
    // Several rates count as a supplied rate too, so the doubt and the gap for it are expected to
    // go.
    eInvoice.rates = {"19", "7"};
    apply(eInvoice, extraction, Printed({"Rechnung"}));
    // Four of the ten reasons go: the low confidence of total and rate, the ambiguous date and the
    // mismatched decimals of the net. TOTALS_DONT_ADD_UP and E_INVOICE_MISMATCH stay although the
    // data supplies the total, and the rest keep their order.
    EXPECT_EQ(extraction.reasons,
              (std::vector<ReviewReason>{
                  reason("LOW_CONFIDENCE", "category"), reason("MIXED_CURRENCY", std::nullopt),
                  reason("MISSING_FIELD", "due_date"), reason("TOTALS_DONT_ADD_UP", "total"),
                  reason("MISSING_FIELD", "vendor"), reason("E_INVOICE_MISMATCH", "total")}));
    // Vendor and due date remain open, because this e-invoice names no seller and gives no due
    // date.
    EXPECT_EQ(extraction.gaps, (std::vector<std::string>{"due_date", "vendor"}));
}

TEST(ApplyEInvoice, takes_the_kind_of_the_data) {
    Extraction extraction("invoice");
    EInvoice eInvoice;
    eInvoice.kind = "credit_note";
    apply(eInvoice, extraction, Printed());
    EXPECT_EQ(extraction.kind, "credit_note");
    // An e-invoice without values changes the kind and nothing else; no empty fields may appear.
    EXPECT_TRUE(extraction.fields.empty());
}

namespace fs = std::filesystem;

EInvoice corpusInvoice(const std::string& name) {
    const fs::path path = fs::path(RZ_SHARED_DIR) / "corpus" / "einvoice" / "en16931" / name;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    auto eInvoice = EInvoiceXML::parse(bytes);
    EXPECT_TRUE(eInvoice) << path;
    // After a failed parse the test goes on with an empty e-invoice, so the failure above, which
    // names the path, comes first among the messages.
    return eInvoice.value_or(EInvoice{});
}

// Knows no vendors, so sellers come out as new vendor names, and has no VAT number by which a
// seller could be taken for the business itself.
ExtractionContext dutchBusiness() {
    return ExtractionContext("Klant", std::nullopt, "NL", std::nullopt, true, {}, {}, std::nullopt,
                             std::nullopt, day(2014, 11, 20));
}

// A scan of the Enexis invoice whose recognition misread the number, the
// total and the date; the e-invoice attached to it decides.
TEST(ExtractWithEInvoice, the_attached_data_wins_over_a_misread_page) {
    const EInvoice eInvoice = corpusInvoice("cii/CII_example8.xml");
    const std::vector<fixtures::Placed> placed = {
        {"Enexis B.V.", fixtures::rowBox(0, "Enexis B.V.")},
        {"Factuurnummer 1100512I49", fixtures::rowBox(2, "Factuurnummer 1100512I49")},
        {"Factuurdatum 10-11-2013", fixtures::rowBox(3, "Factuurdatum 10-11-2013")},
        {"Periode 01-08-2014 t/m 31-08-2014",
         fixtures::rowBox(4, "Periode 01-08-2014 t/m 31-08-2014")},
        {"Klant", fixtures::rowBox(5, "Klant")},
        {"Subtotaal EUR 908,91", fixtures::rowBox(10, "Subtotaal EUR 908,91")},
        {"BTW 21% EUR 190,87", fixtures::rowBox(11, "BTW 21% EUR 190,87")},
        {"Totaal EUR 1.090,78", fixtures::rowBox(12, "Totaal EUR 1.090,78")},
    };
    const TextDocument document{{fixtures::page(0, placed)}};
    // The kind "receipt" handed in must give way to the data's kind, as the first check below
    // shows.
    const Extraction extraction = extract(document, "receipt", dutchBusiness(), eInvoice);
    // The lines are built from the same document again, so their boxes can be compared with those
    // in the result.
    const std::vector<ExLine> lines = exLines(document);
    // The index counts lines in the document, not the row numbers handed to rowBox, which leave
    // gaps. The first line is 0 in both.
    const auto lineBox = [&](std::size_t row) { return lines.at(row).bbox; };

    EXPECT_EQ(extraction.kind, "invoice");
    EXPECT_EQ(extraction.newVendorName, "Enexis B.V.");
    const std::map<std::string, std::string> texts = {
        {"vendor", "Enexis B.V."},
        {"vat_number", "NL809561074B01"},
        {"counterparty", "Klant"},
        {"iban", "NL28RBOS0420242228"},
        {"doc_number", "1100512149"},
        {"doc_date", "2014-11-10"},
        {"due_date", "2014-11-24"},
        {"service_period", "2014-08-01/2014-08-31"},
        {"total", "1099.78"},
        {"net", "908.91"},
        {"vat", "190.87"},
        {"currency", "EUR"},
        {"vat_rate", "21"},
        {"payment_terms", *eInvoice.paymentTerms},
    };
    for (const auto& [name, text] : texts) {
        // An ASSERT, because at would throw for a field that is missing and end the test without
        // naming it.
        ASSERT_TRUE(extraction.fields.contains(name)) << name;
        const FieldValue& value = extraction.fields.at(name);
        EXPECT_EQ(value.text, text) << name;
        EXPECT_EQ(value.source, "e-invoice data") << name;
        EXPECT_EQ(value.method, Method::rule) << name;
        EXPECT_DOUBLE_EQ(value.confidence, 0.99) << name;
    }
    EXPECT_EQ(extraction.fields.at("total").minor, 109978);
    EXPECT_EQ(extraction.fields.at("vendor").bbox, lineBox(0));
    EXPECT_EQ(extraction.fields.at("net").page, 0);
    EXPECT_EQ(extraction.fields.at("vat_rate").page, 0);
    // Printed, even though not where the date rules looked.
    EXPECT_TRUE(extraction.fields.at("service_period").bbox);
    // The page prints a wrong date and a wrong total. The data's values must not be shown at those
    // places, so both have no box.
    EXPECT_FALSE(extraction.fields.at("doc_date").bbox);
    EXPECT_FALSE(extraction.fields.at("total").bbox);

    std::vector<std::string> mismatched;
    for (const ReviewReason& reason : withCode(extraction, "E_INVOICE_MISMATCH")) {
        // Dereferenced unchecked: each mismatch must name its field.
        mismatched.push_back(*reason.field);
    }
    // The order is that in which the reasons are raised. The due date is not among them, and the
    // remaining values agree with the page or are not compared.
    EXPECT_EQ(mismatched, (std::vector<std::string>{"doc_number", "doc_date", "total"}));
    for (const ReviewReason& reason : extraction.reasons) {
        EXPECT_NE(reason.code, "MISSING_FIELD") << reason.text;
        // The printed total does not add up with net and VAT, while the data's does, so neither
        // this doubt nor a missing field may be left after the merge.
        EXPECT_NE(reason.code, "TOTALS_DONT_ADD_UP") << reason.text;
    }
}

// An e-invoice received as a file alone: no page, so no places and nothing
// to disagree with.
TEST(ExtractWithEInvoice, an_xml_file_alone_gives_every_value_without_a_place) {
    const EInvoice eInvoice = corpusInvoice("ubl/ubl-tc434-example9.xml");
    // An empty document gives no lines, so each value comes from the data alone, and the kind
    // "other" is replaced as well.
    const Extraction extraction = extract(TextDocument{}, "other", dutchBusiness(), eInvoice);
    EXPECT_EQ(extraction.kind, "invoice");
    EXPECT_EQ(extraction.newVendorName, "Bluem BV");
    // Minor units, so the total is 177.87 in a currency with two decimals.
    EXPECT_EQ(extraction.fields.at("total").minor, 17787);
    EXPECT_EQ(extraction.fields.at("doc_number").text, "20150483");
    EXPECT_EQ(extraction.fields.at("counterparty").text, "Provide Verzekeringen");
    EXPECT_EQ(extraction.serviceTo, day(2016, 6, 30));
    for (const auto& [name, value] : extraction.fields) {
        EXPECT_FALSE(value.page) << name;
        EXPECT_FALSE(value.bbox) << name;
    }
    // With no printed page there is nothing to contradict, so no mismatch may be reported.
    EXPECT_TRUE(withCode(extraction, "E_INVOICE_MISMATCH").empty());
}

} // namespace e_invoice_precedence_test
} // namespace rz::Extractor
