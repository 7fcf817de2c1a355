/*
 * Checks how a store's manifest is written and read, the text form of a vault key, and how
 * settings and the active business are looked up. The tests that need a store each open their own
 * in memory, so they leave no files and share no state. Writes and reads go through the store's
 * writer in separate calls, so a later step sees what an earlier one stored. Small whole-second
 * times put records in a known order.
 */
#include "store/Store.h"

#include "TestingKeyring.h"
#include "records/Record.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace store_test {

using namespace std::chrono_literals;

// Counts seconds from the Unix epoch, so at(3) is 1970-01-01T00:00:03Z.
Instant at(std::int64_t seconds) {
    return Instant(std::chrono::seconds(seconds));
}

// The created time decides which business is the oldest, so tests pass 1, 2, 3 to set the order.
// The archived flag is set after create, which is not given it here.
EntityRecord business(std::string id, std::string name, bool archived, std::int64_t created) {
    EntityRecord record =
        EntityRecord::create(std::move(id), std::move(name), std::nullopt, "FR", Currency::eur(),
                             std::nullopt, 1, std::nullopt, std::nullopt, at(created));
    record.archived = archived;
    return record;
}

TEST(StoreManifestTest, manifest_round_trips_with_sorted_keys_escaped_slashes_and_no_nulls) {
    StoreManifest manifest;
    manifest.created = at(1740821400);
    // The slash in "a/b" is there to be escaped; the encoded text must hold a\/b.
    manifest.onboarding = StoreManifest::Onboarding{at(1740821460), {"mail", "a/b"}};
    // Given as bb before aa: the map orders its keys, and the encoded text has to keep that order.
    manifest.profiles = std::map<std::string, std::string>{{"bb", "owner"}, {"aa", "accountant:X"}};
    const std::string text = manifest.encode();
    // 1740821400 seconds comes out as 09:30:00 on 1 March 2025, in UTC and without a fraction. The
    // spaces around the colon are part of the expected format.
    EXPECT_NE(text.find("\"created\" : \"2025-03-01T09:30:00Z\""), std::string::npos) << text;
    EXPECT_NE(text.find("a\\/b"), std::string::npos);
    // Members that are not set are left out of the text, not written as null.
    EXPECT_EQ(text.find("null"), std::string::npos);
    EXPECT_EQ(text.find("bundle"), std::string::npos);
    EXPECT_LT(text.find("\"aa\""), text.find("\"bb\""));
    EXPECT_LT(text.find("\"created\""), text.find("\"formatVersion\""));
    EXPECT_EQ(StoreManifest::decode(text), manifest);
}

TEST(StoreManifestTest, manifest_with_fractional_seconds_or_missing_members_is_unreadable) {
    // In turn: a fraction in the time, no created, no formatVersion, a version given as a string,
    // no text at all, and an array in place of an object. Text that is not JSON must raise the
    // same DataCorrupted as JSON of the wrong shape.
    for (const char* text :
         {R"({"formatVersion":3,"created":"2025-03-01T09:30:00.5Z"})", R"({"formatVersion":3})",
          R"({"created":"2025-03-01T09:30:00Z"})",
          R"({"formatVersion":"3","created":"2025-03-01T09:30:00Z"})", "", "[]"}) {
        EXPECT_THROW(StoreManifest::decode(text), DataCorrupted) << text;
    }
}

TEST(StoreTest, raw_vault_key_is_x_quote_64_upper_hex_quote_and_depends_on_the_key) {
    const SymmetricKey key = SymmetricKey::generate();
    const std::string text = Store::rawVaultKey(key);
    // Two characters for x', 64 hex digits for a 32-byte key, and the closing quote: 2 + 64 + 1 =
    // 67.
    ASSERT_EQ(text.size(), 67u);
    EXPECT_EQ(text.substr(0, 2), "x'");
    EXPECT_EQ(text.back(), '\'');
    EXPECT_EQ(text.substr(2, 64).find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // The same key must give the same text on each call, and a different key a different one.
    EXPECT_EQ(Store::rawVaultKey(key), text);
    EXPECT_NE(Store::rawVaultKey(SymmetricKey::generate()), text);
}

TEST(StoreTest, store_in_memory_has_no_folder_keys_or_files) {
    const auto store = Store::inMemory();
    EXPECT_EQ(store->storeID(), "in-memory");
    EXPECT_FALSE(store->isEncrypted());
    // Asking whether a file exists answers false, while writing or reading one throws, as there is
    // no folder to hold it.
    EXPECT_FALSE(store->fileExists("originals/x"));
    const std::vector<std::uint8_t> bytes{1, 2};
    EXPECT_THROW(store->writeFile(bytes, "originals/x"), OriginalsError);
    EXPECT_THROW(store->readFile("originals/x"), OriginalsError);
    EXPECT_EQ(store->profile(), Profile::owner());
    EXPECT_TRUE(store->isOnboarded());
}

TEST(StoreSettingsTest, business_value_overrides_store_wide_value_which_serves_as_default) {
    const auto store = Store::inMemory();
    auto& db = store->writer();
    // The business has to be there first: a setting for an unknown one is refused by the database,
    // as the end of this test shows.
    db.write([](Connection& c) { Record::insert(c, business("b", "B", false, 1)); });
    // No business id means the value applies to the whole store.
    db.write([](Connection& c) { Store::setSetting("k", "1", std::nullopt, at(1), c); });
    db.read([](Connection& c) {
        // "b" has no value of its own yet, so the store-wide "1" is returned; a key set nowhere
        // gives nullopt.
        EXPECT_EQ(Store::setting("k", std::string("b"), c), "1");
        EXPECT_EQ(Store::setting("never", std::string("b"), c), std::nullopt);
        EXPECT_EQ(Store::setting("never", std::nullopt, c), std::nullopt);
    });
    db.write([](Connection& c) { Store::setSetting("k", "2", std::string("b"), at(2), c); });
    // Writing the same key for the same business again replaces the value and its time. That
    // leaves two rows for "k": the store-wide one and the one for "b".
    db.write([](Connection& c) { Store::setSetting("k", "3", std::string("b"), at(3), c); });
    db.read([](Connection& c) {
        EXPECT_EQ(Store::setting("k", std::string("b"), c), "3");
        EXPECT_EQ(Store::setting("k", std::nullopt, c), "1");
        EXPECT_EQ(c.fetchValue<std::int64_t>("SELECT count(*) FROM setting WHERE key = 'k'"), 2);
        EXPECT_EQ(c.fetchValue<std::string>("SELECT updated_at FROM setting WHERE entity_id = 'b'"),
                  "1970-01-01T00:00:03Z");
    });
    // No business "nobody" exists, so the write fails and does not leave a setting without an
    // owner.
    EXPECT_THROW(db.write([](Connection& c) {
        Store::setSetting("k", "4", std::string("nobody"), at(4), c);
    }),
                 DatabaseError);
}

TEST(StoreSettingsTest, active_business_defaults_to_oldest_not_archived_and_skips_deleted) {
    const auto store = Store::inMemory();
    auto& db = store->writer();
    // Looks the business up afresh on each call and turns an empty result into "none", so that
    // each step can compare plain text.
    auto active = [&] {
        return db.read([&](Connection& c) {
            const auto entity = store->activeEntity(c);
            return entity ? entity->id : std::string("none");
        });
    };
    EXPECT_EQ(active(), "none");
    db.write([](Connection& c) {
        // The oldest of the three but archived, so it is passed over while one that is not
        // archived remains: "newer", created at 2, wins over "newest", created at 3.
        Record::insert(c, business("old-archived", "A", true, 1));
        Record::insert(c, business("newer", "B", false, 2));
        Record::insert(c, business("newest", "C", false, 3));
    });
    EXPECT_EQ(active(), "newer");
    store->setActiveEntity("newest");
    EXPECT_EQ(active(), "newest");
    // Deleting the chosen business makes the lookup fall back to the default, but the stored
    // choice is not cleared: activeEntityID still returns "newest".
    db.write([](Connection& c) {
        c.execute("UPDATE entity SET deleted_at = '2025-01-01T00:00:00Z' WHERE id = 'newest'");
    });
    EXPECT_EQ(active(), "newer");
    EXPECT_EQ(store->activeEntityID(), "newest");
    // Now the two businesses left are both archived. The oldest of them is returned, so "none" is
    // kept for a store without any usable business.
    db.write([](Connection& c) { c.execute("UPDATE entity SET archived = 1 WHERE id = 'newer'"); });
    EXPECT_EQ(active(), "old-archived");
}

} // namespace store_test
} // namespace rz
