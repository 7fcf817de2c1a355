/*
 * Writes a bundle's document list from a store of known records, reads it back and compares the
 * two, then holds the writer's output against what the JSON library prints. Fixture puts periods,
 * vendors, documents and fields into the books, and its make() turns a snapshot of one scope into
 * bytes. BundleDocuments::decode() leads from the bytes back to records, while header() reads just
 * the format and version. printedTree() builds the same list as a JSON tree, so encode() has
 * something independent to match. Every test makes its own Fixture, so no records pass from one to
 * the next.
 */
#include "bundle/BundleDocuments.h"

#include "bundle/RecordJSON.h"
#include "export/Snapshot.h"
#include "ledger/LedgerBooks.h"
#include "records/DocumentIndex.h"
#include "records/Record.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace rz {
namespace bundle_documents_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;

std::vector<std::uint8_t> bytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Books with two open months, "oct" and "nov". A scope or document in these tests names one of
// these two ids, so a test starts with periods in place but no documents.
struct Fixture {
    Books books;

    Fixture() {
        for (const auto& [id, start, end] :
             std::vector<std::tuple<std::string, const char*, const char*>>{
                 {"oct", "2026-10-01", "2026-10-31"}, {"nov", "2026-11-01", "2026-11-30"}}) {
            const auto period =
                PeriodRecord::create(id, books.entity, PeriodRecord::Kind::month, day(start),
                                     day(end), PeriodRecord::Status::open, 0, 0);
            books.write([&](Connection& c) { Record::insert(c, period); });
        }
    }

    // Adds an approved, frozen document and returns its id, which the tests need for fields, index
    // rows and file entries. The tests insert a vendor with vendor() before they pass its id here.
    std::string booked(const std::string& period, const std::string& ledgerNo,
                       std::optional<std::string> vendor = std::nullopt) {
        return books.add([&](DocumentRecord& d) {
            d.status = DocumentRecord::Status::approved;
            d.periodId = period;
            d.ledgerNo = ledgerNo;
            // The date has to lie inside the period. "oct" gives 10 October and any other id gives
            // 10 November, so a third period would need its own case here.
            d.docDate = day(period == "oct" ? "2026-10-10" : "2026-11-10");
            d.vendorId = vendor;
            d.frozen = true;
        });
    }

    void vendor(const std::string& id, const std::string& name) {
        const auto row =
            VendorRecord::create(id, books.entity, name, std::nullopt, std::nullopt, std::nullopt);
        books.write([&](Connection& c) { Record::insert(c, row); });
    }

    // Stores a value for the field "total" and returns the record as it was inserted, so that a
    // test can compare it with the one decoded from the list. Calling it twice for one document
    // leaves two rows; nothing here marks the older one as replaced.
    FieldRecord field(const std::string& id, const std::string& document,
                      const std::string& value) {
        auto row = FieldRecord::create(id, document, "total", value, std::nullopt, 0.75,
                                       FieldRecord::Method::parser, 1, std::nullopt, now());
        books.write([&](Connection& c) { Record::insert(c, row); });
        return row;
    }

    // The snapshot and the list are made inside one read on the same connection, so the list is
    // built from the state the snapshot saw. Without `files` the list carries an empty file map.
    std::vector<std::uint8_t> make(const BundleScope& scope,
                                   const std::map<std::string, BundleDocuments::File>& files = {}) {
        return books.read([&](Connection& c) {
            const Snapshot snapshot = Snapshot::take(scope, c, false);
            return BundleDocuments::make(snapshot, files, "bundle-1", "1.0 (development)", c);
        });
    }
};

// Searches the whole tree depth first and stops at the first null. For {"a":[1,null]} it goes from
// the object to the array to the null and returns true; an empty array or object gives false.
bool hasNull(const nlohmann::json& j) {
    if (j.is_null())
        return true;
    if (!j.is_structured())
        return false;
    for (const auto& item : j) {
        if (hasNull(item))
            return true;
    }
    return false;
}

template <class R>
nlohmann::json treeOf(const std::vector<R>& records) {
    // Starts as an array on purpose: a default JSON value is null, so an empty record list would
    // print as null instead of [].
    nlohmann::json list = nlohmann::json::array();
    for (const R& record : records) {
        list.push_back(RecordJSON::encode(record));
    }
    return list;
}

// The list as a tree of the JSON library, printed by it: what the list's own
// writer must give byte for byte.
std::string printedTree(const BundleDocuments& list) {
    // The library keeps the members of an object sorted by name, so the order of the assignments
    // below has no effect on the printed text.
    nlohmann::json object = nlohmann::json::object();
    object["format"] = list.format;
    object["store_version"] = list.storeVersion;
    object["bundle_id"] = list.bundleId;
    object["app_version"] = list.appVersion;
    object["entity"] = RecordJSON::encode(list.entity);
    object["period"] = RecordJSON::encode(list.period);
    object["categories"] = treeOf(list.categories);
    object["vendors"] = treeOf(list.vendors);
    object["documents"] = treeOf(list.documents);
    object["fields"] = treeOf(list.fields);
    nlohmann::json textList = nlohmann::json::array();
    for (const BundleDocuments::Text& row : list.text) {
        nlohmann::json entry = nlohmann::json::object();
        // The document id is set for every row, while the other texts may be absent and go through
        // put(), the way the list leaves out a value it doesn't have.
        entry["document_id"] = row.documentId;
        RecordJSON::put(entry, "vendor", row.vendor);
        RecordJSON::put(entry, "counterparty", row.counterparty);
        RecordJSON::put(entry, "doc_number", row.docNumber);
        RecordJSON::put(entry, "subject", row.subject);
        RecordJSON::put(entry, "text", row.text);
        RecordJSON::put(entry, "notes", row.notes);
        textList.push_back(std::move(entry));
    }
    object["text"] = std::move(textList);
    // An object keyed by document id, not an array. Created explicitly so that a list without
    // files prints {} and not null.
    nlohmann::json fileMap = nlohmann::json::object();
    for (const auto& [documentId, file] : list.files) {
        fileMap[documentId] = {{"path", file.path}, {"sha256", file.sha256}};
    }
    object["files"] = std::move(fileMap);
    // Absent and empty differ here: a list without periods has no such member, while an empty
    // vector prints "periods": [].
    if (list.periods) {
        object["periods"] = treeOf(*list.periods);
    }
    // Two spaces of indent, and characters outside ASCII stay as they are. The replace handler
    // puts U+FFFD in place of broken UTF-8; the library's default would throw, and the texts with
    // broken bytes in the last test could not be compared.
    return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(BundleDocuments, period_list_holds_current_fields_search_text_and_files_and_reads_back) {
    Fixture f;
    // Vendors go in as v-b, then v-a, and are expected back as v-a, v-b, so a list in order of
    // insertion would fail.
    f.vendor("v-b", "Zeta");
    f.vendor("v-a", "Acme");
    const auto first = f.booked("oct", "2026-10-0001", "v-b");
    const auto second = f.booked("oct", "2026-10-0002", "v-a");
    // A document of the other month, there to show that the October list takes its documents from
    // its own period.
    f.booked("nov", "2026-11-0001");
    const auto replaced = f.field("f-1", first, "10.00");
    const auto current = f.field("f-3", first, "12.00");
    // Its id falls between the two fields of the first document, though it belongs to the second.
    // The expected order f-2, f-3 therefore shows one sort over the whole list, not one per
    // document.
    const auto other = f.field("f-2", second, "5.00");
    // Marks 10.00 as replaced by 12.00. The row stays in the store, so it is up to the list to
    // leave it out.
    f.books.sql("UPDATE field SET superseded_by = 'f-3' WHERE id = 'f-1'");
    f.books.write([&](Connection& connection) {
        // The six texts are vendor, counterparty, document number, subject, text and notes, in the
        // same order as in BundleDocuments::Text. Only the first document gets a row, which is why
        // the text list has one entry for two documents.
        DocumentIndex::write(
            connection, first,
            {"Zeta", std::nullopt, "A/1", std::nullopt, "invoice text", std::nullopt});
    });
    const std::map<std::string, BundleDocuments::File> files = {
        {first, {"originals/2026-10-0001_Zeta_2026-10-10.pdf", "ab"}}};

    const auto written = f.make(BundleScope::ofPeriod("oct"), files);
    const auto json = nlohmann::json::parse(written);
    EXPECT_EQ(json["format"], "rizozazez.bundle.documents");
    EXPECT_EQ(json["store_version"], 3);
    EXPECT_EQ(json["bundle_id"], "bundle-1");
    EXPECT_FALSE(json.contains("periods"));
    // Walks the whole tree, so an optional value written as null anywhere in the list fails here,
    // not just in the members looked at below.
    EXPECT_FALSE(hasNull(json));
    // Flags, days and instants in their text forms, absent values left out.
    const auto& document = json["documents"][0];
    EXPECT_EQ(document["frozen"], true);
    EXPECT_EQ(document["doc_date"], "2026-10-10");
    EXPECT_EQ(document["status"], "approved");
    EXPECT_TRUE(document["created_at"].get<std::string>().ends_with("Z"));
    EXPECT_FALSE(document.contains("due_date"));
    EXPECT_EQ(json["text"].size(), 1u);
    EXPECT_FALSE(json["text"][0].contains("counterparty"));
    // Members are written in ascending order of their names.
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_TRUE(std::ranges::is_sorted(keys));
    // The line break and two spaces before a top-level member pin the indented layout, which
    // parsing alone would not notice.
    EXPECT_NE(std::string(written.begin(), written.end()).find("\n  \"app_version\""),
              std::string::npos);

    const BundleDocuments list = BundleDocuments::decode(written);
    // Taken again after writing. Nothing was changed in between, so it must hold the same records
    // as the snapshot inside make().
    const Snapshot snapshot = f.books.read(
        [&](Connection& c) { return Snapshot::take(BundleScope::ofPeriod("oct"), c, false); });
    EXPECT_EQ(list.entity, snapshot.entity);
    EXPECT_EQ(list.period, snapshot.period);
    EXPECT_EQ(list.documents, snapshot.docs);
    EXPECT_EQ(list.categories, snapshot.categories);
    ASSERT_EQ(list.vendors.size(), 2u);
    EXPECT_EQ(list.vendors[0].id, "v-a");
    EXPECT_EQ(list.vendors[1].id, "v-b");
    // The replaced value stays out; the rest come by id.
    FieldRecord currentAsStored = current;
    EXPECT_EQ(list.fields, (std::vector<FieldRecord>{other, currentAsStored}));
    (void)replaced;
    EXPECT_EQ(list.text,
              (std::vector<BundleDocuments::Text>{{first, "Zeta", std::nullopt, "A/1", std::nullopt,
                                                   "invoice text", std::nullopt}}));
    EXPECT_EQ(list.files, files);
    EXPECT_FALSE(list.periods.has_value());
}

TEST(BundleDocuments, empty_scope_and_span) {
    Fixture f;
    // No documents: empty lists (the snapshot of an empty period).
    const auto empty = nlohmann::json::parse(f.make(BundleScope::ofPeriod("nov")));
    EXPECT_TRUE(empty["documents"].empty());
    EXPECT_TRUE(empty["fields"].empty());
    EXPECT_TRUE(empty["text"].empty());
    // The file map must be an object even when nothing is in it, since readers look files up by
    // document id.
    EXPECT_TRUE(empty["files"].is_object());

    f.booked("oct", "2026-10-0001");
    f.booked("nov", "2026-11-0001");
    // The span runs from the first day of October to the last of November and so covers both
    // months of the fixture with one document each.
    const BundleSpan span{f.books.entity, BundleSpan::Kind::custom, day("2026-10-01"),
                          day("2026-11-30"), 1};
    const BundleDocuments list = BundleDocuments::decode(f.make(BundleScope::ofSpan(span)));
    ASSERT_TRUE(list.periods.has_value());
    ASSERT_EQ(list.periods->size(), 2u);
    EXPECT_EQ((*list.periods)[0].id, "oct");
    // For a span, `period` is the one the span itself makes, and the stored months are listed in
    // `periods`.
    EXPECT_EQ(list.period.id, span.period().id);
    EXPECT_EQ(list.documents.size(), 2u);
}

TEST(BundleDocuments, reader_checks_the_header_then_the_whole) {
    // One header to read and what must come out. With isObject false no header is expected at all,
    // and the format and version are not compared.
    struct Case {
        const char* json;
        std::optional<std::string> format;
        std::optional<std::int64_t> version;
        bool isObject;
    };
    // The header reports what it finds and judges nothing: version 4 and the format "other" are
    // returned as they stand. A missing or null version gives no value. 18446744073709551615 is
    // 2^64-1, too large for a signed 64-bit integer, and comes back as INT64_MAX instead of
    // wrapping to -1. "[1]" is valid JSON but no object, so it has no header.
    const Case cases[] = {
        {R"({"format":"rizozazez.bundle.documents","store_version":3})",
         "rizozazez.bundle.documents", 3, true},
        {R"({"format":"rizozazez.bundle.documents"})", "rizozazez.bundle.documents", std::nullopt,
         true},
        {R"({"format":"rizozazez.bundle.documents","store_version":4})",
         "rizozazez.bundle.documents", 4, true},
        {R"({"format":"other","store_version":null})", "other", std::nullopt, true},
        {R"({"store_version":18446744073709551615})", std::nullopt, INT64_MAX, true},
        {"not json", std::nullopt, std::nullopt, false},
        {"[1]", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto header = BundleDocuments::header(bytes(c.json));
        ASSERT_EQ(header.has_value(), c.isObject) << c.json;
        if (header) {
            EXPECT_EQ(header->format, c.format) << c.json;
            EXPECT_EQ(header->storeVersion, c.version) << c.json;
        }
    }

    // The whole: members in any order, unknown ones ignored, escapes read as usual.
    Fixture f;
    f.booked("oct", "2026-10-0001");
    auto json = nlohmann::json::parse(f.make(BundleScope::ofPeriod("oct")));
    // Unknown members are added both at the top and inside a document record, as the reader has to
    // skip them at either depth.
    json["something_new"] = {{"x", 1}};
    json["documents"][0]["later_column"] = "x";
    json["files"]["doc-1"] = {{"path", "originals/a.pdf"}, {"sha256", "ab"}};
    std::string text = json.dump();
    const auto slash = text.find("originals/a.pdf");
    // JSON allows a slash to be written as \/, but the library doesn't print it so, hence the
    // change by hand. 15 is the length of "originals/a.pdf"; the path must be decoded with a plain
    // slash.
    text.replace(slash, 15, "originals\\/a.pdf");
    const BundleDocuments list = BundleDocuments::decode(bytes(text));
    EXPECT_EQ(list.files.at("doc-1").path, "originals/a.pdf");

    // A damaged list: a required member missing or of another kind.
    for (const auto& breakIt : std::vector<std::function<void(nlohmann::json&)>>{
             [](nlohmann::json& j) { j.erase("entity"); },
             [](nlohmann::json& j) { j["documents"][0].erase("id"); },
             [](nlohmann::json& j) { j["documents"][0]["frozen"] = 1; },
             [](nlohmann::json& j) { j["documents"][0]["created_at"] = "2026-10-10 10:00:00"; },
             [](nlohmann::json& j) { j["documents"][0]["status"] = "lost"; },
             [](nlohmann::json& j) { j["files"]["doc-1"].erase("sha256"); },
             [](nlohmann::json& j) {
                 // A text row with a vendor but no document_id, so there is no document it could
                 // belong to.
                 j["text"] = {{{"vendor", "x"}}};
             },
         }) {
        // Each change is made to a fresh copy, so exactly one thing is wrong when decode() runs
        // and the exception can be put down to it.
        nlohmann::json broken = json;
        breakIt(broken);
        EXPECT_THROW(BundleDocuments::decode(bytes(broken.dump())), DataCorrupted);
    }
    // Text that isn't JSON at all must end in the same exception as a damaged member, not in the
    // library's own parse error.
    EXPECT_THROW(BundleDocuments::decode(bytes("{")), DataCorrupted);
}

TEST(BundleDocuments, writes_the_bytes_the_json_library_prints_for_any_values) {
    Fixture f;
    f.vendor("v-a", "Acme");
    const auto first = f.booked("oct", "2026-10-0001", "v-a");
    const auto second = f.booked("oct", "2026-10-0002");
    f.field("f-1", first, "10.00");
    f.books.write([&](Connection& connection) {
        DocumentIndex::write(
            connection, first,
            {"Acme", std::nullopt, "A/1", "Re: \"march\"", "line\nline", std::nullopt});
    });
    const std::map<std::string, BundleDocuments::File> files = {
        {first, {"originals/2026-10-0001_Acme_2026-10-10.pdf", "ab"}},
        {second, {"originals/2026-10-0002_Unknown_2026-10-10.pdf", "cd"}}};
    // Decoded from a real list so that the records are complete. The cases below copy it and
    // change single members, which reaches values that would be hard to put into the store.
    const BundleDocuments sample =
        BundleDocuments::decode(f.make(BundleScope::ofPeriod("oct"), files));
    // The cases below index documents[1], fields[0] and text[0] directly, so the test has to stop
    // here if one of them isn't there.
    ASSERT_EQ(sample.documents.size(), 2u);
    ASSERT_EQ(sample.fields.size(), 1u);
    ASSERT_EQ(sample.text.size(), 1u);
    // Writes the list with its own encoder and with the library and compares the bytes. The label
    // tells which case failed.
    const auto same = [](const BundleDocuments& list, const std::string& label) {
        const std::vector<std::uint8_t> written = list.encode();
        EXPECT_EQ(std::string(written.begin(), written.end()), printedTree(list)) << label;
    };
    same(sample, "sample");

    // Texts that need escaping, characters beyond the basic plane, and
    // broken UTF-8 the store may hold, which is replaced.
    const std::vector<std::string> texts = {
        "",
        "quote \" backslash \\ slash /",
        std::string("controls \b\f\n\r\t \x01\x1f \x7f end") + std::string(1, '\0') + "nul",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa7\xbe \xf4\x8f\xbf\xbf",
        "lone \x80 continuation",
        "overlong \xc0\xaf and \xe0\x80\xaf",
        "surrogate \xed\xa0\x80 half",
        "past the last code point \xf4\x90\x80\x80",
        "cut short \xe2\x82",
        "cut at the end \xf0\x9f\xa7",
        "\xff\xfe bytes never in UTF-8",
    };
    for (const std::string& text : texts) {
        BundleDocuments list = sample;
        list.appVersion = text;
        list.entity.name = text;
        list.documents[0].counterpartyName = text;
        list.documents[1].ledgerNo = text;
        list.fields[0].valueText = text;
        list.text[0].text = text;
        list.text[0].counterparty = text;
        // The text serves as a key as well, so member names need the same escaping as values. It
        // may also change the order: the empty text sorts before any document id.
        list.files[text] = {text, text};
        same(list, text);
    }

    // Amounts at the ends of their range, and confidences of every form.
    const std::vector<std::pair<std::int64_t, double>> numbers = {
        {INT64_MAX, 0.1},
        {INT64_MIN, 1.0},
        {0, -0.0},
        {-1, 1e-7},
        {999'999'999'99, 123456789.0},
        {1, 1e300},
        {-42, std::nan("")},
        {7, std::numeric_limits<double>::infinity()},
        {8, 5e-324},
        {9, 0.30000000000000004},
    };
    for (const auto& [amount, confidence] : numbers) {
        BundleDocuments list = sample;
        list.documents[0].totalMinor = amount;
        list.fields[0].confidence = confidence;
        list.storeVersion = amount;
        same(list, std::to_string(amount));
    }

    // Times that differ from record to record, more of them than a list
    // has seen lately, and some again.
    {
        BundleDocuments list = sample;
        // Six copies alternate between the two sample documents and make eight in all. They repeat
        // ids, which doesn't matter to a writer.
        for (int copy = 0; copy < 6; ++copy) {
            list.documents.push_back(sample.documents[copy % 2]);
        }
        for (std::size_t i = 0; i < list.documents.size(); ++i) {
            DocumentRecord& document = list.documents[i];
            // Over eight documents the second offsets run 0,1,2,3,4,0,1,2, the minutes repeat
            // after three, and the hours never repeat. A writer that reuses the text of an earlier
            // time must therefore find the right one again and also cope with new ones.
            document.createdAt = now() + std::chrono::seconds(i % 5);
            document.receivedAt = now() + std::chrono::minutes(i % 3);
            document.updatedAt = now() + std::chrono::hours(i);
            document.approvedAt = now() + std::chrono::seconds(i % 5);
        }
        list.entity.createdAt = now() + std::chrono::hours(2);
        same(list, "times");
    }

    // Empty lists, and a span's periods.
    BundleDocuments bare = sample;
    bare.documents.clear();
    bare.fields.clear();
    bare.text.clear();
    bare.files.clear();
    bare.vendors.clear();
    bare.categories.clear();
    // Set but empty, so the member must still be written, as []. Compare the sample, where it is
    // absent.
    bare.periods = std::vector<PeriodRecord>{};
    same(bare, "empty lists");
    bare.periods = std::vector<PeriodRecord>{sample.period, sample.period};
    same(bare, "periods");
}

} // namespace bundle_documents_test
} // namespace rz
