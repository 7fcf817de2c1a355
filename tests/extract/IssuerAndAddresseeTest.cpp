/*
 * Checks that the extractor takes the party that issued a document as its vendor, and not the one
 * that receives it. Each case lays out a page as text lines with positions, which becomes a
 * one-page document and is extracted for the same receiving business; the vendor field must then
 * equal the expected name exactly. What tells the parties apart varies: labels, VAT numbers, type
 * size, place on the page and legal details in the footer. One test also holds the list of
 * proposed vendors to the same answer.
 */
#include "extract/Extractor.h"
#include "extract/LineFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rz::Extractor {
namespace issuer_and_addressee_test {

using fixtures::Placed;

// A line `row` rows from the top of an A4 page, at column `x`, `size`
// points high.
Placed at(int row, const std::string& text, double x = 40, double size = 12) {
    // The vertical position grows upwards: row 0 lies at 800 and row 38 at 40. The width is an
    // estimate of half the type size for each character, so "INVOICE" at 12 points is 7 × 6 = 42
    // wide. Counting scalars and not bytes keeps accented and Arabic text from coming out too
    // wide.
    return Placed{text, Box{x, 800.0 - 20.0 * row,
                            0.5 * size * static_cast<double>(scalarCount(text)), size}};
}

// The business that receives the invoices: its name, its legal name and its
// VAT number.
ExtractionContext business() {
    // Several pages below print this legal name or this VAT number in the addressee's block.
    // Changing either here breaks those cases even if the extractor stays the same.
    return ExtractionContext("Atelier Vernet", "Atelier Vernet SAS", "FR", "FR40303265045", true,
                             {Decimal(20)}, {}, std::nullopt, std::nullopt,
                             *LocalDate::make(2025, 12, 20));
}

struct Case {
    // Says what the page shows and is printed when the case fails.
    std::string name;
    std::vector<Placed> lines;
    // Compared as exact text, so capitals, accents and the legal form all count.
    std::string vendor;
};

// An invoice whose addressee's block, under `label`, heads the page in large
// type, the issuer's block with its VAT number standing at the right.
std::vector<Placed> addressedFirst(const std::string& label) {
    // Place and size both favour the wrong party: the addressee stands at the left margin in 16
    // points, the issuer at column 330 in 12. Rows 0 to 2 are used once in each column, so the two
    // blocks share their heights and only the column separates them. Nothing but the label differs
    // between callers, so one failing case points at its label.
    return {at(0, label),
            at(1, "Kasbah Events SARL", 40, 16),
            at(2, "14 rue Atlas"),
            at(3, "20000 Casablanca"),
            at(0, "Northgate Print Services", 330),
            at(1, "Unit 5, Mill Lane, Leeds LS9 8AB", 330),
            at(2, "VAT No. GB123456789", 330),
            at(6, "INVOICE"),
            at(7, "Invoice No: INV-00417"),
            at(8, "Date: 13/04/2024"),
            at(10, "Total £180.00")};
}

// The first two cases depend on the business passed in. One prints its legal name without a label;
// the other prints its VAT number under a different name, so the number alone has to give the
// block away. In that second case the issuer's own number stands at row 30, at height 200, far
// below its name at 800, so the name has to be found without a number beside it.
TEST(IssuerAndAddressee, the_issuer_is_the_party_of_the_letterhead_and_numbers_not_the_addressee) {
    // In the two footer cases the issuer appears only at rows 37 and 38 in 7 points, the smallest
    // type on the page. The expected name is part of a longer line: it stops before "au capital
    // de" in the French one and before the dash in the Arabic one, and keeps the legal form or the
    // word for establishment at its start. In the case of the name set apart, the issuer's block
    // begins two rows below the addressee's last line and far to its right, in smaller type than
    // the addressee's name.
    const std::vector<Case> cases = {
        {"the business's legal name heading the page, under no label, is the addressee",
         {at(0, "Atelier Vernet SAS", 40, 16), at(1, "12 rue des Lilas"),
          at(2, "69002 Lyon, France"), at(0, "Brightwater Design Ltd", 330),
          at(1, "14 Canal Street, Manchester M1 3HE", 330), at(2, "VAT Reg No: GB123456789", 330),
          at(5, "INVOICE"), at(6, "Invoice No: INV-00417"), at(7, "Date: 13/04/2024"),
          at(9, "Total GBP 180.00")},
         "Brightwater Design Ltd"},
        {"the business's VAT number marks its block as the addressee's",
         {at(0, "Vernet & Fils", 40, 16), at(1, "TVA FR40303265045"), at(2, "69002 Lyon"),
          at(0, "Druckhaus Weber GmbH", 330), at(1, "Industriestraße 8, 70565 Stuttgart", 330),
          at(5, "Rechnung"), at(6, "Rechnungsnummer RE-2025-117"), at(7, "Datum: 07.02.2025"),
          at(9, "Gesamtbetrag 595,00 EUR"), at(30, "USt-IdNr. DE811234567")},
         "Druckhaus Weber GmbH"},
        {"the name after a label of the addressee on its own line is the addressee's",
         {at(0, "Contoso", 330, 16), at(1, "VAT Registration No: GB 123 4567 89", 330),
          at(2, "INVOICE"), at(4, "To MICROSOFT LTD Invoice No 12345678"),
          at(5, "Invoice Date 19/2/2024"), at(9, "Total GBP 180.00")},
         "Contoso"},
        {"the block under Rechnungsempfänger, printed first, is the addressee's",
         {at(0, "Rechnungsempfänger:"), at(1, "Müller Webdesign GmbH"), at(2, "Hauptstraße 12"),
          at(3, "10115 Berlin"), at(0, "Schneider & Partner", 330), at(1, "Königsallee 4", 330),
          at(2, "40212 Düsseldorf", 330), at(3, "USt-IdNr. DE812345670", 330),
          at(6, "Rechnung Nr. 2025-031"), at(7, "Datum: 07.02.2025"),
          at(9, "Gesamtbetrag 1.190,00 EUR")},
         "Schneider & Partner"},
        {"the issuer's name set apart beside the addressee's address is no line of it",
         {at(0, "Atelier Vernet SAS", 40, 16), at(1, "5 Victor Hugo Street"),
          at(2, "Austin, TX 78701, United States"), at(4, "Getränkemarkt Kühn", 420, 13),
          at(5, "Lindenstraße 21", 420), at(6, "33098 Paderborn, Deutschland", 420),
          at(7, "USt-IdNr. DE814427319", 420), at(10, "RECHNUNG"),
          at(11, "Rechnungsnummer 2025-6862"), at(12, "Rechnungsdatum 26.02.2025"),
          at(15, "Gesamtbetrag 1.428,00")},
         "Getränkemarkt Kühn"},
        {"a guest's name on a hotel's folio is no vendor",
         {at(0, "Guest name: John Smith"), at(1, "Room 412"), at(3, "Hôtel du Parc", 330, 16),
          at(4, "2 place Bellecour, 69002 Lyon", 330), at(5, "SIRET 552 100 554 00014", 330),
          at(7, "Facture n° F-2025-0412"), at(8, "Date : 28/03/2025"),
          at(10, "Total TTC 104,92 €")},
         "Hôtel du Parc"},
        {"a label with its value is no name",
         {at(0, "Date of issue April 13, 2024"), at(1, "Invoice number 87B37C9-0152"),
          at(3, "Northgate Print Services", 40, 16), at(4, "Unit 5, Mill Lane, Leeds LS9 8AB"),
          at(5, "VAT No. GB123456789"), at(8, "Total £180.00")},
         "Northgate Print Services"},
        {"a person's e-mail address is no name",
         {at(0, "jane.doe@gmail.com"), at(2, "Harbour & Finch LLP", 40, 16),
          at(3, "2 Quay Road, Bristol BS1 4DJ"), at(5, "Invoice No: INV/2025/017"),
          at(6, "Date: 07/02/2025"), at(8, "Total £1,200.00")},
         "Harbour & Finch LLP"},
        {"the issuer named only in the footer's legal details, its legal form first",
         {at(0, "FACTURE", 40, 20), at(3, "CLIENT"), at(4, "Clinique Vétérinaire des Deux Rives"),
          at(5, "3 quai Saint-Antoine"), at(6, "69002 Lyon"), at(3, "Facture n° 3407", 330),
          at(4, "Date : 23/09/2025", 330), at(9, "Prestation de conseil"), at(9, "192,00", 528),
          at(11, "Total TTC", 340), at(11, "192,00 €", 513),
          at(37, "SAS Le Comptoir Gourmand au capital de 10 000 € - RCS Lyon 812 345 678", 40, 7),
          at(38, "7 place des Halles, 37000 Tours", 40, 7)},
         "SAS Le Comptoir Gourmand"},
        {"an Arabic issuer named only in the footer, after the word for establishment",
         {at(0, "فاتورة", 480, 20), at(3, "العميل: شركة النور"), at(5, "رقم الفاتورة: 8995", 400),
          at(6, "التاريخ: 12/03/2025", 400), at(9, "أجور عمالة", 480), at(9, "350,00", 40),
          at(11, "الإجمالي", 480), at(11, "350,00", 40),
          at(37, "مؤسسة الريان - سجل تجاري ١٠١٠٢٣٤٥٦٧", 400, 7), at(38, "طريق المدينة، جدة", 460, 7)},
         "مؤسسة الريان"},
        {"the block under Bill to, printed first, is the addressee's", addressedFirst("Bill to:"),
         "Northgate Print Services"},
        {"the block under Invoice to, printed first, is the addressee's",
         addressedFirst("Invoice to:"), "Northgate Print Services"},
        {"the block under Billed to, printed first, is the addressee's",
         addressedFirst("Billed to:"), "Northgate Print Services"},
        {"the block under Sold to, printed first, is the addressee's", addressedFirst("Sold to:"),
         "Northgate Print Services"},
        {"the block under Ship to, printed first, is the addressee's", addressedFirst("Ship to:"),
         "Northgate Print Services"},
        {"the block under Customer, printed first, is the addressee's", addressedFirst("Customer:"),
         "Northgate Print Services"},
        {"the block under Client, printed first, is the addressee's", addressedFirst("Client :"),
         "Northgate Print Services"},
        {"the block under Facturé à, printed first, is the addressee's",
         addressedFirst("Facturé à :"), "Northgate Print Services"},
        {"the block under Kunde, printed first, is the addressee's", addressedFirst("Kunde:"),
         "Northgate Print Services"},
        {"a document's title naming its kind is no name",
         {at(0, "Commercial Invoice", 40, 16), at(2, "Noisebridge"), at(3, "272 Capp St"),
          at(4, "San Francisco, CA 94110"), at(6, "Invoice number 87B37C9-0152"),
          at(7, "Date of issue July 19, 2024"), at(9, "Amount due $10.00")},
         "Noisebridge"},
    };
    for (const Case& c : cases) {
        TextDocument document;
        document.pages.push_back(fixtures::page(0, c.lines));
        const Extraction extraction = extract(document, "invoice", business(), std::nullopt);
        const auto vendor = extraction.fields.find("vendor");
        // A missing vendor ends the whole test, because the next line reads through the iterator.
        // A wrong vendor is only recorded, and the remaining cases still run.
        ASSERT_NE(vendor, extraction.fields.end()) << c.name;
        EXPECT_EQ(vendor->second.text, c.vendor) << c.name;
    }
}

TEST(IssuerAndAddressee, the_names_proposed_for_a_new_vendor_leave_out_the_addressees_block) {
    TextDocument document;
    // Close to the table's case of the VAT number, but here both names end in GmbH, so the legal
    // form cannot decide between them. The issuer's number has moved up from the foot of the page
    // into its own block.
    document.pages.push_back(fixtures::page(
        0, {at(0, "Vernet & Fils GmbH", 40, 16), at(1, "TVA FR40303265045"), at(2, "69002 Lyon"),
            at(0, "Druckhaus Weber GmbH", 330), at(1, "Industriestraße 8, 70565 Stuttgart", 330),
            at(2, "USt-IdNr. DE811234567", 330), at(5, "Rechnung"),
            at(7, "Datum: 07.02.2025"), at(9, "Gesamtbetrag 595,00 EUR")}));
    const std::vector<VendorCandidate> proposed = proposedVendors(document, "invoice", business());
    // Reading the front of an empty list would be undefined, so the test stops here if nothing was
    // proposed.
    ASSERT_FALSE(proposed.empty());
    EXPECT_EQ(proposed.front().name, "Druckhaus Weber GmbH");
    // The first name alone would not show an addressee listed further down, so the whole list is
    // searched. Looking for a part of the name also catches a shortened or joined form.
    EXPECT_TRUE(std::none_of(proposed.begin(), proposed.end(), [](const VendorCandidate& c) {
        return c.name.find("Vernet") != std::string::npos;
    }));
    // Proposing vendors and extracting the fields are separate calls, and both must settle on the
    // same name for the same page.
    EXPECT_EQ(extract(document, "invoice", business(), std::nullopt).fields.at("vendor").text,
              proposed.front().name);
}

// On each of these pages the wrong line comes first and is larger, 16 or 20 points against 14 for
// the name below it. Neither place nor size can pick the vendor, so the first line has to be ruled
// out by what it says.
TEST(IssuerAndAddressee, a_slips_slogan_question_web_address_or_street_names_no_one) {
    const std::vector<Case> cases = {
        {"a slogan closed on a word in small letters",
         {at(0, "More saving.", 40, 20), at(1, "THE HOME DEPOT", 40, 14),
          at(2, "2250 Southgate Rd, Colorado Springs"), at(4, "10/17/18 09:03 AM"),
          at(8, "TOTAL $34.95")},
         "THE HOME DEPOT"},
        {"a question to the customer",
         {at(0, "NOT A MEMBER YET? JOIN NOW", 40, 16), at(1, "T&T Supermarket", 40, 14),
          at(3, "12/02/25"), at(8, "TOTAL $32.70")},
         "T&T Supermarket"},
        {"a web address whose dots were misread",
         {at(0, "www_lehr. honestly. de", 40, 16), at(1, "Marktkauf Lehr", 40, 14),
          at(2, "Paderborn"), at(4, "04.05.20 11:03"), at(8, "SUMME 36,20")},
         "Marktkauf Lehr"},
        {"a street line under the logo",
         {at(0, "1822 S Purplecat Island Ave, Co", 40, 16), at(1, "Contoso", 40, 14),
          at(3, "March 12, 2024"), at(8, "Total $61.48")},
         "Contoso"},
    };
    for (const Case& c : cases) {
        TextDocument document;
        document.pages.push_back(fixtures::page(0, c.lines));
        // The kind is "receipt" here, where the tests above pass "invoice". The business is the
        // same, but neither its name nor its number is on these pages, so it gives no help in
        // ruling a line out.
        const Extraction extraction = extract(document, "receipt", business(), std::nullopt);
        const auto vendor = extraction.fields.find("vendor");
        ASSERT_NE(vendor, extraction.fields.end()) << c.name;
        EXPECT_EQ(vendor->second.text, c.vendor) << c.name;
    }
}

} // namespace issuer_and_addressee_test
} // namespace rz::Extractor
