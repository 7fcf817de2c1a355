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

    // Brings the database up to date on the pool's writer. Returns the
    // identifiers applied by this call, in order (empty when it was current).
    std::vector<std::string> migrate(Database& database) const;
    // The same on one connection, which must not be inside a transaction.
    std::vector<std::string> migrate(Connection& connection) const;

    // The bookkeeping rows in the order applied; empty when the table does
    // not exist yet. The last one is the schema version.
    static std::vector<std::string> appliedIdentifiers(Connection& connection);

private:
    struct Migration {
        std::string identifier;
        Body body;
    };
    std::vector<Migration> migrations_;
};

} // namespace rz
