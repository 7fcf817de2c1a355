/*
 * Stores field records in a migrated SQLite database and checks what comes back: the full round
 * trip, the choice of the current row for a document and name, and the refusal of malformed stored
 * values. The fixture gives each database test its own seeded store, where writes pass through
 * write() and reads through fetch(), current() or raw SQL. Raw SQL is used where a test must see
 * or set something that the record itself does not carry. The last test needs no database and ties
 * the enumerations to their stored texts.
 */
#include "records/FieldRecord.h"

#include "MigratedStore.h"
#include "records/VATTreatment.h"

namespace rz {
namespace field_record_test {

using record_test::at;
using record_test::day;
using record_test::expectRawTexts;
using Method = FieldRecord::Method;

// Rows made here share document, name and confidence, and their creation times differ only in the
// minute. A test therefore decides which row is newest through `minute` alone.
FieldRecord docDate(std::string id, int minute, std::string value) {
    return FieldRecord::create(std::move(id), "d1", "doc_date", std::move(value), std::nullopt, 0.8,
                               Method::parser, 1, "Date: 15/01/2025", at(2025, 3, 1, 9, minute, 0));
}

class FieldRecordTest : public record_test::MigratedStore {
protected:
    std::optional<FieldRecord> current(std::string_view name, std::string_view documentId) {
        return read([&](Connection& db) { return FieldRecord::current(name, documentId, db); });
    }
};

TEST_F(FieldRecordTest, every_field_round_trips_and_the_extra_columns_are_left_alone) {
    FieldRecord total =
        FieldRecord::create("f1", "d1", "total", "1 234,50", 123450, 0.93, Method::template_, 1,
                            "TOTAL 1 234,50 EUR", at(2025, 3, 1, 9, 30, 0));
    EXPECT_FALSE(total.valueDate.has_value());
    EXPECT_FALSE(total.supersededBy.has_value());
    // create() leaves the value date empty, so it is set here to put a real date through the round
    // trip.
    total.valueDate = day("2025-01-15");

    write([&](Connection& db) { Record::insert(db, total); });
    EXPECT_EQ(fetch(total), total);
    EXPECT_EQ(valueOf("SELECT accessibility_text IS NULL AND bbox_json IS NULL FROM field"),
              DatabaseValue(1));
    EXPECT_EQ(valueOf("SELECT method FROM field"), DatabaseValue("template"));
    // The record has no members for these two columns. They are filled behind its back so that an
    // update writing more than the record's own columns would show.
    store_.run("UPDATE field SET accessibility_text = 'Total', bbox_json = '[1,2,3,4]'");

    FieldRecord changed = total;
    changed.confidence = 1.0;
    changed.method = Method::user;
    // An emptied optional must overwrite the stored 1 with NULL, not leave it in place.
    changed.page.reset();
    changed.valueMinor = 123400;
    write([&](Connection& db) { Record::update(db, changed); });
    // fetch() uses only the key of its argument, so the old `total` still finds the changed row.
    EXPECT_EQ(fetch(total), changed);
    EXPECT_EQ(valueOf("SELECT accessibility_text || bbox_json FROM field"),
              DatabaseValue("Total[1,2,3,4]"));
}

TEST_F(FieldRecordTest, current_is_the_newest_row_of_the_document_and_name_not_superseded) {
    EXPECT_FALSE(current("doc_date", "d1").has_value());

    write([&](Connection& db) {
        Record::insert(db, docDate("f1", 0, "2025-01-15"));
        // Another document and another name never answer.
        FieldRecord other = docDate("f2", 50, "2025-02-01");
        other.documentId = "d2";
        Record::insert(db, other);
        FieldRecord number = docDate("f3", 50, "INV-1");
        number.name = "doc_number";
        Record::insert(db, number);
    });
    EXPECT_EQ(current("doc_date", "d1")->id, "f1");

    // A user edit: the new row, then the old one points to it.
    FieldRecord edited =
        FieldRecord::create("f4", "d1", "doc_date", "2025-01-16", std::nullopt, 1.0, Method::user,
                            std::nullopt, "typed by the reviewer", at(2025, 3, 1, 9, 10, 0));
    write([&](Connection& db) {
        Record::insert(db, edited);
        db.execute("UPDATE field SET value_date = '2025-01-16' WHERE id = 'f4'");
        db.execute("UPDATE field SET superseded_by = 'f4' WHERE id = 'f1'");
    });
    // The date was written by SQL after the insert, so the expected record has to catch up before
    // the comparison.
    edited.valueDate = day("2025-01-16");
    EXPECT_EQ(current("doc_date", "d1"), edited);
    EXPECT_EQ(fetch(docDate("f1", 0, ""))->supersededBy, "f4");

    // A superseded row is never current, even when it is the newest.
    write([&](Connection& db) {
        // f5 is from 9:40 and f4 from 9:10. Picking by time alone would give f5.
        FieldRecord newest = docDate("f5", 40, "2025-01-17");
        newest.supersededBy = "f4";
        Record::insert(db, newest);
    });
    EXPECT_EQ(current("doc_date", "d1")->id, "f4");
}

TEST_F(FieldRecordTest, stored_values_read_strictly) {
    const FieldRecord record = docDate("f1", 0, "2025-01-15");
    write([&](Connection& db) { Record::insert(db, record); });

    EXPECT_EQ(readWithColumnValue(record, "method", "template")->method, Method::template_);
    // An integer 1 is accepted for a floating-point column, while the text 0.5 in the list below
    // is not.
    EXPECT_EQ(readWithColumnValue(record, "confidence", 1)->confidence, 1.0);
    const std::vector<std::pair<const char*, DatabaseValue>> failures{
        {"method", "Template"},       {"method", "unknown"},           {"method", DatabaseValue()},
        {"confidence", "0.5"},        {"confidence", DatabaseValue()}, {"value_date", "15/01/2025"},
        {"created_at", "2025-03-01"}, {"name", DatabaseValue()},       {"page", 1.5},
    };
    // The value is put into the SELECT only, so the stored row stays intact from one case to the
    // next.
    for (const auto& [column, value] : failures) {
        expectDecodingFailure(record, column, value);
    }
}

TEST(FieldRecordEnumerations, methods_and_vat_treatments_have_their_raw_texts_in_order) {
    // The order of the pairs matters, because the helper compares them with allCases() index by
    // index.
    expectRawTexts<Method>({{Method::template_, "template"},
                            {Method::parser, "parser"},
                            {Method::model, "model"},
                            {Method::rule, "rule"},
                            {Method::user, "user"}});
    expectRawTexts<VATTreatment>({{VATTreatment::standard, "standard"},
                                  {VATTreatment::reverseCharge, "reverse_charge"},
                                  {VATTreatment::exempt, "exempt"},
                                  {VATTreatment::notRecoverable, "not_recoverable"},
                                  {VATTreatment::unknown, "unknown"}});
    // Raw texts match exactly: neither the enumerator's C++ name, nor other capitals, nor spaces
    // for underscores are accepted.
    for (const char* text : {"reverseCharge", "Standard", "not recoverable", ""}) {
        EXPECT_FALSE(fromRaw<VATTreatment>(text).has_value()) << text;
    }
    EXPECT_FALSE(fromRaw<Method>("User").has_value());
}

} // namespace field_record_test
} // namespace rz
