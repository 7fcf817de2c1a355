/*
 * Lays out short one-page documents by hand, runs each through the whole Extractor and checks the
 * fields, currency, dates and flags that come out. at() places a text by row and column,
 * document() gathers the placed texts on page 0, and extracted() hands that page to the extractor
 * together with a kind and a business, by default a Moroccan one. Results are read through
 * textOf() and minorOf(), which give an absent field a value of its own, so a test can expect
 * absence as plainly as an amount. The tests share these helpers but no mutable state, so their
 * order does not matter.
 */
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
    // The box is as wide as its text, 6 points a character, so texts on one row need columns far
    // enough apart: "Annual hosting plan" at 40 ends at 40 + 19 * 6 = 154, well left of its amount
    // at 450.
    return Placed{text, fixtures::rowBox(row, text, x)};
}

// Each placed text becomes a block of its own, so the cells of one printed row reach the extractor
// as separate lines that only their boxes tie together.
TextDocument document(const std::vector<Placed>& lines) {
    return TextDocument{{fixtures::page(0, lines)}};
}

// The short and the legal name differ on purpose of the tests below: a page may print either, and
// an issued invoice is expected to name the short one as its vendor. The closing date is fixed
// rather than taken from the clock, so results do not change with the day of the run.
ExtractionContext business(std::vector<VendorInfo> vendors = {}) {
    return ExtractionContext("Atlas Conseil", std::string("Atlas Conseil SARL"), "MA",
                             std::string("MA 12345678"), true, {Decimal(20)}, std::move(vendors),
                             std::nullopt, std::nullopt, *LocalDate::make(2024, 6, 1));
}

// The default context is a temporary bound to a reference; it lives until the calling expression
// ends, which is long enough because the Extraction is returned by value.
Extraction extracted(const std::vector<Placed>& lines, std::string_view kind = "invoice",
                     const ExtractionContext& ctx = business()) {
    return Extractor::extract(document(lines), kind, ctx, std::nullopt);
}

// Writes an absent field as "-", which lets a table of cases hold "no value" in the same string
// column as real values.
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
    // 16.67 + 1.10 = 17.77, and 103.33 + 17.77 = 121.10, so the summed VAT also closes the total.
    EXPECT_EQ(textOf(extraction, "vat"), "17.77");
    // Rates of 20 and 5.5 on different bases cannot be given as one number, so the field holds a
    // word instead.
    EXPECT_EQ(textOf(extraction, "vat_rate"), "multi");
    // The text of an amount drops trailing zeros: 121,10 becomes 121.1, while 103,33 keeps both
    // decimals.
    EXPECT_EQ(textOf(extraction, "total"), "121.1");
    EXPECT_EQ(textOf(extraction, "net"), "103.33");
}

TEST(LaterStagesEndToEnd, an_indian_tax_invoice_reads_its_taxable_value_and_both_gst_parts) {
    // From row 12 down, labels and amounts are separate texts on a shared row, so an amount can be
    // matched to its label by position alone. The same figure stands on rows 12 and 14, once as an
    // item's price and once as the taxable value.
    const Extraction extraction = extracted({
        at(0, "Sharma Cloud Solutions Pvt. Ltd."),
        at(1, "GSTIN: 29AAACS1234K1Z5"),
        at(3, "TAX INVOICE"),
        at(5, "Invoice No: SCS/24-25/0187"),
        at(6, "Invoice Date: 15-05-2024"),
        at(8, "Bill To:"),
        at(9, "Kumar Traders"),
        at(10, "GSTIN: 29AAKPK9876L1Z2"),
        at(12, "Annual hosting plan", 40),
        at(12, "1,04,576.27", 450),
        at(14, "Taxable Value", 250),
        at(14, "1,04,576.27", 450),
        at(15, "CGST @ 9%", 250),
        at(15, "9,411.86", 450),
        at(16, "SGST @ 9%", 250),
        at(16, "9,411.86", 450),
        at(17, "Total", 250),
        at(17, "\u20B9 1,23,399.99", 450),
    });
    EXPECT_EQ(textOf(extraction, "net"), "104576.27");
    // The tax is split in two equal parts: 9,411.86 + 9,411.86 = 18,823.72, and 104,576.27 +
    // 18,823.72 = 123,399.99.
    EXPECT_EQ(textOf(extraction, "vat"), "18823.72");
    // Both parts are levied on the same base, so their rates add up, 9 + 9 = 18, and do not count
    // as several rates.
    EXPECT_EQ(textOf(extraction, "vat_rate"), "18");
    EXPECT_EQ(textOf(extraction, "total"), "123399.99");
    // Two numbers of the same form are printed; the seller's stands above "Bill To:" and the
    // customer's below it, and the seller's is the one wanted.
    EXPECT_EQ(textOf(extraction, "vat_number"), "29AAACS1234K1Z5");
}

TEST(LaterStagesEndToEnd, an_english_document_whose_dates_show_the_month_first_is_read_so) {
    // A British business writes the day first, so a month-first reading in this test can come only
    // from the page.
    const ExtractionContext british("Atlas Studio", std::string("Atlas Studio Ltd"), "GB",
                                    std::string("GB123456789"), true, {Decimal(20)}, {},
                                    std::nullopt, std::nullopt, *LocalDate::make(2024, 6, 1));
    const Extraction extraction = extracted(
        {
            at(0, "Cedar Ridge Hosting, Inc."),
            at(1, "1200 Market Street, San Francisco, CA 94103"),
            at(3, "INVOICE"),
            at(5, "Invoice #: 100482"),
            at(6, "Invoice Date: 04/05/2024"),
            at(7, "Due Date: 05/05/2024"),
            at(9, "Service period: 03/01/2024 - 03/31/2024"),
            at(11, "Subtotal $1,150.00"),
            at(12, "Sales Tax (8.875%) $102.06"),
            at(13, "Total $1,252.06"),
        },
        "invoice", british);
    // 04/05 reads both ways, but 03/31/2024 can only have the month first, as there is no month
    // 31. That one date settles the order for the page, making this 5 April and not 4 May.
    EXPECT_EQ(textOf(extraction, "doc_date"), "2024-04-05");
    // 05/05 is the same day in either order, so this checks that the due date is found, not how it
    // is read.
    EXPECT_EQ(textOf(extraction, "due_date"), "2024-05-05");
    // A page whose dates all read both ways keeps the business's order.
    const Extraction ambiguous = extracted(
        {
            at(0, "Northgate Print Ltd"),
            at(3, "INVOICE"),
            at(5, "Invoice No: 4711"),
            at(6, "Invoice Date: 04/05/2024"),
            at(13, "Total \u00A3120.00"),
        },
        "invoice", british);
    // The same print, 04/05/2024, is now 4 May.
    EXPECT_EQ(textOf(ambiguous, "doc_date"), "2024-05-04");
}

TEST(LaterStagesEndToEnd, a_hotels_tax_on_the_stay_is_no_vat) {
    // The tax on the stay is printed twice: as a charge on row 6 and again among the totals,
    // directly below the TVA line, where it could pass for a second VAT.
    const Extraction extraction = extracted({
        at(0, "Hôtel des Remparts"),
        at(2, "FACTURE N° 2024-05871"),
        at(3, "Date : 17/05/2024"),
        at(5, "Chambre double", 40),
        at(5, "3 nuits x 118,00", 250),
        at(5, "354,00", 450),
        at(6, "Taxe de séjour", 40),
        at(6, "2 pers. x 3 nuits x 1,65", 250),
        at(6, "9,90", 450),
        at(8, "Total HT", 250),
        at(8, "360,00", 450),
        at(9, "TVA 10 %", 250),
        at(9, "36,00", 450),
        at(10, "Taxe de séjour (non soumise)", 250),
        at(10, "9,90", 450),
        at(11, "Total TTC", 250),
        at(11, "405,90 €", 450),
    });
    // 360.00 + 36.00 + 9.90 = 405.90. Net and VAT alone fall 9.90 short of the total, and that gap
    // must not be added to the VAT, which would make it 45.90.
    EXPECT_EQ(textOf(extraction, "vat"), "36");
    EXPECT_EQ(textOf(extraction, "net"), "360");
    EXPECT_EQ(textOf(extraction, "total"), "405.9");
}

TEST(LaterStagesEndToEnd, totals_printed_as_a_table_are_read_under_their_headers) {
    // Each value starts at the x of its header one row above, so the column is all that says which
    // of the four it is. Two of the headers contain "TVA".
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
    // The amount 20,00 and the rate 20 % are both written as 20 once trailing zeros are dropped.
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
    // The birth date comes first and has the word "Date" in its label, yet the date written out in
    // words at the foot of the page is chosen.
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
    // LocalDate::make gives an optional, so a period without a start compares unequal and fails
    // here instead of being dereferenced. The purchase of 5 March lies inside the period and must
    // not become its start.
    EXPECT_EQ(extraction.serviceFrom, LocalDate::make(2024, 3, 1));
    EXPECT_EQ(extraction.serviceTo, LocalDate::make(2024, 3, 31));
    // The same two dates are also kept as a field, in ISO form and joined by a slash.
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
    // On an invoice the business issued, the counterparty is the customer, although the business's
    // own name heads the page.
    EXPECT_EQ(textOf(extraction, "counterparty"), "Kasbah Events");
    EXPECT_TRUE(extraction.issued);
    // The page prints "ATLAS CONSEIL SARL" in capitals and followed by a town; the vendor comes
    // out as the context's short name.
    EXPECT_EQ(textOf(extraction, "vendor"), "Atlas Conseil");
    // The vendor is the business itself, so there is nobody new to propose.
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
    // The name stands on the row below its label. An unset optional compares unequal to the text,
    // so a missing proposal fails without a dereference.
    EXPECT_EQ(extraction.newVendorName, "Librairie du Port");
    const std::optional<FieldValue> vendor = extraction.value("vendor");
    ASSERT_TRUE(vendor);
    // 0.6 is below the 0.8 at which ModelStage stops replacing values, so a model's answer can
    // still take the place of this name when the vendor is among the gaps.
    EXPECT_EQ(vendor->confidence, 0.6);
    // The source is the label's line, not the line that holds the name.
    EXPECT_EQ(vendor->source, "Vendu par :");
}

TEST(LaterStagesEndToEnd, the_currency_named_in_words_decides) {
    // The total bears neither sign nor code; the sentence on row 5 is the only print that names a
    // currency.
    const Extraction extraction = extracted({
        at(0, "Kasbah Traiteur SARL"),
        at(3, "Date : 12/03/2024"),
        at(5, "Montants exprimés en MAD"),
        at(8, "Total 1 200,00"),
    });
    ASSERT_TRUE(extraction.currency);
    EXPECT_EQ(extraction.currency->code(), "MAD");
}

// Gives nullopt both for an absent field and for a field that carries no amount.
std::optional<std::int64_t> minorOf(const Extraction& extraction, const std::string& field) {
    const std::optional<FieldValue> value = extraction.value(field);
    return value ? value->minor : std::nullopt;
}

TEST(LaterStagesEndToEnd, signs_codes_and_headers_of_any_currency_name_it) {
    // Each case is a whole page with its kind. Totals are in minor units, so 1500 is 15.00 and
    // 12340000 is 1,23,400.00, and `what` names the case when a check fails.
    const struct {
        const char* what;
        std::vector<Placed> lines;
        std::string kind;
        std::string currency;
        std::int64_t total;
    } cases[] = {
        {"a ringgit sign",
         {at(0, "KEDAI MAJU SDN BHD"), at(2, "Date: 12/01/2018"), at(6, "TOTAL RM 15.00"),
          at(7, "CASH RM 20.00")},
         "receipt",
         "MYR",
         1500},
        {"a ringgit sign glued to the amount",
         {at(0, "KEDAI MAJU SDN BHD"), at(2, "Date: 12/01/2018"), at(6, "TOTAL RM15.00")},
         "receipt",
         "MYR",
         1500},
        {"a rupee sign",
         {at(0, "Sharma Traders"), at(2, "Date 12/01/2018"), at(6, "Grand Total \u20B9 1,250.00")},
         "receipt",
         "INR",
         125000},
        {"rupees above a lakh, grouped in twos",
         {at(0, "Sharma Traders Pvt Ltd"), at(2, "Invoice No. ST/2024/118"),
          at(3, "Date 12/01/2024"), at(6, "Taxable value \u20B9 1,04,576.27"),
          at(7, "IGST 18% \u20B9 18,823.73"), at(8, "Grand Total \u20B9 1,23,400.00")},
         "invoice",
         "INR",
         12340000},
        {"a rupee abbreviation",
         {at(0, "Sharma Traders"), at(2, "Date 12/01/2018"), at(6, "Total Rs. 540.00")},
         "receipt",
         "INR",
         54000},
        {"a Singapore dollar",
         {at(0, "Lim Hardware Pte Ltd"), at(2, "Date 12/01/2018"), at(6, "Total S$ 12.50")},
         "receipt",
         "SGD",
         1250},
        {"a code heading the amounts' column",
         {at(0, "Northwind Coffee"), at(2, "Date 12/01/2018"), at(6, "Item", 40), at(6, "Qty", 200),
          at(6, "USD", 300), at(7, "Coffee", 40), at(7, "1", 200), at(7, "4.11", 300),
          at(9, "Total 4.11")},
         "receipt",
         "USD",
         411},
        {"a code in a table's header",
         {at(0, "Studio Nord"), at(2, "Invoice No. 2024-17"), at(3, "Date 12/01/2024"),
          at(6, "Description", 40), at(6, "Amount (EUR)", 300), at(7, "Design work", 40),
          at(7, "24.00", 300), at(9, "Total 24.00")},
         "invoice",
         "EUR",
         2400},
    };
    for (const auto& c : cases) {
        // The business is Moroccan in each case and no case expects MAD, so the currency has to
        // come from the page.
        const Extraction extraction = extracted(c.lines, c.kind);
        // An assertion ends the whole test, so the cases after a page without a currency do not
        // run; the next line needs the currency to be there.
        ASSERT_TRUE(extraction.currency) << c.what;
        EXPECT_EQ(extraction.currency->code(), c.currency) << c.what;
        EXPECT_EQ(minorOf(extraction, "total"), c.total) << c.what;
    }
}

// Has no legal name, and charges 19 and 7 percent. The 19 matters to the test below, whose page
// prints that number in another sense.
ExtractionContext germanBusiness() {
    return ExtractionContext("Atelier Rhein", std::nullopt, "DE", std::string("DE811234567"), true,
                             {Decimal(19), Decimal(7)}, {}, std::nullopt, std::nullopt,
                             *LocalDate::make(2024, 6, 1));
}

TEST(LaterStagesEndToEnd, a_document_that_prints_no_VAT_has_none) {
    // A small business charging no VAT: its prices "include" a VAT it does
    // not charge, its register number holds a 13, and a line price stands
    // under the sentence that names VAT.
    const Extraction smallBusiness = extracted(
        {
            at(0, "Musterladen GmbH"),
            at(1, "Hauptstrasse 5, 50667 K\u00f6ln"),
            at(3, "Rechnung Nr. R-2024-117"),
            at(4, "Datum: 12.03.2024"),
            at(6, "Alle Preise in EUR inkl. MwSt."),
            at(7, "USB-C Kabel", 40),
            at(7, "3,89", 200),
            at(8, "Netzteil", 40),
            at(8, "26,01", 200),
            at(10, "Gesamtbetrag 29,90"),
            at(12, "Gem\u00e4\u00df \u00a7 19 UStG wird keine Umsatzsteuer berechnet."),
            at(13, "Amtsgericht K\u00f6ln HRB 13302, USt-IdNr. DE123456789"),
        },
        "invoice", germanBusiness());
    // The two prices make the total by themselves, 3.89 + 26.01 = 29.90, which leaves no room for
    // a VAT on top.
    EXPECT_EQ(minorOf(smallBusiness, "total"), 2990);
    EXPECT_EQ(textOf(smallBusiness, "vat"), "-");
    // The 19 in the sentence about § 19 UStG equals one of the business's rates but numbers a
    // paragraph of law, so it must not turn up as a rate.
    EXPECT_EQ(textOf(smallBusiness, "vat_rate"), "-");

    // A subtotal and a shipping charge make the total; nothing is VAT.
    const Extraction shipped = extracted({
        at(0, "Northwind Parts Ltd"),
        at(2, "Invoice No. INV-5521"),
        at(3, "Date 12/01/2024"),
        at(8, "Subtotal \u20ac24.99"),
        at(9, "Shipping \u20ac5.00"),
        at(10, "Total \u20ac29.99"),
    });
    EXPECT_EQ(minorOf(shipped, "net"), 2499);
    EXPECT_EQ(minorOf(shipped, "total"), 2999);
    // Total less net is 5.00, but the shipping line accounts for it. A gap between the two amounts
    // is thus not enough to infer a VAT.
    EXPECT_EQ(textOf(shipped, "vat"), "-");
}

TEST(LaterStagesEndToEnd, a_rate_whose_VAT_word_a_scan_garbled_still_shows_VAT_and_its_rate) {
    const struct {
        const char* rateLine;
        std::string rate;
    } cases[] = {
        {"WA 21%", "21"},
        // Glued to the garbled word, or after its abbreviation's point.
        {"WA21%", "21"},
        {"vS.21 %", "21"},
        // The tail of another figure is no rate.
        {"Ref 1.21%", "-"},
        {"Lot 121%", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rateLine);
        const Extraction extraction = extracted({
            at(0, "Suministros Navarro"),
            at(2, "Factura n. 2502"),
            at(3, "Fecha 19/02/2025"),
            at(8, "Subtotal 1.724,00 \u20ac"),
            at(9, c.rateLine),
            at(10, "Total 2.086,04 \u20ac"),
        });
        EXPECT_EQ(minorOf(extraction, "net"), 172400);
        // 21 % of 1,724.00 is 362.04, and 1,724.00 + 362.04 = 2,086.04, so the rate and the
        // amounts confirm each other. Without a readable rate the same gap stays unexplained and
        // no VAT is reported.
        EXPECT_EQ(minorOf(extraction, "vat"), c.rate == "-" ? std::nullopt : std::optional(36204));
        EXPECT_EQ(textOf(extraction, "vat_rate"), c.rate);
    }
}

// A scan that names the business one letter away from its name is the
// business, as it names itself; a text layer prints what it means.
TEST(LaterStagesEndToEnd, a_customer_read_a_letter_away_from_the_business_is_the_business) {
    // The first and third cases print the same misread name and differ only in the page's source,
    // which alone decides whether it is corrected. A corrected name keeps the form that was
    // printed: with "SARL" it becomes the legal name.
    const struct {
        const char* customer;
        TextPage::Source source;
        std::string filed;
    } cases[] = {
        {"Atias Conseil SARL", TextPage::Source::ocr, "Atlas Conseil SARL"},
        {"Atlas Conseil", TextPage::Source::ocr, "Atlas Conseil"},
        {"Atias Conseil SARL", TextPage::Source::layer, "Atias Conseil SARL"},
        // Two letters away is another firm.
        {"Atlas Consult SARL", TextPage::Source::ocr, "Atlas Consult SARL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer);
        TextDocument text = document({
            at(0, "Imprimerie Lambert"),
            at(2, "Facture N° F-2024-031"),
            at(3, "Date : 12/03/2024"),
            at(5, "Facturé à :"),
            at(6, c.customer),
            at(10, "Total TTC 120,00 €"),
        });
        // The source has to be set between building the page and extracting from it, so this test
        // calls the extractor directly instead of going through extracted().
        text.pages.front().source = c.source;
        const Extraction extraction = Extractor::extract(text, "invoice", business(), std::nullopt);
        EXPECT_EQ(textOf(extraction, "counterparty"), c.filed);
    }
}

TEST(LaterStagesEndToEnd, a_VAT_the_size_of_the_total_gives_way_to_total_less_net) {
    const Extraction extraction = extracted(
        {
            at(0, "Corner Deli"),
            at(2, "Receipt 0042"),
            at(3, "Date 12/01/2024"),
            at(6, "Subtotal 10.00 EUR"),
            at(7, "Total incl. tax 12.00 EUR"),
            at(8, "Amount due 12.00 EUR"),
        },
        "receipt");
    EXPECT_EQ(minorOf(extraction, "total"), 1200);
    EXPECT_EQ(minorOf(extraction, "net"), 1000);
    // "Total incl. tax 12.00" can be taken for a tax of 12.00, as large as the total itself. The
    // VAT expected is what the other two amounts leave: 12.00 - 10.00 = 2.00.
    EXPECT_EQ(minorOf(extraction, "vat"), 200);
}

TEST(LaterStagesEndToEnd, a_till_receipt_from_abroad_is_not_reverse_charged) {
    // A registered business in Morocco buys at a shop whose French VAT number
    // the receipt prints; no VAT line was read.
    const std::vector<Placed> lines = {
        at(0, "Boulangerie du Port"),
        at(1, "TVA FR32123456789"),
        at(3, "Date 12/01/2024"),
        at(6, "Total 12,40 \u20ac"),
    };
    // Both calls use the same lines and the same business; only the kind differs, so the kind
    // alone withholds the reverse charge from the receipt.
    EXPECT_FALSE(extracted(lines, "receipt").vatTreatment);
    const Extraction invoice = extracted(lines, "invoice");
    ASSERT_TRUE(invoice.vatTreatment);
    EXPECT_EQ(invoice.vatTreatment->treatment, "reverse_charge");
}

} // namespace later_stages_end_to_end_test
} // namespace rz
