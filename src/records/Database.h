#pragma once

#include "records/Connection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace rz {

struct DatabaseConfiguration {
    // A file path, or ":memory:" for a private in-memory database (which has
    // no reader connections: reads then run on the writer).
    std::string path{};
    // The SQLite VFS the connections open the file through; the page codec's
    // for an encrypted store, SQLite's default when absent.
    std::optional<std::string> vfsName{};
    // The key text for that VFS, handed to it on every connection with
    // "PRAGMA key = ..." before anything is read; the VFS must answer the
    // pragma with the single row "ok". A key without a VFS, or one the VFS
    // does not answer, is refused rather than ignored. The pool wipes its copy
    // once all connections are open.
    std::optional<std::string> key{};
    std::size_t readerCount = 4;
    // One connection that holds the database for itself, in SQLite's
    // exclusive locking mode: no readers beside it, no other process while it
    // is open, and no shared-memory file beside the database, which a full
    // disk cannot make.
    bool exclusive = false;
    std::chrono::milliseconds busyTimeout{5000};
    // Run on every connection as it opens, in order, after the key and before
    // the connection is used (the tokenizer registration goes here). An
    // exception fails the opening.
    std::vector<std::function<void(Connection&)>> prepareConnection{};
    // When any, the pool keeps one more reader for the reads that walk much
    // of the database (`readForScan`), run on it as it opens, after
    // prepareConnection. What those reads leave in its page cache is not
    // pushed out by other reads, and a larger cache there costs memory on
    // that one connection alone.
    std::vector<std::function<void(Connection&)>> prepareScanReader{};
};

// A pool of connections to one database: one writer, used by one caller at a
// time, and several read-only readers in WAL mode that read beside it, each
// seeing the database as of its transaction's first read. Every connection
// enforces foreign keys.
//
// Calling `write` (or a read on a pool without readers) from inside `write` on
// the same thread fails with SQLITE_MISUSE instead of deadlocking.
class Database {
public:
    // Opens the writer, switches the database to WAL, then opens the readers.
    // Throws DatabaseError (a wrong key surfaces as SQLITE_NOTADB).
    explicit Database(DatabaseConfiguration configuration);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::string& path() const { return path_; }
    std::size_t readerCount() const;

    // Runs `body(Connection&)` in a read transaction on a free reader (waiting
    // for one) and returns its result. The connection is read-only.
    template <class Body>
    auto read(Body&& body) -> std::invoke_result_t<Body&, Connection&> {
        return collect<std::invoke_result_t<Body&, Connection&>>(
            [&](const std::function<void(Connection&)>& run) { runRead(run); }, body);
    }

    // The same on the scan reader, waiting for it while another such read
    // holds it; on the ordinary readers when the pool keeps none.
    template <class Body>
    auto readForScan(Body&& body) -> std::invoke_result_t<Body&, Connection&> {
        return collect<std::invoke_result_t<Body&, Connection&>>(
            [&](const std::function<void(Connection&)>& run) { runScanRead(run); }, body);
    }

    // Runs `body(Connection&)` on the writer inside a transaction begun
    // IMMEDIATE (taking the write lock at once); commits when it returns and
    // rolls back when it throws, passing the exception on.
    template <class Body>
    auto write(Body&& body) -> std::invoke_result_t<Body&, Connection&> {
        return collect<std::invoke_result_t<Body&, Connection&>>(
            [&](const std::function<void(Connection&)>& run) {
                runOnWriter(run, TransactionKind::immediate);
            },
            body);
    }

    // Runs `body(Connection&)` on the writer with no transaction around it,
    // for statements that must run outside one (pragmas, VACUUM, the
    // migrator's own transactions).
    template <class Body>
    auto writeWithoutTransaction(Body&& body) -> std::invoke_result_t<Body&, Connection&> {
        return collect<std::invoke_result_t<Body&, Connection&>>(
            [&](const std::function<void(Connection&)>& run) { runOnWriter(run, std::nullopt); },
            body);
    }

    // Waits until no read or write runs, holding every other caller off,
    // closes all connections, runs `whileClosed` with the database file free
    // (to replace it, say) and opens the connections again as the pool first
    // did; callers held off then go on. `whileClosed`'s exception is passed on
    // once the connections are open again. When they cannot be opened again
    // the pool is left closed: its error is thrown, and every later read or
    // write fails with SQLITE_MISUSE. Not for a pool keyed through the
    // configuration's `key` (that text is wiped once the pool is open), nor for
    // an in-memory database. Called from inside a read or write of this pool,
    // it would wait for itself: from a write it fails with SQLITE_MISUSE.
    void reopenAround(const std::function<void()>& whileClosed);

    // Grows whenever a call on the writer changed a row (even one rolled
    // back) or the file was reopened: while two readings are equal nothing
    // was written in between, and what a read begun after the first saw is
    // what the database still holds.
    std::uint64_t changeCount() const { return changeCount_.load(); }

private:
    template <class Result, class Runner, class Body>
    static Result collect(Runner&& runner, Body& body) {
        if constexpr (std::is_void_v<Result>) {
            runner([&](Connection& connection) { body(connection); });
        } else if constexpr (std::is_reference_v<Result>) {
            std::remove_reference_t<Result>* result = nullptr;
            runner([&](Connection& connection) { result = &body(connection); });
            return *result;
        } else {
            std::optional<Result> result;
            runner([&](Connection& connection) { result.emplace(body(connection)); });
            return std::move(*result);
        }
    }

    void runRead(const std::function<void(Connection&)>& body);
    void runScanRead(const std::function<void(Connection&)>& body);
    std::unique_ptr<Connection> openScanReader(const DatabaseConfiguration& configuration);
    // Runs `body` on the writer, in a transaction of that kind or in none.
    void runOnWriter(const std::function<void(Connection&)>& body,
                     std::optional<TransactionKind> transactionKind);
    std::unique_ptr<Connection> openConnection(const DatabaseConfiguration& configuration,
                                               bool writer);

    // What the connections are opened with again after reopenAround; no key.
    DatabaseConfiguration configuration_;
    std::string path_;
    std::mutex writerMutex_;
    std::unique_ptr<Connection> writer_;

    mutable std::mutex readersMutex_;
    std::condition_variable readerReleased_;
    std::vector<std::unique_ptr<Connection>> readers_;
    std::vector<Connection*> idleReaders_;
    // Guarded by readersMutex_, with a wait of its own: a release of one
    // kind of reader must not wake a caller waiting for the other.
    std::condition_variable scanReaderReleased_;
    std::unique_ptr<Connection> scanReader_;
    bool scanReaderBusy_ = false;
    std::atomic<std::uint64_t> changeCount_{0};
};

} // namespace rz
