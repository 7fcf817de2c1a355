/*
 * Tests the encrypting SQLite codec from single pages up to a pool of connections. Most tests
 * write notes through a keyed connection, then close it, kill the process or change bytes on disk,
 * and reopen the file to see what SQLite reports. A marker text planted in the notes is searched
 * for in the raw files to show that no plaintext reached them. Crashes are real: a forked child
 * kills itself with its connections open, and the parent inspects what is left. Later tests change
 * the key of a whole database, run readers beside a writer, and open the database through the
 * pool.
 */
#include "store/crypto/PageCodec.h"

#include "records/Database.h"
#include "records/DatabaseError.h"
#include "store/crypto/PageCipher.h"
#include "store/crypto/PageCodecError.h"
#include "store/crypto/Rekey.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rz {
namespace page_codec_test {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

const std::string firstKey = "x'00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF'";
const std::string secondKey = "x'F0E1D2C3B4A5968778695A4B3C2D1E0FF0E1D2C3B4A5968778695A4B3C2D1E0F'";
// Pasted into SQL literals as it stands, so it must not contain a single quote.
const std::string marker = "MARKER-7c1e-plaintext-must-never-reach-the-disk";

// One raw connection, closed by the destructor.
class RawConnection {
public:
    RawConnection(const std::string& path, const char* vfs, int flags) {
        // The result is kept rather than checked, because SQLite usually hands out a handle even
        // when opening fails, and that handle must still be closed.
        rc_ = sqlite3_open_v2(path.c_str(), &handle_, flags, vfs);
    }
    ~RawConnection() { sqlite3_close_v2(handle_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    sqlite3* handle() const { return handle_; }
    int openResult() const { return rc_; }

    // The result code of running `sql`, its rows dropped.
    int run(const std::string& sql) {
        // Runs all statements in the text, separated by semicolons, unlike column(), which
        // prepares only the first.
        return sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    void must(const std::string& sql) {
        const int rc = run(sql);
        // A failed ASSERT returns from this method only. The calling test goes on, already marked
        // as failed.
        ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << sqlite3_errmsg(handle_);
    }
    // The first column of every row, as text.
    std::vector<std::string> column(const std::string& sql, int* result = nullptr) {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr);
        // Each row sets the code back to SQLITE_OK to keep the loop going, so after the loop it
        // holds SQLITE_DONE or the error that ended it.
        while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            // A NULL column reads as an empty string, so the two cannot be told apart here.
            values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            rc = SQLITE_OK;
        }
        sqlite3_finalize(statement);
        // With a result pointer the caller judges the code, with SQLITE_DONE turned into
        // SQLITE_OK. Without one, any error fails the test.
        if (result != nullptr) {
            *result = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else {
            EXPECT_EQ(rc, SQLITE_DONE) << sql << ": " << sqlite3_errmsg(handle_);
        }
        return values;
    }
    std::string value(const std::string& sql) {
        const auto values = column(sql);
        // No rows also gives an empty string, so comparing with an expected text still fails as it
        // should.
        return values.empty() ? "" : values.front();
    }

private:
    sqlite3* handle_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Without SQLite's own mutex a connection may be used by one thread at a time, so the threaded
// test opens one in each thread.
constexpr int readWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;

// A connection through the codec, keyed with "PRAGMA key" as SQL.
std::unique_ptr<RawConnection>
openKeyed(const std::string& path, const std::string& key,
          CipherCompatibility compatibility = CipherCompatibility::sqlcipher4,
          int flags = readWrite) {
    auto connection = std::make_unique<RawConnection>(path, PageCodec::vfsName(), flags);
    EXPECT_EQ(connection->openResult(), SQLITE_OK);
    // The format has to be chosen before the key, since the codec answers SQLITE_MISUSE to a
    // change afterwards. The page size must likewise be set before the first page is written.
    if (compatibility == CipherCompatibility::sqlcipher3) {
        connection->must("PRAGMA cipher_compatibility = 3");
        connection->must("PRAGMA page_size = 1024");
    }
    EXPECT_EQ(connection->value("PRAGMA key = \"" + key + "\""), "ok");
    connection->must("PRAGMA cipher_memory_security = ON");
    // Keeps temporary tables and sorting in memory, so they do not go through temporary files.
    connection->must("PRAGMA temp_store = MEMORY");
    return connection;
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file in the folder whose bytes contain `text`.
std::vector<std::string> filesContaining(const fs::path& folder, const std::string& text) {
    std::vector<std::string> found;
    // Looks at the folder itself, not at subfolders. Returning names rather than a flag makes a
    // failed comparison show which file leaked the text.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && readWhole(entry.path()).find(text) != std::string::npos) {
            found.push_back(entry.path().filename().string());
        }
    }
    return found;
}

void flipByte(const fs::path& path, std::uintmax_t offset) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekg(static_cast<std::streamoff>(offset));
    char byte = 0;
    file.read(&byte, 1);
    // Flipping one bit guarantees a different byte, whatever was there before. Writing a fixed
    // value could leave the file unchanged.
    byte = static_cast<char>(byte ^ 0x01);
    // The read moved the position on by one, and a file stream needs a seek between reading and
    // writing.
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(&byte, 1);
}

// Rows with full-text content: `count` notes mentioning `word`, one of them
// the marker.
void fillNotes(RawConnection& connection, int count, const std::string& word) {
    // May run again on the same database: the tables are kept and further notes are added.
    connection.must("CREATE TABLE IF NOT EXISTS note(id INTEGER PRIMARY KEY, body TEXT)");
    connection.must("CREATE VIRTUAL TABLE IF NOT EXISTS note_fts USING fts5(body, "
                    "content='note', content_rowid='id')");
    // One transaction for the whole batch, so another connection sees all of these notes or none.
    connection.must("BEGIN");
    for (int i = 0; i < count; ++i) {
        // The note in the middle holds the marker instead of the word. With 500 notes that is i =
        // 250, so a search for the word finds 499.
        const std::string body = (i == count / 2 ? marker : "invoice " + word) + " number " +
                                 std::to_string(i) + " paid in full";
        connection.must("INSERT INTO note(body) VALUES ('" + body + "')");
        // The index keeps no copy of the text and is not filled by itself, so each body is
        // inserted a second time under the rowid the note has just received.
        connection.must("INSERT INTO note_fts(rowid, body) VALUES (last_insert_rowid(), '" + body +
                        "')");
    }
    connection.must("COMMIT");
}

void expectWhole(RawConnection& connection) {
    EXPECT_EQ(connection.value("PRAGMA integrity_check"), "ok");
    // This insert adds no row. It is FTS5's command to check its own index, and it needs a
    // connection that may write.
    EXPECT_EQ(connection.run("INSERT INTO note_fts(note_fts) VALUES ('integrity-check')"),
              SQLITE_OK)
        << sqlite3_errmsg(connection.handle());
}

[[noreturn]] void killSelf() {
    // SIGKILL cannot be caught, so no destructor runs and SQLite gets no chance to roll back,
    // checkpoint or delete its log.
    raise(SIGKILL);
    _exit(1);
}

// Runs `body`, which ends with killSelf() while its connections are still
// open, in a child process; waits for the child.
template <class Body>
void inKilledChild(Body&& body) {
    // Expectations that fail in the child are counted in the child's memory and die with it. The
    // parent therefore has to verify the files itself.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        body();
        // Reached only if the body returns. It keeps the child from running the remaining tests,
        // and the parent then reports that it was not killed.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child did not die";
}

class PageCodecTest : public ::testing::Test {
protected:
    // Declared before the path, whose initializer uses it.
    TemporaryFolder folder;
    std::string path = folder.file("vault.sqlite");
};

class EachFormat : public PageCodecTest,
                   public ::testing::WithParamInterface<CipherCompatibility> {};

TEST_P(EachFormat, rows_and_full_text_read_back_under_the_key_after_reopening) {
    {
        // The inner scope closes the connection, so the checks below read from the files and not
        // from this connection's cache.
        auto connection = openKeyed(path, firstKey, GetParam());
        connection->must("PRAGMA journal_mode = WAL");
        fillNotes(*connection, 500, "alpha");
    }
    auto connection = openKeyed(path, firstKey, GetParam());
    EXPECT_EQ(connection->value("SELECT count(*) FROM note"), "500");
    EXPECT_EQ(connection->value("SELECT count(*) FROM note_fts WHERE note_fts MATCH 'alpha'"),
              "499");
    // Shows that the page size set before the key took effect: the sqlcipher3 format runs with
    // 1024 bytes here.
    EXPECT_EQ(connection->value("PRAGMA page_size"),
              std::to_string(CipherParameters::of(GetParam()).pageSize));
    expectWhole(*connection);
}

INSTANTIATE_TEST_SUITE_P(PageCodec, EachFormat,
                         ::testing::Values(CipherCompatibility::sqlcipher3,
                                           CipherCompatibility::sqlcipher4));

TEST(RawKeyText, only_x_quote_with_64_hexadecimal_digits_is_a_key) {
    const std::string digits(64, 'a');
    EXPECT_TRUE(RawKey::fromText("x'" + digits + "'"));
    EXPECT_TRUE(RawKey::fromText("X'" + std::string(64, 'F') + "'"));
    // Near misses: a passphrase, a missing end quote, bare digits, 63, 65 and 66 digits, a "g"
    // among 64 characters, and the key still inside its double quotes.
    for (const std::string& text :
         {std::string("correct horse battery staple"), "x'" + digits, digits,
          "x'" + digits.substr(1) + "'", "x'" + digits + "0'", "x'" + digits + "00'",
          "x'" + digits.substr(1) + "g'", "\"x'" + digits + "'\""}) {
        EXPECT_FALSE(RawKey::fromText(text)) << text;
    }
}

class PageCipherTest : public ::testing::TestWithParam<CipherCompatibility> {
protected:
    // The order of these members matters: the cipher is built from the parameters, key and salt
    // above it, and the plain page takes its size from the parameters.
    const CipherParameters& parameters = CipherParameters::of(GetParam());
    RawKey key = *RawKey::fromText(firstKey);
    std::array<std::uint8_t, 16> salt{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    PageCipher cipher{parameters, key, salt};
    std::vector<std::uint8_t> plain = somePage();

    std::vector<std::uint8_t> somePage() const {
        std::vector<std::uint8_t> page(parameters.pageSize);
        for (std::size_t i = 0; i < page.size(); ++i) {
            // Gives 3, 10, 17 and so on, cut to a byte, so neighbouring bytes differ and a shifted
            // or swapped block would show.
            page[i] = static_cast<std::uint8_t>(i * 7 + 3);
        }
        // The reserved end of a page carries the IV and the HMAC, not content. It is zero here
        // because a decrypted page is compared with this one over its full length.
        std::fill(page.end() - parameters.reserveSize, page.end(), 0);
        return page;
    }
    std::vector<std::uint8_t> stored(std::uint32_t pageNumber) {
        std::vector<std::uint8_t> out(parameters.pageSize);
        cipher.encrypt(pageNumber, plain.data(), out.data());
        return out;
    }
};

TEST_P(PageCipherTest, a_page_decrypts_in_place_to_its_plaintext_and_page_1_keeps_the_salt) {
    auto page = stored(7);
    // No run of 32 plaintext bytes, taken from offset 64, may turn up in the encrypted page.
    EXPECT_EQ(std::search(page.begin(), page.end(), plain.begin() + 64, plain.begin() + 96),
              page.end());
    ASSERT_TRUE(cipher.decrypt(7, page.data(), page.data()));
    EXPECT_EQ(page, plain);

    auto first = stored(1);
    EXPECT_TRUE(std::equal(salt.begin(), salt.end(), first.begin()));
    ASSERT_TRUE(cipher.decrypt(1, first.data(), first.data()));
    EXPECT_EQ(std::string(first.begin(), first.begin() + 15), "SQLite format 3");
    EXPECT_TRUE(std::equal(plain.begin() + 16, plain.end(), first.begin() + 16));
}

TEST_P(PageCipherTest, every_write_of_a_page_gets_a_fresh_iv) {
    // The same page, number and key are encrypted twice. Equal results would reveal that a page
    // had not changed between two writes.
    EXPECT_NE(stored(3), stored(3));
}

TEST_P(PageCipherTest, a_changed_byte_anywhere_or_another_page_number_fails_the_check) {
    const auto page = stored(5);
    // Content ends where the IV begins. With 4096-byte pages and 80 reserved bytes that is 4016,
    // so the loop probes 0, 2008, 4015, the IV at 4016 and 4031, and both ends of the HMAC from
    // 4032 on.
    const std::uint32_t ivAt = parameters.pageSize - parameters.reserveSize;
    for (const std::uint32_t at : {0u, ivAt / 2, ivAt - 1, ivAt, ivAt + 15, ivAt + 16,
                                   ivAt + 16 + parameters.hmacSize - 1}) {
        auto changed = page;
        changed[at] ^= 0x80;
        EXPECT_FALSE(cipher.authentic(5, changed.data())) << "byte " << at;
    }
    auto copy = page;
    // The page number is covered by the check, so a valid page 5 moved to the place of page 6 is
    // refused. The buffer must come back untouched, even though input and output are the same
    // memory.
    EXPECT_FALSE(cipher.decrypt(6, copy.data(), copy.data()));
    EXPECT_EQ(copy, page);
    PageCipher otherKey(parameters, *RawKey::fromText(secondKey), salt);
    EXPECT_FALSE(otherKey.authentic(5, page.data()));
}

INSTANTIATE_TEST_SUITE_P(PageCodec, PageCipherTest,
                         ::testing::Values(CipherCompatibility::sqlcipher3,
                                           CipherCompatibility::sqlcipher4));

TEST_F(PageCodecTest, a_wrong_key_no_key_or_plain_sqlite_find_no_database) {
    // The connection is a temporary and closes at the end of this statement, before the wrong key
    // is tried.
    openKeyed(path, firstKey)->must("CREATE TABLE t(a); INSERT INTO t VALUES (1)");
    auto wrong = openKeyed(path, secondKey);
    int rc = SQLITE_OK;
    wrong->column("SELECT count(*) FROM sqlite_master", &rc);
    EXPECT_EQ(rc, SQLITE_NOTADB);
    EXPECT_STREQ(sqlite3_errmsg(wrong->handle()), "file is not a database");

    // A null name selects SQLite's default file layer, so the file is read once through the codec
    // without a key and once as plain SQLite.
    for (const char* vfs : {PageCodec::vfsName(), static_cast<const char*>(nullptr)}) {
        RawConnection unkeyed(path, vfs, readWrite);
        unkeyed.column("SELECT count(*) FROM sqlite_master", &rc);
        EXPECT_EQ(rc, SQLITE_NOTADB) << (vfs ? vfs : "default");
    }
    // The failed attempts changed nothing.
    EXPECT_EQ(openKeyed(path, firstKey)->value("SELECT count(*) FROM t"), "1");
}

TEST_F(PageCodecTest, the_wrong_key_on_a_crashed_log_fails_and_leaves_the_log_for_the_right_key) {
    // A normal close of the last connection would move the log into the database and delete it.
    // Killing the writer leaves the log in place.
    inKilledChild([&] {
        auto writer = openKeyed(path, firstKey);
        writer->must("PRAGMA journal_mode = WAL");
        fillNotes(*writer, 50, "alpha");
        killSelf();
    });
    ASSERT_TRUE(fs::exists(path + "-wal"));
    {
        // The scope closes this connection before the right key is tried. Closing must not clear
        // away the log, because the 50 notes may exist nowhere else.
        auto wrong = openKeyed(path, secondKey);
        int rc = SQLITE_OK;
        wrong->column("SELECT count(*) FROM sqlite_master", &rc);
        EXPECT_EQ(rc, SQLITE_NOTADB);
    }
    auto right = openKeyed(path, firstKey);
    EXPECT_EQ(right->value("SELECT count(*) FROM note"), "50");
}

TEST_F(PageCodecTest, cipher_pragmas_answer_or_refuse_and_never_echo_a_key) {
    // Opened without openKeyed(), to see the codec's defaults and what it answers before a key is
    // set.
    auto connection = std::make_unique<RawConnection>(path, PageCodec::vfsName(), readWrite);
    EXPECT_EQ(connection->run("PRAGMA key = 'correct horse battery staple'"), SQLITE_ERROR);
    // Error messages end up in logs, so the refused text must not appear in them.
    EXPECT_EQ(std::string(sqlite3_errmsg(connection->handle())).find("horse"), std::string::npos);
    EXPECT_EQ(connection->value("PRAGMA cipher_compatibility"), "4");
    connection->must("PRAGMA cipher_compatibility = 3");
    connection->must("PRAGMA key = \"" + firstKey + "\"");
    // Once a key is set the format is fixed, even though no page has been written yet.
    EXPECT_EQ(connection->run("PRAGMA cipher_compatibility = 4"), SQLITE_MISUSE);
    EXPECT_EQ(connection->value("PRAGMA cipher_memory_security"), "0");
    connection->must("PRAGMA cipher_memory_security = ON");
    EXPECT_EQ(connection->value("PRAGMA cipher_memory_security"), "1");
    for (const char* refused : {"PRAGMA rekey = \"x'00'\"", "PRAGMA cipher_page_size = 4096",
                                "PRAGMA kdf_iter = 1", "PRAGMA cipher_hmac_algorithm"}) {
        EXPECT_EQ(connection->run(refused), SQLITE_ERROR) << refused;
    }
    connection->must("PRAGMA page_size = 1024; CREATE TABLE t(a)");
    // A second key on a connection that already has one is refused, so one file cannot end up with
    // pages under two keys.
    EXPECT_EQ(connection->run("PRAGMA key = \"" + secondKey + "\""), SQLITE_MISUSE);
    EXPECT_THROW(PageCodec::key(connection->handle(), "passphrase"), PageCodecError);
}

TEST_F(PageCodecTest, the_key_can_be_given_without_sql_text) {
    {
        RawConnection connection(path, PageCodec::vfsName(), readWrite);
        // Writes with the key given through the function and reads back with the key given as SQL,
        // so both ways must lead to the same file format.
        PageCodec::key(connection.handle(), secondKey, CipherCompatibility::sqlcipher3);
        connection.must("CREATE TABLE t(a); INSERT INTO t VALUES ('kept')");
    }
    EXPECT_EQ(openKeyed(path, secondKey, CipherCompatibility::sqlcipher3)->value("SELECT a FROM t"),
              "kept");
    // This connection uses the default file layer, so there is no codec to take the key. The call
    // must throw, or the caller would go on writing plaintext.
    RawConnection plain(folder.file("plain.sqlite"), nullptr, readWrite);
    EXPECT_THROW(PageCodec::key(plain.handle(), firstKey), DatabaseError);
}

TEST_F(PageCodecTest, no_file_holds_plaintext_in_the_log_after_a_checkpoint_or_in_a_journal) {
    auto connection = openKeyed(path, firstKey);
    connection->must("PRAGMA journal_mode = WAL");
    fillNotes(*connection, 300, "alpha");
    // Makes sure there is a log to search. The marker would be absent from an empty one in any
    // case.
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    EXPECT_EQ(filesContaining(folder.path(), marker), std::vector<std::string>{});
    // Copies the pages from the log into the database file and empties the log, so the same search
    // now covers the database.
    connection->must("PRAGMA wal_checkpoint(TRUNCATE)");
    EXPECT_EQ(filesContaining(folder.path(), marker), std::vector<std::string>{});

    // A rollback journal holds the pages a transaction changes, as they were.
    connection->must("PRAGMA journal_mode = DELETE; PRAGMA cache_size = 5");
    // The transaction stays open and the cache holds five pages, so old pages go to the journal
    // and changed ones to the database while the folder is searched.
    connection->must("BEGIN; UPDATE note SET body = body || ' changed'");
    ASSERT_TRUE(fs::exists(path + "-journal"));
    EXPECT_EQ(filesContaining(folder.path(), marker), std::vector<std::string>{});
    connection->must("ROLLBACK");
    expectWhole(*connection);

    const std::string snapshot = folder.file("snapshot.sqlite");
    // The copy is written by SQLite itself and must be encrypted as well. It opens under the same
    // key as its source.
    connection->must("VACUUM INTO '" + snapshot + "'");
    EXPECT_EQ(filesContaining(folder.path(), marker), std::vector<std::string>{});
    auto copy = openKeyed(snapshot, firstKey);
    EXPECT_EQ(copy->value("SELECT count(*) FROM note"), "300");
    expectWhole(*copy);
}

TEST_F(PageCodecTest,
       a_writer_killed_inside_a_transaction_leaves_no_plaintext_and_a_whole_database) {
    {
        auto connection = openKeyed(path, firstKey);
        connection->must("PRAGMA journal_mode = WAL");
        fillNotes(*connection, 100, "alpha");
    }
    inKilledChild([&] {
        auto writer = openKeyed(path, firstKey);
        // With ten pages of cache, 2000 uncommitted rows do not fit in memory and spill into the
        // log, which is what the search below has to examine.
        writer->must("PRAGMA cache_size = 10");
        writer->must("BEGIN");
        for (int i = 0; i < 2000; ++i) {
            writer->must("INSERT INTO note(body) VALUES ('" + marker + " " + std::to_string(i) +
                         "')");
        }
        killSelf();
    });
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    EXPECT_EQ(filesContaining(folder.path(), marker), std::vector<std::string>{});
    auto connection = openKeyed(path, firstKey);
    // The spilled rows had no commit, so just the 100 notes from before remain.
    EXPECT_EQ(connection->value("SELECT count(*) FROM note"), "100");
    expectWhole(*connection);
}

TEST_F(PageCodecTest, a_transaction_that_rewrote_its_own_log_frames_survives_a_crash) {
    // A small cache spills pages to the log before the commit; changing
    // them again overwrites their frames, and SQLite rewrites the checksums
    // of the frames from there at the commit. The log left by the crash must
    // chain to the end, for our codec and for any reader of the format.
    inKilledChild([&] {
        auto writer = openKeyed(path, firstKey);
        writer->must("PRAGMA journal_mode = WAL; PRAGMA cache_size = 5");
        writer->must("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT)");
        writer->must("BEGIN");
        for (int i = 0; i < 400; ++i) {
            writer->must("INSERT INTO t(body) VALUES ('" + std::string(200, 'a' + i % 26) + "')");
        }
        writer->must("UPDATE t SET body = 'changed again' WHERE id % 10 = 0");
        writer->must("COMMIT");
        killSelf();
    });
    auto connection = openKeyed(path, firstKey);
    // Row ids run from 1 to 400 and every tenth was updated, which makes 40. Losing the end of the
    // log would lose the whole transaction, as it has a single commit.
    EXPECT_EQ(connection->value("SELECT count(*) FROM t WHERE body = 'changed again'"), "40");
    EXPECT_EQ(connection->value("SELECT count(*) FROM t"), "400");
    EXPECT_EQ(connection->value("PRAGMA integrity_check"), "ok");
}

TEST_F(PageCodecTest, a_writer_killed_in_a_rollback_journal_transaction_is_rolled_back) {
    {
        auto connection = openKeyed(path, firstKey);
        // No journal mode is set here, so SQLite works with its default rollback journal instead
        // of a log.
        fillNotes(*connection, 200, "alpha");
    }
    inKilledChild([&] {
        auto writer = openKeyed(path, firstKey);
        // The small cache forces overwritten pages into the database file before any commit.
        // Reopening then has to restore the old pages from the journal, each passing the codec's
        // check.
        writer->must("PRAGMA cache_size = 5");
        writer->must("BEGIN; UPDATE note SET body = 'overwritten'; DELETE FROM note WHERE id > 50");
        killSelf();
    });
    ASSERT_TRUE(fs::exists(path + "-journal"));
    EXPECT_EQ(filesContaining(folder.path(), marker), std::vector<std::string>{});
    auto connection = openKeyed(path, firstKey);
    EXPECT_EQ(connection->value("SELECT count(*) FROM note WHERE body != 'overwritten'"), "200");
    expectWhole(*connection);
}

// One byte to change and the result code it must lead to. Pages count from 1, as in SQLite, and
// the offset is counted from the start of that page.
struct Damage {
    const char* name;
    std::uint32_t page;
    std::uint32_t offsetInPage;
    int expected;
};

class DamagedPage : public PageCodecTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedPage, a_changed_byte_in_a_database_page_is_an_error) {
    {
        auto connection = openKeyed(path, firstKey);
        fillNotes(*connection, 300, "alpha");
    }
    const Damage damage = GetParam();
    // Page 3 with offset 4018, the third byte of its IV, is byte 2 * 4096 + 4018 = 12210 of the
    // file.
    flipByte(path, std::uintmax_t{damage.page - 1} * 4096 + damage.offsetInPage);
    auto connection = openKeyed(path, firstKey);
    int rc = SQLITE_OK;
    connection->column("SELECT count(*) FROM sqlite_master", &rc);
    // The damaged page may belong to the schema, the notes or the search index. Each is read in
    // turn until one reports an error.
    if (rc == SQLITE_OK) {
        connection->column("SELECT body FROM note", &rc);
    }
    if (rc == SQLITE_OK) {
        connection->column("SELECT rowid FROM note_fts WHERE note_fts MATCH 'alpha'", &rc);
    }
    EXPECT_EQ(rc, damage.expected);
}

// A changed salt looks like a wrong key and gives SQLITE_NOTADB. A changed byte further on in page
// 1 must be told apart from that and give SQLITE_CORRUPT, like damage in the later pages.
INSTANTIATE_TEST_SUITE_P(PageCodec, DamagedPage,
                         ::testing::Values(Damage{"salt", 1, 3, SQLITE_NOTADB},
                                           Damage{"first_page_content", 1, 200, SQLITE_CORRUPT},
                                           Damage{"content", 2, 1000, SQLITE_CORRUPT},
                                           Damage{"iv", 3, 4096 - 80 + 2, SQLITE_CORRUPT},
                                           Damage{"hmac", 4, 4096 - 10, SQLITE_CORRUPT}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PageCodecTest, a_truncated_database_file_is_an_error) {
    {
        auto connection = openKeyed(path, firstKey);
        fillNotes(*connection, 300, "alpha");
    }
    const auto size = fs::file_size(path);
    // Each cut is shorter than the one before, so the file only shrinks: a torn last page, a
    // missing last page, then 10 bytes, less than the salt.
    for (const std::uintmax_t cut : {size - 100, size - 4096, std::uintmax_t{10}}) {
        fs::resize_file(path, cut);
        auto connection = openKeyed(path, firstKey);
        int rc = SQLITE_OK;
        connection->column("SELECT count(*) FROM note", &rc);
        // Counting the notes need not touch the missing page, so a full check follows. It can
        // report damage as text in its rows while the statement itself succeeds, hence the
        // comparison with "ok".
        if (rc == SQLITE_OK) {
            connection->column("PRAGMA quick_check", &rc);
            rc = rc == SQLITE_OK && connection->value("PRAGMA quick_check") == "ok"
                     ? SQLITE_OK
                     : SQLITE_CORRUPT;
        }
        EXPECT_NE(rc, SQLITE_OK) << "cut at " << cut;
    }
}

// A log left by a writer that died after `transactions` commits.
void leaveLog(const std::string& path, int transactions) {
    inKilledChild([&] {
        auto writer = openKeyed(path, firstKey);
        writer->must("PRAGMA journal_mode = WAL");
        writer->must("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT)");
        for (int i = 0; i < transactions; ++i) {
            // Two bodies of 3000 characters do not fit on one page of 4096 bytes, so the table
            // grows with the commits. Each insert commits by itself.
            writer->must("INSERT INTO t(body) VALUES ('" + std::string(3000, 'a' + i % 26) + "')");
        }
        killSelf();
    });
}

TEST_F(PageCodecTest, a_changed_byte_in_a_committed_log_frame_is_an_error) {
    leaveLog(path, 20);
    // A log starts with a 32-byte header. Each frame then has a 24-byte header and one page, 4120
    // bytes together.
    const std::uintmax_t frameSize = 24 + 4096;
    // Skips two whole frames and lands in the page of the third: 32 + 8240 + 24 + 500 = 8796.
    // SQLite by itself ends a log at the first bad checksum and would quietly drop the later
    // commits, so an error is required here.
    flipByte(path + "-wal", 32 + 2 * frameSize + 24 + 500);
    auto connection = openKeyed(path, firstKey);
    int rc = SQLITE_OK;
    connection->column("SELECT count(*) FROM t", &rc);
    EXPECT_EQ(rc, SQLITE_CORRUPT);
}

TEST_F(PageCodecTest, a_log_torn_inside_its_last_frame_ends_at_the_last_whole_commit) {
    leaveLog(path, 20);
    // The cut is shorter than a page, so it damages just the last frame, as a crash during a write
    // would. That frame belongs to the twentieth commit, which leaves 19 rows and no error.
    fs::resize_file(path + "-wal", fs::file_size(path + "-wal") - 1000);
    auto connection = openKeyed(path, firstKey);
    EXPECT_EQ(connection->value("SELECT count(*) FROM t"), "19");
    EXPECT_EQ(connection->value("PRAGMA integrity_check"), "ok");
}

TEST_F(PageCodecTest, a_changed_frame_that_a_checkpoint_copies_is_an_error_in_the_database) {
    // The writer stays open, so it already knows its log and does not read it through again before
    // the checkpoint.
    auto writer = openKeyed(path, firstKey);
    writer->must("PRAGMA journal_mode = WAL");
    writer->must("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT)");
    writer->must("INSERT INTO t(body) VALUES ('" + std::string(3000, 'q') + "')");
    // The last 4096 bytes of the log are the page of its last frame, so 2000 from the end is
    // inside that page.
    flipByte(path + "-wal", fs::file_size(path + "-wal") - 2000);
    // The checkpoint itself is expected to succeed. The damaged page travels into the database,
    // where its own check must expose it on the next read.
    writer->must("PRAGMA wal_checkpoint(TRUNCATE)");
    writer.reset();
    int rc = SQLITE_OK;
    openKeyed(path, firstKey)->column("SELECT body FROM t", &rc);
    EXPECT_EQ(rc, SQLITE_CORRUPT);
}

TEST_F(PageCodecTest, a_live_log_read_by_another_connection_detects_a_changed_frame) {
    auto writer = openKeyed(path, firstKey);
    writer->must("PRAGMA journal_mode = WAL");
    writer->must("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT)");
    writer->must("INSERT INTO t(body) VALUES ('" + std::string(3000, 'q') + "')");
    flipByte(path + "-wal", fs::file_size(path + "-wal") - 2000);
    // While the writer is open, a new connection normally uses the shared index of the log and
    // skips recovery with its checksums. The change must therefore be noticed when the page is
    // read.
    auto reader = openKeyed(path, firstKey);
    int rc = SQLITE_OK;
    reader->column("SELECT body FROM t", &rc);
    EXPECT_EQ(rc, SQLITE_CORRUPT);
}

} // namespace page_codec_test
} // namespace rz

namespace rz {
namespace page_codec_test {

TEST_F(PageCodecTest, rekeying_moves_the_database_to_the_new_key_and_off_the_old_one) {
    {
        // Closed before the key is changed, because a database in use is refused.
        auto connection = openKeyed(path, firstKey);
        connection->must("PRAGMA journal_mode = WAL");
        fillNotes(*connection, 300, "alpha");
    }
    rekeyDatabase(path, firstKey, secondKey);
    {
        auto connection = openKeyed(path, secondKey);
        EXPECT_EQ(connection->value("SELECT count(*) FROM note"), "300");
        // The log mode is recorded in the database file and has to survive the move to the new
        // key.
        EXPECT_EQ(connection->value("PRAGMA journal_mode"), "wal");
        expectWhole(*connection);
    }
    int rc = SQLITE_OK;
    openKeyed(path, firstKey)->column("SELECT count(*) FROM sqlite_master", &rc);
    EXPECT_EQ(rc, SQLITE_NOTADB);
    EXPECT_EQ(filesContaining(folder.path(), marker), std::vector<std::string>{});
    // The working copy beside the database must be gone after a successful run.
    EXPECT_FALSE(fs::exists(path + ".rekey"));
}

TEST_F(PageCodecTest, rekeying_refuses_a_wrong_key_and_a_database_in_use) {
    // Stays open for the whole test, which is what makes the database count as in use.
    auto connection = openKeyed(path, firstKey);
    connection->must("PRAGMA journal_mode = WAL");
    fillNotes(*connection, 50, "alpha");
    try {
        rekeyDatabase(path, secondKey, firstKey);
        FAIL() << "a wrong current key re-keyed the database";
    } catch (const DatabaseError& error) {
        // The database is also in use at this point, so the wrong key is the reason that gets
        // reported.
        EXPECT_EQ(error.resultCode(), SQLITE_NOTADB);
    }
    try {
        rekeyDatabase(path, firstKey, secondKey);
        FAIL() << "a database in use was re-keyed";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.resultCode(), SQLITE_BUSY);
    }
    EXPECT_EQ(connection->value("SELECT count(*) FROM note"), "50");
    // A new key that is not a raw key is rejected as such, although the database is still in use.
    EXPECT_THROW(rekeyDatabase(path, firstKey, "not a key"), PageCodecError);
}

class RekeyCrash : public PageCodecTest, public ::testing::WithParamInterface<RekeyStep> {};

TEST_P(RekeyCrash, a_rekeying_killed_after_any_step_leaves_the_database_whole_under_one_key) {
    {
        auto connection = openKeyed(path, firstKey);
        connection->must("PRAGMA journal_mode = WAL");
        fillNotes(*connection, 300, "alpha");
    }
    inKilledChild([&] {
        rekeyDatabase(path, firstKey, secondKey, CipherCompatibility::sqlcipher4,
                      [&](RekeyStep step) {
                          // The callback reports each step, and the child dies at the one under
                          // test, before the following step can begin.
                          if (step == GetParam()) {
                              killSelf();
                          }
                      });
    });
    // Relies on the order of the enumerators: up to verified the database is still under the old
    // key, and from exchanged on it is under the new one.
    const bool moved = GetParam() >= RekeyStep::exchanged;
    auto connection = openKeyed(path, moved ? secondKey : firstKey);
    EXPECT_EQ(connection->value("SELECT count(*) FROM note"), "300");
    expectWhole(*connection);
    // Has to close first, or the next change of key would be refused as busy.
    connection.reset();
    // What the killed run left behind does not stand in the way of the next.
    rekeyDatabase(path, moved ? secondKey : firstKey, moved ? firstKey : secondKey);
    EXPECT_EQ(openKeyed(path, moved ? firstKey : secondKey)->value("SELECT count(*) FROM note"),
              "300");
}

INSTANTIATE_TEST_SUITE_P(PageCodec, RekeyCrash,
                         ::testing::Values(RekeyStep::checkpointed, RekeyStep::copied,
                                           RekeyStep::verified, RekeyStep::exchanged,
                                           RekeyStep::cleaned));

TEST_F(PageCodecTest, one_writer_and_several_readers_work_at_once_with_full_text_queries) {
    {
        auto connection = openKeyed(path, firstKey);
        connection->must("PRAGMA journal_mode = WAL");
        fillNotes(*connection, 200, "alpha");
    }
    // Shared by the threads. The writer clears it when it is done, which ends the loops of the
    // readers.
    std::atomic<bool> writing{true};
    std::atomic<int> failures{0};
    std::thread writer([&] {
        auto connection = openKeyed(path, firstKey);
        // Waits up to five seconds for a lock instead of failing at once.
        connection->must("PRAGMA busy_timeout = 5000");
        for (int round = 0; round < 60; ++round) {
            // Every round commits 20 more notes, so the count a reader sees can grow but must not
            // shrink.
            fillNotes(*connection, 20, "beta" + std::to_string(round));
        }
        writing = false;
    });
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            auto connection = openKeyed(path, firstKey, CipherCompatibility::sqlcipher4,
                                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
            connection->must("PRAGMA busy_timeout = 5000");
            long last = 0;
            while (writing) {
                int rc = SQLITE_OK;
                const auto counts = connection->column("SELECT count(*) FROM note", &rc);
                const auto hits = connection->column(
                    "SELECT snippet(note_fts, 0, '[', ']', '…', 4) FROM note_fts "
                    "WHERE note_fts MATCH 'invoice' ORDER BY bm25(note_fts) LIMIT 5",
                    &rc);
                // The second query overwrites the result code of the first. A failed count still
                // shows, because -1 is lower than any earlier count.
                const long count = counts.empty() ? -1 : std::stol(counts.front());
                // Of the first 200 notes 199 contain "invoice", so the search fills its limit of
                // five from the start.
                if (rc != SQLITE_OK || count < last || hits.size() != 5) {
                    ++failures;
                }
                last = count;
            }
        });
    }
    // The writer is joined first, since the readers run until it has finished.
    writer.join();
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(failures.load(), 0);
    auto connection = openKeyed(path, firstKey);
    // 200 notes at the start and 60 rounds of 20 make 1400.
    EXPECT_EQ(connection->value("SELECT count(*) FROM note"), std::to_string(200 + 60 * 20));
    expectWhole(*connection);
}

TEST_F(PageCodecTest, the_database_pool_opens_its_connections_through_the_codec) {
    DatabaseConfiguration configuration;
    configuration.path = path;
    configuration.vfsName = PageCodec::vfsName();
    configuration.key = firstKey;
    configuration.readerCount = 2;
    // Applies to the pool's connections the two settings that openKeyed() makes for a single one.
    configuration.prepareConnection.push_back([](rz::Connection& connection) {
        connection.execute("PRAGMA cipher_memory_security = ON");
        connection.execute("PRAGMA temp_store = MEMORY");
    });
    {
        Database database(configuration);
        database.write([](rz::Connection& connection) {
            connection.execute("CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT)");
            connection.execute("INSERT INTO t(body) VALUES (?)", {marker});
        });
        EXPECT_EQ(database.read([](rz::Connection& connection) {
            return connection.fetchValue<std::string>("SELECT body FROM t");
        }),
                  marker);
        // Searched while the pool is still open, so a log that closing would remove is included.
        EXPECT_EQ(filesContaining(folder.path(), marker), std::vector<std::string>{});
    }
    configuration.key = secondKey;
    try {
        // The wrong key must show up while the pool is being built, not at the first query.
        Database wrong(configuration);
        FAIL() << "a wrong key opened the pool";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.resultCode(), SQLITE_NOTADB);
    }
}

} // namespace page_codec_test
} // namespace rz
