/*
 * Runs small made-up receipts and invoices through the extractor and checks which currency and
 * which date come out when the page leaves them open and only the seller's country can settle
 * them. The tables of the first two tests go through the whole extraction: lines placed on rows
 * become a one-page document, which is read for a business in a chosen country. A later test calls
 * the country decision directly on stacked lines, with tax numbers, language and business country
 * given by hand, to pin down how pieces of evidence weigh against each other. Nothing is shared
 * between cases, so they can be added or reordered freely.
 */
#include "extract/SellerCountry.h"

#include "extract/Extractor.h"
#include "extract/LineFixtures.h"

#include <gtest/gtest.h>

namespace rz::Extractor {
namespace seller_country_test {

using fixtures::Placed;

// Puts a text on a numbered row, starting at x. Rows left out of a page become vertical gaps, as
// between 3 and 5 when an address is followed by the amounts. Two texts on the same row need
// different x values, as with "Design work" at 40 and "1,200.00" at 400, or their boxes would
// start at the same place.
Placed at(int row, const std::string& text, double x = 40) {
    return Placed{text, fixtures::rowBox(row, text, x)};
}

// The business reading the page. Only its country varies from case to case, so when a result
// changes, the cause is the page or that country and not some other setting. The date is fixed as
// well, which keeps the context the same on whatever day the tests run.
ExtractionContext business(const std::string& country) {
    return ExtractionContext("Atelier Vernet", std::nullopt, country, std::nullopt, true,
                             {Decimal(20)}, {}, std::nullopt, std::nullopt,
                             *LocalDate::make(2025, 12, 20));
}

// Goes through the public extract() call instead of the country decision alone, so a case also
// fails when the country is found but never reaches the currency, the total or the date. The lines
// form the single page 0 of the document.
Extraction extracted(const std::vector<Placed>& lines, const std::string& kind,
                     const std::string& country) {
    TextDocument document;
    document.pages.push_back(fixtures::page(0, lines));
    return extract(document, kind, business(country), std::nullopt);
}

// One page and the currency it must lead to. The name is a full sentence because it is what the
// failure messages print, and in a loop over a table it is the one thing that tells which row
// failed.
struct Case {
    std::string name;
    std::string kind;
    std::vector<Placed> lines;
    // The business's country.
    std::string country;
    // The currency decided, empty for none.
    std::string currency;
};

// Covers each kind of evidence alone, then pages where two kinds disagree, then pages where the
// currency must stay open. The open ones matter as much as the others: a wrong guess would put a
// wrong currency on the total, while an empty answer leaves the question visible.
TEST(SellerCountry, names_the_currency_of_a_page_that_prints_none_or_a_bare_dollar) {
    // Choose the business's country so that falling back on it would show. The German pages are
    // read for a British business, so a currency taken from the business would be GBP and not the
    // expected EUR. Near misses stand in pairs: "DE 50667 Köln" is Germany's letters before a
    // postcode, "Wilmington, DE 19801" is Delaware's after a town, and both have five figures.
    // Likewise 07/20/2020 can only be month first, as there is no month 20, and points to the
    // United States, while 20/07/2020 can only be day first, which many countries write, and
    // points nowhere.
    const std::vector<Case> cases = {
        {"a bare dollar from a seller with a US state and ZIP code is the US dollar",
         "receipt",
         {at(0, "Walgreens"), at(1, "300 W 3rd Ave"), at(2, "San Mateo, CA 94401"),
          at(3, "05/24/2022 10:14"), at(5, "Subtotal $27.34"), at(6, "Tax $2.19"),
          at(7, "TOTAL $29.53")},
         "FR",
         "USD"},
        {"a bare dollar from a seller with a Canadian province and postal code is the "
         "Canadian dollar",
         "receipt",
         {at(0, "Loblaws"), at(1, "60 Carlton St"), at(2, "Toronto ON M5B 1J2"), at(3, "26/02/11"),
          at(5, "SUBTOTAL $15.00"), at(6, "HST $1.41"), at(7, "TOTAL $16.41")},
         "FR",
         "CAD"},
        {"figures without a mark from a German till, its town and country printed, are euros",
         "receipt",
         {at(0, "Marktkauf"), at(1, "Hauptstraße 12"), at(2, "D-33100 Paderborn"),
          at(3, "Tel. +49 5251 123456"), at(5, "Brot 2,49"), at(6, "Milch 1,19"),
          at(7, "SUMME 3,68"), at(8, "Bar 5,00")},
         "GB",
         "EUR"},
        {"figures without a mark on an invoice whose seller's VAT number is German are euros",
         "invoice",
         {at(0, "Druckhaus Weber"), at(1, "USt-IdNr. DE811234567"), at(3, "Rechnung Nr. 2024-117"),
          at(4, "Datum: 07.02.2025"), at(6, "Nettobetrag 500,00"), at(7, "USt. 19% 95,00"),
          at(8, "Gesamtbetrag 595,00")},
         "GB",
         "EUR"},
        {"figures without a mark from a seller with a British postcode are pounds",
         "invoice",
         {at(0, "Northgate Print"), at(1, "Unit 5, Mill Lane"), at(2, "Leeds LS9 8AB"),
          at(4, "Invoice No: INV-00417"), at(5, "Date: 13/04/2024"), at(7, "Subtotal 150.00"),
          at(8, "VAT 20% 30.00"), at(9, "Total 180.00")},
         "FR",
         "GBP"},
        {"figures without a mark from a seller dialled with India's prefix are rupees",
         "invoice",
         {at(0, "Ajit Services"), at(1, "Phone: +91 612 2345678"), at(3, "Invoice No: 2019/117"),
          at(4, "Date: 14/02/2019"), at(6, "Taxable value 350.00"), at(7, "GST 18% 63.00"),
          at(8, "Total 413.00")},
         "FR",
         "INR"},
        {"a Spanish till whose country is printed rings up euros for an Italian business",
         "receipt",
         {at(0, "Cafetería Sol"), at(1, "Calle Mayor 5, 28013 Madrid, España"),
          at(3, "Fecha: 07/02/2025"), at(5, "Café con leche 1,80"), at(6, "TOTAL 1,80"),
          at(7, "Efectivo 2,00"), at(8, "Cambio 0,20")},
         "IT",
         "EUR"},
        {"a seller in the business's own country bills in its currency",
         "receipt",
         {at(0, "Boulangerie du Marché"), at(1, "3 place du Marché, 44000 Nantes, France"),
          at(3, "12/03/2025 08:14"), at(5, "Croissant 1,20"), at(6, "TOTAL 1,20"),
          at(7, "Espèces 5,00"), at(8, "Rendu 3,80")},
         "FR",
         "EUR"},
        {"figures without a mark from a seller whose postcode follows Germany's letters are "
         "euros, not Delaware's dollars",
         "receipt",
         {at(0, "Getränke Kühn"), at(1, "Domstraße 3"), at(2, "DE 50667 Köln"),
          at(3, "04.05.2025 14:32"), at(5, "Apfelschorle 4,99"), at(6, "SUMME 4,99"),
          at(7, "Bar 5,00"), at(8, "Rückgeld 0,01")},
         "GB",
         "EUR"},
        {"an American ZIP code after its town and Delaware's letters stays American",
         "receipt",
         {at(0, "Hardware Depot"), at(1, "120 Market St"), at(2, "Wilmington, DE 19801"),
          at(3, "05/24/2022 10:14"), at(5, "Subtotal $27.34"), at(6, "Tax $2.19"),
          at(7, "TOTAL $29.53")},
         "FR",
         "USD"},
        {"a bare dollar from a seller in a country of no dollar names no currency",
         "invoice",
         {at(0, "Atelier Lumière"), at(1, "3 rue Victor Hugo, 69002 Lyon, France"),
          at(3, "Facture n° F-2025-017"), at(4, "Date : 07/02/2025"), at(6, "Total $120.00")},
         "GB",
         ""},
        {"a seller in one dollar country billing from another leaves the dollar open",
         "invoice",
         {at(0, "From:"), at(1, "DEMO - Sliced Invoices"), at(2, "Your City AZ 12345"),
          at(4, "To:"), at(5, "Test Business"), at(6, "Melbourne, VIC 3000"),
          at(8, "Invoice Number INV-3337"), at(9, "Invoice Date January 25, 2016"),
          at(11, "Total Due $93.50")},
         "FR",
         ""},
        {"figures without a mark from a till whose GST number has Malaysia's twelve figures "
         "are ringgit",
         "receipt",
         {at(0, "SERBAGUNA RETAIL (M) BHD"), at(1, "JLN BESAR, 56100 CHERAS"),
          at(2, "GST ID : 001234567890"), at(4, "Sub-total 99.90"), at(5, "Total 99.90"),
          at(6, "Cash 100.00"), at(7, "Change 0.10")},
         "FR",
         "MYR"},
        {"the same in Malay, figures without a mark beside its GST number are ringgit",
         "receipt",
         {at(0, "Kedai Buku Ilmu"), at(1, "No. Pendaftaran GST: 000987654321"),
          at(3, "Total 7.60"), at(4, "Tunai 10.00"), at(5, "Baki 2.40")},
         "FR",
         "MYR"},
        {"a GST number of other figures names no country",
         "receipt",
         {at(0, "Kedai Runcit Maju"), at(1, "GST Reg No: 17221024"), at(4, "Total 99.90"),
          at(5, "Cash 100.00"), at(6, "Change 0.10")},
         "GB",
         ""},
        {"figures without a mark beside India's GSTIN label are rupees, its number misread",
         "receipt",
         {at(0, "Annapurna Cafe"), at(1, "21 Park Street"), at(2, "Kolkata 700016"),
          at(3, "GSTIN: O2UPNJ¥1809R1ZX"), at(5, "2 x Samosa 20.00"), at(6, "TOTAL 74.20"),
          at(7, "incl. GST 12% 7.95")},
         "FR",
         "INR"},
        {"figures without a mark taxed in India's central and state parts are rupees",
         "invoice",
         {at(0, "Sharma Cloud Solutions"), at(2, "Tax Invoice"), at(3, "Bill No: INV/2025/2877"),
          at(4, "Date: 14 May 2025"), at(6, "Taxable Value 4,425.00"), at(7, "CGST @ 9% 398.25"),
          at(8, "SGST @ 9% 398.25"), at(9, "Invoice Total 5,221.50")},
         "GB",
         "INR"},
        {"a GST charged without India's names names no country",
         "receipt",
         {at(0, "Harbour Cafe"), at(2, "Flat white 4.50"), at(3, "TOTAL 4.50"),
          at(4, "incl. GST 10% 0.41")},
         "GB",
         ""},
        {"figures without a mark from a till that dates month first are US dollars",
         "receipt",
         {at(0, "Office Depot"), at(1, "LOS GATOS - (408) 356-3757"),
          at(2, "07/20/2020 5:23 PM"), at(4, "MAT COOL LAPTP 39.99"), at(5, "Total: 43.59"),
          at(6, "Visa 5047: 43.59")},
         "FR",
         "USD"},
        {"a bare dollar beside a two-digit year dated month first is the US dollar",
         "receipt",
         {at(0, "Sunrise Grocery"), at(1, "02/17/26"), at(3, "NOODLES $4.49"),
          at(4, "TOTAL $27.02"), at(5, "Master $27.02")},
         "FR",
         "USD"},
        {"a date read day first names no country",
         "receipt",
         {at(0, "Corner Shop"), at(1, "20/07/2020 17:23"), at(3, "Total 43.59"),
          at(4, "Card 43.59")},
         "GB",
         ""},
        {"a Canadian address outweighs a date written month first",
         "receipt",
         {at(0, "T&T Supermarket"), at(1, "Toronto ON M5B 1J2"), at(2, "02/17/26"),
          at(4, "TOTAL $27.02")},
         "FR",
         "CAD"},
        {"a German seller's VAT number outweighs a date written month first",
         "invoice",
         {at(0, "Weber Software GmbH"), at(1, "USt-IdNr. DE811234567"),
          at(3, "Invoice No. 2025-118"), at(4, "Invoice date: 07/20/2025"),
          at(6, "Total amount 40.00")},
         "GB",
         "EUR"},
        {"a column headed with its currency names the currency of its amounts",
         "invoice",
         {at(0, "Brightwater Design"), at(2, "Invoice No: INV-2025-005"), at(3, "Date: 07/02/2025"),
          at(5, "Description"), at(5, "Amount (EUR)", 400), at(6, "Design work"),
          at(6, "1,200.00", 400), at(8, "Total 1,200.00")},
         "GB",
         "EUR"},
        {"a currency's code after the total's label names it",
         "invoice",
         {at(0, "Sliced Invoices"), at(2, "Invoice Number INV-3338"),
          at(3, "Invoice Date 25/01/2016"), at(5, "Web Design 85.00"), at(6, "Total USD 93.50")},
         "FR",
         "USD"},
        {"a bare dollar from a seller whose address ends with the United States is the US "
         "dollar",
         "invoice",
         {at(0, "Noisebridge"), at(1, "272 Capp St, San Francisco, United States"),
          at(3, "Invoice number 87B37C9-0152"), at(4, "Date of issue July 19, 2024"),
          at(6, "Amount due $10.00")},
         "FR",
         "USD"},
        {"a bare dollar from a seller whose address ends with USA is the US dollar",
         "receipt",
         {at(0, "Powell's Books"), at(1, "1005 W Burnside St, Portland, USA"),
          at(3, "07/20/2024 10:14"), at(5, "Paperback $12.99"), at(6, "TOTAL $12.99")},
         "FR",
         "USD"},
        {"figures without a mark from a seller dialled with Germany's prefix are euros",
         "invoice",
         {at(0, "Müller Webdesign"), at(1, "Tel. +49 30 1234567"), at(3, "Rechnung Nr. 2025-031"),
          at(4, "Datum: 07.02.2025"), at(6, "Nettobetrag 100,00"), at(7, "MwSt. 19% 19,00"),
          at(8, "Gesamtbetrag 119,00")},
         "GB",
         "EUR"},
        {"a bare dollar from a seller with an Australian state and postcode is the Australian "
         "dollar",
         "receipt",
         {at(0, "Harbour Cafe"), at(1, "12 George St, Sydney NSW 2000"), at(3, "07/02/2025"),
          at(5, "Flat white $4.50"), at(6, "TOTAL $4.50")},
         "FR",
         "AUD"},
        {"a bare dollar from a seller in Singapore is the Singapore dollar",
         "receipt",
         {at(0, "Kopi Corner"), at(1, "1 Raffles Place, Singapore 048616"), at(3, "07/02/2025"),
          at(5, "Kopi O $1.80"), at(6, "TOTAL $1.80")},
         "FR",
         "SGD"},
        {"figures without a mark from an Arabic till in Riyadh are riyals",
         "receipt",
         {at(0, "مكتبة الواحة"), at(1, "طريق الملك فهد، الرياض"), at(3, "23/08/25 20:53"),
          at(5, "دفتر 8.50"), at(6, "المجموع 8.50"), at(7, "نقدا 10.00"), at(8, "الباقي 1.50")},
         "FR",
         "SAR"},
        {"a currency printed wins over the seller's country",
         "invoice",
         {at(0, "Brightwater Design"), at(1, "14 Canal Street, Manchester M1 3HE"),
          at(3, "Invoice No: INV-2025-004"), at(4, "Date: 07/02/2025"),
          at(6, "Total EUR 1,200.00")},
         "FR",
         "EUR"},
    };
    // A wrong currency is recorded and the loop goes on, but a missing total ends the whole test,
    // so rows after it are not checked in that run.
    for (const Case& c : cases) {
        const Extraction extraction = extracted(c.lines, c.kind, c.country);
        // An undecided currency is compared as the empty string, the same mark the table uses for
        // none. That lets one comparison cover both outcomes, and a currency named where none was
        // expected fails here too.
        EXPECT_EQ(extraction.currency ? extraction.currency->code() : "", c.currency) << c.name;
        // A currency is only useful if the amounts are read with it, so a decided one must also
        // leave a total whose minor value is filled in. Rows that expect no currency skip this,
        // and say nothing about what their total holds.
        if (!c.currency.empty()) {
            const auto total = extraction.fields.find("total");
            // Has to be an ASSERT: the next line dereferences the iterator, which is undefined
            // when the field was not found.
            ASSERT_NE(total, extraction.fields.end()) << c.name;
            EXPECT_TRUE(total->second.minor.has_value()) << c.name;
        }
    }
}

// Uses dates whose two leading numbers are both at most 12, so either order gives a real date and
// the digits alone can't decide. 6/10/2019 is 10 June from a shop in Redmond, but 06/10/2019 is 6
// October from one in London.
TEST(SellerCountry, numeric_dates_are_read_in_the_order_the_sellers_country_writes_them) {
    struct DateCase {
        std::string name;
        std::vector<Placed> lines;
        std::string country;
        std::string date;
    };
    // Each business comes from a country with the opposite habit to the seller's: French for the
    // American receipts, American for the British and German ones. Reading by the business's order
    // would swap day and month, for example turning the expected 2018-10-07 into 2018-07-10. The
    // German row also puts "Bon-Nr. 4471" right before the date, so the figures of a register
    // number must not be drawn into it.
    const std::vector<DateCase> cases = {
        {"month first on a receipt from the United States, for a French business",
         {at(0, "Contoso"), at(1, "123 Main Street, Redmond, WA 98052"), at(2, "6/10/2019 13:59"),
          at(4, "Subtotal $2,307.06"), at(5, "Tax $209.22"), at(6, "Total $2,516.28")},
         "FR",
         "2019-06-10"},
        {"month first with a two-digit year",
         {at(0, "The Home Depot"), at(1, "Colorado Springs, CO 80920"), at(2, "10/07/18 09:41"),
          at(4, "TOTAL $34.95")},
         "FR",
         "2018-10-07"},
        {"day first on a British receipt, for a business in the United States",
         {at(0, "The Corner Café"), at(1, "51 Upper Street, London N1 0NY"), at(2, "06/10/2019"),
          at(4, "Total 4.60")},
         "US",
         "2019-10-06"},
        {"day first on a German receipt beside its register number, for a business in the "
         "United States",
         {at(0, "Bäckerei Huber"), at(1, "Marienplatz 3, 80331 München, Deutschland"),
          at(2, "Kasse 2 Bon-Nr. 4471 04.05.20 11:03"), at(4, "SUMME 3,68")},
         "US",
         "2020-05-04"},
    };
    for (const DateCase& c : cases) {
        const Extraction extraction = extracted(c.lines, "receipt", c.country);
        const auto date = extraction.fields.find("doc_date");
        ASSERT_NE(date, extraction.fields.end()) << c.name;
        // The field's text holds the date as year, month, day whatever the page printed, with
        // two-digit years completed: 04.05.20 becomes 2020-05-04.
        EXPECT_EQ(date->second.text, c.date) << c.name;
    }
}

// Here the country itself is checked, not the currency that follows from it. This separates
// countries that share a currency: DE and FR would both come out as EUR in the table above.
TEST(SellerCountry, weighs_the_evidence_of_the_page_and_discounts_the_business_country) {
    // The tax numbers are handed over as already found, each with its country, so a case can add
    // or leave out that evidence without depending on how numbers are read from the text.
    const auto country = [](const std::vector<std::string>& texts,
                            const std::vector<TaxID>& ids = {}) {
        // The business is French throughout and no language is given, so the answers rest on the
        // lines and the tax numbers alone. No country becomes the empty string, which keeps the
        // expectations below to plain comparisons.
        return sellerCountry(fixtures::stacked(texts), ids, std::nullopt, "FR").value_or("");
    };
    // The seller's number outweighs the address of the business it bills.
    EXPECT_EQ(country({"Müller Webdesign", "10115 Berlin", "Atelier Vernet", "Lyon, France"},
                      {{"DE811234567", "DE"}}),
              "DE");
    // The business's own country, printed as the addressee's, weighs less.
    EXPECT_EQ(country({"Albion Print", "Deutschland", "Bill to: Atelier Vernet", "France"}), "DE");
    // "+1" dials the United States and Canada alike: a Canadian address wins.
    EXPECT_EQ(country({"T&T Supermarket", "Tel +1 416 555 0100", "Toronto ON M5B 1J2"}), "CA");
    // Too few figures after a plus are no telephone number, a lone word in
    // capitals that is a word elsewhere no country.
    EXPECT_EQ(country({"Remise +33 %", "Total 12,00"}), "");
    // In this Spanish line "usa" is a verb in lower case, so it must not be taken for the
    // abbreviation of the United States.
    EXPECT_EQ(country({"usa este cupón"}), "");
    // A page that shows nothing else is from the country its language is
    // mostly written in; English and Arabic are written in too many.
    const auto byLanguage = [](const std::vector<std::string>& texts, const std::string& language) {
        // Gives the language but no tax numbers, with texts that name no place, so the language is
        // the only clue left. The business is British this time, which none of the expected
        // answers is.
        return sellerCountry(fixtures::stacked(texts), {}, language, "GB").value_or("");
    };
    EXPECT_EQ(byLanguage({"Bäckerei Huber", "Summe 3,68"}, "de"), "DE");
    EXPECT_EQ(byLanguage({"Bakkerij De Molen", "Totaal 3,68"}, "nl"), "NL");
    // Stays empty although the business is in an English-speaking country: the business's own
    // country is not used to fill the gap.
    EXPECT_EQ(byLanguage({"Corner Shop", "Total 3.68"}, "en"), "");
    EXPECT_EQ(byLanguage({"مكتبة الواحة", "المجموع 3.68"}, "ar"), "");
    // Two countries that weigh alike leave the seller's country open.
    EXPECT_EQ(country({"Ships from Germany", "Made in Italy"}), "");
    // Austria stands for the countries that share a currency, so the code that comes back can't be
    // derived from the country's letters.
    EXPECT_EQ(currencyOfCountry("AT")->code(), "EUR");
    // A code with no currency behind it gives an empty result instead of some default, so callers
    // have to check before using it.
    EXPECT_FALSE(currencyOfCountry("XX"));
}

// A German postcode after Germany's letters is no American state and ZIP
// code: the day stays first in the date of an English page from Germany.
TEST(SellerCountry, a_german_postcode_after_its_countrys_letters_keeps_the_day_first) {
    // 04/05/2025 is valid in both orders, so only the seller's country decides. Taking "DE 50667"
    // for a Delaware address would turn the page American and give 2025-04-05, without any error
    // to show for it.
    const Extraction extraction =
        extracted({at(0, "Weber Software GmbH"), at(1, "Domstrasse 3"), at(2, "DE 50667 Koeln"),
                   at(4, "Invoice No. 2025-118"), at(5, "Invoice date: 04/05/2025"),
                   at(7, "Total amount 40.00")},
                  "invoice", "GB");
    // Stops here when the date is missing, since at() on the next line would throw and hide the
    // plain failure message.
    ASSERT_TRUE(extraction.fields.contains("doc_date"));
    EXPECT_EQ(extraction.fields.at("doc_date").text, "2025-05-04");
}

} // namespace seller_country_test
} // namespace rz::Extractor
