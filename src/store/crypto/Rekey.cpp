/*
 * Re-keys a database by building a complete second file and swapping the names, so the pages of
 * the original are never rewritten under the new key. rekeyDatabase works through two connections,
 * one under each key, and each is closed before the files change places. Up to the exchange a
 * failure leaves the database under its old key; after it the new key applies, and opensUnderKey
 * can tell the two apart. removeRekeyCopy clears whatever an interrupted run left behind.
 */
#include "store/crypto/Rekey.h"

#include "records/DatabaseError.h"
#include "store/crypto/PageCipher.h"
#include "store/crypto/PageCodec.h"
#include "store/crypto/PageCodecError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace rz {
namespace {

struct CloseConnection {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using ConnectionHandle = std::unique_ptr<sqlite3, CloseConnection>;

[[noreturn]] void failDatabase(sqlite3* connection, int rc) {
    throw DatabaseError::sqlite(rc, connection != nullptr ? sqlite3_errmsg(connection)
                                                          : sqlite3_errstr(rc));
}

ConnectionHandle openKeyed(const std::filesystem::path& path, std::string_view key,
                           CipherCompatibility compatibility) {
    sqlite3* raw = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
    // NOMUTEX means that a connection must not be used by two threads at once.
    const int rc = sqlite3_open_v2(
        path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        PageCodec::vfsName());
    // SQLite usually hands back a connection even when opening fails, and that one must be closed
    // too. The handle owns it before rc is examined, and failDatabase reads its message before
    // unwinding closes it.
    ConnectionHandle connection(raw);
    if (rc != SQLITE_OK) {
        failDatabase(raw, rc);
    }
    PageCodec::key(connection.get(), key, compatibility);
    return connection;
}

void execute(sqlite3* connection, const char* sql) {
    const int rc = sqlite3_exec(connection, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        failDatabase(connection, rc);
    }
}

// The first column of the statement's first row as text.
std::string firstValue(sqlite3* connection, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(connection, sql, -1, &statement, nullptr);
    std::string value;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            // The text belongs to the statement and is copied before sqlite3_finalize frees it. A
            // NULL value and a result without rows both give an empty string.
            value = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK) {
        failDatabase(connection, rc);
    }
    return value;
}

void vacuumInto(sqlite3* connection, const std::filesystem::path& target) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(connection, "VACUUM INTO ?", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        // Binding the path as a parameter means that quotes in a file name need no escaping.
        rc = sqlite3_bind_text(statement, 1, target.c_str(), -1, SQLITE_TRANSIENT);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK) {
        failDatabase(connection, rc);
    }
}

std::filesystem::path withSuffix(const std::filesystem::path& path, const char* suffix) {
    return std::filesystem::path(path.string() + suffix);
}

void removeWithCompanions(const std::filesystem::path& path) {
    // The companions must go as well: SQLite could take a stale journal or log for part of a new
    // file with the same name.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::error_code ignored;
        std::filesystem::remove(withSuffix(path, suffix), ignored);
    }
}

void syncPath(const std::filesystem::path& path, int flags, const char* operation) {
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0) {
        throw PageCodecError::fileSystem(errno, operation);
    }
    const int rc = ::fsync(descriptor);
    // errno is saved at once because close may overwrite it.
    const int error = errno;
    ::close(descriptor);
    if (rc != 0) {
        throw PageCodecError::fileSystem(error, operation);
    }
}

// Swaps the two names in one step where the file system can; otherwise the
// copy replaces the database in one rename.
void swapDatabaseFiles(const std::filesystem::path& copy, const std::filesystem::path& database) {
    if (::renameat2(AT_FDCWD, copy.c_str(), AT_FDCWD, database.c_str(), RENAME_EXCHANGE) == 0) {
        return;
    }
    // These errors mean that the kernel or file system cannot exchange names. The plain rename
    // then drops the old database's name at once, so the later removal finds no copy.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        throw PageCodecError::fileSystem(errno, "exchanging the re-keyed copy");
    }
    if (std::rename(copy.c_str(), database.c_str()) != 0) {
        throw PageCodecError::fileSystem(errno, "renaming the re-keyed copy");
    }
}

void tell(const RekeyObserver& observer, RekeyStep step) {
    if (observer) {
        observer(step);
    }
}

} // namespace

void rekeyDatabase(const std::filesystem::path& database, std::string_view currentKey,
                   std::string_view newKey, CipherCompatibility compatibility,
                   const RekeyObserver& observer) {
    // Both key texts are checked before any file is touched.
    if (!RawKey::fromText(currentKey) || !RawKey::fromText(newKey)) {
        throw PageCodecError::invalidKeyText();
    }
    const std::filesystem::path copy = withSuffix(database, ".rekey");
    // VACUUM INTO refuses a target that already has content, so a copy left by an interrupted run
    // has to go first.
    removeWithCompanions(copy);

    bool wasWal = false;
    {
        // The block closes this connection before the exchange. When the last connection to a WAL
        // database closes, SQLite normally deletes the -wal and -shm files, and the check further
        // down depends on that.
        ConnectionHandle source = openKeyed(database, currentKey, compatibility);
        execute(source.get(), "PRAGMA temp_store = MEMORY");
        // SQLite reads a database lazily, so this query is what makes a key that does not fit
        // fail, before any copy is written.
        execute(source.get(), "SELECT count(*) FROM sqlite_schema");
        wasWal = firstValue(source.get(), "PRAGMA journal_mode") == "wal";
        // The first column of the checkpoint's row is its busy flag: "0" means that it was not
        // blocked, "1" that another connection held it up.
        if (wasWal && firstValue(source.get(), "PRAGMA wal_checkpoint(TRUNCATE)") != "0") {
            throw DatabaseError::sqlite(SQLITE_BUSY, "the database is in use");
        }
        tell(observer, RekeyStep::checkpointed);
        // This must precede the vacuum, which attaches its target as a further database and so
        // writes it under the new key.
        PageCodec::keyAttachments(source.get(), newKey);
        vacuumInto(source.get(), copy);
    }
    tell(observer, RekeyStep::copied);

    {
        ConnectionHandle target = openKeyed(copy, newKey, compatibility);
        execute(target.get(), "PRAGMA temp_store = MEMORY");
        // quick_check gives the single row "ok", or rows that describe the damage, the first of
        // which goes into the message.
        const std::string check = firstValue(target.get(), "PRAGMA quick_check");
        if (check != "ok") {
            throw DatabaseError::sqlite(SQLITE_CORRUPT, "the re-keyed copy is damaged: " + check);
        }
        // This carries the WAL mode over to the copy. Closing the connection then clears the
        // copy's own log, so the one file that is exchanged holds everything.
        if (wasWal) {
            execute(target.get(), "PRAGMA journal_mode = WAL");
        }
    }
    // The contents must be on disk before the name changes, or a power failure could leave the
    // database's name on an incomplete file.
    syncPath(copy, O_RDONLY, "syncing the re-keyed copy");
    tell(observer, RekeyStep::verified);

    std::error_code ignored;
    if (std::filesystem::exists(withSuffix(database, "-wal"), ignored) ||
        std::filesystem::exists(withSuffix(database, "-shm"), ignored)) {
        removeWithCompanions(copy);
        throw DatabaseError::sqlite(SQLITE_BUSY, "another connection has the database open");
    }
    swapDatabaseFiles(copy, database);
    // Syncing the folder makes the exchange itself durable, and "." stands in for a bare file
    // name. If this throws, the names have already changed, so the caller cannot assume that the
    // old key still applies.
    syncPath(database.parent_path().empty() ? "." : database.parent_path(), O_RDONLY | O_DIRECTORY,
             "syncing the database's folder");
    tell(observer, RekeyStep::exchanged);

    // After an exchange the copy's name holds the old database, so this deletion has to wait until
    // the folder is synced.
    removeWithCompanions(copy);
    tell(observer, RekeyStep::cleaned);
}

// After a crash before the exchange, what this removes is the unfinished or unused copy, and the
// database is still under its old key.
void removeRekeyCopy(const std::filesystem::path& database) {
    removeWithCompanions(withSuffix(database, ".rekey"));
}

bool opensUnderKey(const std::filesystem::path& database, std::string_view key,
                   CipherCompatibility compatibility) {
    if (!RawKey::fromText(key)) {
        throw PageCodecError::invalidKeyText();
    }
    try {
        ConnectionHandle connection = openKeyed(database, key, compatibility);
        execute(connection.get(), "PRAGMA temp_store = MEMORY");
        execute(connection.get(), "SELECT count(*) FROM sqlite_schema");
        // A false result covers any DatabaseError, including a missing or locked file, and does
        // not by itself prove that the key is the wrong one.
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

} // namespace rz
