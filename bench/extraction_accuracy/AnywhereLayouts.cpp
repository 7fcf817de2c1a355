/*
 * Builds the benchmark's documents from sellers abroad: it draws till slips, invoices and American
 * receipts onto a sheet and files with each the values a reader should find there. A table of
 * wording feeds the drawing functions, which take random amounts and dates from the generator
 * handed to them, print them and write the same values into the document's truth. The entry point
 * at the end seeds, skews and names each document around that drawing. One generator runs through
 * many documents, so the number and order of draws belong to the output: an extra draw changes the
 * documents drawn after it.
 */
#include "AnywhereLayouts.h"

#include "Layout.h"

#include <cstdint>

namespace extraction_bench {
namespace {

using Strings = std::vector<std::string>;

// What a seller of one language's country prints on its till slips and its
// invoices.
struct Words {
    // Becomes the document's language and the start of its id. It is also compared by value: "de"
    // prints the till's date with dots, and "en" and "in" get additional documents.
    std::string code;
    // Goes into the truth and nowhere on the page, so a wrong code here would count right readings
    // as wrong.
    std::string currency;
    // The language whose business reads these papers: one of another
    // country.
    std::string readBy;
    // The marks that figures() puts between the digits: 1234567 cents come out as 12.345,67 for
    // "de", as 12 345,67 for "fr" and as 12,345.67 for "en".
    std::string group, decimal;
    // Handed to the sheet when it is made, so it holds for the whole page; of the entries below
    // only "ar" sets it.
    bool rtl = false;
    // Each of these is printed as it stands, with its prefix ("Tel.", "USt-IdNr."), since the
    // drawing code puts no label before them. The vendor printed and the vendor filed as truth
    // both come from this one field.
    std::string vendor, street, city, country, phone, vatLine;
    // A percentage without its sign, kept as text: it replaces "{r}" in the labels and is parsed
    // again to work out the tax, so the printed rate and the printed amount come from the same
    // figure.
    std::string rate;
    // The till: its register line ("{date}" the date with a two-digit year,
    // "{time}"), its sum, the card and cash payments and the change, the tax
    // the prices include ("{r}" the rate), its farewell.
    std::string registerLine, sumLabel, cardLabel, cashLabel, changeLabel, includedVAT, farewell;
    // A slip takes its two or three items from the front of this list and wraps around when the
    // list is shorter. It needs at least one item, because the index is taken modulo its length;
    // the same holds for the invoice's services.
    Strings goods;
    // The invoice: its title, number and date labels, its net, VAT ("{r}"),
    // grand total, deposit and remaining labels.
    std::string invoiceTitle, numberLabel, dateLabel, netLabel, vatLabel, totalLabel, depositLabel,
        dueLabel;
    Strings services;
};

// Built once, on the first call, and shared as a constant afterwards. The order of the entries
// matters twice: americanReceipt takes the English number marks by position, allWords()[3], and
// addAnywhereLayouts walks the list with a running generator. An entry put in before the English
// one would move it away from that position, and one put in the middle would change the documents
// of the languages after it. An entry appended at the end does neither.
const std::vector<Words>& allWords() {
    static const std::vector<Words> all = [] {
        std::vector<Words> list;
        Words de;
        de.code = "de";
        de.currency = "EUR";
        de.readBy = "us";
        de.group = ".";
        de.decimal = ",";
        de.vendor = "Getränkemarkt Kühn";
        de.street = "Lindenstraße 21";
        de.city = "33098 Paderborn";
        de.country = "Deutschland";
        de.phone = "Tel. +49 5251 284613";
        de.vatLine = "USt-IdNr. DE814427319";
        de.rate = "19";
        de.registerLine = "Kasse 2 Bon-Nr. 4471 {date} {time}";
        de.sumLabel = "SUMME";
        de.cardLabel = "EC-Karte";
        de.cashLabel = "Gegeben Bar";
        de.changeLabel = "Rückgeld";
        de.includedVAT = "enth. MwSt. {r}%";
        de.farewell = "Vielen Dank für Ihren Einkauf";
        de.goods = {"Apfelschorle 6x1l", "Mineralwasser", "Pfand", "Orangensaft"};
        de.invoiceTitle = "RECHNUNG";
        de.numberLabel = "Rechnungsnummer";
        de.dateLabel = "Rechnungsdatum";
        de.netLabel = "Nettobetrag";
        de.vatLabel = "MwSt. {r} %";
        de.totalLabel = "Gesamtbetrag";
        de.depositLabel = "abzgl. Anzahlung";
        de.dueLabel = "Zu zahlen";
        de.services = {"Webentwicklung", "Wartung Server", "Beratung (Std.)"};
        list.push_back(de);

        Words fr;
        fr.code = "fr";
        fr.currency = "EUR";
        fr.readBy = "de";
        fr.group = " ";
        fr.decimal = ",";
        fr.vendor = "Cave Mercier";
        fr.street = "14 quai Saint-Vincent";
        fr.city = "69001 Lyon";
        fr.country = "France";
        fr.phone = "Tél. +33 4 78 29 51 06";
        fr.vatLine = "TVA FR83404833048";
        fr.rate = "20";
        fr.registerLine = "Caisse 3 Ticket 2291 {date} {time}";
        fr.sumLabel = "TOTAL TTC";
        fr.cardLabel = "CB SANS CONTACT";
        fr.cashLabel = "Espèces";
        fr.changeLabel = "Rendu";
        fr.includedVAT = "dont TVA {r}%";
        fr.farewell = "Merci de votre visite";
        fr.goods = {"Côtes du Rhône", "Crémant de Bourgogne", "Jus de raisin"};
        fr.invoiceTitle = "FACTURE";
        fr.numberLabel = "Facture n°";
        fr.dateLabel = "Date de facture";
        fr.netLabel = "Total HT";
        fr.vatLabel = "TVA {r} %";
        fr.totalLabel = "Total TTC";
        fr.depositLabel = "Acompte versé";
        fr.dueLabel = "Net à payer";
        fr.services = {"Création graphique", "Impression", "Conseil (heures)"};
        list.push_back(fr);

        // Copied from the French entry, so it has to come after the last French field is set. What
        // is not assigned below stays French: the number marks, the rate of 20, the register line,
        // and the labels of the till and the invoice.
        Words ma = fr;
        ma.code = "ma";
        ma.currency = "MAD";
        ma.readBy = "fr";
        ma.vendor = "Librairie Al Andalous";
        ma.street = "18 boulevard Zerktouni";
        ma.city = "20250 Casablanca";
        ma.country = "Maroc";
        ma.phone = "Tél. +212 522 47 18 30";
        ma.vatLine = "ICE 001525639000051";
        ma.goods = {"Cahiers 96 pages", "Stylos bille", "Agenda 2025"};
        list.push_back(ma);

        Words en;
        en.code = "en";
        en.currency = "GBP";
        en.readBy = "fr";
        en.group = ",";
        en.decimal = ".";
        en.vendor = "Millbrook Hardware";
        en.street = "41 Station Road";
        en.city = "Reading RG1 1JX";
        en.country = "United Kingdom";
        en.phone = "Tel +44 118 496 0732";
        en.vatLine = "VAT No. GB 294 7714 52";
        en.rate = "20";
        en.registerLine = "Till 4 Trans 8812 {date} {time}";
        en.sumLabel = "TOTAL";
        en.cardLabel = "VISA DEBIT";
        en.cashLabel = "Cash";
        en.changeLabel = "Change";
        en.includedVAT = "VAT {r}% included";
        en.farewell = "Thank you for shopping with us";
        en.goods = {"Wood screws 4x40", "Wall plugs", "Masking tape", "Sandpaper"};
        en.invoiceTitle = "INVOICE";
        en.numberLabel = "Invoice No.";
        en.dateLabel = "Invoice date";
        en.netLabel = "Subtotal";
        en.vatLabel = "VAT {r}%";
        en.totalLabel = "Total";
        en.depositLabel = "Less deposit paid";
        en.dueLabel = "Balance due";
        en.services = {"Website design", "Hosting (12 months)", "Consulting (hours)"};
        list.push_back(en);

        Words nl;
        nl.code = "nl";
        nl.currency = "EUR";
        nl.readBy = "us";
        nl.group = ".";
        nl.decimal = ",";
        nl.vendor = "Bakkerij De Molen";
        nl.street = "Kerkstraat 12";
        nl.city = "3511 LX Utrecht";
        nl.country = "Nederland";
        nl.phone = "Tel. +31 30 231 4567";
        nl.vatLine = "BTW NL812345678B01";
        nl.rate = "9";
        nl.registerLine = "Kassa 1 Bon 3381 {date} {time}";
        nl.sumLabel = "TOTAAL";
        nl.cardLabel = "PIN";
        nl.cashLabel = "Contant";
        nl.changeLabel = "Wisselgeld";
        nl.includedVAT = "BTW {r}% inbegrepen";
        nl.farewell = "Bedankt voor uw bezoek";
        nl.goods = {"Volkorenbrood", "Krentenbollen", "Appeltaart"};
        nl.invoiceTitle = "FACTUUR";
        nl.numberLabel = "Factuurnummer";
        nl.dateLabel = "Factuurdatum";
        nl.netLabel = "Subtotaal";
        nl.vatLabel = "BTW {r}%";
        nl.totalLabel = "Totaal";
        nl.depositLabel = "Reeds betaald";
        nl.dueLabel = "Te betalen";
        nl.services = {"Ontwerp website", "Onderhoud", "Advies (uren)"};
        list.push_back(nl);

        Words es;
        es.code = "es";
        es.currency = "EUR";
        es.readBy = "en";
        es.group = ".";
        es.decimal = ",";
        es.vendor = "Ferretería Ruiz";
        es.street = "Calle de Alcalá 112";
        es.city = "28009 Madrid";
        es.country = "España";
        es.phone = "Tel. +34 914 31 27 65";
        es.vatLine = "NIF ESB84117250";
        es.rate = "21";
        es.registerLine = "Caja 2 Ticket 5520 {date} {time}";
        es.sumLabel = "TOTAL";
        es.cardLabel = "TARJETA";
        es.cashLabel = "Efectivo";
        es.changeLabel = "Cambio";
        es.includedVAT = "IVA {r}% incluido";
        es.farewell = "Gracias por su compra";
        es.goods = {"Tornillos 4x40", "Cinta americana", "Brocha 50 mm"};
        es.invoiceTitle = "FACTURA";
        es.numberLabel = "Factura n.º";
        es.dateLabel = "Fecha de factura";
        es.netLabel = "Base imponible";
        es.vatLabel = "IVA {r}%";
        es.totalLabel = "Total factura";
        es.depositLabel = "Anticipo pagado";
        es.dueLabel = "Importe a pagar";
        es.services = {"Diseño web", "Mantenimiento", "Consultoría (horas)"};
        list.push_back(es);

        Words it;
        it.code = "it";
        it.currency = "EUR";
        it.readBy = "us";
        it.group = ".";
        it.decimal = ",";
        it.vendor = "Cartoleria Bruni";
        it.street = "Via Garibaldi 27";
        it.city = "10122 Torino";
        it.country = "Italia";
        it.phone = "Tel. +39 011 562 3380";
        it.vatLine = "P.IVA IT07643520015";
        it.rate = "22";
        it.registerLine = "Cassa 1 Scontrino 0412 {date} {time}";
        it.sumLabel = "TOTALE";
        it.cardLabel = "BANCOMAT";
        it.cashLabel = "Contanti";
        it.changeLabel = "Resto";
        it.includedVAT = "di cui IVA {r}%";
        it.farewell = "Grazie per l'acquisto";
        it.goods = {"Quaderno A4", "Penne gel", "Raccoglitore"};
        it.invoiceTitle = "FATTURA";
        it.numberLabel = "Fattura n.";
        it.dateLabel = "Data fattura";
        it.netLabel = "Imponibile";
        it.vatLabel = "IVA {r}%";
        it.totalLabel = "Totale documento";
        it.depositLabel = "Acconto versato";
        it.dueLabel = "Netto a pagare";
        it.services = {"Sviluppo web", "Assistenza", "Consulenza (ore)"};
        list.push_back(it);

        Words ar;
        ar.code = "ar";
        ar.currency = "SAR";
        ar.readBy = "en";
        ar.group = ",";
        ar.decimal = ".";
        ar.rtl = true;
        ar.vendor = "مكتبة الواحة";
        ar.street = "طريق الملك فهد";
        ar.city = "الرياض 12271";
        ar.country = "المملكة العربية السعودية";
        ar.phone = "هاتف +966 11 465 2290";
        ar.vatLine = "الرقم الضريبي 300011122200003";
        ar.rate = "15";
        ar.registerLine = "صندوق 2 فاتورة 7712 {date} {time}";
        ar.sumLabel = "المجموع";
        ar.cardLabel = "مدى";
        ar.cashLabel = "نقدا";
        ar.changeLabel = "الباقي";
        ar.includedVAT = "شامل ضريبة القيمة المضافة {r}%";
        ar.farewell = "شكرا لزيارتكم";
        ar.goods = {"دفتر", "أقلام", "حقيبة"};
        ar.invoiceTitle = "فاتورة ضريبية";
        ar.numberLabel = "رقم الفاتورة";
        ar.dateLabel = "تاريخ الفاتورة";
        ar.netLabel = "المجموع قبل الضريبة";
        ar.vatLabel = "ضريبة القيمة المضافة {r}%";
        ar.totalLabel = "الإجمالي";
        ar.depositLabel = "دفعة مقدمة";
        ar.dueLabel = "المبلغ المستحق";
        ar.services = {"تصميم موقع", "صيانة", "استشارات"};
        list.push_back(ar);

        // Copied from the English entry for its number marks and most of its labels. A field added
        // to Words and set for English therefore reaches this entry too, unless it is given its
        // own value here, as the tax labels are ("GST" in place of "VAT").
        Words in = en;
        in.code = "in";
        in.currency = "INR";
        in.readBy = "fr";
        in.vendor = "Sharma Stationers";
        in.street = "14 MG Road";
        in.city = "Bengaluru 560001";
        in.country = "India";
        in.phone = "Ph. +91 80 2558 4411";
        in.vatLine = "GSTIN 29AAGCS4471K1Z5";
        in.rate = "18";
        in.registerLine = "Counter 1 Bill 3301 {date} {time}";
        in.cardLabel = "CARD";
        in.includedVAT = "GST {r}% included";
        in.goods = {"Notebook A5", "Gel pens", "Box file"};
        in.depositLabel = "Less advance paid";
        in.vatLabel = "GST {r}%";
        list.push_back(in);
        return list;
    }();
    return all;
}

// Whole cents as the seller prints them: grouped by threes, its marks, no
// currency.
std::string figures(std::int64_t cents, const Words& w) {
    std::string whole = std::to_string(cents / 100);
    // Works from the right, so that a mark already put in does not shift the places still to come:
    // the digits "1234567" become "1234.567" at 4 and then "1.234.567" at 1. Stopping at 0 keeps a
    // mark from standing before the first digit of "123". The index is signed because one or two
    // digits make it start below zero.
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) {
        whole.insert(static_cast<std::size_t>(at), w.group);
    }
    // Expects an amount of zero or more: with a negative one the remainder would carry a sign of
    // its own and the minus would count as a digit in the grouping. The amounts printed by the
    // functions below are never negative.
    return whole + w.decimal + two(static_cast<int>(cents % 100));
}

// The tax already contained in a gross total, as a till prints it. The net is the total divided by
// one plus the rate, in integers with the rate in hundredths of a percent; half the divisor is
// added first, so that the division rounds to the nearest cent. At 19 percent a total of 1190
// gives (11900000 + 5950) / 11900 = 1000 net and so 190 of tax. Taking the tax as the remainder
// makes net and tax add up to the total whatever the rounding did.
std::int64_t includedVATOf(std::int64_t total, const std::string& rate) {
    const std::int64_t hundredths = hundredthsOf(rate);
    const std::int64_t net = (total * 10000 + (10000 + hundredths) / 2) / (10000 + hundredths);
    return total - net;
}

// A till slip of the seller's country, read abroad: no currency printed, its
// country in its address and telephone number, its date with a two-digit
// year beside the register and the time, its sum on the line under its
// label and the payment after it. A titled one heads its slip with the
// language's invoice title and number, as the law names every sale's slip in
// some countries; it leaves its telephone out to keep the title near the top.
void tillAbroad(Document& doc, const Words& w, Generator& g, bool titled = false) {
    // The x positions used below, 15 for labels and 245 for amounts, belong to this width of 260;
    // a change of one calls for a change of the others.
    doc.width = 260;
    doc.height = 520;
    Sheet sheet(doc, w.rtl);
    const double mid = doc.width / 2;
    const auto centred = [&](double y, const std::string& text, double size = 8,
                             bool bold = false) {
        // Half the text's estimated width, taken off the middle to find where it starts: "Cave
        // Mercier", 12 bytes at size 14, gives about 45 and starts near x 85. The length counts
        // bytes, so accented and Arabic letters weigh more than plain ones. The floor of 10 keeps
        // a long line from starting off the page.
        const double estimate = static_cast<double>(text.size()) * size * 0.27;
        sheet.put(std::max(10.0, mid - estimate), y, text, size, bold);
    };
    centred(30, w.vendor, 14, true);
    centred(50, w.street);
    centred(61, w.city);
    centred(72, w.country);
    // The two headings differ in height as well as in content: the titled one puts its title at 95
    // and its number at 108, which is why its register line starts at 120 and the plain one's at
    // 114. Another line in either heading means moving that start too.
    if (titled) {
        centred(83, w.vatLine, 7);
        centred(95, w.invoiceTitle, 10, true);
    } else {
        centred(83, w.phone);
        centred(94, w.vatLine, 7);
    }
    // Days stop at 28, which every month has. Days up to the twelfth are allowed, so a slip may
    // print 05/03/25, which taken alone could mean 5 March or May 3; the truth holds the day-first
    // reading.
    const Day date{2025, g.between(1, 11), g.between(1, 28)};
    const std::string shortDate = two(date.day) + (w.code == "de" ? "." : "/") + two(date.month) +
                                  (w.code == "de" ? "." : "/") + two(date.year % 100);
    const std::string time = two(g.between(8, 20)) + ":" + two(g.between(0, 59));
    double y = 114;
    if (titled) {
        sheet.put(15, 108, w.numberLabel + " " + g.digitRun(5), 8);
        y = 120;
    }
    sheet.put(15, y, replaced(replaced(w.registerLine, "{date}", shortDate), "{time}", time), 8);
    y += 24;
    std::int64_t total = 0;
    const int count = g.between(2, 3);
    for (int i = 0; i < count; ++i) {
        // Prices are whole cents between 100 and 1999, so the sum printed below is exactly the sum
        // of the items, with no rounding between them.
        const std::int64_t price = g.between(1, 19) * 100 + g.one(std::vector<int>{0, 29, 49, 99});
        sheet.put(15, y, w.goods[static_cast<std::size_t>(i) % w.goods.size()], 8);
        sheet.put(245, y, figures(price, w), 8, false, true);
        total += price;
        y += 12;
    }
    y += 8;
    sheet.put(15, y, w.sumLabel, 11, true);
    y += 14;
    sheet.put(245, y, figures(total, w), 11, true, true);
    y += 18;
    if (g.chance(0.5)) {
        sheet.put(15, y, w.cardLabel, 8);
        sheet.put(245, y, figures(total, w), 8, false, true);
    } else {
        // Cash is the next full ten above the total: 1250 is paid with 2000 and gets 750 back. A
        // total already on a full ten moves up as well, 2000 to 3000, so the change is never zero
        // and the cash given is always larger than the sum. The largest figure on such a slip is
        // thus not its total.
        const std::int64_t tendered = (total / 1000 + 1) * 1000;
        sheet.put(15, y, w.cashLabel, 8);
        sheet.put(245, y, figures(tendered, w), 8, false, true);
        y += 12;
        sheet.put(15, y, w.changeLabel, 8);
        sheet.put(245, y, figures(tendered - total, w), 8, false, true);
    }
    y += 18;
    sheet.put(15, y, replaced(w.includedVAT, "{r}", w.rate), 8);
    sheet.put(245, y, figures(includedVATOf(total, w.rate), w), 8, false, true);
    centred(y + 22, w.farewell);

    // A titled slip is still filed as a receipt, so a classifier that goes by the invoice title
    // alone is counted wrong on it.
    doc.kind = "receipt";
    doc.layout = titled ? "till abroad, titled as an invoice" : "till abroad";
    doc.truth["kind"] = "receipt";
    doc.truth["vendor"] = w.vendor;
    doc.truth["doc_date"] = iso(date);
    doc.truth["total"] = plain(total);
    doc.truth["currency"] = w.currency;
}

// An invoice of the seller's country to a business abroad: the addressee's
// block, with its own VAT number, heads the page in large type above the
// issuer's smaller one; no currency printed; the totals in a column of their
// own or each on the line under its label; a deposit already paid taken off
// the grand total.
void invoiceAbroad(Document& doc, const Words& w, Generator& g, bool totalsUnderLabels) {
    Sheet sheet(doc, w.rtl);
    const Business reader = businessFor(w.readBy);
    // The last branch catches every country that is not named, here and for the town below. A new
    // value of readBy in the table whose business sits elsewhere needs a branch in both, or its
    // address would say United Kingdom and Leeds.
    const std::string readerCountry = reader.country == "US"   ? "United States"
                                      : reader.country == "FR" ? "France"
                                      : reader.country == "DE" ? "Deutschland"
                                                               : "United Kingdom";
    const std::string readerTown = reader.country == "US"   ? "Austin, TX 78701"
                                   : reader.country == "FR" ? "69002 Lyon"
                                   : reader.country == "DE" ? "10115 Berlin"
                                                            : "Leeds LS1 4AP";
    sheet.put(40, 40, reader.legalName, 16, true);
    sheet.put(40, 60, "5 Victor Hugo Street", 9);
    sheet.put(40, 72, readerTown + ", " + readerCountry, 9);
    // A business without a VAT number leaves this line blank. Nothing moves up, because the
    // issuer's block starts at a fixed height of 120.
    if (!reader.vatNumber.empty()) {
        sheet.put(40, 84, reader.vatNumber, 9);
    }
    sheet.put(555, 120, w.vendor, 11, true, true);
    sheet.put(555, 134, w.street, 8, false, true);
    sheet.put(555, 145, w.city + ", " + w.country, 8, false, true);
    sheet.put(555, 156, w.phone, 8, false, true);
    sheet.put(555, 167, w.vatLine, 8, false, true);
    sheet.put(40, 200, w.invoiceTitle, 16, true);
    // The day lies past the twelfth, so the date printed below, day first with dots, has just one
    // possible reading, unlike many of the tills' dates.
    const Day date{2025, g.between(1, 11), g.between(13, 28)};
    const std::string number = g.number("{Y}-{n4}", date);
    sheet.put(40, 226, w.numberLabel + " " + number);
    sheet.put(40, 239,
              w.dateLabel + " " + two(date.day) + "." + two(date.month) + "." +
                  std::to_string(date.year));
    double y = 280;
    std::int64_t net = 0;
    const int count = g.between(1, 3);
    for (int i = 0; i < count; ++i) {
        // Amounts run from 50.00 to 1000.00 in steps of 25.00, which keeps the net a whole number
        // of units before the tax is added.
        const std::int64_t amount = g.between(2, 40) * 2500;
        sheet.put(40, y, w.services[static_cast<std::size_t>(i) % w.services.size()]);
        sheet.put(555, y, figures(amount, w), 9, false, true);
        net += amount;
        y += 14;
    }
    const std::int64_t vat = vatOf(net, w.rate);
    const std::int64_t total = net + vat;
    // The deposit is three tenths of the total, cut down to whole units by dividing by 100 and
    // multiplying back. A net of 15000 at 19 percent makes a total of 17850; three tenths are
    // 5355, so 5300 is paid and 12550 remains. The order of the integer steps matters, since
    // dividing first would lose cents earlier.
    const std::int64_t paid = total * 3 / 10 / 100 * 100;
    y += 20;
    // Prints one label with its amount and moves y on, so the order of the calls below is the
    // order on the page. Under labels a row takes 29 units, 13 down to the amount and 16 to the
    // next label; in a column it takes 15.
    const auto row = [&](const std::string& label, std::int64_t cents, bool bold) {
        if (totalsUnderLabels) {
            sheet.put(340, y, label, 9, bold);
            y += 13;
            sheet.put(555, y, figures(cents, w), 9, bold, true);
            y += 16;
        } else {
            sheet.put(340, y, label, 9, bold);
            sheet.put(555, y, figures(cents, w), 9, bold, true);
            y += 15;
        }
    };
    row(w.netLabel, net, false);
    row(replaced(w.vatLabel, "{r}", w.rate), vat, false);
    row(w.totalLabel, total, true);
    row(w.depositLabel, paid, false);
    row(w.dueLabel, total - paid, true);

    doc.kind = "invoice";
    doc.layout = totalsUnderLabels ? "invoice abroad, totals under labels"
                                   : "invoice abroad, totals in a column";
    doc.truth["kind"] = "invoice";
    doc.truth["vendor"] = w.vendor;
    doc.truth["doc_date"] = iso(date);
    doc.truth["doc_number"] = number;
    doc.truth["net"] = plain(net);
    doc.truth["vat"] = plain(vat);
    // The truth is the grand total, before the deposit is taken off. The amount still due stands
    // last and in bold, so a reader that settles for the last or the boldest figure picks a
    // different number.
    doc.truth["total"] = plain(total);
    doc.truth["currency"] = w.currency;
}

// A receipt from the United States: a bare dollar sign, the date month first.
// Without its address, only the date's order (a day past the twelfth) tells
// where it was rung up.
void americanReceipt(Document& doc, Generator& g, bool addressed = true) {
    doc.width = 260;
    doc.height = 520;
    Sheet sheet(doc, false);
    sheet.put(70, 30, "Cascade Market", 14, true);
    if (addressed) {
        sheet.put(70, 50, "1820 Pine Street", 8);
        sheet.put(70, 61, "Seattle, WA 98101", 8);
    }
    sheet.put(70, 72, "(206) 555-0143", 8);
    // With an address, month and day both stay within twelve: 3/7/2025 may be March 7 or 3 July,
    // and the place has to settle it. The days past the twelfth of the other form allow one order
    // only.
    const Day date{2025, g.between(1, 12), addressed ? g.between(1, 12) : g.between(13, 28)};
    sheet.put(15, 92,
              std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
                  std::to_string(date.year) + " " + std::to_string(g.between(1, 12)) + ":" +
                  two(g.between(0, 59)) + " PM",
              8);
    double y = 114;
    std::int64_t subtotal = 0;
    for (const std::string item : {"ORGANIC BANANAS", "SOURDOUGH LOAF", "OAT MILK"}) {
        const std::int64_t price = g.between(1, 9) * 100 + g.one(std::vector<int>{29, 49, 99});
        sheet.put(15, y, item, 8);
        // Borrows the English entry for its comma and dot alone; the dollar sign is put before the
        // figure here, and that entry's own currency plays no part.
        sheet.put(245, y, "$" + figures(price, allWords()[3]), 8, false, true);
        subtotal += price;
        y += 12;
    }
    // A tax of 10.25 percent added on top, cut down to the cent: a subtotal of 1497 gives 153 and
    // a total of 1650. The total is the sum of the two printed figures, so the slip adds up in
    // spite of the cut.
    const std::int64_t tax = subtotal * 1025 / 10000;
    const std::int64_t total = subtotal + tax;
    y += 8;
    sheet.put(15, y, "SUBTOTAL", 8);
    sheet.put(245, y, "$" + figures(subtotal, allWords()[3]), 8, false, true);
    y += 12;
    sheet.put(15, y, "SALES TAX", 8);
    sheet.put(245, y, "$" + figures(tax, allWords()[3]), 8, false, true);
    y += 14;
    sheet.put(15, y, "TOTAL", 11, true);
    sheet.put(245, y, "$" + figures(total, allWords()[3]), 11, true, true);
    y += 16;
    sheet.put(15, y, "VISA", 8);
    sheet.put(245, y, "$" + figures(total, allWords()[3]), 8, false, true);
    y += 12;
    sheet.put(15, y, "AUTH CODE " + g.digitRun(6), 8);

    doc.kind = "receipt";
    doc.layout = addressed ? "american receipt" : "american receipt, no address";
    doc.truth["kind"] = "receipt";
    doc.truth["vendor"] = "Cascade Market";
    doc.truth["doc_date"] = iso(date);
    doc.truth["total"] = plain(total);
    doc.truth["currency"] = "USD";
}

} // namespace

// Appends four documents for each language, a few more for the English and Indian entries, and
// then one titled slip for each language. Documents already in the list are left as they are.
void addAnywhereLayouts(std::vector<Document>& all, unsigned seed) {
    // Each generator here has a multiplier and offset of its own, so that one seed starts them at
    // different values. The arithmetic is unsigned and wraps around, so a large seed is no error.
    Generator g(seed * 104729u + 31u);
    for (const Words& w : allWords()) {
        int index = 0;
        // Does what is common to the documents drawn from g. The language, reader, seed and skew
        // (-1.5 to 1.5) are set before the drawing, so the drawing can replace them; the id is
        // made after it because it ends in the kind, which the drawing sets. The index counts
        // within one language and gives ids such as "de-w1-receipt" and "de-w3-invoice".
        const auto add = [&](auto&& draw) {
            Document doc;
            doc.language = w.code;
            doc.readBy = w.readBy;
            doc.seed = static_cast<unsigned>(g.between(1, 1 << 30));
            doc.skew = static_cast<double>(g.between(-150, 150)) / 100.0;
            draw(doc);
            doc.id = w.code + "-w" + std::to_string(++index) + "-" + doc.kind;
            all.push_back(std::move(doc));
        };
        add([&](Document& doc) { tillAbroad(doc, w, g); });
        add([&](Document& doc) { tillAbroad(doc, w, g); });
        add([&](Document& doc) { invoiceAbroad(doc, w, g, false); });
        add([&](Document& doc) { invoiceAbroad(doc, w, g, true); });
        if (w.code == "en" || w.code == "in") {
            // Their numeric dates read day first by a business that writes
            // the month first.
            add([&](Document& doc) {
                tillAbroad(doc, w, g);
                // Has to follow the drawing function or at least run inside this lambda: add() has
                // already put in the table's reader, and this replaces it.
                doc.readBy = "us";
            });
        }
        if (w.code == "en") {
            add([&](Document& doc) {
                americanReceipt(doc, g);
                doc.readBy = "fr";
            });
            // Drawn from a generator of its own, so that the documents
            // above stay the same.
            Generator own(seed * 7919u + 17u);
            // Repeats the steps of add() by hand, because add() takes the seed and skew from g. It
            // still counts the shared index on, so its id does not repeat that of the American
            // receipt before it.
            Document doc;
            doc.language = w.code;
            doc.readBy = "fr";
            doc.seed = static_cast<unsigned>(own.between(1, 1 << 30));
            doc.skew = static_cast<double>(own.between(-150, 150)) / 100.0;
            americanReceipt(doc, own, false);
            doc.id = w.code + "-w" + std::to_string(++index) + "-" + doc.kind;
            all.push_back(std::move(doc));
        }
    }
    // Till slips titled as invoices, drawn from a generator of their own after
    // every other document, so that those stay the same.
    Generator titledTills(seed * 6151u + 7u);
    for (const Words& w : allWords()) {
        Document doc;
        doc.language = w.code;
        doc.readBy = w.readBy;
        doc.seed = static_cast<unsigned>(titledTills.between(1, 1 << 30));
        doc.skew = static_cast<double>(titledTills.between(-150, 150)) / 100.0;
        tillAbroad(doc, w, titledTills, true);
        // No index is needed here: the loop makes one such slip for each language, and
        // "titled-till" sets its id apart from those above.
        doc.id = w.code + "-titled-till-" + doc.kind;
        all.push_back(std::move(doc));
    }
}

} // namespace extraction_bench
