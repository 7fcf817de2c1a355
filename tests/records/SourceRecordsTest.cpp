// The records of sources and of the files a watched folder's scans met.
#include "MigratedStore.h"
#include "records/FolderFileStateRecord.h"
#include "records/SourceRecord.h"

namespace rz {
namespace source_records_test {

using record_test::at;
using record_test::day;
using record_test::expectRawTexts;
using Kind = SourceRecord::Kind;
using Outcome = FolderFileStateRecord::Outcome;

using SourceRecordsTest = record_test::MigratedStore;

// The bookmark begins with a zero byte and ends with 0xff, so handling it as text anywhere would
// cut or alter it.
SourceRecord watchedFolder() {
    return SourceRecord::create("s9", "e1", Kind::folder, "Scans", Blob{0x00, 0x62, 0x6f, 0xff},
                                true, at(2025, 3, 1, 9, 30, 0));
}

// The three pick flags are set to the opposite of the defaults checked for a new source (0, 1, 1),
// so a flag that is not written or read shows up as a difference. The id differs from that of
// watchedFolder, so both can be stored in one test.
SourceRecord mailbox() {
    SourceRecord source =
        SourceRecord::create("s8", "e1", Kind::imap, "Invoices mailbox", std::nullopt, std::nullopt,
                             at(2025, 3, 1, 9, 30, 0));
    source.lastSyncAt = at(2025, 3, 2, 6, 0, 0);
    source.lastSyncSummary = "3 documents from 41 messages";
    source.host = "imap.example.com";
    source.port = 993;
    source.tls = "tls";
    source.username = "books@example.com";
    source.auth = "password";
    source.keychainRef = "books@example.com@imap.example.com";
    source.provider = "generic";
    source.sinceDate = day("2024-12-01");
    source.foldersJson = R"(["INBOX","Receipts"])";
    source.excludedFoldersJson = R"(["Spam"])";
    source.allowSendersJson = R"(["*@stripe.com"])";
    source.denySendersJson = R"(["news@example.com"])";
    source.pickAllPdfs = true;
    source.pickAttachments = false;
    source.pickReceiptEmails = false;
    return source;
}

// Each call uses the same source and path, so two states made here describe the same file and
// compete for one row. The values are positional and have to follow the order of the record's
// fields. The modification time is a plain text with milliseconds, unlike seenAt, which is built
// as a date.
FolderFileStateRecord fileState(Outcome outcome, std::optional<std::string> reason) {
    return {"s1",
            "/home/owner/Scans/invoice.pdf",
            48213,
            "2025-03-01T09:30:12.345Z",
            std::nullopt,
            outcome,
            std::nullopt,
            std::move(reason),
            at(2025, 3, 1, 9, 31, 0)};
}

// Reads the columns with plain SQL as well, because a wrong default that is written and read back
// the same way would still leave the two records equal.
TEST_F(SourceRecordsTest, a_new_source_is_stored_with_the_defaults_and_nulls) {
    const SourceRecord source =
        SourceRecord::create("s9", "e1", Kind::manual, "Added by hand", std::nullopt, std::nullopt,
                             at(2025, 3, 1, 9, 30, 0));
    write([&](Connection& db) { Record::insert(db, source); });
    EXPECT_EQ(fetch(source), source);

    const auto row = store_.rows("SELECT enabled, leave_originals, pick_all_pdfs, "
                                 "pick_attachments, pick_receipt_emails FROM source "
                                 "WHERE id = 's9'")[0];
    for (std::size_t i = 0; i < row.size(); ++i) {
        // Index 2 is pick_all_pdfs, the one flag of the five that starts as 0.
        EXPECT_EQ(row[i], DatabaseValue(i == 2 ? 0 : 1)) << row.columnName(i);
    }
    // Absent values have to be stored as NULL, not as empty texts, zeros or "[]".
    for (const char* column : {"last_sync_at", "last_sync_summary", "bookmark", "watch_recursive",
                               "host", "port", "tls", "username", "auth", "keychain_ref",
                               "provider", "since_date", "folders_json", "excluded_folders_json",
                               "allow_senders_json", "deny_senders_json", "capabilities_json"}) {
        EXPECT_EQ(valueOf(std::string("SELECT ") + column + " FROM source WHERE id = 's9'"),
                  DatabaseValue())
            << column;
    }
}

TEST_F(SourceRecordsTest, sources_round_trip_and_a_save_clears_what_is_absent) {
    SourceRecord folder = watchedFolder();
    folder.watchRecursive = false;
    expectRoundTrip(watchedFolder(), folder);
    // A bookmark bound as text could still compare equal on some paths; the column type settles
    // that it was stored as a blob.
    EXPECT_EQ(valueOf("SELECT typeof(bookmark) FROM source WHERE id = 's9'"),
              DatabaseValue("blob"));

    const SourceRecord synced = mailbox();
    write([&](Connection& db) { Record::insert(db, synced); });
    EXPECT_EQ(fetch(synced), synced);
    // This column is set by SQL rather than through the record, to see what a later save does to
    // it.
    store_.run("UPDATE source SET capabilities_json = '[\"IDLE\"]' WHERE id = 's8'");

    // Saving has to write NULL for the two fields that were reset, not skip them, and still leave
    // capabilities_json alone. A save that deleted and inserted the whole row would lose that
    // value.
    SourceRecord edited = synced;
    edited.lastSyncSummary.reset();
    edited.allowSendersJson.reset();
    write([&](Connection& db) { Record::save(db, edited); });
    EXPECT_EQ(fetch(edited), edited);
    EXPECT_EQ(valueOf("SELECT last_sync_summary FROM source WHERE id = 's8'"), DatabaseValue());
    EXPECT_EQ(valueOf("SELECT capabilities_json FROM source WHERE id = 's8'"),
              DatabaseValue("[\"IDLE\"]"));
}

// Each record differs from mailbox(), which the table accepts, in one field only, so that field
// causes the refusal. The final count of 0 shows that neither attempt left a row behind.
TEST_F(SourceRecordsTest, the_table_refuses_sources_that_delete_originals_or_use_unknown_tls) {
    SourceRecord deleting = mailbox();
    deleting.leaveOriginals = false;
    EXPECT_FALSE(refusal([&](Connection& db) { Record::insert(db, deleting); }).empty());
    SourceRecord ssl = mailbox();
    ssl.tls = "ssl";
    EXPECT_FALSE(refusal([&](Connection& db) { Record::insert(db, ssl); }).empty());
    EXPECT_EQ(valueOf("SELECT count(*) FROM source WHERE id = 's8'"), DatabaseValue(0));
}

TEST_F(SourceRecordsTest, stored_values_read_strictly) {
    const SourceRecord source = mailbox();
    write([&](Connection& db) { Record::insert(db, source); });
    // The stored text is "lan_iphone"; the enumerator's own spelling, "lanIphone", is among the
    // failures below.
    EXPECT_EQ(readWithColumnValue(source, "kind", "lan_iphone")->kind, Kind::lanIphone);
    EXPECT_EQ(readWithColumnValue(source, "watch_recursive", 1)->watchRecursive, true);
    // Each pair puts one unacceptable value into one column: a wrong spelling or case, NULL where
    // a value is required, a text in place of a blob or an integer, a day without its leading
    // zero, and a time with milliseconds. Each has to fail instead of being repaired or read as
    // absent.
    const std::vector<std::pair<const char*, DatabaseValue>> failures{
        {"kind", "lanIphone"},
        {"kind", "IMAP"},
        {"enabled", DatabaseValue()},
        {"leave_originals", DatabaseValue()},
        {"bookmark", "bookmark"},
        {"since_date", "2024-12-1"},
        {"port", "993"},
        {"last_sync_at", "2025-03-02T06:00:00.000Z"},
    };
    for (const auto& [column, value] : failures) {
        expectDecodingFailure(source, column, value);
    }
}

// A file that was still being written is seen again later and ingested.
TEST_F(SourceRecordsTest, a_file_has_one_state_row_holding_its_newest_outcome) {
    const auto waiting = fileState(Outcome::waiting, "STILL_WRITING");
    auto ingested = fileState(Outcome::ingested, std::nullopt);
    ingested.sha256 = std::string(64, 'c');
    ingested.documentId = "d1";
    ingested.seenAt = at(2025, 3, 1, 9, 35, 0);

    write([&](Connection& db) { Record::insert(db, waiting); });
    EXPECT_EQ(fetch(waiting), waiting);
    // Both states have the same source and path, so the insert replaces the first row. Comparing
    // with the whole table proves that one row remains and that the old reason, "STILL_WRITING",
    // went with the row it belonged to.
    write([&](Connection& db) { Record::insert(db, ingested, OnConflict::replace); });
    EXPECT_EQ(read([](Connection& db) { return Record::fetchAll<FolderFileStateRecord>(db); }),
              std::vector{ingested});
    EXPECT_EQ(valueOf("SELECT outcome FROM folder_file_state"), DatabaseValue("ingested"));

    // "duplicate" is read and "Duplicate" refused. The time in seen_at needs the "T" and "Z" form,
    // so a space between date and time fails too.
    EXPECT_EQ(readWithColumnValue(ingested, "outcome", "duplicate")->outcome, Outcome::duplicate);
    expectDecodingFailure(ingested, "outcome", "Duplicate");
    expectDecodingFailure(ingested, "mtime", DatabaseValue());
    expectDecodingFailure(ingested, "seen_at", "2025-03-01 09:35:00");
}

// The test deletes only the source; the state of its file has to disappear without a delete of its
// own. The returned true confirms that a source row was there to delete.
TEST_F(SourceRecordsTest, deleting_a_source_removes_its_file_states) {
    write([&](Connection& db) {
        Record::insert(db, fileState(Outcome::failed, "unreadable PDF"));
        EXPECT_TRUE(Record::deleteByKey<SourceRecord>(db, {"s1"}));
    });
    EXPECT_EQ(valueOf("SELECT count(*) FROM folder_file_state"), DatabaseValue(0));
}

// An empty sender list becomes an absent value, while an empty folder list is the text "[]", so
// the two functions are not interchangeable. A quote inside an address is escaped, and the "ç" of
// "Reçus" is written as the character itself, not as a JSON escape.
TEST(SourceLists, empty_sender_lists_are_not_stored_and_folder_lists_always_are) {
    EXPECT_EQ(SourceRecord::senderListJson({}), std::nullopt);
    EXPECT_EQ(SourceRecord::senderListJson({"*@stripe.com", "a\"b@example.com"}),
              R"(["*@stripe.com","a\"b@example.com"])");
    EXPECT_EQ(SourceRecord::folderListJson({}), "[]");
    EXPECT_EQ(SourceRecord::folderListJson({"INBOX", "Re\u00e7us/2025"}),
              "[\"INBOX\",\"Re\u00e7us/2025\"]");
}

// "[]" gives an empty list, which is distinct from no list at all. One element of another type
// spoils the whole array: for ["INBOX",7] the result is absent, not a list holding just "INBOX".
// Malformed JSON and an empty text also give no list and raise no error.
TEST(SourceLists, only_an_array_of_texts_reads_as_a_list) {
    using List = std::optional<std::vector<std::string>>;
    const std::pair<std::optional<std::string>, List> cases[] = {
        {R"(["INBOX","Receipts"])", std::vector<std::string>{"INBOX", "Receipts"}},
        {"[]", std::vector<std::string>{}},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"INBOX", std::nullopt},
        {R"({"folders":["INBOX"]})", std::nullopt},
        {R"(["INBOX",7])", std::nullopt},
        {R"(["INBOX")", std::nullopt},
    };
    for (const auto& [json, list] : cases) {
        // The word "NULL" appears only in the failure message, to mark the case without a text.
        EXPECT_EQ(SourceRecord::listFromJson(json), list) << json.value_or("NULL");
    }
}

// The stored texts are spelled out here so that renaming an enumerator cannot silently change
// them. The text of lanIphone is the one that differs from its enumerator.
TEST(SourceRecordEnumerations, kinds_and_outcomes_have_their_raw_texts_in_order) {
    expectRawTexts<Kind>({{Kind::imap, "imap"},
                          {Kind::folder, "folder"},
                          {Kind::lanIphone, "lan_iphone"},
                          {Kind::manual, "manual"}});
    expectRawTexts<Outcome>({{Outcome::ingested, "ingested"},
                             {Outcome::duplicate, "duplicate"},
                             {Outcome::ignored, "ignored"},
                             {Outcome::failed, "failed"},
                             {Outcome::waiting, "waiting"}});
}

} // namespace source_records_test
} // namespace rz
