#pragma once

#include "records/Connection.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Database;

// An ordered list of named migrations. Running it applies, in registration
// order, every migration whose identifier the database's bookkeeping table
// does not hold yet, each in its own IMMEDIATE transaction together with the
// bookkeeping row that records it. Identifiers in the table that the list does
// not know (written by a newer version) are ignored and kept.
//
// Per migration: foreign-key enforcement is switched off outside the
// transaction (so a table can be rebuilt under another name), the migration
// runs, its identifier is recorded, the whole database is checked for
// foreign-key violations, the transaction commits and enforcement is switched
// on again. A failure rolls that migration back entirely, switches
// enforcement on, attempts no later migration and throws its DatabaseError;
// the migrations committed before it stay applied.
class Migrator {
public:
    using Body = std::function<void(Connection&)>;

    // The bookkeeping table: one TEXT column `identifier`, one row per applied
    // migration in the order applied.
    static constexpr std::string_view bookkeepingTable = "rizozazez_migration";

    // Both throw DatabaseError (SQLITE_MISUSE) for an identifier already
    // registered.
    Migrator& registerMigration(std::string identifier, Body body);
    // A fixed batch of SQL statements, run in order.
    Migrator& registerMigration(std::string identifier, std::string sql);

    // Identifiers in registration order.
    std::vector<std::string> identifiers() const;

    // The statements that give a new database (one without any table, index,
    // view or trigger) at once what the whole list leaves, with the rows it
    // writes (its bookkeeping among them): run in one transaction, checked
    // as a migration is, in place of the migrations one by one. Every ALTER
    // TABLE makes SQLite read the whole schema again, which made a new store
    // cost a tenth of a second. Asked for at the first new database.
    using FreshSchema = std::function<const std::vector<std::string>&()>;
    Migrator& startFreshWith(FreshSchema statements);

    // What `startFreshWith` needs, read off a database this list (and only
    // it) brought up to date: its tables, their rows, then its indexes, views
    // and triggers, in the order they were made. Throws DatabaseError
    // (SQLITE_MISUSE) when a virtual table holds rows, which its statement
    // alone would not bring back.
    static std::vector<std::string> statementsRemaking(Connection& connection);

    // Brings the database up to date on the pool's writer. Returns the
    // identifiers applied by this call, in order (empty when it was current).
    std::vector<std::string> migrate(Database& database) const;
    // The same on one connection, which must not be inside a transaction.
    std::vector<std::string> migrate(Connection& connection) const;

    // The bookkeeping rows in the order applied; empty when the table does
    // not exist yet. The last one is the schema version.
    static std::vector<std::string> appliedIdentifiers(Connection& connection);

private:
    // Runs the fresh schema when the database holds none; false (nothing
    // written) when it holds some or the fresh schema fails on it.
    bool startedFresh(Connection& connection) const;

    struct Migration {
        std::string identifier;
        Body body;
    };
    std::vector<Migration> migrations_;
    FreshSchema fresh_;
};

} // namespace rz
