/*
 * Builds the SQL text that the header's record templates run. `makeLayout` prepares the statements
 * that are the same for every call on a record type; `selectSql`, `upsertSql` and `updateSql` also
 * serve calls that choose their own filter, conflict key or columns. Columns are passed around as
 * indexes into the layout's column list. The markers in each statement must stand in the order in
 * which the templates append the values.
 */
#include "records/Record.h"

#include <algorithm>
#include <fmt/format.h>
#include <sqlite3.h>

namespace rz {

namespace {

// The columns at `indexes`, each quoted and followed by `suffix`, joined by
// `separator`.
std::string columnList(const detail::RecordLayout& layout, const std::vector<std::size_t>& indexes,
                       std::string_view suffix, std::string_view separator) {
    std::string list;
    for (const std::size_t index : indexes) {
        if (!list.empty()) {
            list += separator;
        }
        list += quotedIdentifier(layout.columns[index]);
        list += suffix;
    }
    return list;
}

// Markers follow the key's declared order, the order in which `keyOf` and `updateAt` supply the
// values.
std::string keyCondition(const detail::RecordLayout& layout) {
    return columnList(layout, layout.primaryKey, " = ?", " AND ");
}

} // namespace

std::string columnNameOf(std::string_view fieldName) {
    std::string column;
    detail::snakeCase(fieldName, [&](char c) { column += c; });
    return column;
}

namespace detail {

void throwMissingColumn(std::string_view column) {
    throw DatabaseError::decoding(std::string(column), "the row has no such column");
}

void throwMisuse(std::string message) {
    throw DatabaseError::sqlite(SQLITE_MISUSE, std::move(message));
}

RecordLayout makeLayout(std::string_view table, std::vector<std::string> columns,
                        std::vector<bool> optionalColumns,
                        const std::vector<std::string>& primaryKey) {
    RecordLayout layout;
    layout.table = std::string(table);
    layout.columns = std::move(columns);
    layout.optionalColumns = std::move(optionalColumns);
    for (const auto& name : primaryKey) {
        const auto found = std::find(layout.columns.begin(), layout.columns.end(), name);
        // `layoutOf` asserts at compile time that every key column is a record column; an unknown
        // name would give an index one past the end.
        layout.primaryKey.push_back(static_cast<std::size_t>(found - layout.columns.begin()));
    }
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        if (std::find(layout.primaryKey.begin(), layout.primaryKey.end(), i) ==
            layout.primaryKey.end()) {
            layout.nonKeyColumns.push_back(i);
        }
    }

    std::string names;
    std::string placeholders;
    for (const auto& column : layout.columns) {
        names += (names.empty() ? "" : ", ") + quotedIdentifier(column);
        placeholders += placeholders.empty() ? "?" : ", ?";
    }
    const std::string table_ = quotedIdentifier(layout.table);
    layout.insertSql = fmt::format("INSERT INTO {} ({}) VALUES ({})", table_, names, placeholders);
    // `insertSql` must be set by now, because the upsert is that statement with a conflict clause
    // appended.
    layout.upsertSql = upsertSql(layout, layout.primaryKey);
    // When every column belongs to the key, this SET list is empty; `updateAt` then looks the row
    // up instead of running it.
    layout.updateSql = updateSql(layout, layout.nonKeyColumns);
    layout.deleteSql = fmt::format("DELETE FROM {} WHERE {}", table_, keyCondition(layout));
    layout.selectByKeySql = fmt::format("SELECT * FROM {} WHERE {}", table_, keyCondition(layout));
    return layout;
}

std::string upsertSql(const RecordLayout& layout, const std::vector<std::size_t>& target) {
    std::string updates;
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        if (std::find(target.begin(), target.end(), i) != target.end()) {
            continue;
        }
        const std::string column = quotedIdentifier(layout.columns[i]);
        // `excluded` is the row the insert tried to write. With a target other than the primary
        // key, the primary key's columns are overwritten too.
        updates += (updates.empty() ? "" : ", ") + column + " = excluded." + column;
    }
    // With no column outside the target, a conflict leaves the existing row as it is and raises no
    // error.
    return fmt::format("{} ON CONFLICT ({}) DO {}", layout.insertSql,
                       columnList(layout, target, "", ", "),
                       updates.empty() ? "NOTHING" : "UPDATE SET " + updates);
}

// The SET markers come before the key's, so the new values are bound first and the key last.
std::string updateSql(const RecordLayout& layout, const std::vector<std::size_t>& columns) {
    return fmt::format("UPDATE {} SET {} WHERE {}", quotedIdentifier(layout.table),
                       columnList(layout, columns, " = ?", ", "), keyCondition(layout));
}

std::vector<std::size_t> columnIndexes(const RecordLayout& layout,
                                       std::initializer_list<std::string_view> names) {
    std::vector<std::size_t> indexes;
    for (const auto name : names) {
        const auto found = std::find(layout.columns.begin(), layout.columns.end(), name);
        if (found == layout.columns.end()) {
            throwMisuse(
                fmt::format("table \"{}\" has no record column \"{}\"", layout.table, name));
        }
        const auto index = static_cast<std::size_t>(found - layout.columns.begin());
        // A name given twice counts once, so no column is set twice; the caller's order is kept.
        if (std::find(indexes.begin(), indexes.end(), index) == indexes.end()) {
            indexes.push_back(index);
        }
    }
    return indexes;
}

std::string selectSql(const RecordLayout& layout, const RecordRequest& request, bool countOnly,
                      Arguments& arguments) {
    std::string sql = "SELECT * FROM " + quotedIdentifier(layout.table);
    // The request's own values come first because its markers precede those of LIMIT and OFFSET.
    arguments = request.arguments;
    if (!request.where.empty()) {
        sql += " WHERE " + request.where;
    }
    if (!request.orderBy.empty()) {
        sql += " ORDER BY " + request.orderBy;
    }
    if (request.limit || request.offset) {
        sql += " LIMIT ?";
        // SQLite takes OFFSET only after LIMIT, and a negative limit means none: an offset of 20
        // alone binds -1, then 20.
        arguments.emplace_back(request.limit.value_or(-1));
        if (request.offset) {
            sql += " OFFSET ?";
            arguments.emplace_back(*request.offset);
        }
    }
    if (countOnly) {
        // Counting around the whole select lets the limit and offset apply: 50 matching rows with
        // a limit of 10 count as 10.
        sql = "SELECT count(*) FROM (" + sql + ")";
    }
    return sql;
}

// Looks the columns up by name once, so that `fetchAllFromSql` can reuse the positions for every
// row. A missing column stays empty here; `decodeField` decides whether that is an error.
std::vector<std::optional<std::size_t>> rowMapping(const RecordLayout& layout, const Row& row) {
    std::vector<std::optional<std::size_t>> mapping;
    mapping.reserve(layout.columns.size());
    for (const auto& column : layout.columns) {
        mapping.push_back(row.indexOf(column));
    }
    return mapping;
}

} // namespace detail

std::string quotedIdentifier(std::string_view identifier) {
    std::string result = "\"";
    for (char c : identifier) {
        result += c;
        // The second quote keeps the first from ending the identifier: a"b becomes "a""b".
        if (c == '"') {
            result += '"';
        }
    }
    return result + "\"";
}

std::string sqlPlaceholders(std::size_t count) {
    // A count of 0 gives empty text.
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        list += i == 0 ? "?" : ",?";
    }
    return list;
}

} // namespace rz
