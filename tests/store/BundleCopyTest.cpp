/*
 * Checks what marking a store as a bundle copy does to its two halves: the manifest on disk, which
 * holds the copy's details and the profiles, and the SQLite triggers, which refuse changes to the
 * books. The Copy fixture builds a real store in a temporary folder and fills it by raw SQL before
 * any marking, because the triggers would refuse some of those rows afterwards. The tests then
 * mark the store and read the result back through the library, the manifest file and the text of
 * database errors. A store in memory is the counterpart: marking it must leave no trace.
 */
#include "store/BundleCopy.h"

#include "TestingKeyring.h"
#include "store/Business.h"
#include "store/StoreTestValues.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace rz {
namespace bundle_copy_test {

namespace fs = std::filesystem;

using store_test::now;

// Derived from the machine name once and then handed to the store at creation, so the profile that
// marking writes can be looked up under the same key.
const std::string accountantKey = ThisComputer::keyFor("accountant-machine");

// The hash is 64 characters long, the length of a SHA-256 in hex. The time lies an hour after
// now(), so it can't be confused with the store's creation time when the whole struct is compared.
const BundleCopyInfo info{"Atelier Nord 2025-02.rzbundle", std::string(64, 'a'),
                          now() + std::chrono::hours(1), "Atelier Nord", "February 2025"};

// A store built on the accountant's computer, as the bundle opener builds
// one, with one row in each guarded table.
class Copy {
public:
    Copy() {
        store_ = Business::create(folder_.path(),
                                  {"Atelier Nord", std::nullopt, "FR", Currency::eur(), false,
                                   std::nullopt, 1, "en"},
                                  testing::testingKeyring(),
                                  {accountantKey, std::make_shared<MemoryPreferences>()}, now())
                     .first;
        // The id is generated on creation, so it is read back here; the store holds a single
        // business at this point, which makes front() unambiguous.
        entity = Business::all(*store_).front().id;
        sql("INSERT INTO period (id, entity_id, kind, start_date, end_date) VALUES ('p1', ?, "
            "'month', '2025-02-01', '2025-02-28')",
            {entity});
        // This row and the field below must go in before marking, since inserts into both tables
        // are refused from then on.
        sql("INSERT INTO document (id, entity_id, kind, status, origin_kind, received_at, "
            "created_at, updated_at) VALUES ('d1', ?, 'receipt', 'needs_review', 'manual', "
            "'2025-02-03T00:00:00Z', '2025-02-03T00:00:00Z', '2025-02-03T00:00:00Z')",
            {entity});
        sql("INSERT INTO field (id, document_id, name, value_text, confidence, method, "
            "created_at) VALUES ('f1', 'd1', 'vendor', 'Papeterie', 0.9, 'parser', "
            "'2025-02-03T00:00:00Z')");
        // Neither of these two keys belongs to this computer. Starting from foreign entries lets a
        // test show that marking replaces the whole map instead of adding to it.
        StoreManifest::update(folder_.path() / "manifest.json", [](StoreManifest& manifest) {
            manifest.profiles = std::map<std::string, std::string>{
                {ThisComputer::keyFor("owner-machine"), "owner"},
                {ThisComputer::keyFor("another-machine"), "accountant:Sam"}};
        });
    }

    Store& store() { return *store_; }
    fs::path manifest() const { return folder_.path() / "manifest.json"; }

    void sql(std::string_view statement, const Arguments& arguments = {}) {
        store_->writer().write(
            [&](Connection& connection) { connection.execute(statement, arguments); });
    }
    // The message of the failure a write ends with; empty when it succeeds.
    std::string refusal(std::string_view statement) {
        // Only a DatabaseError becomes text; any other exception escapes and fails the test that
        // called.
        try {
            sql(statement);
        } catch (const DatabaseError& error) {
            return error.message();
        }
        return {};
    }

    std::string entity;

private:
    // Declared before the store so that it is destroyed after it: the fixture lets go of the store
    // before its folder is removed.
    testing::TemporaryFolder folder_;
    std::shared_ptr<Store> store_;
};

TEST(BundleCopyTest, marking_makes_this_computer_the_only_profile_an_accountant_and_no_owner) {
    Copy copy;
    EXPECT_EQ(copy.store().profile(), Profile::owner()) << "made here, so the owner's until marked";
    EXPECT_EQ(bundleCopy(copy.store()), std::nullopt);
    markAsBundleCopy(copy.store(), info, "Nadia Benali");
    EXPECT_EQ(bundleCopy(copy.store()), info);
    EXPECT_EQ(copy.store().madeOn(), std::nullopt);
    EXPECT_EQ(copy.store().profile(), Profile::accountant("Nadia Benali"));
    const auto manifest = StoreManifest::read(copy.manifest());
    EXPECT_EQ(manifest.profiles,
              (std::map<std::string, std::string>{{accountantKey, "accountant:Nadia Benali"}}));
    // A freshly generated recovery key doesn't help either: the way back to the owner profile is
    // closed on a copy.
    EXPECT_THROW(copy.store().changeProfile(Profile::owner(), RecoveryKey::generate()),
                 ProfileFailure);
}

// Row triggers in SQLite fire once per affected row, so an UPDATE that matches nothing would pass
// unnoticed. The fixture's period, document and field rows are what give these statements
// something to hit.
TEST(BundleCopyTest, the_triggers_refuse_every_change_to_the_books_and_let_the_rest_pass) {
    Copy copy;
    markAsBundleCopy(copy.store(), info, "Nadia Benali");
    const std::string refused(bundleCopyRefusal);
    const struct {
        const char* statement;
        bool refused;
    } cases[] = {
        {"INSERT INTO document (id, entity_id, kind, origin_kind, received_at, created_at, "
         "updated_at) SELECT 'd2', entity_id, kind, origin_kind, received_at, created_at, "
         "updated_at FROM document WHERE id = 'd1'",
         true},
        {"DELETE FROM document WHERE id = 'd1'", true},
        {"UPDATE document SET status = 'rejected'", true},
        {"UPDATE document SET kind = 'invoice'", true},
        {"UPDATE document SET total_minor = 1200", true},
        {"UPDATE document SET counterparty_name = 'Other'", true},
        {"UPDATE document SET frozen = 1", true},
        {"UPDATE document SET rate_to_base = '1'", true},
        {"INSERT INTO field (id, document_id, name, value_text, confidence, method, created_at) "
         "VALUES ('f2', 'd1', 'vendor', 'X', 1, 'user', '2025-02-04T00:00:00Z')",
         true},
        {"UPDATE period SET status = 'closed'", true},
        {"UPDATE period SET last_seq = 4", true},
        {"INSERT INTO source (id, entity_id, kind, display_name, created_at) SELECT 's1', id, "
         "'manual', 'Manual', '2025-02-01T00:00:00Z' FROM entity",
         true},
        {"UPDATE entity SET name = 'Renamed'", true},
        {"UPDATE entity SET archived = 1", true},
        {"UPDATE entity SET accountant_may_close = 0", true},
        {"UPDATE entity SET deleted_at = '2025-02-01T00:00:00Z'", true},
        {"INSERT INTO annotation (id, document_id, author, role, text, created_at) VALUES "
         "('a1', 'd1', 'Nadia', 'accountant', 'Missing page?', '2025-02-05T00:00:00Z')",
         false},
        {"UPDATE document SET notes = 'seen', thumb_path = 'derived/t.png'", false},
        {"INSERT INTO period (id, entity_id, kind, start_date, end_date) SELECT 'p2', id, "
         "'month', '2025-03-01', '2025-03-31' FROM entity",
         false},
        {"DELETE FROM field WHERE id = 'f1'", false},
        {"UPDATE entity SET colour = 'teal'", false},
    };
    // All cases run in order on one marked store. Refused statements change nothing, so d1 is
    // still there for the annotation after the attempt to delete it, while permitted ones stay in
    // effect for the cases that follow.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.statement);
        EXPECT_EQ(copy.refusal(entry.statement), entry.refused ? refused : "");
    }
}

TEST(BundleCopyTest, marking_twice_fails_at_the_triggers_and_keeps_the_first_manifest) {
    Copy copy;
    markAsBundleCopy(copy.store(), info, "Nadia Benali");
    BundleCopyInfo other = info;
    // Only the name differs from the first marking, which is enough for the comparison below to
    // notice if the second one had reached the manifest.
    other.name = "Other.rzbundle";
    try {
        markAsBundleCopy(copy.store(), other, "Someone Else");
        ADD_FAILURE() << "marked twice";
    } catch (const DatabaseError& error) {
        // The error names a trigger that the first marking already created. The second attempt
        // therefore stops in the database, and the manifest keeps the first info and the first
        // accountant.
        EXPECT_NE(error.message().find("bundle_copy_no_new_document"), std::string::npos)
            << error.message();
    }
    EXPECT_EQ(bundleCopy(copy.store()), info);
    EXPECT_EQ(copy.store().profile(), Profile::accountant("Nadia Benali"));
}

TEST(BundleCopyTest, a_blank_accountant_name_is_stored_as_it_comes) {
    Copy copy;
    markAsBundleCopy(copy.store(), info, "");
    // Nothing is trimmed, replaced or rejected: an empty name leaves just the prefix. at() throws
    // if the entry is missing, so its presence is checked as well.
    EXPECT_EQ(StoreManifest::read(copy.manifest()).profiles->at(accountantKey), "accountant:");
}

TEST(BundleCopyTest, a_bundle_member_missing_any_key_makes_the_store_no_copy) {
    Copy copy;
    markAsBundleCopy(copy.store(), info, "Nadia Benali");
    std::stringstream text;
    text << std::ifstream(copy.manifest()).rdbuf();
    const auto marked = nlohmann::json::parse(text.str());
    for (const char* key : {"name", "sha256", "openedAt", "business", "period"}) {
        SCOPED_TRACE(key);
        // Each round starts from the intact manifest, so exactly one key is missing at a time and
        // no earlier removal can explain the result.
        auto json = marked;
        json["bundle"].erase(key);
        // The temporary stream is closed at the end of this statement, so the shortened file is
        // complete before bundleCopy looks at it. The triggers are still in the database, which
        // shows that the answer depends on the manifest and not on them.
        std::ofstream(copy.manifest(), std::ios::trunc) << json.dump(2);
        EXPECT_EQ(bundleCopy(copy.store()), std::nullopt);
    }
}

TEST(BundleCopyTest, a_store_in_memory_is_never_marked) {
    const auto store = Store::inMemory();
    EXPECT_NO_THROW(markAsBundleCopy(*store, info, "Nadia Benali"));
    EXPECT_EQ(bundleCopy(*store), std::nullopt);
    // Asks SQLite's own schema table, so a trigger left behind would be counted even though
    // bundleCopy reports no copy.
    EXPECT_EQ(store->writer().read([](Connection& connection) {
        return connection.fetchValue<std::int64_t>(
            "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'bundle%'");
    }),
              0);
}

} // namespace bundle_copy_test
} // namespace rz
