/*
 * Checks how a Snapshot turns a period and its documents into file names, French labels, VAT and
 * currency groups, and ledger rows. A test builds its Snapshot with the small builders below,
 * fills in the lists and maps that the lookups read, such as vendors, categories and VAT rates,
 * and compares the derived values with literals. The group methods read the copies held in docs,
 * so a document must be complete before it is put there. The label and row methods take the
 * document as an argument, so later changes to the local object show at once. The ids "p1" and
 * "e1" tie the builders together.
 */
#include "export/Snapshot.h"

#include <gtest/gtest.h>

namespace rz {
namespace snapshot_test {

using Kind = DocumentRecord::Kind;
using Status = DocumentRecord::Status;
using C = LedgerColumn;

LocalDate day(const char* iso) {
    // The parsed date is dereferenced without a check, so callers must pass a real calendar date
    // in ISO form.
    return *LocalDate::fromIso(iso);
}

// The default id matches the period id that document() sets. A test with several periods must give
// each its own id, or the lookup by id could not tell them apart.
PeriodRecord periodOf(PeriodRecord::Kind kind, const char* start, const char* end,
                      std::string id = "p1") {
    return PeriodRecord::create(std::move(id), "e1", kind, day(start), day(end),
                                PeriodRecord::Status::open, 0, 0);
}

// The period is both the snapshot's own and the only entry in its list, so groupsByPeriod() stays
// false until a test adds a span and more periods. firstMonth is the month in which the fiscal
// year starts; 1 makes it the calendar year.
Snapshot snapshot(PeriodRecord period, std::int64_t firstMonth = 1,
                  Currency base = Currency::eur()) {
    return Snapshot{.entity = EntityRecord::create("e1", "Atelier", std::nullopt, "FR", base,
                                                   std::nullopt, firstMonth, std::nullopt,
                                                   std::nullopt, Instant{}),
                    .period = period,
                    .periods = {period}};
}

// Approved is the default because the VAT and currency groups count only such documents here.
// Currency and amounts are left unset: tests that need figures call amounts() afterwards.
DocumentRecord document(std::string id, Kind kind = Kind::invoice,
                        Status status = Status::approved) {
    auto d = DocumentRecord::create(std::move(id), "e1", kind, DocumentRecord::OriginKind::folder,
                                    Instant{}, Instant{});
    d.status = status;
    d.periodId = "p1";
    d.ledgerNo = "2026-10-0001";
    return d;
}

// Amounts are in minor units and stay positive even for credit notes, because the code under test
// takes the sign from the kind. The base amounts copy the same numbers whatever the currency, as
// if the rate were 1; a test that needs another base value overwrites it after this call.
void amounts(DocumentRecord& d, Currency currency, std::int64_t net, std::int64_t vat,
             std::int64_t total, std::optional<Currency> base = Currency::eur()) {
    d.currency = currency;
    d.netMinor = net;
    d.vatMinor = vat;
    d.totalMinor = total;
    d.baseCurrency = base;
    d.netBaseMinor = net;
    d.vatBaseMinor = vat;
    d.totalBaseMinor = total;
}

TEST(SnapshotLabels, file_and_french_labels) {
    struct Case {
        PeriodRecord period;
        std::int64_t firstMonth;
        std::string file, french;
    };
    using K = PeriodRecord::Kind;
    // With a fiscal year starting in April, January to March 2026 is the fourth quarter of the
    // year begun in 2025, hence FY2025-26-Q4; with a January start the same dates give 2026-Q1.
    // The second year is cut to two digits, so 2000 becomes 00. Custom periods always name both
    // months in the file label, even for a single month. The French label names months only when
    // the period covers whole months, and falls back to exact dates for 15 January to 10 March.
    const std::vector<Case> cases{
        {periodOf(K::month, "2026-10-01", "2026-10-31"), 1, "2026-10", "octobre 2026"},
        {periodOf(K::quarter, "2026-01-01", "2026-03-31"), 4, "FY2025-26-Q4",
         "T4 exercice 2025/26"},
        {periodOf(K::quarter, "2026-01-01", "2026-03-31"), 1, "2026-Q1", "T1 2026"},
        {periodOf(K::quarter, "2026-07-01", "2026-09-30"), 1, "2026-Q3", "T3 2026"},
        {periodOf(K::year, "2025-07-01", "2026-06-30"), 7, "FY2025-26", "exercice 2025/26"},
        {periodOf(K::year, "2026-01-01", "2026-12-31"), 1, "FY2026", "exercice 2026"},
        {periodOf(K::year, "1999-04-01", "2000-03-31"), 4, "FY1999-00", "exercice 1999/00"},
        {periodOf(K::custom, "2025-11-01", "2026-02-28"), 1, "2025-11_2026-02",
         "novembre 2025 \u2013 f\u00E9vrier 2026"},
        {periodOf(K::custom, "2026-01-01", "2026-03-31"), 1, "2026-01_2026-03",
         "janvier \u2013 mars 2026"},
        {periodOf(K::custom, "2026-08-01", "2026-08-31"), 1, "2026-08_2026-08", "ao\u00FBt 2026"},
        {periodOf(K::custom, "2026-01-15", "2026-03-10"), 1, "2026-01_2026-03",
         "2026-01-15 \u2013 2026-03-10"},
    };
    for (const auto& c : cases) {
        // Names the failing case in the test output, since all cases share the same two checks.
        SCOPED_TRACE(c.file);
        const Snapshot s = snapshot(c.period, c.firstMonth);
        // The fiscal start reaches the two labels by different routes: fileLabel() finds it in the
        // snapshot's entity, while the static frenchLabel() needs it as an argument. Both must get
        // the same month.
        EXPECT_EQ(s.fileLabel(c.period), c.file);
        EXPECT_EQ(Snapshot::frenchLabel(c.period, c.firstMonth), c.french);
    }
}

TEST(SnapshotLabels, supplements_periods_vendors_and_categories) {
    Snapshot s = snapshot(periodOf(PeriodRecord::Kind::month, "2026-10-01", "2026-10-31"));
    // Taken before the supplement number is set, so the later check pins only the added suffix and
    // not the wording of the label itself.
    const std::string display = s.displayLabel();
    s.supplementNo = 2;
    EXPECT_EQ(s.fileLabel(), "2026-10-S2");
    EXPECT_EQ(s.displayLabel(), display + " supplement 2");

    // A span: a document of a period outside the list takes the span's own label.
    Snapshot span =
        snapshot(periodOf(PeriodRecord::Kind::quarter, "2026-10-01", "2026-12-31", "span"));
    // The quarter itself is not in this list. Only the two months are, so a document can match
    // either of them by id or match nothing.
    span.periods = {periodOf(PeriodRecord::Kind::month, "2026-10-01", "2026-10-31", "m10"),
                    periodOf(PeriodRecord::Kind::month, "2026-11-01", "2026-11-30", "m11")};
    span.span =
        BundleSpan{"e1", BundleSpan::Kind::quarter, day("2026-10-01"), day("2026-12-31"), 1};
    auto d = document("d1");
    d.periodId = "m11";
    EXPECT_EQ(span.periodLabel(d), "2026-11");
    d.periodId = "elsewhere";
    EXPECT_EQ(span.periodLabel(d), "2026-Q4");
    // A document with no period at all takes the same fallback as one with an unknown period id.
    d.periodId.reset();
    EXPECT_EQ(span.periodLabel(d), "2026-Q4");
    // Grouping needs more than one period: it holds with October and November in the list and ends
    // once November is removed, though the span is still set.
    EXPECT_TRUE(span.groupsByPeriod());
    span.periods.pop_back();
    EXPECT_FALSE(span.groupsByPeriod());
    EXPECT_FALSE(s.groupsByPeriod());

    // The name is looked up in three steps: the vendor record, then the counterparty name on the
    // document, then "Unknown". An id without a record does not stop the search. At the last check
    // the counterparty name is still set, which shows that the vendor record wins.
    d.vendorId = "v-missing";
    EXPECT_EQ(s.vendorName(d), "Unknown");
    d.counterpartyName = "Client SA";
    EXPECT_EQ(s.vendorName(d), "Client SA");
    s.vendors.emplace("v1",
                      VendorRecord::create("v1", "e1", "Acme", "DE", std::nullopt, std::nullopt));
    d.vendorId = "v1";
    EXPECT_EQ(s.vendorName(d), "Acme");

    // The fourth field is the parent id. "orphan" points to a category that is not in the list,
    // and "deep" has both a parent and a grandparent, so the paths show what happens at each end
    // of the chain.
    s.categories = {CategoryRecord{"travel", "e1", "Travel", std::nullopt,
                                   CategoryRecord::Kind::expense, "625", 0, true},
                    CategoryRecord{"train", "e1", "Train", "travel", CategoryRecord::Kind::expense,
                                   std::nullopt, 1, false},
                    CategoryRecord{"orphan", "e1", "Orphan", "gone", CategoryRecord::Kind::expense,
                                   std::nullopt, 2, false},
                    CategoryRecord{"deep", "e1", "Deep", "train", CategoryRecord::Kind::expense,
                                   std::nullopt, 3, false}};
    d.categoryId = "train";
    EXPECT_EQ(s.categoryPath(s.category(d)), "Travel / Train");
    // A parent that cannot be found is left out without a separator, so the path is just the
    // category's own name.
    d.categoryId = "orphan";
    EXPECT_EQ(s.categoryPath(s.category(d)), "Orphan");
    d.categoryId = "deep";
    EXPECT_EQ(s.categoryPath(s.category(d)), "Train / Deep"); // one level up only
    d.categoryId = "none";
    // An unknown category id gives no value, and categoryPath() turns no value into an empty
    // string, so the two calls can be chained for any document.
    EXPECT_FALSE(s.category(d).has_value());
    EXPECT_EQ(s.categoryPath(std::nullopt), "");
}

TEST(SnapshotGroups, vat_currency_and_absorbed) {
    Snapshot s = snapshot(periodOf(PeriodRecord::Kind::month, "2026-10-01", "2026-10-31"));
    // Without documents the groups are empty lists, but the absorbed total is still an amount:
    // zero in the entity's base currency.
    EXPECT_TRUE(s.vatGroups().empty());
    EXPECT_TRUE(s.currencyGroups().empty());
    EXPECT_EQ(s.absorbedTotal(), Money::zero(Currency::eur()));

    auto a = document("a");
    amounts(a, Currency::eur(), 10000, 2000, 12000);
    a.vatTreatment = VATTreatment::standard;
    auto b = document("b");
    amounts(b, Currency::eur(), 5000, 1000, 6000);
    b.vatTreatment = VATTreatment::standard;
    auto credit = document("credit", Kind::creditNote);
    amounts(credit, Currency::eur(), 1000, 200, 1200);
    credit.vatTreatment = VATTreatment::standard;
    // Has neither a VAT treatment nor an entry in vatRates, so its key becomes "n/a" with an empty
    // rate.
    auto noRate = document("norate");
    amounts(noRate, Currency::eur(), 100, 0, 100);
    auto noBase = document("nobase"); // counts in its currency, not in VAT groups
    amounts(noBase, Currency::usd(), 700, 0, 700);
    noBase.netMinor.reset();
    noBase.totalBaseMinor.reset();
    // This document and the rejected one must not reach any group. It has a rate of its own, 5.5,
    // so counting it by mistake would add a fourth VAT group, and its absorbed amount of 100 would
    // upset the absorbed total.
    auto review = document("review", Kind::invoice, Status::needsReview);
    amounts(review, Currency::eur(), 1, 1, 2);
    auto voided = document("void", Kind::invoice, Status::rejected);
    amounts(voided, Currency::eur(), 1, 1, 2);
    auto foreignBase = document("mad"); // booked in another base currency: kept apart
    amounts(foreignBase, Currency::usd(), 300, 60, 360, Currency::mad());
    foreignBase.vatTreatment = VATTreatment::standard;
    // Copies the documents, so changes to the local variables after this line would not be seen by
    // the groups.
    s.docs = {a, b, credit, noRate, noBase, review, voided, foreignBase};
    s.vatRates = {{"a", "20"}, {"b", "20"}, {"credit", "20"}, {"mad", "20"}, {"review", "5.5"}};
    s.absorbed = {{"a", 1}, {"b", -3}, {"review", 100}};

    const auto vat = s.vatGroups();
    ASSERT_EQ(vat.size(), 3u);
    // The count of 1 is the document without a rate. The one without a base total would have the
    // same key, so a count of 2 would mean it had slipped in.
    EXPECT_EQ(vat[0].key, (Snapshot::VATKey{"n/a", "", ""}));
    EXPECT_EQ(vat[0].count, 1);
    // The third part of the key is empty when the document's base currency is the entity's own. It
    // names the currency, as with MAD below, when it differs, which keeps amounts in two base
    // currencies from being added together.
    EXPECT_EQ(vat[1].key, (Snapshot::VATKey{"standard", "20", ""}));
    EXPECT_EQ(vat[1].count, 3);
    // The credit note counts as a document but its VAT is subtracted: 2000 + 1000 - 200 = 2800.
    EXPECT_EQ(vat[1].vat, (Money{2000 + 1000 - 200, Currency::eur()}));
    EXPECT_EQ(vat[2].key, (Snapshot::VATKey{"standard", "20", "MAD"}));
    EXPECT_EQ(vat[2].vat, (Money{60, Currency::mad()}));

    const auto currencies = s.currencyGroups();
    // Groups are split by document currency and also by base currency, so the two USD documents,
    // one based in EUR and one in MAD, do not share a group.
    ASSERT_EQ(currencies.size(), 3u);
    EXPECT_EQ(currencies[0].currency, Currency::eur());
    EXPECT_EQ(currencies[0].count, 4);
    EXPECT_EQ(currencies[0].net, (Money{10000 + 5000 - 1000 + 100, Currency::eur()}));
    EXPECT_EQ(currencies[0].total, (Money{12000 + 6000 - 1200 + 100, Currency::eur()}));
    EXPECT_EQ(currencies[0].totalBase, currencies[0].total);
    // A total without a net adds the total to the net; no base total adds nothing.
    EXPECT_EQ(currencies[1].currency, Currency::usd());
    EXPECT_EQ(currencies[1].net, (Money{700, Currency::usd()}));
    EXPECT_EQ(currencies[1].totalBase, Money::zero(Currency::eur()));
    EXPECT_EQ(currencies[2].currency, Currency::usd());
    EXPECT_EQ(currencies[2].totalBase, (Money{360, Currency::mad()}));

    // Only approved documents count: 1 - 3 = -2. The 100 of the document in review is left out.
    EXPECT_EQ(s.absorbedTotal(), (Money{-2, Currency::eur()}));
}

// Sales VAT and purchase VAT at one rate, income and expenses in one
// currency: two groups each, expenses first, never one sum.
TEST(SnapshotGroups, income_and_expenses_are_grouped_apart) {
    Snapshot s = snapshot(periodOf(PeriodRecord::Kind::month, "2026-10-01", "2026-10-31"));
    s.categories = {CategoryRecord{"sales", "e1", "Sales", std::nullopt,
                                   CategoryRecord::Kind::income, "706", 0, false},
                    CategoryRecord{"phone", "e1", "Phone", std::nullopt,
                                   CategoryRecord::Kind::expense, std::nullopt, 1, false}};
    auto sale = document("sale");
    amounts(sale, Currency::eur(), 1800000, 360000, 2160000);
    sale.categoryId = "sales";
    auto phone = document("phone");
    amounts(phone, Currency::eur(), 41583, 8317, 49900);
    phone.categoryId = "phone";
    auto paper = document("paper"); // no category: an expense, as in the totals
    amounts(paper, Currency::eur(), 25000, 5000, 30000);
    // The loop goes through pointers so that it changes the documents themselves. It has to run
    // before they are copied into the snapshot, or the copies would lack the treatment.
    for (auto* d : {&sale, &phone, &paper}) {
        d->vatTreatment = VATTreatment::standard;
        s.vatRates[d->id] = "20";
    }
    s.docs = {sale, phone, paper};

    const auto vat = s.vatGroups();
    ASSERT_EQ(vat.size(), 2u);
    // The last part of the key is true for income. The count of 2 shows that the document without
    // a category joined the phone bill, and their VAT adds up to 8317 + 5000 = 13317.
    EXPECT_EQ(vat[0].key, (Snapshot::VATKey{"standard", "20", "", false}));
    EXPECT_EQ(vat[0].count, 2);
    EXPECT_EQ(vat[0].vat, (Money{13317, Currency::eur()}));
    EXPECT_EQ(vat[1].key, (Snapshot::VATKey{"standard", "20", "", true}));
    EXPECT_EQ(vat[1].vat, (Money{360000, Currency::eur()}));

    const auto currencies = s.currencyGroups();
    ASSERT_EQ(currencies.size(), 2u);
    EXPECT_FALSE(currencies[0].income);
    // 49900 + 30000 = 79900, without the sale.
    EXPECT_EQ(currencies[0].total, (Money{79900, Currency::eur()}));
    EXPECT_TRUE(currencies[1].income);
    EXPECT_EQ(currencies[1].total, (Money{2160000, Currency::eur()}));
}

TEST(SnapshotGroups, rate_sources_of_foreign_documents_once_each_by_code) {
    auto typed = document("typed");
    typed.currency = Currency::usd();
    typed.rateSource = ExchangeRate::Source::user;
    auto crossed = typed;
    crossed.rateSource = ExchangeRate::Source::ecbCross;
    auto again = typed;
    auto home = document("home"); // in the base currency: no conversion to name
    home.currency = Currency::eur();
    home.rateSource = ExchangeRate::Source::bam;
    auto review = document("review", Kind::invoice, Status::needsReview);
    review.currency = Currency::mad();
    review.rateSource = ExchangeRate::Source::document;
    // The list holds a repeated source, a document in the base currency and one still in review.
    // The repeat is dropped and the base currency document skipped, but the one in review counts:
    // rateSources() does not look at the status, so a caller who wants only some documents must
    // filter them first.
    const std::vector<DocumentRecord> docs{typed, crossed, again, home, review};
    EXPECT_EQ(Snapshot::rateSources(docs, Currency::eur()),
              (std::vector<ExchangeRate::Source>{ExchangeRate::Source::document,
                                                 ExchangeRate::Source::ecbCross,
                                                 ExchangeRate::Source::user}));
    EXPECT_TRUE(Snapshot::rateSources(std::vector<DocumentRecord>{home}, Currency::eur()).empty());
}

TEST(SnapshotRows, columns_of_a_document) {
    Snapshot s = snapshot(periodOf(PeriodRecord::Kind::month, "2026-10-01", "2026-10-31"));
    s.vendors.emplace("v1",
                      VendorRecord::create("v1", "e1", "Acme", "DE", std::nullopt, std::nullopt));
    s.vendors.at("v1").vatNumber = "DE123456789";
    s.categories = {CategoryRecord{"sales", "e1", "Sales", std::nullopt,
                                   CategoryRecord::Kind::income, "706", 0, false}};

    auto credit = document("credit", Kind::creditNote);
    amounts(credit, Currency::eur(), 1000, 200, 1200);
    credit.docDate = day("2026-10-05");
    credit.vendorId = "v1";
    // Two kinds of line break are replaced by a visible sign, so notes stay on one line: CR LF as
    // a pair and LF alone. A single CR is kept as it is. The first line also becomes the
    // description.
    credit.notes = "first line\r\nsecond line\nthird\rpart";
    credit.originalSha256 = "abc";
    // The path is passed without its folder; the row puts "originals/" in front. An empty path
    // gives an empty file name, not a bare folder.
    const LedgerRow r = s.row(credit, "2026-10/0001_Acme_2026-10-05.pdf", ExportLanguage::en);
    const std::map<C, std::string> expected{
        {C::ledgerNo, "2026-10-0001"},
        {C::status, "approved"},
        {C::period, "2026-10"},
        {C::kind, "credit_note"},
        {C::docDate, "2026-10-05"},
        {C::counterparty, "Acme"},
        {C::counterpartyVatNumber, "DE123456789"},
        {C::counterpartyCountry, "DE"},
        {C::description, "first line"},
        {C::currency, "EUR"},
        {C::net, "-10.00"},
        {C::vat, "-2.00"},
        {C::total, "-12.00"},
        {C::baseCurrency, "EUR"},
        {C::rate, ""},
        {C::netBase, "-10.00"},
        {C::vatBase, "-2.00"},
        {C::totalBase, "-12.00"},
        {C::fileName, "originals/2026-10/0001_Acme_2026-10-05.pdf"},
        {C::sha256, "abc"},
        {C::origin, "folder"},
        {C::documentId, "credit"},
        {C::notes, "first line \u23CE second line \u23CE third\rpart"}};
    // at() throws for a missing key, so the row must hold each of these columns even when its text
    // is empty, as for the rate.
    for (const auto& [column, text] : expected) {
        EXPECT_EQ(r.values.at(column), text) << toRaw(column);
    }
    // Without a category the document counts as an expense.
    EXPECT_FALSE(r.isIncome);
    EXPECT_FALSE(r.isVoid);

    // A foreign document in a currency without minor units, voided, income.
    auto yen = document("yen", Kind::invoice, Status::rejected);
    // The yen has no minor unit, so 1200 prints as "1200", while 745 in euros prints as "7.45".
    // The zeros only fill the arguments and are reset below, because an unset amount must print as
    // empty text.
    amounts(yen, Currency::fromCode("JPY").value(), 0, 0, 1200);
    yen.netMinor.reset();
    yen.vatMinor.reset();
    yen.netBaseMinor.reset();
    yen.vatBaseMinor.reset();
    // The rate would give 1200 × 0.0062 = 7.44. The row shows the stored 7.45, so the base amount
    // is taken over and not worked out again.
    yen.totalBaseMinor = 745;
    yen.rateToBase = "0.0062";
    yen.rateSource = ExchangeRate::Source::ecb;
    yen.rateDate = day("2026-10-04");
    yen.categoryId = "sales";
    yen.originKind = DocumentRecord::OriginKind::attachment;
    yen.originPath = "inbox/scan.pdf";
    const LedgerRow y = s.row(yen, "", ExportLanguage::en);
    EXPECT_EQ(y.values.at(C::total), "1200");
    EXPECT_EQ(y.values.at(C::net), "");
    EXPECT_EQ(y.values.at(C::totalBase), "7.45");
    EXPECT_EQ(y.values.at(C::rate), "0.0062");
    EXPECT_EQ(y.values.at(C::rateSource), "ecb");
    EXPECT_EQ(y.values.at(C::rateDate), "2026-10-04");
    // The rejected status is exported as "void", not under its own name.
    EXPECT_EQ(y.values.at(C::status), "void");
    EXPECT_EQ(y.values.at(C::category), "Sales");
    EXPECT_EQ(y.values.at(C::accountantCode), "706");
    // With no notes and no message, the last part of the origin path describes the document.
    EXPECT_EQ(y.values.at(C::description), "scan.pdf");
    EXPECT_EQ(y.values.at(C::origin), "email");
    EXPECT_EQ(y.values.at(C::fileName), "");
    EXPECT_TRUE(y.isIncome);
    EXPECT_TRUE(y.isVoid);

    // With its message: the subject describes it and the origin names sender and date.
    yen.messageId = "m1";
    s.messages["m1"] = Snapshot::Message{"Your invoice", "billing@example.com", "Mon, 5 Oct 2026"};
    const LedgerRow m = s.row(yen, "", ExportLanguage::en);
    EXPECT_EQ(m.values.at(C::description), "Your invoice");
    EXPECT_EQ(m.values.at(C::origin), "email:billing@example.com:Mon, 5 Oct 2026");

    // Stored rates of documents in the base currency are not shown; no currency, no amounts.
    auto home = document("home");
    amounts(home, Currency::eur(), 100, 20, 120);
    home.rateToBase = "1";
    home.rateSource = ExchangeRate::Source::user;
    EXPECT_EQ(s.row(home, "", ExportLanguage::en).values.at(C::rateSource), "");
    // The minor amounts are still set here. Without a currency the number of decimals is unknown,
    // so the amount columns stay empty.
    home.currency.reset();
    EXPECT_EQ(s.row(home, "", ExportLanguage::en).values.at(C::net), "");
    // The last fallback for the description is the export file name, used when the document has no
    // notes, message or origin path.
    EXPECT_EQ(s.row(home, "x.pdf", ExportLanguage::en).values.at(C::description), "x.pdf");
}

TEST(SnapshotRows, payment_parts_and_other_originals_in_notes) {
    Snapshot s = snapshot(periodOf(PeriodRecord::Kind::month, "2026-10-01", "2026-10-31"));
    auto d = document("d");
    // Parts are keyed by document id. The phrase is written into the notes column only; the
    // document's own notes stay unset.
    s.parts.emplace("d", Snapshot::InvoicePart{"A-7", 2, Money{50000, Currency::eur()},
                                               Money{150000, Currency::eur()}});
    EXPECT_EQ(s.row(d, "", ExportLanguage::en).values.at(C::notes),
              "payment 2 of invoice A-7: 500.00 of 1,500.00 EUR");
    // The language changes the number format as well as the words: decimal comma and spaced
    // thousands in French.
    EXPECT_EQ(s.row(d, "", ExportLanguage::fr).values.at(C::notes),
              "paiement 2 de la facture A-7 : 500,00 sur 1 500,00 EUR");
    // The last argument drops the invoice number, for places where it is already known.
    EXPECT_EQ(Snapshot::partPhrase(s.parts.at("d"), ExportLanguage::en, false),
              "payment 2, 500.00 of 1,500.00 EUR");
    // With these notes set, the row shows them alone and the generated payment phrase is not
    // added.
    d.notes = "Second payment of invoice A-7";
    EXPECT_EQ(s.row(d, "", ExportLanguage::en).values.at(C::notes),
              "Second payment of invoice A-7");

    using O = DocumentRecord::OriginKind;
    // The wording depends on the origin and, for folders, on the file extension in any letter
    // case: both JPEG files count as scans and are named once. An issued original adds nothing.
    // These remarks follow the payment phrase after a middle dot.
    s.otherOriginals["d"] = {{O::attachment, "originals/2026/x.pdf", std::nullopt},
                             {O::folder, "scans/a.JPG", std::nullopt},
                             {O::folder, "scans/b.jpeg", "sha"},
                             {O::issued, "issued/i.pdf", std::nullopt}};
    d.notes.reset();
    EXPECT_EQ(s.row(d, "", ExportLanguage::en).values.at(C::notes),
              "payment 2 of invoice A-7: 500.00 of 1,500.00 EUR \u00B7 also received by email; "
              "also received as scan");
    // A folder file that is not an image is named as coming from a folder, while a phone original
    // is a scan even without an extension.
    s.otherOriginals["d"] = {{O::manual, "notes.txt", std::nullopt},
                             {O::folder, "in/x.pdf", std::nullopt},
                             {O::iphone, "x", std::nullopt}};
    EXPECT_EQ(s.alsoReceived(d, ExportLanguage::fr),
              "aussi ajout\u00E9 \u00E0 la main; aussi re\u00E7u depuis un dossier; aussi "
              "re\u00E7u en scan");
    s.otherOriginals["d"] = {{O::issued, "i.pdf", std::nullopt}};
    // When nothing is left to say, the result is no value and not an empty string, so callers can
    // tell when to leave out the separator.
    EXPECT_FALSE(s.alsoReceived(d, ExportLanguage::en).has_value());
}

} // namespace snapshot_test
} // namespace rz
