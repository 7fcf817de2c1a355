#include "extract/Extractor.h"
#include "extract/LineFixtures.h"

#include <gtest/gtest.h>

namespace rz::Extractor {
namespace paper_totals_test {

using fixtures::Placed;

// A line at `y` points from the foot of an A4 page, at column `x`; a text
// right-aligned at `x` when `right`.
Placed line(double y, const std::string& text, double x = 40, bool right = false) {
    const double width = 6.0 * static_cast<double>(scalarCount(text));
    return Placed{text, Box{right ? x - width : x, y, width, 12}};
}

ExtractionContext business(const std::string& country) {
    return ExtractionContext("Atelier Vernet", std::nullopt, country, std::nullopt, true,
                             {Decimal(20)}, {}, std::nullopt, std::nullopt,
                             *LocalDate::make(2025, 12, 20));
}

struct Case {
    std::string name;
    std::string kind;
    std::vector<Placed> lines;
    std::string total;
    // The net, when the document prints one.
    std::string net = "";
};

void expectTotals(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        TextDocument document;
        document.pages.push_back(fixtures::page(0, c.lines));
        const Extraction extraction = extract(document, c.kind, business("FR"), std::nullopt);
        const auto total = extraction.fields.find("total");
        ASSERT_NE(total, extraction.fields.end()) << c.name;
        EXPECT_EQ(total->second.text, c.total) << c.name;
        if (!c.net.empty()) {
            const auto net = extraction.fields.find("net");
            ASSERT_NE(net, extraction.fields.end()) << c.name;
            EXPECT_EQ(net->second.text, c.net) << c.name;
        }
    }
}

// The heading of an invoice of `seller`, numbered and dated.
std::vector<Placed> invoiceHead(const std::string& seller, const std::string& title,
                                const std::string& number, const std::string& date) {
    return {line(800, seller), line(786, "12 Example Street"), line(740, title), line(724, number),
            line(710, date)};
}

std::vector<Placed> with(std::vector<Placed> head, const std::vector<Placed>& rest) {
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
}

TEST(PaperTotals, an_invoices_total_is_its_grand_total_wherever_its_amount_stands) {
    expectTotals({
        {"German: each amount on the line under its label, at the right margin, after a "
         "deposit",
         "invoice",
         with(invoiceHead("Druckhaus Weber GmbH", "RECHNUNG", "Rechnungsnummer 2025-117",
                          "Rechnungsdatum 07.02.2025"),
              {line(600, "Webentwicklung"), line(600, "1.200,00", 555, true),
               line(560, "Nettobetrag", 340), line(547, "1.200,00", 555, true),
               line(531, "MwSt. 19 %", 340), line(518, "228,00", 555, true),
               line(502, "Gesamtbetrag", 340), line(489, "1.428,00", 555, true),
               line(473, "abzgl. Anzahlung", 340), line(460, "428,00", 555, true),
               line(444, "Zu zahlen", 340), line(431, "1.000,00", 555, true)}),
         "1428", "1200"},
        {"Dutch: the same, the amount paid before taken off the grand total", "invoice",
         with(invoiceHead("Bakkerij De Molen", "FACTUUR", "Factuurnummer 2025-2302",
                          "Factuurdatum 18.11.2025"),
              {line(600, "Ontwerp website"), line(600, "550,00", 555, true),
               line(560, "Subtotaal", 340), line(547, "550,00", 555, true),
               line(531, "BTW 9%", 340), line(518, "49,50", 555, true), line(502, "Totaal", 340),
               line(489, "599,50", 555, true), line(473, "Reeds betaald", 340),
               line(460, "179,00", 555, true), line(444, "Te betalen", 340),
               line(431, "420,50", 555, true)}),
         "599.5", "550"},
        {"Spanish: the invoice's total before what remains to pay", "invoice",
         with(invoiceHead("Ferretería Ruiz", "FACTURA", "Factura n.º 2025-6515",
                          "Fecha de factura 19.03.2025"),
              {line(600, "Diseño web"), line(600, "450,00", 555, true),
               line(560, "Base imponible", 340), line(547, "450,00", 555, true),
               line(531, "IVA 21%", 340), line(518, "94,50", 555, true),
               line(502, "Total factura", 340), line(489, "544,50", 555, true),
               line(473, "Anticipo pagado", 340), line(460, "163,00", 555, true),
               line(444, "Importe a pagar", 340), line(431, "381,50", 555, true)}),
         "544.5", "450"},
        {"English: the amount due, in the next column, after a deposit already paid", "invoice",
         with(invoiceHead("Millbrook Hardware", "INVOICE", "Invoice No. 2025-0417",
                          "Invoice date 13/04/2025"),
              {line(600, "Website design"), line(600, "650.00", 555, true),
               line(560, "Subtotal", 340), line(560, "650.00", 555, true),
               line(545, "VAT 20%", 340), line(545, "130.00", 555, true), line(530, "Total", 340),
               line(530, "780.00", 555, true), line(515, "Less deposit paid", 340),
               line(515, "234.00", 555, true), line(500, "Balance due", 340),
               line(500, "546.00", 555, true)}),
         "780", "650"},
        {"Arabic: the net before tax under its label", "invoice",
         with(invoiceHead("مكتبة الواحة", "فاتورة ضريبية", "رقم الفاتورة 2025-8834",
                          "تاريخ الفاتورة 19.03.2025"),
              {line(600, "تصميم موقع", 400), line(600, "600.00", 100, true),
               line(560, "المجموع قبل الضريبة", 400), line(547, "600.00", 100, true),
               line(531, "ضريبة القيمة المضافة 15%", 400), line(518, "90.00", 100, true),
               line(502, "الإجمالي", 400), line(489, "690.00", 100, true)}),
         "690", "600"},
    });
}

TEST(PaperTotals, the_invoices_gross_sum_is_its_total_over_the_amount_column) {
    // The column of the lines' amounts is headed by a word that also names a
    // total; the gross sum under it, level with its amount in the next
    // column, is the invoice's total.
    expectTotals({
        {"German: Rechnungssumme brutto after the net sum", "invoice",
         with(invoiceHead("Lieferant GmbH", "RECHNUNG", "Rechnungsnummer 471102",
                          "Rechnungsdatum 05.03.2025"),
              {line(620, "Artikelbeschreibung"), line(620, "Betrag", 520),
               line(605, "Trennblätter A4"), line(605, "198,00", 555, true),
               line(560, "Rechnungssumme netto (exkl. USt.)", 60), line(560, "198,00", 555, true),
               line(545, "USt. 19 %", 60), line(545, "37,62", 555, true),
               line(530, "Rechnungssumme brutto (inkl. USt.)", 60),
               line(530, "235,62", 555, true)}),
         "235.62", "198"},
        {"German: Endbetrag", "invoice",
         with(invoiceHead("Druckhaus Weber GmbH", "RECHNUNG", "Rechnungsnummer 2025-118",
                          "Rechnungsdatum 07.02.2025"),
              {line(620, "Leistung"), line(620, "Betrag", 520), line(605, "Beratung"),
               line(605, "800,00", 555, true), line(560, "Nettobetrag", 60),
               line(560, "800,00", 555, true), line(545, "MwSt. 19 %", 60),
               line(545, "152,00", 555, true), line(530, "Endbetrag", 60),
               line(530, "952,00", 555, true)}),
         "952", "800"},
        {"Dutch: Totaalbedrag under a column headed Totaal", "invoice",
         with(invoiceHead("Bakkerij De Molen", "FACTUUR", "Factuurnummer 2025-2303",
                          "Factuurdatum 18.11.2025"),
              {line(620, "Omschrijving"), line(620, "Totaal", 520), line(605, "Ontwerp website"),
               line(605, "800,00", 555, true), line(560, "Subtotaal", 60),
               line(560, "800,00", 555, true), line(545, "BTW 21%", 60),
               line(545, "168,00", 555, true), line(530, "Totaalbedrag", 60),
               line(530, "968,00", 555, true)}),
         "968", "800"},
    });
}

TEST(PaperTotals, a_receipts_total_is_the_sum_rung_up_in_every_language) {
    const auto slip = [](const std::string& seller, const std::vector<Placed>& rest) {
        return with({line(800, seller), line(786, "Hauptstraße 1"), line(772, "06.10.25 14:32")},
                    rest);
    };
    expectTotals({
        {"German: SUMME on the line over its amount, then the card payment", "receipt",
         slip("Getränkemarkt Kühn",
              {line(740, "Apfelschorle 6x1l"), line(740, "4,99", 245, true),
               line(728, "Mineralwasser"), line(728, "3,29", 245, true), line(710, "SUMME"),
               line(696, "8,28", 245, true), line(680, "EC-Karte"), line(680, "8,28", 245, true),
               line(660, "enth. MwSt. 19%"), line(660, "1,32", 245, true)}),
         "8.28"},
        {"German: SUMME EUR with its amount, the cash handed over and the change", "receipt",
         slip("PENNY-MARKT GmbH", {line(740, "BROETCHEN 0,35 B"), line(728, "H-MILCH 1,09 B"),
                                   line(710, "SUMME EUR 1,44"), line(696, "Gegeben Bar 5,00"),
                                   line(682, "Rückgeld 3,56")}),
         "1.44"},
        {"French: TOTAL TTC then the card payment", "receipt",
         slip("Cave Mercier", {line(740, "Côtes du Rhône 8,90"), line(728, "Jus de raisin 3,20"),
                               line(710, "TOTAL TTC"), line(696, "12,10", 245, true),
                               line(680, "CB SANS CONTACT 12,10"), line(660, "dont TVA 20% 2,02")}),
         "12.1"},
        {"French: À payer, the cash handed over and what was given back", "receipt",
         slip("Boulangerie du Marché",
              {line(740, "Croissant 1,20"), line(728, "Baguette 1,10"), line(710, "A payer 2,30"),
               line(696, "Espèces 5,00"), line(682, "Rendu 2,70")}),
         "2.3"},
        {"Italian: TOTALE, paid by card", "receipt",
         slip("Cartoleria Bruni", {line(740, "Quaderno A4 2,50"), line(728, "Penne gel 3,90"),
                                   line(710, "TOTALE"), line(696, "6,40", 245, true),
                                   line(680, "BANCOMAT 6,40"), line(660, "di cui IVA 22% 1,15")}),
         "6.4"},
        {"Dutch: TOTAAL, paid in cash with change", "receipt",
         slip("Bakkerij De Molen", {line(740, "Volkorenbrood 3,15"), line(728, "Appeltaart 7,95"),
                                    line(710, "TOTAAL 11,10"), line(696, "Contant 20,00"),
                                    line(682, "Wisselgeld 8,90")}),
         "11.1"},
        {"English: the total's figure lost, the card's charge after it", "receipt",
         slip("Office Supplies", {line(740, "MAT COOL LAPTP 39.99"), line(720, "Subtotal:"),
                                  line(706, "Sales Tax:"), line(692, "Total:"), line(678, "2", 100),
                                  line(660, "Visa 5047: 43.59"), line(646, "AUTH CODE 076243")}),
         "43.59"},
        {"German: SUMME read without its cents, the EC card's charge after it", "receipt",
         slip("Getränkemarkt Kühn",
              {line(740, "Apfelschorle 6x1l 4,99"), line(728, "Mineralwasser 3,29"),
               line(710, "SUMME EUR 8"), line(680, "EC-Karte 8,28")}),
         "8.28"},
        {"English: TOTAL then VISA", "receipt",
         slip("Millbrook Hardware",
              {line(740, "Wood screws 4x40 3.49"), line(728, "Masking tape 2.99"),
               line(710, "TOTAL"), line(696, "6.48", 245, true), line(680, "VISA DEBIT 6.48"),
               line(660, "VAT 20% included 1.08")}),
         "6.48"},
    });
}

} // namespace paper_totals_test
} // namespace rz::Extractor
