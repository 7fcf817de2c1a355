/*
 * Exercises a pool of SQLite connections on real files in a temporary folder, and on a few
 * in-memory databases. Most tests open a Database with one small table and pass callbacks to
 * write, read or readForScan, which lend a Connection for the length of the call. Where reads and
 * writes must overlap, threads are held in step by one-shot signals, so the result does not hang
 * on timing. Tests of statements stay on one connection and look at SQLite's own handle and result
 * codes. Expected errors are caught and returned as values, so that their code, text and column
 * can be compared.
 */
#include "records/Database.h"

#include "support/TemporaryFolder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <sqlite3.h>
#include <stdexcept>
#include <thread>

namespace rz {

namespace database_test {

using namespace std::chrono_literals;

// A one-shot signal between test threads that gives up after a while, so a
// fault shows as a failed expectation instead of a hung test.
class Signal {
public:
    // The flag is set under the lock, so a waiter cannot test it and fall asleep between the
    // change and the notification. Notifying after the lock is released spares the woken thread
    // from blocking on it again.
    void raise() {
        {
            const std::lock_guard lock(mutex_);
            raised_ = true;
        }
        changed_.notify_all();
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        // The condition guards against spurious wake-ups and lets a wait that starts after the
        // signal return at once. After ten seconds the result is the flag as it stands, so false
        // means the signal never came.
        return changed_.wait_for(lock, 10s, [&] { return raised_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

// Counts arrivals; `arriveAndWait` returns whether all `expected` arrived in time.
class Rendezvous {
public:
    explicit Rendezvous(int expected) : expected_(expected) {}
    // With three expected, the first two arrivals sleep and the third finds the count reached and
    // wakes them. The count is never reset, so an object serves one meeting only.
    bool arriveAndWait() {
        std::unique_lock lock(mutex_);
        ++arrived_;
        changed_.notify_all();
        return changed_.wait_for(lock, 10s, [&] { return arrived_ >= expected_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int expected_;
    int arrived_ = 0;
};

std::int64_t countRows(Connection& db) {
    // count(*) gives a row even for an empty table, so -1 cannot be mistaken for a real count.
    return db.fetchValue<std::int64_t>("SELECT count(*) FROM item").value_or(-1);
}

int preparedStatementCount(const Connection& db) {
    int count = 0;
    // Walks SQLite's own list of statements that have not been finalized on this connection. The
    // statements kept for reuse are among them, which makes reuse visible from outside.
    for (sqlite3_stmt* s = sqlite3_next_stmt(db.handle(), nullptr); s;
         s = sqlite3_next_stmt(db.handle(), s)) {
        ++count;
    }
    return count;
}

// Hands the error back as a value for the caller to inspect. If nothing is thrown, the test is
// marked as failed and an error with SQLITE_OK is returned, so the caller's comparisons can still
// run. Other exceptions pass through.
DatabaseError errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const DatabaseError& error) {
        return error;
    }
    ADD_FAILURE() << "no DatabaseError";
    return DatabaseError::sqlite(SQLITE_OK, "none");
}

class DatabaseTest : public ::testing::Test {
protected:
    // The path is the same on each call within a test, so a second Database made from it would
    // open the same file.
    DatabaseConfiguration configuration(std::size_t readers = 3) {
        return DatabaseConfiguration{.path = folder_.file("store.db"), .readerCount = readers};
    }

    std::unique_ptr<Database> openWithTable(std::size_t readers = 3) {
        auto database = std::make_unique<Database>(configuration(readers));
        database->write([](Connection& db) {
            db.execute("CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT)");
        });
        return database;
    }

    // The fixture outlives the body of each test, so databases held there as locals are closed
    // before the folder goes away.
    testing::TemporaryFolder folder_;
};

TEST_F(DatabaseTest, readers_read_side_by_side_beside_an_open_write_and_see_only_commits) {
    auto database = openWithTable(3);
    EXPECT_EQ(database->readerCount(), 3u);
    // Write-ahead logging is what lets readers go on with the last committed state while a write
    // is open. In the other journal modes a commit has to wait for readers.
    EXPECT_EQ(database->writeWithoutTransaction(
                  [](Connection& db) { return db.fetchValue<std::string>("PRAGMA journal_mode"); }),
              "wal");

    Signal inserted;
    Signal readersDone;
    std::thread writer([&] {
        database->write([&](Connection& db) {
            db.execute("INSERT INTO item (name) VALUES ('a')");
            inserted.raise();
            // The callback does not return until the readers are finished, which keeps the insert
            // uncommitted for as long as they run.
            EXPECT_TRUE(readersDone.wait());
        });
    });
    // The readers start only once the row has been inserted. Their count of 0 then shows that an
    // open write is hidden from them, not that they came too early.
    ASSERT_TRUE(inserted.wait());

    Rendezvous allInside(3);
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            database->read([&](Connection& db) {
                EXPECT_EQ(countRows(db), 0);
                EXPECT_EQ(db.fetchValue<std::int64_t>("PRAGMA foreign_keys"), 1);
                // Each reader stays inside its read until all three are in one. If the pool served
                // them one after another, the first would wait in vain and this would fail.
                EXPECT_TRUE(allInside.arriveAndWait()) << "the readers did not run side by side";
            });
        });
    }
    for (auto& reader : readers) {
        reader.join();
    }
    // The writer may commit only now, after all readers have been joined. The count then rises
    // from 0 to 1.
    readersDone.raise();
    writer.join();
    EXPECT_EQ(database->read(countRows), 1);
}

TEST_F(DatabaseTest, scan_reads_have_a_prepared_reader_of_their_own_beside_the_others) {
    auto withScanReader = configuration(1);
    // The cache size works as a mark: it belongs to a single connection, so reading it back tells
    // which connection served the call.
    withScanReader.prepareScanReader.push_back(
        [](Connection& db) { db.execute("PRAGMA cache_size = -4321"); });
    auto database = std::make_unique<Database>(withScanReader);
    database->write([](Connection& db) {
        db.execute("CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT)");
    });
    const auto cacheOf = [](Connection& db) {
        return db.fetchValue<std::int64_t>("PRAGMA cache_size").value_or(0);
    };
    EXPECT_EQ(database->readForScan(cacheOf), -4321);
    EXPECT_NE(database->read(cacheOf), -4321);
    // The scan reader is not counted among the ordinary readers.
    EXPECT_EQ(database->readerCount(), 1u);

    // A scan read under way leaves the one ordinary reader free, and sees
    // only what was committed before it began.
    Signal scanInside;
    Signal othersDone;
    std::thread scan([&] {
        database->readForScan([&](Connection& db) {
            // The count runs before the signal, so this read has already fixed what it sees by the
            // time the insert below is committed.
            EXPECT_EQ(countRows(db), 0);
            scanInside.raise();
            EXPECT_TRUE(othersDone.wait()) << "the ordinary read waited for the scan read";
            // Still 0, although a row was committed in between: one read keeps to one state of the
            // database from its first query to its end.
            EXPECT_EQ(countRows(db), 0);
        });
    });
    ASSERT_TRUE(scanInside.wait());
    database->write([](Connection& db) { db.execute("INSERT INTO item (name) VALUES ('a')"); });
    // The only ordinary reader has to be free for this call. If scans shared it, the call would
    // wait for the scan, which is itself waiting for othersDone.
    EXPECT_EQ(database->read(countRows), 1);
    othersDone.raise();
    scan.join();

    // Opened again, the scan reader is prepared again.
    database->reopenAround([] {});
    EXPECT_EQ(database->readForScan(cacheOf), -4321);
    EXPECT_EQ(database->readForScan(countRows), 1);

    // Without one, scan reads run on the ordinary readers.
    Database plain(DatabaseConfiguration{.path = folder_.file("plain.db"), .readerCount = 1});
    EXPECT_NE(plain.readForScan(cacheOf), -4321);
    Database memory(DatabaseConfiguration{.path = ":memory:"});
    EXPECT_EQ(memory.readForScan(cacheOf), memory.read(cacheOf));
}

TEST_F(DatabaseTest, reads_during_many_writes_see_whole_transactions) {
    auto database = openWithTable(2);
    std::atomic<bool> writing = true;
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) {
            // Each transaction adds two rows, so every committed state has an even count, and 200
            // rounds end at 400. An odd count could only come from the middle of a transaction.
            database->write([](Connection& db) {
                db.execute("INSERT INTO item (name) VALUES ('first')");
                db.execute("INSERT INTO item (name) VALUES ('second')");
            });
        }
        writing = false;
    });
    std::vector<std::thread> readers;
    std::atomic<int> oddCounts = 0;
    // Four threads share two readers, so they also have to wait for one another's turn.
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            std::int64_t last = 0;
            while (writing) {
                const auto count = database->read(countRows);
                // Besides odd counts, this catches a read that sees an older state than the one
                // before it. The -1 that countRows gives on failure is caught as well, since -1 %
                // 2 is -1 in C++.
                if (count % 2 != 0 || count < last) {
                    ++oddCounts;
                }
                last = count;
            }
        });
    }
    writer.join();
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(oddCounts, 0);
    EXPECT_EQ(database->read(countRows), 400);
}

TEST_F(DatabaseTest, a_write_takes_the_write_lock_as_it_begins) {
    auto database = openWithTable();
    database->write([&](Connection& db) {
        // Nothing has been written yet at this point, so the lock tested below can only come from
        // the start of the transaction, not from a first change.
        EXPECT_TRUE(db.isInsideTransaction());
        sqlite3* other = nullptr;
        // A connection outside the pool plays another program. It has no busy timeout, so it
        // reports SQLITE_BUSY at once instead of waiting for the lock.
        ASSERT_EQ(sqlite3_open(folder_.file("store.db").c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY);
        sqlite3_close(other);
    });
}

TEST_F(DatabaseTest, a_write_that_throws_rolls_back_and_passes_the_exception_on) {
    auto database = openWithTable();
    // The exception reaches the caller with its own type, not wrapped in a DatabaseError. The
    // write after it shows that the connection can be used again and carries no open transaction.
    EXPECT_THROW(database->write([](Connection& db) {
        db.execute("INSERT INTO item (name) VALUES ('lost')");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    EXPECT_EQ(database->read(countRows), 0);

    database->write([](Connection& db) { db.execute("INSERT INTO item (name) VALUES ('kept')"); });
    EXPECT_EQ(database->read(countRows), 1);
}

TEST_F(DatabaseTest, the_change_count_grows_with_each_write_that_changed_rows_and_each_reopening) {
    auto database = openWithTable();
    struct Step {
        const char* name;
        std::function<void(Database&)> run;
        bool grows;
    };
    // The steps share one database and depend on their order: the update and the deletion have a
    // row to change only because the insert ran first.
    const std::vector<Step> steps{
        {"an insert",
         [](Database& db) {
             db.write([](Connection& c) { c.execute("INSERT INTO item (name) VALUES ('a')"); });
         },
         true},
        {"a write that changes no row",
         [](Database& db) {
             db.write([](Connection& c) { c.execute("UPDATE item SET name = 'b' WHERE id = 99"); });
         },
         false},
        {"a read", [](Database& db) { (void)db.read(countRows); }, false},
        {"an update",
         [](Database& db) {
             db.write([](Connection& c) { c.execute("UPDATE item SET name = 'c'"); });
         },
         true},
        {"a write rolled back after changing a row",
         [](Database& db) {
             // The count grows here even though the row comes back. A higher count therefore means
             // that something may have changed, not that the contents differ.
             EXPECT_THROW(db.write([](Connection& c) {
                 c.execute("DELETE FROM item");
                 throw std::runtime_error("stop");
             }),
                          std::runtime_error);
         },
         true},
        {"a reopening", [](Database& db) { db.reopenAround([] {}); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::uint64_t before = database->changeCount();
        step.run(*database);
        // Only the direction is checked. A step may raise the count by more than one.
        EXPECT_EQ(database->changeCount() > before, step.grows);
    }
}

TEST_F(DatabaseTest, a_refused_statement_leaves_the_transaction_open_with_its_earlier_changes) {
    auto database = openWithTable();
    database->write([](Connection& db) {
        // RAISE(ABORT) undoes the statement that failed and leaves the transaction open, unlike
        // RAISE(ROLLBACK), which would also drop the insert below.
        db.execute("CREATE TRIGGER item_frozen BEFORE UPDATE ON item BEGIN SELECT "
                   "RAISE(ABORT, 'QX-LEDGER-FROZEN: this document is in a closed period. "
                   "Reopen the period to change it.'); END");
        db.execute("INSERT INTO item (id, name) VALUES (1, 'kept')");
        // The error is caught inside the callback, so the write sees no exception and commits.
        // This is why the row named 'kept' is found afterwards.
        const auto error = errorOf([&] { db.execute("UPDATE item SET name = 'changed'"); });
        EXPECT_EQ(error.message(), "QX-LEDGER-FROZEN: this document is in a closed period. "
                                   "Reopen the period to change it.");
        // The extended code tells a trigger from other constraints, while isConstraintViolation
        // covers the whole family.
        EXPECT_EQ(error.extendedResultCode(), SQLITE_CONSTRAINT_TRIGGER);
        EXPECT_TRUE(error.isConstraintViolation());
        EXPECT_EQ(error.sql(), "UPDATE item SET name = 'changed'");
        EXPECT_TRUE(db.isInsideTransaction());
    });
    EXPECT_EQ(database->read([](Connection& db) {
        return db.fetchValue<std::string>("SELECT name FROM item");
    }),
              "kept");
}

TEST_F(DatabaseTest, a_transaction_guard_rolls_back_unless_committed) {
    auto database = openWithTable();
    // The guards need a connection with no transaction of its own, as SQLite does not allow one
    // BEGIN inside another.
    database->writeWithoutTransaction([](Connection& db) {
        {
            // This guard leaves its block without a commit, so its destructor rolls the insert
            // back. The second block commits before it ends, which leaves one row in total.
            Transaction transaction(db);
            db.execute("INSERT INTO item (name) VALUES ('lost')");
        }
        EXPECT_FALSE(db.isInsideTransaction());
        {
            Transaction transaction(db, TransactionKind::immediate);
            db.execute("INSERT INTO item (name) VALUES ('kept')");
            transaction.commit();
        }
        EXPECT_EQ(countRows(db), 1);
    });
}

TEST_F(DatabaseTest, a_nested_write_fails_instead_of_waiting_for_itself) {
    auto database = openWithTable();
    // The inner call would wait for the writer that its own thread is holding and never wake. It
    // is refused with SQLITE_MISUSE instead.
    const auto error = errorOf(
        [&] { database->write([&](Connection&) { database->write([](Connection&) {}); }); });
    EXPECT_EQ(error.resultCode(), SQLITE_MISUSE);

    Database memory(DatabaseConfiguration{.path = ":memory:"});
    // An in-memory database belongs to its connection, so there are no separate readers and reads
    // share the one that writes. A read inside a write would then wait for itself, and is refused
    // as well.
    EXPECT_EQ(memory.readerCount(), 0u);
    EXPECT_THROW(memory.write([&](Connection&) { memory.read([](Connection&) {}); }),
                 DatabaseError);
    // The refusal leaves the connection free for the next call.
    EXPECT_EQ(memory.read([](Connection& db) { return db.fetchValue<std::int64_t>("SELECT 7"); }),
              7);
}

TEST_F(DatabaseTest, readers_cannot_write) {
    auto database = openWithTable();
    const auto error = errorOf([&] {
        database->read([](Connection& db) { db.execute("INSERT INTO item (name) VALUES ('x')"); });
    });
    EXPECT_EQ(error.resultCode(), SQLITE_READONLY);
}

TEST_F(DatabaseTest, a_statement_is_prepared_once_per_connection) {
    auto database = openWithTable();
    database->writeWithoutTransaction([](Connection& db) {
        db.execute("INSERT INTO item (name) VALUES (?)", {"a"});
        // The baseline is taken after the first insert, as statements from opening the database
        // may already be kept. The two runs that follow must add nothing to it.
        const int afterFirst = preparedStatementCount(db);
        db.execute("INSERT INTO item (name) VALUES (?)", {"b"});
        db.execute("INSERT INTO item (name) VALUES (?)", {"c"});
        EXPECT_EQ(preparedStatementCount(db), afterFirst);

        // A batch of several statements is not kept.
        db.execute("UPDATE item SET name = 'x' WHERE id = 1; UPDATE item SET name = 'y' WHERE id "
                   "= 2");
        EXPECT_EQ(preparedStatementCount(db), afterFirst);

        // A kept statement follows a schema change.
        EXPECT_EQ(db.fetchOne("SELECT * FROM item")->size(), 2u);
        db.execute("ALTER TABLE item ADD COLUMN note TEXT");
        // SQLite prepares the kept statement anew when the schema has changed, so the number of
        // columns has to be taken at each run. A remembered width of 2 would cut off the new
        // column.
        EXPECT_EQ(db.fetchOne("SELECT * FROM item")->size(), 3u);

        // The same text may run again while its kept statement is still stepping.
        std::vector<std::int64_t> pairs;
        // The inner query has the same text as the outer one, which is still on a row. Sharing the
        // statement would reset the outer loop. With ids 1 to 3, the outer row 1 gives 11, 12 and
        // 13, and the loop then goes on to row 2.
        db.forEachRow("SELECT id FROM item ORDER BY id", {}, [&](const Row& outer) {
            for (const auto& inner : db.fetchAll("SELECT id FROM item ORDER BY id")) {
                pairs.push_back(outer.get<std::int64_t>(0) * 10 + inner.get<std::int64_t>(0));
            }
        });
        EXPECT_EQ(pairs, (std::vector<std::int64_t>{11, 12, 13, 21, 22, 23, 31, 32, 33}));
    });
}

TEST_F(DatabaseTest, rows_read_in_place_hold_each_value_and_stop_when_the_visit_says) {
    auto database = openWithTable();
    database->writeWithoutTransaction([](Connection& db) {
        db.execute("INSERT INTO item (id, name) VALUES (1, 'one'), (2, NULL), (3, 'three')");
        const std::string sql = "SELECT id, name, id * 0.5 AS half, x'00ff' AS bytes FROM item "
                                "ORDER BY id";
        std::vector<std::string> seen;
        db.forEachRowView(sql, {}, [&](const RowView& row) {
            EXPECT_EQ(row.size(), 4u);
            EXPECT_DOUBLE_EQ(row.real(2), static_cast<double>(row.integer(0)) / 2);
            // The bytes begin with a zero, which shows that the length comes from SQLite and not
            // from a search for a terminator.
            EXPECT_EQ(row.value(3), DatabaseValue(Blob{0x00, 0xff}));
            // The text is copied into a string because SQLite's memory for a column lasts only
            // until the next step.
            seen.push_back(row.isNull(1) ? "-" : std::string(row.text(1)));
            return true;
        });
        EXPECT_EQ(seen, (std::vector<std::string>{"one", "-", "three"}));

        // Stopped after the second row; the kept statement serves the next
        // run, and the same text may run again inside a visit.
        const int kept = preparedStatementCount(db);
        std::vector<std::int64_t> pairs;
        // Returning false ends a visit after the current row. The outer row 1 collects 11 and 12,
        // then the inner visit stops at id 2. The outer row 2 collects 21 and 22 and stops the
        // outer visit, so row 3 is never reached.
        db.forEachRowView(sql, {}, [&](const RowView& outer) {
            db.forEachRowView(sql, {}, [&](const RowView& inner) {
                pairs.push_back(outer.integer(0) * 10 + inner.integer(0));
                return inner.integer(0) < 2;
            });
            return outer.integer(0) < 2;
        });
        EXPECT_EQ(pairs, (std::vector<std::int64_t>{11, 12, 21, 22}));
        EXPECT_EQ(preparedStatementCount(db), kept);

        // A column read as what it does not hold names the column.
        const auto misread = [&](const std::function<void(const RowView&)>& read) {
            return errorOf([&] {
                db.forEachRowView(sql, {}, [&](const RowView& row) {
                    read(row);
                    return false;
                });
            });
        };
        // SQLite itself would turn the integer into text. The row refuses the conversion, so a
        // wrong column type cannot go unnoticed.
        const auto asText = misread([](const RowView& row) { row.text(0); });
        EXPECT_EQ(asText.errorCase(), DatabaseError::Case::decoding);
        EXPECT_EQ(asText.column(), "id");
        EXPECT_EQ(misread([](const RowView& row) { row.integer(1); }).column(), "name");
        EXPECT_EQ(misread([](const RowView& row) { row.real(3); }).column(), "bytes");
        // The columns are numbered from 0 to 3, so 4 is one past the end and gives the same kind
        // of error as a wrong type.
        EXPECT_EQ(misread([](const RowView& row) { row.isNull(4); }).errorCase(),
                  DatabaseError::Case::decoding);
    });
}

TEST_F(DatabaseTest, each_statement_of_a_batch_hands_its_rows_with_its_own_column_names) {
    auto database = openWithTable();
    database->write([](Connection& db) {
        const auto rows = db.fetchAll("SELECT 1 AS first; SELECT 2 AS second, 3 AS third");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].get<std::int64_t>("first"), 1);
        EXPECT_EQ(rows[1].get<std::int64_t>("second"), 2);
        EXPECT_EQ(rows[1].get<std::int64_t>("third"), 3);
        // Column names belong to the statement that produced the row, so the second row does not
        // know the name from the first statement.
        EXPECT_FALSE(rows[1].indexOf("first"));
    });
}

TEST_F(DatabaseTest, arguments_are_bound_in_order_and_must_match_the_placeholders) {
    auto database = openWithTable();
    database->write([](Connection& db) {
        // The arguments run on across the batch: 1 and "one" go to the first statement, 2 and the
        // empty optional to the second. The empty optional is stored as null.
        db.execute("INSERT INTO item (id, name) VALUES (?, ?); "
                   "INSERT INTO item (id, name) VALUES (?, ?)",
                   {1, "one", 2, std::optional<std::string>()});
        EXPECT_EQ(db.fetchValue<std::string>("SELECT name FROM item WHERE id = ?", {1}), "one");
        EXPECT_FALSE(db.fetchValue<std::string>("SELECT name FROM item WHERE id = ?", {2}));
        // SQLite binds a null when it is given a null pointer for a blob, and an empty container
        // may have one. An empty blob must still come back as a blob and not as a missing value.
        EXPECT_EQ(db.fetchValue<Blob>("SELECT ?", {Blob{}}), Blob{});

        // SQLite would quietly treat an unbound placeholder as null, so a missing argument has to
        // be refused by a count. The next check does the same for one too many.
        EXPECT_EQ(errorOf([&] { db.execute("SELECT ?, ?", {1}); }).resultCode(), SQLITE_RANGE);
        EXPECT_EQ(errorOf([&] { db.execute("SELECT ?", {1, 2}); }).resultCode(), SQLITE_RANGE);
        const auto syntax = errorOf([&] { db.execute("SELEKT 1"); });
        EXPECT_EQ(syntax.resultCode(), SQLITE_ERROR);
        EXPECT_NE(syntax.message().find("syntax error"), std::string::npos);
    });
}

TEST_F(DatabaseTest, every_connection_is_prepared_before_it_is_used) {
    std::atomic<int> prepared = 0;
    auto config = configuration(2);
    // A function added to SQLite is known only to the connection it was added to. The hook
    // therefore has to run on each connection, or the query below would fail on a reader.
    config.prepareConnection.push_back([&](Connection& db) {
        ++prepared;
        const auto answer = [](sqlite3_context* context, int, sqlite3_value**) {
            sqlite3_result_int(context, 42);
        };
        ASSERT_EQ(sqlite3_create_function(db.handle(), "answer", 0, SQLITE_UTF8, nullptr, answer,
                                          nullptr, nullptr),
                  SQLITE_OK);
    });
    Database database(config);
    // One writer and two readers make three connections, all prepared before the constructor
    // returns.
    EXPECT_EQ(prepared, 3);
    EXPECT_EQ(database.read(
                  [](Connection& db) { return db.fetchValue<std::int64_t>("SELECT answer()"); }),
              42);

    auto failing = configuration(2);
    failing.prepareConnection.push_back(
        [](Connection&) { throw DatabaseError::sqlite(SQLITE_ERROR, "no tokenizer"); });
    // A hook that throws makes the opening fail, so no Database exists with a connection that was
    // only partly prepared.
    EXPECT_THROW(Database{failing}, DatabaseError);
}

TEST_F(DatabaseTest, opening_refuses_what_is_not_a_database_and_keys_it_cannot_apply) {
    {
        // The inner block closes the stream, so the text is on disk before the file is opened. It
        // runs to 5600 bytes, well beyond the 100 bytes of a SQLite header.
        std::ofstream file(folder_.file("garbage.db"), std::ios::binary);
        for (int i = 0; i < 200; ++i) {
            file << "this is not a database file ";
        }
    }
    auto garbage = configuration();
    garbage.path = folder_.file("garbage.db");
    EXPECT_EQ(errorOf([&] { Database{garbage}; }).resultCode(), SQLITE_NOTADB);

    auto keyOnly = configuration();
    keyOnly.key = "x'" + std::string(64, 'a') + "'";
    // A key without a named file system is refused, so a caller who asked for encryption does not
    // end up with a plain file.
    EXPECT_EQ(errorOf([&] { Database{keyOnly}; }).resultCode(), SQLITE_MISUSE);

    // The plain file system ignores "PRAGMA key": the key was not applied.
    auto ignoredKey = keyOnly;
    // "unix" is SQLite's standard file system on Unix-like systems.
    ignoredKey.vfsName = "unix";
    EXPECT_EQ(errorOf([&] { Database{ignoredKey}; }).resultCode(), SQLITE_MISUSE);

    auto unknownVfs = configuration();
    unknownVfs.vfsName = "no-such-vfs";
    EXPECT_THROW(Database{unknownVfs}, DatabaseError);
}

TEST_F(DatabaseTest, foreign_keys_are_enforced) {
    auto database = openWithTable();
    database->write([](Connection& db) {
        // SQLite ignores REFERENCES unless foreign keys are switched on for the connection. No
        // item 99 exists, so the insert fails only if the writer has them on.
        db.execute(
            "CREATE TABLE part (id INTEGER PRIMARY KEY, item_id INTEGER REFERENCES item(id))");
        EXPECT_EQ(errorOf([&] {
                      db.execute("INSERT INTO part (item_id) VALUES (99)");
                  }).extendedResultCode(),
                  SQLITE_CONSTRAINT_FOREIGNKEY);
    });
}

TEST_F(DatabaseTest, the_sqlite3_command_reads_what_the_pool_wrote) {
    {
        // The block ends the life of the pool, which closes its connections before another program
        // opens the file.
        auto database = openWithTable();
        database->write([](Connection& db) {
            db.execute("INSERT INTO item (name) VALUES ('alpha'), ('beta')");
        });
    }
    // Errors are sent to the same pipe as the results, so a failing command explains itself in the
    // output shown with the failure.
    const std::string command =
        "sqlite3 -readonly '" + folder_.file("store.db") +
        "' 'PRAGMA integrity_check; SELECT group_concat(name) FROM item;' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    // fgets returns at most 255 characters at a time, so a longer line arrives in pieces and is
    // joined again here.
    while (fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    // pclose waits for the command to end and returns its status. The integrity check prints "ok"
    // when it finds no damage, and the two names follow on the second line.
    ASSERT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output, "ok\nalpha,beta\n");
}

} // namespace database_test

} // namespace rz
