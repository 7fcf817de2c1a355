#pragma once

#include "records/ColumnCodec.h"
#include "records/DatabaseError.h"
#include "records/DatabaseValue.h"
#include "records/Row.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rz {

enum class TransactionKind { deferred, immediate, exclusive };

// The row a statement stands on while it is stepped, read in place: no copy
// of the row is made, and what it hands over (a text's characters too) is
// valid only until the visit returns. A column read as what it does not hold,
// or past the row's end, throws DatabaseError::decoding naming the column.
class RowView {
public:
    explicit RowView(sqlite3_stmt* statement) : statement_(statement) {}

    std::size_t size() const;
    bool isNull(std::size_t column) const;
    std::int64_t integer(std::size_t column) const;
    // An integer column reads as its number too.
    double real(std::size_t column) const;
    std::string_view text(std::size_t column) const;
    // A copy of the value, as a Row holds it.
    DatabaseValue value(std::size_t column) const;

private:
    int typeOf(std::size_t column) const;
    [[noreturn]] void failDecoding(std::size_t column, const char* problem) const;

    sqlite3_stmt* statement_;
};

// One SQLite connection, used by one thread at a time. Statements are bound
// with positional "?" arguments, never built from outside text. A statement
// text that holds one statement is prepared once and kept for reuse until the
// connection closes (SQLite re-prepares it by itself after a schema change).
// Every failure throws DatabaseError with SQLite's code and message.
class Connection {
public:
    // Takes ownership of an open handle.
    explicit Connection(sqlite3* handle);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return handle_; }

    // Runs one or more statements; the arguments are consumed in order by the
    // placeholders of each statement, and must all be used.
    void execute(std::string_view sql, const Arguments& arguments = {});

    std::vector<Row> fetchAll(std::string_view sql, const Arguments& arguments = {});
    // The first row, or absent when there is none.
    std::optional<Row> fetchOne(std::string_view sql, const Arguments& arguments = {});
    // The first column of the first row read as T; absent when there is no row
    // or the value is NULL. A timestamp may be in either of its two forms.
    template <ColumnType T>
    std::optional<T> fetchValue(std::string_view sql, const Arguments& arguments = {}) {
        const auto row = fetchOne(sql, arguments);
        if (!row || row->size() == 0 || (*row)[0].isNull()) {
            return std::nullopt;
        }
        return row->get<T>(0);
    }
    // Calls `visit` for each row as it is stepped, without keeping the rows.
    // The callback may itself run statements on this connection.
    void forEachRow(std::string_view sql, const Arguments& arguments,
                    const std::function<void(const Row&)>& visit);
    // The same, stopping as soon as `visit` returns false: the rest of the
    // statement's rows are never stepped (nor any statement after it).
    void forEachRowWhile(std::string_view sql, const Arguments& arguments,
                         const std::function<bool(const Row&)>& visit);

    // The same, each row read in place: for reads of many rows, where a Row
    // apiece would cost a vector of values made and freed per step.
    void forEachRowView(std::string_view sql, const Arguments& arguments,
                        const std::function<bool(const RowView&)>& visit);

    // Rows changed by the most recent INSERT, UPDATE or DELETE.
    std::int64_t changes() const;
    // Rows changed through this connection since it opened, by statements
    // and by the triggers they ran.
    std::int64_t totalChanges() const;
    std::int64_t lastInsertRowid() const;
    bool isInsideTransaction() const;

    void beginTransaction(TransactionKind kind);
    void commit();
    // Harmless when SQLite has already rolled the transaction back itself.
    void rollback();

    // Throws DatabaseError for `resultCode` with the connection's message.
    [[noreturn]] void fail(int resultCode, std::string_view sql = {}) const;

private:
    struct CachedStatement;
    class StatementUse;
    // Called with the statement at each row, and whether the row is the first
    // of its statement; false stops the rows.
    using StepVisitor = std::function<bool(sqlite3_stmt*, bool)>;

    void visitRows(std::string_view sql, const Arguments& arguments, const StepVisitor* visitor);
    // False when the visitor stopped the rows.
    bool runStatement(sqlite3_stmt* statement, std::string_view sql, const Arguments& arguments,
                      std::size_t& nextArgument, const StepVisitor* visit);

    // Looked up by the caller's text as it is, without a copy per statement run.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };

    sqlite3* handle_;
    std::unordered_map<std::string, std::unique_ptr<CachedStatement>, TextHash, std::equal_to<>>
        cache_;
};

// Begins a transaction on construction and rolls it back on destruction
// unless `commit()` ran. Never nest two on one connection.
class Transaction {
public:
    explicit Transaction(Connection& connection, TransactionKind kind = TransactionKind::deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Connection& connection_;
    bool open_ = true;
};

} // namespace rz
