/*
 * Checks what the extractor reads from invoices, receipts and similar papers that are described
 * here as short texts placed on a page. Both tests turn such cells into a one-page document, run
 * the whole extraction for a made-up business and compare the text of the resulting fields with
 * what the paper should yield. The first test runs a broad table of wordings, countries and
 * layouts; the second keeps the amounts the same and varies only where the totals stand. Nothing
 * carries over from one case to the next, since each builds its own document and context, and the
 * date is fixed.
 */
#include "extract/Extractor.h"
#include "extract/LineFixtures.h"

#include <gtest/gtest.h>

namespace rz::Extractor {
namespace printed_documents_test {

using fixtures::Placed;

// A line `row` rows from the top of an A4 page, at column `x`.
Placed at(int row, const std::string& text, double x = 40) {
    // Cells given the same row number stand side by side, which is how the cases build tables: a
    // header and its figure share a column by sharing an x, such as 300 for the VAT amounts. A
    // skipped row number leaves a vertical gap, as between the items and the totals. A cell that
    // must be taller than a row or off the grid can't be made here and is written as a Placed with
    // its own Box.
    return Placed{text, fixtures::rowBox(row, text, x)};
}

// A constant instead of the clock, so results stay the same whenever the tests run. The dates
// printed in the cases all fall before it; keep that in mind when adding a later one. The result
// of make is dereferenced unchecked, so the literal has to be a real calendar date.
const LocalDate today = *LocalDate::make(2025, 12, 20);

// Only the country and the VAT number vary between cases. The name is shared on purpose: the
// Moroccan invoice prints "Client : Atlas Studio SARL" above the business's own ICE, so changing
// the name here also changes what that case tests. The number in the list stays 20 for each
// country, although the cases print rates such as 19 %, 21 % and 8.875 %.
ExtractionContext business(const std::string& country, std::optional<std::string> vatNumber) {
    return ExtractionContext("Atlas Studio", "Atlas Studio SARL", country, std::move(vatNumber),
                             true, {Decimal(20)}, {}, std::nullopt, std::nullopt, today);
}

// Filled by position in the tables below, so the order of the members matters and a new one
// belongs at the end with a default. French cases stop after the expected fields. A case that
// names another country must also give the VAT number or nullopt, otherwise it keeps the French
// number.
struct Case {
    // Shown only in failure messages; the extraction never sees it.
    std::string name;
    // Passed to extract as it stands; the cases use "invoice", "receipt", "credit_note" and
    // "other".
    std::string kind;
    // Each entry is a cell rather than a full printed line, so a row of a table takes several
    // entries.
    std::vector<Placed> lines;
    // Field name and the text it must hold; an empty text: the field must
    // be absent.
    std::vector<std::pair<std::string, std::string>> expected;
    std::string country = "FR";
    // Nullopt stands for a business without a number. The Moroccan case gives its number as bare
    // digits while the page prints it in groups, so a match has to look past the spaces.
    std::optional<std::string> vatNumber = "FR96552100554";
};

// Goes through the public extract call with a single page, index 0, so a case tests label finding,
// amount reading and the choice between candidates together, not one step alone. Both tests use
// it; it reads neither the name nor the expected fields of the case.
Extraction extracted(const Case& c) {
    TextDocument document;
    document.pages.push_back(fixtures::page(0, c.lines));
    return extract(document, c.kind, business(c.country, c.vatNumber), std::nullopt);
}

// Gives an empty string both for a field that is missing and for one whose text is empty, which is
// what lets the table write "" for a net that must not be found. The text is returned by value, so
// it outlives the extraction.
std::string fieldText(const Extraction& extraction, const std::string& name) {
    const auto found = extraction.fields.find(name);
    return found == extraction.fields.end() ? "" : found->second.text;
}

TEST(PrintedDocuments, read_as_a_bookkeeper_reads_them) {
    // Expected texts are compared character by character, not as numbers. A printed 311,00 is
    // expected as "311" and 32,20 as "32.2", while the net worked out as 240 - 40 is expected as
    // "200.00" with its decimals. Dates are expected as year-month-day however the page writes
    // them. The rate is "multi" where lines carry different rates, as with 20 % and 5.5 %.
    const std::vector<Case> cases = {
        {"a sales tax rate with three decimals reads whole",
         "receipt",
         {at(0, "Brooklyn Deli"), at(2, "Receipt #4471"), at(3, "Date: Feb 7, 2025"),
          at(5, "Subtotal $40.00"), at(6, "Sales tax 8.875% $3.55"), at(7, "Total $43.55")},
         {{"vat_rate", "8.875"}, {"vat", "3.55"}, {"total", "43.55"}},
         "US",
         std::nullopt},
        {"VAT lines that name their base: the amount after on, sur, auf is the base",
         "invoice",
         {at(0, "Imprimerie Lambert"), at(2, "Facture n° F-2025-0142"), at(3, "Date : 07/02/2025"),
          at(6, "Total HT 283,33 €"), at(7, "TVA 20 % sur 83,33 : 16,67 €"),
          at(8, "TVA 5,5 % sur 200,00 : 11,00 €"), at(9, "Total TTC 311,00 €")},
         {{"vat", "27.67"}, {"net", "283.33"}, {"total", "311"}}},
        {"a single VAT line with its base in German",
         "invoice",
         {at(0, "Druckhaus Weber"), at(2, "Rechnungsnummer RE-2024-117"),
          at(3, "Datum: 07.02.2025"), at(6, "Nettobetrag 500,00 €"),
          at(7, "USt. 19% auf 500,00 = 95,00 €"), at(8, "Gesamtbetrag 595,00 €")},
         {{"vat", "95"}, {"doc_number", "RE-2024-117"}, {"total", "595"}},
         "DE",
         "DE811234567"},
        {"a total excluding VAT is the net, and the VAT it names is no VAT amount",
         "invoice",
         {at(0, "Van Dijk Advies"), at(2, "Factuurnummer: 2025-0412"), at(3, "Datum: 07-02-2025"),
          at(6, "Totaal excl. btw \u20AC 5.186,00"), at(7, "BTW 21% \u20AC 1.089,06"),
          at(8, "Totaal incl. btw \u20AC 6.275,06")},
         {{"net", "5186"}, {"vat", "1089.06"}, {"total", "6275.06"}},
         "NL",
         std::nullopt},
        {"the same in German and Italian",
         "invoice",
         {at(0, "Druckhaus Weber"), at(2, "Rechnungsnummer RE-2025-0412"),
          at(3, "Datum: 07.02.2025"), at(6, "Summe ohne MwSt. 100,00 \u20AC"),
          at(7, "MwSt. 19 % 19,00 \u20AC"), at(8, "Gesamtbetrag inkl. MwSt. 119,00 \u20AC")},
         {{"net", "100"}, {"vat", "19"}, {"total", "119"}},
         "DE",
         std::nullopt},
        {"a deposit paid: the total is the grand total, not what remains",
         "invoice",
         {at(0, "Moreau Conseil"), at(2, "Facture n° F-2025-0031"), at(3, "Date : 03/03/2025"),
          at(6, "Total HT 1 000,00 €"), at(7, "TVA 20 % 200,00 €"), at(8, "Total TTC 1 200,00 €"),
          at(9, "Acompte versé -360,00 €"), at(10, "Reste à payer 840,00 €")},
         {{"total", "1200"}, {"net", "1000"}, {"vat", "200"}}},
        {"without a deposit what is to pay stays the total",
         "invoice",
         {at(0, "Moreau Conseil"), at(2, "Facture n° F-2025-0032"), at(3, "Date : 03/03/2025"),
          at(6, "Total 1 200,00 €"), at(8, "Net à payer 1 150,00 €")},
         {{"total", "1150"}}},
        {"a credit note in negative amounts: the total is the largest in size",
         "credit_note",
         {at(0, "Moreau Conseil"), at(2, "Avoir n° AV-2025-011"), at(3, "Date : 03/03/2025"),
          at(6, "Total HT -100,00 €"), at(7, "TVA 20 % -20,00 €"), at(8, "Total TTC -120,00 €"),
          at(9, "Total remboursé -20,00 €")},
         {{"total", "-120"}}},
        {"a label word inside a company's name is no label",
         "invoice",
         {at(0, "Net Services"), at(2, "Facture n° F-2025-0077"), at(3, "Date : 03/03/2025"),
          at(6, "Montant TTC 240,00 €"), at(7, "TVA 20 % 40,00 €"),
          at(30, "Net Services SARL au capital de 8 000 € - RCS Toulouse")},
         // The net follows from the total and the VAT, not from the capital.
         {{"net", "200.00"}, {"total", "240"}}},
        {"the business's own ICE, typed as bare digits, is never the vendor's",
         "invoice",
         {at(0, "Librairie Atlas"), at(2, "Facture N° 2025/118"), at(3, "Date : 15/02/2025"),
          at(4, "Client : Atlas Studio SARL"), at(5, "ICE : 002 345 678 000 012"),
          at(8, "Total HT 1 000,00 DH"), at(9, "TVA 20 % 200,00 DH"),
          at(10, "Total TTC 1 200,00 DH"), at(30, "ICE : 001525639000051 - IF : 40123456")},
         {{"vat_number", "ICE 001525639000051"}},
         "MA",
         "002345678000012"},
        {"a table of VAT rates under its headers: the VAT is their sum, the rate multi",
         "invoice",
         {at(0, "Atelier Vernier"), at(2, "Facture N° F2025-0142"), at(3, "Date : 07/02/2025"),
          at(6, "Papier 20 % 150,00"), at(7, "Enveloppes 5,5 % 40,00"), at(10, "Taux TVA", 60),
          at(10, "Base HT", 200), at(10, "Montant TVA", 300), at(11, "20,00 %", 60),
          at(11, "150,00", 200), at(11, "30,00", 300), at(12, "5,50 %", 60), at(12, "40,00", 200),
          at(12, "2,20", 300), at(14, "Total HT 190,00 €"), at(15, "Total TVA 32,20 €"),
          at(16, "Total TTC 222,20 €")},
         {{"vat", "32.2"}, {"vat_rate", "multi"}, {"net", "190"}, {"total", "222.2"}}},
        {"VAT lines printing their base before their VAT",
         "invoice",
         {at(0, "Kestrel Supplies"), at(2, "Invoice No. INV-2025-0142"), at(3, "Date: 07/02/2025"),
          at(10, "VAT 20 % 150.00 30.00"), at(11, "VAT 5 % 40.00 2.00"), at(14, "Subtotal £190.00"),
          at(15, "Total VAT £32.00"), at(16, "Total £222.00")},
         {{"vat", "32"}, {"vat_rate", "multi"}, {"total", "222"}},
         "GB",
         std::nullopt},
        {"a receipt's VAT table under one header line: each column its own amount",
         "receipt",
         {at(0, "Cartoleria Esposito"), at(2, "Scontrino n. 4471"), at(3, "07/02/2025 10:12"),
          at(5, "Carta A4 36,73"), at(7, "Totale 36,73"), at(9, "Aliquota Imponibile IVA Totale"),
          at(10, "10%"), at(10, "33,39", 124), at(10, "3,34", 154), at(10, "36,73", 190)},
         {{"net", "33.39"}, {"vat", "3.34"}, {"vat_rate", "10"}, {"total", "36.73"}},
         "IT",
         std::nullopt},
        {"a share capital at the foot is never the total",
         "receipt",
         {at(0, "Kestrel Supplies"), at(2, "Receipt no. 4471"), at(3, "07/02/2025"),
          at(5, "Copier paper 18.20"), at(6, "Box files 22.20"), at(25, "Card payment 40.40"),
          at(30, "Kestrel Supplies Ltd - Share capital £10,000")},
         {{"total", "40.4"}},
         "GB",
         std::nullopt},
        {"a total that does not add up gives way to one that does",
         "invoice",
         {at(0, "Moreau Conseil"), at(2, "Facture n° F-2025-0033"), at(3, "Date : 03/03/2025"),
          at(6, "Total HT 100,00 €"), at(7, "TVA 20 % 20,00 €"), at(8, "Total TTC 120,00 €"),
          at(10, "Total cumulé de l'année 4 800,00 €")},
         {{"total", "120"}}},
        {"payment terms in words and an order date printed first",
         "invoice",
         {at(0, "Bürobedarf Krämer"), at(2, "Bestelldatum: 28.01.2025"),
          at(3, "Rechnungsnummer RE-2025-0412"), at(4, "Datum: 07.02.2025"),
          at(6, "Summe netto 100,00 €"), at(7, "USt. 19 % 19,00 €"), at(8, "Gesamtbetrag 119,00 €"),
          at(10, "Zahlbar innerhalb von 14 Tagen ohne Abzug")},
         {{"doc_date", "2025-02-07"}, {"due_date", "2025-02-21"}},
         "DE",
         std::nullopt},
        {"a printed due date outranks the terms",
         "invoice",
         {at(0, "Atelier Vernier"), at(2, "Facture n° F-2025-0034"), at(3, "Date : 03/03/2025"),
          at(4, "Échéance 30/03/2025"), at(6, "Total TTC 120,00 €"), at(10, "Paiement à 30 jours")},
         {{"due_date", "2025-03-30"}}},
        {"a quote's number under its own label",
         "other",
         {at(0, "Atelier Vernier"), at(1, "DEVIS"), at(2, "Devis n° DV-2025-0142"),
          at(3, "Date : 03/03/2025"), at(4, "Valable jusqu'au 02/04/2025"),
          at(30, "Atelier Vernier SARL au capital de 50 000 € - RCS Dijon 512 345 678")},
         {{"doc_number", "DV-2025-0142"}, {"doc_date", "2025-03-03"}}},
        {"a line before its credit is larger than the total: the column headed Total holds "
         "the lines, the totals block the total",
         "invoice",
         {at(0, "Nimbus Hosting LLC"), at(2, "Invoice INV-88120"), at(3, "Date: 03/11/2025"),
          at(6, "Description"), at(6, "Qty", 300), at(6, "Unit price", 360), at(6, "Total", 480),
          at(7, "Dedicated server"), at(7, "1", 300), at(7, "1,278.61", 360),
          at(7, "1,278.61", 480), at(8, "Promotional credit"), at(8, "-959.61", 480),
          at(10, "Total", 360), at(10, "USD 319.00", 480)},
         {{"total", "319"}},
         "US",
         std::nullopt},
        {"a total set tall in its column stands level with the VAT label above its own",
         "invoice",
         {at(0, "Atelier Vernier"), at(2, "Facture N° 2505-0074"), at(3, "Date : 07/05/2025"),
          at(10, "Total HT", 440), at(10, "1112,00 €", 520), at(11, "TVA 20 %", 440),
          at(11, "222,40 €", 520), at(12, "Total TTC", 440),
          Placed{"1 334,40 €", Box{520, 550, 60, 34}}},
         {{"total", "1334.4"}, {"vat", "222.4"}}},
        {"a total excluding GST is the net, however the till words it",
         "receipt",
         {at(0, "Restoran Wan Sheng"), at(2, "INV No.: 1207108"), at(3, "Date: 23-06-2018"),
          at(6, "Total (Excluding GST): RM 4.60"), at(7, "Total (Inclusive of GST): RM 4.60")},
         {{"net", "4.6"}, {"total", "4.6"}},
         "MY",
         std::nullopt},
        {"the same with its mark glued to the tax's name",
         "receipt",
         {at(0, "Fun N Cheer"), at(2, "No: 0200419363"), at(3, "05/01/2018"),
          at(6, "TOTAL EXCL.GST RM 28.11"), at(8, "TOTAL RM 29.80")},
         {{"net", "28.11"}, {"total", "29.8"}},
         "MY",
         std::nullopt},
        // The subtotal including the tax is the sum before the rounding:
        // taken for the net, it made a VAT of nothing at a rate of 6 %.
        {"a subtotal including the tax is no net",
         "receipt",
         {at(0, "Kedai Contoh"), at(2, "20/03/2018 7:07pm RCPT NO.18252"),
          at(4, "Plastic spoons 5.90 x 3 17.70 SR"), at(5, "Plastic forks 5.90 x 3 17.70 SR"),
          at(7, "SUB TOTAL (INCL. GST) 35.40"), at(8, "TOTAL 35.40"), at(10, "GST (6.000%)")},
         {{"net", ""}, {"total", "35.4"}},
         "MY",
         std::nullopt},
        // The subtotal's figure lost, the cash handed over below is no net.
        {"a net label whose figure was lost takes none of the cash",
         "receipt",
         {at(0, "Kedai Contoh"), at(2, "23/03/2018 9:34:40 AM"), at(4, "Roti Canai 10.00"),
          at(7, "SUB TOTAL 10 00"), at(8, "GRAND TOTAL 10 co"), at(9, "CASH 20.00 MYR 20.00"),
          at(10, "CHANGE DUE 10.00")},
         {{"net", ""}, {"total", "10"}},
         "MY",
         std::nullopt},
    };
    // The checks below are EXPECT and not ASSERT, so one failing case doesn't hide the results of
    // those after it.
    for (const Case& c : cases) {
        // Lasts until the end of this pass of the loop and adds the case's name to any failure
        // within it; without it a failure would show the field but not the paper.
        SCOPED_TRACE(c.name);
        const Extraction extraction = extracted(c);
        // Only the listed fields are checked. A field that must stay away has to be listed with an
        // empty text, or its appearance goes unnoticed.
        for (const auto& [name, text] : c.expected) {
            // The message after the check is evaluated only on failure, so the lambda costs
            // nothing when the texts agree. It is called on the spot and adds the source recorded
            // with the field, which helps tell a wrong pick from a wrong reading. The name is
            // captured through key because C++17 doesn't let a lambda capture a structured binding
            // directly.
            EXPECT_EQ(fieldText(extraction, name), text) << name << " from " << [&, &key = name] {
                const auto found = extraction.fields.find(key);
                // The field may be missing here, since that is one way for the check to fail, and
                // the end iterator must not be dereferenced.
                return found == extraction.fields.end() ? std::string() : found->second.source;
            }();
        }
    }
}

// Invoices print the total's label in one cell and its amount in the next
// column: level with the label at the far end of the row, or a line lower
// where the label's cell holds two lines or the row is set taller. A scan
// boxes the column of amounts a little off its labels: the amounts pair off
// with the labels in order.
TEST(PrintedDocuments, the_totals_amount_in_the_column_beside_its_label) {
    // The part shared by all the cases. The item's amount equals the net, so the figures agree
    // throughout: 20 % of 265.83 is 53.17, and together they make 319.00. The head ends at row 6,
    // leaving the lower page to each foot.
    const std::vector<Placed> head{at(0, "Imprimerie Lambert"), at(2, "Facture N° 2505-0074"),
                                   at(3, "Date : 07/05/2025"), at(6, "Reliure"),
                                   at(6, "265,83 €", 500)};
    const struct {
        std::string name;
        // In the hand-written boxes the numbers are x, y, width and height, with y falling down
        // the page. In the last case the total's figure spans 469 to 485, centre 477: 9 points
        // from the centre of its own label at 468, but only 7 from the VAT label's at 484. Taking
        // the nearest label would therefore hand 319,00 to the VAT; first with first, second with
        // second and third with third gives the right pairs.
        std::vector<Placed> foot;
        std::string total;
        // Last and with a default, so the cases can leave it out.
        std::string vat = "53.17";
    } cases[] = {
        {"level with the label, at the far end of the row",
         {at(12, "Total HT"), at(12, "265,83 €", 500), at(13, "TVA 20 %"),
          at(13, "53,17 €", 500), at(14, "Total TTC"), at(14, "319,00 €", 500)},
         "319"},
        {"a line below the label, in the column to its right",
         {at(12, "Total HT", 340), at(12, "265,83 €", 500), at(13, "TVA 20 %", 340),
          at(13, "53,17 €", 500), at(14, "Net à payer", 340), at(15, "319,00 €", 500)},
         "319"},
        {"level with the second line of a label of two",
         {at(12, "Total HT", 340), at(12, "265,83 €", 500), at(13, "TVA 20 %", 340),
          at(13, "53,17 €", 500), at(14, "Montant total", 340), at(15, "(TVA incluse)", 340),
          at(15, "319,00 €", 500)},
         "319"},
        // Boxes as a 150 dpi scan reads them: the total's figure boxed tall
        // and drifting up, as level with the VAT label as with its own.
        {"a scan's column of amounts a little off its labels",
         {Placed{"Sous-total", Box{341, 495, 40, 10}}, Placed{"TVA 20 %", Box{342, 481.1, 42, 11}},
          Placed{"Total", Box{335, 462.3, 45, 11}}, Placed{"265,83 €", Box{505, 501, 56, 14}},
          Placed{"53,17 €", Box{515, 488.5, 42, 9}}, Placed{"319,00 €", Box{496, 467.5, 72, 19}}},
         "319"},
        {"the same drift upwards",
         {Placed{"Sous-total", Box{342, 493.5, 48, 9}}, Placed{"TVA 20 %", Box{342, 479.5, 41, 9}},
          Placed{"Total", Box{340, 460, 34, 16}}, Placed{"265,83 €", Box{516, 501.5, 40, 9}},
          Placed{"53,17 €", Box{519, 486, 36, 10}}, Placed{"319,00 €", Box{509, 469, 47, 16}}},
         "319"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that the foot of one never ends up on the page of the
        // next.
        std::vector<Placed> lines = head;
        lines.insert(lines.end(), c.foot.begin(), c.foot.end());
        // The expected fields are left empty because extracted doesn't read them and the checks
        // follow directly. Country and VAT number keep their French defaults.
        const Extraction extraction = extracted(Case{c.name, "invoice", lines, {}});
        EXPECT_EQ(fieldText(extraction, "total"), c.total);
        // Checked along with the total because a pairing that slips by one row can spoil either:
        // the VAT label could take 319,00 or 265,83 from its neighbours.
        EXPECT_EQ(fieldText(extraction, "vat"), c.vat);
    }
}

} // namespace printed_documents_test
} // namespace rz::Extractor
