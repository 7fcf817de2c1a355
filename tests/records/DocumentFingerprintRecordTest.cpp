/*
 * Checks that a document's fingerprint survives storage, that its sketch converts between numbers
 * and text, and that a row older than the copy mark still reads. The fixture test writes through
 * Record and then looks at the row as a fetched record, as raw SQL values and with one column
 * altered. The migration test builds its own store instead, because it has to insert its row while
 * the schema is only partly migrated.
 */
#include "records/DocumentFingerprintRecord.h"

#include "MigratedStore.h"

#include <array>

namespace rz {
namespace document_fingerprint_record_test {

using record_test::day;

using DocumentFingerprintRecordTest = record_test::MigratedStore;

TEST_F(DocumentFingerprintRecordTest, a_fingerprint_round_trips_with_its_sketch_text) {
    // The last number is above 2147483647, the largest signed 32-bit value, so a conversion
    // through a signed int would show up here.
    const std::array<std::uint32_t, 3> sketch{17, 4096, 3000000000u};
    const DocumentFingerprintRecord full{
        "d1", "acme", "inv42", 12000, "EUR", day("2025-01-15"), "credit_note", shinglesText(sketch),
        true};
    EXPECT_EQ(full.shingles, "17 4096 3000000000");
    write([&](Connection& db) { Record::insert(db, full); });
    EXPECT_EQ(fetch(full), full);
    EXPECT_EQ(shinglesFromText(fetch(full)->shingles),
              std::vector<std::uint32_t>(sketch.begin(), sketch.end()));

    // No vendor, number or sketch: NULL for the names, the empty text for the sketch.
    const DocumentFingerprintRecord bare{"d2",         std::nullopt,     std::nullopt,
                                         std::nullopt, std::nullopt,     std::nullopt,
                                         "something",  shinglesText({}), false};
    write([&](Connection& db) { Record::insert(db, bare); });
    EXPECT_EQ(fetch(bare), bare);
    // In SQL a NULL sketch would turn the whole AND into NULL instead of 1, so this also tells the
    // empty text from NULL.
    EXPECT_EQ(valueOf("SELECT vendor_norm IS NULL AND doc_number_norm IS NULL AND "
                      "shingles = '' FROM document_fingerprint WHERE document_id = 'd2'"),
              DatabaseValue(1));
    EXPECT_TRUE(shinglesFromText(fetch(bare)->shingles).empty());

    // A document has one fingerprint at most.
    EXPECT_FALSE(refusal([&](Connection& db) { Record::insert(db, bare); }).empty());

    expectDecodingFailure(full, "kind", DatabaseValue());
    expectDecodingFailure(full, "marked_copy", DatabaseValue());
    expectDecodingFailure(full, "doc_date", "15.01.2025");
    EXPECT_EQ(readWithColumnValue(full, "kind", "Not A Kind")->kind, "Not A Kind");
}

TEST(ShinglesText, reads_the_numbers_and_skips_every_other_piece) {
    // A piece counts whole or not at all: "3.0" does not give 3 and 0, and 4294967296, one past
    // the 32-bit maximum, is dropped and not wrapped to 0. Signs, hexadecimal and digits outside
    // ASCII are skipped too, and extra spaces add no number.
    const std::pair<std::optional<std::string>, std::vector<std::uint32_t>> cases[] = {
        {"5 x 7", {5, 7}},           {"5  7", {5, 7}},
        {" 5 7 ", {5, 7}},           {"4294967295 4294967296 1", {4294967295u, 1}},
        {"-1 +2 3.0 0x10 ٣ 8", {8}}, {"", {}},
        {std::nullopt, {}},
    };
    for (const auto& [text, numbers] : cases) {
        EXPECT_EQ(shinglesFromText(text), numbers) << text.value_or("NULL");
    }
}

TEST(DocumentFingerprintMigration, a_row_written_before_the_copy_mark_existed_reads_as_not_a_copy) {
    const testing::TemporaryFolder folder;
    schema_test::SchemaDatabase store(folder.file("store.sqlite"));
    const auto& migrations = Schema::migrations();
    // Ends as the index of v15, which is also the number of migrations before it. The loop stops
    // only at that identifier, so v15 has to stay in the list.
    std::size_t beforeCopyMark = 0;
    while (migrations[beforeCopyMark].identifier != "v15") {
        ++beforeCopyMark;
    }
    store.migrateThrough(beforeCopyMark);
    schema_test::seed(store);
    // The row has to go in between the two migration steps, so that the later one meets existing
    // data.
    store.run("INSERT INTO document_fingerprint (document_id, kind) VALUES ('d1', 'invoice')");
    store.migrate();

    const auto stored = store.database().read(
        [](Connection& db) { return Record::fetchOne<DocumentFingerprintRecord>(db, {"d1"}); });
    ASSERT_TRUE(stored.has_value());
    EXPECT_FALSE(stored->markedCopy);
    EXPECT_EQ(stored->kind, "invoice");
    // The insert named no sketch, so it reads as absent, unlike the empty text that the bare
    // record above stores.
    EXPECT_FALSE(stored->shingles.has_value());
}

} // namespace document_fingerprint_record_test
} // namespace rz
