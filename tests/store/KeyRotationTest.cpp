/*
 * Rotates the key of encrypted stores and checks that files, database, manifest and keyring end up
 * agreeing on one key. Tests first call makeStore, which records the expected contents, then open
 * the store again, call beginKeyRotation and drive continueKeyRotation until it returns true.
 * Progress callbacks and step observers stop the work, add files or kill the process at chosen
 * points. expectWholeUnder then compares the store with the recorded contents.
 */
#include "FastScrypt.h"
#include "FileKEKStore.h"
#include "store/Store.h"
#include "store/StoreTestValues.h"
#include "support/TemporaryFolder.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace rz {
namespace key_rotation_test {

using store_test::computer;
using store_test::now;
using store_test::onDisk;
using testing::FileKEKStore;

// Returns the file's bytes unchanged; a file that cannot be opened gives an empty string.
std::string textOf(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Loads through another key store and refuses every save.
class RefusingKEKStore final : public KEKStore {
public:
    explicit RefusingKEKStore(std::shared_ptr<KEKStore> inner) : inner_(std::move(inner)) {}
    std::optional<SymmetricKey> load(std::string_view storeID) override {
        return inner_->load(storeID);
    }
    // Loads still work, so a rotation can get as far as saving its new key before it fails with
    // the keychain case.
    void save(const SymmetricKey&, std::string_view) override { throw StoreKeyError::keychain(-1); }
    void remove(std::string_view) noexcept override {}

private:
    std::shared_ptr<KEKStore> inner_;
};

// A store with sealed files in every sealed folder and rows in its
// database, and what they hold, to check after a rotation.
class KeyRotationTest : public ::testing::Test {
protected:
    // Declared first because the initializers of `folder` and `keyring` use its path; it is also
    // destroyed last.
    testing::TemporaryFolder root;
    std::filesystem::path folder = root.path() / "store";
    StoreKeyring keyring{std::make_shared<FileKEKStore>(root.path() / "keyring"),
                         testing::fastScrypt};
    // Both this and `originalKey` are empty until makeStore runs, and the tests dereference them
    // without checking.
    std::optional<RecoveryKey> recovery;
    std::optional<SymmetricKey> originalKey;
    // Maps each path to its unsealed content. The map's sorted order is what the file listing and
    // the journal are compared with, so a test that adds a sealed file to the store must add it
    // here too.
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::string rows;

    // Creates the store, fills it and lets go of it on return, so that each test works on a store
    // it has opened again. It records the recovery key, first key, file contents and rows as the
    // expected state.
    void makeStore(int fileCount) {
        const auto store = open();
        recovery = store->createdRecoveryKey();
        originalKey = store->keys().keys->current;
        const std::array<std::string, 5> places{"originals/2025/", "derived/d/", "signatures/",
                                                "presets/", "trash/t/"};
        for (int i = 0; i < fileCount; ++i) {
            // For example, i = 7 gives places[2] and so "signatures/f1007.pdf", with 70,007 bytes
            // because 7 is a multiple of 7; i = 8 gives "presets/f1008.pdf" with 8 bytes.
            const std::string path = places[static_cast<std::size_t>(i) % places.size()] + "f" +
                                     std::to_string(1000 + i) + ".pdf";
            // Some files span several chunks.
            std::vector<std::uint8_t> content(static_cast<std::size_t>(i % 7 == 0 ? 70000 + i : i));
            // The bytes depend on both position and file number, so content that is shifted or
            // comes from another file does not compare equal: byte 2 of file 3 is 2 * 31 + 3 = 65.
            for (std::size_t b = 0; b < content.size(); ++b) {
                content[b] =
                    static_cast<std::uint8_t>((b * 31 + static_cast<std::size_t>(i)) & 0xff);
            }
            store->writeFile(content, path);
            files[path] = content;
        }
        store->writer().write([](Connection& connection) {
            for (int i = 0; i < 150; ++i) {
                // The value is a quoted string: row 12 holds "value 144", quotation marks
                // included.
                Store::setSetting("test.row" + std::to_string(i),
                                  "\"value " + std::to_string(i * i) + "\"", std::nullopt, now(),
                                  connection);
            }
        });
        rows = dump(*store);
    }

    std::shared_ptr<Store> open() { return Store::open(folder, keyring, computer(), now()); }

    // Joins the 150 test settings into one text, a line for each. A missing row becomes "-", so a
    // lost row changes the text instead of dropping out of it.
    static std::string dump(Store& store) {
        return store.writer().read([](Connection& connection) {
            std::string text;
            for (int i = 0; i < 150; ++i) {
                text += Store::setting("test.row" + std::to_string(i), std::nullopt, connection)
                            .value_or("-");
                text += "\n";
            }
            return text;
        });
    }

    std::vector<std::string> paths() const {
        std::vector<std::string> all;
        for (const auto& [path, content] : files) {
            all.push_back(path);
        }
        return all;
    }

    // Reads the manifest from disk each time, so a test sees what has been written and not what an
    // open store holds in memory.
    StoreManifest manifest() const { return StoreManifest::read(folder / "manifest.json"); }

    // Every file and row reads back as written, every file lies under
    // `key`, the database is keyed with it, and no file is missing or added.
    void expectWholeUnder(Store& store, const SymmetricKey& key) {
        // Both lists have to match in order as well, so one comparison finds missing, added and
        // renamed files.
        EXPECT_EQ(Store::sealedFiles(folder), paths());
        for (const auto& [path, content] : files) {
            EXPECT_TRUE(FileCipher::firstChunkOpens(onDisk(folder / path), key)) << path;
            EXPECT_EQ(store.readFile(path), content) << path;
        }
        EXPECT_EQ(dump(store), rows);
        // Taken only for the direct look at the key fields, after readFile and dump have returned.
        const std::lock_guard lock(store.keys().lock);
        ASSERT_TRUE(store.keys().vaultKey.has_value());
        EXPECT_TRUE(Store::same(*store.keys().vaultKey, key));
        EXPECT_TRUE(Store::same(store.keys().keys->current, key));
        // A next key is present only while a rotation is unfinished.
        EXPECT_FALSE(store.keys().keys->next.has_value());
    }

    // Returns a copy made under the lock, so the caller can go on using it after the store's keys
    // change.
    SymmetricKey currentKey(Store& store) {
        const std::lock_guard lock(store.keys().lock);
        return store.keys().keys->current;
    }
};

TEST_F(KeyRotationTest, a_rotation_reseals_every_file_rekeys_the_database_and_retires_the_old_key) {
    makeStore(12);
    const auto store = open();
    EXPECT_TRUE(store->canRotateKey());
    EXPECT_FALSE(store->keyRotationPending());
    store->beginKeyRotation(*recovery, keyring, now());
    EXPECT_TRUE(store->keyRotationPending());
    // Kept to compare with the manifest after the commit.
    const auto begun = manifest();
    ASSERT_TRUE(begun.encryption->rotation.has_value());
    EXPECT_EQ(begun.encryption->rotation->startedAt, now());
    // The inner catch checks which case was reported and throws the error on, so that EXPECT_THROW
    // still sees its type.
    EXPECT_THROW(
        {
            try {
                store->beginKeyRotation(*recovery, keyring, now());
            } catch (const StoreKeyError& error) {
                EXPECT_EQ(error.errorCase(), StoreKeyError::Case::rotationRunning);
                throw;
            }
        },
        StoreKeyError);

    // A file written while the rotation runs is sealed with the next key.
    const std::vector<std::uint8_t> late{'l', 'a', 't', 'e'};
    // This thirteenth file joins the twelve from makeStore and raises the totals expected below to
    // 13.
    store->writeFile(late, "originals/2025/late.pdf");
    files["originals/2025/late.pdf"] = late;

    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    EXPECT_TRUE(store->continueKeyRotation(keyring, [&](std::int64_t done, std::int64_t total) {
        calls.emplace_back(done, total);
        return true;
    }));
    // There is one call for each of the 13 files and a last one that repeats 13 of 13 before the
    // commit.
    ASSERT_EQ(calls.size(), 14u);
    EXPECT_EQ(calls.front(), std::make_pair(std::int64_t{1}, std::int64_t{13}));
    EXPECT_EQ(calls.back(), std::make_pair(std::int64_t{13}, std::int64_t{13}));

    const SymmetricKey key = currentKey(*store);
    EXPECT_FALSE(Store::same(key, *originalKey));
    expectWholeUnder(*store, key);
    const auto committed = manifest();
    EXPECT_FALSE(committed.encryption->rotation.has_value());
    EXPECT_FALSE(committed.encryption->keychainSealedBefore.has_value());
    ASSERT_EQ(store->retiredKeys().size(), 1u);
    EXPECT_TRUE(Store::same(store->retiredKeys().front(), *originalKey));
    // The recovery key's derivation settings stay as they were, in keeping with the same words
    // opening the store after the rotation.
    EXPECT_EQ(committed.encryption->recoveryKDF, begun.encryption->recoveryKDF);
    EXPECT_FALSE(std::filesystem::exists(folder / Store::rotationJournal));
    // With no rotation left to do, a further call returns true at once, and an empty callback is
    // accepted.
    EXPECT_TRUE(store->continueKeyRotation(keyring, {}));

    // The same recovery words open the rotated store on a computer without
    // its key, and a second rotation stacks the retired keys newest first.
    store->beginKeyRotation(*recovery, keyring, now());
    EXPECT_TRUE(store->continueKeyRotation(keyring, {}));
    const SymmetricKey third = currentKey(*store);
    const auto retired = store->retiredKeys();
    ASSERT_EQ(retired.size(), 2u);
    EXPECT_TRUE(Store::same(retired[0], key));
    EXPECT_TRUE(Store::same(retired[1], *originalKey));
    expectWholeUnder(*store, third);

    // This keyring folder starts empty, so a plain open has no key to load and must throw, while
    // unlock gets in with the recovery words.
    const StoreKeyring elsewhere{std::make_shared<FileKEKStore>(root.path() / "elsewhere"),
                                 testing::fastScrypt};
    EXPECT_THROW(Store::open(folder, elsewhere, computer(), now()), StoreKeyError);
    const auto unlocked = Store::unlock(folder, *recovery, elsewhere, computer(), now());
    expectWholeUnder(*unlocked, third);
}

TEST_F(KeyRotationTest,
       beginning_refuses_wrong_words_and_stores_that_cannot_rotate_and_changes_nothing) {
    makeStore(3);
    // A journal with no rotation behind it. The refused beginning must leave it in place, and
    // continueKeyRotation must not take it for work to finish.
    std::ofstream(folder / Store::rotationJournal) << "originals/2025/f1000.pdf\n";
    const auto store = open();
    const std::string before = textOf(folder / "manifest.json");
    const StoreKeyring otherKeyring{std::make_shared<FileKEKStore>(root.path() / "other"),
                                    testing::fastScrypt};
    // Gives recovery words that are well formed but belong to another store, so the refusal has to
    // come from checking them against this one.
    const auto otherStore =
        Store::open(root.path() / "other-store", otherKeyring, computer(), now());
    try {
        store->beginKeyRotation(*otherStore->createdRecoveryKey(), keyring, now());
        FAIL() << "another store's words began a rotation";
    } catch (const StoreKeyError& error) {
        EXPECT_EQ(error.errorCase(), StoreKeyError::Case::wrongRecoveryKey);
    }
    EXPECT_EQ(textOf(folder / "manifest.json"), before);
    EXPECT_FALSE(store->keyRotationPending());
    EXPECT_TRUE(std::filesystem::exists(folder / Store::rotationJournal));
    EXPECT_TRUE(store->continueKeyRotation(keyring, {}));
    EXPECT_TRUE(Store::same(currentKey(*store), *originalKey));

    // A plain store and a read-only copy cannot rotate.
    testing::TemporaryFolder plainFolder;
    {
        // The manifest is written before the open, so Store::open finds an existing store without
        // encryption instead of making a new one.
        StoreManifest plain;
        plain.created = now();
        Store::writeManifest(plain, plainFolder.path() / "manifest.json");
    }
    const auto plainStore = Store::open(plainFolder.path(), keyring, computer(), now());
    EXPECT_FALSE(plainStore->canRotateKey());
    EXPECT_TRUE(plainStore->continueKeyRotation(keyring, {}));
    // The store is already open when its manifest gains the bundle entry, so canRotateKey has to
    // notice the change on disk.
    StoreManifest::update(folder / "manifest.json", [](StoreManifest& copy) {
        copy.bundle = BundleCopyInfo{"b.zip", "00", now(), "Business", "2025"};
    });
    EXPECT_FALSE(store->canRotateKey());
    // The words are the right ones for `store`, so its refusal comes from what it is and not from
    // a wrong recovery key.
    for (const auto& refusing : {plainStore, store}) {
        try {
            refusing->beginKeyRotation(*recovery, keyring, now());
            FAIL() << "a store that cannot rotate began a rotation";
        } catch (const StoreKeyError& error) {
            EXPECT_EQ(error.errorCase(), StoreKeyError::Case::notRotatable);
        }
    }
}

TEST_F(KeyRotationTest, a_stopped_run_keeps_its_journal_and_the_next_run_goes_on_after_it) {
    makeStore(10);
    const auto store = open();
    store->beginKeyRotation(*recovery, keyring, now());
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    // Makes a callback that asks to stop at call number `stopAt`. It counts by the size of
    // `calls`, so that must be cleared before the next run. A `stopAt` of 0 never stops, because
    // the size is at least 1 when it is compared.
    const auto recording = [&](std::int64_t stopAt) {
        return [&calls, stopAt](std::int64_t done, std::int64_t total) {
            calls.emplace_back(done, total);
            return static_cast<std::int64_t>(calls.size()) != stopAt;
        };
    };
    EXPECT_FALSE(store->continueKeyRotation(keyring, recording(3)));
    std::istringstream journal(textOf(folder / Store::rotationJournal));
    std::vector<std::string> lines;
    for (std::string line; std::getline(journal, line);) {
        lines.push_back(line);
    }
    const auto all = paths();
    // The file whose callback returned false is already in the journal: three calls leave the
    // first three paths, in sorted order.
    EXPECT_EQ(lines, std::vector<std::string>(all.begin(), all.begin() + 3));
    {
        const std::lock_guard lock(store->keys().lock);
        // The database keeps the old key while files are still waiting to be sealed again.
        EXPECT_TRUE(Store::same(*store->keys().vaultKey, *originalKey));
    }

    // Stopping at the last call leaves everything re-sealed but uncommitted.
    calls.clear();
    // Seven of the ten files are left, so calls one to seven report 4 to 10, and the eighth is the
    // final call before the commit.
    EXPECT_FALSE(store->continueKeyRotation(keyring, recording(8)));
    EXPECT_EQ(calls.front(), std::make_pair(std::int64_t{4}, std::int64_t{10}));
    EXPECT_EQ(calls.back(), std::make_pair(std::int64_t{10}, std::int64_t{10}));
    EXPECT_TRUE(manifest().encryption->rotation.has_value());
    EXPECT_TRUE(store->keyRotationPending());

    calls.clear();
    EXPECT_TRUE(store->continueKeyRotation(keyring, recording(0)));
    // The journal covers all ten files, so only the final call is left.
    EXPECT_EQ(calls, (std::vector<std::pair<std::int64_t, std::int64_t>>{{10, 10}}));
    expectWholeUnder(*store, currentKey(*store));
}

TEST_F(KeyRotationTest, a_store_without_files_reports_only_the_final_count_and_commits) {
    makeStore(0);
    const auto store = open();
    store->beginKeyRotation(*recovery, keyring, now());
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    EXPECT_TRUE(store->continueKeyRotation(keyring, [&](std::int64_t done, std::int64_t total) {
        calls.emplace_back(done, total);
        return true;
    }));
    // The final call comes even when there is nothing to seal, as 0 of 0.
    EXPECT_EQ(calls, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 0}}));
    expectWholeUnder(*store, currentKey(*store));
    EXPECT_FALSE(Store::same(currentKey(*store), *originalKey));
}

TEST_F(KeyRotationTest, a_damaged_file_is_left_alone_and_the_rotation_still_commits) {
    makeStore(4);
    const std::string damagedPath = "trash/damaged.pdf";
    auto damaged = FileCipher(*originalKey).seal(std::vector<std::uint8_t>(100, 7));
    // One flipped bit makes the sealed data fail to open, so it cannot be sealed again under the
    // next key.
    damaged[40] ^= 1;
    std::ofstream(folder / damagedPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()),
               static_cast<std::streamsize>(damaged.size()));
    const auto store = open();
    store->beginKeyRotation(*recovery, keyring, now());
    EXPECT_TRUE(store->continueKeyRotation(keyring, {}));
    // The damaged bytes must stay exactly as they were: the rotation neither rewrites nor deletes
    // what it cannot open.
    EXPECT_EQ(onDisk(folder / damagedPath), damaged);
    // The file was never added to `files`, so it has to go before expectWholeUnder compares the
    // listing.
    std::filesystem::remove(folder / damagedPath);
    expectWholeUnder(*store, currentKey(*store));
}

TEST_F(KeyRotationTest, a_file_still_under_the_old_key_after_the_last_pass_holds_the_commit_back) {
    makeStore(2);
    const auto store = open();
    store->beginKeyRotation(*recovery, keyring, now());
    // Files sealed with the old key by writers that took the store's cipher
    // before the rotation began: one before the second pass lists the
    // files, one after.
    const auto writeUnderOldKey = [&](const std::string& path) {
        const std::vector<std::uint8_t> content(path.begin(), path.end());
        const auto sealed = FileCipher(*originalKey).seal(content);
        std::ofstream(folder / path, std::ios::binary)
            .write(reinterpret_cast<const char*>(sealed.data()),
                   static_cast<std::streamsize>(sealed.size()));
        files[path] = content;
    };
    bool rekeyed = false;
    // Writes the first late file as soon as the database is rekeyed, in time for the second pass
    // to list it.
    store->observeKeyRotation([&](Store::RotationStep step) {
        if (step == Store::RotationStep::vaultRekeyed) {
            rekeyed = true;
            writeUnderOldKey("trash/late-a");
        }
    });
    bool wroteLast = false;
    const auto progress = [&](std::int64_t, std::int64_t) {
        // The first progress call after the rekeying comes when the second pass has its list, so
        // this file is missed by it. The flag keeps later calls from writing it again.
        if (rekeyed && !wroteLast) {
            writeUnderOldKey("trash/late-b");
            wroteLast = true;
        }
        return true;
    };
    // The commit must not happen here: it would retire the old key while "trash/late-b" still
    // needs it.
    EXPECT_THROW(store->continueKeyRotation(keyring, progress), std::filesystem::filesystem_error);
    EXPECT_TRUE(wroteLast);
    EXPECT_TRUE(store->keyRotationPending());
    EXPECT_TRUE(manifest().encryption->rotation.has_value());

    // Without this the observer would write another file under the old key if the next run told
    // the same step.
    store->observeKeyRotation({});
    EXPECT_TRUE(store->continueKeyRotation(keyring, {}));
    expectWholeUnder(*store, currentKey(*store));
}

TEST_F(KeyRotationTest, a_commit_whose_new_keyring_key_was_refused_finishes_on_the_next_run) {
    makeStore(3);
    const auto store = open();
    store->beginKeyRotation(*recovery, keyring, now());
    // Wraps the same key store, so the current key still loads and only saving the new one fails.
    const StoreKeyring refusing{std::make_shared<RefusingKEKStore>(keyring.kek),
                                testing::fastScrypt};
    try {
        store->continueKeyRotation(refusing, {});
        FAIL() << "a refused keyring key was not reported";
    } catch (const StoreKeyError& error) {
        EXPECT_EQ(error.errorCase(), StoreKeyError::Case::keychain);
    }
    // The commit is written; the keys in memory still hold the rotation.
    EXPECT_TRUE(store->keyRotationPending());
    EXPECT_FALSE(manifest().encryption->rotation.has_value());
    // This entry marks a commit whose key has yet to reach the keyring; the run that saves the key
    // clears it.
    EXPECT_TRUE(manifest().encryption->keychainSealedBefore.has_value());

    EXPECT_TRUE(store->continueKeyRotation(keyring, {}));
    const SymmetricKey key = currentKey(*store);
    EXPECT_FALSE(Store::same(key, *originalKey));
    expectWholeUnder(*store, key);
    EXPECT_FALSE(manifest().encryption->keychainSealedBefore.has_value());
    // A single retired key shows that the second run finished the same rotation and did not begin
    // another.
    ASSERT_EQ(store->retiredKeys().size(), 1u);
    EXPECT_TRUE(Store::same(store->retiredKeys().front(), *originalKey));
    // A new open takes its key from the keyring, which shows that the new key was saved there.
    expectWholeUnder(*open(), key);
}

// Where the child running the rotation kills itself: at a step the store
// tells, or at the n-th call of the progress callback.
struct Interruption {
    const char* name;
    // Empty when the child is to die at a progress call instead.
    std::optional<Store::RotationStep> step;
    // Calls are counted from 1, so 0 never matches and leaves the kill to `step`.
    int progressCall = 0;
    // False when the child dies before the beginning is on disk: the next open then finds no
    // rotation, and the original key stays.
    bool rotates = true;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const Interruption& interruption, std::ostream* out) {
    *out << interruption.name;
}

constexpr int fileCount = 240;

// With 240 files, call 80 falls a third of the way through the first pass, call 240 belongs to its
// last file, and call 241 is the final one before the commit.
const Interruption interruptions[] = {
    {"before_the_beginning_is_written", Store::RotationStep::beginningSealed, 0, false},
    {"after_the_beginning_is_written", Store::RotationStep::begun},
    {"in_the_first_pass", std::nullopt, fileCount / 3},
    {"between_the_passes", std::nullopt, fileCount},
    {"with_the_database_copy_written", Store::RotationStep::vaultCopied},
    {"with_the_database_copy_exchanged", Store::RotationStep::vaultExchanged},
    {"after_the_database_is_rekeyed", Store::RotationStep::vaultRekeyed},
    {"before_the_commit_is_written", std::nullopt, fileCount + 1},
    {"before_the_new_keychain_key_is_saved", Store::RotationStep::committedWritten},
    {"before_the_move_is_written", Store::RotationStep::keychainKeySaved},
    {"after_the_move_is_written", Store::RotationStep::moved},
    {"before_the_journal_is_deleted", Store::RotationStep::committed},
};

class KeyRotationInterruption : public KeyRotationTest,
                                public ::testing::WithParamInterface<Interruption> {};

// SIGKILL cannot be caught, so no destructor or stream flush tidies up: the next open finds what
// had reached the files by then.
[[noreturn]] void killSelf() {
    ::raise(SIGKILL);
    ::_exit(1);
}

TEST_P(KeyRotationInterruption, a_rotation_killed_there_resumes_to_every_file_under_the_new_key) {
    const Interruption& interruption = GetParam();
    // Runs before the fork, so parent and child both hold the recovery key and the expected
    // contents, and no store is open across the fork.
    makeStore(fileCount);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test runner, so each way out of this block ends the
    // process: killed as planned, 2 after an exception, or 0 if the chosen point was never
    // reached.
    if (child == 0) {
        try {
            const auto store = open();
            // Set before beginKeyRotation because the first two steps are told during that call.
            // An empty `step` equals no step, so the observer then does nothing.
            store->observeKeyRotation([&](Store::RotationStep step) {
                if (step == interruption.step) {
                    killSelf();
                }
            });
            store->beginKeyRotation(*recovery, keyring, now());
            int calls = 0;
            store->continueKeyRotation(keyring, [&](std::int64_t, std::int64_t) {
                if (++calls == interruption.progressCall) {
                    killSelf();
                }
                return true;
            });
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Also guards against a case that tests nothing: a child that ran to the end or threw exits
    // normally and fails here.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child was not killed: status " << status;

    // Declared outside the block because the unlock at the end needs the key after this store has
    // been let go.
    SymmetricKey key = *originalKey;
    {
        const auto store = open();
        // Whether a rotation is pending depends on where the child died; a kill before the
        // beginning was written leaves none.
        if (store->keyRotationPending()) {
            // While the rotation waits, new files are sealed with the next key.
            const std::vector<std::uint8_t> content{'a', 'f', 't', 'e', 'r'};
            store->writeFile(content, "originals/2025/after.pdf");
            files["originals/2025/after.pdf"] = content;
            const std::lock_guard lock(store->keys().lock);
            EXPECT_TRUE(FileCipher::firstChunkOpens(onDisk(folder / "originals/2025/after.pdf"),
                                                    *store->keys().keys->next));
        }
        // Called in either case: it finishes whatever the child left undone, and returns true if
        // there was nothing to do.
        EXPECT_TRUE(store->continueKeyRotation(keyring, {}));
        EXPECT_FALSE(store->keyRotationPending());
        key = currentKey(*store);
        EXPECT_EQ(!Store::same(key, *originalKey), interruption.rotates);
        expectWholeUnder(*store, key);
        const auto settled = manifest();
        EXPECT_FALSE(settled.encryption->rotation.has_value());
        EXPECT_FALSE(settled.encryption->keychainSealedBefore.has_value());
        if (interruption.rotates) {
            ASSERT_EQ(store->retiredKeys().size(), 1u);
            EXPECT_TRUE(Store::same(store->retiredKeys().front(), *originalKey));
        }
    }
    // The database copy made for the rekeying must not be left behind, even when the child died
    // just after writing it.
    EXPECT_FALSE(std::filesystem::exists(folder / "vault.sqlite.rekey"));

    // The recovery words still open the store where its key is not kept.
    const StoreKeyring elsewhere{std::make_shared<FileKEKStore>(root.path() / "elsewhere"),
                                 testing::fastScrypt};
    const auto unlocked = Store::unlock(folder, *recovery, elsewhere, computer(), now());
    expectWholeUnder(*unlocked, key);
}

INSTANTIATE_TEST_SUITE_P(KeyRotation, KeyRotationInterruption, ::testing::ValuesIn(interruptions),
                         [](const ::testing::TestParamInfo<Interruption>& interruption) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and needs each to be unique, so the table's names must keep
                             // to that.
                             return std::string(interruption.param.name);
                         });

} // namespace key_rotation_test
} // namespace rz
