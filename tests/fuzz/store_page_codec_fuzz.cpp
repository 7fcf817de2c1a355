// Damaged encrypted databases and logs must fail with an SQLite error, never
// crash the page codec or make it read past its buffers. The input is a list
// of damages, five bytes each (which file, a 24-bit offset, a byte to XOR),
// applied to a database and a log that a writer left behind.
#include "store/crypto/PageCodec.h"

#include "../support/TemporaryFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* key = "x'8899aabbccddeeff00112233445566778899aabbccddeeff0011223344556677'";

sqlite3* openKeyed(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    rz::PageCodec::vfsName());
    rz::PageCodec::key(db, key);
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    return db;
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeWhole(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Template {
    // Removed with the seed and the damaged copies as the run ends.
    std::unique_ptr<rz::testing::TemporaryFolder> scratch;
    fs::path folder;
    std::string database;
    std::string log;
};

// A database with a table, an index and full-text rows, and a log holding
// the last transactions, copied while the writer still had them open.
const Template& original() {
    static const Template made = [] {
        Template result;
        result.scratch = std::make_unique<rz::testing::TemporaryFolder>();
        result.folder = result.scratch->path();
        const std::string path = (result.folder / "seed.sqlite").string();
        sqlite3* db = openKeyed(path);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL;"
                     "CREATE TABLE t(id INTEGER PRIMARY KEY, body TEXT);"
                     "CREATE INDEX t_body ON t(body);"
                     "CREATE VIRTUAL TABLE f USING fts5(body);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                     " INSERT INTO t(body) SELECT 'row ' || i || ' ' || hex(randomblob(40)) FROM n;"
                     "INSERT INTO f SELECT body FROM t;"
                     "PRAGMA wal_checkpoint(TRUNCATE);"
                     "UPDATE t SET body = body || ' changed' WHERE id % 3 = 0;"
                     "INSERT INTO f(body) VALUES ('late row in the log');",
                     nullptr, nullptr, nullptr);
        result.database = readWhole(path);
        result.log = readWhole(path + "-wal");
        sqlite3_close(db);
        return result;
    }();
    return made;
}

void run(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
        }
    }
    sqlite3_finalize(statement);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Template& seed = original();
    std::string database = seed.database;
    std::string log = seed.log;
    for (std::size_t i = 0; i + 5 <= size; i += 5) {
        std::string& file = (data[i] & 1) != 0 ? log : database;
        if (file.empty()) {
            continue;
        }
        const std::size_t offset =
            ((std::size_t{data[i + 1]} << 16) | (std::size_t{data[i + 2]} << 8) | data[i + 3]) %
            file.size();
        if ((data[i] & 2) != 0) {
            file.resize(offset);
        } else {
            file[offset] = static_cast<char>(file[offset] ^ (data[i + 4] | 1));
        }
    }
    const fs::path path = seed.folder / "damaged.sqlite";
    fs::remove(path.string() + "-shm");
    writeWhole(path, database);
    writeWhole(path.string() + "-wal", log);
    sqlite3* db = openKeyed(path.string());
    run(db, "PRAGMA integrity_check");
    run(db, "SELECT count(*), max(body) FROM t");
    run(db, "SELECT rowid FROM f WHERE f MATCH 'row' ORDER BY bm25(f) LIMIT 5");
    run(db, "INSERT INTO t(body) VALUES ('written after the damage')");
    sqlite3_close(db);
    return 0;
}
