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
        // Each case is judged on its own: one without a total or a net
        // does not hide the cases after it.
        const auto total = extraction.fields.find("total");
        EXPECT_EQ(total == extraction.fields.end() ? "" : total->second.text, c.total) << c.name;
        if (!c.net.empty()) {
            const auto net = extraction.fields.find("net");
            EXPECT_EQ(net == extraction.fields.end() ? "" : net->second.text, c.net) << c.name;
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
        {"French: Montant TTC on the line under its label, a deposit and what remains to pay "
         "after it",
         "invoice",
         with(invoiceHead("Atelier Lumière", "FACTURE", "Facture n° F-2025-031",
                          "Date : 07/02/2025"),
              {line(600, "Prestation de conseil"), line(600, "900,00", 555, true),
               line(560, "Total HT", 340), line(547, "900,00", 555, true),
               line(531, "TVA 20 %", 340), line(518, "180,00", 555, true),
               line(502, "Montant TTC", 340), line(489, "1 080,00", 555, true),
               line(473, "Acompte versé", 340), line(460, "300,00", 555, true),
               line(444, "Reste à payer", 340), line(431, "780,00", 555, true)}),
         "1080", "900"},
        {"English: the grand total over what was already paid and the amount due", "invoice",
         with(invoiceHead("Harbour & Finch LLP", "INVOICE", "Invoice No. INV/2025/017",
                          "Invoice date 07/02/2025"),
              {line(600, "Legal advice"), line(600, "1,000.00", 555, true),
               line(585, "Filing fees"), line(585, "200.00", 555, true), line(560, "Subtotal", 340),
               line(560, "1,200.00", 555, true), line(545, "VAT 20%", 340),
               line(545, "240.00", 555, true), line(530, "Grand total", 340),
               line(530, "1,440.00", 555, true), line(515, "Already paid", 340),
               line(515, "440.00", 555, true), line(500, "Amount due", 340),
               line(500, "1,000.00", 555, true)}),
         "1440", "1200"},
        {"English: Total due on the line under its label", "invoice",
         with(invoiceHead("Northgate Print Services", "INVOICE", "Invoice No: INV-00418",
                          "Date: 13/04/2024"),
              {line(600, "Business cards"), line(600, "150.00", 555, true),
               line(560, "Subtotal", 340), line(547, "150.00", 555, true),
               line(531, "VAT 20%", 340), line(518, "30.00", 555, true),
               line(502, "Total due", 340), line(489, "180.00", 555, true)}),
         "180", "150"},
        {"German: Rechnungsbetrag in the next column, over a line amount larger than the net "
         "after a discount",
         "invoice",
         with(invoiceHead("Weber Software GmbH", "RECHNUNG", "Rechnungsnummer 2025-119",
                          "Rechnungsdatum 07.02.2025"),
              {line(600, "Lizenz"), line(600, "1.000,00", 555, true), line(585, "Rabatt 10 %"),
               line(585, "-100,00", 555, true), line(560, "Nettobetrag", 340),
               line(560, "900,00", 555, true), line(545, "MwSt. 19 %", 340),
               line(545, "171,00", 555, true), line(530, "Rechnungsbetrag", 340),
               line(530, "1.071,00", 555, true)}),
         "1071", "900"},
        {"Italian: each amount under its label, the document's total before the deposit and "
         "the net to pay",
         "invoice",
         with(invoiceHead("Cartoleria Bruni", "FATTURA", "Fattura n. 2025/118", "Data 07/02/2025"),
              {line(600, "Consulenza"), line(600, "500,00", 555, true),
               line(560, "Imponibile", 340), line(547, "500,00", 555, true),
               line(531, "IVA 22%", 340), line(518, "110,00", 555, true),
               line(502, "Totale documento", 340), line(489, "610,00", 555, true),
               line(473, "Acconto", 340), line(460, "200,00", 555, true),
               line(444, "Netto a pagare", 340), line(431, "410,00", 555, true)}),
         "610", "500"},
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
        {"Italian: TOTALE, the cash handed over and the change", "receipt",
         slip("Bar Roma",
              {line(740, "Caffè 1,10"), line(728, "Cornetto 1,30"), line(710, "TOTALE 2,40"),
               line(696, "Contanti 5,00"), line(682, "Resto 2,60")}),
         "2.4"},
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
        {"German: Zu zahlen, the cash given and the change", "receipt",
         slip("Bäckerei Huber",
              {line(740, "Brezel 0,95"), line(728, "Roggenbrot 3,60"), line(710, "Zu zahlen 4,55"),
               line(696, "Gegeben 10,00"), line(682, "Rückgeld 5,45"), line(660, "MwSt 7% 0,30")}),
         "4.55"},
        {"German: Summe on the line over its amount, then Karte", "receipt",
         slip("Drogerie Lange",
              {line(740, "Zahnpasta 1,95"), line(728, "Duschgel 2,45"), line(710, "Summe"),
               line(696, "4,40", 245, true), line(680, "Karte"), line(680, "4,40", 245, true)}),
         "4.4"},
        {"German: SUMME, then Bar with the cash handed over", "receipt",
         slip("Getränkemarkt Kühn",
              {line(740, "Apfelschorle 4,99"), line(728, "Pfand 1,50"), line(710, "SUMME 6,49"),
               line(696, "Bar 10,00"), line(682, "Rückgeld 3,51")}),
         "6.49"},
        {"Spanish: TOTAL A PAGAR, then the card", "receipt",
         slip("Cafetería Sol", {line(740, "Café con leche 1,80"), line(728, "Tostada 2,50"),
                                line(710, "TOTAL A PAGAR"), line(696, "4,30", 245, true),
                                line(680, "TARJETA 4,30"), line(660, "IVA 10% 0,39")}),
         "4.3"},
        {"Spanish: TOTAL, the cash handed over and the change", "receipt",
         slip("Frutería Marisa",
              {line(740, "Naranjas 2,40"), line(728, "Plátanos 1,85"), line(710, "TOTAL 4,25"),
               line(696, "Efectivo 5,00"), line(682, "Cambio 0,75")}),
         "4.25"},
        {"Arabic: the total, the cash handed over and what was given back", "receipt",
         slip("مكتبة الواحة",
              {line(740, "دفتر 7.50"), line(728, "قلم 4.00"), line(710, "الإجمالي 11.50"),
               line(696, "نقدا 20.00"), line(682, "الباقي 8.50")}),
         "11.5"},
        {"English: TOTAL, the cash handed over and the change", "receipt",
         slip("Corner Shop",
              {line(740, "Milk 1.25"), line(728, "Bread 1.10"), line(710, "TOTAL 2.35"),
               line(696, "CASH 5.00"), line(682, "CHANGE 2.65")}),
         "2.35"},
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
