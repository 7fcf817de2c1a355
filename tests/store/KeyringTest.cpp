/*
 * Checks the errors a store raises about its key, and the places that key can be kept. One table
 * of errors with their English sentences drives both wording tests: first in the default language,
 * then under a French and an Arabic locale. The key store tests save, load and remove small filled
 * keys, once in memory and once against a session bus that cannot answer. The locale and the
 * shared memory store outlive a single test, so whoever changes them puts them back.
 */
#include "TestingKeyring.h"
#include "core/Localized.h"
#include "store/crypto/MemoryKEKStore.h"
#include "store/crypto/SecretServiceKEKStore.h"
#include "store/crypto/StoreKeyError.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace keyring_test {

// Different fills give unequal keys, so a test can tell which save a later load returned.
SymmetricKey keyOf(std::uint8_t fill) {
    std::array<std::uint8_t, SymmetricKey::size> bytes{};
    bytes.fill(fill);
    return SymmetricKey(bytes);
}

struct MessageCase {
    StoreKeyError error;
    std::string english;
};

const std::vector<MessageCase>& messageCases() {
    static const std::vector<MessageCase> cases = {
        {StoreKeyError::keychain(-25300),
         "QX-STORE-0301: this computer's keyring refused (status -25300)."},
        {StoreKeyError::keychain(0), "QX-STORE-0301: this computer's keyring refused (status 0)."},
        {StoreKeyError::locked(),
         "QX-STORE-0302: this store's key isn't in this computer's keyring (a new computer, or a "
         "restored backup). Unlock it with its 24-word recovery key."},
        {StoreKeyError::wrongRecoveryKey(),
         "QX-STORE-0303: that recovery key doesn't open this store."},
        {StoreKeyError::damagedKeys(), "QX-STORE-0304: the keys in this store's manifest.json are "
                                       "damaged. Restore manifest.json from a backup."},
        {StoreKeyError::rotationRunning(),
         "QX-STORE-0305: the store key is already being "
         "changed. Rizozazez Zudur finishes it in the background."},
        {StoreKeyError::notRotatable(),
         "QX-STORE-0306: this store's key can't be changed: it was made before encryption, or it "
         "is a read-only copy."},
    };
    return cases;
}

class StoreKeyErrorTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a locale set by one test does not reach the next.
    void TearDown() override { Interface::setLocale(nullptr); }
};

TEST_F(StoreKeyErrorTest, each_case_words_its_code_and_sentence) {
    for (const MessageCase& entry : messageCases()) {
        EXPECT_EQ(entry.error.description(), entry.english);
        // The code is the first 13 characters, and its digits start at index 9: "QX-STORE-0301"
        // gives the error number 301, since stoi reads base ten and drops the leading zero.
        EXPECT_EQ(entry.error.code(), entry.english.substr(0, 13));
        EXPECT_EQ(entry.error.errorNumber(), std::stoi(entry.english.substr(9, 4)));
    }
}

TEST_F(StoreKeyErrorTest, french_and_arabic_keep_the_code_and_the_status) {
    for (const char* language : {"fr", "ar"}) {
        // The lambda copies a pointer to a string literal, so it stays valid after the loop moves
        // on.
        Interface::setLocale([language] { return std::string(language); });
        for (const MessageCase& entry : messageCases()) {
            const std::string translated = entry.error.description();
            // A sentence equal to the English one would mean the translation is absent.
            EXPECT_NE(translated, entry.english) << language;
            EXPECT_NE(translated.find(entry.error.code()), std::string::npos) << translated;
            if (entry.error.errorCase() == StoreKeyError::Case::keychain) {
                EXPECT_NE(translated.find(std::to_string(entry.error.status())), std::string::npos)
                    << translated;
            }
        }
    }
}

TEST_F(StoreKeyErrorTest, errors_are_equal_by_case_and_status) {
    EXPECT_EQ(StoreKeyError::keychain(5), StoreKeyError::keychain(5));
    // The status takes part in equality, not just the case.
    EXPECT_FALSE(StoreKeyError::keychain(5) == StoreKeyError::keychain(6));
    EXPECT_FALSE(StoreKeyError::locked() == StoreKeyError::wrongRecoveryKey());
}

TEST(MemoryKEKStoreTest, keeps_one_key_per_store_and_forgets_it_on_removal) {
    MemoryKEKStore store;
    EXPECT_FALSE(store.load("a").has_value());

    store.save(keyOf(1), "a");
    // A second save under the same name replaces the first key, and "b" stays separate.
    store.save(keyOf(2), "a");
    store.save(keyOf(3), "b");
    EXPECT_EQ(store.load("a"), keyOf(2));
    EXPECT_EQ(store.load("b"), keyOf(3));

    // Removing a key twice, or one that was not saved, has to pass without an exception.
    store.remove("a");
    store.remove("a");
    store.remove("never-there");
    EXPECT_FALSE(store.load("a").has_value());
    EXPECT_EQ(store.load("b"), keyOf(3));
}

TEST(MemoryKEKStoreTest, the_shared_store_is_one_dictionary_and_a_new_one_is_not) {
    const StoreKeyring first{MemoryKEKStore::shared(), testing::fastScrypt};
    const StoreKeyring second = testing::testingKeyring();
    first.kek->save(keyOf(7), "shared-store-test");
    EXPECT_EQ(second.kek->load("shared-store-test"), keyOf(7));

    MemoryKEKStore separate;
    EXPECT_FALSE(separate.load("shared-store-test").has_value());
    // The shared dictionary lives as long as the process, so the entry is taken out for later
    // tests.
    first.kek->remove("shared-store-test");
}

// A computer whose session bus does not answer keeps no keys: the store then
// counts as locked instead of failing, and a key is never written elsewhere.
TEST(SecretServiceKEKStoreTest, without_a_secret_service_nothing_is_kept_and_saving_fails) {
    // Set before the store is built, and replacing any real address, so the test cannot touch the
    // keyring of the person running it.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/rizozazez-test-bus", 1);
    SecretServiceKEKStore store;
    EXPECT_FALSE(store.load("00000000-0000-4000-8000-000000000000").has_value());
    // Loading reports an absent key, but saving must throw: a silent failure would leave the
    // caller believing the key was kept.
    try {
        store.save(keyOf(1), "00000000-0000-4000-8000-000000000000");
        ADD_FAILURE() << "saving without a Secret Service succeeded";
    } catch (const StoreKeyError& error) {
        EXPECT_EQ(error.errorCase(), StoreKeyError::Case::keychain);
    }
    store.remove("00000000-0000-4000-8000-000000000000");
}

} // namespace keyring_test
} // namespace rz
