/*
 * Runs SQL text on a SQLite handle and hands its rows to callbacks. The execute, fetch and
 * row-visiting calls all end in visitRows, which takes a kept statement or prepares the text piece
 * by piece, lends each statement out through StatementUse, and has runStatement bind and step it.
 * Rows go out as copied Row values or as a RowView over the live statement. A callback may run SQL
 * on the same connection, so a statement marked in use is neither rerun nor evicted.
 */
#include "records/Connection.h"

#include <sqlite3.h>
#include <utility>

namespace rz {

namespace {

// Beyond this many kept statements the idle ones are dropped: statement texts
// built at run time (IN lists of varying length) must not grow the cache
// without bound.
constexpr std::size_t statementCacheLimit = 256;

// Semicolons count as blank, so "SELECT 1; ;" still holds one statement and can be kept. A comment
// does not, and is left for SQLite to skip.
bool isBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ';') {
            return false;
        }
    }
    return true;
}

// Parameter indexes start at 1. Text and blob bytes are bound without a copy, so the value must
// stay unchanged in memory until the bindings are cleared.
void bindValue(Connection& connection, sqlite3_stmt* statement, int index,
               const DatabaseValue& value) {
    int rc = SQLITE_OK;
    switch (value.storage()) {
    case DatabaseValue::Storage::null:
        rc = sqlite3_bind_null(statement, index);
        break;
    case DatabaseValue::Storage::integer:
        rc = sqlite3_bind_int64(statement, index, value.integer());
        break;
    case DatabaseValue::Storage::real:
        rc = sqlite3_bind_double(statement, index, value.real());
        break;
    case DatabaseValue::Storage::text:
        // The arguments outlive the statement's run, and the bindings are
        // cleared before the statement is released.
        rc = sqlite3_bind_text64(statement, index, value.text().data(), value.text().size(),
                                 SQLITE_STATIC, SQLITE_UTF8);
        break;
    case DatabaseValue::Storage::blob:
        // An empty vector has no data pointer, which SQLite would bind as NULL.
        rc = value.blob().empty() ? sqlite3_bind_zeroblob(statement, index, 0)
                                  : sqlite3_bind_blob64(statement, index, value.blob().data(),
                                                        value.blob().size(), SQLITE_STATIC);
        break;
    }
    if (rc != SQLITE_OK) {
        connection.fail(rc, sqlite3_sql(statement));
    }
}

DatabaseValue columnValue(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement, index);
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, index);
    case SQLITE_TEXT: {
        // The text is fetched before its byte count, the order SQLite asks for, and the count
        // keeps zero bytes inside the text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, index));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, index));
        return size == 0 ? Blob() : Blob(bytes, bytes + size);
    }
    default:
        return DatabaseValue();
    }
}

} // namespace

std::size_t RowView::size() const {
    return static_cast<std::size_t>(sqlite3_column_count(statement_));
}

// A column past the end has no name and is reported by its index: column 5 of a three-column row
// appears as "5".
void RowView::failDecoding(std::size_t column, const char* problem) const {
    const char* name =
        column < size() ? sqlite3_column_name(statement_, static_cast<int>(column)) : nullptr;
    detail::throwDecoding(name ? std::string(name) : std::to_string(column), problem);
}

// Each typed read passes through here first: SQLite leaves a read past the row undefined, and
// would quietly convert a mismatched type, reading the text "12abc" as the integer 12.
int RowView::typeOf(std::size_t column) const {
    if (column >= size()) {
        failDecoding(column, "no such column in the row");
    }
    return sqlite3_column_type(statement_, static_cast<int>(column));
}

bool RowView::isNull(std::size_t column) const {
    return typeOf(column) == SQLITE_NULL;
}

std::int64_t RowView::integer(std::size_t column) const {
    if (typeOf(column) != SQLITE_INTEGER) {
        failDecoding(column, "not an integer");
    }
    return sqlite3_column_int64(statement_, static_cast<int>(column));
}

double RowView::real(std::size_t column) const {
    const int type = typeOf(column);
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
        failDecoding(column, "not a number");
    }
    return sqlite3_column_double(statement_, static_cast<int>(column));
}

std::string_view RowView::text(std::size_t column) const {
    if (typeOf(column) != SQLITE_TEXT) {
        failDecoding(column, "not a text");
    }
    const int index = static_cast<int>(column);
    const auto* characters = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    return {characters, static_cast<std::size_t>(sqlite3_column_bytes(statement_, index))};
}

DatabaseValue RowView::value(std::size_t column) const {
    typeOf(column);
    return columnValue(statement_, static_cast<int>(column));
}

struct Connection::CachedStatement {
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
};

// A statement lent out for one run: reset, cleared and handed back (or
// finalized when it is not kept) however the run ends.
class Connection::StatementUse {
public:
    StatementUse(sqlite3_stmt* statement, CachedStatement* cached)
        : statement_(statement), cached_(cached) {
        if (cached_) {
            cached_->inUse = true;
        }
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    ~StatementUse() {
        // The reset ends the run even when rows were left unread, so an idle statement holds no
        // lock. Its result repeats the last step's error, which runStatement has already thrown,
        // and is ignored.
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        if (cached_) {
            cached_->inUse = false;
        } else {
            sqlite3_finalize(statement_);
        }
    }
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_;
    CachedStatement* cached_;
};

Connection::Connection(sqlite3* handle) : handle_(handle) {}

Connection::~Connection() {
    for (auto& [sql, cached] : cache_) {
        sqlite3_finalize(cached->statement);
    }
    sqlite3_close_v2(handle_);
}

void Connection::fail(int resultCode, std::string_view sql) const {
    int code = sqlite3_extended_errcode(handle_);
    // The low byte is the primary code. The handle's extended code is taken when it refines the
    // result, as 2067 does 19 (2067 & 0xff = 19); otherwise it speaks of something else and
    // resultCode stands.
    if ((code & 0xff) != (resultCode & 0xff)) {
        code = resultCode;
    }
    const char* message = sqlite3_errmsg(handle_);
    if ((code & 0xff) != (sqlite3_errcode(handle_) & 0xff)) {
        message = sqlite3_errstr(code);
    }
    throw DatabaseError::sqlite(code, message, std::string(sql));
}

bool Connection::runStatement(sqlite3_stmt* statement, std::string_view sql,
                              const Arguments& arguments, std::size_t& nextArgument,
                              const StepVisitor* visit) {
    const int parameterCount = sqlite3_bind_parameter_count(statement);
    // Checked before binding, so a statement short of arguments never runs; those before it in the
    // text already have. With placeholders 2 then 1 and three arguments, the counter goes 0, 2, 3.
    if (nextArgument + static_cast<std::size_t>(parameterCount) > arguments.size()) {
        throw DatabaseError::sqlite(SQLITE_RANGE, "fewer arguments than placeholders",
                                    std::string(sql));
    }
    for (int i = 1; i <= parameterCount; ++i) {
        bindValue(*this, statement, i, arguments[nextArgument++]);
    }
    bool first = true;
    while (true) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) {
            return true;
        }
        if (rc != SQLITE_ROW) {
            fail(rc, sql);
        }
        if (visit && !(*visit)(statement, first)) {
            return false;
        }
        first = false;
    }
}

void Connection::forEachRow(std::string_view sql, const Arguments& arguments,
                            const std::function<void(const Row&)>& visit) {
    // With no callback no Row is built; the rows are still stepped to the end, so the statement
    // takes full effect.
    if (!visit) {
        visitRows(sql, arguments, nullptr);
        return;
    }
    forEachRowWhile(sql, arguments, [&visit](const Row& row) {
        visit(row);
        return true;
    });
}

void Connection::forEachRowWhile(std::string_view sql, const Arguments& arguments,
                                 const std::function<bool(const Row&)>& visit) {
    // The names are read once per statement and shared by its rows.
    std::shared_ptr<std::vector<std::string>> names;
    const StepVisitor step = [&](sqlite3_stmt* statement, bool first) {
        const int count = sqlite3_column_count(statement);
        if (first) {
            // A new list for each statement, not a cleared one: rows kept from an earlier
            // statement may still share the old names.
            names = std::make_shared<std::vector<std::string>>();
            for (int i = 0; i < count; ++i) {
                names->emplace_back(sqlite3_column_name(statement, i));
            }
        }
        std::vector<DatabaseValue> values;
        values.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            values.push_back(columnValue(statement, i));
        }
        return visit(Row(names, std::move(values)));
    };
    visitRows(sql, arguments, &step);
}

void Connection::forEachRowView(std::string_view sql, const Arguments& arguments,
                                const std::function<bool(const RowView&)>& visit) {
    const StepVisitor step = [&visit](sqlite3_stmt* statement, bool) {
        return visit(RowView(statement));
    };
    visitRows(sql, arguments, &step);
}

void Connection::visitRows(std::string_view sql, const Arguments& arguments,
                           const StepVisitor* visitor) {
    std::size_t nextArgument = 0;

    auto found = cache_.find(sql);
    // The entry is busy when a callback runs the very text whose rows it is being given. That
    // inner run prepares a statement of its own, which is not kept, as rerunning the cached one
    // would reset the outer rows.
    if (found != cache_.end() && !found->second->inUse) {
        StatementUse use(found->second->statement, found->second.get());
        if (!runStatement(use.get(), sql, arguments, nextArgument, visitor)) {
            return;
        }
    } else {
        const bool mayKeep = found == cache_.end();
        std::string_view rest = sql;
        bool first = true;
        while (!isBlank(rest)) {
            sqlite3_stmt* statement = nullptr;
            const char* tail = nullptr;
            // The length is passed because a view need not end in a zero byte. Each statement is
            // prepared only after the one before it has run, so a text may create a table and then
            // fill it.
            const int rc = sqlite3_prepare_v3(handle_, rest.data(), static_cast<int>(rest.size()),
                                              0, &statement, &tail);
            if (rc != SQLITE_OK) {
                fail(rc, rest);
            }
            if (!statement) {
                break; // only comments were left
            }
            // In "DELETE FROM a; DELETE FROM b" (28 characters) the tail stands at 14, so 14
            // characters remain and an error in the first run quotes only the first 14.
            const std::string_view remaining(tail, rest.size() - std::size_t(tail - rest.data()));
            CachedStatement* cached = nullptr;
            if (first && mayKeep && isBlank(remaining)) {
                if (cache_.size() >= statementCacheLimit) {
                    std::erase_if(cache_, [](const auto& entry) {
                        // A statement in use has a caller stepping it further up the stack, so it
                        // survives even if the cache then stays over the limit.
                        if (entry.second->inUse) {
                            return false;
                        }
                        sqlite3_finalize(entry.second->statement);
                        return true;
                    });
                }
                auto entry = std::make_unique<CachedStatement>();
                entry->statement = statement;
                cached = entry.get();
                cache_.emplace(std::string(sql), std::move(entry));
            }
            StatementUse use(statement, cached);
            if (!runStatement(statement, rest.substr(0, rest.size() - remaining.size()), arguments,
                              nextArgument, visitor)) {
                // Stopped early: later statements do not run, and leftover arguments are not
                // counted as an error.
                return;
            }
            rest = remaining;
            first = false;
        }
    }
    if (nextArgument != arguments.size()) {
        throw DatabaseError::sqlite(SQLITE_RANGE, "more arguments than placeholders",
                                    std::string(sql));
    }
}

void Connection::execute(std::string_view sql, const Arguments& arguments) {
    forEachRow(sql, arguments, nullptr);
}

std::vector<Row> Connection::fetchAll(std::string_view sql, const Arguments& arguments) {
    std::vector<Row> rows;
    forEachRow(sql, arguments, [&](const Row& row) { rows.push_back(row); });
    return rows;
}

std::optional<Row> Connection::fetchOne(std::string_view sql, const Arguments& arguments) {
    std::optional<Row> first;
    // Rows after the first are still stepped and dropped, so the whole text runs. With several
    // statements, the first row that any of them gives is the one returned.
    forEachRow(sql, arguments, [&](const Row& row) {
        if (!first) {
            first = row;
        }
    });
    return first;
}

std::int64_t Connection::changes() const {
    return sqlite3_changes64(handle_);
}

std::int64_t Connection::totalChanges() const {
    return sqlite3_total_changes64(handle_);
}

std::int64_t Connection::lastInsertRowid() const {
    return sqlite3_last_insert_rowid(handle_);
}

bool Connection::isInsideTransaction() const {
    // SQLite turns autocommit off at BEGIN and on again when the transaction ends, including by a
    // rollback it makes itself after an error.
    return sqlite3_get_autocommit(handle_) == 0;
}

void Connection::beginTransaction(TransactionKind kind) {
    switch (kind) {
    case TransactionKind::deferred:
        execute("BEGIN DEFERRED TRANSACTION");
        break;
    case TransactionKind::immediate:
        execute("BEGIN IMMEDIATE TRANSACTION");
        break;
    case TransactionKind::exclusive:
        execute("BEGIN EXCLUSIVE TRANSACTION");
        break;
    }
}

void Connection::commit() {
    execute("COMMIT TRANSACTION");
}

void Connection::rollback() {
    // ROLLBACK with no open transaction is an error in SQLite, hence the test.
    if (isInsideTransaction()) {
        execute("ROLLBACK TRANSACTION");
    }
}

Transaction::Transaction(Connection& connection, TransactionKind kind) : connection_(connection) {
    // If BEGIN throws, the object was never built and its destructor does not run, so a
    // transaction it did not start is not rolled back.
    connection_.beginTransaction(kind);
}

Transaction::~Transaction() {
    if (open_) {
        try {
            connection_.rollback();
        } catch (const DatabaseError&) {
            // A destructor must not throw; ROLLBACK fails only on an I/O
            // error, which the connection's next statement reports.
        }
    }
}

void Transaction::commit() {
    // The flag falls only after COMMIT succeeds; a commit that throws, as on a busy database,
    // leaves the rollback to the destructor.
    connection_.commit();
    open_ = false;
}

void Transaction::rollback() {
    // Cleared first, so the destructor does not try again when the rollback throws.
    open_ = false;
    connection_.rollback();
}

} // namespace rz
