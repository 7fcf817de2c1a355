/*
 * Builds a synthetic set of invoices, credit notes, receipts and bank statements, where each
 * Document carries both what is drawn on its page and the values it should be read as. documents()
 * walks the table in languages() with one seeded Generator, sets a document's id, seed and tilt,
 * then hands it to invoice(), receipt() or statement(). Those draw through a Sheet and fill
 * doc.truth from the same local values. The draws form one sequence, so a draw added, removed or
 * moved changes what comes after it. addHardLayouts() therefore runs on its own generator and
 * appends after the main loop.
 */
#include "Documents.h"

#include "AmountLayouts.h"
#include "AnywhereLayouts.h"
#include "Layout.h"
#include "PartyLayouts.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string_view>

namespace extraction_bench {
namespace {

using Strings = std::vector<std::string>;

// A business as a page shows it. The truth records name, the trade name from the head of the page,
// while legal is printed only at the foot, as a second and often longer form of the same business.
struct Company {
    // The name printed large at the top, and the legal name of the footer.
    std::string name;
    std::string legal;
    std::string street;
    std::string city;
};

// What one language prints: its words, number and date forms, and the
// companies and goods of its documents.
struct Language {
    // Keys the lookups in ratesByLanguage(), hardWords(), ibanCountry(), ibanLength(),
    // businessFor() and the till words of receipt(). They all use at(), so a new code without its
    // row throws std::out_of_range at the first lookup. taxID() compares it branch by branch
    // instead, and a code without a branch there falls through to the last form.
    std::string code;
    // The ISO code recorded in the truth. The pages drawn here show the marks in before and after
    // instead, so "MAD" has to be recognised from " DH".
    std::string currency;
    // The currency as printed: before or after the amount.
    std::string before;
    // Each language fills one of the two and leaves the other empty. The space belongs to the mark
    // itself: " €" gives "12,00 €" while "£" gives "£12.00".
    std::string after;
    std::string group;
    std::string decimal;
    // Handed to the Sheet when a page is opened. The drawing functions use the same coordinates
    // for both directions and never mirror anything themselves.
    bool rtl = false;
    // Twelve entries from January on, in both lists. printed() indexes them with month - 1 and no
    // bounds check, so a shorter list would be read past its end.
    Strings months;      // full names
    Strings shortMonths; // abbreviations as printed, with their dot if any
    // Date forms: 0 numeric, 1 long, 2 abbreviated; "%d", "%m", "%Y", "%B", "%b", "%e".
    Strings dateForms;
    // Where a field is a list, one entry is drawn per document, so the lists must not be empty.
    // Changing the length of a list changes what the same seed picks from it.
    Strings invoiceTitle, creditTitle, receiptTitle, statementTitle;
    // The receipt labels carry their own trailing space, because receipt() joins label and number
    // directly. The invoice and credit note labels may end either way, since invoice() adds a
    // space where one is needed.
    Strings numberLabel, creditNumberLabel, receiptNumberLabel;
    // An empty string among the customer labels is a valid choice: the customer's name is then
    // printed with no label above it.
    Strings dateLabel, dueLabel, customerLabel;
    Strings netLabel, totalLabel;
    // "{r}" the rate, "{b}" the base.
    std::string vatLabel, vatOnBase, vatIncluded;
    std::string depositLabel, remainingLabel;
    Strings vatNumberLabel;
    // Empty means that accounts here have no IBAN. invoice() then leaves the IBAN blank, footer()
    // omits its line and documents() skips the bank statement, which together keep ibanCountry()
    // and ibanLength() from being asked for a missing row.
    std::string ibanLabel;
    // "{from}", "{to}".
    Strings periodLine;
    std::string opening, closing, statementDate;
    // Exactly four entries in this order, since invoice() reads them by index to head its four
    // table columns.
    Strings columns; // description, quantity, unit price, amount
    Strings services, goods;
    std::vector<Company> vendors;
    Company bank;
    // Whole patterns rather than prefixes: Generator::number() receives one together with the
    // document's date and returns the complete document number.
    Strings numberPrefixes;
    // Empty prints no delivery reference and makes no draw for it, because invoice() tests for
    // emptiness before it calls chance().
    std::string deliveryRef;
    std::string paymentWords;
};

// Built once, on the first call, and kept for the life of the program, so the references handed
// out by callers such as addHardLayouts() stay valid. The order of the list is part of the result:
// documents() consumes one generator in this order, and a language put in the middle would change
// the documents of those behind it.
const std::vector<Language>& languages() {
    static const std::vector<Language> all = [] {
        std::vector<Language> list;
        Language fr;
        fr.code = "fr";
        fr.currency = "EUR";
        fr.after = " €";
        fr.group = " ";
        fr.decimal = ",";
        fr.months = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                     "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
        fr.shortMonths = {"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                          "juil.", "août",  "sept.", "oct.", "nov.", "déc."};
        fr.dateForms = {"%d/%m/%Y", "%e %B %Y", "%e %b %Y"};
        fr.invoiceTitle = {"FACTURE", "Facture"};
        fr.creditTitle = {"AVOIR", "Facture d'avoir"};
        fr.receiptTitle = {"TICKET DE CAISSE", "REÇU"};
        fr.statementTitle = {"RELEVÉ DE COMPTE"};
        fr.numberLabel = {"N° de facture :", "Facture n° ", "Numéro de facture :", "Facture N°"};
        fr.creditNumberLabel = {"Avoir n° ", "N° d'avoir :"};
        fr.receiptNumberLabel = {"Ticket n° ", "Reçu n° "};
        fr.dateLabel = {"Date :", "Date de facture :", "Date d'émission :"};
        fr.dueLabel = {"Échéance :", "Date d'échéance :"};
        fr.customerLabel = {"Client :", "Facturé à :", "Destinataire :", ""};
        fr.netLabel = {"Total HT", "Montant HT", "Sous-total HT"};
        fr.totalLabel = {"Total TTC", "Montant TTC"};
        fr.vatLabel = "TVA {r} %";
        fr.vatOnBase = "TVA {r} % sur {b}";
        fr.vatIncluded = "dont TVA {r} %";
        fr.depositLabel = "Acompte versé";
        fr.remainingLabel = "Reste à payer";
        fr.vatNumberLabel = {"N° TVA intracom. :", "TVA :"};
        fr.ibanLabel = "IBAN :";
        fr.periodLine = {"Période du {from} au {to}", "Prestation du {from} au {to}",
                         "Période : {month}", "Prestation du 1er au {to}"};
        fr.opening = "Solde initial";
        fr.closing = "Nouveau solde";
        fr.statementDate = "Date du relevé :";
        fr.columns = {"Désignation", "Qté", "P.U. HT", "Montant HT"};
        fr.services = {"Développement site web", "Maintenance mensuelle", "Hébergement annuel",
                       "Formation équipe",       "Conseil stratégique",   "Licence logiciel",
                       "Impression flyers A5",   "Reliure documents"};
        fr.goods = {"Café crème",   "Croissant",        "Sandwich jambon", "Eau minérale 50cl",
                    "Salade César", "Tarte aux pommes", "Jus d'orange"};
        fr.vendors = {
            {"Imprimerie Lambert", "Imprimerie Lambert SARL", "12 rue des Lilas", "75011 Paris"},
            {"Moreau Conseil", "Cabinet Moreau Conseil SAS", "4 place Bellecour", "69002 Lyon"},
            {"Net Services", "Net Services SARL au capital de 8 000 €", "27 avenue Jean Jaurès",
             "31000 Toulouse"},
            {"Boulangerie du Marché", "SARL Boulangerie du Marché", "3 place du Marché",
             "44000 Nantes"},
            {"Studio Graphique Hélix", "Hélix Création EURL", "88 boulevard Voltaire",
             "13001 Marseille"}};
        fr.bank = {"Banque Atlantique", "Banque Atlantique SA", "1 quai de la Fosse",
                   "44000 Nantes"};
        fr.numberPrefixes = {"F-{Y}-{n4}", "FA{Y}{n4}", "{Y}/{n3}", "FAC-{n5}"};
        fr.deliveryRef = "Bon de livraison : BL-{y}-{m}-{n4}";
        fr.paymentWords = "Paiement par virement";
        list.push_back(fr);

        // A full copy of the French entry with the currency, names, goods and number patterns
        // replaced. Labels, months, date forms and number marks are shared, so an edit to the
        // French words above changes the Moroccan documents as well.
        Language ma = fr;
        ma.code = "ma";
        ma.currency = "MAD";
        ma.after = " DH";
        ma.vendors = {
            {"Imprimerie Al Amal", "Imprimerie Al Amal SARL", "15 rue Ibn Batouta", "Casablanca"},
            {"Librairie Atlas", "Librairie Atlas SARL AU", "Avenue Mohammed V", "Rabat"},
            {"Café Zerktouni", "Société Zerktouni Restauration SARL", "112 boulevard Zerktouni",
             "Casablanca"},
            {"Nour Informatique", "Nour Informatique SARL", "7 rue de Fès", "Tanger"}};
        ma.bank = {"Banque Al Maghrib Crédit", "Banque Al Maghrib Crédit SA", "Boulevard Hassan II",
                   "Casablanca"};
        ma.services = {"Maintenance informatique", "Impression catalogues", "Location matériel",
                       "Développement application", "Formation bureautique"};
        ma.goods = {"Thé à la menthe", "Msemen", "Jus d'orange pressé", "Café noir",
                    "Eau minérale Sidi Ali"};
        ma.numberPrefixes = {"FA{Y}-{n4}", "{n4}/{Y}", "F{n5}"};
        list.push_back(ma);

        Language en;
        en.code = "en";
        en.currency = "GBP";
        en.before = "£";
        en.group = ",";
        en.decimal = ".";
        en.months = {"January", "February", "March",     "April",   "May",      "June",
                     "July",    "August",   "September", "October", "November", "December"};
        en.shortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        en.dateForms = {"%d/%m/%Y", "%e %B %Y", "%d-%b-%Y"};
        en.invoiceTitle = {"INVOICE", "Tax Invoice"};
        en.creditTitle = {"CREDIT NOTE"};
        en.receiptTitle = {"RECEIPT"};
        en.statementTitle = {"STATEMENT OF ACCOUNT"};
        en.numberLabel = {"Invoice No:", "Invoice number", "Invoice #"};
        en.creditNumberLabel = {"Credit note no:", "Credit Note #"};
        en.receiptNumberLabel = {"Receipt no. ", "Receipt #"};
        en.dateLabel = {"Date:", "Invoice date:", "Date of issue:"};
        en.dueLabel = {"Due date:", "Payment due:"};
        en.customerLabel = {"Bill to:", "Invoice to:", "Customer:", ""};
        en.netLabel = {"Subtotal", "Net amount", "Total excl. VAT"};
        en.totalLabel = {"Total", "Total amount", "Invoice total"};
        en.vatLabel = "VAT {r}%";
        en.vatOnBase = "VAT {r}% on {b}";
        en.vatIncluded = "incl. VAT {r}%";
        en.depositLabel = "Deposit paid";
        en.remainingLabel = "Amount due";
        en.vatNumberLabel = {"VAT Reg No:", "VAT No."};
        en.ibanLabel = "IBAN:";
        en.periodLine = {"Service period: {from} - {to}", "Period: {from} to {to}",
                         "Service period: {month}"};
        en.opening = "Opening balance";
        en.closing = "Closing balance";
        en.statementDate = "Statement date:";
        en.columns = {"Description", "Qty", "Unit price", "Amount"};
        en.services = {"Website design",     "Monthly retainer", "Cloud hosting",
                       "Bookkeeping",        "Photography day",  "Copywriting",
                       "Consulting (hours)", "Software licence"};
        en.goods = {"Flat white", "Blueberry muffin", "Sparkling water", "Club sandwich",
                    "Chicken wrap"};
        en.vendors = {
            {"Brightwater Design", "Brightwater Design Ltd", "14 Canal Street",
             "Manchester M1 3HE"},
            {"Harbour & Finch", "Harbour & Finch LLP", "2 Quay Road", "Bristol BS1 4DJ"},
            {"Northgate Print", "Northgate Print Services Limited", "Unit 5, Mill Lane",
             "Leeds LS9 8AB"},
            {"The Corner Café", "Corner Café (Islington) Ltd", "51 Upper Street", "London N1 0NY"}};
        en.bank = {"Albion Bank", "Albion Bank plc", "1 Threadneedle Walk", "London EC2R 8AH"};
        en.numberPrefixes = {"INV-{n5}", "INV/{Y}/{n3}", "{n6}"};
        en.deliveryRef = "Delivery note: DN-{y}-{m}-{n4}";
        en.paymentWords = "Payment by bank transfer";
        list.push_back(en);

        Language de;
        de.code = "de";
        de.currency = "EUR";
        de.after = " €";
        de.group = ".";
        de.decimal = ",";
        de.months = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                     "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
        de.shortMonths = {"Jan.", "Feb.", "März", "Apr.", "Mai",  "Juni",
                          "Juli", "Aug.", "Sep.", "Okt.", "Nov.", "Dez."};
        de.dateForms = {"%d.%m.%Y", "%e. %B %Y", "%d.%m.%Y"};
        de.invoiceTitle = {"RECHNUNG", "Rechnung"};
        de.creditTitle = {"GUTSCHRIFT"};
        de.receiptTitle = {"QUITTUNG", "Kassenbon"};
        de.statementTitle = {"KONTOAUSZUG"};
        de.numberLabel = {"Rechnungsnummer", "Rechnungs-Nr.:", "Rechnung Nr."};
        de.creditNumberLabel = {"Gutschrift Nr.", "Gutschriftsnummer"};
        de.receiptNumberLabel = {"Beleg-Nr. ", "Bon-Nr. "};
        de.dateLabel = {"Datum:", "Rechnungsdatum:"};
        de.dueLabel = {"Fällig am:", "Zahlbar bis:"};
        de.customerLabel = {"Kunde:", "Rechnungsempfänger:", ""};
        de.netLabel = {"Nettobetrag", "Summe netto", "Zwischensumme"};
        de.totalLabel = {"Gesamtbetrag", "Rechnungsbetrag", "Gesamtsumme"};
        de.vatLabel = "USt. {r} %";
        de.vatOnBase = "USt. {r}% auf {b}";
        de.vatIncluded = "enthaltene MwSt. {r} %";
        de.depositLabel = "Anzahlung";
        de.remainingLabel = "Zu zahlen";
        de.vatNumberLabel = {"USt-IdNr.:", "USt-ID:"};
        de.ibanLabel = "IBAN:";
        de.periodLine = {"Leistungszeitraum: {from} - {to}", "Leistungszeitraum {from} bis {to}",
                         "Leistungszeitraum: {month}", "Leistungszeitraum: 01. bis {to}"};
        de.opening = "Anfangssaldo";
        de.closing = "Endsaldo";
        de.statementDate = "Auszugsdatum:";
        de.columns = {"Beschreibung", "Menge", "Einzelpreis", "Betrag"};
        de.services = {"Webentwicklung",  "Wartungsvertrag", "Serverkosten",
                       "Beratung (Std.)", "Übersetzung",     "Lizenzgebühr"};
        de.goods = {"Brezel", "Kaffee", "Apfelschorle", "Käsebrötchen", "Butterbrezel"};
        de.vendors = {
            {"Müller Webdesign", "Müller Webdesign GmbH", "Hauptstraße 12", "10115 Berlin"},
            {"Schneider & Partner", "Schneider & Partner Steuerberatung PartG", "Königsallee 4",
             "40212 Düsseldorf"},
            {"Bäckerei Huber", "Bäckerei Huber e.K.", "Marienplatz 3", "80331 München"},
            {"Druckhaus Weber", "Druckhaus Weber GmbH & Co. KG", "Industriestraße 8",
             "70565 Stuttgart"}};
        de.bank = {"Nordbank", "Nordbank AG", "Jungfernstieg 1", "20354 Hamburg"};
        de.numberPrefixes = {"RE-{Y}-{n3}", "{Y}-{n4}", "R{n6}"};
        de.deliveryRef = "Lieferschein: LS-{y}-{m}-{n4}";
        de.paymentWords = "Zahlung per Überweisung";
        list.push_back(de);

        Language nl;
        nl.code = "nl";
        nl.currency = "EUR";
        nl.before = "€ ";
        nl.group = ".";
        nl.decimal = ",";
        nl.months = {"januari", "februari", "maart",     "april",   "mei",      "juni",
                     "juli",    "augustus", "september", "oktober", "november", "december"};
        nl.shortMonths = {"jan.", "feb.", "mrt.", "apr.", "mei",  "jun.",
                          "jul.", "aug.", "sep.", "okt.", "nov.", "dec."};
        nl.dateForms = {"%d-%m-%Y", "%e %B %Y", "%d-%m-%Y"};
        nl.invoiceTitle = {"FACTUUR", "Factuur"};
        nl.creditTitle = {"CREDITNOTA"};
        nl.receiptTitle = {"KASSABON"};
        nl.statementTitle = {"REKENINGAFSCHRIFT"};
        nl.numberLabel = {"Factuurnummer:", "Factuurnr.:"};
        nl.creditNumberLabel = {"Creditnota nr.", "Creditnotanummer:"};
        nl.receiptNumberLabel = {"Bonnummer: ", "Bon nr. "};
        nl.dateLabel = {"Factuurdatum:", "Datum:"};
        nl.dueLabel = {"Vervaldatum:"};
        nl.customerLabel = {"Klant:", "Factuuradres:", ""};
        nl.netLabel = {"Subtotaal", "Totaal excl. btw"};
        nl.totalLabel = {"Totaal", "Totaal incl. btw"};
        nl.vatLabel = "BTW {r}%";
        nl.vatOnBase = "BTW {r}% over {b}";
        nl.vatIncluded = "waarvan btw {r}%";
        nl.depositLabel = "Aanbetaling";
        nl.remainingLabel = "Te betalen";
        nl.vatNumberLabel = {"BTW-nummer:", "Btw-nr.:"};
        nl.ibanLabel = "IBAN:";
        nl.periodLine = {"Periode: {from} t/m {to}", "Periode: {month}"};
        nl.opening = "Beginsaldo";
        nl.closing = "Eindsaldo";
        nl.statementDate = "Datum afschrift:";
        nl.columns = {"Omschrijving", "Aantal", "Prijs", "Bedrag"};
        nl.services = {"Webdesign",     "Onderhoud website", "Hosting",
                       "Advies (uren)", "Fotografie",        "Vertaling"};
        nl.goods = {"Koffie", "Appeltaart", "Broodje kaas", "Jus d'orange", "Tosti"};
        nl.vendors = {
            {"De Vries Media", "De Vries Media B.V.", "Keizersgracht 120", "1015 CW Amsterdam"},
            {"Bakkerij Jansen", "Bakkerij Jansen V.O.F.", "Markt 7", "3511 AB Utrecht"},
            {"Studio Peeters", "Studio Peeters BV", "Meir 45", "2000 Antwerpen"},
            {"Van Dijk Advies", "Van Dijk Advies B.V.", "Coolsingel 40", "3011 AD Rotterdam"}};
        nl.bank = {"Lage Landen Bank", "Lage Landen Bank N.V.", "Damrak 1", "1012 LG Amsterdam"};
        nl.numberPrefixes = {"{Y}{n4}", "F{Y}-{n3}", "{n5}"};
        nl.deliveryRef = "Pakbon: PB-{y}-{m}-{n4}";
        nl.paymentWords = "Betaling per overschrijving";
        list.push_back(nl);

        Language es;
        es.code = "es";
        es.currency = "EUR";
        es.after = " €";
        es.group = ".";
        es.decimal = ",";
        es.months = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                     "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
        es.shortMonths = {"ene.", "feb.", "mar.",  "abr.", "may.", "jun.",
                          "jul.", "ago.", "sept.", "oct.", "nov.", "dic."};
        es.dateForms = {"%d/%m/%Y", "%e de %B de %Y", "%d/%m/%Y"};
        es.invoiceTitle = {"FACTURA", "Factura"};
        es.creditTitle = {"FACTURA RECTIFICATIVA", "NOTA DE CRÉDITO"};
        es.receiptTitle = {"TICKET", "RECIBO"};
        es.statementTitle = {"EXTRACTO DE CUENTA"};
        es.numberLabel = {"Factura n.º ", "Nº Factura:", "Número de factura:"};
        es.creditNumberLabel = {"Número de factura:", "Nº Factura:"};
        es.receiptNumberLabel = {"Ticket n.º ", "Nº Ticket: "};
        es.dateLabel = {"Fecha:", "Fecha de emisión:"};
        es.dueLabel = {"Vencimiento:", "Fecha de vencimiento:"};
        es.customerLabel = {"Cliente:", "Facturar a:", ""};
        es.netLabel = {"Base imponible", "Subtotal"};
        es.totalLabel = {"Total", "Total factura", "Importe total"};
        es.vatLabel = "IVA {r}%";
        es.vatOnBase = "IVA {r}% sobre {b}";
        es.vatIncluded = "IVA incluido {r}%";
        es.depositLabel = "Anticipo";
        es.remainingLabel = "Importe pendiente";
        es.vatNumberLabel = {"NIF:", "CIF:"};
        es.ibanLabel = "IBAN:";
        es.periodLine = {"Periodo de facturación: del {from} al {to}", "Periodo: {month}"};
        es.opening = "Saldo inicial";
        es.closing = "Saldo final";
        es.statementDate = "Fecha del extracto:";
        es.columns = {"Concepto", "Cant.", "Precio", "Importe"};
        es.services = {"Diseño web", "Mantenimiento mensual", "Alojamiento", "Consultoría",
                       "Traducción", "Licencia software"};
        es.goods = {"Café con leche", "Tostada", "Zumo de naranja", "Bocadillo", "Agua mineral"};
        es.vendors = {
            {"Gráficas Martínez", "Gráficas Martínez S.L.", "Calle Mayor 21", "28013 Madrid"},
            {"Asesoría López", "Asesoría López y Asociados S.L.", "Passeig de Gràcia 55",
             "08007 Barcelona"},
            {"Cafetería La Plaza", "Hostelería La Plaza S.L.", "Plaza Mayor 2", "37002 Salamanca"},
            {"Estudio Ruiz", "Estudio Ruiz Diseño S.L.U.", "Calle Colón 14", "46004 Valencia"}};
        es.bank = {"Banco Ibérico", "Banco Ibérico S.A.", "Gran Vía 30", "28013 Madrid"};
        es.numberPrefixes = {"{Y}/{n4}", "A-{n5}", "FV{Y}-{n3}"};
        es.deliveryRef = "Albarán: AL-{y}-{m}-{n4}";
        es.paymentWords = "Forma de pago: transferencia";
        list.push_back(es);

        Language it;
        it.code = "it";
        it.currency = "EUR";
        it.before = "€ ";
        it.group = ".";
        it.decimal = ",";
        it.months = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                     "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
        it.shortMonths = {"gen.", "feb.", "mar.", "apr.", "mag.", "giu.",
                          "lug.", "ago.", "set.", "ott.", "nov.", "dic."};
        it.dateForms = {"%d/%m/%Y", "%e %B %Y", "%d/%m/%Y"};
        it.invoiceTitle = {"FATTURA", "Fattura"};
        it.creditTitle = {"NOTA DI CREDITO"};
        it.receiptTitle = {"RICEVUTA", "SCONTRINO"};
        it.statementTitle = {"ESTRATTO CONTO"};
        it.numberLabel = {"Fattura n. ", "Numero fattura:", "Fattura nr. "};
        it.creditNumberLabel = {"Nota di credito n. ", "Numero documento:"};
        it.receiptNumberLabel = {"Ricevuta n. ", "Scontrino n. "};
        it.dateLabel = {"Data:", "Data fattura:"};
        it.dueLabel = {"Scadenza:", "Data scadenza:"};
        it.customerLabel = {"Cliente:", "Spett.le", ""};
        it.netLabel = {"Imponibile", "Totale imponibile"};
        it.totalLabel = {"Totale", "Totale fattura", "Totale documento"};
        it.vatLabel = "IVA {r}%";
        it.vatOnBase = "IVA {r}% su {b}";
        it.vatIncluded = "di cui IVA {r}%";
        it.depositLabel = "Acconto versato";
        it.remainingLabel = "Saldo da pagare";
        it.vatNumberLabel = {"P.IVA:", "Partita IVA:"};
        it.ibanLabel = "IBAN:";
        it.periodLine = {"Periodo di riferimento: dal {from} al {to}",
                         "Periodo di riferimento: {month}"};
        it.opening = "Saldo iniziale";
        it.closing = "Saldo finale";
        it.statementDate = "Data estratto:";
        it.columns = {"Descrizione", "Q.tà", "Prezzo", "Importo"};
        it.services = {"Sviluppo sito web", "Manutenzione", "Hosting annuale",
                       "Consulenza",        "Traduzione",   "Licenza software"};
        it.goods = {"Caffè espresso", "Cornetto", "Spremuta", "Tramezzino", "Acqua naturale"};
        it.vendors = {
            {"Tipografia Rossi", "Tipografia Rossi S.r.l.", "Via Roma 18", "20121 Milano"},
            {"Studio Bianchi", "Studio Bianchi & Associati S.r.l.", "Corso Italia 7",
             "50123 Firenze"},
            {"Bar Centrale", "Bar Centrale di Greco Luca", "Piazza Duomo 1", "90133 Palermo"},
            {"Ferri Consulting", "Ferri Consulting S.p.A.", "Via Nazionale 90", "00184 Roma"}};
        it.bank = {"Banca del Tirreno", "Banca del Tirreno S.p.A.", "Via Toledo 5", "80134 Napoli"};
        it.numberPrefixes = {"{n3}/{Y}", "FT{Y}-{n4}", "{Y}/{n4}"};
        it.deliveryRef = "DDT n. {n4}/{y}-{m}";
        it.paymentWords = "Pagamento: bonifico bancario";
        list.push_back(it);

        Language ar;
        ar.code = "ar";
        ar.currency = "SAR";
        ar.after = " ر.س";
        ar.group = ",";
        ar.decimal = ".";
        ar.rtl = true;
        ar.months = {"يناير", "فبراير", "مارس",   "أبريل",  "مايو",   "يونيو",
                     "يوليو", "أغسطس",  "سبتمبر", "أكتوبر", "نوفمبر", "ديسمبر"};
        ar.shortMonths = ar.months;
        ar.dateForms = {"%Y/%m/%d", "%d/%m/%Y", "%Y-%m-%d"};
        ar.invoiceTitle = {"فاتورة ضريبية", "فاتورة"};
        ar.creditTitle = {"إشعار دائن"};
        ar.receiptTitle = {"إيصال"};
        ar.statementTitle = {"كشف حساب"};
        ar.numberLabel = {"رقم الفاتورة: ", "فاتورة رقم "};
        ar.creditNumberLabel = {"رقم الإشعار: "};
        ar.receiptNumberLabel = {"رقم الإيصال: "};
        ar.dateLabel = {"التاريخ: ", "تاريخ الفاتورة: "};
        ar.dueLabel = {"تاريخ الاستحقاق: "};
        ar.customerLabel = {"العميل: ", "اسم العميل: "};
        ar.netLabel = {"المجموع بدون ضريبة", "المبلغ قبل الضريبة"};
        ar.totalLabel = {"الإجمالي", "المبلغ الإجمالي"};
        ar.vatLabel = "ضريبة القيمة المضافة {r}%";
        ar.vatOnBase = "ضريبة القيمة المضافة {r}%";
        ar.vatIncluded = "ضريبة القيمة المضافة {r}%";
        ar.depositLabel = "دفعة مقدمة";
        ar.remainingLabel = "المبلغ المستحق";
        ar.vatNumberLabel = {"الرقم الضريبي: "};
        ar.ibanLabel = "IBAN: ";
        ar.periodLine = {"الفترة من {from} إلى {to}", "الفترة: {month}"};
        ar.opening = "الرصيد الافتتاحي";
        ar.closing = "الرصيد الختامي";
        ar.statementDate = "تاريخ الكشف: ";
        ar.columns = {"الوصف", "الكمية", "السعر", "المبلغ"};
        ar.services = {"تصميم موقع إلكتروني", "صيانة شهرية", "استضافة", "استشارات", "ترجمة"};
        ar.goods = {"قهوة عربية", "تمر", "ماء معدني", "شاي", "كعك"};
        ar.vendors = {
            {"بقالة النور", "مؤسسة النور التجارية", "شارع الملك فهد", "الرياض"},
            {"مؤسسة الفجر للتجارة", "مؤسسة الفجر للتجارة", "طريق الملك عبدالعزيز", "جدة"},
            {"مطعم الياسمين", "شركة الياسمين للمطاعم", "شارع التحلية", "جدة"},
            {"شركة الأفق للمقاولات", "شركة الأفق للمقاولات المحدودة", "حي العليا", "الرياض"}};
        ar.bank = {"بنك الصحراء", "بنك الصحراء", "شارع العليا", "الرياض"};
        ar.numberPrefixes = {"INV-{n5}", "{Y}-{n4}", "{n6}"};
        ar.deliveryRef = "";
        ar.paymentWords = "طريقة الدفع: تحويل بنكي";
        list.push_back(ar);

        // An Indian supplier's paperwork, in rupees: amounts above a lakh
        // grouped in twos, the GSTIN for its tax number, the taxable value
        // for its net, the GST charged whole or in its centre's and state's
        // halves, no IBAN. Last in the list, so that the documents drawn
        // before it stay as they were.
        Language in = en;
        // Whatever is not set below stays as in the English entry: months, the comma and point in
        // amounts, the credit note and due date labels. Edits to the English entry therefore reach
        // these documents too.
        in.code = "in";
        in.currency = "INR";
        in.before = "\u20B9";
        in.dateForms = {"%d-%m-%Y", "%d %b %Y", "%d/%m/%Y"};
        in.invoiceTitle = {"TAX INVOICE", "Tax Invoice"};
        in.receiptTitle = {"CASH MEMO", "RECEIPT"};
        in.numberLabel = {"Invoice No:", "Invoice No.", "Bill No:"};
        in.receiptNumberLabel = {"Bill No. ", "Receipt No. "};
        in.dateLabel = {"Date:", "Invoice Date:", "Dated:"};
        in.customerLabel = {"Bill To:", "Buyer:", "Billed To:", ""};
        in.netLabel = {"Taxable Value", "Taxable Amount", "Sub Total"};
        in.totalLabel = {"Grand Total", "Total Amount", "Invoice Total"};
        in.vatLabel = "IGST @ {r}%";
        in.vatOnBase = "IGST @ {r}% on {b}";
        in.vatIncluded = "incl. GST {r}%";
        in.depositLabel = "Advance Paid";
        in.remainingLabel = "Balance Due";
        in.vatNumberLabel = {"GSTIN:", "GSTIN/UIN:"};
        // Must stay empty while the IBAN tables hold no row for this code: a label here would make
        // invoice() look one up, and at() would throw.
        in.ibanLabel = "";
        in.periodLine = {"Billing period: {from} to {to}", "Period: {month}"};
        in.columns = {"Description", "Qty", "Rate", "Amount"};
        in.services = {"Web hosting (annual)", "Software development", "Digital marketing",
                       "Accounting services",  "Cloud storage plan",   "Printing of brochures"};
        in.goods = {"Masala chai", "Samosa", "Veg thali", "Filter coffee", "Paneer tikka"};
        in.vendors = {{"Sharma Cloud Solutions", "Sharma Cloud Solutions Pvt. Ltd.",
                       "4th Floor, Prestige Tower, MG Road", "Bengaluru 560001"},
                      {"Kapoor & Sons Traders", "Kapoor & Sons Traders LLP", "12 Nehru Place",
                       "New Delhi 110019"},
                      {"Mehta Print House", "Mehta Print House Private Limited",
                       "Plot 7, MIDC Andheri East", "Mumbai 400093"},
                      {"Annapurna Cafe", "Annapurna Hospitality Pvt Ltd", "21 Park Street",
                       "Kolkata 700016"}};
        in.numberPrefixes = {"INV/{Y}/{n4}", "GST-{n5}", "{n4}/{Y}"};
        in.deliveryRef = "";
        in.paymentWords = "Payment by NEFT or UPI";
        list.push_back(in);
        return list;
    }();
    return all;
}

// Fills a date pattern by copying it character by character and replacing each "%" pair. The form
// wraps round the number of patterns, so no index is out of range. For 5 March 2025 the Spanish
// "%e de %B de %Y" gives "5 de marzo de 2025", and "%d/%m/%Y" gives "05/03/2025".
std::string printed(Day d, const Language& lang, std::size_t form) {
    const std::string& pattern = lang.dateForms[form % lang.dateForms.size()];
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A "%" that ends the pattern is copied as it stands. Without the second test the switch
        // below would step past the last character.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        switch (pattern[++i]) {
        case 'd':
            out += two(d.day);
            break;
        case 'e':
            out += std::to_string(d.day);
            break;
        case 'm':
            out += two(d.month);
            break;
        case 'Y':
            out += std::to_string(d.year);
            break;
        case 'B':
            // Months count from 1 in a Day and from 0 in the list.
            out += lang.months[static_cast<std::size_t>(d.month - 1)];
            break;
        case 'b':
            out += lang.shortMonths[static_cast<std::size_t>(d.month - 1)];
            break;
        default:
            // An unknown letter after "%" is printed without the sign, so "%%" prints a single
            // "%".
            out += pattern[i];
        }
    }
    return out;
}

// Whole cents as printed: grouped by threes, the language's marks.
std::string digits(std::int64_t cents, const Language& lang, bool grouped = true) {
    // The sign is taken off first and put back in front at the end. Dividing the negative value
    // directly would lose it for amounts under one unit: -50 cents has 0 whole units and must
    // still print as "-0.50".
    const bool negative = cents < 0;
    const std::int64_t magnitude = negative ? -cents : cents;
    std::string whole = std::to_string(magnitude / 100);
    if (grouped) {
        // India groups the last three figures, then every two.
        const int step = lang.code == "in" ? 2 : 3;
        // Inserts marks from the right, so an insertion never shifts the positions still to come.
        // With 1234567 cents the whole part "12345" gets one mark at 2, giving "12.345,67" in
        // German. In India the first mark also stands three figures from the end, then one every
        // two: 12345678 cents gives "1,23,456.78".
        for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= step) {
            whole.insert(static_cast<std::size_t>(at), lang.group);
        }
    }
    return (negative ? "-" : "") + whole + lang.decimal + two(static_cast<int>(magnitude % 100));
}

// The currency goes outside the sign, so a negative amount in pounds reads "£-12.00" and one in
// euros "-12,00 €".
std::string money(std::int64_t cents, const Language& lang, bool grouped = true) {
    return lang.before + digits(cents, lang, grouped) + lang.after;
}

// A rate as printed and as filed: "20", "5,5" and "5.5".
std::string printedRate(const std::string& rate, const Language& lang) {
    return replaced(rate, ".", lang.decimal);
}

// Here length counts only the digits after the country code and the two check digits. The digits
// are taken from the caller's engine, so they belong to the same sequence as the caller's other
// draws, and a different length moves every draw that follows.
std::string ibanFor(const std::string& country, std::mt19937& random, std::size_t length) {
    static constexpr std::string_view digitsOnly = "0123456789";
    std::string bban;
    std::uniform_int_distribution<std::size_t> pick(0, 9);
    while (bban.size() < length) {
        bban += digitsOnly[pick(random)];
    }
    // ISO 13616: the check digits make the rearranged number leave 1 modulo 97.
    std::string rearranged = bban + country + "00";
    // The number has too many digits for an integer type, so only the remainder is carried from
    // one character to the next. It stays below 97, which keeps each intermediate value under ten
    // thousand.
    int remainder = 0;
    for (const char c : rearranged) {
        if (c >= '0' && c <= '9') {
            remainder = (remainder * 10 + (c - '0')) % 97;
        } else {
            // A letter counts as two digits, A as 10 up to Z as 35, which is why the remainder is
            // shifted by 100 here and by 10 for a digit. "FR" is thus read as 1527.
            remainder = (remainder * 100 + (c - 'A' + 10)) % 97;
        }
    }
    // The remainder lies between 0 and 96, so the check value lies between 2 and 98 and fits two
    // characters.
    return country + two(98 - remainder) + bban;
}

// The space is written before the first character of each later group, so the result has none at
// either end: "FR7612345" becomes "FR76 1234 5".
std::string grouped4(const std::string& iban) {
    std::string out;
    for (std::size_t i = 0; i < iban.size(); ++i) {
        if (i > 0 && i % 4 == 0) {
            out += ' ';
        }
        out += iban[i];
    }
    return out;
}

// Keeps the two forms of one number together: the page gets the printed one, with whatever spaces
// and dots were drawn for it, and the truth gets the filed one.
struct Identity {
    // As printed, and as filed.
    std::string printed;
    std::string filed;
};

// The vendor's tax identifier in its country's printed forms.
Identity taxID(Generator& g, const Language& lang) {
    // In most branches the number is drawn before the choice between its compact and its spaced
    // form. Both forms come from the same digits, so the filed value doesn't depend on how the
    // number is printed.
    if (lang.code == "fr") {
        // The lower bound guarantees nine digits without a leading zero, which the substr() cuts
        // below rely on.
        const std::int64_t siren = g.between(100000000, 999999999);
        // The French VAT key is derived from the company number. For 552100554 the remainder by 97
        // is 28, and 12 + 3 * 28 = 96 gives FR96552100554, the number businessFor() holds for the
        // French business.
        const std::string key = two(static_cast<int>((12 + 3 * (siren % 97)) % 97));
        const std::string s = std::to_string(siren);
        const std::string filed = "FR" + key + s;
        const std::string spaced =
            "FR " + key + " " + s.substr(0, 3) + " " + s.substr(3, 3) + " " + s.substr(6);
        return {g.chance(0.5) ? filed : spaced, filed};
    }
    if (lang.code == "ma") {
        // Fifteen digits, printed bare or in five groups of three. The filed form carries the word
        // "ICE" in front, although the printed value returned here doesn't: footer() and receipt()
        // print that word as the label.
        const std::string ice = "00" + g.digitRun(13);
        const std::string spaced = ice.substr(0, 3) + " " + ice.substr(3, 3) + " " +
                                   ice.substr(6, 3) + " " + ice.substr(9, 3) + " " + ice.substr(12);
        return {g.chance(0.5) ? ice : spaced, "ICE " + ice};
    }
    if (lang.code == "en") {
        const std::string n = g.digitRun(9);
        return {g.chance(0.5) ? "GB" + n
                              : "GB " + n.substr(0, 3) + " " + n.substr(3, 4) + " " + n.substr(7),
                "GB" + n};
    }
    if (lang.code == "de") {
        const std::string n = "1" + g.digitRun(8);
        return {g.chance(0.5) ? "DE" + n
                              : "DE " + n.substr(0, 3) + " " + n.substr(3, 3) + " " + n.substr(6),
                "DE" + n};
    }
    if (lang.code == "nl") {
        // Four in ten of the Dutch-language vendors get a Belgian number, always printed with
        // dots, as in "BE 0123.456.789". The choice doesn't look at the vendor's address, and the
        // IBAN stays a Dutch one either way.
        if (g.chance(0.4)) {
            const std::string n = "0" + g.digitRun(9);
            return {"BE " + n.substr(0, 4) + "." + n.substr(4, 3) + "." + n.substr(7), "BE" + n};
        }
        const std::string n = g.digitRun(9);
        return {g.chance(0.5)
                    ? "NL" + n + "B01"
                    : "NL " + n.substr(0, 4) + "." + n.substr(4, 2) + "." + n.substr(6) + ".B01",
                "NL" + n + "B01"};
    }
    if (lang.code == "es") {
        const std::string n = "B" + g.digitRun(8);
        return {g.chance(0.5) ? "ES" + n : "ES " + n, "ES" + n};
    }
    if (lang.code == "it") {
        const std::string n = g.digitRun(11);
        return {g.chance(0.5) ? "IT" + n
                              : "IT " + n.substr(0, 3) + " " + n.substr(3, 3) + " " +
                                    n.substr(6, 3) + " " + n.substr(9),
                "IT" + n};
    }
    if (lang.code == "in") {
        // A GSTIN: the state's code, the holder's PAN, its entity, "Z" and a
        // check character.
        static constexpr std::string_view letters = "ABCDEFGHJKLMNPRSTUVWXYZ";
        // The alphabet leaves out I, O and Q, so those letters never occur in the drawn holder's
        // part.
        const auto letter = [&] { return letters[g.below(letters.size())]; };
        std::string pan;
        for (int i = 0; i < 5; ++i) {
            pan += letter();
        }
        pan += g.digitRun(4);
        pan += letter();
        // Two digits, ten characters of the holder's number and "1Z" make fourteen characters. The
        // check character computed below is the fifteenth.
        std::string gstin = two(static_cast<int>(g.between(1, 37))) + pan + "1Z";
        // Its check character: each character's value in base 36, weighed 1
        // and 2 in turn, the digits of each product in base 36 summed.
        static constexpr std::string_view base36 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        int sum = 0;
        for (std::size_t i = 0; i < gstin.size(); ++i) {
            // A product can reach 70, which is two digits in base 36. The "Z" in the last place
            // has value 35 and weight 2, so it gives 70, written as 1 and 34, and adds 35 to the
            // sum.
            const int product = static_cast<int>(base36.find(gstin[i])) * (i % 2 == 0 ? 1 : 2);
            sum += product / 36 + product % 36;
        }
        // The outer remainder matters when the sum is a multiple of 36: the inner part is then 36,
        // one past the end of the alphabet, and has to become 0.
        gstin += base36[static_cast<std::size_t>((36 - sum % 36) % 36)];
        return {gstin, gstin};
    }
    // Reached by the Arabic documents, and by any code without a branch above: fifteen digits that
    // begin and end with 3, with a single printed form.
    const std::string trn = "3" + g.digitRun(13) + "3";
    return {trn, trn};
}

// Throws std::out_of_range for a code without a row, "in" among them, so callers must have seen a
// non-empty ibanLabel first.
std::string ibanCountry(const Language& lang) {
    static const std::map<std::string, std::pair<std::string, std::size_t>> table = {
        {"fr", {"FR", 23}}, {"ma", {"MA", 24}}, {"en", {"GB", 18}}, {"de", {"DE", 18}},
        {"nl", {"NL", 14}}, {"es", {"ES", 20}}, {"it", {"IT", 23}}, {"ar", {"SA", 20}}};
    return table.at(lang.code).first;
}

// The length without the four leading characters: a French IBAN has 27 characters, hence 23. It
// feeds ibanFor(), which adds the country and the check digits itself, and it has the same missing
// row as ibanCountry().
std::size_t ibanLength(const Language& lang) {
    static const std::map<std::string, std::size_t> table = {{"fr", 23}, {"ma", 24}, {"en", 18},
                                                             {"de", 18}, {"nl", 14}, {"es", 20},
                                                             {"it", 23}, {"ar", 20}};
    return table.at(lang.code);
}

// One row of an invoice's table. The unit price is in cents and always positive, as the sign of a
// credit note is applied only when printing. The rate is kept as text, written with a point
// ("5.5"), since it serves as a map key and as a truth value.
struct Line {
    std::string description;
    int quantity;
    std::int64_t unit;
    std::string rate;
};

// The order of the rates has a meaning. An invoice with one rate takes the first, a multi-rate
// invoice goes through them in turn, and a receipt takes the second where there is one. Arabic has
// a single rate, so its multi-rate invoice ends up with one rate after all.
const std::map<std::string, Strings>& ratesByLanguage() {
    static const std::map<std::string, Strings> rates = {
        {"fr", {"20", "10", "5.5"}}, {"ma", {"20", "14", "10"}},
        {"en", {"20", "5"}},         {"de", {"19", "7"}},
        {"nl", {"21", "9"}},         {"es", {"21", "10"}},
        {"it", {"22", "10"}},        {"ar", {"15"}},
        {"in", {"18", "12", "5"}}};
    return rates;
}

// The parts every kind shares: the vendor's header, its footer, the customer.
struct Parties {
    Company vendor;
    Identity tax;
    // Without spaces, as the truth stores it; footer() groups it for print. Empty where the
    // language has no IBAN label, and no IBAN line is printed then.
    std::string iban;
    std::string customer;
};

// What the hard layouts print in each language: the words a logo spells in
// display type, run together as a drawn wordmark reads (the business's
// trade, not its name), and the label of the customer's own number.
struct HardWords {
    std::string logo;
    std::string customerNumber;
};

// Used by the hard layouts alone: layout 3 of header() prints the logo and layout 2 of invoice()
// the customer number label. A code without a row throws std::out_of_range.
const HardWords& hardWords(const std::string& language) {
    static const std::map<std::string, HardWords> words = {
        {"fr", {"Impressionetconseil", "N° client : "}},
        {"ma", {"Qualiteetservice", "N° client : "}},
        {"en", {"Printandprosper", "Customer no. "}},
        {"de", {"Qualitatausmeisterhand", "Kundennummer: "}},
        {"nl", {"Drukwerkopmaat", "Klantnummer: "}},
        {"es", {"Calidadyservicio", "N.º de cliente: "}},
        {"it", {"Stampadiqualita", "Codice cliente: "}},
        {"ar", {"Qualityservice", "رقم العميل: "}},
        {"in", {"Qualityandtrust", "Customer ID: "}}};
    return words.at(language);
}

// Draws the top of an invoice in one of four arrangements. Only 2 and 3 print taxLine, and any
// number other than 1, 2 or 3 gets the plain arrangement with the vendor on the left. In layout 2
// the space at the top left stays free, because invoice() puts the customer there afterwards.
void header(Sheet& sheet, const Parties& parties, int layout, const std::string& title,
            const Language& lang, const std::string& taxLine) {
    if (layout == 2) {
        // The customer's block opens the page on the left; the issuer's, with
        // its VAT number, stands on the right, smaller; the title below both.
        sheet.put(555, 40, parties.vendor.name, 12, true, true);
        sheet.put(555, 56, parties.vendor.street, 8, false, true);
        sheet.put(555, 67, parties.vendor.city, 8, false, true);
        sheet.put(555, 78, taxLine, 8, false, true);
        sheet.put(40, 150, title, 16, true);
        return;
    }
    if (layout == 3) {
        // A logo drawn as letters: the trade's words run together in display
        // type above the name, and the name with its VAT number below.
        sheet.put(40, 34, hardWords(lang.code).logo, 24, true);
        // The real name is much smaller than the logo words above it, so the largest text on this
        // page isn't the vendor that the truth names.
        sheet.put(40, 66, parties.vendor.name, 11, true);
        sheet.put(40, 79, parties.vendor.street + ", " + parties.vendor.city, 8);
        sheet.put(40, 90, taxLine, 8);
        sheet.put(555, 40, title, 16, true, true);
        return;
    }
    if (layout == 1) {
        // Title top left, vendor block on the right.
        sheet.put(40, 40, title, 20, true);
        sheet.put(555, 40, parties.vendor.name, 14, true, true);
        sheet.put(555, 60, parties.vendor.street, 9, false, true);
        sheet.put(555, 72, parties.vendor.city, 9, false, true);
    } else {
        sheet.put(40, 40, parties.vendor.name, 18, true);
        sheet.put(40, 64, parties.vendor.street, 9);
        sheet.put(40, 76, parties.vendor.city, 9);
        sheet.put(555, 40, title, 16, true, true);
    }
}

// Draws the small print at fixed heights near the bottom, independent of how far the table
// reached. It prints the legal name where the header printed the trade name, and repeats the tax
// number in the same printed form as the header's taxLine.
void footer(Sheet& sheet, const Language& lang, const Parties& parties, Generator& g,
            bool ibanWrapped) {
    sheet.put(40, 770,
              parties.vendor.legal + " - " + parties.vendor.street + ", " + parties.vendor.city, 7);
    std::string ids = g.one(lang.vatNumberLabel) + " " + parties.tax.printed;
    if (lang.code == "ma") {
        // Replaces the label and number chosen just above, whose draw has been made by then. The
        // vendor's ICE stands among other long registration numbers on the same line, and only the
        // ICE goes into the truth.
        ids = "ICE : " + parties.tax.printed + " - IF : " + g.digitRun(8) +
              " - RC : " + std::to_string(g.between(10000, 99999)) +
              " - Patente : " + g.digitRun(8);
    }
    sheet.put(40, 781, ids, 7);
    if (!parties.iban.empty()) {
        const std::string iban = grouped4(parties.iban);
        if (ibanWrapped) {
            // The box is too narrow for the whole number: it wraps after a group.
            const std::size_t cut = iban.find(' ', iban.size() / 2);
            // The cut is the first space at or after the middle. A grouped French IBAN has 33
            // characters with spaces at 4, 9, 14, 19 and so on, so the search from 16 finds 19:
            // four groups stay on the first line. The space itself is dropped, so the two parts
            // joined without spaces still give the IBAN of the truth.
            sheet.put(40, 796, lang.ibanLabel + " " + iban.substr(0, cut), 7);
            sheet.put(40, 805, iban.substr(cut + 1), 7);
        } else {
            sheet.put(40, 796, lang.ibanLabel + " " + iban, 7);
        }
    }
}

// Draws the customer for each layout except 2, which has its own block in invoice(). The caller
// chooses the corner, so that the block stands on the opposite side from the document's number and
// date.
void customerBlock(Sheet& sheet, const Language& lang, Generator& g, const Parties& parties,
                   const Business& business, double x, double y) {
    const std::string& label = g.one(lang.customerLabel);
    double at = y;
    // With an empty label the name moves up into the label's place instead of leaving a gap.
    if (!label.empty()) {
        sheet.put(x, at, label, 9, true);
        at += 13;
    }
    sheet.put(x, at, parties.customer, 10, true);
    sheet.put(x, at + 13, lang.code == "ar" ? "حي النخيل" : "5 rue Victor Hugo", 9);
    sheet.put(x, at + 25, lang.code == "ar" ? "الرياض" : "Atlas Park", 9);
    if (lang.code == "ma" && parties.customer == business.legalName) {
        // The customer's own ICE, as the business types it: bare digits.
        const std::string& ice = business.vatNumber;
        // Puts a second ICE on the page, the buyer's, while the truth keeps the vendor's. The cuts
        // assume the fifteen bare digits that businessFor() holds for "ma": 002345678000012 prints
        // as "002 345 678 000 012".
        sheet.put(x, at + 37,
                  "ICE : " + ice.substr(0, 3) + " " + ice.substr(3, 3) + " " + ice.substr(6, 3) +
                      " " + ice.substr(9, 3) + " " + ice.substr(12),
                  9);
    }
}

// Draws an invoice or a credit note and records its truth. The draws are made as the page is
// built, so the order of the statements fixes what a seed produces. Amounts are computed as
// positive cents throughout and get their sign only when printed.
void invoice(Document& doc, const Language& lang, Generator& g, const Business& business,
             int layout, bool credit, bool multiRate, bool deposit) {
    Sheet sheet(doc, lang.rtl);
    // Braced initialisers are evaluated from left to right, so the vendor is drawn before its tax
    // number. The IBAN and the customer are filled in afterwards, in that order.
    Parties parties{g.one(lang.vendors), taxID(g, lang), "", ""};
    if (!lang.ibanLabel.empty()) {
        parties.iban = ibanFor(ibanCountry(lang), g.engine(), ibanLength(lang));
    }
    // One document in four is addressed to somebody other than the business, so the counterparty
    // in the truth can't be assumed to be the business itself.
    parties.customer =
        g.chance(0.75) ? business.legalName
                       : (lang.code == "ar" ? "شركة المدار للتقنية" : std::string("Orion Events"));
    const Strings& rates = ratesByLanguage().at(lang.code);
    // Days stop at 28, so each drawn date exists in every month. The latest, 28 November, plus 45
    // days falls on 12 January 2026, so a due date can lie in the next year.
    const Day date{2025, g.between(1, 11), g.between(1, 28)};
    const Day due = plusDays(date, g.one(std::vector<int>{15, 30, 45}));
    // Drawn once and used for both the document date and the due date, so the two never differ in
    // form. Period lines always use form 0.
    const std::size_t dateForm = g.below(3);
    const std::string number =
        g.number(g.one(lang.numberPrefixes), date) + (credit && g.chance(0.5) ? "-AV" : "");
    const std::string title = credit ? g.one(lang.creditTitle) : g.one(lang.invoiceTitle);
    // Half of the credit notes print minus signs, the others plain amounts. The truth holds
    // positive amounts in both cases.
    const bool negative = credit && g.chance(0.5);

    // Only the new layouts print the VAT number in the header: the others
    // draw nothing more, so their values stay as they were.
    const std::string taxLine =
        layout >= 2 ? g.one(lang.vatNumberLabel) + " " + parties.tax.printed : "";
    header(sheet, parties, layout, title, lang, taxLine);
    const std::string& numberLabel =
        credit ? g.one(lang.creditNumberLabel) : g.one(lang.numberLabel);
    const bool labelColumn = layout == 1;
    double y = layout == 2 ? 180 : 110;
    // Prints one line of the details and moves down. Layout 1 puts label and value as two separate
    // texts in two columns; the other layouts join them into one text.
    auto meta = [&](const std::string& label, const std::string& value) {
        if (labelColumn) {
            sheet.put(40, y, label);
            sheet.put(160, y, value);
        } else {
            // A label that ends in a space or in "°" takes its value directly: "Facture N°" gives
            // "Facture N°F-2025-0123", while "Date :" needs the space added.
            sheet.put(330, y,
                      label + (label.ends_with(' ') || label.ends_with("°") ? "" : " ") + value);
        }
        y += 13;
    };
    meta(numberLabel, number);
    meta(g.one(lang.dateLabel), printed(date, lang, dateForm));
    // The test on credit comes first, so a credit note makes no draw here. The due date enters the
    // truth only when it is printed.
    const bool showDue = !credit && g.chance(0.7);
    if (showDue) {
        meta(g.one(lang.dueLabel), printed(due, lang, dateForm));
    }
    if (credit && lang.code != "ar") {
        // The reference to the credited invoice is drawn from the same patterns as the document's
        // own number and stands close to it. It isn't recorded, so a reading that takes it as the
        // document number is wrong.
        meta(lang.code == "fr" || lang.code == "ma" ? "Réf. facture :" : "Ref.",
             g.number(g.one(lang.numberPrefixes), date));
    }
    if (!lang.deliveryRef.empty() && g.chance(0.4)) {
        // A further number that isn't recorded. Its pattern holds a year and a month, which makes
        // it resemble both a document number and a date.
        sheet.put(labelColumn ? 40 : 330, y, g.number(lang.deliveryRef, date));
        y += 13;
    }
    if (layout == 2) {
        // Labelled, with the customer's number, at the head of the page.
        std::string label = g.one(lang.customerLabel);
        // This layout always shows a label, so an empty choice falls back to the first entry,
        // which is non-empty in each language.
        if (label.empty()) {
            label = lang.customerLabel.front();
        }
        sheet.put(40, 40, label, 9, true);
        sheet.put(40, 54, parties.customer, 12, true);
        sheet.put(40, 70, lang.code == "ar" ? "حي النخيل" : "5 rue Victor Hugo", 9);
        sheet.put(40, 82, lang.code == "ar" ? "الرياض" : "Atlas Park", 9);
        // Six random digits near the top of the page that belong to the customer; the truth
        // doesn't hold them.
        sheet.put(40, 94, hardWords(lang.code).customerNumber + g.digitRun(6), 9);
    } else {
        customerBlock(sheet, lang, g, parties, business, labelColumn ? 330 : 40,
                      labelColumn ? 110 : 120);
    }

    double rowY = layout == 2 ? 250 : 220;
    bool period = false;
    if (!credit && g.chance(0.35)) {
        const Day from{date.year, date.month, 1};
        const Day to{date.year, date.month, daysInMonth(date.month, date.year)};
        std::string line = g.one(lang.periodLine);
        // The chosen wording may use only some of the three placeholders, or name just the month.
        // The truth is the whole calendar month in every case: "Période : février 2025" is
        // recorded as the 1st to the 28th.
        line = replaced(line, "{from}", printed(from, lang, 0));
        line = replaced(line, "{to}", printed(to, lang, 0));
        line = replaced(line, "{month}",
                        lang.months[static_cast<std::size_t>(date.month - 1)] + " " +
                            std::to_string(date.year));
        sheet.put(40, 200, line);
        doc.truth["service_period"] = iso(from) + "/" + iso(to);
        period = true;
    }
    (void)period;

    // The lines of the table.
    std::vector<Line> lines;
    const int count = g.between(1, 4);
    for (int i = 0; i < count; ++i) {
        // A multi-rate invoice goes through the rates in turn and starts over when there are more
        // lines than rates. Otherwise each line has the language's first rate.
        const std::string rate =
            multiRate ? rates[static_cast<std::size_t>(i) % rates.size()] : rates.front();
        lines.push_back({lang.services[g.below(lang.services.size())], g.between(1, 5),
                         g.between(2, 900) * 100 + g.one(std::vector<int>{0, 0, 50, 90, 25}),
                         rate});
    }
    // A single drawn line can't show two rates, so a second one is added with the next rate. The
    // remainder keeps the index valid for a language with one rate, where 1 % 1 is 0 and both
    // lines share it.
    if (multiRate && lines.size() < 2) {
        lines.push_back(
            {lang.services.back(), 1, g.between(20, 400) * 100, rates[1 % rates.size()]});
    }
    sheet.put(40, rowY, lang.columns[0], 9, true);
    sheet.put(350, rowY, lang.columns[1], 9, true, true);
    sheet.put(450, rowY, lang.columns[2], 9, true, true);
    sheet.put(555, rowY, lang.columns[3], 9, true, true);
    rowY += 16;
    // Net amount per rate. The keys are sorted as text, which fixes the order of the printed tax
    // rows: "10", "20", "5.5" in French, with the smallest rate last.
    std::map<std::string, std::int64_t> bases;
    std::int64_t net = 0;
    const std::int64_t sign = negative ? -1 : 1;
    for (const Line& line : lines) {
        const std::int64_t amount = line.unit * line.quantity;
        std::string description = line.description;
        if (multiRate) {
            description += " (" + printedRate(line.rate, lang) + "%)";
        }
        sheet.put(40, rowY, description);
        sheet.put(350, rowY, std::to_string(line.quantity), 9, false, true);
        sheet.put(450, rowY, digits(sign * line.unit, lang), 9, false, true);
        sheet.put(555, rowY, digits(sign * amount, lang), 9, false, true);
        rowY += 14;
        bases[line.rate] += amount;
        net += amount;
    }
    // India charges the GST of a supply within one state in two halves, the
    // centre's and the state's, each worked out on its own.
    const bool halves = lang.code == "in" && g.chance(0.6);
    // Returns half of a rate as text, counted in tenths of a percent. "18" is 1800 hundredths, 90
    // tenths, hence "9"; "5" is 500 hundredths, 25 tenths, hence "2.5".
    const auto half = [](const std::string& rate) {
        const std::int64_t tenths = hundredthsOf(rate) / 20;
        return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
    };
    // Doubles the tax of one half instead of taxing at the whole rate, because that is what the
    // two printed rows add up to. On 200.50 at 18 % the whole tax is exactly 36.09, while a half
    // is 18.045 and has to be rounded to a cent, so twice the half can't be 36.09.
    const auto taxOf = [&](const std::string& rate, std::int64_t base) {
        return halves ? 2 * vatOf(base, half(rate)) : vatOf(base, rate);
    };
    // The tax is worked out per rate and then added up, the same way as the rows printed below, so
    // that the rows, the tax and the total agree to the cent.
    std::int64_t vat = 0;
    for (const auto& [rate, base] : bases) {
        vat += taxOf(rate, base);
    }
    const std::int64_t total = net + vat;

    // The totals start at 340 or 20 below the last table row, whichever is lower on the page. Four
    // rows in layout 2 end at 250 + 16 + 4 * 14 = 322, so the totals start at 342 there; in the
    // other layouts 340 holds.
    double ty = std::max(rowY + 20, 340.0);
    // Prints a label and its amount on one height and moves ty down, so the order of the calls is
    // the order on the page. It expects the amount with its sign already applied.
    auto row = [&](const std::string& label, std::int64_t cents, bool bold = false) {
        sheet.put(340, ty, label, bold ? 10 : 9, bold);
        sheet.put(555, ty, money(cents, lang), bold ? 10 : 9, bold, true);
        ty += bold ? 16 : 14;
    };
    row(g.one(lang.netLabel), sign * net);
    // Several rates always show their base amounts, and in that case no draw is made. The Arabic
    // wording has no place for the base, so it prints the same either way.
    const bool onBase = multiRate || g.chance(0.3);
    for (const auto& [rate, base] : bases) {
        if (halves) {
            // Both halves carry the same rate and the same amount, so each rate gives two equal
            // rows. The truth holds their sum as the tax and the whole rate, such as "18", which
            // isn't printed on these rows.
            for (const std::string part : {"CGST", "SGST"}) {
                row(part + " @ " + half(rate) + "%", sign * vatOf(base, half(rate)));
            }
            continue;
        }
        std::string label =
            replaced(onBase ? lang.vatOnBase : lang.vatLabel, "{r}", printedRate(rate, lang));
        label = replaced(label, "{b}", digits(sign * base, lang));
        row(label, sign * vatOf(base, rate));
    }
    row(g.one(lang.totalLabel), sign * total, true);
    if (deposit) {
        // Three tenths of the total, cut down to whole units: 1234.56 gives 370.36 and then
        // 370.00, which leaves 864.56 to pay. A total under 3.34 gives a deposit of 0.
        const std::int64_t paid = (total * 3 / 10) / 100 * 100;
        row(lang.depositLabel, -paid);
        // The remaining amount comes last and in bold like the total above it, but the truth keeps
        // the full total and not this one.
        row(lang.remainingLabel, total - paid, true);
    }
    sheet.put(40, ty + 20, lang.paymentWords);
    footer(sheet, lang, parties, g, g.chance(0.3));

    // The truth gets the trade name from the head of the page, not the legal name in the footer.
    doc.truth["vendor"] = parties.vendor.name;
    doc.truth["counterparty"] = parties.customer;
    doc.truth["doc_number"] = number;
    doc.truth["doc_date"] = iso(date);
    if (showDue) {
        doc.truth["due_date"] = iso(due);
    }
    doc.truth["currency"] = lang.currency;
    // Written without the sign, so a credit note printed with minus signs still has positive
    // values here. The deposit changes none of the three amounts.
    doc.truth["net"] = plain(net);
    doc.truth["vat"] = plain(vat);
    doc.truth["total"] = plain(total);
    // Several rates are filed as the word "multi".
    doc.truth["vat_rate"] = multiRate && bases.size() > 1 ? "multi" : lines.front().rate;
    // The compact form whatever was printed, so a number shown with spaces or dots has to be
    // normalised before the two agree.
    doc.truth["vat_number"] = parties.tax.filed;
    doc.truth["iban"] = parties.iban;
}

// Draws a narrow till receipt, where prices include the tax. doc.seed must be set before the call,
// because the foot of the receipt is drawn from it and not from g. The flag only swaps the order
// of name and address.
void receipt(Document& doc, const Language& lang, Generator& g, bool addressFirst = false) {
    doc.width = 260;
    doc.height = 520;
    Sheet sheet(doc, lang.rtl);
    const Company& vendor = g.one(lang.vendors);
    const Identity tax = taxID(g, lang);
    // Takes the second rate, the reduced one, where the language has more than one, and the only
    // rate otherwise.
    const std::string& rate = ratesByLanguage().at(lang.code).size() > 1
                                  ? ratesByLanguage().at(lang.code)[1]
                                  : ratesByLanguage().at(lang.code)[0];
    const Day date{2025, g.between(1, 11), g.between(1, 28)};
    const std::string number = std::to_string(g.between(1000, 99999));
    const double mid = doc.width / 2;
    auto centred = [&](double y, const std::string& text, double size = 9, bool bold = false) {
        // Centred lines: placed from the middle by half an estimated width.
        const double estimate = static_cast<double>(text.size()) * size * 0.27;
        // The width is estimated from the number of bytes, so text with accents or in Arabic
        // counts as wider than it is and starts further left. The lower limit of 10 keeps long
        // lines on the page. Twenty plain characters at size 9 give 48.6, so they start at 81.4 on
        // a page 260 wide.
        sheet.put(std::max(10.0, mid - estimate), y, text, size, bold);
    };
    if (addressFirst) {
        // The street and the town above the name, as some tills print them.
        centred(24, vendor.street, 8);
        centred(35, vendor.city, 8);
        centred(56, vendor.name, 14, true);
    } else {
        centred(30, vendor.name, 14, true);
        centred(50, vendor.street, 8);
        centred(61, vendor.city, 8);
    }
    if (lang.code == "ma") {
        centred(72, "ICE : " + tax.printed, 7);
    } else {
        centred(72, g.one(lang.vatNumberLabel) + " " + tax.printed, 7);
    }
    centred(92, g.one(lang.receiptTitle), 10, true);
    const std::string time = two(g.between(8, 20)) + ":" + two(g.between(0, 59));
    sheet.put(15, 110, g.one(lang.receiptNumberLabel) + number, 8);
    sheet.put(15, 121, printed(date, lang, 0) + "  " + time, 8);
    double y = 145;
    std::int64_t total = 0;
    const int count = g.between(2, 5);
    for (int i = 0; i < count; ++i) {
        const int quantity = g.between(1, 3);
        const std::int64_t price = g.between(1, 12) * 100 + g.one(std::vector<int>{0, 20, 50, 80});
        sheet.put(15, y, std::to_string(quantity) + " x " + g.one(lang.goods), 8);
        // Only the amount for the whole quantity is printed, not the price of one piece, so "2 x
        // Croissant" stands beside the price of both.
        sheet.put(245, y, digits(price * quantity, lang), 8, false, true);
        total += price * quantity;
        y += 12;
    }
    // Prices include VAT: the tax is the part of the total above the net.
    const std::int64_t hundredths = static_cast<std::int64_t>(std::stod(rate) * 100 + 0.5);
    // Divides by one plus the rate in whole numbers, adding half the divisor to round to the
    // nearest cent. For 12.50 at 10 %: (1250 * 10000 + 5500) / 11000 is 1136, so the net is 11.36.
    const std::int64_t net = (total * 10000 + (10000 + hundredths) / 2) / (10000 + hundredths);
    // Taken as the difference and not computed from the rate, so that net and tax always add up to
    // the total. In the same example it is 1.14.
    const std::int64_t vat = total - net;
    y += 8;
    // The foot of a till: half the receipts print a cash rounding between
    // the exact sum and the rounded one paid, and the cash handed over with
    // its change, then the tax by rate. Drawn from the receipt's own seed so
    // that the rest of the set stays as it was.
    Generator foot(doc.seed);
    const bool rounded = foot.chance(0.5) && total % 5 != 0;
    const bool cash = foot.chance(0.6);
    // Four words per language, read by index: 0 and 1 belong to the rounding rows, 2 is the cash
    // handed over and 3 the change. A new language needs a row here, as at() throws without one.
    const std::map<std::string, std::vector<std::string>> tillWords = {
        {"fr", {"Arrondi", "Total arrondi", "Espèces", "Rendu"}},
        {"ma", {"Arrondi", "Total arrondi", "Espèces", "Rendu"}},
        {"en", {"Rounding", "Total rounded", "Cash", "Change"}},
        {"de", {"Rundung", "Summe gerundet", "Bar", "Rückgeld"}},
        {"nl", {"Afronding", "Afgerond totaal", "Contant", "Wisselgeld"}},
        {"es", {"Redondeo", "Total redondeado", "Efectivo", "Cambio"}},
        {"it", {"Arrotondamento", "Totale arrotondato", "Contanti", "Resto"}},
        {"ar", {"تقريب", "المجموع بعد التقريب", "نقدا", "الباقي"}},
        {"in", {"Round off", "Net payable", "Cash", "Change"}}};
    const std::vector<std::string>& words = tillWords.at(lang.code);
    sheet.put(15, y, "TOTAL", 11, true);
    sheet.put(245, y, money(total, lang), 11, true, true);
    std::int64_t paid = total;
    if (rounded) {
        // To the nearest five hundredths, as cash is rounded.
        paid = (total + 2) / 5 * 5;
        y += 14;
        sheet.put(15, y, words[0], 8);
        sheet.put(245, y, digits(paid - total, lang), 8, false, true);
        y += 14;
        sheet.put(15, y, words[1], 11, true);
        sheet.put(245, y, money(paid, lang), 11, true, true);
    }
    if (cash) {
        // The next multiple of ten units above the amount paid: 23.50 is paid with 30.00 and gets
        // 6.50 back. An exact 20.00 also moves up to 30.00, so the change is never zero. The cash
        // is thus larger than the total, and neither it nor the change is recorded.
        const std::int64_t tendered = (paid / 1000 + 1) * 1000;
        y += 14;
        sheet.put(15, y, words[2], 8);
        sheet.put(245, y, digits(tendered, lang), 8, false, true);
        y += 12;
        sheet.put(15, y, words[3], 8);
        sheet.put(245, y, digits(tendered - paid, lang), 8, false, true);
    }
    y += 18;
    sheet.put(15, y, replaced(lang.vatIncluded, "{r}", printedRate(rate, lang)), 8);
    sheet.put(245, y, digits(vat, lang), 8, false, true);
    y += 20;
    centred(y, lang.code == "ar" ? "شكرا لزيارتكم" : "Merci - Thank you", 8);

    // The vendor's tax number is printed on the receipt but not recorded here, and neither is the
    // net amount, which is worked out above without being printed.
    doc.truth["vendor"] = vendor.name;
    doc.truth["doc_number"] = number;
    doc.truth["doc_date"] = iso(date);
    doc.truth["currency"] = lang.currency;
    doc.truth["total"] = plain(paid);
    doc.truth["vat"] = plain(vat);
    doc.truth["vat_rate"] = rate;
}

// Draws one calendar month of a bank account. It needs rows in the IBAN tables, so documents()
// must not call it for a language with an empty IBAN label.
void statement(Document& doc, const Language& lang, Generator& g) {
    Sheet sheet(doc, lang.rtl);
    const Company& bank = lang.bank;
    const std::string iban = ibanFor(ibanCountry(lang), g.engine(), ibanLength(lang));
    const Day from{2025, g.between(1, 11), 1};
    const Day to{from.year, from.month, daysInMonth(from.month, from.year)};
    sheet.put(40, 40, bank.name, 18, true);
    sheet.put(40, 62, bank.street + " - " + bank.city, 8);
    sheet.put(555, 40, g.one(lang.statementTitle), 14, true, true);
    std::string period = g.one(lang.periodLine);
    period = replaced(period, "{from}", printed(from, lang, 0));
    period = replaced(period, "{to}", printed(to, lang, 0));
    period = replaced(period, "{month}",
                      lang.months[static_cast<std::size_t>(from.month - 1)] + " " +
                          std::to_string(from.year));
    sheet.put(330, 90, period);
    sheet.put(330, 103, lang.ibanLabel + " " + grouped4(iban));
    sheet.put(40, 110, lang.code == "ar" ? "استوديو أطلس" : "Atlas Studio", 10, true);
    // Carried through the loop below, so the closing balance equals the opening one plus all
    // printed movements. It may fall below zero, which digits() prints with a minus sign.
    std::int64_t balance = g.between(500, 9000) * 100 + g.between(0, 99);
    double y = 170;
    sheet.put(40, y, lang.opening, 9, true);
    sheet.put(150, y, printed(from, lang, 0));
    sheet.put(555, y, digits(balance, lang), 9, true, true);
    y += 18;
    const int count = g.between(3, 8);
    for (int i = 0; i < count; ++i) {
        // With at most eight movements the last day is 2 + 7 * 3 = 23, which exists in every
        // month, and the dates rise through the page.
        const Day day{from.year, from.month, 2 + i * 3};
        const std::int64_t amount =
            (g.chance(0.7) ? -1 : 1) * (g.between(5, 900) * 100 + g.between(0, 99));
        balance += amount;
        sheet.put(40, y, printed(day, lang, 0));
        // The movements name other businesses from the vendor list, while the vendor in the truth
        // is the bank itself.
        sheet.put(150, y,
                  amount < 0 ? "CARTE " + g.one(lang.vendors).name
                             : "VIR " + g.one(lang.vendors).name);
        sheet.put(555, y, digits(amount, lang), 9, false, true);
        y += 14;
    }
    y += 6;
    sheet.put(40, y, lang.closing, 9, true);
    sheet.put(150, y, printed(to, lang, 0));
    sheet.put(555, y, digits(balance, lang), 9, true, true);
    sheet.put(40, 790, bank.legal, 7);

    // The IBAN recorded is the account's own, without spaces. No total or currency is recorded for
    // a statement.
    doc.truth["vendor"] = bank.name;
    doc.truth["iban"] = iban;
    doc.truth["service_period"] = iso(from) + "/" + iso(to);
    // The last day of the period counts as the document date. It is printed beside the closing
    // balance.
    doc.truth["doc_date"] = iso(to);
}

} // namespace

// What real paperwork does that the layouts above do not: the address above
// the name, the customer's block opening the page, a logo drawn as letters,
// and photos taken at a low resolution. Drawn from a generator of their own,
// after every other document, so that the rest of the set stays as it was.
void addHardLayouts(std::vector<Document>& all, unsigned seed) {
    // The changed seed gives this generator a different start from the one in documents(), so
    // these documents don't repeat its sequence. Plans added at the end of the list below leave
    // the earlier ones as they are.
    Generator g(seed ^ 0x4a7du);
    struct Plan {
        std::string layout;
        std::string language;
        std::string kind;
    };
    const std::vector<Plan> plans = {
        {"address above name", "en", "receipt"},  {"address above name", "fr", "receipt"},
        {"address above name", "de", "receipt"},  {"address above name", "es", "receipt"},
        {"customer block first", "en", "invoice"}, {"customer block first", "fr", "invoice"},
        {"customer block first", "de", "invoice"}, {"customer block first", "nl", "invoice"},
        {"logo as text", "en", "invoice"},         {"logo as text", "fr", "invoice"},
        {"logo as text", "de", "invoice"},         {"logo as text", "it", "invoice"},
        {"low-resolution photo", "en", "receipt"}, {"low-resolution photo", "fr", "receipt"},
        {"low-resolution photo", "it", "invoice"}, {"low-resolution photo", "ma", "invoice"}};
    int index = 0;
    for (const Plan& plan : plans) {
        // The result is used without a check against the end of the list, so each language code in
        // the plans must exist in languages().
        const Language& lang = *std::find_if(languages().begin(), languages().end(),
                                             [&](const Language& l) { return l.code == plan.language; });
        Document doc;
        doc.language = lang.code;
        doc.kind = plan.kind;
        doc.layout = plan.layout;
        // The index runs across all plans instead of starting anew per language, and "hard" in the
        // middle keeps these ids apart from those of the main loop, as in "en-hard-1-receipt".
        doc.id = lang.code + "-hard-" + std::to_string(++index) + "-" + plan.kind;
        // Must come before receipt(), which starts its second generator from this value.
        doc.seed = static_cast<unsigned>(g.between(1, 1 << 30));
        doc.skew = static_cast<double>(g.between(-120, 120)) / 100.0;
        if (plan.layout == "low-resolution photo") {
            doc.dpi = 100;
        }
        if (plan.kind == "receipt") {
            receipt(doc, lang, g, plan.layout == "address above name");
        } else {
            // Gives the named layout its number for header() and invoice(). The low-resolution
            // photos get the plain layout 0, as only their resolution differs.
            const int layout = plan.layout == "customer block first" ? 2
                               : plan.layout == "logo as text"       ? 3
                                                                     : 0;
            invoice(doc, lang, g, businessFor(lang.code), layout, false, false, false);
        }
        all.push_back(std::move(doc));
    }
}

// The business that receives the documents of a language: its trade name, legal name, country, tax
// number and rates. The legal name is printed as the customer, and customerBlock() compares
// against it. A code without a row throws std::out_of_range.
Business businessFor(const std::string& language) {
    static const std::map<std::string, Business> table = {
        {"fr", {"Atlas Studio", "Atlas Studio SARL", "FR", "FR96552100554", {"20", "10", "5.5"}}},
        {"ma",
         {"Atlas Studio", "Atlas Studio SARL AU", "MA", "002345678000012", {"20", "14", "10"}}},
        {"en", {"Atlas Studio", "Atlas Studio Ltd", "GB", "GB123456789", {"20", "5"}}},
        {"de", {"Atlas Studio", "Atlas Studio GmbH", "DE", "DE811234567", {"19", "7"}}},
        {"nl", {"Atlas Studio", "Atlas Studio B.V.", "NL", "NL001234567B01", {"21", "9"}}},
        {"es", {"Atlas Studio", "Atlas Studio S.L.", "ES", "ESB87654321", {"21", "10"}}},
        {"it", {"Atlas Studio", "Atlas Studio S.r.l.", "IT", "IT01234567890", {"22", "10"}}},
        {"ar", {"استوديو أطلس", "مؤسسة استوديو أطلس", "SA", "300011122200003", {"15"}}},
        // A British business buying from Indian suppliers.
        {"in", {"Atlas Studio", "Atlas Studio Ltd", "GB", "GB123456789", {"20", "5"}}},
        {"us", {"Atlas Studio", "Atlas Studio LLC", "US", "", {}}}};
    return table.at(language);
}

std::vector<Document> documents(unsigned seed) {
    std::vector<Document> all;
    // One generator serves all languages and plans in turn, so a document depends on everything
    // drawn before it. A new plan or a new draw inside the loops changes the rest of this part of
    // the set.
    Generator g(seed);
    for (const Language& lang : languages()) {
        const Business business = businessFor(lang.code);
        struct Plan {
            std::string kind;
            int layout;
            bool multiRate;
            bool deposit;
        };
        // Eight plans per language: two plain invoices in different layouts, one with a deposit,
        // one with several rates, a credit note, two receipts and a statement. The two receipt
        // plans are equal and differ only through their draws. The layout number has no effect on
        // receipts and statements.
        const std::vector<Plan> plans = {
            {"invoice", 0, false, false},     {"invoice", 1, false, false},
            {"invoice", 0, false, true},      {"invoice", 1, true, false},
            {"credit_note", 0, false, false}, {"receipt", 0, false, false},
            {"receipt", 0, false, false},     {"statement", 0, false, false}};
        int index = 0;
        for (const Plan& plan : plans) {
            // A bank statement is drawn only where accounts have an IBAN.
            if (plan.kind == "statement" && lang.ibanLabel.empty()) {
                // Leaves before anything is drawn or counted, so a skipped plan uses up neither
                // random numbers nor an index.
                continue;
            }
            Document doc;
            doc.language = lang.code;
            doc.kind = plan.kind;
            doc.id = lang.code + "-" + std::to_string(++index) + "-" + plan.kind;
            // Set before the drawing functions run, since receipt() reads it for its foot.
            doc.seed = static_cast<unsigned>(g.between(1, 1 << 30));
            // About a quarter of the documents are turned by one to three quarter turns. The
            // number of turns is drawn only for those, so the ones left upright take one draw
            // fewer.
            doc.quarterTurns = g.chance(0.25) ? g.between(1, 3) : 0;
            doc.skew = (static_cast<double>(g.between(-150, 150))) / 100.0;
            if (plan.kind == "receipt") {
                doc.layout = "receipt";
                receipt(doc, lang, g);
            } else if (plan.kind == "statement") {
                doc.layout = "statement";
                statement(doc, lang, g);
            } else {
                // A readable name for the variant, such as "multi-rate layout 1" or "deposit
                // layout 0". The first part is made a std::string so that the pieces can be joined
                // with +.
                doc.layout = std::string(plan.multiRate ? "multi-rate " : "") +
                             (plan.deposit ? "deposit " : "") + "layout " +
                             std::to_string(plan.layout);
                invoice(doc, lang, g, business, plan.layout, plan.kind == "credit_note",
                        plan.multiRate, plan.deposit);
            }
            all.push_back(std::move(doc));
        }
    }
    // The further sets come after the main loop, so their documents stand behind its own in the
    // list. Each receives the plain seed and not the generator g, whose state ends with the loop.
    addPartyLayouts(all, seed);
    addAmountLayouts(all, seed);
    addHardLayouts(all, seed);
    addAnywhereLayouts(all, seed);
    return all;
}

} // namespace extraction_bench
