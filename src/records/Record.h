#pragma once

#include "records/ColumnCodec.h"
#include "records/Connection.h"
#include "records/DatabaseError.h"
#include "records/DatabaseValue.h"
#include "records/Row.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace rz {

namespace detail {
// The column-name rule: a break before every upper-case letter but the first,
// every part lower-cased, parts joined with "_". Digits never start a part, so
// "fingerprintSha256" becomes "fingerprint_sha256".
template <class Put>
constexpr void snakeCase(std::string_view field, Put&& put) {
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c >= 'A' && c <= 'Z') {
            if (i > 0) {
                put('_');
            }
            put(static_cast<char>(c - 'A' + 'a'));
        } else {
            put(c);
        }
    }
}
} // namespace detail

// The column of a field, by the same rule as RZ_COLUMN.
std::string columnNameOf(std::string_view fieldName);

// `identifier` between double quotes with inner double quotes doubled: a table
// or column name as an SQL identifier, whatever it holds.
std::string quotedIdentifier(std::string_view identifier);

// "?,?,?": `count` parameter markers for an SQL list such as "IN (...)".
std::string sqlPlaceholders(std::size_t count);

// A field name turned into its column name at compile time.
template <std::size_t N>
struct FieldName {
    char column[2 * N] = {};
    std::size_t length = 0;

    constexpr FieldName(const char (&field)[N]) {
        detail::snakeCase(std::string_view(field, N - 1), [this](char c) { column[length++] = c; });
    }
    constexpr std::string_view view() const { return {column, length}; }
};

// One field of a record and the column it is stored in.
// The field's type is checked to be a column type where the record is read or
// written, so that an enumeration's `toRaw` may be declared after the record.
template <class R, class Field>
struct Column {
    using Record = R;
    using Type = Field;
    std::string_view name;
    Field R::*member;
};

template <FieldName Name, class R, class Field>
constexpr Column<R, Field> makeColumn(Field R::*member) {
    return {Name.view(), member};
}

// A record's column, named from the field by the rule above: no column is
// ever named by hand.
#define RZ_COLUMN(RecordType, field) ::rz::makeColumn<#field>(&RecordType::field)

// The record contract. A record type is a plain struct that declares
//   static constexpr std::string_view databaseTableName = "...";
//   static constexpr auto databaseColumns() { return std::tuple{RZ_COLUMN(R, a), ...}; }
//   static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(R, id)}; }
// The columns list every field in declaration order: a row is decoded by
// brace-initialising the record from its columns' values in that order, so a
// record with constructors of its own also needs one taking every field in
// that order. The primary key is the table's declared key, or for a table
// without one the unique key that identifies a row.
template <class R>
concept RizozazezRecord = requires {
    { R::databaseTableName } -> std::convertible_to<std::string_view>;
    R::databaseColumns();
    R::databasePrimaryKey();
};

// What to do when an insert meets an existing row with the same key.
enum class OnConflict {
    // Fail with the constraint error and change nothing (the default).
    abort,
    // Overwrite the conflicting row's record columns with the new values
    // (an UPSERT on the conflict key: columns the record does not have keep
    // their values, and no delete trigger fires).
    replace,
};

// A filtered, ordered, limited request. `where` and `orderBy` are SQL written
// in code, with "?" placeholders for every value; they never hold outside text.
struct RecordRequest {
    std::string where{};
    Arguments arguments{};
    std::string orderBy{};
    std::optional<std::int64_t> limit{};
    std::optional<std::int64_t> offset{};
};

namespace detail {

struct RecordLayout {
    std::string table;
    std::vector<std::string> columns;
    std::vector<bool> optionalColumns;
    std::vector<std::size_t> primaryKey;    // indexes into columns
    std::vector<std::size_t> nonKeyColumns; // the others, in order
    std::string insertSql;
    std::string upsertSql; // replacing on the primary key
    std::string updateSql; // every non-key column
    std::string deleteSql;
    std::string selectByKeySql;
};

RecordLayout makeLayout(std::string_view table, std::vector<std::string> columns,
                        std::vector<bool> optionalColumns,
                        const std::vector<std::string>& primaryKey);

std::string selectSql(const RecordLayout& layout, const RecordRequest& request, bool countOnly,
                      Arguments& arguments);
std::string upsertSql(const RecordLayout& layout, const std::vector<std::size_t>& target);
std::vector<std::size_t> columnIndexes(const RecordLayout& layout,
                                       std::initializer_list<std::string_view> names);
std::string updateSql(const RecordLayout& layout, const std::vector<std::size_t>& columns);
// For each record column, where it is in a row with these names.
std::vector<std::optional<std::size_t>> rowMapping(const RecordLayout& layout, const Row& row);
[[noreturn]] void throwMissingColumn(std::string_view column);
[[noreturn]] void throwMisuse(std::string message);

template <class Tuple, std::size_t... I>
constexpr auto columnNamesOf(const Tuple& columns, std::index_sequence<I...>) {
    return std::array<std::string_view, sizeof...(I)>{std::get<I>(columns).name...};
}

template <class R>
constexpr bool layoutIsValid() {
    constexpr auto columns = R::databaseColumns();
    constexpr auto names =
        columnNamesOf(columns, std::make_index_sequence<std::tuple_size_v<decltype(columns)>>());
    constexpr auto key = R::databasePrimaryKey();
    constexpr auto keyNames =
        columnNamesOf(key, std::make_index_sequence<std::tuple_size_v<decltype(key)>>());
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            if (names[i] == names[j]) {
                return false;
            }
        }
    }
    for (const auto& keyName : keyNames) {
        bool found = false;
        for (const auto& name : names) {
            found = found || name == keyName;
        }
        if (!found) {
            return false;
        }
    }
    return !keyNames.empty();
}

template <RizozazezRecord R>
const RecordLayout& layoutOf() {
    static_assert(layoutIsValid<R>(),
                  "a record needs distinct columns and a primary key made of its columns");
    static const RecordLayout layout = [] {
        constexpr auto columns = R::databaseColumns();
        std::vector<std::string> names;
        std::vector<bool> optional;
        std::apply(
            [&](const auto&... column) {
                (names.emplace_back(column.name), ...);
                (optional.push_back(
                     IsOptional<typename std::decay_t<decltype(column)>::Type>::value),
                 ...);
            },
            columns);
        std::vector<std::string> key;
        std::apply([&](const auto&... column) { (key.emplace_back(column.name), ...); },
                   R::databasePrimaryKey());
        return makeLayout(R::databaseTableName, std::move(names), std::move(optional), key);
    }();
    return layout;
}

template <class R, class Column>
requires ColumnType<typename Column::Type> DatabaseValue encodeField(const R& record,
                                                                     const Column& column) {
    return ColumnCodec<typename Column::Type>::encode(record.*(column.member));
}

template <RizozazezRecord R>
Arguments encode(const R& record) {
    Arguments values;
    std::apply([&](const auto&... column) { (values.push_back(encodeField(record, column)), ...); },
               R::databaseColumns());
    return values;
}

template <class Column>
requires ColumnType<typename Column::Type>
typename Column::Type decodeField(const Row& row, const std::optional<std::size_t>& index,
                                  const Column& column) {
    using Field = typename Column::Type;
    if (!index) {
        if constexpr (IsOptional<Field>::value) {
            return std::nullopt;
        } else {
            throwMissingColumn(column.name);
        }
    }
    return ColumnCodec<Field>::decode(row[*index], column.name);
}

template <RizozazezRecord R, class Columns, std::size_t... I>
R decodeRow(const Row& row, const std::vector<std::optional<std::size_t>>& mapping,
            const Columns& columns, std::index_sequence<I...>) {
    // Braced initialisation evaluates the fields in order.
    return R{decodeField(row, mapping[I], std::get<I>(columns))...};
}

template <RizozazezRecord R>
R decodeMapped(const Row& row, const std::vector<std::optional<std::size_t>>& mapping) {
    constexpr auto columns = R::databaseColumns();
    return decodeRow<R>(row, mapping, columns,
                        std::make_index_sequence<std::tuple_size_v<decltype(columns)>>());
}

template <RizozazezRecord R>
Arguments keyOf(const R& record) {
    const auto& layout = layoutOf<R>();
    const Arguments values = encode(record);
    Arguments key;
    for (const std::size_t index : layout.primaryKey) {
        key.push_back(values[index]);
    }
    return key;
}

template <RizozazezRecord R>
void checkKeySize(const Arguments& key) {
    if (key.size() != layoutOf<R>().primaryKey.size()) {
        throwMisuse("the key of table \"" + layoutOf<R>().table + "\" has " +
                    std::to_string(layoutOf<R>().primaryKey.size()) + " column(s)");
    }
}

// Runs the UPDATE of `columns` (indexes) at the record's key; whether a row
// had that key.
template <RizozazezRecord R>
bool updateAt(Connection& connection, const R& record, const std::vector<std::size_t>& columns,
              const std::string& sql) {
    const auto& layout = layoutOf<R>();
    const Arguments values = encode(record);
    Arguments arguments;
    for (const std::size_t index : columns) {
        arguments.push_back(values[index]);
    }
    for (const std::size_t index : layout.primaryKey) {
        arguments.push_back(values[index]);
    }
    if (columns.empty()) {
        // Nothing to set: the update only confirms that the row is there.
        return connection.fetchOne(layout.selectByKeySql, arguments).has_value();
    }
    connection.execute(sql, arguments);
    return connection.changes() > 0;
}

} // namespace detail

// The generic operations of every record type. Each runs one statement on the
// connection it is given, inside whatever transaction is open there; failures
// are DatabaseError (SQLite's, with trigger messages; `decoding` naming the
// column of a value outside its field's type, which fails the whole fetch;
// `recordNotFound` for an update without a row).
namespace Record {

// Builds a record from a row of any query; the row's other columns are
// ignored, an optional field whose column is missing reads as absent.
template <RizozazezRecord R>
R decode(const Row& row) {
    return detail::decodeMapped<R>(row, detail::rowMapping(detail::layoutOf<R>(), row));
}

// The records of a statement of one's own (joins and such).
template <RizozazezRecord R>
std::vector<R> fetchAllFromSql(Connection& connection, std::string_view sql,
                               const Arguments& arguments = {}) {
    std::vector<R> records;
    std::vector<std::optional<std::size_t>> mapping;
    connection.forEachRow(sql, arguments, [&](const Row& row) {
        if (records.empty()) {
            mapping = detail::rowMapping(detail::layoutOf<R>(), row);
        }
        records.push_back(detail::decodeMapped<R>(row, mapping));
    });
    return records;
}

template <RizozazezRecord R>
std::vector<R> fetchAll(Connection& connection, const RecordRequest& request = {}) {
    Arguments arguments;
    const std::string sql = detail::selectSql(detail::layoutOf<R>(), request, false, arguments);
    return fetchAllFromSql<R>(connection, sql, arguments);
}

template <RizozazezRecord R>
std::optional<R> fetchFirst(Connection& connection, RecordRequest request = {}) {
    request.limit = 1;
    auto records = fetchAll<R>(connection, request);
    if (records.empty()) {
        return std::nullopt;
    }
    return std::move(records.front());
}

// By primary key: one value per key column, in the key's order.
template <RizozazezRecord R>
std::optional<R> fetchOne(Connection& connection, const Arguments& key) {
    detail::checkKeySize<R>(key);
    auto records = fetchAllFromSql<R>(connection, detail::layoutOf<R>().selectByKeySql, key);
    if (records.empty()) {
        return std::nullopt;
    }
    return std::move(records.front());
}

template <RizozazezRecord R>
std::int64_t fetchCount(Connection& connection, const RecordRequest& request = {}) {
    Arguments arguments;
    const std::string sql = detail::selectSql(detail::layoutOf<R>(), request, true, arguments);
    return connection.fetchValue<std::int64_t>(sql, arguments).value_or(0);
}

// One INSERT naming exactly the record's columns; the table's other columns
// take their DEFAULT or NULL. With OnConflict::replace the conflict key is the
// record's primary key.
template <RizozazezRecord R>
void insert(Connection& connection, const R& record, OnConflict onConflict = OnConflict::abort) {
    const auto& layout = detail::layoutOf<R>();
    if (onConflict == OnConflict::abort) {
        connection.execute(layout.insertSql, detail::encode(record));
        return;
    }
    connection.execute(layout.upsertSql, detail::encode(record));
}

// Insert replacing on the conflict of another unique key (`conflictColumns`,
// which must be the columns of a unique index or constraint of the table).
template <RizozazezRecord R>
void insertReplacing(Connection& connection, const R& record,
                     std::initializer_list<std::string_view> conflictColumns) {
    const auto& layout = detail::layoutOf<R>();
    const auto target = detail::columnIndexes(layout, conflictColumns);
    connection.execute(detail::upsertSql(layout, target), detail::encode(record));
}

// Updates every column but the key's at the record's primary key; throws
// DatabaseError::recordNotFound when no row has it.
template <RizozazezRecord R>
void update(Connection& connection, const R& record) {
    const auto& layout = detail::layoutOf<R>();
    if (!detail::updateAt(connection, record, layout.nonKeyColumns, layout.updateSql)) {
        throw DatabaseError::recordNotFound(layout.table);
    }
}

// Updates only the named columns (column names of the record); the others
// keep their stored values.
template <RizozazezRecord R>
void update(Connection& connection, const R& record,
            std::initializer_list<std::string_view> columnNames) {
    const auto& layout = detail::layoutOf<R>();
    const auto columns = detail::columnIndexes(layout, columnNames);
    if (!detail::updateAt(connection, record, columns, detail::updateSql(layout, columns))) {
        throw DatabaseError::recordNotFound(layout.table);
    }
}

// Updates the row at the record's key, or inserts the record when there is none.
template <RizozazezRecord R>
void save(Connection& connection, const R& record) {
    const auto& layout = detail::layoutOf<R>();
    if (!detail::updateAt(connection, record, layout.nonKeyColumns, layout.updateSql)) {
        insert(connection, record);
    }
}

// Whether a row was deleted.
template <RizozazezRecord R>
bool deleteByKey(Connection& connection, const Arguments& key) {
    detail::checkKeySize<R>(key);
    connection.execute(detail::layoutOf<R>().deleteSql, key);
    return connection.changes() > 0;
}

template <RizozazezRecord R>
bool deleteRecord(Connection& connection, const R& record) {
    return deleteByKey<R>(connection, detail::keyOf(record));
}

} // namespace Record

} // namespace rz
