/*
 * Builds made-up quotes, delivery notes, credit notes, invoices and receipts, each with a record
 * in doc.truth of the values a reader should find on it. addAmountLayouts walks the word sets of
 * allWords and, for each, hands a fresh Document to the drawing functions, which print through a
 * Sheet and then fill in kind, layout and truth. Amounts stay in integer cents until digits or
 * money turns them into text, so the printed and recorded figures come from the same numbers. One
 * Generator is shared by the whole run and passed by reference, so an added, removed or moved draw
 * changes the documents that come after it.
 */
#include "AmountLayouts.h"

#include "Layout.h"

#include <cstdint>

namespace extraction_bench {
namespace {

using Strings = std::vector<std::string>;

// What one language prints on these layouts.
struct Words {
    // Copied to doc.language, used as the start of doc.id, and compared with "ar" to choose the
    // script of the second party's name.
    std::string code;
    // Goes only into the truth; what the page shows is the symbol in before or after, so the two
    // have to be kept in step.
    std::string currency;
    // before and after carry their own spacing, since money joins them straight to the digits.
    // decimal also replaces the dot of a rate in printedRate.
    std::string before, after, group, decimal;
    // "%d", "%m", "%Y".
    std::string dateForm;
    // Handed to the Sheet when it is built; the drawing functions use the same x positions whether
    // it is set or not.
    bool rtl = false;
    // The standard rate, then a reduced one (none in a one-rate country).
    Strings rates;
    // vendor is both printed and recorded as truth. legal repeats the name as literal text, so a
    // renamed vendor must be changed in both places.
    std::string vendor, street, city;
    // The footer's legal mentions; "{capital}" is the share capital as printed.
    std::string legal;
    // invoiceNumberLabel and dated have no trailing space, because groupedNumber, rateTable and
    // dueDates add the spaces themselves.
    std::string invoiceTitle, invoiceNumberLabel, dated;
    // Quote, delivery, credit and receipt labels end with their own space, because the number is
    // appended directly: "Quote No: " plus the number. The prefixes are patterns that g.number
    // fills in using the document's date.
    std::string quoteTitle, quoteLabel, quotePrefix;
    std::string deliveryTitle, deliveryLabel, deliveryPrefix;
    std::string creditTitle, creditLabel, creditPrefix, invoiceRef;
    std::string dateLabel, orderDateLabel, deliveryDateLabel, validUntil;
    // A due-date label printed short, before its date.
    std::string dueShort;
    // Payment terms in words: "{n}" the days.
    std::string terms;
    // receiptLabel carries its trailing space like the other number labels; the amount labels
    // stand alone in their own column and need none.
    std::string netLabel, vatTotalLabel, totalLabel, receiptTitle, receiptLabel;
    // Rate, net, VAT and total columns of a receipt's VAT table.
    Strings receiptColumns;
    // Rate, base and VAT columns of a table of VAT rates.
    Strings rateColumns;
    // Printed before the rate, as in "VAT 20 %", in the totals block and in the rate rows without
    // column headers.
    std::string vatWord;
    // Must hold at least one entry: the drawing loops index it modulo its size, which also lets a
    // document have more lines than there are names.
    Strings items;
};

// The list is built once, on the first call, and later calls return the same constant object, so
// references to its entries stay valid. The order of the entries matters, because they draw in
// turn from one generator: inserting a language changes the documents of those after it.
const std::vector<Words>& allWords() {
    static const std::vector<Words> all = [] {
        std::vector<Words> list;
        Words fr;
        fr.code = "fr";
        fr.currency = "EUR";
        fr.after = " €";
        fr.group = " ";
        fr.decimal = ",";
        fr.dateForm = "%d/%m/%Y";
        // Rates are kept with a dot whatever the language prints, as this text goes to vatOf,
        // hundredthsOf and the truth. The first entry is used by the one-rate layouts, the second
        // by receipts and by the second row of a rate table.
        fr.rates = {"20", "5.5"};
        fr.vendor = "Atelier Vernier";
        fr.street = "9 rue de la Paix";
        fr.city = "21000 Dijon";
        fr.legal = "Atelier Vernier SARL au capital de {capital} - RCS Dijon 512 345 678 - "
                   "Pénalités de retard : 3 fois le taux d'intérêt légal";
        fr.invoiceTitle = "FACTURE";
        fr.invoiceNumberLabel = "Facture N°";
        fr.dated = "du";
        fr.quoteTitle = "DEVIS";
        fr.quoteLabel = "Devis n° ";
        fr.quotePrefix = "DV-{Y}-{n4}";
        fr.deliveryTitle = "BON DE LIVRAISON";
        fr.deliveryLabel = "Bon de livraison n° ";
        fr.deliveryPrefix = "BL-{Y}-{n5}";
        fr.creditTitle = "AVOIR";
        fr.creditLabel = "Avoir n° ";
        fr.creditPrefix = "AV-{Y}-{n4}";
        fr.invoiceRef = "Réf. facture : ";
        fr.dateLabel = "Date :";
        fr.orderDateLabel = "Date de commande :";
        fr.deliveryDateLabel = "Date de livraison :";
        fr.validUntil = "Valable jusqu'au";
        fr.dueShort = "Échéance";
        fr.terms = "Conditions de paiement : à {n} jours par virement";
        fr.netLabel = "Total HT";
        fr.vatTotalLabel = "Total TVA";
        fr.totalLabel = "Total TTC";
        fr.receiptTitle = "TICKET";
        fr.receiptLabel = "Ticket n° ";
        fr.receiptColumns = {"Taux", "HT", "TVA", "TTC"};
        fr.rateColumns = {"Taux TVA", "Base HT", "Montant TVA"};
        fr.vatWord = "TVA";
        fr.items = {"Papier recyclé A4", "Enveloppes kraft", "Cartouches d'encre", "Classeurs",
                    "Reliure thermique"};
        list.push_back(fr);

        // Starts as a full copy, so the French titles, labels, date form and separators carry over
        // and only the fields set below differ. The copy has to come after the last fr field is
        // set, and a new French wording reaches this entry too.
        Words ma = fr;
        ma.code = "ma";
        ma.currency = "MAD";
        ma.after = " DH";
        ma.rates = {"20", "10"};
        ma.vendor = "Droguerie Al Fath";
        ma.street = "22 rue Allal Ben Abdellah";
        ma.city = "Casablanca";
        ma.legal = "Droguerie Al Fath SARL au capital de {capital} - RC 45871 - IF 40112233 - "
                   "Patente 35512200 - CNSS 7712345";
        ma.items = {"Peinture blanche 5L", "Rouleau", "Pinceaux", "Ruban de masquage",
                    "Diluant 1L"};
        list.push_back(ma);

        Words en;
        en.code = "en";
        en.currency = "GBP";
        // The symbol stands before the digits with no space, so 123450 cents print as "£1,234.50".
        en.before = "£";
        en.group = ",";
        en.decimal = ".";
        en.dateForm = "%d/%m/%Y";
        en.rates = {"20", "5"};
        en.vendor = "Kestrel Supplies";
        en.street = "7 Dock Lane";
        en.city = "Hull HU1 2AB";
        en.legal = "Kestrel Supplies Ltd - Registered in England and Wales No. 08812345 - "
                   "Share capital {capital}";
        en.invoiceTitle = "INVOICE";
        en.invoiceNumberLabel = "Invoice No.";
        en.dated = "dated";
        en.quoteTitle = "QUOTATION";
        en.quoteLabel = "Quote No: ";
        en.quotePrefix = "QT-{Y}-{n4}";
        en.deliveryTitle = "DELIVERY NOTE";
        en.deliveryLabel = "Delivery note no. ";
        en.deliveryPrefix = "DN-{n5}";
        en.creditTitle = "CREDIT NOTE";
        en.creditLabel = "Credit note no: ";
        en.creditPrefix = "CN-{Y}-{n4}";
        en.invoiceRef = "Against invoice: ";
        en.dateLabel = "Date:";
        en.orderDateLabel = "Order date:";
        en.deliveryDateLabel = "Delivery date:";
        en.validUntil = "Valid until";
        en.dueShort = "Due";
        en.terms = "Terms: payable within {n} days of the invoice date";
        en.netLabel = "Subtotal";
        en.vatTotalLabel = "Total VAT";
        en.totalLabel = "Total";
        en.receiptTitle = "RECEIPT";
        en.receiptLabel = "Receipt no. ";
        en.receiptColumns = {"Rate", "Net", "VAT", "Total"};
        en.rateColumns = {"VAT rate", "Net", "VAT"};
        en.vatWord = "VAT";
        en.items = {"Copier paper", "Box files", "Toner cartridge", "Desk lamp", "Cable ties"};
        list.push_back(en);

        Words de;
        de.code = "de";
        de.currency = "EUR";
        de.after = " €";
        de.group = ".";
        de.decimal = ",";
        de.dateForm = "%d.%m.%Y";
        de.rates = {"19", "7"};
        de.vendor = "Bürobedarf Krämer";
        de.street = "Lindenweg 5";
        de.city = "04109 Leipzig";
        de.legal = "Bürobedarf Krämer GmbH - Stammkapital {capital} - Amtsgericht Leipzig "
                   "HRB 28811 - Geschäftsführer: Jens Krämer";
        de.invoiceTitle = "RECHNUNG";
        de.invoiceNumberLabel = "Rechnungsnummer";
        de.dated = "vom";
        de.quoteTitle = "ANGEBOT";
        de.quoteLabel = "Angebot Nr. ";
        de.quotePrefix = "AN-{Y}-{n4}";
        de.deliveryTitle = "LIEFERSCHEIN";
        de.deliveryLabel = "Lieferschein-Nr. ";
        de.deliveryPrefix = "LS-{n5}";
        de.creditTitle = "GUTSCHRIFT";
        de.creditLabel = "Gutschrift Nr. ";
        de.creditPrefix = "GS-{Y}-{n4}";
        de.invoiceRef = "zu Rechnung ";
        de.dateLabel = "Datum:";
        de.orderDateLabel = "Bestelldatum:";
        de.deliveryDateLabel = "Lieferdatum:";
        de.validUntil = "Gültig bis";
        de.dueShort = "Fällig:";
        de.terms = "Zahlbar innerhalb von {n} Tagen ohne Abzug";
        de.netLabel = "Summe netto";
        de.vatTotalLabel = "Summe USt.";
        de.totalLabel = "Gesamtbetrag";
        de.receiptTitle = "KASSENBON";
        de.receiptLabel = "Bon-Nr. ";
        de.receiptColumns = {"Satz", "Netto", "MwSt", "Brutto"};
        de.rateColumns = {"MwSt-Satz", "Netto", "MwSt"};
        de.vatWord = "USt.";
        de.items = {"Kopierpapier", "Ordner", "Tonerkartusche", "Schreibtischlampe", "Kabelbinder"};
        list.push_back(de);

        Words nl;
        nl.code = "nl";
        nl.currency = "EUR";
        // Here the space belongs to before, and after stays empty, giving "€ 1.234,50" for 123450
        // cents.
        nl.before = "€ ";
        nl.group = ".";
        nl.decimal = ",";
        nl.dateForm = "%d-%m-%Y";
        nl.rates = {"21", "9"};
        nl.vendor = "Kantoorhuis Visser";
        nl.street = "Oudegracht 12";
        nl.city = "3511 AP Utrecht";
        nl.legal = "Kantoorhuis Visser B.V. - KvK 30123456 - Maatschappelijk kapitaal {capital}";
        nl.invoiceTitle = "FACTUUR";
        nl.invoiceNumberLabel = "Factuurnummer:";
        nl.dated = "van";
        nl.quoteTitle = "OFFERTE";
        nl.quoteLabel = "Offertenummer: ";
        nl.quotePrefix = "OF-{Y}-{n4}";
        nl.deliveryTitle = "PAKBON";
        nl.deliveryLabel = "Pakbonnummer: ";
        nl.deliveryPrefix = "PB-{n5}";
        nl.creditTitle = "CREDITNOTA";
        nl.creditLabel = "Creditnota nr. ";
        nl.creditPrefix = "CN-{Y}-{n4}";
        nl.invoiceRef = "Betreft factuur ";
        nl.dateLabel = "Datum:";
        nl.orderDateLabel = "Besteldatum:";
        nl.deliveryDateLabel = "Leverdatum:";
        nl.validUntil = "Geldig tot";
        nl.dueShort = "Vervaldatum:";
        nl.terms = "Betaling binnen {n} dagen na factuurdatum";
        nl.netLabel = "Subtotaal";
        nl.vatTotalLabel = "Totaal btw";
        nl.totalLabel = "Totaal";
        nl.receiptTitle = "KASSABON";
        nl.receiptLabel = "Bonnummer: ";
        nl.receiptColumns = {"Tarief", "Excl.", "Btw", "Incl."};
        nl.rateColumns = {"Btw-tarief", "Grondslag", "Btw"};
        nl.vatWord = "BTW";
        nl.items = {"Printpapier", "Ordners", "Tonercassette", "Bureaulamp", "Kabelbinders"};
        list.push_back(nl);

        Words es;
        es.code = "es";
        es.currency = "EUR";
        es.after = " €";
        es.group = ".";
        es.decimal = ",";
        es.dateForm = "%d/%m/%Y";
        es.rates = {"21", "10"};
        es.vendor = "Suministros Navarro";
        es.street = "Calle Alcalá 120";
        es.city = "28009 Madrid";
        es.legal = "Suministros Navarro S.L. - Capital social: {capital} - Inscrita en el "
                   "Registro Mercantil de Madrid, tomo 1234, folio 56";
        es.invoiceTitle = "FACTURA";
        es.invoiceNumberLabel = "Factura n.º";
        es.dated = "de";
        es.quoteTitle = "PRESUPUESTO";
        es.quoteLabel = "Presupuesto n.º ";
        es.quotePrefix = "PR-{Y}-{n4}";
        es.deliveryTitle = "ALBARÁN";
        es.deliveryLabel = "Albarán n.º ";
        es.deliveryPrefix = "AL-{n5}";
        es.creditTitle = "FACTURA RECTIFICATIVA";
        es.creditLabel = "Rectificativa n.º ";
        es.creditPrefix = "R-{Y}-{n4}";
        es.invoiceRef = "Rectifica la factura ";
        es.dateLabel = "Fecha:";
        es.orderDateLabel = "Fecha de pedido:";
        es.deliveryDateLabel = "Fecha de entrega:";
        es.validUntil = "Válido hasta";
        es.dueShort = "Vencimiento:";
        es.terms = "Forma de pago: transferencia a {n} días";
        es.netLabel = "Base imponible";
        es.vatTotalLabel = "Total IVA";
        es.totalLabel = "Total";
        es.receiptTitle = "TICKET";
        es.receiptLabel = "Ticket n.º ";
        es.receiptColumns = {"Tipo", "Base", "IVA", "Total"};
        es.rateColumns = {"Tipo IVA", "Base", "Cuota"};
        es.vatWord = "IVA";
        es.items = {"Papel A4", "Archivadores", "Cartucho de tóner", "Lámpara", "Bridas"};
        list.push_back(es);

        Words it;
        it.code = "it";
        it.currency = "EUR";
        it.before = "€ ";
        it.group = ".";
        it.decimal = ",";
        it.dateForm = "%d/%m/%Y";
        it.rates = {"22", "10"};
        it.vendor = "Cartoleria Esposito";
        it.street = "Via Garibaldi 40";
        it.city = "10122 Torino";
        it.legal = "Cartoleria Esposito S.r.l. - Capitale sociale {capital} i.v. - "
                   "REA TO-1122334 - P.IVA 09876543210";
        it.invoiceTitle = "FATTURA";
        it.invoiceNumberLabel = "Fattura n.";
        it.dated = "del";
        it.quoteTitle = "PREVENTIVO";
        it.quoteLabel = "Preventivo n. ";
        it.quotePrefix = "PV-{Y}-{n4}";
        it.deliveryTitle = "DOCUMENTO DI TRASPORTO";
        it.deliveryLabel = "DDT n. ";
        it.deliveryPrefix = "DDT-{n5}";
        it.creditTitle = "NOTA DI CREDITO";
        it.creditLabel = "Nota di credito n. ";
        it.creditPrefix = "NC-{Y}-{n4}";
        it.invoiceRef = "Rif. fattura ";
        it.dateLabel = "Data:";
        it.orderDateLabel = "Data ordine:";
        it.deliveryDateLabel = "Data consegna:";
        it.validUntil = "Valido fino al";
        it.dueShort = "Scadenza:";
        it.terms = "Pagamento: bonifico a {n} giorni data fattura";
        it.netLabel = "Imponibile";
        it.vatTotalLabel = "Totale IVA";
        it.totalLabel = "Totale";
        it.receiptTitle = "SCONTRINO";
        it.receiptLabel = "Scontrino n. ";
        it.receiptColumns = {"Aliquota", "Imponibile", "IVA", "Totale"};
        it.rateColumns = {"Aliquota IVA", "Imponibile", "Imposta"};
        it.vatWord = "IVA";
        it.items = {"Carta A4", "Raccoglitori", "Toner", "Lampada da tavolo", "Fascette"};
        list.push_back(it);

        Words ar;
        ar.code = "ar";
        ar.currency = "SAR";
        ar.after = " ر.س";
        ar.group = ",";
        ar.decimal = ".";
        // Year first, unlike the other entries; printed replaces the placeholders by name, so
        // their order in the form is free.
        ar.dateForm = "%Y/%m/%d";
        ar.rtl = true;
        // With a single rate, receiptColumns falls back to this one and addAmountLayouts leaves
        // out both two-rate layouts, whose code reads rates[1].
        ar.rates = {"15"};
        ar.vendor = "مؤسسة الريان للقرطاسية";
        ar.street = "شارع الأمير سلطان";
        ar.city = "الدمام";
        ar.legal = "مؤسسة الريان للقرطاسية - سجل تجاري 2050012345 - رأس المال {capital}";
        ar.invoiceTitle = "فاتورة ضريبية";
        ar.invoiceNumberLabel = "رقم الفاتورة:";
        ar.dated = "بتاريخ";
        ar.quoteTitle = "عرض سعر";
        ar.quoteLabel = "عرض سعر رقم ";
        ar.quotePrefix = "QT-{Y}-{n4}";
        ar.deliveryTitle = "سند تسليم";
        ar.deliveryLabel = "سند تسليم رقم ";
        ar.deliveryPrefix = "DN-{n5}";
        ar.creditTitle = "إشعار دائن";
        ar.creditLabel = "رقم الإشعار: ";
        ar.creditPrefix = "CN-{Y}-{n4}";
        ar.invoiceRef = "";
        ar.dateLabel = "التاريخ:";
        ar.orderDateLabel = "تاريخ الطلب:";
        ar.deliveryDateLabel = "تاريخ التسليم:";
        ar.validUntil = "صالح حتى";
        ar.dueShort = "الاستحقاق:";
        ar.terms = "الدفع خلال {n} يوما من تاريخ الفاتورة";
        ar.netLabel = "المجموع بدون ضريبة";
        ar.vatTotalLabel = "مجموع الضريبة";
        ar.totalLabel = "الإجمالي";
        ar.receiptTitle = "إيصال";
        ar.receiptLabel = "رقم الإيصال: ";
        ar.receiptColumns = {"النسبة", "الصافي", "الضريبة", "الإجمالي"};
        // Can stay empty because only rateTable reads these headers, and it is not called for an
        // entry with one rate. Adding a second rate here means filling in three headers as well.
        ar.rateColumns = {};
        ar.vatWord = "ضريبة القيمة المضافة";
        ar.items = {"ورق طباعة", "ملفات", "حبر طابعة", "مصباح مكتب", "أربطة"};
        list.push_back(ar);
        return list;
    }();
    return all;
}

// Fills the placeholders one after another; the inserted digits contain no percent sign, so a
// later step can't match earlier output. With "%d.%m.%Y", 7 March 2025 becomes "07.03.2025".
std::string printed(Day d, const Words& w) {
    std::string out = replaced(w.dateForm, "%d", two(d.day));
    out = replaced(out, "%m", two(d.month));
    return replaced(out, "%Y", std::to_string(d.year));
}

std::string digits(std::int64_t cents, const Words& w) {
    const bool negative = cents < 0;
    // The sign is taken off first because % on a negative number gives a negative remainder in
    // C++, which would spoil the two decimal digits.
    const std::int64_t magnitude = negative ? -cents : cents;
    std::string whole = std::to_string(magnitude / 100);
    // Separators go in from the right, so the positions still to come are not shifted by those
    // already inserted. For 1234567 cents whole is "12345": at starts at 2, giving "12.345" with a
    // dot as group, and the result is "12.345,67". The test at > 0 keeps "123" from getting a
    // leading separator.
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) {
        whole.insert(static_cast<std::size_t>(at), w.group);
    }
    return (negative ? "-" : "") + whole + w.decimal + two(static_cast<int>(magnitude % 100));
}

// The sign comes from digits, so a negative amount has it after a leading symbol: -1250 cents give
// "£-12.50". An overload of the same name, taking a Document, records amounts instead of
// formatting them.
std::string money(std::int64_t cents, const Words& w) {
    return w.before + digits(cents, w) + w.after;
}

// A round share capital as printed: whole units, grouped, no decimals.
std::string capital(std::int64_t units, const Words& w) {
    // Takes whole units, not cents, unlike digits and money: 250000 gives "£250,000" with the
    // English words.
    std::string whole = std::to_string(units);
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) {
        whole.insert(static_cast<std::size_t>(at), w.group);
    }
    return w.before + whole + w.after;
}

// For the page only, turning "5.5" into "5,5" where the decimal sign is a comma; a whole rate such
// as "20" passes through unchanged. The truth keeps the dotted form.
std::string printedRate(const std::string& rate, const Words& w) {
    return replaced(rate, ".", w.decimal);
}

// A day of 2025, from January to November.
Day someDay(Generator& g) {
    // Stopping at day 28 keeps the date valid in February too. The braces make the month drawn
    // before the day, as C++ evaluates a braced list from left to right. Dates counted from this
    // one may leave 2025: 28 November plus 60 days is 27 January 2026.
    return Day{2025, g.between(1, 11), g.between(1, 28)};
}

// Sums in cents of one document, built so that total is exactly net plus vat.
struct Amounts {
    std::int64_t net = 0;
    std::int64_t vat = 0;
    std::int64_t total = 0;
};

// The vendor's block stands at the left and the title ends at x 555, since the last argument of
// put aligns text to the right. groupedNumber prints its own block instead, because one of its
// variants moves the title.
void header(Sheet& sheet, const Words& w, const std::string& title) {
    sheet.put(40, 40, w.vendor, 18, true);
    sheet.put(40, 64, w.street, 9);
    sheet.put(40, 76, w.city, 9);
    sheet.put(555, 40, title, 16, true, true);
}

void legalFooter(Sheet& sheet, const Words& w, Generator& g, double y = 775) {
    // Puts one more sum of money on the page that belongs to no line or total, and does not record
    // it in the truth. It draws from g, so where it is called within a layout is part of the
    // random sequence.
    const std::int64_t units = g.one(std::vector<std::int64_t>{10000, 50000, 100000, 250000});
    sheet.put(40, y, replaced(w.legal, "{capital}", capital(units, w)), 7);
}

// Line items at one rate; returns the net.
std::int64_t items(Sheet& sheet, const Words& w, Generator& g, double& y, int count) {
    // Only the net is summed here; VAT is worked out later by totals on the whole sum, not line by
    // line.
    std::int64_t net = 0;
    for (int i = 0; i < count; ++i) {
        const int quantity = g.between(1, 6);
        // Unit prices run from 3.00 to 400.90. Working in cents makes the line amount an exact
        // product, for example 3 at 1250 cents is 3750, and the net the exact sum of the printed
        // lines.
        const std::int64_t unit = g.between(3, 400) * 100 + g.one(std::vector<int>{0, 50, 90});
        sheet.put(40, y, w.items[static_cast<std::size_t>(i) % w.items.size()]);
        sheet.put(350, y, std::to_string(quantity), 9, false, true);
        sheet.put(450, y, digits(unit, w), 9, false, true);
        sheet.put(555, y, digits(unit * quantity, w), 9, false, true);
        net += unit * quantity;
        // y is the caller's variable, so after the loop it marks the first free row, from which
        // the caller places its totals.
        y += 14;
    }
    return net;
}

// Prints the net, VAT and total rows and returns the same figures, so that the caller records
// exactly what is on the page. A net of 10000 cents at "19" gives 1900 of VAT and a total of
// 11900. The total row sits 16 below the VAT row rather than 14 to set it apart.
Amounts totals(Sheet& sheet, const Words& w, std::int64_t net, const std::string& rate, double y) {
    const std::int64_t vat = vatOf(net, rate);
    sheet.put(340, y, w.netLabel);
    sheet.put(555, y, money(net, w), 9, false, true);
    sheet.put(340, y + 14, w.vatWord + " " + printedRate(rate, w) + " %");
    sheet.put(555, y + 14, money(vat, w), 9, false, true);
    sheet.put(340, y + 30, w.totalLabel, 10, true);
    sheet.put(555, y + 30, money(net + vat, w), 10, true, true);
    return {net, vat, net + vat};
}

// Writes the amount fields of the truth only; vendor, number and dates are set by each layout.
// rate is stored as passed, which lets rateTable give "multi" for a document without a single
// rate.
void money(Document& doc, const Words& w, const Amounts& a, const std::string& rate) {
    doc.truth["net"] = plain(a.net);
    doc.truth["vat"] = plain(a.vat);
    doc.truth["total"] = plain(a.total);
    doc.truth["vat_rate"] = rate;
    doc.truth["currency"] = w.currency;
}

// A quote, a delivery note or a credit note under its own title and number
// label; the delivery note prints the order's date before its own.
void paper(Document& doc, const Words& w, Generator& g, int which) {
    // which is 0 for a quote, 1 for a delivery note and 2 for a credit note. The three conditional
    // chains below must agree on this, as must the kind and layout set at the end.
    Sheet sheet(doc, w.rtl);
    const Day date = someDay(g);
    const std::string& title = which == 0   ? w.quoteTitle
                               : which == 1 ? w.deliveryTitle
                                            : w.creditTitle;
    const std::string& label = which == 0   ? w.quoteLabel
                               : which == 1 ? w.deliveryLabel
                                            : w.creditLabel;
    // Needs the date drawn above, as the pattern may contain the year. The string printed after
    // the label is the one recorded as doc_number.
    const std::string number = g.number(which == 0   ? w.quotePrefix
                                        : which == 1 ? w.deliveryPrefix
                                                     : w.creditPrefix,
                                        date);
    header(sheet, w, title);
    double y = 110;
    // Prints one line of the number and date block and moves y down, so optional lines leave no
    // gap and the order of the calls is the order on the page.
    const auto meta = [&](const std::string& text) {
        sheet.put(330, y, text);
        y += 13;
    };
    // The order is 2 to 12 days older than the note and comes first, so the first date on the page
    // is not the one recorded as doc_date.
    if (which == 1) {
        meta(w.orderDateLabel + " " + printed(minusDays(date, g.between(2, 12)), w));
    }
    meta(label + number);
    meta(w.dateLabel + " " + printed(date, w));
    // The end of validity is printed as a second date but is not put in the truth.
    if (which == 0) {
        meta(w.validUntil + " " + printed(plusDays(date, 30), w));
    }
    // Prints another document's number, built for a date 20 days earlier, next to the credit
    // note's own; only the own number is recorded. An entry with an empty label prints no line and
    // draws no number.
    if (which == 2 && !w.invoiceRef.empty()) {
        meta(w.invoiceRef + g.number("F-{Y}-{n4}", minusDays(date, 20)));
    }
    sheet.put(40, 120, w.code == "ar" ? "شركة المدار للتقنية" : "Orion Events", 10, true);
    double rowY = 220;
    const std::int64_t net = items(sheet, w, g, rowY, g.between(1, 3));
    // A delivery note keeps its priced lines but shows no totals. A quote does show them, yet only
    // the credit note has its amounts recorded, so a quote's truth holds just vendor, number and
    // date.
    if (which != 1) {
        // At most three lines end at 262, so the totals stand at 330; the max matters once more
        // lines are allowed, when the block would move down instead of overlapping them.
        const Amounts a = totals(sheet, w, net, w.rates.front(), std::max(rowY + 20, 330.0));
        if (which == 2) {
            money(doc, w, a, w.rates.front());
        }
    }
    legalFooter(sheet, w, g);
    doc.kind = which == 2 ? "credit_note" : "other";
    doc.layout = which == 0 ? "quote" : which == 1 ? "delivery note" : "credit note";
    doc.truth["vendor"] = w.vendor;
    doc.truth["doc_number"] = number;
    doc.truth["doc_date"] = iso(date);
}

// An invoice whose number is printed in spaced groups or in hyphened
// segments, with its date close by: after the number on its line, on the
// title's row with the number under the title, or in a narrow label column
// where a long number wraps after a hyphen.
void groupedNumber(Document& doc, const Words& w, Generator& g, int variant) {
    Sheet sheet(doc, w.rtl);
    const Day date = someDay(g);
    // Chooses between the two number styles. For a date in March 2025 the spaced form is "2503"
    // and two groups of four digits, the hyphened one "EH-", seven digits and "-2503".
    const bool spaced = g.chance(0.5);
    std::string first;
    std::string second;
    std::string number;
    if (spaced) {
        number = two(date.year % 100) + two(date.month) + " " + g.digitRun(4) + " " + g.digitRun(4);
    } else {
        // first keeps its closing hyphen, so the two parts can be printed on separate lines and
        // still join into the full number that goes into the truth.
        first = "EH-" + std::to_string(g.between(1000000, 9999999)) + "-";
        second = two(date.year % 100) + two(date.month);
        number = first + second;
    }
    const std::string& rate = w.rates.front();
    sheet.put(40, 40, w.vendor, 18, true);
    sheet.put(40, 64, w.street, 9);
    sheet.put(40, 76, w.city, 9);
    double y = 110;
    if (variant == 0) {
        sheet.put(555, 40, w.invoiceTitle, 16, true, true);
        sheet.put(330, y,
                  w.invoiceNumberLabel + " " + number + " " + w.dated + " " + printed(date, w));
    } else if (variant == 1) {
        // The number label ends the title's line; the date stands at the far
        // end of the same row, the number under the title.
        sheet.put(40, 100, w.invoiceTitle + " " + w.invoiceNumberLabel, 14, true);
        sheet.put(555, 100, printed(date, w), 10, false, true);
        sheet.put(40, 120, number, 11);
    } else {
        sheet.put(555, 40, w.invoiceTitle, 16, true, true);
        sheet.put(330, y, w.invoiceNumberLabel);
        if (spaced) {
            // The spaced number stays on one line in this narrow column; only the hyphened one is
            // broken.
            sheet.put(440, y, number);
        } else {
            sheet.put(440, y, first);
            sheet.put(440, y + 11, second);
            // Moves the date row down past the wrapped part: the number starts at 110 and goes on
            // at 121, so the date lands at 135 instead of 124.
            y += 11;
        }
        sheet.put(330, y + 14, w.dateLabel);
        sheet.put(440, y + 14, printed(date, w));
    }
    // The second party's name goes to whichever side the number does not use: variant 1 has the
    // number at the left, the other two have it at 330.
    sheet.put(variant == 1 ? 330 : 40, 140, w.code == "ar" ? "شركة المدار للتقنية" : "Orion Events",
              10, true);
    double rowY = 230;
    const std::int64_t net = items(sheet, w, g, rowY, g.between(1, 3));
    const Amounts a = totals(sheet, w, net, rate, std::max(rowY + 20, 340.0));
    legalFooter(sheet, w, g);
    doc.kind = "invoice";
    doc.layout = std::string(spaced ? "spaced" : "hyphened") + " number " + std::to_string(variant);
    doc.truth["vendor"] = w.vendor;
    doc.truth["doc_number"] = number;
    doc.truth["doc_date"] = iso(date);
    money(doc, w, a, rate);
}

// A till receipt whose VAT is printed as a small table of rate, net, VAT and
// total columns under the total, and whose foot carries the legal mentions
// with the share capital.
void receiptColumns(Document& doc, const Words& w, Generator& g) {
    // A narrow slip, so the positions below differ from the full-page layouts: amounts end at x
    // 245, inside the width of 260.
    doc.width = 260;
    doc.height = 560;
    Sheet sheet(doc, w.rtl);
    const Day date = someDay(g);
    // Prefers the second, reduced rate and falls back to the first where there is only one, so
    // rates[1] is never read out of range.
    const std::string& rate = w.rates.size() > 1 ? w.rates[1] : w.rates[0];
    const std::string number = std::to_string(g.between(1000, 99999));
    sheet.put(20, 30, w.vendor, 13, true);
    sheet.put(20, 48, w.street, 8);
    sheet.put(20, 59, w.city, 8);
    sheet.put(20, 80, w.receiptTitle, 10, true);
    sheet.put(15, 98, w.receiptLabel + number, 8);
    // The time is padded to two digits and printed beside the date, but not recorded.
    sheet.put(15, 109,
              printed(date, w) + "  " + two(g.between(8, 20)) + ":" + two(g.between(0, 59)), 8);
    double y = 130;
    std::int64_t total = 0;
    const int count = g.between(2, 4);
    for (int i = 0; i < count; ++i) {
        // Till prices already include VAT, so they add up to the total, and net and VAT are
        // derived from that total further down.
        const std::int64_t price = g.between(1, 25) * 100 + g.one(std::vector<int>{0, 20, 50, 90});
        sheet.put(15, y, w.items[static_cast<std::size_t>(i) % w.items.size()], 8);
        sheet.put(245, y, digits(price, w), 8, false, true);
        total += price;
        y += 12;
    }
    const std::int64_t hundredths = hundredthsOf(rate);
    // Takes the VAT out of the total, adding half the divisor first so that the integer division
    // rounds to the nearest cent. With a total of 2000 and hundredths at 550, this is (20000000 +
    // 5275) / 10550 = 1896.
    const std::int64_t net = (total * 10000 + (10000 + hundredths) / 2) / (10000 + hundredths);
    // Taken as the remainder rather than computed from the rate, so net and VAT add up to the
    // printed total whatever the rounding: 2000 - 1896 = 104.
    const std::int64_t vat = total - net;
    y += 8;
    sheet.put(15, y, w.totalLabel, 11, true);
    sheet.put(245, y, money(total, w), 11, true, true);
    y += 22;
    // The columns, right-aligned under their headers.
    const double columns[] = {60, 125, 185, 245};
    // Relies on receiptColumns holding four headers, in the order rate, net, VAT, total used for
    // the values below.
    for (std::size_t k = 0; k < 4; ++k) {
        sheet.put(columns[k], y, w.receiptColumns[k], 8, true, true);
    }
    y += 12;
    sheet.put(columns[0], y, printedRate(rate, w) + "%", 8, false, true);
    sheet.put(columns[1], y, digits(net, w), 8, false, true);
    sheet.put(columns[2], y, digits(vat, w), 8, false, true);
    sheet.put(columns[3], y, digits(total, w), 8, false, true);
    y += 24;
    const std::int64_t units = g.one(std::vector<std::int64_t>{10000, 50000, 100000});
    // The legal mentions wrap over two lines of the narrow slip.
    const std::string legal = replaced(w.legal, "{capital}", capital(units, w));
    // Starts a third of the way in, so that an early separator does not leave the first line very
    // short. In the English text the first " - " is at byte 20 and the search starts near byte 30,
    // so the break falls after the registration number.
    const std::size_t cut = legal.find(" - ", legal.size() / 3);
    sheet.put(12, y, legal.substr(0, cut), 6);
    // When no separator is found, cut is npos: substr above has then printed the whole text on one
    // line, and this step is skipped. Otherwise the + 3 drops the separator itself.
    if (cut != std::string::npos) {
        sheet.put(12, y + 9, legal.substr(cut + 3), 6);
    }
    doc.kind = "receipt";
    doc.layout = "receipt with VAT columns";
    doc.truth["vendor"] = w.vendor;
    doc.truth["doc_number"] = number;
    doc.truth["doc_date"] = iso(date);
    money(doc, w, Amounts{net, vat, total}, rate);
}

// An invoice at two rates whose VAT is given as a table of rate, base and
// VAT rows, either under column headers or with the VAT word in each row.
void rateTable(Document& doc, const Words& w, Generator& g, bool wordInRows) {
    Sheet sheet(doc, w.rtl);
    const Day date = someDay(g);
    // Rates at index 0 and 1 are read below, as are three headers when wordInRows is false, so the
    // caller must pass only words that have them.
    const std::string number = g.number("F{Y}-{n4}", date);
    header(sheet, w, w.invoiceTitle);
    sheet.put(330, 110, w.invoiceNumberLabel + " " + number);
    sheet.put(330, 123, w.dateLabel + " " + printed(date, w));
    sheet.put(40, 120, "Orion Events", 10, true);
    double rowY = 220;
    std::int64_t bases[2] = {0, 0};
    // At least two lines are needed: they alternate between the rates, so with two or more both
    // bases are above zero and neither VAT row is empty.
    const int count = g.between(2, 4);
    for (int i = 0; i < count; ++i) {
        const std::size_t r = static_cast<std::size_t>(i) % 2;
        const std::int64_t amount = g.between(3, 600) * 100 + g.one(std::vector<int>{0, 50, 25});
        sheet.put(40, rowY, w.items[static_cast<std::size_t>(i) % w.items.size()]);
        sheet.put(450, rowY, printedRate(w.rates[r], w) + " %", 9, false, true);
        sheet.put(555, rowY, digits(amount, w), 9, false, true);
        bases[r] += amount;
        rowY += 14;
    }
    double y = std::max(rowY + 24, 330.0);
    // Without these headers the rows carry the VAT word themselves, so one of the two always tells
    // what the figures are.
    if (!wordInRows) {
        sheet.put(60, y, w.rateColumns[0], 9, true);
        sheet.put(250, y, w.rateColumns[1], 9, true, true);
        sheet.put(340, y, w.rateColumns[2], 9, true, true);
        y += 13;
    }
    std::int64_t vat = 0;
    for (std::size_t r = 0; r < 2; ++r) {
        // VAT is computed once per rate on its summed base, and the total VAT is the sum of the
        // two printed amounts. Bases of 10000 at 22 and 5000 at 10 give 2200 + 500 = 2700, and a
        // total of 17700.
        const std::int64_t tax = vatOf(bases[r], w.rates[r]);
        vat += tax;
        sheet.put(60, y,
                  (wordInRows ? w.vatWord + " " : std::string()) + printedRate(w.rates[r], w) +
                      " %");
        sheet.put(250, y, digits(bases[r], w), 9, false, true);
        sheet.put(340, y, digits(tax, w), 9, false, true);
        y += 13;
    }
    const std::int64_t net = bases[0] + bases[1];
    y += 14;
    // The labels start at 380, to the right of the rate table, whose last column ends at 340.
    sheet.put(380, y, w.netLabel);
    sheet.put(555, y, money(net, w), 9, false, true);
    sheet.put(380, y + 14, w.vatTotalLabel);
    sheet.put(555, y + 14, money(vat, w), 9, false, true);
    sheet.put(380, y + 30, w.totalLabel, 10, true);
    sheet.put(555, y + 30, money(net + vat, w), 10, true, true);
    legalFooter(sheet, w, g);
    doc.kind = "invoice";
    doc.layout = wordInRows ? "VAT rows" : "VAT rate table";
    doc.truth["vendor"] = w.vendor;
    doc.truth["doc_number"] = number;
    doc.truth["doc_date"] = iso(date);
    // Two rates apply, so "multi" stands in place of a rate, while net and VAT are the sums over
    // both.
    money(doc, w, Amounts{net, vat, net + vat}, "multi");
}

// An invoice that prints an order or delivery date before its own, and
// gives its due date as payment terms in words, under a short label, or in
// a row of dates under their column headers.
void dueDates(Document& doc, const Words& w, Generator& g, int variant) {
    Sheet sheet(doc, w.rtl);
    const Day date = someDay(g);
    // Drawn in all three variants, though only variant 0 prints the number of days; the due date
    // of the others is counted from it as well.
    const int days = g.one(std::vector<int>{14, 30, 45, 60});
    const Day due = plusDays(date, days);
    // 1 to 15 days before the invoice date, so it is never the same day and can't be mistaken for
    // a correct doc_date.
    const Day earlier = minusDays(date, g.between(1, 15));
    const std::string number = g.number("FA{Y}{n4}", date);
    const std::string& rate = w.rates.front();
    header(sheet, w, w.invoiceTitle);
    sheet.put(40, 120, "Orion Events", 10, true);
    double y = 110;
    const auto meta = [&](const std::string& text) {
        sheet.put(330, y, text);
        y += 13;
    };
    if (variant == 2) {
        // Dates in a row under their column headers; the delivery's first.
        const std::string bare = w.deliveryDateLabel.substr(0, w.deliveryDateLabel.find(':'));
        sheet.put(40, 170, w.invoiceNumberLabel, 8, true);
        sheet.put(170, 170, bare, 8, true);
        sheet.put(290, 170, w.dateLabel, 8, true);
        sheet.put(410, 170, w.dueShort, 8, true);
        sheet.put(40, 182, number);
        sheet.put(170, 182, printed(earlier, w));
        sheet.put(290, 182, printed(date, w));
        sheet.put(410, 182, printed(due, w));
    } else {
        // This older date is printed above the invoice's own number and date, so taking the first
        // date on the page gives a wrong doc_date.
        meta((variant == 0 ? w.orderDateLabel : w.deliveryDateLabel) + " " + printed(earlier, w));
        meta(w.invoiceNumberLabel + " " + number);
        meta(w.dateLabel + " " + printed(date, w));
        if (variant == 1) {
            meta(w.dueShort + " " + printed(due, w));
        }
    }
    double rowY = 220;
    const std::int64_t net = items(sheet, w, g, rowY, g.between(1, 3));
    const double ty = std::max(rowY + 20, 340.0);
    const Amounts a = totals(sheet, w, net, rate, ty);
    if (variant == 0) {
        // Here the due date itself is not printed; it follows from the invoice date and the days.
        // An invoice of 10 March 2025 at 30 days has a due_date of 9 April 2025 in the truth. The
        // line sits 30 below the total row.
        sheet.put(40, ty + 60, replaced(w.terms, "{n}", std::to_string(days)));
    }
    legalFooter(sheet, w, g);
    doc.kind = "invoice";
    doc.layout = variant == 0   ? "payment terms in words"
                 : variant == 1 ? "short due label"
                                : "row of dates";
    doc.truth["vendor"] = w.vendor;
    doc.truth["doc_number"] = number;
    doc.truth["doc_date"] = iso(date);
    doc.truth["due_date"] = iso(due);
    money(doc, w, a, rate);
}

} // namespace

// Appends to all and leaves what is already there. An entry with two rates yields twelve
// documents, one with a single rate ten.
void addAmountLayouts(std::vector<Document>& all, unsigned seed) {
    // The arithmetic is unsigned, so a large seed wraps around in a defined way. The same seed
    // starts the generator in the same state.
    Generator g(seed * 7919u + 17u);
    for (const Words& w : allWords()) {
        // Starts again for each language and counts the documents in the order they are drawn, so
        // inserting a layout renumbers the ids after it.
        int index = 0;
        // Runs draw at once, before returning, which is why the callers' lambdas can capture loop
        // variables by reference.
        const auto add = [&](auto&& draw) {
            Document doc;
            doc.language = w.code;
            doc.seed = static_cast<unsigned>(g.between(1, 1 << 30));
            // About 15 in 100 documents get one to three quarter turns. The second draw is made
            // only for those, so the outcome also shifts the sequence for what follows.
            doc.quarterTurns = g.chance(0.15) ? g.between(1, 3) : 0;
            // Gives a skew from -2.00 to 2.00 in steps of 0.01.
            doc.skew = static_cast<double>(g.between(-200, 200)) / 100.0;
            draw(doc);
            // Has to follow draw, which sets doc.kind. The first French document, a quote, becomes
            // "fr-a1-other" and the third "fr-a3-credit_note".
            doc.id = w.code + "-a" + std::to_string(++index) + "-" + doc.kind;
            all.push_back(std::move(doc));
        };
        for (int which = 0; which < 3; ++which) {
            add([&](Document& doc) { paper(doc, w, g, which); });
        }
        for (int variant = 0; variant < 3; ++variant) {
            add([&](Document& doc) { groupedNumber(doc, w, g, variant); });
        }
        add([&](Document& doc) { receiptColumns(doc, w, g); });
        // Keeps entries with a single rate away from rateTable, which reads two rates and, in its
        // first form, the column headers.
        if (w.rates.size() > 1) {
            add([&](Document& doc) { rateTable(doc, w, g, false); });
            add([&](Document& doc) { rateTable(doc, w, g, true); });
        }
        for (int variant = 0; variant < 3; ++variant) {
            add([&](Document& doc) { dueDates(doc, w, g, variant); });
        }
    }
}

} // namespace extraction_bench
