#include "records/Migrator.h"

#include "records/Database.h"
#include "records/Record.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <set>
#include <sqlite3.h>

namespace rz {

namespace {

// The first violation PRAGMA foreign_key_check reports, as an error.
void checkForeignKeys(Connection& connection) {
    const auto violation = connection.fetchOne("PRAGMA foreign_key_check");
    if (!violation) {
        return;
    }
    const auto table = violation->get<std::string>("table");
    const auto parent = violation->get<std::string>("parent");
    const auto rowid = violation->get<std::optional<std::int64_t>>("rowid");
    throw DatabaseError::sqlite(
        SQLITE_CONSTRAINT_FOREIGNKEY,
        fmt::format("FOREIGN KEY constraint violation: row {} of table {} refers to a missing "
                    "row of table {}",
                    rowid ? std::to_string(*rowid) : std::string("?"), table, parent));
}

// Runs `body` in an immediate transaction with foreign keys unenforced, as
// a table rebuilt in place needs, and commits when it answers true with no
// row left referring to a missing one; enforcement is back on after it,
// whatever happened.
template <typename Body>
bool writeUnenforced(Connection& connection, const Body& body) {
    connection.execute("PRAGMA foreign_keys = OFF");
    bool committed = false;
    try {
        Transaction transaction(connection, TransactionKind::immediate);
        if (body()) {
            checkForeignKeys(connection);
            transaction.commit();
            committed = true;
        }
    } catch (...) {
        connection.execute("PRAGMA foreign_keys = ON");
        throw;
    }
    connection.execute("PRAGMA foreign_keys = ON");
    return committed;
}

void createBookkeepingTable(Connection& connection) {
    connection.execute(fmt::format("CREATE TABLE IF NOT EXISTS \"{}\" (identifier TEXT NOT NULL "
                                   "PRIMARY KEY)",
                                   Migrator::bookkeepingTable));
}

// The rows of an ordinary table as statements writing them again, in the
// order they were written.
void appendRowsOf(Connection& connection, const std::string& table, bool withoutRowid,
                  std::vector<std::string>& statements) {
    std::string columns;
    std::string values;
    // Generated columns are left out: they are written by the table itself.
    for (const auto& column :
         connection.fetchAll("SELECT name FROM pragma_table_info(?)", {table})) {
        const auto name = quotedIdentifier(column.get<std::string>(0));
        columns += (columns.empty() ? "" : ", ") + name;
        values += (values.empty() ? "quote(" : " || ', ' || quote(") + name + ")";
    }
    if (columns.empty()) {
        return;
    }
    const std::string insert =
        "INSERT INTO " + quotedIdentifier(table) + " (" + columns + ") VALUES (";
    connection.forEachRow(
        "SELECT " + values + " FROM " + quotedIdentifier(table) +
            (withoutRowid ? "" : " ORDER BY rowid"),
        {}, [&](const Row& row) { statements.push_back(insert + row.get<std::string>(0) + ")"); });
}

// Whether the database holds no schema at all: nothing a migration made, not
// even the bookkeeping table.
bool holdsNoSchema(Connection& connection) {
    return connection.fetchValue<std::int64_t>("SELECT count(*) FROM main.sqlite_schema")
               .value_or(0) == 0;
}

} // namespace

Migrator& Migrator::startFreshWith(FreshSchema statements) {
    fresh_ = std::move(statements);
    return *this;
}

std::vector<std::string> Migrator::statementsRemaking(Connection& connection) {
    // A virtual table makes its own shadow tables; SQLite's own tables (the
    // sequences of AUTOINCREMENT) come with the tables that need them.
    std::set<std::string> shadow;
    std::set<std::string> virtualTables;
    std::set<std::string> withoutRowid;
    for (const auto& table : connection.fetchAll("PRAGMA main.table_list")) {
        const auto name = table.get<std::string>("name");
        const auto type = table.get<std::string>("type");
        if (type == "shadow") {
            shadow.insert(name);
        } else if (type == "virtual") {
            virtualTables.insert(name);
        }
        if (table.get<std::int64_t>("wr") != 0) {
            withoutRowid.insert(name);
        }
    }
    std::vector<std::string> tables;
    std::vector<std::string> rows;
    std::map<std::string, std::vector<std::string>> others;
    for (const auto& object : connection.fetchAll("SELECT type, name, sql FROM main.sqlite_schema "
                                                  "WHERE sql IS NOT NULL ORDER BY rowid")) {
        const auto type = object.get<std::string>("type");
        const auto name = object.get<std::string>("name");
        if (name.starts_with("sqlite_") || shadow.contains(name)) {
            continue;
        }
        if (type != "table") {
            others[type].push_back(object.get<std::string>("sql"));
            continue;
        }
        tables.push_back(object.get<std::string>("sql"));
        if (virtualTables.contains(name)) {
            const auto count = connection.fetchValue<std::int64_t>("SELECT count(*) FROM " +
                                                                   quotedIdentifier(name));
            if (count.value_or(0) != 0) {
                throw DatabaseError::sqlite(SQLITE_MISUSE, "the virtual table " + name +
                                                               " holds rows a new database "
                                                               "would not get");
            }
            continue;
        }
        appendRowsOf(connection, name, withoutRowid.contains(name), rows);
    }
    // The rows before the triggers, which would otherwise write again what
    // they wrote in the first place.
    std::vector<std::string> statements = std::move(tables);
    statements.insert(statements.end(), rows.begin(), rows.end());
    for (const char* type : {"index", "view", "trigger"}) {
        statements.insert(statements.end(), others[type].begin(), others[type].end());
    }
    for (const char* pragma : {"user_version", "application_id"}) {
        const auto value = connection.fetchValue<std::int64_t>(std::string("PRAGMA ") + pragma);
        if (value.value_or(0) != 0) {
            statements.push_back(std::string("PRAGMA ") + pragma + " = " + std::to_string(*value));
        }
    }
    return statements;
}

Migrator& Migrator::registerMigration(std::string identifier, Body body) {
    const bool known = std::any_of(migrations_.begin(), migrations_.end(),
                                   [&](const auto& m) { return m.identifier == identifier; });
    if (known) {
        throw DatabaseError::sqlite(SQLITE_MISUSE,
                                    "migration \"" + identifier + "\" is already registered");
    }
    migrations_.push_back({std::move(identifier), std::move(body)});
    return *this;
}

Migrator& Migrator::registerMigration(std::string identifier, std::string sql) {
    return registerMigration(std::move(identifier), [sql = std::move(sql)](Connection& connection) {
        connection.execute(sql);
    });
}

std::vector<std::string> Migrator::identifiers() const {
    std::vector<std::string> result;
    for (const auto& migration : migrations_) {
        result.push_back(migration.identifier);
    }
    return result;
}

std::vector<std::string> Migrator::appliedIdentifiers(Connection& connection) {
    const auto exists = connection.fetchValue<std::int64_t>(
        "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?", {bookkeepingTable});
    std::vector<std::string> result;
    if (exists.value_or(0) == 0) {
        return result;
    }
    for (const auto& row : connection.fetchAll(
             fmt::format("SELECT identifier FROM \"{}\" ORDER BY rowid", bookkeepingTable))) {
        result.push_back(row.get<std::string>(0));
    }
    return result;
}

std::vector<std::string> Migrator::migrate(Database& database) const {
    return database.writeWithoutTransaction(
        [this](Connection& connection) { return migrate(connection); });
}

bool Migrator::startedFresh(Connection& connection) const {
    // A store that exists is only read here, never locked for writing.
    if (!holdsNoSchema(connection)) {
        return false;
    }
    try {
        return writeUnenforced(connection, [&] {
            // Again under the write lock, so that no other connection starts
            // the same database between the look and the writing.
            if (!holdsNoSchema(connection)) {
                return false;
            }
            for (const auto& statement : fresh_()) {
                connection.execute(statement);
            }
            return true;
        });
    } catch (const DatabaseError&) {
        // Only a shortcut: the migrations one by one then fail as they
        // would have, keeping what they applied before the one that fails
        // (a connection without the search tokenizer stops at the first
        // full-text table).
        return false;
    }
}

std::vector<std::string> Migrator::migrate(Connection& connection) const {
    if (connection.isInsideTransaction()) {
        throw DatabaseError::sqlite(SQLITE_MISUSE, "migrations cannot run inside a transaction");
    }
    if (fresh_ && startedFresh(connection)) {
        return identifiers();
    }
    createBookkeepingTable(connection);
    const auto appliedList = appliedIdentifiers(connection);
    const std::set<std::string> applied(appliedList.begin(), appliedList.end());

    std::vector<std::string> appliedNow;
    for (const auto& migration : migrations_) {
        if (applied.contains(migration.identifier)) {
            continue;
        }
        writeUnenforced(connection, [&] {
            migration.body(connection);
            connection.execute(
                fmt::format("INSERT INTO \"{}\" (identifier) VALUES (?)", bookkeepingTable),
                {migration.identifier});
            return true;
        });
        appliedNow.push_back(migration.identifier);
    }
    return appliedNow;
}

} // namespace rz
