/*
 * Runs Migrator against real SQLite databases and checks both what migrate returns and what it
 * leaves in the schema, the rows and the bookkeeping table. Most tests take the three steps of
 * threeSteps, add a step that fails, rebuilds or orphans rows, and then read the state back
 * through the connection. The fixture gives each test its own store file, so closing and reopening
 * it shows what was really persisted. The later tests cover the shortcut for an empty database,
 * comparing its outcome with a stepped one through contentsOf.
 */
#include "records/Migrator.h"

#include "records/Database.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace rz {

namespace migrator_test {

using Identifiers = std::vector<std::string>;

// The count can only be 0 or 1, because SQLite keeps table names unique within a schema. The
// comparison is case-sensitive, so pass the name as it was created.
bool tableExists(Connection& db, const std::string& name) {
    return db.fetchValue<std::int64_t>(
               "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?", {name}) == 1;
}

// Registration order deliberately differs from alphabetical order.
Migrator threeSteps() {
    // v1 fills the tables that v2 and v10 create, so these steps work in registration order alone.
    // Sorted by name they would run v1, v10, v2, and v1 would insert into a table that does not
    // exist yet.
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
    // Each call opens the same path, so a second Database sees what an earlier one committed.
    std::unique_ptr<Database> open() {
        return std::make_unique<Database>(
            DatabaseConfiguration{.path = folder_.file("store.db"), .readerCount = 1});
    }
    // The tests compare this list by position: identifiers come back in the order in which they
    // were recorded.
    Identifiers applied(Database& database) {
        return database.writeWithoutTransaction(
            [](Connection& db) { return Migrator::appliedIdentifiers(db); });
    }

    // As a fixture member it outlives the Database objects held by a test body, whose locals are
    // destroyed first.
    testing::TemporaryFolder folder_;
};

TEST_F(MigratorTest, runs_each_migration_once_in_registration_order) {
    const Migrator migrator = threeSteps();
    {
        // The inner scope closes this database before the file is opened again, so the second half
        // relies on what is on disk.
        auto database = open();
        EXPECT_EQ(migrator.migrate(*database), (Identifiers{"v2", "v10", "v1"}));
        EXPECT_EQ(applied(*database), (Identifiers{"v2", "v10", "v1"}));
    }
    auto reopened = open();
    // migrate returns only what this call applied, hence an empty list. Running v1 again would
    // also collide on the keys o1 and p1.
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
    // Records an identifier that threeSteps does not know. It must be tolerated, keep its place in
    // the list and not stop v10 and v1 from running. The VALUES clause names no columns, so it
    // relies on the bookkeeping table having exactly one.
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
    // The first statement of v3 succeeds and the second fails, because v2 already made owner.
    // Finding half gone afterwards therefore proves that the whole step was undone, not just the
    // failing statement.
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
    // The failed v3 was never recorded, so the same identifier may carry different SQL and still
    // runs.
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

    // A copy with one more step. The first four are recorded by now, so only orphan runs.
    Migrator breaking = migrator;
    breaking.registerMigration("orphan", "DELETE FROM owner");
    // The lambda is called on the spot and hands the error out by value. If nothing is thrown, it
    // returns an SQLITE_OK error, which makes the next expectation fail with a readable message.
    const auto error = [&] {
        try {
            breaking.migrate(*database);
        } catch (const DatabaseError& e) {
            return e;
        }
        return DatabaseError::sqlite(SQLITE_OK, "no failure");
    }();
    // With enforcement off the DELETE itself succeeds; the error comes from the check before
    // commit. It names pet because p1 still refers to the deleted o1.
    EXPECT_EQ(error.extendedResultCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    EXPECT_NE(error.message().find("pet"), std::string::npos) << error.message();
    EXPECT_EQ(database->read([](Connection& db) {
        return db.fetchValue<std::int64_t>("SELECT count(*) FROM owner");
    }),
              1);
    EXPECT_EQ(applied(*database).back(), "rebuild");
}

// Every table's rows and the schema's texts, to compare two databases by.
std::vector<std::string> contentsOf(Database& database) {
    return database.writeWithoutTransaction([](Connection& db) {
        std::vector<std::string> contents;
        // Sorting by type and name makes the result independent of the order in which objects were
        // created. The sql column is NULL for indexes SQLite makes itself, hence the optional.
        for (const auto& object : db.fetchAll("SELECT type, name, sql FROM sqlite_schema "
                                              "ORDER BY type, name")) {
            const auto name = object.get<std::string>("name");
            contents.push_back(object.get<std::string>("type") + " " + name + " " +
                               object.get<std::optional<std::string>>("sql").value_or(""));
            if (object.get<std::string>("type") == "table") {
                // Builds one text expression per table. quote() turns NULL into the word NULL,
                // which would otherwise blank the whole concatenation, and keeps text apart from
                // numbers: the pet row p2 becomes " 'p2' NULL".
                std::string values = "''";
                for (const auto& column :
                     db.fetchAll("SELECT name FROM pragma_table_info(?)", {name})) {
                    values += " || ' ' || quote(" + column.get<std::string>(0) + ")";
                }
                for (const auto& row :
                     db.fetchAll("SELECT " + values + " FROM \"" + name + "\" ORDER BY 1")) {
                    contents.push_back("  " + name + ":" + row.get<std::string>(0));
                }
            }
        }
        return contents;
    });
}

TEST_F(MigratorTest, a_new_database_gets_at_once_what_the_steps_leave) {
    // A child table made before its parent holds rows before the parent's
    // are written again; a trigger that writes on every insert must not
    // write twice; renamed and widened tables keep their final form.
    Migrator steps;
    // Both owners fire owner_arrives, so arrival ends with two rows; a remake that copied arrival
    // and let the trigger fire as well would leave four. The doubled quote in o''2 stores an
    // apostrophe, which the remaking statements have to escape again.
    steps
        .registerMigration("pets", "CREATE TABLE pet (id TEXT PRIMARY KEY, owner_id TEXT "
                                   "REFERENCES owner_v1(id))")
        .registerMigration("owners", R"sql(
            CREATE TABLE owner_v1 (id TEXT PRIMARY KEY);
            CREATE TABLE arrival (what TEXT);
            CREATE TRIGGER owner_arrives AFTER INSERT ON owner_v1
            BEGIN INSERT INTO arrival (what) VALUES (new.id); END;
            CREATE INDEX pet_by_owner ON pet(owner_id);
            CREATE VIEW pet_owner AS SELECT pet.id, owner_v1.id AS owner FROM pet JOIN owner_v1
                ON owner_v1.id = pet.owner_id;
        )sql")
        .registerMigration("rows", R"sql(
            INSERT INTO owner_v1 (id) VALUES ('o1'), ('o''2');
            INSERT INTO pet (id, owner_id) VALUES ('p1', 'o1'), ('p2', NULL);
        )sql")
        .registerMigration("rename", "ALTER TABLE owner_v1 RENAME TO owner")
        .registerMigration("widen", "ALTER TABLE owner ADD COLUMN weight REAL DEFAULT 1.5")
        .registerMigration("version", "PRAGMA user_version = 7");

    Database stepped(DatabaseConfiguration{.path = ":memory:", .readerCount = 1});
    steps.migrate(stepped);
    const auto statements = stepped.writeWithoutTransaction(
        [](Connection& db) { return Migrator::statementsRemaking(db); });

    auto database = open();
    Migrator fresh = steps;
    int asked = 0;
    // The callback returns a reference, so statements must live as long as fresh may call it. It
    // is set on a copy, and the counter shows when it is used.
    fresh.startFreshWith([&]() -> const std::vector<std::string>& {
        ++asked;
        return statements;
    });
    EXPECT_EQ(fresh.migrate(*database), steps.identifiers());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(contentsOf(*database), contentsOf(stepped));
    EXPECT_EQ(applied(*database), steps.identifiers());
    // user_version is not part of sqlite_schema, so contentsOf cannot see it and it needs its own
    // check.
    EXPECT_EQ(database->read([](Connection& db) {
        return db.fetchValue<std::int64_t>("PRAGMA user_version");
    }),
              7);
    // Once made, the database is only brought further step by step.
    EXPECT_TRUE(fresh.migrate(*database).empty());
    EXPECT_EQ(asked, 1);
}

TEST_F(MigratorTest, a_database_that_holds_anything_is_migrated_step_by_step) {
    auto database = open();
    // One unrelated table, with no bookkeeping at all, is enough to rule out the fresh start. Had
    // the callback been used, its empty list would have created none of the tables.
    database->writeWithoutTransaction(
        [](Connection& db) { db.execute("CREATE TABLE someone_elses (id TEXT)"); });
    Migrator migrator = threeSteps();
    bool asked = false;
    const std::vector<std::string> nothing;
    migrator.startFreshWith([&]() -> const std::vector<std::string>& {
        asked = true;
        return nothing;
    });
    EXPECT_EQ(migrator.migrate(*database), (Identifiers{"v2", "v10", "v1"}));
    EXPECT_FALSE(asked);
}

TEST(MigratorRegistration, refuses_an_identifier_twice) {
    Migrator migrator;
    migrator.registerMigration("v1", "SELECT 1");
    // The second SQL differs, so it is the identifier that counts, and the refusal comes at
    // registration, before any database is involved.
    EXPECT_THROW(migrator.registerMigration("v1", "SELECT 2"), DatabaseError);
}

} // namespace migrator_test

} // namespace rz
