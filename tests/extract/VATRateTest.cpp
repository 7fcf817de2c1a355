#include "extract/VATRate.h"

#include "LineFixtures.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace rz {
namespace v_a_t_rate_test {

using fixtures::stacked;
using Texts = std::vector<std::string>;

TEST(VATRate, the_percentage_beside_a_VAT_word_of_the_first_line_that_has_one) {
    const struct {
        Texts lines;
        std::optional<std::string> rate;
    } cases[] = {
        {{"TVA 20,00 %"}, "20"},
        {{"TVA 5,5%"}, "5.5"},
        // The percentage nearest its VAT word, never across a figure, never
        // beside a word that labels an identifier or says no VAT is charged.
        {{"Remise 10 % \u2014 TVA 20 %"}, "20"},
        {{"TVA \u00e0 20 %"}, "20"},
        {{"VAT @ 20%"}, "20"},
        {{"MwSt 19,00 EUR 10 %"}, std::nullopt},
        {{"Amtsgericht K\u00f6ln HRB 13 %, USt-IdNr. DE123456789"}, std::nullopt},
        {{"USt-IdNr.: DE 12 % Rabatt"}, std::nullopt},
        {{"TVA non applicable, article 293 B du CGI 0 %"}, std::nullopt},
        {{"Versand 5 %", "Rechnung ohne Angabe der Umsatzsteuer"}, std::nullopt},
        {{"VAT HRB13%"}, std::nullopt},
        {{"Remise 10 %", "TVA 20 %"}, "20"},
        {{"VAT", "Total 120.00", "VAT (7.70%) 9.24"}, "7.7"},
        {{"20% MwSt. enthalten"}, "20"},
        {{"Sales tax 8.25 %"}, "8.25"},
        {{"الضريبة 14 %"}, "14"},
        // A line written right to left, read as it stands on the page,
        // prints the sign before the figure; a line of Latin script does not.
        {{"ضريبة القيمة المضافة %15"}, "15"},
        {{"%15 ضريبة القيمة المضافة"}, "15"},
        {{"ضريبة القيمة المضافة % 5 368.55"}, "5"},
        {{"ضريبة القيمة المضافة %155"}, std::nullopt},
        {{"VAT %15"}, std::nullopt},
        // Its sign read as "96" by the Arabic model.
        {{"ضريبة القيمة المضافة 15 96 229.43"}, "15"},
        {{"ضريبة القيمة المضافة 15 960"}, std::nullopt},
        {{"VAT 15 96"}, std::nullopt},
        {{"T.V.A. : 10 %"}, "10"},
        // A VAT word glued to other letters is not one.
        {{"Taxes 10 %", "Subvat 20 %"}, std::nullopt},
        {{"Total 20 %"}, std::nullopt},
        // Till printers set the rate right after its word, and tills name
        // their sales tax GST or SST; a rate glued to any other letters
        // stays none.
        {{"TVA10%"}, "10"},
        {{"MwSt19% 3,04"}, "19"},
        {{"GST6% 2.18"}, "6"},
        {{"SR @ 6%", "Total Incl. GST @6% 38.59"}, "6"},
        {{"SST 6% 1.20"}, "6"},
        {{"GSTIN 18%"}, std::nullopt},
        // A scan loses the space after an abbreviation's point; a point
        // after a digit is a decimal one, whose rate is the whole figure.
        {{"USt.19% 1.351,00 €"}, "19"},
        {{"MwSt.7 % 3,05"}, "7"},
        {{"VAT 5.19 %"}, "5.19"},
        {{"Total 120.5% VAT"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<FieldValue> rate = Extractor::vatRate(stacked(c.lines));
        EXPECT_EQ(rate ? std::optional<std::string>(rate->text) : std::nullopt, c.rate)
            << (c.lines.empty() ? "" : c.lines.front());
    }

    const std::vector<ExLine> lines = stacked({"Total 120.00", "TVA 20 % 20.00"}, 1);
    const std::optional<FieldValue> rate = Extractor::vatRate(lines);
    ASSERT_TRUE(rate);
    EXPECT_EQ(*rate, (FieldValue{"vat_rate", "20", std::nullopt, std::nullopt, 0.93,
                                 FieldValue::Method::parser, 1, lines[1].box(TextRange{4, 8}),
                                 "TVA 20 % 20.00"}));
}

// A recognised row cut into parts: the rate boxed apart beside its word.
TEST(VATRate, a_rate_boxed_apart_beside_its_word_on_the_row_is_the_rate) {
    const struct {
        std::string word;
        Box wordBox;
        std::string rate;
        Box rateBox;
        std::string expected;
    } cases[] = {
        {"ضريبة القيمة المضافة", {165, 291, 60, 7}, "%15", {230, 291, 15, 7}, "15"},
        {"TVA", {40, 300, 20, 8}, "20 %", {64, 300, 18, 8}, "20"},
        // Far across the row, on another row, or beside no VAT word.
        {"TVA", {40, 300, 20, 8}, "20 %", {400, 300, 18, 8}, ""},
        {"TVA", {40, 300, 20, 8}, "20 %", {64, 280, 18, 8}, ""},
        {"Remise", {40, 300, 30, 8}, "20 %", {74, 300, 18, 8}, ""},
    };
    for (const auto& c : cases) {
        const std::optional<FieldValue> rate = Extractor::vatRate(
            {fixtures::exLine(c.word, c.wordBox, 0, 0), fixtures::exLine(c.rate, c.rateBox, 0, 1)});
        EXPECT_EQ(rate ? rate->text : "", c.expected) << c.word << " / " << c.rate;
    }
}

TEST(VATRate, the_tables_hold_the_standard_rates_and_adjectives) {
    EXPECT_EQ(Extractor::euStandardRates().size(), 27u);
    EXPECT_EQ(Extractor::euStandardRates().at("FI").text(), "25.5");
    EXPECT_EQ(Extractor::euStandardRates().at("GR").text(), "24");
    EXPECT_FALSE(Extractor::euStandardRates().contains("EL"));
    EXPECT_EQ(Extractor::adjectives().size(), 14u);
    EXPECT_EQ(Extractor::adjectives().at("LU"), "Luxembourg");
    EXPECT_FALSE(Extractor::adjectives().contains("EE"));
}

struct Document {
    std::string kind = "invoice";
    std::optional<std::int64_t> vat{};
    std::vector<std::string> taxCountries{};
    std::optional<std::string> vendorCountry{};
    std::optional<std::string> vendorName{};
    std::optional<std::string> newVendorName{};
    std::optional<std::string> rateText{};
    std::string text{};
    std::string businessCountry = "FR";
    bool registered = true;
};

struct Outcome {
    std::optional<std::string> treatment;
    Texts reasons;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
    out << outcome.treatment.value_or("none");
    for (const std::string& reason : outcome.reasons) {
        out << " | " << reason;
    }
    return out;
}

Extraction treated(const Document& d) {
    Extraction extraction(d.kind);
    if (d.vat) {
        extraction.fields["vat"] = FieldValue{.name = "vat", .text = "", .minor = d.vat};
    }
    if (d.rateText) {
        extraction.fields["vat_rate"] = FieldValue{.name = "vat_rate", .text = *d.rateText};
    }
    if (d.vendorName) {
        extraction.vendor =
            VendorInfo{"v1", *d.vendorName, {}, std::nullopt, std::nullopt, d.vendorCountry, {}};
    }
    extraction.newVendorName = d.newVendorName;
    std::vector<TaxID> taxIDs;
    for (const std::string& country : d.taxCountries) {
        taxIDs.push_back(TaxID{country + "123456789", country});
    }
    const ExtractionContext ctx("Atelier Nour", std::nullopt, d.businessCountry, std::nullopt,
                                d.registered, {}, {}, std::nullopt, std::nullopt,
                                *LocalDate::make(2025, 6, 1));
    Extractor::vatTreatment(extraction, d.text, taxIDs, ctx);
    return extraction;
}

Outcome outcome(const Document& d) {
    const Extraction extraction = treated(d);
    Outcome out;
    if (extraction.vatTreatment) {
        std::ostringstream treatment;
        treatment << extraction.vatTreatment->treatment << " "
                  << extraction.vatTreatment->confidence;
        out.treatment = treatment.str();
    }
    for (const ReviewReason& reason : extraction.reasons) {
        out.reasons.push_back(reason.code + ": " + reason.text);
    }
    return out;
}

const std::string advice = ". EU vendors usually don't charge VAT to businesses outside the EU "
                           "when they have your tax ID. Check with your accountant, and consider "
                           "giving the vendor your ID.";

TEST(VATRate, treatment_from_countries_amounts_and_reverse_charge_wording) {
    const struct {
        const char* what;
        Document document;
        Outcome expected;
    } cases[] = {
        {"reverse charge stated, no VAT, foreign vendor",
         {.vat = 0, .taxCountries = {"DE"}, .text = "Autoliquidation"},
         {"reverse_charge 0.95", {}}},
        {"the same for a business not registered",
         {.vat = 0, .taxCountries = {"DE"}, .text = "autoliquidation", .registered = false},
         {"reverse_charge 0.95", {}}},
        {"reverse charge stated but VAT charged",
         {.vat = 1900, .taxCountries = {"DE"}, .text = "Reverse charge"},
         {"unknown 0.5", {"VAT_RATE_MISMATCH: Says reverse charge but VAT was charged."}}},
        {"reverse charge stated by a domestic vendor",
         {.vat = 0, .taxCountries = {"FR"}, .text = "Autoliquidation"},
         {}},
        {"reverse charge stated, no VAT field, no country", {.text = "reverse-charge"}, {}},
        {"domestic VAT", {.vat = 2000, .taxCountries = {"FR"}}, {"standard 0.75", {}}},
        {"VAT from a vendor of unknown country", {.vat = 2000}, {"standard 0.75", {}}},
        {"the business country in lower case",
         {.vat = 2000, .taxCountries = {"FR"}, .businessCountry = "fr"},
         {"standard 0.75", {}}},
        {"a matched vendor's country without identifiers",
         {.vat = 2000, .vendorCountry = "FR", .vendorName = "Papeterie Martin"},
         {"standard 0.75", {}}},
        {"the first identifier decides",
         {.vat = 2000, .taxCountries = {"FR", "DE"}},
         {"standard 0.75", {}}},
        {"an identifier of unknown country gives way to the vendor's",
         {.vat = 2000, .taxCountries = {"?"}, .vendorCountry = "FR", .vendorName = "Martin"},
         {"standard 0.75", {}}},
        {"no VAT from abroad to a registered business",
         {.vat = 0, .taxCountries = {"US"}},
         {"reverse_charge 0.6", {}}},
        {"no VAT from abroad to a business not registered",
         {.vat = 0, .taxCountries = {"US"}, .registered = false},
         {}},
        {"VAT charged by a vendor outside the EU", {.vat = 1900, .taxCountries = {"US"}}, {}},
        {"EU VAT charged to a business outside the EU",
         {.vat = 1900,
          .taxCountries = {"DE"},
          .newVendorName = "Acme Cloud GmbH",
          .businessCountry = "MA"},
         {"not_recoverable 0.7",
          {"REVERSE_CHARGE_CHECK: Acme (DE) charged 19% German VAT" + advice}}},
        {"no adjective for Estonia",
         {.vat = 500,
          .taxCountries = {"EE"},
          .vendorName = "bolt operations ou",
          .businessCountry = "MA"},
         {"not_recoverable 0.7", {"REVERSE_CHARGE_CHECK: Bolt (EE) charged 22% VAT" + advice}}},
        {"the printed rate before the table's",
         {.vat = 700, .taxCountries = {"DE"}, .rateText = "7", .businessCountry = "MA"},
         {"not_recoverable 0.7",
          {"REVERSE_CHARGE_CHECK: This vendor (DE) charged 7% German VAT" + advice}}},
        {"several summed rates name no rate",
         {.vat = 2600,
          .taxCountries = {"DE"},
          .newVendorName = "Café Müller",
          .rateText = "multi",
          .businessCountry = "MA"},
         {"not_recoverable 0.7", {"REVERSE_CHARGE_CHECK: Cafe (DE) charged German VAT" + advice}}},
        {"a country without a table rate or adjective",
         {.vat = 2600, .taxCountries = {"EL"}, .newVendorName = "(*)", .businessCountry = "MA"},
         {"not_recoverable 0.7", {"REVERSE_CHARGE_CHECK: (*) (EL) charged VAT" + advice}}},
        {"EU VAT charged to a business outside the EU that is not registered",
         {.vat = 1900, .taxCountries = {"DE"}, .businessCountry = "MA", .registered = false},
         {}},
        {"a payout", {.kind = "payout", .vat = 2000, .taxCountries = {"FR"}}, {}},
        {"a statement", {.kind = "statement", .vat = 2000, .taxCountries = {"FR"}}, {}},
        {"a receipt",
         {.kind = "receipt", .vat = 2000, .taxCountries = {"FR"}},
         {"standard 0.75", {}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(c.document), c.expected) << c.what;
    }
}

TEST(VATRate, reasons_carry_their_field_and_arguments) {
    const Extraction mismatch = treated({.vat = 1900,
                                         .taxCountries = {"DE"},
                                         .text = "Steuerschuldnerschaft des "
                                                 "Leistungsempfängers"});
    ASSERT_EQ(mismatch.reasons.size(), 1u);
    EXPECT_EQ(
        mismatch.reasons[0],
        (ReviewReason{.code = "VAT_RATE_MISMATCH",
                      .text = "Says reverse charge but VAT was charged.",
                      .field = "vat",
                      .args = std::map<std::string, std::string>{{"variant", "reverse_charge"}}}));

    const Extraction check = treated(
        {.vat = 1900, .taxCountries = {"DE"}, .vendorName = "Acme", .businessCountry = "MA"});
    ASSERT_EQ(check.reasons.size(), 1u);
    EXPECT_EQ(check.reasons[0].field, "vat");
    EXPECT_EQ(check.reasons[0].page, std::nullopt);
    EXPECT_EQ(check.reasons[0].args, (std::map<std::string, std::string>{
                                         {"vendor", "Acme"}, {"country", "DE"}, {"rate", "19"}}));
}

} // namespace v_a_t_rate_test
} // namespace rz
