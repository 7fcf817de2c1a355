#include "LineFixtures.h"
#include "extract/Extractor.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace rz {
namespace later_stages_end_to_end_test {

using fixtures::Placed;

// A line `row` rows from the top of an A4 page, at column `x`.
Placed at(int row, const std::string& text, double x = 40) {
    return Placed{text, fixtures::rowBox(row, text, x)};
}

TextDocument document(const std::vector<Placed>& lines) {
    return TextDocument{{fixtures::page(0, lines)}};
}

ExtractionContext business(std::vector<VendorInfo> vendors = {}) {
    return ExtractionContext("Atlas Conseil", std::string("Atlas Conseil SARL"), "MA",
                             std::string("MA 12345678"), true, {Decimal(20)}, std::move(vendors),
                             std::nullopt, std::nullopt, *LocalDate::make(2024, 6, 1));
}

Extraction extracted(const std::vector<Placed>& lines, std::string_view kind = "invoice",
                     const ExtractionContext& ctx = business()) {
    return Extractor::extract(document(lines), kind, ctx, std::nullopt);
}

std::string textOf(const Extraction& extraction, const std::string& field) {
    const std::optional<FieldValue> value = extraction.value(field);
    return value ? value->text : "-";
}

TEST(LaterStagesEndToEnd, several_VAT_lines_are_summed_into_the_document_VAT) {
    const Extraction extraction = extracted({
        at(0, "Kasbah Traiteur SARL"),
        at(2, "Facture N° F-2024-031"),
        at(3, "Date : 12/03/2024"),
        at(8, "Total HT 103,33"),
        at(9, "TVA 20 % 16,67"),
        at(10, "TVA 5,5 % 1,10"),
        at(11, "Total TTC 121,10"),
    });
    EXPECT_EQ(textOf(extraction, "vat"), "17.77");
    EXPECT_EQ(textOf(extraction, "vat_rate"), "multi");
    EXPECT_EQ(textOf(extraction, "total"), "121.1");
    EXPECT_EQ(textOf(extraction, "net"), "103.33");
}

TEST(LaterStagesEndToEnd, totals_printed_as_a_table_are_read_under_their_headers) {
    const Extraction extraction = extracted({
        at(0, "Kasbah Traiteur SARL"),
        at(3, "Date : 12/03/2024"),
        at(10, "Montant HT", 40),
        at(10, "Taux TVA", 160),
        at(10, "TVA", 280),
        at(10, "Total TTC", 400),
        at(11, "100,00", 40),
        at(11, "20 %", 160),
        at(11, "20,00", 280),
        at(11, "120,00", 400),
    });
    EXPECT_EQ(textOf(extraction, "total"), "120");
    EXPECT_EQ(textOf(extraction, "net"), "100");
    EXPECT_EQ(textOf(extraction, "vat"), "20");
    EXPECT_EQ(textOf(extraction, "vat_rate"), "20");
}

TEST(LaterStagesEndToEnd, a_birth_date_gives_way_to_the_place_and_date_line) {
    const Extraction extraction = extracted(
        {
            at(0, "Attestation"),
            at(2, "Date de naissance : 04/07/1985"),
            at(20, "Fait à Casablanca, le 3 janvier 2024"),
        },
        "other");
    EXPECT_EQ(textOf(extraction, "doc_date"), "2024-01-03");
}

TEST(LaterStagesEndToEnd, a_statement_covers_its_opening_to_its_closing_balance) {
    const Extraction extraction = extracted(
        {
            at(0, "Banque Populaire"),
            at(2, "Relevé de compte"),
            at(4, "Solde au 01/03/2024 1 000,00"),
            at(5, "05/03/2024 Achat 50,00"),
            at(6, "Nouveau solde au 31/03/2024 950,00"),
        },
        "statement");
    EXPECT_EQ(extraction.serviceFrom, LocalDate::make(2024, 3, 1));
    EXPECT_EQ(extraction.serviceTo, LocalDate::make(2024, 3, 31));
    EXPECT_EQ(textOf(extraction, "service_period"), "2024-03-01/2024-03-31");
}

TEST(LaterStagesEndToEnd, an_invoice_the_business_wrote_to_a_customer_is_its_own) {
    const Extraction extraction = extracted({
        at(0, "ATLAS CONSEIL SARL - Casablanca"),
        at(2, "Facture N° 2024-007"),
        at(3, "Bill to: Kasbah Events"),
        at(4, "Date : 12/03/2024"),
        at(8, "Total TTC 1 200,00 MAD"),
    });
    EXPECT_EQ(textOf(extraction, "counterparty"), "Kasbah Events");
    EXPECT_TRUE(extraction.issued);
    EXPECT_EQ(textOf(extraction, "vendor"), "Atlas Conseil");
    EXPECT_FALSE(extraction.newVendorName);
}

TEST(LaterStagesEndToEnd, a_sold_by_line_names_a_new_vendor) {
    const Extraction extraction = extracted({
        at(0, "Reçu"),
        at(2, "Vendu par :"),
        at(3, "Librairie du Port"),
        at(5, "Date : 12/03/2024"),
        at(8, "Total 45,00"),
    });
    EXPECT_EQ(extraction.newVendorName, "Librairie du Port");
    const std::optional<FieldValue> vendor = extraction.value("vendor");
    ASSERT_TRUE(vendor);
    EXPECT_EQ(vendor->confidence, 0.6);
    EXPECT_EQ(vendor->source, "Vendu par :");
}

TEST(LaterStagesEndToEnd, the_currency_named_in_words_decides) {
    const Extraction extraction = extracted({
        at(0, "Kasbah Traiteur SARL"),
        at(3, "Date : 12/03/2024"),
        at(5, "Montants exprimés en MAD"),
        at(8, "Total 1 200,00"),
    });
    ASSERT_TRUE(extraction.currency);
    EXPECT_EQ(extraction.currency->code(), "MAD");
}

} // namespace later_stages_end_to_end_test
} // namespace rz
