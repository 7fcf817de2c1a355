/*
 * Runs other programs over database files our codec wrote, and our codec over files sqlcipher
 * wrote, and compares the rows as text. Child holds one such program with pipes to its input and
 * output, run drives it from start to end, and OurDatabase is a connection through the codec's
 * VFS. The row text in insertRows, in the SQL sent to sqlcipher and in expectedRows must stay the
 * same. A writer is closed or killed before the other side opens its file.
 */
#include "PeerProcess.h"
#include "store/crypto/PageCodec.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Debian's sqlcipher command (SQLCipher 3) and our page codec read each
// other's databases and logs; python3 and the openssl command check the
// format-4 layout that no program on Debian writes.

namespace rz {
namespace sqlcipher_interop_test {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// The x'…' form with 64 hexadecimal digits is a raw 32-byte key, which SQLCipher takes without
// deriving it from a passphrase. The Python check relies on this when it uses the same digits as
// the AES key.
const std::string key = "x'00112233445566778899aabbccddeeff0123456789abcdef0011223344556677'";
const std::string keyPragma = "PRAGMA key = \"" + key + "\";\n";

// A command run with `input` on its standard input; its standard output and
// error together, and how it ended.
struct Finished {
    std::string output;
    // The raw status from waitpid, not the exit code: 0 means a normal exit with code 0, while
    // exit code 1 appears as 256 on Linux.
    int status = 0;
    bool killed = false;
};

// Owns the process and the parent's two pipe ends. A pid_ or input_ of -1 marks what is already
// reaped or closed, so the destructor does not signal a process id that may be in use again or
// close the input twice.
class Child {
public:
    explicit Child(std::vector<std::string> arguments) {
        int in[2];
        int out[2];
        if (pipe(in) != 0 || pipe(out) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = fork();
        if (pid_ < 0) {
            throw std::runtime_error("fork failed");
        }
        if (pid_ == 0) {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            // A child that kept the write end of its own input would not see that input end when
            // the parent closes its side.
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv;
            for (auto& argument : arguments) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            // Reached only when execvp fails; _exit skips the exit handlers and buffers copied
            // from the test process.
            _exit(127);
        }
        close(in[0]);
        // A read reports the end of the output only once no write end is open, so the parent gives
        // up its copy.
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~Child() {
        if (input_ >= 0) {
            close(input_);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(output_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Nothing reads the output meanwhile, so the command must not fill its output pipe before it
    // has taken all the text. A failed ASSERT returns from send alone, and the caller goes on.
    void send(const std::string& text) {
        ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Reads until the output holds `text`, or the output ends.
    bool readUntil(const std::string& text) {
        char buffer[4096];
        // Searches everything received so far, so a text split between two reads is found, and so
        // is one that arrived before this call.
        while (output.find(text) == std::string::npos) {
            const ssize_t count = read(output_, buffer, sizeof buffer);
            if (count <= 0) {
                return false;
            }
            output.append(buffer, static_cast<std::size_t>(count));
        }
        return true;
    }
    Finished finish() {
        close(input_);
        input_ = -1;
        // The marker is not expected in the output, so this reads to the end. Waiting for the
        // process first could hang, with the command blocked on a full pipe.
        readUntil("\x01never\x01");
        Finished finished{output, 0, false};
        waitpid(pid_, &finished.status, 0);
        pid_ = -1;
        return finished;
    }
    // SIGKILL leaves the process no chance to checkpoint or close its database. Waiting for it
    // ensures that its file locks are gone before the file is opened again.
    void killNow() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    std::string output;

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};

Finished run(std::vector<std::string> arguments, const std::string& input) {
    Child child(std::move(arguments));
    child.send(input);
    return child.finish();
}

// Rows as the sqlite3 and sqlcipher commands print them, "id|body" a line.
std::string expectedRows(int count) {
    std::string rows;
    for (int i = 1; i <= count; ++i) {
        rows += std::to_string(i) + "|row " + std::to_string(i) + " ∑ unicode and text\n";
    }
    return rows;
}

class OurDatabase {
public:
    OurDatabase(const std::string& path, CipherCompatibility compatibility) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &handle_,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, PageCodec::vfsName()),
                  SQLITE_OK);
        PageCodec::key(handle_, key, compatibility);
        must("PRAGMA temp_store = MEMORY");
    }
    ~OurDatabase() { sqlite3_close(handle_); }
    OurDatabase(const OurDatabase&) = delete;
    OurDatabase& operator=(const OurDatabase&) = delete;

    void must(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(handle_);
    }
    void insertRows(int count) {
        must("CREATE TABLE IF NOT EXISTS t(id INTEGER PRIMARY KEY, body TEXT)");
        for (int i = 1; i <= count; ++i) {
            // Each INSERT commits by itself, and in a new table the ids run from 1, which
            // expectedRows counts on.
            must("INSERT INTO t(body) VALUES ('row " + std::to_string(i) + " ∑ unicode and text')");
        }
    }
    std::string rows() {
        std::string text;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle_, "SELECT id, body FROM t ORDER BY id", -1, &statement, nullptr);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            text += std::to_string(sqlite3_column_int(statement, 0)) + "|" +
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)) + "\n";
        }
        sqlite3_finalize(statement);
        EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(handle_);
        return text;
    }

private:
    sqlite3* handle_ = nullptr;
};

// Ends the process without running destructors. Closing OurDatabase normally would checkpoint the
// log and delete it, leaving nothing to recover.
[[noreturn]] void killSelf() {
    raise(SIGKILL);
    _exit(1);
}

TEST(SqlcipherInterop, sqlcipher_reads_every_row_of_a_database_we_wrote_in_format_3) {
    ScratchFolder folder;
    const std::string path = folder.file("ours.sqlite");
    {
        OurDatabase database(path, CipherCompatibility::sqlcipher3);
        database.must("PRAGMA journal_mode = WAL");
        database.insertRows(300);
        database.must("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    const Finished read =
        run({"sqlcipher", path}, keyPragma + "SELECT id, body FROM t ORDER BY id;\n"
                                             "PRAGMA integrity_check;\n");
    EXPECT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, expectedRows(300) + "ok\n");
}

TEST(SqlcipherInterop, sqlcipher_recovers_the_log_of_our_writer_killed_before_a_checkpoint) {
    ScratchFolder folder;
    const std::string path = folder.file("ours.sqlite");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // An assertion that fails in this process does not reach the parent's result; it shows there
    // as an empty log or as missing rows.
    if (child == 0) {
        OurDatabase database(path, CipherCompatibility::sqlcipher3);
        database.must("PRAGMA journal_mode = WAL");
        database.insertRows(120);
        killSelf();
    }
    waitpid(child, nullptr, 0);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    const Finished read = run({"sqlcipher", path}, keyPragma + "SELECT id, body FROM t;\n");
    EXPECT_EQ(read.output, expectedRows(120));
}

TEST(SqlcipherInterop, we_read_a_database_and_a_log_that_sqlcipher_wrote) {
    ScratchFolder folder;
    const std::string path = folder.file("theirs.sqlite");
    std::string statements = keyPragma + "CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT);\n";
    for (int i = 1; i <= 200; ++i) {
        statements +=
            "INSERT INTO t(body) VALUES ('row " + std::to_string(i) + " ∑ unicode and text');\n";
    }
    const Finished written = run({"sqlcipher", path}, statements);
    ASSERT_EQ(written.status, 0) << written.output;
    {
        OurDatabase database(path, CipherCompatibility::sqlcipher3);
        EXPECT_EQ(database.rows(), expectedRows(200));
    }

    // A sqlcipher killed in WAL mode leaves its last transactions in the log.
    const std::string logged = folder.file("logged.sqlite");
    Child writer({"sqlcipher", logged});
    writer.send(keyPragma + "PRAGMA journal_mode = WAL;\n" + statements.substr(keyPragma.size()) +
                "SELECT 'written';\n");
    ASSERT_TRUE(writer.readUntil("written")) << writer.output;
    writer.killNow();
    ASSERT_GT(fs::file_size(logged + "-wal"), 0u);
    OurDatabase database(logged, CipherCompatibility::sqlcipher3);
    EXPECT_EQ(database.rows(), expectedRows(200));
}

TEST(SqlcipherInterop, plain_sqlite3_finds_no_database_in_our_file) {
    ScratchFolder folder;
    const std::string path = folder.file("ours.sqlite");
    {
        OurDatabase database(path, CipherCompatibility::sqlcipher4);
        database.insertRows(10);
    }
    // A plain database starts with the text "SQLite format 3", where ours has its random-looking
    // salt.
    const Finished read = run({"sqlite3", path}, "SELECT count(*) FROM sqlite_master;\n");
    EXPECT_NE(read.status, 0);
    EXPECT_NE(read.output.find("file is not a database"), std::string::npos) << read.output;
}

// Every page: its HMAC-SHA512 under PBKDF2-HMAC-SHA512(key, salt ^ 0x3a, 2)
// over ciphertext, IV and little-endian page number, then AES-256-CBC
// decryption with the openssl command.
const char* formatFourCheck = R"(
import hashlib, hmac, subprocess, sys
key = bytes.fromhex(sys.argv[2])
data = open(sys.argv[1], 'rb').read()
size, reserve = 4096, 80
assert len(data) % size == 0
salt = data[:16]
mac_key = hashlib.pbkdf2_hmac('sha512', key, bytes(b ^ 0x3a for b in salt), 2, 32)
plain = b''
for number in range(1, len(data) // size + 1):
    page = data[(number - 1) * size: number * size]
    start = 16 if number == 1 else 0
    body, iv, mac = page[start:size - reserve], page[size - reserve:size - 64], page[size - 64:]
    expected = hmac.new(mac_key, body + iv + number.to_bytes(4, 'little'), 'sha512').digest()
    assert hmac.compare_digest(expected, mac), 'page %d does not verify' % number
    out = subprocess.run(['openssl', 'enc', '-d', '-aes-256-cbc', '-nopad', '-K', key.hex(),
                          '-iv', iv.hex()], input=body, capture_output=True, check=True).stdout
    if number == 1:
        assert out[0:2] == b'\x10\x00' and out[4] == 80, 'page 1 header'
    plain += out
print('verified', len(data) // size, 'pages;', 'marker found' if b'row 42 ' in plain else 'no marker')
)";

// Each 4096-byte page ends in 80 reserved bytes, a 16-byte IV and a 64-byte HMAC. That leaves 4016
// bytes of ciphertext, or 4000 on page 1 after its 16-byte salt, both whole AES blocks as -nopad
// requires. Decrypted page 1 therefore starts at header offset 16, with the page size 0x1000, and
// has the reserve of 80 at offset 20. The substr drops the x' and the closing quote.
TEST(SqlcipherInterop, our_format_4_pages_verify_and_decrypt_with_python_and_openssl) {
    ScratchFolder folder;
    const std::string path = folder.file("ours.sqlite");
    {
        OurDatabase database(path, CipherCompatibility::sqlcipher4);
        database.insertRows(100);
    }
    const std::string hexKey = key.substr(2, 64);
    const Finished check = run({RZ_PYTHON3, "-c", formatFourCheck, path, hexKey}, "");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output,
              "verified " + std::to_string(fs::file_size(path) / 4096) + " pages; marker found\n");
}

} // namespace sqlcipher_interop_test
} // namespace rz
