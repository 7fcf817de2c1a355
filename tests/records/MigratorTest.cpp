#include "records/Migrator.h"

#include "records/Database.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace rz {

namespace migrator_test {

using Identifiers = std::vector<std::string>;

bool tableExists(Connection& db, const std::string& name) {
    return db.fetchValue<std::int64_t>(
               "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?", {name}) == 1;
}

// Registration order deliberately differs from alphabetical order.
Migrator threeSteps() {
    Migrator migrator;
    migrator.registerMigration("v2", "CREATE TABLE owner (id TEXT PRIMARY KEY)")
        .registerMigration("v10", "CREATE TABLE pet (id TEXT PRIMARY KEY, owner_id TEXT "
                                  "REFERENCES owner(id))")
        .registerMigration("v1", [](Connection& db) {
            db.execute("INSERT INTO owner (id) VALUES ('o1'); "
                       "INSERT INTO pet (id, owner_id) VALUES ('p1', 'o1')");
        });
    return migrator;
}

class MigratorTest : public ::testing::Test {
protected:
    std::unique_ptr<Database> open() {
        return std::make_unique<Database>(
            DatabaseConfiguration{.path = folder_.file("store.db"), .readerCount = 1});
    }
    Identifiers applied(Database& database) {
        return database.writeWithoutTransaction(
            [](Connection& db) { return Migrator::appliedIdentifiers(db); });
    }

    testing::TemporaryFolder folder_;
};

TEST_F(MigratorTest, runs_each_migration_once_in_registration_order) {
    const Migrator migrator = threeSteps();
    {
        auto database = open();
        EXPECT_EQ(migrator.migrate(*database), (Identifiers{"v2", "v10", "v1"}));
        EXPECT_EQ(applied(*database), (Identifiers{"v2", "v10", "v1"}));
    }
    auto reopened = open();
    EXPECT_EQ(migrator.migrate(*reopened), Identifiers{});
    EXPECT_EQ(reopened->read([](Connection& db) {
        return db.fetchValue<std::int64_t>("SELECT count(*) FROM pet");
    }),
              1);
    EXPECT_EQ(migrator.identifiers(), (Identifiers{"v2", "v10", "v1"}));
}

TEST_F(MigratorTest, continues_from_the_identifiers_already_recorded) {
    auto database = open();
    Migrator first;
    first.registerMigration("v2", "CREATE TABLE owner (id TEXT PRIMARY KEY)");
    first.migrate(*database);
    database->write([](Connection& db) {
        db.execute(std::string("INSERT INTO ") + std::string(Migrator::bookkeepingTable) +
                   " VALUES ('v99-from-a-newer-version')");
    });

    EXPECT_EQ(threeSteps().migrate(*database), (Identifiers{"v10", "v1"}));
    EXPECT_EQ(applied(*database), (Identifiers{"v2", "v99-from-a-newer-version", "v10", "v1"}));
}

TEST_F(MigratorTest, a_failed_migration_rolls_back_whole_and_stops_the_later_ones) {
    auto database = open();
    Migrator migrator = threeSteps();
    migrator.registerMigration("v3", "CREATE TABLE half (id TEXT); CREATE TABLE owner (id TEXT)")
        .registerMigration("v4", "CREATE TABLE never (id TEXT)");

    try {
        migrator.migrate(*database);
        FAIL() << "the failing migration passed";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.resultCode(), SQLITE_ERROR);
        EXPECT_EQ(error.message(), "table owner already exists");
    }
    EXPECT_EQ(applied(*database), (Identifiers{"v2", "v10", "v1"}));
    database->writeWithoutTransaction([](Connection& db) {
        EXPECT_FALSE(tableExists(db, "half"));
        EXPECT_FALSE(tableExists(db, "never"));
        EXPECT_FALSE(db.isInsideTransaction());
        EXPECT_EQ(db.fetchValue<std::int64_t>("PRAGMA foreign_keys"), 1);
    });

    // A corrected list continues where the failure stopped.
    Migrator corrected = threeSteps();
    corrected.registerMigration("v3", "CREATE TABLE half (id TEXT)")
        .registerMigration("v4", "CREATE TABLE never (id TEXT)");
    EXPECT_EQ(corrected.migrate(*database), (Identifiers{"v3", "v4"}));
}

TEST_F(MigratorTest, a_table_is_rebuilt_with_enforcement_off_and_checked_before_commit) {
    auto database = open();
    Migrator migrator = threeSteps();
    // Dropping a referenced table only works while enforcement is off.
    migrator.registerMigration("rebuild", R"sql(
        CREATE TABLE owner_new (id TEXT PRIMARY KEY, name TEXT);
        INSERT INTO owner_new (id) SELECT id FROM owner;
        DROP TABLE owner;
        ALTER TABLE owner_new RENAME TO owner;
    )sql");
    EXPECT_NO_THROW(migrator.migrate(*database));

    Migrator breaking = migrator;
    breaking.registerMigration("orphan", "DELETE FROM owner");
    const auto error = [&] {
        try {
            breaking.migrate(*database);
        } catch (const DatabaseError& e) {
            return e;
        }
        return DatabaseError::sqlite(SQLITE_OK, "no failure");
    }();
    EXPECT_EQ(error.extendedResultCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    EXPECT_NE(error.message().find("pet"), std::string::npos) << error.message();
    EXPECT_EQ(database->read([](Connection& db) {
        return db.fetchValue<std::int64_t>("SELECT count(*) FROM owner");
    }),
              1);
    EXPECT_EQ(applied(*database).back(), "rebuild");
}

TEST(MigratorRegistration, refuses_an_identifier_twice) {
    Migrator migrator;
    migrator.registerMigration("v1", "SELECT 1");
    EXPECT_THROW(migrator.registerMigration("v1", "SELECT 2"), DatabaseError);
}

} // namespace migrator_test

} // namespace rz
