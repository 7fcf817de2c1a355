// The records of notes on documents and of files made from documents.
#include "MigratedStore.h"
#include "records/AnnotationRecord.h"
#include "records/DerivedFileRecord.h"

namespace rz {
namespace annotation_and_derived_file_records_test {

using record_test::at;
using record_test::expectRawTexts;
using Role = AnnotationRecord::Role;

using AnnotationAndDerivedFileRecordsTest = record_test::MigratedStore;

// Follows one note through insert, a partial update and reading back, then puts single bad values
// into its columns to see that decoding rejects them.
TEST_F(AnnotationAndDerivedFileRecordsTest, a_note_is_stored_open_and_can_be_resolved) {
    const AnnotationRecord note =
        AnnotationRecord::create("n1", "d1", "Cabinet Martin", Role::accountant,
                                 "Which project is this for?", at(2025, 3, 1, 9, 30, 0));
    EXPECT_FALSE(note.resolved);
    write([&](Connection& db) { Record::insert(db, note); });
    // The flag is stored as the number 0, not as a text.
    EXPECT_EQ(valueOf("SELECT resolved FROM annotation"), DatabaseValue(0));
    EXPECT_EQ(fetch(note), note);

    AnnotationRecord resolved = note;
    resolved.resolved = true;
    // Names the one column to write. The fetch after it passes the old note and still gets the
    // resolved one, so the row is found by its key and not by its contents.
    write([&](Connection& db) { Record::update(db, resolved, {"resolved"}); });
    EXPECT_EQ(fetch(note), resolved);

    EXPECT_EQ(readWithColumnValue(note, "role", "owner")->role, Role::owner);
    // Role texts must match in case as well: "owner" decodes just above, "Owner" does not.
    expectDecodingFailure(note, "role", "Owner");
    expectDecodingFailure(note, "text", DatabaseValue());
}

// Covers both origins of a row: create, which sets the kind to "tool" by itself, and a plain SQL
// insert with the kind "export".
TEST_F(AnnotationAndDerivedFileRecordsTest, tool_copies_and_received_bundle_files_round_trip) {
    const DerivedFileRecord rotated = DerivedFileRecord::create(
        "df1", "d1", "rotate", "derived/d1/rotated-1.pdf", std::string(64, 'b'), 50210, 2,
        at(2025, 3, 1, 9, 30, 0), R"({"degrees":90})");
    EXPECT_EQ(rotated.kind, "tool");
    const DerivedFileRecord deleted = DerivedFileRecord::create(
        "df2", "d1", "delete", "derived/d1/pages-removed.pdf", std::string(64, 'c'), 20110, 1,
        at(2025, 3, 1, 9, 31, 0), std::nullopt);
    EXPECT_EQ(deleted.kind, "tool");
    write([&](Connection& db) {
        Record::insert(db, rotated);
        Record::insert(db, deleted);
    });
    EXPECT_EQ(fetch(rotated), rotated);
    EXPECT_EQ(fetch(deleted), deleted);
    // The parameters must come back as the very text given, with no reformatting of the JSON.
    EXPECT_EQ(valueOf("SELECT params_json FROM derived_file WHERE id = 'df1'"),
              DatabaseValue(R"({"degrees":90})"));

    // The received-bundle path writes its rows with a statement of its own.
    store_.run("INSERT INTO derived_file (id, document_id, kind, op, path, sha256, bytes, "
               "created_at) VALUES ('df3', 'd2', 'export', 'bundle', 'received/b/1.pdf', "
               "'aa', 10, '2025-03-02T08:00:00Z')");
    const auto received =
        read([](Connection& db) { return Record::fetchOne<DerivedFileRecord>(db, {"df3"}); });
    // Stops the test if the row is missing, because the checks below reach into the optional.
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->kind, "export");
    EXPECT_EQ(received->op, "bundle");
    // The insert leaves out page_count and params_json, so both are null and must decode to empty
    // optionals.
    EXPECT_FALSE(received->pageCount.has_value());
    EXPECT_FALSE(received->paramsJson.has_value());

    expectDecodingFailure(rotated, "bytes", DatabaseValue());
    // A text is refused even when it looks like a number.
    expectDecodingFailure(rotated, "page_count", "2");
    // The time must have the form 2025-03-01T09:30:00Z; a space instead of the T and no closing Z
    // make it undecodable.
    expectDecodingFailure(rotated, "created_at", "2025-03-01 09:30:00");
}

TEST(AnnotationRoles, have_their_raw_texts_in_order) {
    // The list is compared in order, so a role added or moved in the enum has to be changed here
    // too.
    expectRawTexts<Role>({{Role::owner, "owner"}, {Role::accountant, "accountant"}});
    EXPECT_FALSE(fromRaw<Role>("Owner").has_value());
}

} // namespace annotation_and_derived_file_records_test
} // namespace rz
