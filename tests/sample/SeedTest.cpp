/*
 * Checks how StonebayOctober turns a folder with documents.json and rates.json into store records,
 * original files and ledger approvals. A case takes either the sample folder of the source tree or
 * a small one written by DataFolder, seeds a store in memory or on disk, and reads the tables back
 * through all and count. Seeding has two stages that fail differently: a fault in the data leaves
 * nothing behind, while a failed approval keeps the records already written. openSampleStore adds
 * the rule that a folder is seeded once and afterwards only opened, so the last cases open the
 * same folder twice.
 */
#include "core/Error.h"
#include "core/Localized.h"
#include "core/Money.h"
#include "ledger/LedgerError.h"
#include "records/CategoryRecord.h"
#include "records/ContactRecord.h"
#include "records/DocumentRecord.h"
#include "records/FieldRecord.h"
#include "records/IssuedInvoiceRecord.h"
#include "records/PeriodRecord.h"
#include "records/RateRecord.h"
#include "records/Record.h"
#include "records/VendorRecord.h"
#include "sample/StonebayOctober.h"
#include "sample/SyntheticOriginals.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <gtest/gtest.h>

namespace rz {
namespace seed_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const fs::path sampleFolder = fs::path(RZ_SOURCE_DIR) / "data/sample/october-2026";

// The time handed to each seeding. It does not decide the ids alone: two seedings with this same
// value still get different ids, as the first case checks.
Instant idTime() {
    return store_test::now();
}

std::shared_ptr<Store> folderStore(const fs::path& folder) {
    return Store::open(folder, testing::testingKeyring(), store_test::computer(),
                       store_test::now());
}

// Reads a whole table as records. The order is pasted into the SQL, so it must be a column name
// from the test itself. The default, rowid, gives the order of insertion, which the cases rely on
// when they take the accountant as contacts[0].
template <class R>
std::vector<R> all(Store& store, const std::string& order = "rowid") {
    return store.writer().read([&](Connection& c) {
        return Record::fetchAllFromSql<R>(c, "SELECT * FROM " + std::string(R::databaseTableName) +
                                                 " ORDER BY " + order);
    });
}

// The table name is pasted into the query, so a caller may add a condition, as in "document WHERE
// status = 'approved'". The fallback of -1 matches no real count, so a missing result fails the
// comparison instead of passing as an empty table.
std::int64_t count(Store& store, const std::string& table) {
    return store.writer().read([&](Connection& c) {
        return c.fetchValue<std::int64_t>("SELECT count(*) FROM " + table).value_or(-1);
    });
}

std::string text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A data folder of a small business whose documents the case chooses.
struct DataFolder {
    testing::TemporaryFolder folder;

    // By default there are no rates and September 2026 is closed. The base currency is MAD, so a
    // document in EUR can't be approved without a rate passed in. "Meals" is listed twice on
    // purpose, to show which of two equal names a document gets.
    explicit DataFolder(Json docs, Json rates = Json::array(),
                        Json closed = Json::array({"2026-09"})) {
        const Json file = {{"entity",
                            {{"name", "Stone Bay"},
                             {"legal_name", "Stone Bay SARL"},
                             {"country", "FR"},
                             {"base_currency", "MAD"},
                             {"fiscal_year_start_month", 1},
                             {"accountant", {{"name", "Salma"}, {"email", "s@example.org"}}}}},
                           {"closed_periods", closed},
                           {"categories", Json::array({{{"name", "Meals"}, {"kind", "expense"}},
                                                       {{"name", "Consulting"}, {"kind", "income"}},
                                                       {{"name", "Meals"}, {"kind", "neutral"}}})},
                           {"documents", docs}};
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before a seeding reads them.
        std::ofstream(folder.path() / "documents.json") << file.dump();
        std::ofstream(folder.path() / "rates.json") << rates.dump();
    }
    const fs::path& path() const { return folder.path(); }
};

// Starts from an unapproved PDF receipt of 17 October and lets the given values replace or extend
// it. Vendor, currency and amounts have no default, so a case that leaves them out tests their
// absence.
Json doc(Json values) {
    Json d = {{"kind", "receipt"},
              {"doc_date", "2026-10-17"},
              {"origin", "folder"},
              {"ext", "pdf"},
              {"approve", false}};
    d.update(values);
    return d;
}

// A record with the ids a seeding makes blanked, to compare two seedings.
template <class R>
std::vector<R> withoutIds(std::vector<R> records) {
    // The records come in by value, so the caller's copies keep their ids.
    for (R& r : records) {
        r.id.clear();
        // Only some record types belong to an entity; the check at compile time lets one template
        // serve both sorts.
        if constexpr (requires { r.entityId; }) {
            r.entityId = {};
        }
    }
    return records;
}

// Seeds the sample folder into memory and compares each table with the data file or with fixed
// values, then seeds a second store to show that only the ids differ.
TEST(Seed, the_sample_business_is_written_with_fixed_values) {
    auto store = Store::inMemory();
    const auto seeded = StonebayOctober::seed(*store, idTime(), sampleFolder);
    // Read with the seeder's own reader, so the expectations below follow the sample data when
    // documents or categories are added.
    const auto file = StonebayOctober::readDocuments(sampleFolder);

    const auto entities = all<EntityRecord>(*store);
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0], seeded.entity);
    EXPECT_EQ(entities[0].name, "Stone Bay");
    EXPECT_EQ(entities[0].baseCurrency, Currency::mad());
    EXPECT_FALSE(entities[0].vatNumber);
    EXPECT_EQ(entities[0].vatScheme->size(), 123u);
    EXPECT_EQ(entities[0].vatScheme, std::string(StonebayOctober::vatScheme));
    EXPECT_EQ(entities[0].createdAt, Instant(std::chrono::seconds(1'793'000'000)));
    EXPECT_TRUE(entities[0].accountantMayClose);

    const auto contacts = all<ContactRecord>(*store);
    ASSERT_EQ(contacts.size(), 2u) << "the accountant and the one client";
    // The accountant is written before the client, so rowid order puts it first; the client is
    // contacts[1] below.
    EXPECT_EQ(contacts[0].id, entities[0].accountantContactId);
    EXPECT_EQ(contacts[0].entityId, entities[0].id);
    EXPECT_EQ(contacts[0].role, ContactRecord::Role::accountant);

    // The business's own invoice is one of its issued invoices too, so that
    // the income it brings is listed where issued invoices are.
    const auto invoices = all<IssuedInvoiceRecord>(*store);
    ASSERT_EQ(invoices.size(), 1u);
    EXPECT_EQ(invoices[0].number, "SB-2026-014");
    EXPECT_EQ(invoices[0].status, IssuedInvoiceRecord::Status::sent);
    EXPECT_EQ(invoices[0].total(), Money::parse("21600.00", Currency::mad()));
    EXPECT_EQ(invoices[0].issueDate, LocalDate::fromIso("2026-10-05"));
    EXPECT_EQ(invoices[0].clientContactId, contacts[1].id);
    EXPECT_EQ(contacts[1].name, "Northwind Trading SARL");
    EXPECT_EQ(contacts[1].role, ContactRecord::Role::client);
    // Stops the case here when the invoice has no document, as the next step dereferences the id.
    ASSERT_TRUE(invoices[0].documentId);
    const auto paper = store->writer().read([&](Connection& c) {
        return Record::fetchOne<DocumentRecord>(c, {*invoices[0].documentId});
    });
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->originKind, DocumentRecord::OriginKind::issued);

    // Sorted by start date, since the rows need not have been written in calendar order.
    const auto periods = all<PeriodRecord>(*store, "start_date");
    ASSERT_EQ(periods.size(), 3u) << "August and September closed, October made by approving";
    EXPECT_EQ(periods[0].startDate, *LocalDate::fromIso("2026-08-01"));
    EXPECT_EQ(periods[0].endDate, *LocalDate::fromIso("2026-08-31"));
    EXPECT_EQ(periods[1].status, PeriodRecord::Status::closed);
    EXPECT_EQ(periods[2].status, PeriodRecord::Status::open);

    const auto categories = all<CategoryRecord>(*store, "sort_order");
    ASSERT_EQ(categories.size(), file.categories.size());
    for (std::size_t i = 0; i < categories.size(); ++i) {
        EXPECT_EQ(categories[i].name, file.categories[i].name);
        // The sort order is the position in the data file, counted from 0.
        EXPECT_EQ(categories[i].sortOrder, static_cast<std::int64_t>(i));
    }

    // documentIds and approvals run parallel to the documents of the file, so index i means the
    // same document in each. The sizes must match before the loop below uses them.
    ASSERT_EQ(seeded.documentIds.size(), file.documents.size());
    ASSERT_EQ(seeded.approvals.size(), file.documents.size());
    std::set<std::string> vendorTexts;
    for (std::size_t i = 0; i < file.documents.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& d = file.documents[i];
        // An entry without a value stands for a document that is not to be approved; the list
        // keeps its place so that the indexes stay aligned.
        EXPECT_EQ(seeded.approvals[i].has_value(), d.approve);
        EXPECT_EQ(seeded.extensions.at(seeded.documentIds[i]), d.ext);
        if (d.vendor) {
            vendorTexts.insert(*d.vendor);
            EXPECT_EQ(seeded.vendorNames.at(seeded.documentIds[i]), *d.vendor);
        }
        if (d.approve) {
            // September is closed in the sample, so approving there gives a supplement with its
            // own number series: "2026-09-S" in place of "2026-10-".
            const bool september = d.docDate.starts_with("2026-09");
            EXPECT_EQ(seeded.approvals[i]->isSupplement, september);
            EXPECT_TRUE(
                seeded.approvals[i]->ledgerNo.starts_with(september ? "2026-09-S" : "2026-10-"));
        }
    }
    // One vendor for each distinct text, however many documents name it.
    EXPECT_EQ(all<VendorRecord>(*store).size(), vendorTexts.size());
    for (const auto& document : all<DocumentRecord>(*store)) {
        EXPECT_FALSE(document.originalPath) << "a store in memory keeps no files";
        EXPECT_FALSE(document.mime);
        EXPECT_FALSE(document.pageCount);
        EXPECT_EQ(document.receivedAt, seeded.entity.createdAt);
    }
    for (const auto& field : all<FieldRecord>(*store)) {
        EXPECT_EQ(field.name, "vat_rate");
        // The source text is the value with a space and percent sign added: "14" gives "14 %".
        EXPECT_EQ(field.sourceText, *field.valueText + " %");
        EXPECT_DOUBLE_EQ(field.confidence, 0.98);
    }
    const auto rates = all<RateRecord>(*store);
    EXPECT_EQ(rates.size(), StonebayOctober::readRates(sampleFolder).size());

    // A second seeding: the same content and time stamps under new ids.
    auto again = Store::inMemory();
    const auto second = StonebayOctober::seed(*again, idTime(), sampleFolder);
    // Equal ids would mean they were derived from the time alone, as both seedings got the same
    // one.
    EXPECT_NE(second.entity.id, seeded.entity.id);
    EXPECT_NE(second.documentIds, seeded.documentIds);
    EXPECT_EQ(withoutIds(all<CategoryRecord>(*again)), withoutIds(all<CategoryRecord>(*store)));
    // Rates are compared without blanking anything, so nothing in a rate record may differ between
    // seedings.
    EXPECT_EQ(all<RateRecord>(*again), rates);
    // Besides its own id and the entity's, a document points at a vendor, a category and a period,
    // which get new ids in each seeding too. Only when these are cleared can the remaining values
    // be compared.
    auto documentsOf = [](Store& s) {
        auto documents = withoutIds(all<DocumentRecord>(s));
        for (auto& d : documents) {
            d.vendorId.reset();
            d.categoryId.reset();
            d.periodId.reset();
        }
        return documents;
    };
    EXPECT_EQ(documentsOf(*again), documentsOf(*store));
}

// Opened in French or Arabic, the sample's categories are named in that
// language, as a new business's are; its documents keep their categories.
TEST(Seed, the_sample_categories_are_named_in_the_language_it_is_opened_in) {
    // A shared_ptr runs its deleter even for a null pointer, so this resets the language when the
    // case ends, also when it ends early. Without it the last language would carry over into later
    // cases.
    const auto english = std::shared_ptr<void>(nullptr, [](void*) { Interface::setLocale(nullptr); });
    // The names stand in the same order for each language; the loop relies on Meals being at index
    // 1.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"en", {"Software & hosting", "Meals", "Consulting"}},
        {"fr", {"Logiciels et hébergement", "Repas", "Conseil"}},
        {"ar", {"البرمجيات والاستضافة", "الوجبات", "الاستشارات"}},
    };
    for (const auto& [language, names] : cases) {
        // Must come before the seeding, because the names are stored in the records in the
        // language set at that moment.
        Interface::setLocale([code = std::string(language)] { return code; });
        auto store = Store::inMemory();
        StonebayOctober::seed(*store, idTime(), sampleFolder);
        std::set<std::string> named;
        std::string mealsId;
        for (const CategoryRecord& category : all<CategoryRecord>(*store)) {
            named.insert(category.name);
            if (category.name == names[1]) {
                mealsId = category.id;
            }
        }
        // A set drops repeats, so 8 also shows that no two categories share a name after
        // translation.
        EXPECT_EQ(named.size(), 8u) << language;
        for (const std::string& name : names) {
            EXPECT_TRUE(named.contains(name)) << language << ": " << name;
        }
        const auto documents = all<DocumentRecord>(*store);
        // Counts by id, not by name: the documents must still find Meals when it is stored as
        // "Repas".
        EXPECT_EQ(std::count_if(documents.begin(), documents.end(),
                                [&](const DocumentRecord& document) {
                                    return document.categoryId == mealsId;
                                }),
                  2)
            << language;
    }
}

// These values are pinned because the sample's records and dates are built around them. The
// seeding instant falls on 26 October 2026, before the sample's today of 3 November.
TEST(Seed, the_sample_days_and_clock_are_fixed) {
    EXPECT_EQ(StonebayOctober::today(), *LocalDate::fromIso("2026-11-03"));
    EXPECT_EQ(StonebayOctober::now(), Instant(std::chrono::seconds(1'793'724'720)));
    EXPECT_EQ(StonebayOctober::seedingInstant(), Instant(std::chrono::seconds(1'793'000'000)));
    // One hour east of UTC: 16:52 UTC is 17:52 on the business's clock.
    EXPECT_EQ(StonebayOctober::timeZone().minuteOfDay(StonebayOctober::now()), 17 * 60 + 52);
    // 17:52 plus 6 h 30 min is 00:22 on 4 November by the business's clock, while in UTC it is
    // still 23:22 on the 3rd. The day must therefore be taken after the offset is applied.
    EXPECT_EQ(StonebayOctober::timeZone().day(StonebayOctober::now() + std::chrono::hours(6) +
                                              std::chrono::minutes(30)),
              *LocalDate::fromIso("2026-11-04"));
}

// Each document varies one or more optional values, and the checks below refer to them by index,
// so new ones belong at the end of the list.
TEST(Seed, each_document_takes_exactly_the_values_its_data_give) {
    DataFolder data(Json::array({
        doc({{"vendor", "Corner Market"},
             {"currency", "MAD"},
             {"total", "86.40"},
             {"approve", true},
             {"vat_treatment", "standard"},
             {"category", "Meals"}}),
        doc({{"vendor", "Corner Market"},
             {"doc_date", "2026-09-12"},
             {"currency", "MAD"},
             {"total", "12.00"},
             {"approve", true},
             {"vat_treatment", "zero rated"},
             {"category", "Nothing"}}),
        doc({{"vendor", "corner market"}, {"currency", "MAD"}}),
        doc({{"net", "10.00"}, {"total", "12.00"}, {"reason", "KIND_UNSURE"}}),
        doc({{"ext", "jpg"},
             {"factur_x", true},
             {"vendor", "Café Maâlem"},
             {"file_name", "x.jpg"},
             {"reason", "VENDOR_NEW"},
             {"reason_text", "First document from Café Maâlem."},
             {"reason_args", {{"vendor", "Café Maâlem"}}}}),
        doc({{"ext", "JPG"}, {"factur_x", true}, {"doc_date", "2026-10-3"}}),
    }));
    // A store in a folder is needed here: in memory no originals are written, and path, size, hash
    // and page count would stay empty.
    testing::TemporaryFolder folder;
    auto store = folderStore(folder.path());
    const auto seeded = StonebayOctober::seed(*store, idTime(), data.path());
    std::vector<DocumentRecord> docs;
    // The ids come back in the order of the data, so docs[i] is the i-th doc(...) above. Reading
    // by rowid is not needed for this.
    for (const auto& id : seeded.documentIds) {
        docs.push_back(*store->writer().read(
            [&](Connection& c) { return Record::fetchOne<DocumentRecord>(c, {id}); }));
    }
    ASSERT_EQ(docs.size(), 6u);

    // Vendors by their exact text: the same twice is one, another case another.
    EXPECT_EQ(all<VendorRecord>(*store).size(), 3u);
    EXPECT_EQ(docs[0].vendorId, docs[1].vendorId);
    EXPECT_NE(docs[0].vendorId, docs[2].vendorId);
    // A document without a vendor gets no entry in the map, not an empty name.
    EXPECT_FALSE(seeded.vendorNames.contains(docs[3].id));

    // Approved in an open month and, as a supplement, in the closed one.
    EXPECT_EQ(seeded.approvals[0]->ledgerNo, "2026-10-001");
    EXPECT_EQ(seeded.approvals[1]->ledgerNo, "2026-09-S001");
    EXPECT_TRUE(seeded.approvals[1]->isSupplement);
    EXPECT_FALSE(seeded.approvals[2]);
    EXPECT_EQ(docs[2].status, DocumentRecord::Status::needsReview);

    // A treatment outside the known values and an unknown category give none;
    // a category named twice is the later one.
    EXPECT_EQ(docs[0].vatTreatment, VATTreatment::standard);
    EXPECT_FALSE(docs[1].vatTreatment);
    EXPECT_FALSE(docs[1].categoryId);
    const auto categories = all<CategoryRecord>(*store, "sort_order");
    ASSERT_EQ(categories.size(), 3u);
    // The three categories are Meals, Consulting and Meals again, so index 2 is the second Meals.
    EXPECT_EQ(docs[0].categoryId, categories[2].id);

    // A currency without amounts, and amounts without a currency, write none.
    EXPECT_FALSE(docs[2].currency);
    EXPECT_FALSE(docs[3].totalMinor);
    EXPECT_FALSE(docs[3].netMinor);
    // Amounts are kept in minor units: "86.40" in MAD, with two decimals, is 8640.
    EXPECT_EQ(docs[0].totalMinor, 8640);
    EXPECT_EQ(docs[0].currency, Currency::mad());

    // Review reasons: sorted keys, no white space, empty text when none given.
    EXPECT_EQ(docs[0].reviewReasonsJson, "[]");
    // Without arguments the "args" key is left out altogether. The text is compared exactly, so
    // key order counts.
    EXPECT_EQ(docs[3].reviewReasonsJson, R"([{"code":"KIND_UNSURE","text":""}])");
    EXPECT_EQ(
        docs[4].reviewReasonsJson,
        R"([{"args":{"vendor":"Café Maâlem"},"code":"VENDOR_NEW","text":"First document from Café Maâlem."}])");

    // File names and originals.
    EXPECT_EQ(docs[0].originPath, "Corner-Market_2026-10-17.pdf");
    EXPECT_EQ(docs[3].originPath, "document_2026-10-17.pdf");
    EXPECT_EQ(docs[4].originPath, "x.jpg");
    EXPECT_FALSE(docs[5].docDate) << "a day that is not yyyy-mm-dd stays empty";
    // The extension is compared with its case: "jpg" gives an image, even with factur_x set, while
    // "JPG" falls to the PDF side and gets the hybrid invoice.
    EXPECT_EQ(docs[4].mime, "image/jpeg");
    EXPECT_EQ(docs[5].mime, "application/pdf");
    for (const auto& d : docs) {
        SCOPED_TRACE(*d.originPath);
        ASSERT_TRUE(d.originalPath);
        EXPECT_TRUE(d.originalPath->starts_with("originals/2026/"));
        const auto bytes = store->readFile(*d.originalPath);
        // Size and hash in the record must describe the file as the store gives it back.
        EXPECT_EQ(d.originalBytes, static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(d.originalSha256, store->sha256(*d.originalPath));
        EXPECT_EQ(d.pageCount, 1);
        const bool jpeg = d.mime == "image/jpeg";
        // A JPEG starts with the bytes FF D8 and a PDF with "%PDF-", so the content must agree
        // with the recorded type.
        EXPECT_EQ(text(bytes).substr(0, jpeg ? 2 : 5), jpeg ? "\xFF\xD8" : "%PDF-");
    }
    // A hybrid invoice without number, total or currency: empty id, 0, EUR.
    const auto invoice = text(SyntheticOriginals::facturX("", "2026-10-3", "", "0", "EUR"));
    EXPECT_NE(text(store->readFile(*docs[5].originalPath)).find(invoice), std::string::npos);
    EXPECT_EQ(text(store->readFile(*docs[3].originalPath)).find("factur-x.xml"), std::string::npos);
}

// Compares the whole file with one built from the expected lines, which fixes their text and
// order. The figures agree with each other: 124.56 + 17.44 = 142.00.
TEST(Seed, the_original_page_lists_the_document_values) {
    StonebayOctober::File::Doc d;
    d.vendor = "Rail Atlantique";
    d.docDate = "2026-10-12";
    d.number = "TKT-1";
    d.currency = "MAD";
    d.net = "124.56";
    d.vat = "17.44";
    d.total = "142.00";
    d.vatRate = "14";
    d.ext = "pdf";
    const std::vector<std::string> full{
        "Rail Atlantique",   "r.pdf",
        "No. TKT-1",         "Date: 2026-10-12",
        "Net: 124.56 MAD",   "VAT 14 %: 17.44 MAD",
        "Total: 142.00 MAD", "Synthetic sample document \u2014 Rizozazez Zudur"};
    EXPECT_EQ(StonebayOctober::original(d, "r.pdf"), SyntheticOriginals::pdf(full));

    // With neither vendor nor kind set the heading is "Quote". The net is given to show that it is
    // dropped when there is no currency to print after it.
    StonebayOctober::File::Doc bare;
    bare.docDate = "2026-10-14";
    bare.net = "1.00";
    bare.ext = "pdf";
    EXPECT_EQ(StonebayOctober::original(bare, "q.pdf"),
              SyntheticOriginals::pdf({"Quote", "q.pdf", "Date: 2026-10-14",
                                       "Synthetic sample document \u2014 Rizozazez Zudur"}))
        << "without a currency no amount line";
}

// Any fault in the data must undo the seeding as a whole, whichever of the two files or the closed
// months it sits in.
TEST(Seed, a_data_fault_leaves_neither_records_nor_files) {
    struct Case {
        const char* name;
        Json docs;
        Json rates;
        Json closed;
    };
    // A valid document goes into each case, so there is something that could be left behind when
    // the fault is met.
    const Json good = doc({{"vendor", "A"}, {"currency", "MAD"}, {"total", "1.00"}});
    const std::vector<Case> cases{
        {"an amount with too many decimals",
         Json::array({good, doc({{"currency", "MAD"}, {"total", "1.005"}})}), Json::array(),
         Json::array()},
        {"a currency not in the table",
         Json::array({good, doc({{"currency", "XYZ"}, {"total", "1"}})}), Json::array(),
         Json::array()},
        {"a document kind outside the known ones", Json::array({good, doc({{"kind", "bill"}})}),
         Json::array(), Json::array()},
        {"an origin outside the known ones", Json::array({good, doc({{"origin", "fax"}})}),
         Json::array(), Json::array()},
        {"a closed month that is no month", Json::array({good}), Json::array(),
         Json::array({"2026-13"})},
        {"a rate of zero", Json::array({good}),
         Json::array({{{"from", "EUR"},
                       {"to", "MAD"},
                       {"date", "2026-10-01"},
                       {"rate", "0"},
                       {"source", "bam"}}}),
         Json::array()},
        {"a rate source outside the known ones", Json::array({good}),
         Json::array({{{"from", "EUR"},
                       {"to", "MAD"},
                       {"date", "2026-10-01"},
                       {"rate", "10.8"},
                       {"source", "bank"}}}),
         Json::array()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder data(c.docs, c.rates, c.closed);
        testing::TemporaryFolder folder;
        auto store = folderStore(folder.path());
        // Error is enough here, as the kinds of fault differ; the tables and the folder are
        // checked for each in the same way.
        EXPECT_THROW(StonebayOctober::seed(*store, idTime(), data.path()), Error);
        // Lists what a seeding writes first as well as last, since a partial write would show in
        // the entity or the categories even if no document was stored.
        for (const char* table :
             {"entity", "contact", "document", "vendor", "category", "rate", "period"}) {
            EXPECT_EQ(count(*store, table), 0) << table;
        }
        // Rolling back a database does not remove files, so they are checked apart. The year
        // folder itself may remain, as long as it is empty.
        const fs::path originals = folder.path() / "originals";
        EXPECT_TRUE(!fs::exists(originals / "2026") || fs::is_empty(originals / "2026"))
            << "no original is left that no record names";
    }
}

// Approvals come after the records are written. The first document is approved in the base
// currency; the second needs a rate from EUR, and none is given.
TEST(Seed, an_approval_that_fails_keeps_what_was_written_and_the_store_is_not_seeded_again) {
    DataFolder data(Json::array({
        doc({{"vendor", "A"}, {"currency", "MAD"}, {"total", "1.00"}, {"approve", true}}),
        doc({{"vendor", "B"}, {"currency", "EUR"}, {"total", "2.00"}, {"approve", true}}),
    }));
    testing::TemporaryFolder folder;
    EXPECT_THROW(StonebayOctober::openSampleStore(folder.path(), testing::testingKeyring(),
                                                  store_test::computer(), idTime(), data.path()),
                 LedgerError)
        << "no EUR rate for the second document";
    // The same call that threw now succeeds: the folder already holds a seeded store, so it is
    // opened without seeding or trying the approval again. A second seeding would throw once more.
    auto store = StonebayOctober::openSampleStore(folder.path(), testing::testingKeyring(),
                                                  store_test::computer(), idTime(), data.path());
    EXPECT_EQ(count(*store, "entity"), 1);
    EXPECT_EQ(count(*store, "document"), 2);
    // Only the MAD document was approved; the EUR one stays in the store for a later approval.
    EXPECT_EQ(count(*store, "document WHERE status = 'approved'"), 1);
}

TEST(Seed, the_sample_store_is_seeded_once_and_then_opened_as_it_was_left) {
    testing::TemporaryFolder folder;
    // This folder does not exist yet, so the first opening has to create it.
    const fs::path storeFolder = folder.path() / "Sample store";
    std::vector<DocumentRecord> first;
    {
        // The inner block releases the first store before the folder is opened again, so the
        // second opening reads what was saved.
        auto store = StonebayOctober::openSampleStore(
            storeFolder, testing::testingKeyring(), store_test::computer(), idTime(), sampleFolder);
        EXPECT_TRUE(store->isEncrypted());
        first = all<DocumentRecord>(*store);
        ASSERT_FALSE(first.empty());
        // Leaves a mark that no seeding would write. If the folder were seeded afresh, the name
        // would be "Stone Bay" again.
        store->writer().write(
            [](Connection& c) { c.execute("UPDATE entity SET name = 'Stone Bay (tried)'"); });
    }
    auto again = StonebayOctober::openSampleStore(storeFolder, testing::testingKeyring(),
                                                  store_test::computer(), idTime(), sampleFolder);
    // Full equality includes the ids, which a new seeding would have changed.
    EXPECT_EQ(all<DocumentRecord>(*again), first);
    EXPECT_EQ(all<EntityRecord>(*again).at(0).name, "Stone Bay (tried)");
}

} // namespace seed_test
} // namespace rz
