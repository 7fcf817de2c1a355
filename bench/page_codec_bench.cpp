// The same store-like workload on plain SQLite and on the page codec: a bulk
// insert of 100,000 rows with full-text content, random point reads, and
// ranked full-text queries with snippets. Run with SQLite's default page cache
// (2,000 KiB), with the cache the store's connections use, and with 32 MiB:
// every page read from the file pays the codec's authentication and
// decryption, so the cache decides how often that happens. Prints each
// phase's best time of three rounds on both and the ratio codec/plain, per
// cache size. Times are the process's CPU time, so that other work on the
// computer weighs less. Other cache sizes can be given in KiB as arguments.

#include "store/Store.h"
#include "store/crypto/PageCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Must stay a multiple of rowsPerTransaction: a COMMIT runs only after the last row of a full
// batch, so a partial last batch would still be open when the connection closes and would be
// rolled back. The phase labels printed in main spell out the row, read and search counts, so they
// have to change with these constants.
constexpr int rowCount = 100000;
constexpr int rowsPerTransaction = 1000;
constexpr int pointReads = 100000;
constexpr int searches = 2000;
const char* key = "x'5d41402abc4b2a76b9719d911017c5925d41402abc4b2a76b9719d911017c592'";

// 3,000 made-up words: a word matches about a thousand of the 100,000 rows.
std::vector<std::string> makeWords() {
    // Fifteen syllables give 15 × 15 × 15 = 3,375 combinations, enough for the 3,000 wanted. The
    // last syllable changes fastest, so the list starts kakaka, kakaro. A row draws 4 + 30 words,
    // hence 100,000 × 34 / 3,000, or about 1,130 rows for a word.
    const char* syllables[] = {"ka", "ro",  "mi",  "tu", "sel", "van", "dor", "pi",
                               "lu", "zen", "ber", "fa", "qui", "mo",  "ne"};
    std::vector<std::string> made;
    for (const char* a : syllables) {
        for (const char* b : syllables) {
            for (const char* c : syllables) {
                if (made.size() < 3000) {
                    made.push_back(std::string(a) + b + c);
                }
            }
        }
    }
    return made;
}

const std::vector<std::string> words = makeWords();

// SQLITE_ROW and SQLITE_DONE pass as well as SQLITE_OK, so one function serves sqlite3_exec,
// sqlite3_open_v2 and sqlite3_step. Anything else ends the process with status 1.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void execute(sqlite3* db, const char* sql) {
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

// The codec is chosen by VFS name, and a null name picks SQLite's default. The key is given before
// any statement touches the file, since encrypted pages cannot be read without it. The caller
// closes the connection.
sqlite3* open(const std::string& path, bool encrypted, int cacheKiB) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                          encrypted ? rz::PageCodec::vfsName() : nullptr),
          db, "open");
    if (encrypted) {
        rz::PageCodec::key(db, key);
        execute(db, "PRAGMA cipher_memory_security = ON");
    }
    execute(db, "PRAGMA temp_store = MEMORY");
    execute(db, "PRAGMA journal_size_limit = 67108864");
    // A negative cache_size counts KiB instead of pages, so 2000 becomes -2000. The setting lasts
    // only as long as the connection, which is why each open repeats it.
    execute(db, ("PRAGMA cache_size = -" + std::to_string(cacheKiB)).c_str());

    return db;
}

std::string sentence(std::mt19937& random, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        text += words[random() % words.size()];
        // A full stop follows every seventh word: a body of 30 words has them after words 7, 14,
        // 21 and 28, a title of 4 has none.
        text += i % 7 == 6 ? ". " : " ";
    }
    return text;
}

struct Times {
    double insert = 0;
    double pointRead = 0;
    double search = 0;
    double total() const { return insert + pointRead + search; }
};

using Moment = double;

// Counts user and system time of all the process's threads; time spent waiting for the disk is not
// in it.
Moment cpuNow() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double secondsSince(Moment start) {
    return cpuNow() - start;
}

// Takes the minimum phase by phase, so the total of the result can add up phases from different
// rounds.
Times best(const Times& a, const Times& b) {
    return {std::min(a.insert, b.insert), std::min(a.pointRead, b.pointRead),
            std::min(a.search, b.search)};
}

constexpr int rounds = 3;

// Fills a new database through one connection, then times the reads through a second one, which
// starts with an empty page cache. The path must not hold a database yet, or CREATE TABLE fails.
Times runWorkload(const std::string& path, bool encrypted, int cacheKiB) {
    Times times;
    // The fixed seed gives the plain and the codec run the same rows, ids and queries.
    std::mt19937 random(20240531);
    {
        sqlite3* db = open(path, encrypted, cacheKiB);
        // WAL mode is recorded in the database file, so the second connection gets it without
        // asking.
        execute(db, "PRAGMA journal_mode = WAL");
        execute(db, "CREATE TABLE document(id INTEGER PRIMARY KEY, title TEXT, body TEXT, "
                    "amount INTEGER)");
        // With content='document' the full-text table keeps only the index and fetches the text
        // from document by rowid. Nothing fills it by itself, so each row is inserted twice, once
        // in each table.
        execute(db, "CREATE VIRTUAL TABLE document_fts USING fts5(title, body, "
                    "content='document', content_rowid='id')");
        sqlite3_stmt* insert = nullptr;
        sqlite3_stmt* index = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO document(title, body, amount) VALUES (?, ?, ?)", -1,
                           &insert, nullptr);
        // last_insert_rowid() ties the index entry to its document, so this has to run straight
        // after that document's insert on the same connection.
        sqlite3_prepare_v2(db,
                           "INSERT INTO document_fts(rowid, title, body) VALUES "
                           "(last_insert_rowid(), ?, ?)",
                           -1, &index, nullptr);
        const auto start = cpuNow();
        for (int row = 0; row < rowCount; ++row) {
            if (row % rowsPerTransaction == 0) {
                execute(db, "BEGIN");
            }
            const std::string title = sentence(random, 4);
            const std::string body = sentence(random, 30);
            sqlite3_bind_text(insert, 1, title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, body.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 3, static_cast<int>(random() % 100000));
            check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
            sqlite3_bind_text(index, 1, title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(index, 2, body.c_str(), -1, SQLITE_TRANSIENT);
            check(sqlite3_step(index), db, "index");
            sqlite3_reset(index);
            if (row % rowsPerTransaction == rowsPerTransaction - 1) {
                execute(db, "COMMIT");
            }
        }
        // Taken before the close, which folds the rest of the WAL into the database file outside
        // the timed part.
        times.insert = secondsSince(start);
        // sqlite3_close refuses with SQLITE_BUSY while statements are unfinalized.
        sqlite3_finalize(insert);
        sqlite3_finalize(index);
        sqlite3_close(db);
    }

    sqlite3* db = open(path, encrypted, cacheKiB);
    sqlite3_stmt* point = nullptr;
    sqlite3_prepare_v2(db, "SELECT title, body, amount FROM document WHERE id = ?", -1, &point,
                       nullptr);
    auto start = cpuNow();
    long long checksum = 0;
    for (int i = 0; i < pointReads; ++i) {
        // Ids run from 1 to 100,000 in an empty table filled in order, so the remainder 0 to
        // 99,999 is moved up by one.
        sqlite3_bind_int(point, 1, static_cast<int>(random() % rowCount) + 1);
        check(sqlite3_step(point), db, "point read");
        checksum += sqlite3_column_int(point, 2);
        sqlite3_reset(point);
    }
    times.pointRead = secondsSince(start);
    sqlite3_finalize(point);

    // Two words side by side must both match, which leaves about 13 rows of 100,000 on average.
    // bm25 gives better matches lower values, so ascending order puts the best first. The snippet
    // comes from column 1, the body.
    sqlite3_stmt* search = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT rowid, snippet(document_fts, 1, '[', ']', '…', 8) FROM document_fts "
                       "WHERE document_fts MATCH ? ORDER BY bm25(document_fts) LIMIT 10",
                       -1, &search, nullptr);
    start = cpuNow();
    for (int i = 0; i < searches; ++i) {
        const std::string query =
            words[random() % words.size()] + " " + words[random() % words.size()];
        sqlite3_bind_text(search, 1, query.c_str(), -1, SQLITE_TRANSIENT);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(search)) == SQLITE_ROW) {
            checksum += sqlite3_column_bytes(search, 1);
        }
        // The loop stops on SQLITE_DONE and on an error alike; this tells them apart.
        check(rc, db, "search");
        sqlite3_reset(search);
    }
    times.search = secondsSince(start);
    sqlite3_finalize(search);
    sqlite3_close(db);
    // Using the checksum keeps the values read from being dropped as unused.
    if (checksum == 42) {
        std::printf("(unlikely checksum)\n");
    }
    return times;
}

} // namespace

int main(int argc, char** argv) {
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and the folder path is
    // built from it afterwards.
    std::string pattern = (fs::temp_directory_path() / "rz-codec-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    std::uintmax_t databaseBytes = 0;
    std::vector<int> caches{2000, 32768};
    // The store's own size is added only when it differs from both others, so no size is run
    // twice.
    if (rz::Store::pageCacheKiB != 2000 && rz::Store::pageCacheKiB != 32768) {
        caches.insert(caches.begin() + 1, rz::Store::pageCacheKiB);
    }
    if (argc > 1) {
        caches.clear();
        for (int i = 1; i < argc; ++i) {
            caches.push_back(std::atoi(argv[i]));
        }
    }

    for (const int cacheKiB : caches) {
        // Starts above any real time, so the first round always replaces it.
        Times plain{1e300, 1e300, 1e300};
        Times codec{1e300, 1e300, 1e300};
        for (int round = 0; round < rounds; ++round) {
            plain = best(plain, runWorkload((folder / "plain.sqlite").string(), false, cacheKiB));
            codec = best(codec, runWorkload((folder / "codec.sqlite").string(), true, cacheKiB));
            // Measured after runWorkload has closed the database and before the files are deleted.
            databaseBytes = fs::file_size(folder / "codec.sqlite");
            // Each round creates its tables anew, so the files of the last one have to go first.
            for (const auto& entry : fs::directory_iterator(folder)) {
                fs::remove(entry.path());
            }
        }

        std::printf("page cache %d KiB%s%s\n", cacheKiB,
                    cacheKiB == 2000 ? ", SQLite's default" : "",
                    cacheKiB == rz::Store::pageCacheKiB ? ", as the store sets it" : "");
        std::printf("  %-44s %9s %9s %7s\n", "phase", "plain s", "codec s", "ratio");
        // A ratio above 1 means the codec took longer.
        const auto line = [](const char* phase, double plainTime, double codecTime) {
            std::printf("  %-44s %9.3f %9.3f %6.2fx\n", phase, plainTime, codecTime,
                        codecTime / plainTime);
        };
        line("insert 100000 rows with full text", plain.insert, codec.insert);
        line("100000 random point reads", plain.pointRead, codec.pointRead);
        line("2000 ranked full-text queries with snippets", plain.search, codec.search);
        line("total", plain.total(), codec.total());
    }
    std::printf("(the encrypted database holds %.1f MiB)\n",
                static_cast<double>(databaseBytes) / (1 << 20));
    fs::remove_all(folder);
    return 0;
}
