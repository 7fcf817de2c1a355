/*
 * Draws synthetic invoices and files the vendor's and the customer's names as truth beside each
 * page. The words and parties of each language are built once. For each layout, addLayouts makes a
 * document with its id, seed and skew, then hands it to a layout function together with a Drawing,
 * which holds the page and the shared pieces: customer block, body and footer. Each layout
 * function places its own text and records the truth itself. One generator is passed by reference
 * through all of this, so the order of draws decides what each document shows.
 */
#include "PartyLayouts.h"

#include "Layout.h"

#include <cstdint>
#include <random>
#include <string>

namespace extraction_bench {
namespace {

using Strings = std::vector<std::string>;

// Filled by position in allWords and in bilingualHeader, so the order of the fields must match
// those initialisers. The first five are all strings: swapping two would still compile and print
// the wrong text.
struct Vendor {
    // The name the business trades under, printed large, and its legal
    // name, printed small beside it and in the footer.
    std::string trade;
    // Need not contain the trading name, as some vendors trade under a longer or different one.
    // For that reason footerIssuer, which prints only this name, files it as the truth.
    std::string legal;
    // Drawn only by logoHeader, which takes the first vendor of a language.
    std::string tagline;
    std::string street;
    std::string city;
    // A name too long for the header box: where it wraps.
    std::size_t wrapAfter = 0;
};

// Filled by position like Vendor. Only the name is filed as truth; sectionHeadings prints the city
// a second time under the delivery heading.
struct Customer {
    std::string name;
    std::string street;
    std::string city;
};

// All that a layout needs to print one language. Positions in vendors and customers carry meaning:
// logoHeader takes the first vendor, wrappedName the second vendor and the second customer,
// sectionHeadings the last vendor. Both lists need at least two entries, since at(1) throws
// otherwise, and the second vendor needs a wrapAfter above zero to fill its second line.
struct Words {
    // Becomes the document's language and the start of its id. The value "ma" also switches on the
    // bilingual layouts in addPartyLayouts.
    std::string code;
    bool rtl = false;
    std::string title;
    std::string numberLabel;
    std::string dateLabel;
    std::string totalLabel;
    // Carries its own leading space, because body appends it straight to the total. The item
    // amounts are printed without it.
    std::string currencyAfter;
    std::vector<Vendor> vendors;
    std::vector<Customer> customers;
    // Customer labels followed by the name on the same line, and labels
    // printed alone above the name.
    Strings inlineLabels;
    Strings aloneLabels;
    // The headings of the billing and the delivery block.
    std::string billingHeading;
    Strings deliveryHeadings;
    // Stands straight under the delivery heading, where the billing block has the customer's name,
    // yet names no party. Reading it as the customer is therefore an error that the truth shows
    // up.
    std::string deliveryStreet;
    // Appended to the legal name in the footer with nothing between them, so it begins with a
    // space in each language.
    std::string capital;
    // Each entry becomes one line of the body with an amount of its own. With three entries the
    // total lands 164 below the top that body is given.
    Strings items;
};

// Built on the first call and kept until the program ends. Layouts hold references into this list,
// so it must not change while documents are drawn. The order of the languages matters too: the
// generator runs on from one to the next, so a language inserted in the middle changes the
// documents of those after it.
const std::vector<Words>& allWords() {
    static const std::vector<Words> all = [] {
        std::vector<Words> list;
        Words fr;
        fr.code = "fr";
        fr.title = "FACTURE";
        fr.numberLabel = "Facture n° ";
        fr.dateLabel = "Date : ";
        fr.totalLabel = "Total TTC";
        fr.currencyAfter = " €";
        // The last number is wrapAfter, and "&" counts as a word: with 3, the second name breaks
        // right after its "&". The 2 of the last vendor takes effect only in twoColumnHeader,
        // since sectionHeadings prints that name on one line.
        fr.vendors = {{"Agence Horizon", "SARL Agence Horizon", "Communication & événementiel",
                       "18 rue de la République", "69002 Lyon", 0},
                      {"Distri-Ouest Boissons & Épicerie Fine", "Distri-Ouest SAS",
                       "Grossiste depuis 1987", "ZA de la Lande", "35760 Saint-Grégoire", 3},
                      {"Le Comptoir Gourmand", "SAS Le Comptoir Gourmand", "Traiteur - Réceptions",
                       "7 place des Halles", "37000 Tours", 0},
                      {"Menuiserie Roux & Fils", "Roux & Fils SARL", "Agencement sur mesure",
                       "22 chemin des Vignes", "84000 Avignon", 2}};
        // wrappedName takes the second entry every time, so a name joined by "&" has to stay there
        // if that layout is to cover one.
        fr.customers = {
            {"Clinique Vétérinaire des Deux Rives", "3 quai Saint-Antoine", "69002 Lyon"},
            {"Martin & Fils", "11 rue Pasteur", "33000 Bordeaux"},
            {"Les Ateliers Réunis SAS", "40 avenue Foch", "54000 Nancy"},
            {"Atlas Studio SARL", "5 rue Victor Hugo", "75011 Paris"}};
        fr.inlineLabels = {"Client :", "Facturé à :", "Acheteur :"};
        fr.aloneLabels = {"ACHETEUR", "CLIENT", "Adresse de facturation"};
        fr.billingHeading = "FACTURATION";
        fr.deliveryHeadings = {"LIVRAISON", "Adresse de livraison"};
        fr.deliveryStreet = "Entrepôt - Quai n° 3";
        // Puts a sum of money into the footer that has no part in the invoice's total.
        fr.capital = " au capital de 10 000 € - RCS Lyon 812 345 678";
        fr.items = {"Prestation de conseil", "Impression brochures", "Livraison express"};
        list.push_back(fr);

        // A copy, so the title, the number, date and total labels, the billing and delivery words
        // and the items stay French. Only what is assigned below differs, and a French field set
        // after this line would not reach it.
        Words ma = fr;
        ma.code = "ma";
        ma.currencyAfter = " DH";
        ma.vendors = {{"Agence Tafilalt Voyages", "SARL Agence Tafilalt Voyages",
                       "Circuits & séjours", "24 avenue Hassan II", "Errachidia", 0},
                      {"Distri-Ouest Boissons & Alimentation", "Distri-Ouest SARL",
                       "Distribution régionale", "Zone industrielle lot 14", "Kénitra", 3},
                      {"Pâtisserie Al Warda", "SARL Pâtisserie Al Warda", "Depuis 1995",
                       "9 rue de Fès", "Meknès", 0}};
        ma.customers = {{"Clinique Al Amal", "Boulevard Zerktouni", "Casablanca"},
                        {"Benjelloun & Associés", "15 rue Allal Ben Abdellah", "Rabat"},
                        {"Atlas Studio SARL AU", "Avenue Mohammed V", "Rabat"}};
        ma.inlineLabels = {"Client :", "Facturé à :", "Client / الزبون :"};
        // The label in two scripts can turn up in the ordinary layouts as well, through
        // Drawing::customer. bilingualHeader does not read these lists; it writes its own labels.
        ma.aloneLabels = {"ACHETEUR", "الزبون Client", "CLIENT"};
        ma.capital = " au capital de 100 000 MAD - RC 45 871 - IF 1 522 874";
        list.push_back(ma);

        // Starts empty, not as a copy, so every field that a layout reads has to be set here. A
        // label list left empty would give Drawing::one nothing to pick from.
        Words en;
        en.code = "en";
        en.title = "INVOICE";
        en.numberLabel = "Invoice no. ";
        en.dateLabel = "Date: ";
        en.totalLabel = "Total";
        en.currencyAfter = " GBP";
        // The last vendor's legal name adds a word besides the legal form, so it is more than the
        // trading name with a suffix.
        en.vendors = {{"Bluebell Interiors", "Bluebell Interiors Ltd", "Design & refurbishment",
                       "4 Mill Street", "York YO1 6BT", 0},
                      {"Carter & Moss Plumbing and Heating", "Carter & Moss Ltd",
                       "Gas Safe registered", "Unit 9, Dock Road", "Hull HU1 2AB", 3},
                      {"Fenwick Hale", "Fenwick Hale Studio Limited", "Architecture",
                       "12 Grey Street", "Newcastle NE1 6AE", 0}};
        en.customers = {{"Oakridge Dental Practice", "77 High Street", "Leeds LS1 4HR"},
                        {"Hughes & Patel Architects", "2 Park Row", "Bristol BS1 5LJ"},
                        {"Riverside Events Ltd", "9 Wharf Lane", "London SE1 9PP"},
                        {"Atlas Studio Ltd", "5 Victor Road", "London N1 7AA"}};
        en.inlineLabels = {"Bill to:", "Customer:", "Buyer:", "Sold to:"};
        en.aloneLabels = {"BUYER", "BILL TO", "SOLD TO"};
        en.billingHeading = "BILLING";
        en.deliveryHeadings = {"DELIVERY", "Ship to", "Delivery address"};
        en.deliveryStreet = "Goods in - Gate 3";
        en.capital = " - Registered in England No. 08123456";
        en.items = {"Consultation", "Materials", "Labour (hours)"};
        list.push_back(en);

        Words de;
        de.code = "de";
        de.title = "RECHNUNG";
        de.numberLabel = "Rechnungsnr. ";
        de.dateLabel = "Datum: ";
        de.totalLabel = "Gesamtbetrag";
        de.currencyAfter = " €";
        // The last vendor's legal form stands before the name, not after it. sectionHeadings takes
        // this vendor, so its footer line begins with the form.
        de.vendors = {{"Bäckerei Sonnenschein", "Bäckerei Sonnenschein GmbH",
                       "Handwerksbäckerei seit 1962", "Lindenstraße 12", "80331 München", 0},
                      {"Elektro Krämer & Söhne Installationstechnik", "Krämer & Söhne GmbH",
                       "Meisterbetrieb", "Gewerbepark 5", "50667 Köln", 3},
                      {"Druckhaus Weber", "GmbH Druckhaus Weber", "Offset & Digital", "Hafenweg 3",
                       "20457 Hamburg", 0}};
        de.customers = {{"Zahnarztpraxis Dr. Vogel", "Bahnhofstraße 4", "60311 Frankfurt"},
                        {"Schulz & Partner", "Marktplatz 8", "70173 Stuttgart"},
                        {"Atlas Studio GmbH", "Torstraße 5", "10119 Berlin"}};
        de.inlineLabels = {"Kunde:", "Rechnungsempfänger:", "Käufer:"};
        de.aloneLabels = {"KÄUFER", "RECHNUNGSEMPFÄNGER", "Rechnungsadresse"};
        // The same word as the last label above, in capitals, so German pages can show it both as
        // a small customer label and as a large section heading.
        de.billingHeading = "RECHNUNGSADRESSE";
        de.deliveryHeadings = {"LIEFERADRESSE", "Lieferung"};
        de.deliveryStreet = "Warenannahme Tor 2";
        de.capital = " - Amtsgericht München HRB 123456";
        de.items = {"Beratung", "Material", "Arbeitszeit"};
        list.push_back(de);

        Words es;
        es.code = "es";
        es.title = "FACTURA";
        es.numberLabel = "Factura n.º ";
        es.dateLabel = "Fecha: ";
        es.totalLabel = "Total";
        es.currencyAfter = " €";
        es.vendors = {{"Talleres Ibéricos", "Talleres Ibéricos S.L.", "Mecánica & chapa",
                       "Calle Mayor 14", "28013 Madrid", 0},
                      {"Papelería López & Hijos Material de Oficina", "López & Hijos S.L.",
                       "Desde 1974", "Avenida del Puerto 3", "46021 Valencia", 3},
                      {"Bodega La Encina", "SL Bodega La Encina", "Vinos de autor", "Plaza Nueva 2",
                       "41001 Sevilla", 0}};
        es.customers = {{"Clínica Dental Sonrisa", "Calle Alcalá 40", "28014 Madrid"},
                        {"García & Ruiz Abogados", "Paseo de Gracia 21", "08007 Barcelona"},
                        {"Atlas Studio S.L.", "Calle Serrano 5", "28001 Madrid"}};
        es.inlineLabels = {"Cliente:", "Facturar a:", "Comprador:"};
        es.aloneLabels = {"COMPRADOR", "CLIENTE"};
        es.billingHeading = "FACTURACIÓN";
        es.deliveryHeadings = {"ENTREGA", "Dirección de envío"};
        es.deliveryStreet = "Almacén - Muelle 3";
        es.capital = " - Registro Mercantil de Madrid, tomo 1234";
        es.items = {"Revisión", "Piezas", "Mano de obra"};
        list.push_back(es);

        Words it;
        it.code = "it";
        it.title = "FATTURA";
        it.numberLabel = "Fattura n. ";
        it.dateLabel = "Data: ";
        it.totalLabel = "Totale";
        it.currencyAfter = " €";
        // The second name opens with two names joined by "&", so a wrapAfter of 2 leaves "&" at
        // the end of the first line; 3 would move the break behind the second of them.
        it.vendors = {{"Ottica Bellavista", "Ottica Bellavista S.r.l.", "Occhiali & lenti",
                       "Via Roma 12", "10121 Torino", 0},
                      {"Rossi & Bianchi Impianti Elettrici", "Rossi & Bianchi S.r.l.", "Dal 1980",
                       "Via dell'Industria 7", "40127 Bologna", 2},
                      {"Trattoria Da Gino", "SRL Trattoria Da Gino", "Cucina toscana",
                       "Piazza Duomo 3", "50122 Firenze", 0}};
        it.customers = {{"Studio Medico Ferrari", "Corso Italia 8", "20122 Milano"},
                        {"Conti & Greco Architetti", "Via Garibaldi 15", "16124 Genova"},
                        {"Atlas Studio S.r.l.", "Via Po 5", "00198 Roma"}};
        // The second label has no colon, so on a page only a space parts it from the customer's
        // name.
        it.inlineLabels = {"Cliente:", "Spett.le", "Acquirente:"};
        it.aloneLabels = {"ACQUIRENTE", "DESTINATARIO", "CLIENTE"};
        it.billingHeading = "FATTURAZIONE";
        it.deliveryHeadings = {"CONSEGNA", "Indirizzo di spedizione"};
        it.deliveryStreet = "Magazzino - Baia 3";
        it.capital = " - Capitale sociale 10.000 € i.v. - REA TO-123456";
        it.items = {"Consulenza", "Materiale", "Manodopera"};
        list.push_back(it);

        Words nl;
        nl.code = "nl";
        nl.title = "FACTUUR";
        nl.numberLabel = "Factuurnummer ";
        nl.dateLabel = "Datum: ";
        nl.totalLabel = "Totaal";
        nl.currencyAfter = " €";
        nl.vendors = {{"Drukkerij De Linde", "Drukkerij De Linde B.V.", "Drukwerk & afwerking",
                       "Kerkstraat 12", "3511 LK Utrecht", 0},
                      {"Van Dijk & Zonen Installatietechniek", "Van Dijk & Zonen B.V.",
                       "Sinds 1958", "Industrieweg 4", "5612 AB Eindhoven", 3},
                      {"Bakkerij Het Korenaar", "BV Bakkerij Het Korenaar", "Ambachtelijk brood",
                       "Markt 7", "2611 GP Delft", 0}};
        nl.customers = {{"Tandartspraktijk Zonneveld", "Stationsplein 3", "1012 AB Amsterdam"},
                        {"De Vries & Bakker Advocaten", "Lange Voorhout 9", "2514 EA Den Haag"},
                        {"Atlas Studio B.V.", "Prinsengracht 5", "1015 DT Amsterdam"}};
        nl.inlineLabels = {"Klant:", "Factuuradres:", "Koper:"};
        nl.aloneLabels = {"KOPER", "KLANT"};
        nl.billingHeading = "FACTURATIE";
        nl.deliveryHeadings = {"LEVERING", "Afleveradres"};
        nl.deliveryStreet = "Magazijn - Dock 3";
        nl.capital = " - KvK 12345678";
        nl.items = {"Advies", "Materiaal", "Arbeid"};
        list.push_back(nl);

        Words ar;
        ar.code = "ar";
        // Reaches the Sheet through Drawing's constructor. The layouts pass the same coordinates
        // for every language and never look at this flag themselves.
        ar.rtl = true;
        ar.title = "فاتورة ضريبية";
        ar.numberLabel = "رقم الفاتورة: ";
        ar.dateLabel = "التاريخ: ";
        ar.totalLabel = "الإجمالي";
        ar.currencyAfter = " ر.س";
        ar.vendors = {
            {"مطبعة النور", "شركة مطبعة النور المحدودة", "طباعة وتغليف", "شارع الملك فهد", "الرياض",
             0},
            {"مؤسسة الريان للتجارة والمقاولات العامة", "مؤسسة الريان", "منذ عام ١٩٩٠",
             "طريق المدينة", "جدة", 3},
            {"مخبز السنابل", "شركة مخبز السنابل", "مخبوزات طازجة", "حي الروضة", "الدمام", 0}};
        ar.customers = {{"عيادة الشفاء لطب الأسنان", "شارع التحلية", "جدة"},
                        {"مكتب الحربي والعتيبي للمحاماة", "حي الملقا", "الرياض"},
                        {"مؤسسة استوديو أطلس", "حي النخيل", "الرياض"}};
        ar.inlineLabels = {"العميل:", "المشتري:"};
        ar.aloneLabels = {"المشتري", "العميل"};
        ar.billingHeading = "عنوان الفاتورة";
        ar.deliveryHeadings = {"التسليم", "عنوان التسليم"};
        ar.deliveryStreet = "المستودع - بوابة ٣";
        // Uses Arabic-Indic digits, while the numbers, dates and amounts of the body come from
        // std::to_string and use 0 to 9, so one page mixes both.
        ar.capital = " - سجل تجاري ١٠١٠٢٣٤٥٦٧";
        ar.items = {"خدمات استشارية", "مواد", "أجور عمالة"};
        list.push_back(ar);
        return list;
    }();
    return all;
}

// The words of a name before and after its wrap.
std::pair<std::string, std::string> wrapped(const std::string& name, std::size_t after) {
    // Zero marks a name that is not to be broken. The empty second part is what twoColumnHeader
    // tests before it prints another line.
    if (after == 0) {
        return {name, ""};
    }
    std::size_t at = 0;
    // Each search starts one past the last space found, so each round moves on by one word. For "A
    // B & C D" and 3 the spaces found are at 1, 3 and 5, which gives "A B &" and "C D". This
    // counts on single spaces between words.
    for (std::size_t word = 0; word < after; ++word) {
        at = name.find(' ', at + 1);
        // A name with too few words stays whole.
        if (at == std::string::npos) {
            return {name, ""};
        }
    }
    // Starting at + 1 drops the space at the break, so neither line carries it.
    return {name.substr(0, at), name.substr(at + 1)};
}

// One page in the making. It keeps references to the document, the words and the generator, which
// must all outlive it. addLayouts makes one for each document and must not draw with it once that
// document has been moved into the list.
class Drawing {
public:
    Drawing(Document& document, const Words& words, std::mt19937& random)
        : document_(document), words_(words), page_(document, words.rtl), random_(random) {}

    // Gives 0 to n - 1, both included. n must be at least 1, as zero would wrap n - 1 round to the
    // largest size_t. Each call advances the shared generator, so an added or removed call changes
    // everything drawn later.
    std::size_t below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }
    template <typename T>
    const T& one(const std::vector<T>& list) {
        // Returns a reference into the list, which must therefore outlive its use; the lists
        // passed here are static or belong to allWords. An empty list breaks the precondition of
        // below.
        return list[below(list.size())];
    }

    Sheet& page() { return page_; }

    // The number, the date, a few lines and the total, so that the party
    // blocks stand among what an invoice prints.
    void body(double top) {
        // Ranges from 1000 to 9999, so the number has four digits every time.
        page_.put(330, top, words_.numberLabel + std::to_string(1000 + below(9000)));
        // Days run from 10 to 27 and months from 1 to 9. The fixed "/0" thus pads each month
        // correctly, and every date exists, February included: 14 and 3 give "14/03/2025".
        page_.put(330, top + 13,
                  words_.dateLabel + std::to_string(10 + below(18)) + "/0" +
                      std::to_string(1 + below(9)) + "/2025");
        double y = top + 110;
        long total = 0;
        for (const std::string& item : words_.items) {
            // A whole amount from 20 to 419, held in cents so that the sum is exact. If below(400)
            // gives 57, this is 100 * 77 = 7700, printed as "77,00".
            const long cents = static_cast<long>(100 * (20 + below(400)));
            total += cents;
            page_.put(40, y, item);
            page_.put(555, y, amount(cents), 9, false, true);
            y += 14;
        }
        // y has already moved one step past the last item, so the total stands 14 + 12 = 26 below
        // it.
        page_.put(340, y + 12, words_.totalLabel, 10, true);
        page_.put(555, y + 12, amount(total) + words_.currencyAfter, 10, true, true);
    }

    void footer(const Vendor& vendor) {
        page_.put(40, 770, vendor.legal + words_.capital, 7);
        page_.put(40, 781, vendor.street + ", " + vendor.city, 7);
    }

    // A customer block: a label above the name or before it on its line, or
    // no label at all.
    void customer(const Customer& customer, double x, double y, int labelling) {
        // 0 prints the label above the name, 1 before it on its line, and any other value none.
        // Callers that want a label pass below(2), which yields 0 or 1; those that want none pass
        // 2.
        if (labelling == 0) {
            page_.put(x, y, one(words_.aloneLabels), 9, true);
            // Moves the rest of the block down as well, so the address keeps its distance from the
            // name. From y = 130 the label stands at 130, the name at 143, the street at 156 and
            // the city at 168.
            y += 13;
            page_.put(x, y, customer.name, 10, true);
        } else if (labelling == 1) {
            page_.put(x, y, one(words_.inlineLabels) + " " + customer.name, 10);
        } else {
            page_.put(x, y, customer.name, 10, true);
        }
        page_.put(x, y + 13, customer.street, 9);
        page_.put(x, y + 25, customer.city, 9);
    }

private:
    // Prints a decimal comma in every language. A remainder below ten needs the extra zero: 1205
    // cents leave 5 and give "12,05". Expects zero or more, since % would keep a minus sign.
    static std::string amount(long cents) {
        const std::string hundredths = std::to_string(cents % 100);
        return std::to_string(cents / 100) + "," + (hundredths.size() < 2 ? "0" : "") + hundredths;
    }

    Document& document_;
    const Words& words_;
    Sheet page_;
    std::mt19937& random_;
};

// A logo mark and the trading name printed large, its legal name and
// address printed small at the other side of the header.
void logoHeader(Document& doc, const Words& words, Drawing& d) {
    // The first vendor has a wrapAfter of 0 in each language, so its name can go on one line
    // without a call to wrapped.
    const Vendor& vendor = words.vendors.front();
    const Customer& customer = d.one(words.customers);
    static const Strings marks = {"◆", "■", "▲", "●"};
    Sheet& page = d.page();
    // The mark has the size and the height of the trading name beside it, so it can be read as
    // part of the name. The truth leaves it out.
    page.put(40, 30, d.one(marks), 22, true);
    page.put(68, 30, vendor.trade, 22, true);
    page.put(68, 60, vendor.tagline, 8);
    page.put(555, 32, vendor.legal, 8, false, true);
    page.put(555, 43, vendor.street, 8, false, true);
    page.put(555, 54, vendor.city, 8, false, true);
    page.put(40, 100, words.title, 14, true);
    d.customer(customer, 40, 130, static_cast<int>(d.below(2)));
    d.body(130);
    d.footer(vendor);
    // The trading name is the expected answer, although the legal name is on the page twice, in
    // the header and in the footer.
    doc.truth["vendor"] = vendor.trade;
    doc.truth["counterparty"] = customer.name;
}

// The vendor's block on the left and the customer's, without a label, on the
// right at the same height; the title below both.
void twoColumnHeader(Document& doc, const Words& words, Drawing& d) {
    const Vendor& vendor = d.one(words.vendors);
    const Customer& customer = d.one(words.customers);
    Sheet& page = d.page();
    const auto [first, second] = wrapped(vendor.trade, vendor.wrapAfter);
    page.put(40, 40, first, 15, true);
    double y = 60;
    // Without a second line the street prints at 60 and the city at 72; with one they move to 80
    // and 92, still above the title at 130.
    if (!second.empty()) {
        page.put(40, y, second, 15, true);
        y += 20;
    }
    page.put(40, y, vendor.street, 9);
    page.put(40, y + 12, vendor.city, 9);
    // The 2 leaves out the label, so only place and type size, and the vendor's legal name in the
    // footer, tell the two parties apart.
    d.customer(customer, 330, 44, 2);
    page.put(40, 130, words.title, 16, true);
    d.body(160);
    d.footer(vendor);
    doc.truth["vendor"] = vendor.trade;
    doc.truth["counterparty"] = customer.name;
}

// A modest vendor name and two section headings printed larger than it: the
// billing block, which is the customer's, and the delivery block.
void sectionHeadings(Document& doc, const Words& words, Drawing& d) {
    const Vendor& vendor = words.vendors.back();
    const Customer& customer = d.one(words.customers);
    Sheet& page = d.page();
    page.put(40, 40, vendor.trade, 11, true);
    page.put(40, 54, vendor.street + " - " + vendor.city, 8);
    page.put(555, 40, words.title, 12, true, true);
    page.put(40, 100, words.billingHeading, 12, true);
    // Written out here, not through Drawing::customer, because the heading above takes the place
    // of a label and is larger than any label that customer prints.
    page.put(40, 117, customer.name, 10, true);
    page.put(40, 130, customer.street, 9);
    page.put(40, 142, customer.city, 9);
    page.put(330, 100, d.one(words.deliveryHeadings), 12, true);
    page.put(330, 117, words.deliveryStreet, 9);
    // The delivery block repeats the customer's city but not the name, so the name stands on the
    // page once, under the billing heading.
    page.put(330, 129, customer.city, 9);
    d.body(170);
    d.footer(vendor);
    doc.truth["vendor"] = vendor.trade;
    doc.truth["counterparty"] = customer.name;
}

// A trading name too long for its box, wrapped onto a second line, and a
// labelled customer.
void wrappedName(Document& doc, const Words& words, Drawing& d) {
    // Taken by position, not at random: the second vendor has a wrapAfter above zero in each
    // language and enough words to be broken. That keeps the second part filled, so it is printed
    // without a test.
    const Vendor& vendor = words.vendors.at(1);
    const Customer& customer = words.customers.at(1);
    Sheet& page = d.page();
    const auto [first, second] = wrapped(vendor.trade, vendor.wrapAfter);
    page.put(40, 34, first, 18, true);
    page.put(40, 56, second, 18, true);
    page.put(40, 80, vendor.street + ", " + vendor.city, 8);
    page.put(555, 34, words.title, 14, true, true);
    d.customer(customer, 40, 120, static_cast<int>(d.below(2)));
    d.body(120);
    d.footer(vendor);
    // Filed in one piece with a space at the break, although the page shows it in two lines. A
    // reader has to join them to match.
    doc.truth["vendor"] = vendor.trade;
    doc.truth["counterparty"] = customer.name;
}

// A Moroccan header printed in French and in Arabic side by side, and a
// customer under a label in both languages.
void bilingualHeader(Document& doc, Drawing& d, bool labelAlone) {
    static const std::vector<std::pair<std::string, std::string>> names = {
        {"Distri-Ouest Boissons", "توزيع الغرب للمشروبات"},
        {"Clinique Dentaire Anfa", "مصحة أنفا لطب الأسنان"},
        {"Imprimerie Al Karam", "مطبعة الكرم"}};
    static const std::vector<std::pair<std::string, std::string>> customers = {
        {"Clinique Al Amal", "مصحة الأمل"}, {"Hôtel Les Oliviers", "فندق الزيتون"}};
    // One draw picks both spellings, so they belong to the same business. The bindings refer into
    // the static list.
    const auto& [french, arabic] = d.one(names);
    const auto& [customerFrench, customerArabic] = d.one(customers);
    Sheet& page = d.page();
    // The French and the Arabic spelling share their height and size and stand close together, so
    // they can run into one line when read. The same holds for the two address lines below.
    page.put(290, 34, french, 15, true, true);
    page.put(305, 34, arabic, 15, true);
    page.put(290, 56, "Zone industrielle, lot 7 - Casablanca", 8, false, true);
    page.put(305, 56, "المنطقة الصناعية - الدار البيضاء", 8);
    page.put(40, 100, "FACTURE  فاتورة", 14, true);
    if (labelAlone) {
        page.put(40, 130, "الزبون Client", 9, true);
        page.put(40, 143, customerFrench, 10, true);
    } else {
        page.put(40, 130, "Client : " + customerFrench, 10);
        // The Arabic string holds the name first and its label last, the reverse of the French one
        // on the same line.
        page.put(210, 130, customerArabic + " : الزبون", 10);
    }
    // These heights fit the label printed alone, which puts the name at 143. In the other form the
    // name stays at 130 and a gap remains below it.
    page.put(40, 156, "12 rue Ibnou Sina", 9);
    page.put(40, 168, "Casablanca", 9);
    d.body(130);
    // The temporary vendor lives until the call ends, which is as long as footer needs it. The
    // legal form is added here, so the footer's name differs from the one in the header.
    d.footer(Vendor{french, french + " SARL", "", "Zone industrielle, lot 7", "Casablanca", 0});
    // Only the French spellings are filed, for the vendor and for the customer.
    doc.truth["vendor"] = french;
    doc.truth["counterparty"] = customerFrench;
}

// A letter's layout: the customer's name and address where an envelope's
// window shows them, at the top left and without a label, and the vendor's
// name and address smaller at the top right; its legal name again in the
// footer.
void windowAddress(Document& doc, const Words& words, Drawing& d) {
    const Vendor& vendor = d.one(words.vendors);
    const Customer& customer = d.one(words.customers);
    Sheet& page = d.page();
    page.put(555, 30, vendor.trade, 12, true, true);
    page.put(555, 45, vendor.street, 8, false, true);
    page.put(555, 56, vendor.city, 8, false, true);
    // The customer takes the top left, where other layouts print the vendor, and has no label to
    // correct a reader that goes by position.
    d.customer(customer, 40, 92, 2);
    page.put(40, 150, words.title, 14, true);
    d.body(175);
    d.footer(vendor);
    doc.truth["vendor"] = vendor.trade;
    doc.truth["counterparty"] = customer.name;
}

// The title printed large where a letterhead would stand, a labelled
// customer, and the vendor named only in the footer's line of legal details.
void footerIssuer(Document& doc, const Words& words, Drawing& d) {
    const Vendor& vendor = d.one(words.vendors);
    const Customer& customer = d.one(words.customers);
    Sheet& page = d.page();
    page.put(40, 34, words.title, 20, true);
    d.customer(customer, 40, 90, static_cast<int>(d.below(2)));
    d.body(90);
    d.footer(vendor);
    // The legal name, unlike in the other layouts: the footer is the only place that names the
    // vendor, and it does not print the trading name as such.
    doc.truth["vendor"] = vendor.legal;
    doc.truth["counterparty"] = customer.name;
}

using Layout = void (*)(Document&, const Words&, Drawing&);

// One invoice of each layout, in the language of `words`, numbered after
// `kind` ("fr-parties-1"), drawn from `random`.
void addLayouts(std::vector<Document>& all, const Words& words,
                const std::vector<std::pair<std::string, Layout>>& layouts, const std::string& kind,
                std::mt19937& random) {
    // Starts again with each call, so two calls for the same language need different kinds, or
    // their ids would collide.
    int index = 0;
    for (const auto& [name, draw] : layouts) {
        Document doc;
        doc.language = words.code;
        doc.kind = "invoice";
        doc.layout = name;
        doc.id = words.code + "-" + kind + "-" + std::to_string(++index);
        // Seed and skew are drawn before the layout makes its own draws, from the same generator.
        // Changing this order would change each document.
        doc.seed = std::uniform_int_distribution<unsigned>(1, 1u << 30)(random);
        // Whole hundredths from -1.20 to 1.20: a draw of 45 gives 0.45.
        doc.skew =
            static_cast<double>(std::uniform_int_distribution<int>(-120, 120)(random)) / 100.0;
        Drawing drawing(doc, words, random);
        draw(doc, words, drawing);
        all.push_back(std::move(doc));
    }
}

} // namespace

// Appends to the list and leaves what it holds. Eight languages with four layouts each, and two
// more for "ma", make 34 documents; the two letter layouts add 16. A seed repeats its documents
// only with the same standard library, because the standard fixes mt19937 but not the algorithm of
// uniform_int_distribution.
void addPartyLayouts(std::vector<Document>& all, unsigned seed) {
    std::mt19937 random(seed ^ 0x5eedu);
    for (const Words& words : allWords()) {
        std::vector<std::pair<std::string, Layout>> layouts = {
            {"logo header", logoHeader},
            {"two-column header", twoColumnHeader},
            {"section headings", sectionHeadings},
            {"wrapped name", wrappedName}};
        if (words.code == "ma") {
            // Layout is a plain function pointer, so these lambdas may capture nothing. They adapt
            // bilingualHeader, which takes a flag in place of the words.
            layouts.emplace_back("bilingual header", [](Document& doc, const Words&, Drawing& d) {
                bilingualHeader(doc, d, false);
            });
            layouts.emplace_back("bilingual label", [](Document& doc, const Words&, Drawing& d) {
                bilingualHeader(doc, d, true);
            });
        }
        addLayouts(all, words, layouts, "parties", random);
    }
    // Drawn from a generator of their own, so that the documents above stay
    // as they were.
    std::mt19937 letters(seed ^ 0x1e77e5u);
    // A further layout meant to leave existing documents alone belongs after these with its own
    // generator; added to either list, it would shift the draws of every later language.
    for (const Words& words : allWords()) {
        addLayouts(all, words,
                   {{"window address", windowAddress}, {"footer issuer", footerIssuer}}, "letter",
                   letters);
    }
}

} // namespace extraction_bench
