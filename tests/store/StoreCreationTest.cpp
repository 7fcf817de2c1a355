/*
 * Makes stores in a temporary folder and interrupts, spoils or refuses their creation, then opens
 * the same folder again to see what became of it. In the main test a child process kills itself at
 * a chosen creation step, and the parent carries on from the files and keys left on disk. Keys are
 * kept as files for that reason: they outlive the child and can be listed. Throughout, the
 * manifest decides whether a folder counts as a store.
 */
#include "ChildProcess.h"
#include "FastScrypt.h"
#include "FileKEKStore.h"
#include "store/Store.h"
#include "store/StoreTestValues.h"
#include "support/TemporaryFolder.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace store_creation_test {

namespace fs = std::filesystem;

using store_test::computer;
using store_test::now;
using store_test::onDisk;
using testing::FileKEKStore;

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Lists the top level only; sorting into a set makes the result independent of the order in which
// the file system returns entries.
std::set<std::string> entriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// What a whole store's folder holds once it is closed.
std::set<std::string> wholeStoreEntries() {
    std::set<std::string> names{"manifest.json", "vault.sqlite"};
    for (std::string_view name : Store::folders) {
        // A nested folder counts by its first part, so exports/outbox gives exports. Without a
        // slash find() returns npos and the whole name is kept. The set absorbs repeats.
        names.insert(std::string(name.substr(0, name.find('/'))));
    }
    return names;
}

// The members are initialised in the order they are declared, and each one uses those above it:
// folder and keys need root, keyring needs keys. Keep that order.
class StoreCreationTest : public ::testing::Test {
protected:
    testing::TemporaryFolder root;
    fs::path folder = root.path() / "store";
    std::shared_ptr<FileKEKStore> keys = std::make_shared<FileKEKStore>(root.path() / "keyring");
    StoreKeyring keyring{keys, testing::fastScrypt};

    std::shared_ptr<Store> open(const Store::CreationObserver& observer = {}) {
        return Store::open(folder, keyring, computer(), now(), observer);
    }
    // Needs a manifest with an encryption part on disk; call it only once the file is known to
    // exist.
    std::string storeIDOnDisk() const {
        return StoreManifest::read(folder / "manifest.json").encryption->storeID;
    }
};

// Where the child making the store kills itself, and whether a store is
// there afterwards (its manifest was written).
struct Stop {
    const char* name;
    Store::CreationStep step;
    bool storeStays;
};

// GoogleTest finds this by its name and uses it to print the parameter, so a failure shows the
// stop by name instead of raw bytes.
void PrintTo(const Stop& stop, std::ostream* out) {
    *out << stop.name;
}

// The last column turns true once the manifest is written. From there on the next open has to
// finish the child's store, even if its database is not yet in place; before that it makes a new
// one.
const Stop stops[] = {
    {"with_the_keys_in_memory", Store::CreationStep::keysMade, false},
    {"with_the_database_started", Store::CreationStep::vaultStarted, false},
    {"with_the_database_made", Store::CreationStep::vaultMade, false},
    {"with_the_creation_marked", Store::CreationStep::creationMarked, false},
    {"with_the_key_saved", Store::CreationStep::keySaved, false},
    {"with_the_manifest_written", Store::CreationStep::manifestWritten, true},
    {"with_the_database_in_place", Store::CreationStep::vaultInPlace, true},
    {"with_the_store_open", Store::CreationStep::opened, true},
};

class StoreCreationInterruption : public StoreCreationTest,
                                  public ::testing::WithParamInterface<Stop> {};

TEST_P(StoreCreationInterruption, a_creation_killed_there_leaves_no_store_or_a_whole_one) {
    const Stop& stop = GetParam();
    {
        testing::ChildProcess child([&](testing::ChildProcess&) {
            open([&](Store::CreationStep step) {
                // SIGKILL can't be caught, so no destructor or cleanup runs in the child, and what
                // is on disk is just what the steps so far have written.
                if (step == stop.step) {
                    ::raise(SIGKILL);
                }
            });
            // Reached only if the chosen step never came; the child then ends normally and the
            // check on wait() below fails.
            return 0;
        });
        ASSERT_EQ(child.wait(), -SIGKILL) << "the child was not killed";
    }
    // Early stops leave no key and later ones leave one. More than one would mean that a single
    // creation had saved several.
    EXPECT_LE(keys->storeIDs().size(), 1u);
    // Has to hold before the next line, which reads the manifest whenever the stop says there is
    // one.
    ASSERT_EQ(fs::exists(folder / "manifest.json"), stop.storeStays);
    const std::optional<std::string> stayed =
        stop.storeStays ? std::optional(storeIDOnDisk()) : std::nullopt;

    // Both outlive the block below, because the store must be closed before its folder is listed
    // and opened again.
    std::string id;
    std::optional<RecoveryKey> words;
    {
        const auto store = open();
        id = store->storeID();
        if (stayed) {
            EXPECT_EQ(id, *stayed) << "the store the child made is the one that opens";
        }
        // Whether made now or finished now, the store comes with words to show:
        // those of the cut-short creation were never shown.
        ASSERT_TRUE(store->createdRecoveryKey().has_value());
        words = store->createdRecoveryKey();
        EXPECT_TRUE(store->isEncrypted());
        EXPECT_TRUE(store->madeOn().has_value());
        store->writer().write([](Connection& connection) {
            Store::setSetting("test.kept", "\"yes\"", std::nullopt, now(), connection);
        });
    }
    // No key of an abandoned attempt stays behind.
    EXPECT_EQ(keys->storeIDs(), std::set<std::string>{id});
    EXPECT_EQ(entriesOf(folder), wholeStoreEntries());

    {
        const auto store = open();
        EXPECT_EQ(store->storeID(), id);
        // The words come only with the open that completes the store; later opens have none to
        // show.
        EXPECT_FALSE(store->createdRecoveryKey().has_value());
        EXPECT_EQ(store->writer().read([](Connection& connection) {
            return Store::setting("test.kept", std::nullopt, connection);
        }),
                  "\"yes\"");
    }
    EXPECT_EQ(keys->storeIDs(), std::set<std::string>{id});

    // The words handed out open the store where its key is not kept.
    const StoreKeyring elsewhere{std::make_shared<FileKEKStore>(root.path() / "elsewhere"),
                                 testing::fastScrypt};
    const auto unlocked = Store::unlock(folder, *words, elsewhere, computer(), now());
    EXPECT_EQ(unlocked->writer().read([](Connection& connection) {
        return Store::setting("test.kept", std::nullopt, connection);
    }),
              "\"yes\"");
}

INSTANTIATE_TEST_SUITE_P(StoreCreation, StoreCreationInterruption, ::testing::ValuesIn(stops),
                         [](const ::testing::TestParamInfo<Stop>& stop) {
                             return std::string(stop.param.name);
                         });

TEST_F(StoreCreationTest, a_database_without_manifest_is_set_aside_and_a_new_store_made) {
    std::set<std::string> ids;
    std::vector<std::vector<std::uint8_t>> books;
    for (int round = 0; round < 3; ++round) {
        {
            const auto store = open();
            EXPECT_TRUE(store->createdRecoveryKey().has_value());
            ids.insert(store->storeID());
        }
        // The first two rounds keep a copy of the database and take away the manifest, so the next
        // open meets a database without one. The third leaves its store whole.
        if (round < 2) {
            books.push_back(onDisk(folder / "vault.sqlite"));
            fs::remove(folder / "manifest.json");
        }
    }
    // Each round made a store with an id of its own; none took over the database it found.
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(onDisk(folder / "vault.sqlite.set-aside-20250301T093000Z"), books[0]);
    // The clock is fixed, so both databases get the same time in their names. The second takes -2
    // instead of overwriting the first.
    EXPECT_EQ(onDisk(folder / "vault.sqlite.set-aside-20250301T093000Z-2"), books[1]);
    // The keys of stores that lost their manifest stay: they open the books
    // set aside once the manifest is restored from a backup.
    EXPECT_EQ(keys->storeIDs(), ids);
}

TEST_F(StoreCreationTest, a_database_set_aside_in_part_joins_its_companions_there) {
    fs::create_directories(folder);
    // A stop came after the write-ahead log was moved and before the database.
    const std::string earlier = "vault.sqlite.set-aside-20250101T080000Z";
    // Each stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before open() runs.
    std::ofstream(folder / "vault.sqlite") << "books";
    std::ofstream(folder / (earlier + "-wal")) << "their last commits";
    open();
    // The database takes the earlier name, not one with today's time: SQLite looks for a log under
    // the database's own name plus -wal, so the two must keep matching or the last commits are
    // lost.
    EXPECT_EQ(onDisk(folder / earlier), bytesOf("books"));
    EXPECT_EQ(onDisk(folder / (earlier + "-wal")), bytesOf("their last commits"));
    EXPECT_FALSE(fs::exists(folder / "vault.sqlite.set-aside-20250301T093000Z"));
}

// Saves nothing: every save is refused.
class RefusingKEKStore final : public KEKStore {
public:
    std::optional<SymmetricKey> load(std::string_view) override { return std::nullopt; }
    void save(const SymmetricKey&, std::string_view) override { throw StoreKeyError::keychain(-1); }
    void remove(std::string_view) noexcept override {}
};

TEST_F(StoreCreationTest, the_outbox_of_a_new_store_is_private_to_the_user) {
    open();
    // The mask leaves only the read, write and execute bits, so special bits on the folder can't
    // upset the comparison. The owner has all three, group and others none.
    EXPECT_EQ(fs::status(folder / "exports/outbox").permissions() & fs::perms::all,
              fs::perms::owner_all);
}

TEST_F(StoreCreationTest, a_creation_that_fails_leaves_nothing_and_the_next_one_starts_afresh) {
    const StoreKeyring refusing{std::make_shared<RefusingKEKStore>(), testing::fastScrypt};
    // The database and keys are made before the refusal comes, so this failure strikes with work
    // already under way.
    EXPECT_THROW(Store::open(folder, refusing, computer(), now()), StoreKeyError);
    std::set<std::string> expected;
    for (std::string_view name : Store::folders) {
        expected.insert(std::string(name.substr(0, name.find('/'))));
    }
    // Just the empty-named shelves of a store remain, with neither manifest nor database, so the
    // next open sees no store here.
    EXPECT_EQ(entriesOf(folder), expected);

    const auto store = open();
    EXPECT_TRUE(store->createdRecoveryKey().has_value());
    // The same folder now opens with a keyring that saves, and the only key in it is that of the
    // new store.
    EXPECT_EQ(keys->storeIDs(), std::set<std::string>{store->storeID()});
}

} // namespace store_creation_test
} // namespace rz
