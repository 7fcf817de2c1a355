#include "records/Database.h"

#include <algorithm>
#include <exception>
#include <openssl/crypto.h>
#include <sqlite3.h>

namespace rz {

namespace {

// The pools whose writer the current thread holds, so that a nested write
// fails instead of waiting for itself.
thread_local std::vector<const Database*> heldWriters;

bool holdsWriter(const Database* database) {
    return std::find(heldWriters.begin(), heldWriters.end(), database) != heldWriters.end();
}

class WriterHold {
public:
    explicit WriterHold(const Database* database) { heldWriters.push_back(database); }
    ~WriterHold() { heldWriters.pop_back(); }
    WriterHold(const WriterHold&) = delete;
    WriterHold& operator=(const WriterHold&) = delete;
};

[[noreturn]] void failNestedWrite() {
    throw DatabaseError::sqlite(SQLITE_MISUSE,
                                "the writer connection is already in use by this thread");
}

bool isInMemory(const std::string& path) {
    return path.empty() || path == ":memory:";
}

// The pragma value as an SQL identifier literal: the key cannot be a bound
// argument, so every quote in it is doubled. The room is reserved up front so
// that no partial copy of the key is left behind in a released buffer.
std::string pragmaKeyStatement(const std::string& key) {
    constexpr std::string_view opening = "PRAGMA key = \"";
    std::string statement;
    statement.reserve(opening.size() + 2 * key.size() + 1);
    statement += opening;
    for (char c : key) {
        statement += c;
        if (c == '"') {
            statement += '"';
        }
    }
    statement += "\"";
    return statement;
}

// Runs the key pragma through the C API rather than the connection, whose
// statement cache would keep the text. Returns the pragma's answer.
std::optional<std::string> applyKey(sqlite3* handle, const std::string& statement, int& rc) {
    sqlite3_stmt* prepared = nullptr;
    rc = sqlite3_prepare_v2(handle, statement.c_str(), static_cast<int>(statement.size()),
                            &prepared, nullptr);
    if (rc != SQLITE_OK) {
        return std::nullopt;
    }
    std::optional<std::string> answer;
    rc = sqlite3_step(prepared);
    if (rc == SQLITE_ROW && sqlite3_column_type(prepared, 0) == SQLITE_TEXT) {
        answer = reinterpret_cast<const char*>(sqlite3_column_text(prepared, 0));
    }
    rc = sqlite3_finalize(prepared);
    return answer;
}

// Overwrites a secret text, if there is one, when the scope ends however it
// ends.
class Wipe {
public:
    explicit Wipe(std::string* text) : text_(text) {}
    ~Wipe() {
        if (text_) {
            OPENSSL_cleanse(text_->data(), text_->size());
            text_->clear();
        }
    }
    Wipe(const Wipe&) = delete;
    Wipe& operator=(const Wipe&) = delete;

private:
    std::string* text_;
};

// Runs `body` in a transaction of `kind` that commits when it returns and
// rolls back when it throws.
void runInTransaction(Connection& connection, TransactionKind kind,
                      const std::function<void(Connection&)>& body) {
    Transaction transaction(connection, kind);
    body(connection);
    transaction.commit();
}

} // namespace

Database::Database(DatabaseConfiguration configuration) : path_(configuration.path) {
    const Wipe keyWipe(configuration.key ? &*configuration.key : nullptr);
    if (configuration.key && !configuration.vfsName) {
        throw DatabaseError::sqlite(SQLITE_MISUSE,
                                    "a key needs the encrypting file system (no VFS was named)");
    }
    writer_ = openConnection(configuration, true);
    if (isInMemory(path_)) {
        return;
    }
    if (!configuration.key) {
        configuration_ = configuration;
    }
    const auto mode = writer_->fetchValue<std::string>("PRAGMA journal_mode = WAL");
    if (!mode || *mode != "wal") {
        throw DatabaseError::sqlite(SQLITE_ERROR, "the database could not switch to WAL mode");
    }
    if (configuration.exclusive) {
        return; // reads run on the writer, the one connection there is
    }
    for (std::size_t i = 0; i < configuration.readerCount; ++i) {
        readers_.push_back(openConnection(configuration, false));
        idleReaders_.push_back(readers_.back().get());
    }
    scanReader_ = openScanReader(configuration);
}

std::unique_ptr<Connection> Database::openScanReader(const DatabaseConfiguration& configuration) {
    if (configuration.prepareScanReader.empty()) {
        return nullptr;
    }
    auto reader = openConnection(configuration, false);
    for (const auto& prepare : configuration.prepareScanReader) {
        prepare(*reader);
    }
    return reader;
}

std::size_t Database::readerCount() const {
    // A reopen empties and refills the list under this lock.
    const std::lock_guard lock(readersMutex_);
    return readers_.size();
}

Database::~Database() {
    // Readers close first, so that the writer, closing last, checkpoints the
    // WAL into the database file.
    idleReaders_.clear();
    readers_.clear();
    scanReader_.reset();
    writer_.reset();
}

std::unique_ptr<Connection> Database::openConnection(const DatabaseConfiguration& configuration,
                                                     bool writer) {
    const int access = writer ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(
        configuration.path.c_str(), &handle, access | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
        configuration.vfsName ? configuration.vfsName->c_str() : nullptr);
    if (!handle) {
        throw DatabaseError::sqlite(SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM));
    }
    auto connection = std::make_unique<Connection>(handle);
    if (rc != SQLITE_OK) {
        connection->fail(rc);
    }
    sqlite3_busy_timeout(handle, static_cast<int>(configuration.busyTimeout.count()));
    if (configuration.exclusive) {
        // Before the first read: only then does the log keep its index in
        // this connection's memory instead of a file beside the database.
        connection->execute("PRAGMA locking_mode = EXCLUSIVE");
    }
    if (configuration.key) {
        std::string statement = pragmaKeyStatement(*configuration.key);
        const Wipe statementWipe(&statement);
        int keyResult = SQLITE_OK;
        const auto answer = applyKey(handle, statement, keyResult);
        if (keyResult != SQLITE_OK) {
            connection->fail(keyResult);
        }
        // SQLite ignores a pragma it does not know: a file system that did not
        // take the key must not leave the database silently unencrypted.
        if (answer != "ok") {
            throw DatabaseError::sqlite(SQLITE_MISUSE,
                                        "the file system did not accept the key (PRAGMA key "
                                        "answered no \"ok\")");
        }
    }
    for (const auto& prepare : configuration.prepareConnection) {
        prepare(*connection);
    }
    // The first read of the file: a wrong key or a file that is not a
    // database fails here, at the opening, rather than at some later query.
    connection->execute("SELECT count(*) FROM sqlite_schema");
    connection->execute("PRAGMA foreign_keys = ON");
    return connection;
}

void Database::runOnWriter(const std::function<void(Connection&)>& body,
                           std::optional<TransactionKind> transactionKind) {
    if (holdsWriter(this)) {
        failNestedWrite();
    }
    const std::lock_guard lock(writerMutex_);
    if (!writer_) {
        throw DatabaseError::sqlite(SQLITE_MISUSE, "the database could not be opened again");
    }
    const WriterHold hold(this);
    // Counted once the body is over, whether it returned or threw: rows it
    // changed before failing may stay changed outside a transaction.
    struct CountChanges {
        Connection& writer;
        std::atomic<std::uint64_t>& count;
        std::int64_t before = writer.totalChanges();
        ~CountChanges() {
            if (writer.totalChanges() != before) {
                ++count;
            }
        }
    } counting{*writer_, changeCount_};
    if (transactionKind) {
        runInTransaction(*writer_, *transactionKind, body);
    } else {
        body(*writer_);
    }
}

void Database::runRead(const std::function<void(Connection&)>& body) {
    Connection* reader = nullptr;
    {
        // A pool without readers (in memory, or left closed by reopenAround)
        // reads on the writer.
        std::unique_lock lock(readersMutex_);
        readerReleased_.wait(lock, [&] { return !idleReaders_.empty() || readers_.empty(); });
        if (!idleReaders_.empty()) {
            reader = idleReaders_.back();
            idleReaders_.pop_back();
        }
    }
    if (!reader) {
        runOnWriter(body, TransactionKind::deferred);
        return;
    }
    struct Release {
        Database& database;
        Connection* reader;
        ~Release() {
            {
                const std::lock_guard lock(database.readersMutex_);
                database.idleReaders_.push_back(reader);
            }
            database.readerReleased_.notify_one();
        }
    } release{*this, reader};

    runInTransaction(*reader, TransactionKind::deferred, body);
}

void Database::runScanRead(const std::function<void(Connection&)>& body) {
    Connection* reader = nullptr;
    {
        std::unique_lock lock(readersMutex_);
        scanReaderReleased_.wait(lock, [&] { return !scanReader_ || !scanReaderBusy_; });
        if (scanReader_) {
            reader = scanReader_.get();
            scanReaderBusy_ = true;
        }
    }
    if (!reader) {
        runRead(body);
        return;
    }
    struct Release {
        Database& database;
        ~Release() {
            {
                const std::lock_guard lock(database.readersMutex_);
                database.scanReaderBusy_ = false;
            }
            database.scanReaderReleased_.notify_one();
        }
    } release{*this};

    runInTransaction(*reader, TransactionKind::deferred, body);
}

void Database::reopenAround(const std::function<void()>& whileClosed) {
    if (holdsWriter(this)) {
        failNestedWrite();
    }
    if (isInMemory(path_) || configuration_.path.empty()) {
        throw DatabaseError::sqlite(SQLITE_MISUSE, "this database cannot be closed and reopened");
    }
    const std::lock_guard writerLock(writerMutex_);
    // Every reader is taken as a caller would take one, so that reads under
    // way end first and later ones wait; the readers' mutex is then held
    // until the connections are back.
    std::unique_lock readersLock(readersMutex_);
    const std::size_t readerTotal = readers_.size();
    std::size_t taken = 0;
    while (taken < readerTotal) {
        readerReleased_.wait(readersLock, [&] { return !idleReaders_.empty(); });
        taken += idleReaders_.size();
        idleReaders_.clear();
    }
    scanReaderReleased_.wait(readersLock, [&] { return !scanReaderBusy_; });
    // Readers close first, so that the writer, closing last, folds the log
    // into the database file and removes it.
    readers_.clear();
    scanReader_.reset();
    writer_.reset();

    // The file may be another one from here on.
    ++changeCount_;
    std::exception_ptr failure;
    try {
        whileClosed();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        writer_ = openConnection(configuration_, true);
        for (std::size_t i = 0; i < readerTotal; ++i) {
            readers_.push_back(openConnection(configuration_, false));
            idleReaders_.push_back(readers_.back().get());
        }
        if (!configuration_.exclusive) {
            scanReader_ = openScanReader(configuration_);
        }
    } catch (...) {
        idleReaders_.clear();
        readers_.clear();
        scanReader_.reset();
        writer_.reset();
        readersLock.unlock();
        readerReleased_.notify_all();
        scanReaderReleased_.notify_all();
        throw;
    }
    readersLock.unlock();
    readerReleased_.notify_all();
    scanReaderReleased_.notify_all();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace rz
