/*
 * Opens, unlocks and re-keys stores in real temporary folders and checks both the returned Store
 * and the files it leaves behind. A typical test opens an empty folder, which creates an encrypted
 * store, lets that Store go out of scope, changes manifest.json, vault.sqlite or the keyring, then
 * opens the folder again and looks at the outcome. What one open leaves for the next lies in the
 * folder, in the keyring passed in and in the preferences inside ThisComputer. Refusals are caught
 * by type through one helper, so that a test can compare the exact error. Two tests also use the
 * sqlite3 command-line program, which must be installed.
 */
#include "ChildProcess.h"
#include "TestingKeyring.h"
#include "records/DocumentIndex.h"
#include "records/Schema.h"
#include "store/Store.h"
#include "store/StoreTestValues.h"
#include "store/crypto/MemoryKEKStore.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace rz {
namespace store_opening_test {

using store_test::now;

// Builds the identity of the computer that opens the store. The identifier is the same at each
// call, so repeated opens count as one computer. Called without an argument it makes new, empty
// preferences, so nothing kept there by one open reaches the next; a test that needs this memory
// passes one shared object to each call.
ThisComputer computer(std::shared_ptr<Preferences> preferences = nullptr) {
    return {"aaaaaaaaaaaaaaaaaaaaaaaa",
            preferences ? preferences : std::make_shared<MemoryPreferences>()};
}

// Returns the whole file as text. A file that cannot be opened gives an empty string and no error,
// so the result alone does not tell a missing file from an empty one.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Replaces the file's content, or creates the file. The stream is a temporary that dies at the end
// of the statement, which flushes and closes it, so the next Store call reads the full text.
void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::trunc) << text;
}

// A key store whose saves fail, as when no Secret Service answers.
class RefusingKEKStore final : public KEKStore {
public:
    // Answers "no key" without an error, so the refusal shows only when something is saved.
    std::optional<SymmetricKey> load(std::string_view) override { return std::nullopt; }
    // Unlocking has to survive this throw and hand it on through keyringFailure().
    void save(const SymmetricKey&, std::string_view) override { throw StoreKeyError::keychain(-1); }
    void remove(std::string_view) noexcept override {}
};

// Runs the body and returns the Error it throws, by value, so a test can compare it once the
// handler is left. An exception of another type is not caught here and fails the test in the
// framework. If nothing is thrown there is no Error to return, so the function throws in its turn.
template <class Error, class Body>
Error thrown(Body&& body) {
    try {
        body();
    } catch (const Error& error) {
        return error;
    }
    // FAIL() returns without a value and so cannot be used in a function that returns one.
    // ADD_FAILURE records the failure and the throw below ends the test.
    ADD_FAILURE() << "nothing thrown";
    throw std::logic_error("nothing thrown");
}

// Only the open that creates the store offers the recovery key. The inner scope closes that first
// store, so the second open starts from what is on disk.
TEST(StoreOpeningTest, empty_folder_becomes_an_encrypted_store_with_a_recovery_key_once) {
    testing::TemporaryFolder folder;
    std::string created;
    {
        const auto store = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
        EXPECT_TRUE(store->createdRecoveryKey().has_value());
        EXPECT_TRUE(store->isEncrypted());
        for (std::string_view name : Store::folders) {
            EXPECT_TRUE(std::filesystem::is_directory(folder.path() / name)) << name;
        }
        EXPECT_TRUE(std::filesystem::exists(folder.path() / "vault.sqlite"));
        // Read back from disk, not asked of the store, so the manifest must already be written
        // when open returns.
        const StoreManifest manifest = StoreManifest::read(folder.path() / "manifest.json");
        EXPECT_EQ(manifest.formatVersion, 3);
        ASSERT_TRUE(manifest.encryption);
        EXPECT_EQ(manifest.encryption->vault, "sqlcipher4");
        EXPECT_EQ(store->storeID(), manifest.encryption->storeID);
        created = fileText(folder.path() / "manifest.json");
    }
    // The clock passed in is five hours later. The manifest must still hold the first time, so an
    // open that wrote its own time as the creation time would show here.
    const auto again = Store::open(folder.path(), testing::testingKeyring(), computer(),
                                   now() + std::chrono::hours(5));
    EXPECT_FALSE(again->createdRecoveryKey().has_value());
    EXPECT_EQ(StoreManifest::read(folder.path() / "manifest.json").created, now());
}

// Opening a store whose index predates the rows kept under their documents'
// rowids moves them there and asks once for the texts to be read again; a
// new store, or one already moved, asks nothing.
TEST(StoreOpeningTest, an_older_index_is_moved_under_its_documents_and_a_rebuild_asked_for_once) {
    testing::TemporaryFolder folder;
    // Counts the stored rebuild requests: 1 if the setting has a row, 0 if not. The presence of
    // the row is what matters, whatever value it holds.
    const auto due = [](Store& store) {
        return store.writer().read([](Connection& connection) {
            return connection
                .fetchValue<std::int64_t>("SELECT count(*) FROM setting WHERE key = ?",
                                          {DocumentIndex::rebuildDueSetting})
                .value_or(0);
        });
    };
    {
        const auto store = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
        EXPECT_EQ(due(*store), 0);
        // Turns the new store into an older one by hand: two documents, one index row under the
        // wrong rowid, and no record that the migration ran.
        store->writer().write([](Connection& connection) {
            connection.execute(
                "INSERT INTO entity (id, name, country, base_currency, created_at) VALUES "
                "('e1', 'Atelier', 'FR', 'EUR', '2025-03-01T09:30:00Z')");
            // Two documents are needed, so that the text of d2 can sit under a rowid that belongs
            // to another document.
            for (const char* id : {"d1", "d2"}) {
                connection.execute(
                    "INSERT INTO document (id, entity_id, kind, origin_kind, received_at, "
                    "created_at, updated_at) VALUES (?, 'e1', 'invoice', 'manual', "
                    "'2025-03-01T09:30:00Z', '2025-03-01T09:30:00Z', '2025-03-01T09:30:00Z')",
                    {id});
            }
            // d2's row where an insert without the rowid put it: under d1's.
            connection.execute("INSERT INTO document_fts (rowid, document_id, text) VALUES "
                               "((SELECT rowid FROM document WHERE id = 'd1'), 'd2', 'deux')");
            // Without this record the next open takes the migration as not yet done and runs it.
            connection.execute("DELETE FROM rizozazez_migration WHERE identifier = ?",
                               {Schema::documentIndexRekeying});
        });
    }
    {
        // Here the migration runs: it moves the text of d2 from the rowid of d1 to its own and
        // leaves one rebuild request.
        const auto store = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
        EXPECT_EQ(due(*store), 1);
        // An empty result means that the index check found nothing wrong. The text is then fetched
        // by its document, to show that the move kept "deux" and did not simply drop the row.
        EXPECT_TRUE(store->writer().read(DocumentIndex::check).empty());
        EXPECT_EQ(store->writer().read(
                      [](Connection& connection) { return DocumentIndex::text(connection, "d2"); }),
                  "deux");
        // Takes the request away as a finished rebuild would. A count of 1 after the next open
        // could then only come from the migration running a second time.
        store->writer().write([](Connection& connection) {
            connection.execute("DELETE FROM setting WHERE key = ?",
                               {DocumentIndex::rebuildDueSetting});
        });
    }
    const auto again = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    EXPECT_EQ(due(*again), 0);
}

TEST(StoreOpeningTest, every_connection_has_the_stores_page_cache) {
    testing::TemporaryFolder folder;
    const auto store = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    const auto cacheSize = [](Connection& connection) {
        return connection.fetchValue<std::int64_t>("PRAGMA cache_size");
    };
    // SQLite gives a cache size set in KiB as a negative number, while a positive one counts
    // pages; hence the minus sign.
    EXPECT_EQ(store->writer().write(cacheSize), -Store::pageCacheKiB);
    EXPECT_EQ(store->writer().read(cacheSize), -Store::pageCacheKiB);
}

// Looks at the vault from outside with a program that has no key, then reads the setting back
// through the store, so the refusal cannot come from a broken file. If sqlite3 is not installed,
// the shell's own message lacks the expected words and the test fails.
TEST(StoreOpeningTest, the_database_is_refused_by_sqlite3_and_opens_through_the_store) {
    testing::TemporaryFolder folder;
    {
        const auto store = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
        store->writer().write(
            [](Connection& c) { Store::setSetting("probe.value", "42", std::nullopt, now(), c); });
    }
    // popen passes on standard output only, so 2>&1 is needed to catch the error message as well.
    const std::string command = "sqlite3 '" + (folder.path() / "vault.sqlite").string() +
                                "' 'SELECT count(*) FROM sqlite_master;' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    // Reads to the end before pclose. A message longer than the buffer comes in pieces, which are
    // joined here.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    // pclose gives the exit status of the command, so a value other than 0 means that sqlite3
    // itself reported failure.
    EXPECT_NE(::pclose(pipe), 0);
    EXPECT_NE(output.find("not a database"), std::string::npos) << output;
    const auto store = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    EXPECT_EQ(store->writer().read(
                  [](Connection& c) { return Store::setting("probe.value", std::nullopt, c); }),
              "42");
}

// Each manifest lies alone in a new folder, so the refusal can only come from its text. That
// "originals" does not exist afterwards shows that the open stopped before it laid out the store's
// folders.
TEST(StoreOpeningTest, unreadable_or_newer_manifests_are_refused_before_any_key_work) {
    struct Case {
        const char* text;
        // True for a later format, which must be told apart from a manifest that cannot be read:
        // the first calls for a newer program, the second points to damage.
        bool newer;
    };
    // The first case is well formed but has version 4. The second has a supported version and is
    // refused for the fraction .250 in its time; the third has no creation time at all.
    const Case cases[] = {
        {R"({"formatVersion":4,"created":"2025-03-01T09:30:00Z"})", true},
        {R"({"formatVersion":3,"created":"2025-03-01T09:30:00.250Z"})", false},
        {R"({"formatVersion":3})", false},
        {"", false},
    };
    for (const Case& c : cases) {
        testing::TemporaryFolder folder;
        writeText(folder.path() / "manifest.json", c.text);
        const auto error = thrown<StoreError>(
            [&] { Store::open(folder.path(), testing::testingKeyring(), computer(), now()); });
        if (c.newer) {
            // The error carries the version found, 4, and then the highest one supported, 3.
            EXPECT_EQ(error, StoreError::newerStore(4, 3));
        } else {
            EXPECT_EQ(error, StoreError::unreadableManifest()) << c.text;
        }
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "originals")) << c.text;
    }
    testing::TemporaryFolder folder;
    // A directory in the manifest's place exists but cannot be read as a file. It must not be
    // taken for a missing manifest, which would start a new store in the folder.
    std::filesystem::create_directory(folder.path() / "manifest.json");
    EXPECT_EQ(thrown<StoreError>([&] {
                  Store::open(folder.path(), testing::testingKeyring(), computer(), now());
              }),
              StoreError::unreadableManifest());
}

// The absence of the encryption section is what makes a store plain; no key is looked for. The
// open also raises the version from 2 to 3 and writes the manifest back.
TEST(StoreOpeningTest,
     manifest_without_encryption_opens_a_plain_store_and_is_rewritten_as_format_3) {
    testing::TemporaryFolder folder;
    // The unknown member "extra" must not make the manifest unreadable.
    writeText(folder.path() / "manifest.json",
              R"({"formatVersion":2,"created":"2025-03-01T09:30:00Z","extra":1})");
    const auto store = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    EXPECT_FALSE(store->isEncrypted());
    // In an encrypted store the identifier stands in the encryption section. Here there is none,
    // and the store must still have an identifier of 16 characters.
    EXPECT_EQ(store->storeID().size(), 16u);
    const std::string text = fileText(folder.path() / "manifest.json");
    // The text is searched, not decoded, because a decoded manifest would not show whether the
    // absent section was left out or written as null.
    EXPECT_NE(text.find("\"formatVersion\" : 3"), std::string::npos);
    EXPECT_EQ(text.find("encryption"), std::string::npos);
    EXPECT_EQ(text.find("null"), std::string::npos);
}

TEST(StoreOpeningTest, encrypted_store_whose_manifest_lost_its_encryption_is_refused_here) {
    testing::TemporaryFolder folder;
    // One preferences object serves both opens, so what this computer keeps about the store from
    // the first is there for the second. The manifest alone cannot give the loss away, since one
    // without encryption is a valid plain store, as the test above shows.
    const auto preferences = std::make_shared<MemoryPreferences>();
    Store::open(folder.path(), testing::testingKeyring(), computer(preferences), now());
    // An attacker drops the encryption section and puts a plain database there.
    StoreManifest stripped;
    // A proper creation time is set, so that the refusal cannot be put down to a missing one.
    stripped.created = now();
    StoreManifest::write(stripped, folder.path() / "manifest.json");
    std::filesystem::remove(folder.path() / "vault.sqlite");
    EXPECT_EQ(thrown<StoreError>([&] {
                  Store::open(folder.path(), testing::testingKeyring(), computer(preferences),
                              now());
              }),
              StoreError::unreadableManifest());
}

// The manifest gives up the store's keys, by this computer's keyring or by
// the words, but the database opens under none of them: its file is
// damaged, and asking for the words again would not help.
TEST(StoreOpeningTest, a_vault_that_opens_under_none_of_the_stores_keys_is_told_as_damaged) {
    // Three kinds of damage, each on a new store: a valid database without encryption, 8192 bytes
    // that are no database, and the real vault with one byte changed.
    for (const std::string replacement : {"plain", "garbage", "salt"}) {
        testing::TemporaryFolder folder;
        // The Store is a temporary that is destroyed at the end of this statement, after the words
        // are copied out of it. The database is therefore closed before its file is changed below.
        const RecoveryKey words =
            *Store::open(folder.path(), testing::testingKeyring(), computer(), now())
                 ->createdRecoveryKey();
        const auto vault = folder.path() / "vault.sqlite";
        // SQLCipher keeps its salt in the first 16 bytes of the file. Changing the byte at offset
        // 5 alters the salt, so the pages no longer verify under the right key although they are
        // untouched.
        if (replacement == "salt") {
            std::fstream file(vault, std::ios::in | std::ios::out | std::ios::binary);
            file.seekg(5);
            // Reading moves the position on to 6, so it is set back to 5 before the write. XOR
            // with a value other than 0 gives a different byte whatever was there.
            const char byte = static_cast<char>(file.get());
            file.seekp(5);
            file.put(static_cast<char>(byte ^ 0x5a));
        } else {
            // The write-ahead log and shared-memory files go too, so nothing of the old database
            // lies beside the new file. Removing a file that is not there is no error.
            std::filesystem::remove(vault);
            std::filesystem::remove(folder.path() / "vault.sqlite-wal");
            std::filesystem::remove(folder.path() / "vault.sqlite-shm");
            if (replacement == "plain") {
                // If sqlite3 failed, the case would test a missing vault and not a plain one.
                ASSERT_EQ(
                    std::system(("sqlite3 '" + vault.string() + "' 'CREATE TABLE t(x);'").c_str()),
                    0);
            } else {
                writeText(vault, std::string(8192, 'z'));
            }
        }
        EXPECT_EQ(thrown<StoreError>([&] {
                      Store::open(folder.path(), testing::testingKeyring(), computer(), now());
                  }),
                  StoreError::vaultDamaged())
            << replacement;
        // With the key gone from the keyring, unlock has to get it through the words. It must come
        // to the same verdict and not blame the words, which are right.
        Store::forgetKey(folder.path(), testing::testingKeyring());
        EXPECT_EQ(thrown<StoreError>([&] {
                      Store::unlock(folder.path(), words, testing::testingKeyring(), computer(),
                                    now());
                  }),
                  StoreError::vaultDamaged())
            << replacement;
    }
    EXPECT_NE(StoreError::vaultDamaged().description().find("Restore the newest backup copy"),
              std::string::npos);
}

// Lists the manifest's temporaries in the folder by their name prefix, without going into
// subfolders. The directory gives them in no fixed order, so the callers compare with one name at
// most.
std::vector<std::string> temporariesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".manifest.json.tmp")) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// Shows whether a file was replaced. A write that renames a new file into place changes the inode
// even if the text is the same, which comparing contents would miss. If stat fails, the failure is
// recorded and the zeroed struct gives 0.
std::uint64_t inodeOf(const std::filesystem::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    return status.st_ino;
}

// An open that changes nothing writes nothing: it works on a full disk, and
// beside another program opening the same store. What a killed write left
// goes once it is old enough not to be another program's write under way.
TEST(StoreOpeningTest, an_open_that_changes_nothing_leaves_the_manifest_alone) {
    testing::TemporaryFolder folder;
    const auto manifestFile = folder.path() / "manifest.json";
    Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    const auto first = inodeOf(manifestFile);
    Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    EXPECT_EQ(inodeOf(manifestFile), first);

    // Version 2 gives the next open something to change, so this time it has to write the
    // manifest.
    StoreManifest older = StoreManifest::read(manifestFile);
    older.formatVersion = 2;
    StoreManifest::write(older, manifestFile);
    // Taken after the test's own write, so a different inode later can only come from the open.
    const auto written = inodeOf(manifestFile);
    writeText(folder.path() / ".manifest.json.tmp-killed", "{\"formatVer");
    // Dated an hour back, while the other temporary keeps the current time; age is what the open
    // has to tell them apart by. The clock is that of file_time_type, whose epoch need not be the
    // one of system_clock.
    std::filesystem::last_write_time(folder.path() / ".manifest.json.tmp-killed",
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::hours(1));
    writeText(folder.path() / ".manifest.json.tmp-fresh", "{");
    Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    EXPECT_NE(inodeOf(manifestFile), written);
    EXPECT_EQ(StoreManifest::read(manifestFile).formatVersion, Store::formatVersion);
    EXPECT_EQ(temporariesIn(folder.path()), std::vector<std::string>{".manifest.json.tmp-fresh"});
}

// Two programs on one store at the same moment (as after "Open it anyway"):
// their opens both succeed, and their writes of the manifest never put one
// another's half-written file in place.
TEST(StoreOpeningTest, two_programs_open_and_write_one_store_at_the_same_moment) {
    testing::TemporaryFolder folder;
    const auto manifestFile = folder.path() / "manifest.json";
    Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    // Runs the body in two child processes that start as close together as possible: each reports
    // that it is up and waits, and none is released before both have reported. A child ends with 0
    // once its body returns, and with 3 if the parent's signal does not come.
    const auto together = [&](const std::function<void(int)>& body) {
        std::vector<std::unique_ptr<testing::ChildProcess>> children;
        for (int which = 0; which < 2; ++which) {
            children.push_back(
                std::make_unique<testing::ChildProcess>([&, which](testing::ChildProcess& child) {
                    // The child reports before it waits. In the other order, parent and child
                    // would wait for each other.
                    child.tellParent();
                    if (!child.awaitParent()) {
                        return 3;
                    }
                    body(which);
                    return 0;
                }));
        }
        // Waiting and releasing are separate loops. Releasing each child as soon as it reports
        // would let the first run before the second is up.
        for (auto& child : children) {
            ASSERT_TRUE(child->awaitChild());
        }
        for (auto& child : children) {
            child->tellChild();
        }
        for (auto& child : children) {
            EXPECT_EQ(child->wait(), 0);
        }
    };
    // A clash depends on timing, so the opens are repeated; one round could pass by luck.
    for (int round = 0; round < 10; ++round) {
        together(
            [&](int) { Store::open(folder.path(), testing::testingKeyring(), computer(), now()); });
    }
    // Each process writes under its own number, 200 times, so both keep replacing the same file.
    // Checked afterwards are that it can be read, that no temporary is left and that the store
    // opens.
    together([&](int which) {
        for (int turn = 0; turn < 200; ++turn) {
            StoreManifest::update(manifestFile, [&](StoreManifest& manifest) {
                if (!manifest.profiles) {
                    manifest.profiles.emplace();
                }
                (*manifest.profiles)[std::to_string(which)] = "owner " + std::to_string(turn);
            });
        }
    });
    EXPECT_NO_THROW(StoreManifest::read(manifestFile));
    EXPECT_TRUE(temporariesIn(folder.path()).empty());
    EXPECT_NO_THROW(Store::open(folder.path(), testing::testingKeyring(), computer(), now()));
}

TEST(StoreOpeningTest, lost_key_is_locked_then_the_recovery_words_open_and_later_opens_need_none) {
    testing::TemporaryFolder folder;
    const RecoveryKey words =
        *Store::open(folder.path(), testing::testingKeyring(), computer(), now())
             ->createdRecoveryKey();
    Store::forgetKey(folder.path(), testing::testingKeyring());
    EXPECT_EQ(thrown<StoreKeyError>([&] {
                  Store::open(folder.path(), testing::testingKeyring(), computer(), now());
              }).errorCase(),
              StoreKeyError::Case::locked);

    // Kept as text, to show that an unlock with the wrong words leaves the manifest as it was.
    const std::string before = fileText(folder.path() / "manifest.json");
    EXPECT_EQ(thrown<StoreKeyError>([&] {
                  // A generated key is well formed but belongs to no store, so it is refused for
                  // not matching and not for its form.
                  Store::unlock(folder.path(), RecoveryKey::generate(), testing::testingKeyring(),
                                computer(), now());
              }).errorCase(),
              StoreKeyError::Case::wrongRecoveryKey);
    EXPECT_EQ(fileText(folder.path() / "manifest.json"), before);

    const auto unlocked =
        Store::unlock(folder.path(), words, testing::testingKeyring(), computer(), now());
    EXPECT_TRUE(unlocked->isEncrypted());
    // No failure means that the keyring took the key back, which the open on the next line depends
    // on, as it is given no words.
    EXPECT_FALSE(unlocked->keyringFailure());
    EXPECT_NO_THROW(Store::open(folder.path(), testing::testingKeyring(), computer(), now()));
}

TEST(StoreOpeningTest, recovery_words_open_the_store_for_this_session_when_the_keyring_refuses) {
    testing::TemporaryFolder folder;
    const RecoveryKey words =
        *Store::open(folder.path(), testing::testingKeyring(), computer(), now())
             ->createdRecoveryKey();
    const std::string before = fileText(folder.path() / "manifest.json");
    // Only the unlock uses this keyring. The store was created with a working one, so its words
    // and manifest are in order.
    const StoreKeyring refusing{std::make_shared<RefusingKEKStore>(), testing::fastScrypt};
    const auto store = Store::unlock(folder.path(), words, refusing, computer(), now());
    ASSERT_TRUE(store->keyringFailure());
    EXPECT_EQ(store->keyringFailure()->errorCase(), StoreKeyError::Case::keychain);
    // Writing a file and reading it back shows that the session has its keys, though the keyring
    // kept none.
    const std::vector<std::uint8_t> content{1, 2, 3};
    store->writeFile(content, "derived/x.bin");
    EXPECT_EQ(store->readFile("derived/x.bin"), content);
    // The encryption section must not change: a seal for a key that the keyring did not keep would
    // be of no use. Only this section is compared, so the test does not bind the rest of the
    // manifest.
    EXPECT_EQ(StoreManifest::read(folder.path() / "manifest.json").encryption,
              StoreManifest::decode(before).encryption);
}

// The owner's computer and the accountant's, each with its own keyring: the
// words are asked once on each, however often the store goes between them.
// Unlocking on the second used to replace the first's seal, which then
// asked for the words again, and so on at every switch.
TEST(StoreOpeningTest, two_computers_open_one_store_in_turn_with_the_words_once_each) {
    testing::TemporaryFolder folder;
    // Each keyring has its own memory, so a key saved in one is not found in the other.
    const StoreKeyring first{std::make_shared<MemoryKEKStore>(), testing::fastScrypt};
    const StoreKeyring second{std::make_shared<MemoryKEKStore>(), testing::fastScrypt};
    const ThisComputer secondComputer{"bbbbbbbbbbbbbbbbbbbbbbbb",
                                      std::make_shared<MemoryPreferences>()};
    const RecoveryKey words =
        *Store::open(folder.path(), first, computer(), now())->createdRecoveryKey();
    EXPECT_EQ(thrown<StoreKeyError>([&] {
                  Store::open(folder.path(), second, secondComputer, now());
              }).errorCase(),
              StoreKeyError::Case::locked);
    Store::unlock(folder.path(), words, second, secondComputer, now());
    // The first computer opens again after the second has unlocked, and the second after the
    // first, so a seal pushed out by the other would show as a locked store.
    for (int round = 0; round < 2; ++round) {
        EXPECT_NO_THROW(Store::open(folder.path(), first, computer(), now()));
        EXPECT_NO_THROW(Store::open(folder.path(), second, secondComputer, now()));
    }

    // A rotation on the first seals the new key for it alone: the second
    // needs the words once more, and is told so through the count.
    {
        const auto store = Store::open(folder.path(), first, computer(), now());
        // The rotation takes two calls: the first needs the words, the second carries it to its
        // end and returns true here.
        store->beginKeyRotation(words, first, now());
        ASSERT_TRUE(store->continueKeyRotation(first, {}));
        // Before the rotation there were two seals, one for each computer. One was dropped, and
        // the manifest read below holds the other.
        EXPECT_EQ(store->sealsDroppedByRotation(), 1U);
    }
    const auto encryption = *StoreManifest::read(folder.path() / "manifest.json").encryption;
    EXPECT_EQ(encryption.keychainSeals.size(), 1U);
    EXPECT_NO_THROW(Store::open(folder.path(), first, computer(), now()));
    EXPECT_EQ(thrown<StoreKeyError>([&] {
                  Store::open(folder.path(), second, secondComputer, now());
              }).errorCase(),
              StoreKeyError::Case::locked);
    // The same words still unlock: the rotation changed the key, not the recovery key.
    Store::unlock(folder.path(), words, second, secondComputer, now());
    EXPECT_NO_THROW(Store::open(folder.path(), first, computer(), now()));
    // A rotation with no other computer drops nothing.
    testing::TemporaryFolder other;
    const auto single = Store::open(other.path(), first, computer(), now());
    single->beginKeyRotation(*single->createdRecoveryKey(), first, now());
    ASSERT_TRUE(single->continueKeyRotation(first, {}));
    EXPECT_EQ(single->sealsDroppedByRotation(), 0U);
}

TEST(StoreOpeningTest, a_new_recovery_key_replaces_the_old_words) {
    testing::TemporaryFolder folder;
    const auto store = Store::open(folder.path(), testing::testingKeyring(), computer(), now());
    const RecoveryKey old = *store->createdRecoveryKey();
    const RecoveryKey fresh = store->replaceRecoveryKey(testing::testingKeyring());
    // Read from disk while the store is still open, so the replacement must be written by the time
    // replaceRecoveryKey returns. The section is copied, since the manifest it comes from is a
    // temporary.
    const auto encryption = *StoreManifest::read(folder.path() / "manifest.json").encryption;
    EXPECT_FALSE(encryption.accepts(old));
    EXPECT_TRUE(encryption.accepts(fresh));
}

// Keeps keys in memory and counts the removals asked of it.
class CountingKEKStore final : public KEKStore {
public:
    std::optional<SymmetricKey> load(std::string_view storeID) override {
        return inner_.load(storeID);
    }
    void save(const SymmetricKey& key, std::string_view storeID) override {
        inner_.save(key, storeID);
    }
    // Counts calls, not effects: a removal for an identifier without a key counts too. That lets a
    // test prove that no removal was even tried.
    void remove(std::string_view storeID) noexcept override {
        ++removals;
        inner_.remove(storeID);
    }
    int removals = 0;

private:
    MemoryKEKStore inner_;
};

TEST(StoreOpeningTest, forgetting_a_key_of_a_folder_without_encrypted_store_changes_nothing) {
    testing::TemporaryFolder root;
    // Held by its own type as well as inside the keyring, so the test can read the count later.
    const auto kek = std::make_shared<CountingKEKStore>();
    const StoreKeyring keyring{kek, testing::fastScrypt};
    // Another store's key, which must stay.
    const auto other = Store::open(root.path() / "other", keyring, computer(), now());
    const std::string otherID = other->storeID();

    const std::filesystem::path empty = root.path() / "empty";
    std::filesystem::create_directories(empty);
    const std::filesystem::path missing = root.path() / "missing";
    const std::filesystem::path plain = root.path() / "plain";
    std::filesystem::create_directories(plain);
    StoreManifest unencrypted;
    unencrypted.created = now();
    StoreManifest::write(unencrypted, plain / "manifest.json");
    const std::string plainManifest = fileText(plain / "manifest.json");
    const std::filesystem::path damaged = root.path() / "damaged";
    std::filesystem::create_directories(damaged);
    // JSON cut short, so no store identifier can be read from it.
    writeText(damaged / "manifest.json", "{\"formatVersion\": 3");

    // The count is checked after each folder, so a failure names the folder that caused it.
    for (const auto& folder : {empty, missing, plain, damaged}) {
        Store::forgetKey(folder, keyring);
        EXPECT_EQ(kek->removals, 0) << folder;
    }
    // Forgetting must not create anything either: the empty folder stays empty and the missing one
    // stays missing.
    EXPECT_TRUE(std::filesystem::is_empty(empty));
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(fileText(plain / "manifest.json"), plainManifest);
    EXPECT_EQ(fileText(damaged / "manifest.json"), "{\"formatVersion\": 3");
    EXPECT_TRUE(kek->load(otherID).has_value());
    EXPECT_NO_THROW(Store::open(root.path() / "other", keyring, computer(), now()));

    // The same call on the encrypted store does remove its key, and only that.
    Store::forgetKey(root.path() / "other", keyring);
    EXPECT_EQ(kek->removals, 1);
    EXPECT_FALSE(kek->load(otherID).has_value());
}

} // namespace store_opening_test
} // namespace rz
