/*
 * Fills a database through the program's own schema code, then questions the same file with the
 * sqlite3 command, so that the checks do not rest on the program's own connection. The inner scope
 * migrates, seeds and writes rows, and its database object is gone before the first command runs.
 * The later expectations depend on those rows: the frozen document, the single event and the three
 * indexed documents.
 */
#include "records/DocumentIndex.h"
#include "records/SchemaTestDatabase.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace rz {
namespace schema_sqlite_command_test {

namespace fs = std::filesystem;

struct CommandResult {
    int status;
    std::string output; // standard output and standard error together
};

// Runs Debian's sqlite3 command on `database` with `sql`. Both are texts of
// this test, quoted for the shell.
CommandResult sqliteCommand(const fs::path& database, const std::string& sql) {
    // Inside the double quotes the SQL's own single quotes, as in 'd1', reach sqlite3 unchanged.
    // -bail stops at the first failing statement, and 2>&1 brings its message into `output`.
    const std::string command =
        "sqlite3 -batch -bail '" + database.string() + "' \"" + sql + "\" 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {-1, "could not start sqlite3"};
    }
    std::string output;
    std::array<char, 4096> buffer{};
    std::size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), read);
    }
    // pclose gives a wait status, not the plain exit code: exit 1 appears as 256 on Linux. The
    // tests therefore only compare it with 0.
    return {pclose(pipe), output};
}

// The database is left in the test's working folder for a person to inspect
// with the sqlite3 command; each run starts it afresh.
TEST(SchemaSqliteCommand, the_migrated_store_passes_the_independent_checks) {
    const fs::path path = fs::current_path() / "schema-check.sqlite";
    // SQLite keeps its write-ahead log and shared memory beside the database, so leftovers go too.
    // Removing a file that is absent is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(path.string() + suffix);
    }
    {
        schema_test::SchemaDatabase db(path.string());
        db.migrate();
        schema_test::seed(db);
        // The message goes in before the rows that name it. The update sets the amount and
        // `frozen` in one statement, as a later change of the amount is refused.
        db.run(R"sql(
INSERT INTO message (id, source_id, folder, uid, subject, from_name, from_addr)
    VALUES ('m1', 's1', 'INBOX', 1, 'فاتورة القاهرة', 'Société Générale', 'sg@example.com');
UPDATE document SET message_id = 'm1', total_minor = 1250, currency = 'EUR', period_id = 'p2',
    ledger_no = '2024-12-001', frozen = 1 WHERE id = 'd1';
INSERT INTO document_origin (document_id, origin_kind, message_id, received_at, sha256)
    VALUES ('d1', 'attachment', 'm1', '2025-03-01T09:30:00Z', 'ab');
INSERT INTO field (id, document_id, name, confidence, method, created_at)
    VALUES ('f1', 'd1', 'total', 0.9, 'parser', '2025-03-01T09:30:00Z');
INSERT INTO event (id, entity_id, document_id, at, kind, summary)
    VALUES ('ev1', 'e1', 'd1', '2025-03-01T09:30:00Z', 'approved', 'Approved');
INSERT INTO setting (key, entity_id, value_json, updated_at)
    VALUES ('k', NULL, '1', 'x'), ('k', 'e1', '2', 'x');
)sql");
        db.database().writeWithoutTransaction([](Connection& connection) {
            for (const auto* id : {"d1", "d2", "d3"}) {
                DocumentIndex::write(connection, id,
                                     {"ACME", std::nullopt, "F-1", std::nullopt,
                                      "مطعم القاهرة – Électricité", std::nullopt});
            }
        });
        // FTS5's own check needs the tokenizer, which the command does not have.
        db.run("INSERT INTO document_fts(document_fts) VALUES ('integrity-check')");
        // Inserting into the column named after the table gives FTS5 a command instead of a row; a
        // damaged index makes the statement fail.
        db.run("INSERT INTO message_fts(message_fts) VALUES ('integrity-check')");
    }

    const auto integrity = sqliteCommand(path, "PRAGMA integrity_check;");
    EXPECT_EQ(integrity.status, 0) << integrity.output;
    EXPECT_EQ(integrity.output, "ok\n");

    const auto foreignKeys = sqliteCommand(path, "PRAGMA foreign_key_check;");
    EXPECT_EQ(foreignKeys.status, 0) << foreignKeys.output;
    EXPECT_EQ(foreignKeys.output, "");

    // The statements print in order: the newest migration's identifier, then 3 for d1, d2 and d3.
    // The docsize table is an ordinary one with a row for each indexed document, so it can be read
    // without the tokenizer.
    const auto version =
        sqliteCommand(path, "SELECT identifier FROM rizozazez_migration ORDER BY rowid DESC "
                            "LIMIT 1; SELECT count(*) FROM document_fts_docsize;");
    EXPECT_EQ(version.output, std::string(Schema::migrations().back().identifier) + "\n3\n");

    // The ledger guards hold for any program that writes the file, not just ours.
    const auto frozen = sqliteCommand(path, "UPDATE document SET total_minor = 1 WHERE id = 'd1';");
    EXPECT_NE(frozen.status, 0);
    EXPECT_NE(frozen.output.find("QX-LEDGER-FROZEN: this document is in a closed period. Reopen "
                                 "the period to change it."),
              std::string::npos)
        << frozen.output;
    // Row ev1 from above gives the delete something to be refused for.
    const auto eventDelete = sqliteCommand(path, "DELETE FROM event;");
    EXPECT_NE(eventDelete.output.find("QX-EVENT-APPEND-ONLY: events are never deleted."),
              std::string::npos)
        << eventDelete.output;
}

} // namespace schema_sqlite_command_test
} // namespace rz
