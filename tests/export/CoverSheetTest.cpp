/*
 * Builds snapshots of a period's books by hand and checks the cover sheet that coverSheet() makes
 * of them: facts, tables, paragraphs and signature, in English and French. document(), amounts()
 * and snapshot() give a small base, and each test then fills in the fields its case is about.
 * Because coverSheet() takes language, preset, time zone and generation time as arguments, one
 * snapshot can be laid out several times with different results.
 */
#include "export/Snapshot.h"
#include "ledger/LedgerBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace cover_sheet_test {

using Kind = DocumentRecord::Kind;
using Status = DocumentRecord::Status;
using Language = CoverSheetContent::Language;
using Rows = std::vector<std::vector<std::string>>;
using ledger_books::day;

// The document belongs to entity e1 and period oct and starts without amounts, which the sheet
// shows as dashes and not as zeros. The ledger number may be absent, as for a document still in
// review.
DocumentRecord document(std::string id, Kind kind, Status status,
                        std::optional<std::string> ledgerNo) {
    auto d = DocumentRecord::create(std::move(id), "e1", kind, DocumentRecord::OriginKind::folder,
                                    Instant{}, Instant{});
    d.status = status;
    d.periodId = "oct";
    d.ledgerNo = std::move(ledgerNo);
    return d;
}

// Amounts are in minor units, and the base amounts follow from a whole percentage by integer
// division, which cuts off fractions: 5000 at 92 gives 4600, that is 46.00. The base currency is
// fixed to EUR, so a test with books in another currency has to set these fields itself.
void amounts(DocumentRecord& d, Currency currency, std::int64_t net, std::int64_t vat,
             std::int64_t total, std::int64_t factorPercent = 100) {
    d.currency = currency;
    d.netMinor = net;
    d.vatMinor = vat;
    d.totalMinor = total;
    d.baseCurrency = Currency::eur();
    d.netBaseMinor = net * factorPercent / 100;
    d.vatBaseMinor = vat * factorPercent / 100;
    d.totalBaseMinor = total * factorPercent / 100;
}

// The country matters beyond its own line in the facts: FR gives A4 paper, US gives Letter.
Snapshot snapshot(std::string country = "FR") {
    auto period = PeriodRecord::create("oct", "e1", PeriodRecord::Kind::month, day("2026-10-01"),
                                       day("2026-10-31"), PeriodRecord::Status::open, 0, 0);
    return Snapshot{.entity = EntityRecord::create(
                        "e1", "Atelier", std::nullopt, std::move(country), Currency::eur(),
                        std::nullopt, 1, std::nullopt, std::nullopt, Instant{}),
                    .period = period,
                    .periods = {period}};
}

// Sales has an accounting code and Travel none, so the tables show both a filled and an empty code
// cell. Their kinds put them on the income and the expense side.
const CategoryRecord sales{"sales", "e1", "Sales", std::nullopt, CategoryRecord::Kind::income,
                           "706",   0,    false};
const CategoryRecord travel{
    "travel", "e1", "Travel", std::nullopt, CategoryRecord::Kind::expense, std::nullopt, 1, false};

TEST(CoverSheet, english_facts_tables_and_paragraphs) {
    Snapshot s = snapshot();
    s.entity.legalName = "Atelier SARL";
    s.entity.vatNumber = "FR12345678901";
    s.categories = {sales, travel};
    // This count is given and not worked out from the documents: the sheet says 3 excluded
    // although just one document here needs review.
    s.excludedInReview = 3;

    auto invoice = document("s1", Kind::invoice, Status::approved, "2026-10-0001");
    amounts(invoice, Currency::eur(), 10000, 2000, 12000);
    invoice.categoryId = "sales";
    invoice.vatTreatment = VATTreatment::standard;
    // Rates, absorbed differences and other originals are kept apart from the documents, in maps
    // keyed by document id. The 2 absorbed here is in minor units and comes out as +0.02 EUR.
    s.vatRates["s1"] = "20";
    s.absorbed["s1"] = 2;
    auto receipt = document("r1", Kind::receipt, Status::approved, "2026-10-0002");
    amounts(receipt, *Currency::fromCode("USD"), 5000, 0, 5000, 92);
    receipt.categoryId = "travel";
    receipt.vatTreatment = VATTreatment::exempt;
    receipt.rateSource = ExchangeRate::Source::ecb;
    s.otherOriginals["r1"] = {{DocumentRecord::OriginKind::attachment, "x.pdf", std::nullopt}};
    // The payout has no category and no amounts. It still counts as approved and gets a line in
    // the category table, but is absent from the VAT and currency tables.
    auto payout = document("p1", Kind::payout, Status::approved, "2026-10-0003");
    auto voided = document("v1", Kind::invoice, Status::rejected, "2026-10-0004");
    voided.currency = *Currency::fromCode("CHF");
    // A void document still has its say in the text: its source is why the rates paragraph names
    // rates the user entered.
    voided.rateSource = ExchangeRate::Source::user;
    // A document in the base currency names no source, whatever it says.
    auto home = document("h1", Kind::receipt, Status::needsReview, std::nullopt);
    home.currency = Currency::eur();
    home.rateSource = ExchangeRate::Source::bam;
    const Money total{90000, Currency::eur()};
    // Two payments of one invoice, 300.00 and 600.00 of 900.00. The second belongs to the void
    // document and is listed all the same, marked as void.
    s.parts.emplace("p1", Snapshot::InvoicePart{"A-7", 1, Money{30000, Currency::eur()}, total});
    s.parts.emplace("v1", Snapshot::InvoicePart{"A-7", 2, Money{60000, Currency::eur()}, total});
    s.docs = {invoice, receipt, payout, voided, home};

    // In November Paris is an hour ahead of UTC, so 09:15 is printed as 10:15 +01:00.
    const auto generated = *DatabaseTimestamp::fromRecordText("2026-11-02T09:15:00Z");
    const auto c =
        s.coverSheet(Language::en, ExportPreset::generic(), {{"ledger.csv", "ab12"}}, "bundle-7",
                     generated, "Europe/Paris", "1.2 (34)", "Jeanne Roux", true);
    EXPECT_EQ(c.language, Language::en);
    EXPECT_EQ(c.paper, CoverSheetContent::Paper::a4);
    EXPECT_EQ(c.title, "Paperwork for October 2026 \u2014 Atelier");
    // The three approved documents are the invoice, the receipt and the payout. The void one is an
    // invoice too, but isn't counted among the issued ones.
    EXPECT_EQ(c.facts,
              (std::vector<std::pair<std::string, std::string>>{
                  {"Entity", "Atelier"},
                  {"Legal name", "Atelier SARL"},
                  {"VAT number", "FR12345678901"},
                  {"Country", "FR"},
                  {"Base currency", "EUR"},
                  {"Period", "October 2026 (2026-10-01 \u2013 2026-10-31)"},
                  {"Generated", "2026-11-02 10:15 +01:00 \u00B7 Rizozazez Zudur 1.2 (34)"},
                  {"Documents", "3 approved \u00B7 1 void \u00B7 3 excluded (need review) \u00B7 1 "
                                "issued invoice \u00B7 1 payout"},
                  {"Ledger date", "document date"},
                  {"Bundle", "bundle-7"}}));

    ASSERT_EQ(c.tables.size(), 3u);
    const auto& byCategory = c.tables[0];
    EXPECT_EQ(byCategory.title, "Totals by category (EUR)");
    EXPECT_EQ(byCategory.headers, (std::vector<std::string>{"Category", "Code", "Docs", "Net",
                                                            "VAT", "VAT not recov.", "Total"}));
    EXPECT_EQ(byCategory.widths, (std::vector<double>{3.2, 1.2, 0.7, 1.5, 1.3, 1.4, 1.5}));
    // The last two of the five rows are the totals, Expenses and Income, and are set in bold.
    EXPECT_EQ(byCategory.boldLastRows, 2);
    ASSERT_EQ(byCategory.rows.size(), 5u);
    EXPECT_EQ(byCategory.rows[0],
              (std::vector<std::string>{"Sales", "706", "1", "100.00", "20.00", "0.00", "120.00"}));
    EXPECT_EQ(byCategory.rows[1],
              (std::vector<std::string>{"Travel", "", "1", "46.00", "0.00", "0.00", "46.00"}));
    // The payout's line has a document and no amounts.
    EXPECT_EQ(
        Rows(1, std::vector<std::string>(byCategory.rows[2].begin() + 1, byCategory.rows[2].end())),
        Rows(1, {"", "1", "\u2014", "\u2014", "\u2014", "\u2014"}));
    EXPECT_EQ(byCategory.rows[3][0], "Expenses");
    EXPECT_EQ(byCategory.rows[4],
              (std::vector<std::string>{"Income", "", "1", "100.00", "20.00", "0.00", "120.00"}));

    EXPECT_EQ(c.tables[1].title, "VAT by treatment and rate (EUR)");
    // The receipt has no entry in vatRates, so its rate is a dash. Its VAT is a known 0 and is
    // printed as 0.00.
    EXPECT_EQ(c.tables[1].rows, (Rows{{"Expenses", "Exempt", "\u2014", "1", "0.00"},
                                      {"Income", "Standard", "20 %", "1", "20.00"}}));
    EXPECT_EQ(c.tables[2].title, "By original currency");
    EXPECT_EQ(c.tables[2].headers, (std::vector<std::string>{"Side", "Currency", "Docs",
                                                             "Total (original)", "Total (EUR)"}));
    // There are two amount columns because documents in different currencies add up only in the
    // base: 50.00 USD stands beside 46.00 EUR.
    EXPECT_EQ(c.tables[2].rows, (Rows{{"Expenses", "USD", "1", "50.00", "46.00"},
                                      {"Income", "EUR", "1", "120.00", "120.00"}}));

    EXPECT_EQ(c.paragraphs,
              (std::vector<std::string>{
                  "Rates: document date; ECB reference rates, rates you entered; conversions "
                  "rounded half-even per amount; 1-minor-unit differences absorbed in VAT: +0.02 "
                  "EUR this period.",
                  "Received more than once (the best original is the numbered one): 2026-10-0002 "
                  "also received by email. The other originals are included, \"_also-N\" in "
                  "their names.",
                  "Invoices booked in parts (cash basis: one row per payment received): invoice "
                  "A-7 \u2014 2026-10-0003 payment 1, 300.00 of 900.00 EUR; 2026-10-0004 payment "
                  "2, 600.00 of 900.00 EUR (void)."}));
    EXPECT_EQ(c.files, (std::vector<std::pair<std::string, std::string>>{{"ledger.csv", "ab12"}}));
    EXPECT_EQ(c.signature, "Cryptographically signed with the certificate of Jeanne Roux. Open "
                           "this PDF in Adobe Reader or another PDF reader to check it hasn't "
                           "changed.");
    EXPECT_FALSE(c.watermark.has_value());
}

TEST(CoverSheet, french_with_a_supplement_a_span_and_the_fec_note) {
    Snapshot s = snapshot("US");
    s.period = PeriodRecord::create("span", "e1", PeriodRecord::Kind::quarter, day("2026-10-01"),
                                    day("2026-12-31"), PeriodRecord::Status::open, 0, 0);
    // The span covers October to December while periods holds two months, and the sheet names just
    // those two.
    s.span = BundleSpan{"e1", BundleSpan::Kind::quarter, day("2026-10-01"), day("2026-12-31"), 1};
    s.periods = {PeriodRecord::create("oct", "e1", PeriodRecord::Kind::month, day("2026-10-01"),
                                      day("2026-10-31"), PeriodRecord::Status::open, 0, 0),
                 PeriodRecord::create("nov", "e1", PeriodRecord::Kind::month, day("2026-11-01"),
                                      day("2026-11-30"), PeriodRecord::Status::open, 0, 0)};
    s.supplementNo = 2;
    s.settings.ledgerDateBasis = LedgerSettings::DateBasis::paymentDate;
    s.categories = {travel};
    auto receipt = document("r1", Kind::receipt, Status::approved, "2026-10-0001");
    receipt.categoryId = "travel";
    s.docs = {receipt};

    // July is summer time in New York, four hours behind UTC, so 22:30 becomes 18:30.
    const auto generated = *DatabaseTimestamp::fromRecordText("2026-07-01T22:30:00Z");
    const auto c = s.coverSheet(Language::fr, ExportPreset::frFECLike(), {}, "b", generated,
                                "America/New_York", "1.0", std::nullopt, false);
    EXPECT_EQ(c.paper, CoverSheetContent::Paper::letter);
    EXPECT_EQ(c.title,
              "Pi\u00E8ces comptables \u2014 T4 2026 \u2014 compl\u00E9ment 2 \u2014 Atelier");
    // The map allows lookups by label but loses the order and repeated labels, so the count is
    // taken from the list itself. It is one more than in the English test, the eleventh being
    // Périodes.
    const std::map<std::string, std::string> facts(c.facts.begin(), c.facts.end());
    EXPECT_EQ(c.facts.size(), 11u);
    // With no legal name set the entity's name takes its place, whereas a missing VAT number is
    // shown as a dash.
    EXPECT_EQ(facts.at("Raison sociale"), "Atelier");
    EXPECT_EQ(facts.at("N\u00B0 TVA / ICE"), "\u2014");
    EXPECT_EQ(facts.at("P\u00E9riode"),
              "T4 2026 \u2014 compl\u00E9ment 2 (2026-10-01 \u2013 2026-12-31)");
    EXPECT_EQ(facts.at("P\u00E9riodes"),
              "2026-10, 2026-11 (un dossier par p\u00E9riode dans originals/)");
    EXPECT_EQ(facts.at("G\u00E9n\u00E9r\u00E9 le"),
              "2026-07-01 18:30 -04:00 \u00B7 Rizozazez Zudur 1.0");
    EXPECT_EQ(facts.at("Documents"),
              "1 approuv\u00E9 \u00B7 0 annul\u00E9s \u00B7 0 exclus (\u00E0 "
              "v\u00E9rifier) \u00B7 0 factures \u00E9mises \u00B7 0 "
              "versements");
    EXPECT_EQ(facts.at("Date comptable"), "date de paiement");

    EXPECT_EQ(c.tables[0].headers,
              (std::vector<std::string>{"Cat\u00E9gorie", "Compte", "Docs", "HT", "TVA",
                                        "TVA non r\u00E9cup.", "TTC"}));
    // Without amounts the receipt's own line has dashes, while the Charges total, a sum of
    // nothing, reads 0,00.
    EXPECT_EQ(c.tables[0].rows.front(), (std::vector<std::string>{"Travel", "", "1", "\u2014",
                                                                  "\u2014", "\u2014", "\u2014"}));
    EXPECT_EQ(c.tables[0].rows[1],
              (std::vector<std::string>{"Charges", "", "1", "0,00", "0,00", "0,00", "0,00"}));
    EXPECT_EQ(c.tables[0].rows[2][0], "Produits");
    // A document without VAT gives this table no row, but the table itself stays, so the currency
    // table is still at index 2.
    EXPECT_TRUE(c.tables[1].rows.empty());
    EXPECT_EQ(c.tables[2].title, "Par devise d'origine");
    EXPECT_EQ(c.tables[2].headers[4], "TTC (EUR)");

    EXPECT_EQ(c.paragraphs,
              (std::vector<std::string>{
                  "Cours : date du document ; aucune conversion ; conversions arrondies au pair "
                  "le plus proche, montant par montant ; \u00E9carts d'une unit\u00E9 "
                  "absorb\u00E9s dans la TVA : +0,00 EUR sur la p\u00E9riode.",
                  "ledger.csv suit une pr\u00E9sentation proche du FEC mais n'est pas un FEC "
                  "valide : une ligne par pi\u00E8ce, sans \u00E9critures \u00E9quilibr\u00E9es "
                  "en partie double."}));
    EXPECT_EQ(c.signature, "Non sign\u00E9 \u2014 aucun certificat de signature pour l'instant.");

    // In English the same sheet has one paragraph and no FEC note.
    const auto en = s.coverSheet(Language::en, ExportPreset::uk(), {}, "b", generated, "UTC", "1.0",
                                 std::nullopt, false);
    // What is left is the paragraph on rates, as nothing here was received twice or paid in parts.
    // The preset changes along with the language, from the FEC-like one to uk.
    EXPECT_EQ(en.paragraphs.size(), 1u);
    EXPECT_EQ(en.title, "Paperwork for Q4 2026 \u2014 supplement 2 \u2014 Atelier");
    EXPECT_EQ(en.signature, "Not signed \u2014 no signing certificate yet.");
}

// An issued invoice and two purchases at the same rate and in the same
// currency: sales VAT and purchase VAT, income and expenses, stay apart, and
// every treatment reads as its label in the sheet's language.
TEST(CoverSheet, output_and_input_vat_and_income_and_expenses_are_never_added_together) {
    Snapshot s = snapshot("MA");
    s.entity.baseCurrency = Currency::mad();
    s.categories = {sales, travel};
    // All are approved invoices in the same currency and at the same rate, so the side can come
    // only from the category: sales is income, travel an expense. amounts() isn't used because it
    // sets EUR as the base currency.
    const auto add = [&](std::string id, const char* category, std::int64_t net,
                         std::int64_t vat, std::optional<VATTreatment> treatment) {
        auto d = document(id, Kind::invoice, Status::approved, "2026-10-" + id);
        d.currency = Currency::mad();
        d.netMinor = net;
        d.vatMinor = vat;
        d.totalMinor = net + vat;
        d.baseCurrency = Currency::mad();
        d.netBaseMinor = net;
        d.vatBaseMinor = vat;
        d.totalBaseMinor = net + vat;
        d.categoryId = category;
        d.vatTreatment = treatment;
        s.vatRates[id] = "20";
        s.docs.push_back(d);
    };
    add("1", "sales", 1800000, 360000, VATTreatment::standard);
    add("2", "travel", 41583, 8317, VATTreatment::standard);
    add("3", "travel", 25000, 5000, VATTreatment::standard);
    add("4", "travel", 1000, 200, VATTreatment::notRecoverable);
    add("5", "travel", 10000, 2000, std::nullopt); // nobody decided yet
    const auto generated = *DatabaseTimestamp::fromRecordText("2026-11-02T09:15:00Z");

    const auto en = s.coverSheet(Language::en, ExportPreset::generic(), {}, "b", generated, "UTC",
                                 "1.0", std::nullopt, false);
    EXPECT_EQ(en.tables[1].headers,
              (std::vector<std::string>{"Side", "Treatment", "Rate", "Docs", "VAT"}));
    // The two standard purchases share a row, 83.17 + 50.00 = 133.17. The sale has the same
    // treatment and rate but the other side, and keeps its 3,600.00 apart.
    EXPECT_EQ(en.tables[1].rows, (Rows{{"Expenses", "No treatment", "20 %", "1", "20.00"},
                                       {"Expenses", "Not recoverable", "20 %", "1", "2.00"},
                                       {"Expenses", "Standard", "20 %", "2", "133.17"},
                                       {"Income", "Standard", "20 %", "1", "3,600.00"}}));
    EXPECT_EQ(en.tables[2].rows, (Rows{{"Expenses", "MAD", "4", "931.00", "931.00"},
                                       {"Income", "MAD", "1", "21,600.00", "21,600.00"}}));
    // The undecided VAT is neither recoverable nor not: a column of its own.
    EXPECT_EQ(en.tables[0].headers,
              (std::vector<std::string>{"Category", "Code", "Docs", "Net", "VAT", "VAT not recov.",
                                        "VAT not decided", "Total"}));
    EXPECT_EQ(en.tables[0].widths.size(), en.tables[0].headers.size());
    EXPECT_EQ(en.tables[0].rows[0],
              (std::vector<std::string>{"Sales", "706", "1", "18,000.00", "3,600.00", "0.00",
                                        "0.00", "21,600.00"}));
    // Net is 415.83 + 250.00 + 10.00 + 100.00 = 775.83. With the three VAT columns it adds up to
    // the total: 775.83 + 133.17 + 2.00 + 20.00 = 931.00.
    EXPECT_EQ(en.tables[0].rows[1],
              (std::vector<std::string>{"Travel", "", "4", "775.83", "133.17", "2.00", "20.00",
                                        "931.00"}));
    // An underscore, a lower-case standard or n/a would be an internal name that got into the
    // sheet in place of a label.
    for (const auto& table : en.tables) {
        for (const auto& row : table.rows) {
            for (const std::string& cell : row) {
                EXPECT_EQ(cell.find('_'), std::string::npos) << cell;
                EXPECT_NE(cell, "standard");
                EXPECT_NE(cell, "n/a");
            }
        }
    }

    const auto fr = s.coverSheet(Language::fr, ExportPreset::generic(), {}, "b", generated, "UTC",
                                 "1.0", std::nullopt, false);
    EXPECT_EQ(fr.tables[1].headers,
              (std::vector<std::string>{"Sens", "R\u00E9gime", "Taux", "Docs", "TVA"}));
    // The rows stand in the same order as in English although the French labels aren't
    // alphabetical, so the order doesn't come from those labels. Amounts have a decimal comma and
    // a space between thousands.
    EXPECT_EQ(fr.tables[1].rows,
              (Rows{{"Charges", "Sans r\u00E9gime", "20 %", "1", "20,00"},
                    {"Charges", "Non r\u00E9cup\u00E9rable", "20 %", "1", "2,00"},
                    {"Charges", "Normal", "20 %", "2", "133,17"},
                    {"Produits", "Normal", "20 %", "1", "3 600,00"}}));
    EXPECT_EQ(fr.tables[2].rows, (Rows{{"Charges", "MAD", "4", "931,00", "931,00"},
                                       {"Produits", "MAD", "1", "21 600,00", "21 600,00"}}));
    EXPECT_EQ(fr.tables[0].headers[6], "TVA non d\u00E9cid\u00E9e");

    // Once decided, the column goes.
    for (auto& d : s.docs) {
        // value_or changes only the document without a treatment and keeps the other four as they
        // are. With it decided, the category table is back to seven headers and the first VAT row
        // reads Exempt.
        d.vatTreatment = d.vatTreatment.value_or(VATTreatment::exempt);
    }
    const auto decided = s.coverSheet(Language::en, ExportPreset::generic(), {}, "b", generated,
                                      "UTC", "1.0", std::nullopt, false);
    EXPECT_EQ(decided.tables[0].headers.size(), 7u);
    EXPECT_EQ(decided.tables[1].rows[0][1], "Exempt");
}

} // namespace cover_sheet_test
} // namespace rz
