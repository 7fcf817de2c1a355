#include "records/Migrator.h"

#include "records/Database.h"

#include <algorithm>
#include <fmt/format.h>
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

void createBookkeepingTable(Connection& connection) {
    connection.execute(fmt::format("CREATE TABLE IF NOT EXISTS \"{}\" (identifier TEXT NOT NULL "
                                   "PRIMARY KEY)",
                                   Migrator::bookkeepingTable));
}

} // namespace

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

std::vector<std::string> Migrator::migrate(Connection& connection) const {
    if (connection.isInsideTransaction()) {
        throw DatabaseError::sqlite(SQLITE_MISUSE, "migrations cannot run inside a transaction");
    }
    createBookkeepingTable(connection);
    const auto appliedList = appliedIdentifiers(connection);
    const std::set<std::string> applied(appliedList.begin(), appliedList.end());

    std::vector<std::string> appliedNow;
    for (const auto& migration : migrations_) {
        if (applied.contains(migration.identifier)) {
            continue;
        }
        connection.execute("PRAGMA foreign_keys = OFF");
        try {
            Transaction transaction(connection, TransactionKind::immediate);
            migration.body(connection);
            connection.execute(
                fmt::format("INSERT INTO \"{}\" (identifier) VALUES (?)", bookkeepingTable),
                {migration.identifier});
            checkForeignKeys(connection);
            transaction.commit();
        } catch (...) {
            connection.execute("PRAGMA foreign_keys = ON");
            throw;
        }
        connection.execute("PRAGMA foreign_keys = ON");
        appliedNow.push_back(migration.identifier);
    }
    return appliedNow;
}

} // namespace rz
