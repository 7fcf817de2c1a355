/*
 * Runs the extractor over whole documents made of placed text lines and compares everything it
 * gives back: vendor, currency, fields with their confidences, reasons and gaps. A Case holds the
 * pages, the business that reads them and the expected outcome; extracted() turns it into a text
 * document and a context and calls extract, and expectExtraction() compares the two. Three tests
 * loop over tables of such cases, while the last calls extract itself in order to pass an
 * e-invoice along with the text. The context takes its current day from one constant, so the
 * outcome does not depend on the clock.
 */
#include "extract/Extractor.h"
#include "extract/LineFixtures.h"

#include <gtest/gtest.h>
#include <sstream>

namespace rz::Extractor {
namespace extractor_end_to_end_test {

using fixtures::Placed;

// A line `row` rows from the top of an A4 page (20 points a row), at column `x`.
Placed at(int row, const std::string& text, double x = 40) {
    // The box follows from the row and column, not from the place in the list, so a case may list
    // its lines out of reading order, as the one that puts row 30 before row 0 does.
    return Placed{text, fixtures::rowBox(row, text, x)};
}

// Numbers the pages from 0 in the order given. An empty list makes a document without any page,
// which the case that relies on the mail alone needs.
TextDocument document(const std::vector<std::vector<Placed>>& pages) {
    TextDocument made;
    for (std::size_t index = 0; index < pages.size(); ++index) {
        made.pages.push_back(fixtures::page(static_cast<std::int64_t>(index), pages[index]));
    }
    return made;
}

// The document dates are judged against this day. A statement dated 5 April lies after it and is
// dated by the end of its period instead, while one dated 5 March keeps its printed date. Moving
// this constant changes which cases count as dated in the future.
const LocalDate today = *LocalDate::make(2025, 3, 20);

// The defaults describe a French business with a VAT number and no known vendors, so a case names
// only what differs. Cases set members with designated initializers, which C++ requires in
// declaration order; reordering the members would break them.
struct Business {
    // Handed to the context, which derives the date order from it: "03/04/2025" is 4 March for a
    // business in the US and would be 3 April for the default.
    std::string country = "FR";
    // The case of the issued invoice prints this same number under its heading, so the default has
    // to stay in step with that case.
    std::optional<std::string> vatNumber = "FR96552100554";
    // With no vendor listed, the name at the top of the page is proposed as a new vendor with a
    // confidence of 0.6, against 0.96 for the name of a known one.
    std::vector<VendorInfo> vendors = {};
    // Matters when the text gives no vendor: the domain after the @ is enough to find a vendor
    // that lists it.
    std::optional<std::string> sender = std::nullopt;
    // The last resort for a document date. It is used when the text has no date at all, and then
    // with a confidence of only 0.4.
    std::optional<LocalDate> messageDate = std::nullopt;

    ExtractionContext context() const {
        // Both names are fixed here because cases depend on them. The issued invoice is headed
        // with the longer one, yet its vendor field is expected to read "Atlas Studio"; the
        // received one is billed to the shorter name. The current day is the constant above for
        // each business.
        return ExtractionContext("Atlas Studio", "Atlas Studio SAS", country, vatNumber, true,
                                 {Decimal(20)}, vendors, sender, messageDate, today);
    }
};

// The only vendor here with a VAT number. Where a page prints that number the vendor scores 0.97,
// and 0.96 where just the name is there.
const VendorInfo acme{.id = "v-acme", .name = "ACME SARL", .vatNumber = "FR40303265045"};
// The country settles what a bare dollar sign means: this vendor makes it USD at 0.9. The same
// page without a known vendor leaves the currency open, although the business itself is in the US.
const VendorInfo diner{.id = "v-diner", .name = "Blue Door Diner", .country = "US"};
const VendorInfo cafe{.id = "v-cafe", .name = "Corner Cafe Ltd", .country = "GB"};
const VendorInfo atlasTrading{.id = "v-gulf", .name = "Gulf Trading Co", .country = "KW"};
// Found by name on its statements at 0.96, and through the mail domain at 0.95 when there is no
// text.
const VendorInfo bank{.id = "v-bank", .name = "Banque Populaire", .emailDomains = {"banquepop.fr"}};

struct Field {
    std::string name;
    // The normalised text, not the printed one: dates in ISO form, "1,250.500" as "1250.5", an
    // IBAN without blanks. Amounts worked out by subtraction or taken from an e-invoice may keep
    // the zeros of the currency, as "23.00" does.
    std::string text;
    // Absent for fields that are not amounts, and also for an amount whose currency is undecided,
    // since the number of decimals is then unknown.
    std::optional<std::int64_t> minor;
    // The value after all adjustments. Net, VAT and total start at 0.93, 0.92 and 0.95 on an
    // invoice and each gain 0.03 when they add up. A derived amount ends 0.05 below the weaker of
    // its two sources: total 0.95 and VAT 0.92 give a net of 0.87.
    double confidence;
};

// Cases are written by position, so the order of the members is part of every table. The last two
// have defaults and may be left out, but a case that sets the final flag has to write the sources
// before it, empty or not.
struct Case {
    std::string name;
    // Serves twice: extracted() passes it to the extractor and expectExtraction() expects it back.
    // The contract with an e-invoice is the exception, as it goes in as a contract and comes out
    // as an invoice.
    std::string kind;
    std::vector<std::vector<Placed>> pages;
    Business business;
    // The matched vendor's id, the proposed new vendor's name after "new: ", or
    // "issued" for a document the business issued itself.
    std::string vendor;
    // Absent means that the extractor must leave the currency undecided, not that it goes
    // unchecked.
    std::optional<std::string> currency;
    // The complete set: a field the extractor gives beyond these fails the case as much as a
    // missing one. Their order is free, unlike that of the reasons and gaps.
    std::vector<Field> fields;
    // Each reason as its code and field.
    std::vector<std::pair<std::string, std::string>> reasons;
    // Names what the document should have had but did not yield. An undecided currency belongs
    // here as well as among the reasons, whereas a field that is merely uncertain appears in the
    // reasons alone.
    std::vector<std::string> gaps;
    // The source of some fields, where it tells which rule gave them.
    std::vector<std::pair<std::string, std::string>> sources = {};
    // The first page was recognised with a mean confidence of 0.65.
    bool weakRecognition = false;
};

// Writes out the fields and reasons the extractor gave, for the trace of a failed case. A dash
// stands for minor units or a field name that is absent, which keeps 0 apart from nothing.
std::string describe(const Extraction& extraction) {
    std::ostringstream out;
    for (const auto& [name, value] : extraction.fields) {
        out << "  " << name << " = " << value.text << " minor "
            << (value.minor ? std::to_string(*value.minor) : "-") << " conf " << value.confidence
            << " " << toRaw(value.method) << " src " << value.source << "\n";
    }
    for (const auto& reason : extraction.reasons) {
        out << "  reason " << reason.code << " " << reason.field.value_or("-") << "\n";
    }
    return out.str();
}

void expectExtraction(const Case& c, const Extraction& extraction) {
    // All cases of a table run inside one test, so without this trace a failure would not tell
    // which document it belongs to. It applies to each check until the function returns.
    SCOPED_TRACE(c.name + "\n" + describe(extraction));
    EXPECT_EQ(extraction.kind, c.kind);
    EXPECT_EQ(extraction.issued, c.vendor == "issued");
    // A document the business issued has no vendor to match or propose. The vendor field still
    // exists and carries the name of the business, and is checked with the other fields below.
    if (c.vendor == "issued") {
        EXPECT_EQ(extraction.vendor, std::nullopt);
        EXPECT_EQ(extraction.newVendorName, std::nullopt);
    } else if (c.vendor.starts_with("new: ")) {
        EXPECT_EQ(extraction.vendor, std::nullopt);
        // Drops the five characters of the "new: " prefix, leaving the proposed name.
        EXPECT_EQ(extraction.newVendorName, c.vendor.substr(5));
    } else {
        // Stops before the vendor is dereferenced. A fatal assertion returns from this function
        // only, so the caller's loop goes on with the next case.
        ASSERT_TRUE(extraction.vendor);
        EXPECT_EQ(extraction.vendor->id, c.vendor);
        EXPECT_EQ(extraction.newVendorName, std::nullopt);
    }
    EXPECT_EQ(extraction.currency ? std::optional(extraction.currency->code()) : std::nullopt,
              c.currency);

    // The extraction gives its names in ascending order while cases list theirs freely, so the
    // expected names are sorted before the two are compared. Comparing the lists as a whole
    // reports missing and surplus fields at once.
    std::vector<std::string> names;
    for (const auto& [name, value] : extraction.fields) {
        names.push_back(name);
    }
    std::vector<std::string> expectedNames;
    for (const auto& field : c.fields) {
        expectedNames.push_back(field.name);
    }
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(names, expectedNames);
    for (const auto& field : c.fields) {
        const auto found = extraction.value(field.name);
        // The comparison of names has already reported an absent field; skipping it here avoids
        // reading an empty optional.
        if (!found) {
            continue;
        }
        EXPECT_EQ(found->text, field.text) << field.name;
        EXPECT_EQ(found->minor, field.minor) << field.name;
        // Confidences are sums such as 0.93 + 0.03, which binary fractions do not hit exactly,
        // hence the small tolerance.
        EXPECT_NEAR(found->confidence, field.confidence, 1e-9) << field.name;
    }

    // Kept in the order the extractor gave them, since that order is part of what is checked:
    // failed sums come first, then suspicious dates, then low confidences. An absent field name
    // becomes an empty one.
    std::vector<std::pair<std::string, std::string>> reasons;
    for (const auto& reason : extraction.reasons) {
        reasons.emplace_back(reason.code, reason.field.value_or(""));
    }
    EXPECT_EQ(reasons, c.reasons);
    EXPECT_EQ(extraction.gaps, c.gaps);
    for (const auto& [name, source] : c.sources) {
        // A field that is missing turns into an empty FieldValue, so its source simply fails to
        // match instead of being read from an empty optional.
        EXPECT_EQ(extraction.value(name).value_or(FieldValue{}).source, source) << name;
    }
}

// The path from a case to its outcome when there is no e-invoice; the last argument of extract
// stands for one and stays empty.
Extraction extracted(const Case& c) {
    TextDocument text = document(c.pages);
    // Changes the first page only, so a case that sets the flag needs at least one page. Both the
    // source and the mean are set, and with a mean of 0.65 the values read on that page lose 0.2.
    if (c.weakRecognition) {
        text.pages.front().source = TextPage::Source::ocr;
        text.pages.front().mean_conf = 0.65;
    }
    return extract(text, c.kind, c.business.context(), std::nullopt);
}

// Whole documents of each kind, language and currency, with every field,
// confidence and reason the extractor gives them.
TEST(ExtractorEndToEnd, reads_whole_documents) {
    // Low confidence is judged by field and kind: a date at 0.94 is reported, a due date at 0.93
    // is not, and a document number at 0.94 is reported on invoices but not on the yen receipt. A
    // currency at 0.9 is reported on the American invoice, not on statements or the contract.
    // Minor units follow the currency: 1,250.500 KWD is 1250500, while 1,200.00 in yen is 1200 and
    // reported for its decimals. Where 100 and 20 meet a total of 125, the amounts keep their
    // starting confidences and the sum is reported.
    const std::vector<Case> cases = {
        {"French supplier invoice in euros from a vendor known by its VAT number",
         "invoice",
         {{at(0, "ACME SARL"), at(1, "12 rue de la Paix 75002 Paris"), at(2, "TVA : FR40303265045"),
           at(4, "FACTURE"), at(5, "Facture N° FA-2025-0042"), at(6, "Date : 12/03/2025"),
           at(7, "Échéance : 11/04/2025"), at(12, "Total HT 100,00 €"), at(13, "TVA 20 % 20,00 €"),
           at(14, "Total TTC 120,00 €"), at(16, "Paiement à 30 jours"),
           at(17, "IBAN FR76 3000 6000 0112 3456 7890 189")}},
         {.vendors = {acme}},
         "v-acme",
         "EUR",
         {{"vendor", "ACME SARL", std::nullopt, 0.97},
          {"doc_number", "FA-2025-0042", std::nullopt, 0.94},
          {"doc_date", "2025-03-12", std::nullopt, 0.94},
          {"due_date", "2025-04-11", std::nullopt, 0.93},
          {"currency", "EUR", std::nullopt, 0.97},
          // Net, VAT and total add up: each gains 0.03.
          {"net", "100", 10000, 0.96},
          {"vat", "20", 2000, 0.95},
          {"total", "120", 12000, 0.98},
          {"vat_rate", "20", std::nullopt, 0.93},
          {"vat_number", "FR40303265045", std::nullopt, 0.9},
          {"iban", "FR7630006000011234567890189", std::nullopt, 0.95},
          {"payment_terms", "à 30 jours", std::nullopt, 0.85}},
         {{"LOW_CONFIDENCE", "doc_date"}, {"LOW_CONFIDENCE", "doc_number"}},
         {}},

        {"English receipt in pounds: the net is derived from total and VAT",
         "receipt",
         {{at(0, "Corner Cafe Ltd"), at(1, "221 Baker Street London"), at(3, "RECEIPT"),
           at(4, "Date: 03/02/2025 08:14"), at(6, "Flat white £3.20"), at(7, "Croissant £2.50"),
           at(9, "Total £5.70"), at(10, "VAT 20% £0.95")}},
         {.country = "GB", .vatNumber = std::nullopt, .vendors = {cafe}},
         "v-cafe",
         "GBP",
         {{"vendor", "Corner Cafe Ltd", std::nullopt, 0.96},
          {"doc_date", "2025-02-03", std::nullopt, 0.94},
          {"currency", "GBP", std::nullopt, 0.97},
          {"total", "5.7", 570, 0.95},
          {"vat", "0.95", 95, 0.92},
          {"net", "4.75", 475, 0.87},
          {"vat_rate", "20", std::nullopt, 0.93}},
         {{"LOW_CONFIDENCE", "doc_date"}},
         {},
         {{"net", "derived: total − vat"}}},

        {"American invoice with bare dollar signs: the vendor's country decides, dates month "
         "first",
         "invoice",
         {{at(0, "Blue Door Diner"), at(2, "Invoice # 10023"), at(3, "Date: 03/04/2025"),
           at(5, "Catering for 20 guests $1,150.00"), at(6, "Delivery $100.00"),
           at(8, "Amount due $1,250.00")}},
         {.country = "US", .vatNumber = std::nullopt, .vendors = {diner}},
         "v-diner",
         "USD",
         {{"vendor", "Blue Door Diner", std::nullopt, 0.96},
          {"doc_number", "10023", std::nullopt, 0.94},
          {"doc_date", "2025-03-04", std::nullopt, 0.94},
          {"currency", "USD", std::nullopt, 0.9},
          {"total", "1250", 125000, 0.96}},
         {{"LOW_CONFIDENCE", "doc_date"},
          {"LOW_CONFIDENCE", "currency"},
          {"LOW_CONFIDENCE", "doc_number"}},
         {}},

        {"The same invoice from an unknown vendor has no currency",
         "invoice",
         {{at(0, "Blue Door Diner"), at(2, "Invoice # 10023"), at(3, "Date: 03/04/2025"),
           at(5, "Catering for 20 guests $1,150.00"), at(6, "Delivery $100.00"),
           at(8, "Amount due $1,250.00")}},
         {.country = "US", .vatNumber = std::nullopt},
         "new: Blue Door Diner",
         std::nullopt,
         {{"vendor", "Blue Door Diner", std::nullopt, 0.6},
          {"doc_number", "10023", std::nullopt, 0.94},
          {"doc_date", "2025-03-04", std::nullopt, 0.94},
          {"total", "1250", std::nullopt, 0.96}},
         {{"LOW_CONFIDENCE", "doc_date"},
          {"CURRENCY_UNKNOWN", "currency"},
          {"LOW_CONFIDENCE", "doc_number"}},
         {"currency"}},

        {"French credit note with negative amounts",
         "credit_note",
         {{at(0, "ACME SARL"), at(2, "AVOIR"), at(3, "Avoir N° AV-2025-007"),
           at(4, "Date : 14/03/2025"), at(8, "Total HT -50,00 €"), at(9, "TVA 20 % -10,00 €"),
           at(10, "Total TTC -60,00 €")}},
         {.vendors = {acme}},
         "v-acme",
         "EUR",
         {{"vendor", "ACME SARL", std::nullopt, 0.96},
          {"doc_number", "AV-2025-007", std::nullopt, 0.94},
          {"doc_date", "2025-03-14", std::nullopt, 0.94},
          {"currency", "EUR", std::nullopt, 0.97},
          {"net", "-50", -5000, 0.96},
          {"vat", "-10", -1000, 0.95},
          {"total", "-60", -6000, 0.98},
          {"vat_rate", "20", std::nullopt, 0.93}},
         {{"LOW_CONFIDENCE", "doc_date"}, {"LOW_CONFIDENCE", "doc_number"}},
         {}},

        {"Moroccan invoice in Arabic, in dirhams",
         "invoice",
         {{at(0, "شركة الأطلس للتوزيع"), at(2, "فاتورة رقم 2025/117"), at(3, "التاريخ: 15/02/2025"),
           at(6, "المجموع بدون ضريبة 1000,00 د.م."), at(7, "الضريبة 20% 200,00 د.م."),
           at(8, "المجموع 1200,00 د.م.")}},
         {.country = "MA", .vatNumber = std::nullopt},
         "new: شركة الأطلس للتوزيع",
         "MAD",
         {{"vendor", "شركة الأطلس للتوزيع", std::nullopt, 0.6},
          {"doc_number", "2025/117", std::nullopt, 0.94},
          {"doc_date", "2025-02-15", std::nullopt, 0.94},
          {"currency", "MAD", std::nullopt, 0.97},
          {"net", "1000", 100000, 0.96},
          {"vat", "200", 20000, 0.95},
          {"total", "1200", 120000, 0.98},
          {"vat_rate", "20", std::nullopt, 0.93}},
         {{"LOW_CONFIDENCE", "doc_date"}, {"LOW_CONFIDENCE", "doc_number"}},
         {}},

        {"Receipt in yen printed with decimals the yen does not have",
         "receipt",
         {{at(0, "Sakura Books"), at(2, "Receipt No. R-88812"), at(3, "Date: 2025-03-02"),
           at(5, "Book ¥1,200"), at(6, "Total 1,200.00 ¥")}},
         {.country = "JP", .vatNumber = std::nullopt},
         "new: Sakura Books",
         "JPY",
         {{"vendor", "Sakura Books", std::nullopt, 0.6},
          {"doc_number", "R-88812", std::nullopt, 0.94},
          {"doc_date", "2025-03-02", std::nullopt, 0.94},
          {"currency", "JPY", std::nullopt, 0.97},
          {"total", "1200", 1200, 0.95}},
         {{"AMOUNT_DECIMALS_MISMATCH", "total"}, {"LOW_CONFIDENCE", "doc_date"}},
         {}},

        {"Invoice in Kuwaiti dinars with three decimals",
         "invoice",
         {{at(0, "Gulf Trading Co"), at(2, "Invoice No: KW-5531"),
           at(3, "Invoice date: 10/03/2025"), at(6, "Total KWD 1,250.500")}},
         {.country = "KW", .vatNumber = std::nullopt, .vendors = {atlasTrading}},
         "v-gulf",
         "KWD",
         {{"vendor", "Gulf Trading Co", std::nullopt, 0.96},
          {"doc_number", "KW-5531", std::nullopt, 0.94},
          {"doc_date", "2025-03-10", std::nullopt, 0.94},
          {"currency", "KWD", std::nullopt, 0.97},
          {"total", "1250.5", 1250500, 0.95}},
         {{"LOW_CONFIDENCE", "doc_date"}, {"LOW_CONFIDENCE", "doc_number"}},
         {}},

        {"Payout report: the fees are the total and the net, the VAT derived as zero",
         "payout",
         {{at(0, "Stripe Payments Europe Ltd"), at(2, "Payout report"), at(3, "Date: 01/03/2025"),
           at(5, "Gross sales 500,00 €"), at(6, "Fees 12,30 €"), at(7, "Payout 487,70 €")}},
         {},
         "new: Stripe Payments Europe Ltd",
         "EUR",
         {{"vendor", "Stripe Payments Europe Ltd", std::nullopt, 0.6},
          {"doc_date", "2025-03-01", std::nullopt, 0.94},
          {"currency", "EUR", std::nullopt, 0.97},
          {"total", "12.3", 1230, 0.9},
          {"net", "12.3", 1230, 0.9},
          {"vat", "0.00", 0, 0.85}},
         {{"LOW_CONFIDENCE", "doc_date"}, {"LOW_CONFIDENCE", "total"}},
         {}},

        {"Bank statement dated after its period keeps its printed date",
         "statement",
         {{at(0, "Banque Populaire"), at(2, "Relevé de compte"), at(3, "Date : 05/03/2025"),
           at(4, "Période du 01/02/2025 au 28/02/2025"), at(6, "Solde 1 234,56 €")}},
         {.vendors = {bank}},
         "v-bank",
         "EUR",
         {{"vendor", "Banque Populaire", std::nullopt, 0.96},
          {"doc_date", "2025-03-05", std::nullopt, 0.94},
          {"service_period", "2025-02-01/2025-02-28", std::nullopt, 0.88},
          {"currency", "EUR", std::nullopt, 0.9}},
         {{"LOW_CONFIDENCE", "doc_date"}},
         {}},

        {"Bank statement dated after today is dated at the end of its period",
         "statement",
         {{at(0, "Banque Populaire"), at(2, "Relevé de compte"), at(3, "Date : 05/04/2025"),
           at(4, "Période du 01/02/2025 au 28/02/2025"), at(6, "Solde 1 234,56 €")}},
         {.vendors = {bank}},
         "v-bank",
         "EUR",
         {{"vendor", "Banque Populaire", std::nullopt, 0.96},
          {"doc_date", "2025-02-28", std::nullopt, 0.9},
          {"service_period", "2025-02-01/2025-02-28", std::nullopt, 0.88},
          {"currency", "EUR", std::nullopt, 0.9}},
         {{"LOW_CONFIDENCE", "doc_date"}},
         {},
         {{"doc_date", "end of period: Période du 01/02/2025 au 28/02/2025"}}},

        {"Contract with amounts carries none of them",
         "contract",
         {{at(0, "ACME SARL"), at(2, "Contrat de prestation"), at(3, "Date : 01/03/2025"),
           at(5, "Total HT 1 000,00 €"), at(6, "TVA 20 % 200,00 €"),
           at(7, "Total TTC 1 200,00 €")}},
         {.vendors = {acme}},
         "v-acme",
         "EUR",
         {{"vendor", "ACME SARL", std::nullopt, 0.96},
          {"doc_date", "2025-03-01", std::nullopt, 0.94},
          {"currency", "EUR", std::nullopt, 0.9}},
         {{"LOW_CONFIDENCE", "doc_date"}},
         {}},

        {"Invoice whose totals do not add up, dated years ahead, due before its date",
         "invoice",
         {{at(0, "ACME SARL"), at(1, "TVA : FR40303265045"), at(3, "Facture N° FA-9"),
           at(4, "Date : 01/03/2031"), at(5, "Échéance : 01/02/2031"), at(8, "Total HT 100,00 €"),
           at(9, "TVA 20 % 20,00 €"), at(10, "Total TTC 125,00 €")}},
         {.vendors = {acme}},
         "v-acme",
         "EUR",
         {{"vendor", "ACME SARL", std::nullopt, 0.97},
          {"doc_number", "FA-9", std::nullopt, 0.94},
          {"doc_date", "2031-03-01", std::nullopt, 0.94},
          {"due_date", "2031-02-01", std::nullopt, 0.93},
          {"currency", "EUR", std::nullopt, 0.97},
          {"net", "100", 10000, 0.93},
          {"vat", "20", 2000, 0.92},
          {"total", "125", 12500, 0.95},
          {"vat_rate", "20", std::nullopt, 0.93},
          {"vat_number", "FR40303265045", std::nullopt, 0.9}},
         {{"TOTALS_DONT_ADD_UP", "total"},
          {"DATE_SUSPICIOUS", "doc_date"},
          {"DATE_SUSPICIOUS", "due_date"},
          {"LOW_CONFIDENCE", "doc_date"},
          {"LOW_CONFIDENCE", "doc_number"}},
         {}},
    };
    for (const auto& c : cases) {
        expectExtraction(c, extracted(c));
    }
}

// The pipeline's own rules: payable totals of zero, VAT read from a line-item
// row, dates without labels or from the mail, and weakly recognised pages.
TEST(ExtractorEndToEnd, applies_the_pipelines_own_rules) {
    // The zero payable line yields to 120. The lodging tax ends in three amounts like an item row,
    // so the VAT is 123 - 100 = 23.00. Rows are 20 points high, so row 30 lies 600 points down an
    // A4 page of 842, in the lower half, and the unlabelled date in row 2 is taken at 0.62. On the
    // weak page the total goes from 0.95 to 0.98 for adding up and then down to 0.78, while the
    // vendor keeps 0.97.
    const std::vector<Case> cases = {
        {"A payable total of zero gives way to the largest total",
         "invoice",
         {{at(0, "ACME SARL"), at(2, "Facture N° FA-1"), at(3, "Date : 12/03/2025"),
           at(6, "Total TTC 120,00 €"), at(7, "Acompte versé 120,00 €"),
           at(8, "Total à payer 0,00 €")}},
         {.vendors = {acme}},
         "v-acme",
         "EUR",
         {{"vendor", "ACME SARL", std::nullopt, 0.96},
          {"doc_number", "FA-1", std::nullopt, 0.94},
          {"doc_date", "2025-03-12", std::nullopt, 0.94},
          {"currency", "EUR", std::nullopt, 0.97},
          {"total", "120", 12000, 0.95}},
         {{"LOW_CONFIDENCE", "doc_date"}, {"LOW_CONFIDENCE", "doc_number"}},
         {},
         {{"total", "Total TTC 120,00 €"}}},

        {"A tax named on a line-item row is no VAT: the VAT is derived instead",
         "invoice",
         {{at(0, "ACME SARL"), at(2, "Facture N° FA-2"), at(3, "Date : 12/03/2025"),
           at(5, "Taxe de séjour 2 nuits 1,50 € 3,00 € 3,00 €"), at(7, "Total HT 100,00 €"),
           at(8, "Total TTC 123,00 €")}},
         {.vendors = {acme}},
         "v-acme",
         "EUR",
         {{"vendor", "ACME SARL", std::nullopt, 0.96},
          {"doc_number", "FA-2", std::nullopt, 0.94},
          {"doc_date", "2025-03-12", std::nullopt, 0.94},
          {"currency", "EUR", std::nullopt, 0.97},
          {"net", "100", 10000, 0.93},
          {"total", "123", 12300, 0.95},
          {"vat", "23.00", 2300, 0.88}},
         {{"LOW_CONFIDENCE", "doc_date"}, {"LOW_CONFIDENCE", "doc_number"}},
         {},
         {{"vat", "derived: total − net"}}},

        {"An unlabelled date in the upper half of the first page is the document date",
         "receipt",
         {{at(30, "Printed 01/01/2025"), at(0, "Corner Cafe Ltd"), at(2, "12/02/2025"),
           at(5, "Total £5.70")}},
         {.country = "GB", .vatNumber = std::nullopt, .vendors = {cafe}},
         "v-cafe",
         "GBP",
         {{"vendor", "Corner Cafe Ltd", std::nullopt, 0.96},
          {"doc_date", "2025-02-12", std::nullopt, 0.62},
          {"currency", "GBP", std::nullopt, 0.97},
          {"total", "5.7", 570, 0.95}},
         {{"LOW_CONFIDENCE", "doc_date"}},
         {},
         {{"doc_date", "12/02/2025"}}},

        {"Without any date, a receipt that came by mail is dated by the mail",
         "receipt",
         {{at(0, "Corner Cafe Ltd"), at(5, "Total £5.70")}},
         {.country = "GB",
          .vatNumber = std::nullopt,
          .vendors = {cafe},
          .messageDate = *LocalDate::make(2025, 3, 2)},
         "v-cafe",
         "GBP",
         {{"vendor", "Corner Cafe Ltd", std::nullopt, 0.96},
          {"doc_date", "2025-03-02", std::nullopt, 0.4},
          {"currency", "GBP", std::nullopt, 0.97},
          {"total", "5.7", 570, 0.95}},
         {{"LOW_CONFIDENCE", "doc_date"}},
         {},
         {{"doc_date", "email date"}}},

        {"A document without text still gets its vendor and date from the mail",
         "invoice",
         {},
         {.vendors = {bank},
          .sender = "factures@banquepop.fr",
          .messageDate = *LocalDate::make(2025, 3, 2)},
         "v-bank",
         std::nullopt,
         {{"vendor", "Banque Populaire", std::nullopt, 0.95},
          {"doc_date", "2025-03-02", std::nullopt, 0.4}},
         {{"LOW_CONFIDENCE", "doc_date"},
          {"MISSING_FIELD", "total"},
          {"MISSING_FIELD", "doc_number"}},
         {"currency", "total", "doc_number"}},

        {"Values read on a weakly recognised page lose 0.2, those without a page keep theirs",
         "invoice",
         {{at(0, "ACME SARL"), at(1, "TVA : FR40303265045"), at(3, "Facture N° FA-77"),
           at(4, "Date : 12/03/2025"), at(8, "Total HT 100,00 €"), at(9, "TVA 20 % 20,00 €"),
           at(10, "Total TTC 120,00 €")}},
         {.vendors = {acme}},
         "v-acme",
         "EUR",
         {{"vendor", "ACME SARL", std::nullopt, 0.97},
          {"doc_number", "FA-77", std::nullopt, 0.74},
          {"doc_date", "2025-03-12", std::nullopt, 0.74},
          {"currency", "EUR", std::nullopt, 0.77},
          {"net", "100", 10000, 0.76},
          {"vat", "20", 2000, 0.75},
          {"total", "120", 12000, 0.78},
          {"vat_rate", "20", std::nullopt, 0.73},
          {"vat_number", "FR40303265045", std::nullopt, 0.7}},
         {{"LOW_CONFIDENCE", "doc_date"},
          {"LOW_CONFIDENCE", "currency"},
          {"LOW_CONFIDENCE", "total"},
          {"LOW_CONFIDENCE", "doc_number"}},
         {},
         {},
         true},
    };
    for (const auto& c : cases) {
        expectExtraction(c, extracted(c));
    }
}

// The rules that build on the readers of customers, summed VAT lines and
// statement balances.
TEST(ExtractorEndToEnd, applies_the_rules_of_issued_documents_summed_vat_and_statements) {
    // The two "Bill to" cases differ in whom the page is headed by and billed to: a customer makes
    // the invoice issued, the business itself leaves it received, and both record that name as
    // counterparty. The two VAT lines give 16.67 + 1.10 = 17.77, and 103.33 + 17.77 = 121.10
    // matches the total, so the amounts gain 0.03 while the rate becomes "multi". The dates of the
    // first and last balance bound the period at 0.9, against 0.88 for a printed period.
    const std::vector<Case> cases = {
        {"An invoice to a customer that names the business is issued by it",
         "invoice",
         {{at(0, "Atlas Studio SAS"), at(1, "TVA : FR96552100554"), at(3, "Facture N° AT-2025-003"),
           at(4, "Date : 12/03/2025"), at(6, "Bill to: Kasbah Events"), at(8, "Total HT 100,00 €"),
           at(9, "TVA 20 % 20,00 €"), at(10, "Total TTC 120,00 €")}},
         {.vendors = {acme}},
         "issued",
         "EUR",
         {{"vendor", "Atlas Studio", std::nullopt, 0.9},
          {"counterparty", "Kasbah Events", std::nullopt, 0.85},
          {"vat_number", "FR96552100554", std::nullopt, 0.9},
          {"doc_number", "AT-2025-003", std::nullopt, 0.94},
          {"doc_date", "2025-03-12", std::nullopt, 0.94},
          {"currency", "EUR", std::nullopt, 0.97},
          {"net", "100", 10000, 0.96},
          {"vat", "20", 2000, 0.95},
          {"total", "120", 12000, 0.98},
          {"vat_rate", "20", std::nullopt, 0.93}},
         {{"LOW_CONFIDENCE", "doc_date"}, {"LOW_CONFIDENCE", "doc_number"}},
         {},
         {{"vendor", "Atlas Studio SAS"}}},

        {"An invoice billed to the business itself stays received",
         "invoice",
         {{at(0, "ACME SARL"), at(1, "TVA : FR40303265045"), at(3, "Facture N° FA-5"),
           at(4, "Date : 12/03/2025"), at(6, "Bill to: Atlas Studio"), at(8, "Total HT 100,00 €"),
           at(9, "TVA 20 % 20,00 €"), at(10, "Total TTC 120,00 €")}},
         {.vendors = {acme}},
         "v-acme",
         "EUR",
         {{"vendor", "ACME SARL", std::nullopt, 0.97},
          {"counterparty", "Atlas Studio", std::nullopt, 0.85},
          {"vat_number", "FR40303265045", std::nullopt, 0.9},
          {"doc_number", "FA-5", std::nullopt, 0.94},
          {"doc_date", "2025-03-12", std::nullopt, 0.94},
          {"currency", "EUR", std::nullopt, 0.97},
          {"net", "100", 10000, 0.96},
          {"vat", "20", 2000, 0.95},
          {"total", "120", 12000, 0.98},
          {"vat_rate", "20", std::nullopt, 0.93}},
         {{"LOW_CONFIDENCE", "doc_date"}, {"LOW_CONFIDENCE", "doc_number"}},
         {}},

        {"Two VAT lines are summed, their ambiguity withdrawn and the rate left unchecked",
         "invoice",
         {{at(0, "ACME SARL"), at(1, "TVA : FR40303265045"), at(3, "Facture N° FA-6"),
           at(4, "Date : 12/03/2025"), at(8, "Total HT 103,33 €"), at(9, "TVA 20 % 16,67 €"),
           at(10, "TVA 5,5 % 1,10 €"), at(11, "Total TTC 121,10 €")}},
         {.vendors = {acme}},
         "v-acme",
         "EUR",
         {{"vendor", "ACME SARL", std::nullopt, 0.97},
          {"vat_number", "FR40303265045", std::nullopt, 0.9},
          {"doc_number", "FA-6", std::nullopt, 0.94},
          {"doc_date", "2025-03-12", std::nullopt, 0.94},
          {"currency", "EUR", std::nullopt, 0.97},
          {"net", "103.33", 10333, 0.96},
          {"vat", "17.77", 1777, 0.95},
          {"total", "121.1", 12110, 0.98},
          {"vat_rate", "multi", std::nullopt, 0.93}},
         {{"LOW_CONFIDENCE", "doc_date"}, {"LOW_CONFIDENCE", "doc_number"}},
         {}},

        {"A statement's balances give its period, and a date past today gives way to its end",
         "statement",
         {{at(0, "Banque Populaire"), at(2, "Relevé de compte"), at(3, "Date : 05/04/2025"),
           at(4, "Solde au 01/02/2025 1 000,00 €"), at(5, "05/02/2025 Achat 50,00 €"),
           at(6, "Nouveau solde au 28/02/2025 950,00 €")}},
         {.vendors = {bank}},
         "v-bank",
         "EUR",
         {{"vendor", "Banque Populaire", std::nullopt, 0.96},
          {"service_period", "2025-02-01/2025-02-28", std::nullopt, 0.9},
          {"doc_date", "2025-02-28", std::nullopt, 0.9},
          {"currency", "EUR", std::nullopt, 0.9}},
         {{"LOW_CONFIDENCE", "doc_date"}},
         {},
         {{"service_period", "Solde au 01/02/2025 1 000,00 €"},
          {"doc_date", "end of period: Solde au 01/02/2025 1 000,00 €"}}},
    };
    for (const auto& c : cases) {
        expectExtraction(c, extracted(c));
    }
}

// An e-invoice's values win over the printed ones before the cross-check, keep
// their confidence on a weakly recognised page, and give a contract amounts.
TEST(ExtractorEndToEnd, checks_e_invoice_values_after_they_take_precedence) {
    // The printed amounts add up to 1200, and the e-invoice below contradicts only the total. The
    // number, date, seller, net and VAT agree, so each reason can be traced to that one
    // difference.
    TextDocument text = document({{at(0, "ACME SARL"), at(2, "Contrat de prestation N° C-12"),
                                   at(3, "Date : 01/03/2025"), at(5, "Total HT 1 000,00 €"),
                                   at(6, "TVA 20 % 200,00 €"), at(7, "Total TTC 1 200,00 €")}});
    // A weak page would take 0.2 from the values read on it, which makes it visible if an
    // e-invoice value were lowered as well.
    text.pages.front().source = TextPage::Source::ocr;
    text.pages.front().mean_conf = 0.65;
    EInvoice eInvoice;
    // This kind replaces the one given to extract: the contract is expected back as an invoice,
    // and that is why it has amounts at all.
    eInvoice.kind = "invoice";
    eInvoice.number = "C-12";
    // The result of make goes in as it is, without being dereferenced, since the member may be
    // absent too.
    eInvoice.issueDate = LocalDate::make(2025, 3, 1);
    eInvoice.currency = "EUR";
    eInvoice.sellerName = "ACME SARL";
    eInvoice.sellerVATNumber = "FR40303265045";
    eInvoice.net = Decimal(1000);
    eInvoice.vat = Decimal(200);
    // Differs on purpose from both the printed 1200 and the sum 1000 + 200. The check of the sum
    // can fail only if it runs on the e-invoice's values, because the printed ones add up.
    eInvoice.total = Decimal(1250);

    // Each value from the e-invoice stands at 0.99. The amounts gain nothing, as they do not add
    // up, and lose nothing for the weak page. Their texts carry the two decimals of the euro
    // although they were given as whole numbers.
    const std::vector<Field> supplied = {{"vendor", "ACME SARL", std::nullopt, 0.99},
                                         {"vat_number", "FR40303265045", std::nullopt, 0.99},
                                         {"doc_number", "C-12", std::nullopt, 0.99},
                                         {"doc_date", "2025-03-01", std::nullopt, 0.99},
                                         {"currency", "EUR", std::nullopt, 0.99},
                                         {"net", "1000.00", 100000, 0.99},
                                         {"vat", "200.00", 20000, 0.99},
                                         {"total", "1250.00", 125000, 0.99}};
    // Holds expectations and the business only. Its pages stay empty because the text above goes
    // straight to extract, and its kind is the expected one.
    Case contract{"A contract with an e-invoice carries its amounts and is cross-checked",
                  "invoice",
                  {},
                  {.vendors = {acme}},
                  "v-acme",
                  "EUR",
                  supplied,
                  {{"TOTALS_DONT_ADD_UP", "total"}},
                  {}};
    // No mismatch with the printed total is expected and no VAT rate either: the amounts and the
    // rate printed on a contract are not used, so there is nothing to compare with the e-invoice.
    expectExtraction(contract, extract(text, "contract", contract.business.context(), eInvoice));

    // The copy keeps the vendor, the currency and the supplied fields, so just the effects of
    // reading the same page as an invoice are changed below.
    Case invoice = contract;
    invoice.name = "An invoice's printed rate is lowered on the weak page, the e-invoice's values "
                   "are not";
    // The e-invoice lists no rate, so the printed one is used and drops from 0.93 to 0.73 with its
    // page. It may go at the end, as the names are sorted before they are compared.
    invoice.fields.push_back({"vat_rate", "20", std::nullopt, 0.73});
    // Now the printed total counts: 1200 against 1250 is reported as a mismatch, ahead of the
    // failed sum.
    invoice.reasons = {{"E_INVOICE_MISMATCH", "total"}, {"TOTALS_DONT_ADD_UP", "total"}};
    const Extraction extraction = extract(text, "invoice", invoice.business.context(), eInvoice);
    expectExtraction(invoice, extraction);
    // Printed on the weak page, yet not lowered.
    EXPECT_EQ(extraction.value("doc_number").value_or(FieldValue{}).page, 0);
}

} // namespace extractor_end_to_end_test
} // namespace rz::Extractor
