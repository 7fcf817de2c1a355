/*
 * Exercises the in-memory password store, alone and under four threads, and the message of a
 * keyring error. The store maps a key to one secret and answers an unknown key with nothing.
 */
#include "mail/PasswordStore.h"

#include "core/Localized.h"

#include <gtest/gtest.h>
#include <thread>

namespace rz {
namespace password_store_test {

TEST(MemoryPasswords, keeps_one_secret_per_key) {
    MemoryPasswords passwords(
        std::map<std::string, std::string, std::less<>>{{"me@imap.test", "first"}});
    EXPECT_EQ(passwords.password("me@imap.test"), "first");
    EXPECT_EQ(passwords.password("other@imap.test"), std::nullopt);
    // Saving under a taken key replaces the secret, and text beyond ASCII comes back unchanged.
    passwords.save("1//r\u00E9fresh \u0645", "me@imap.test");
    EXPECT_EQ(passwords.password("me@imap.test"), "1//r\u00E9fresh \u0645");
    passwords.remove("me@imap.test");
    EXPECT_EQ(passwords.password("me@imap.test"), std::nullopt);
    // Removing a key that is already gone must do nothing.
    passwords.remove("me@imap.test");
}

TEST(MemoryPasswords, may_be_shared_between_threads) {
    MemoryPasswords passwords;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&passwords, t] {
            for (int i = 0; i < 500; ++i) {
                const std::string key = "k" + std::to_string(t) + "-" + std::to_string(i % 7);
                passwords.save(std::to_string(i), key);
                EXPECT_TRUE(passwords.password(key));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Thread 3 writes "k3-6" whenever i % 7 is 6. The last such i below 500 is 70 * 7 + 6 = 496.
    EXPECT_EQ(passwords.password("k3-6"), "496");
}

TEST(PasswordStoreError, names_the_keyrings_code) {
    EXPECT_EQ(PasswordStoreError(-25308).description(), "The keyring refused (status -25308).");
}

} // namespace password_store_test
} // namespace rz
