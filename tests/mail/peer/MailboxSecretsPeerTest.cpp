// The mailbox secret store against a real Secret Service: gnome-keyring-daemon
// in a private D-Bus session, unlocked with a test password, with its home and
// runtime folders in a temporary folder, so that the user's own keyring is
// never reached. secret-tool, libsecret's own command, checks what was saved.
//
// The outer test starts the session and runs this very program inside it with
// only the MailboxSecretsSession tests, which skip themselves anywhere else.
#include "../FakeIdentityProvider.h"
#include "../OAuthErrorPrinter.h"
#include "PeerProcess.h"
#include "mail/OAuthClient.h"
#include "mail/PasswordStore.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace rz {
namespace mailbox_secrets_peer_test {

namespace fs = std::filesystem;
using fake_identity_provider::FakeIdentityProvider;
using testing::PeerProcess;
using testing::ScratchFolder;
using namespace std::chrono_literals;

constexpr const char* insideSession = "RZ_MAILBOX_KEYRING_SESSION";
const Instant now{std::chrono::seconds(1'750'000'000)};

TEST(MailboxSecretsPeer, run_against_gnome_keyring_in_a_private_session) {
    if (std::getenv(insideSession) != nullptr) {
        GTEST_SKIP() << "this is the session's own run";
    }
    const int status =
        testing::runInPrivateKeyringSession(insideSession, "MailboxSecretsSession.*");
    EXPECT_EQ(status, 0) << "the tests inside the keyring session failed (90: no daemon)";
}

TEST(MailboxSecretsPeer, without_a_secret_service_the_store_refuses_with_a_code) {
    if (std::getenv(insideSession) != nullptr) {
        GTEST_SKIP() << "this is the session's own run";
    }
    // A bus address where nothing listens: nobody can keep the secret.
    const ScratchFolder empty;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const int status = testing::runCommand(
        {"env", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + empty.file("none"),
         std::string(insideSession) + "=nobody", self, "--gtest_filter=MailboxSecretsNobody.*"},
        false);
    EXPECT_EQ(status, 0);
}

TEST(MailboxSecretsNobody, reading_saving_and_removing_all_fail_with_a_code) {
    if (std::getenv(insideSession) == nullptr ||
        std::string_view(std::getenv(insideSession)) != "nobody") {
        GTEST_SKIP() << "runs without a Secret Service only";
    }
    SecretServicePasswords passwords;
    EXPECT_THROW(passwords.password("me@imap.test"), PasswordStoreError);
    EXPECT_THROW(passwords.save("secret", "me@imap.test"), PasswordStoreError);
    // A secret that may still be there is reported, never taken for removed.
    EXPECT_THROW(passwords.remove("me@imap.test"), PasswordStoreError);
}

class MailboxSecretsSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv(insideSession) == nullptr ||
            std::string_view(std::getenv(insideSession)) != "1") {
            GTEST_SKIP() << "runs inside the private keyring session only";
        }
    }

    // Runs a shell script with `values` as $1, $2 …; its output lines.
    static std::vector<std::string> shell(const std::string& script,
                                          const std::vector<std::string>& values) {
        std::vector<std::string> arguments = {"sh", "-c", script + "\necho \"exit=$?\"", "sh"};
        arguments.insert(arguments.end(), values.begin(), values.end());
        PeerProcess process(std::move(arguments));
        EXPECT_TRUE(process.waitForLine("exit=", 30s).has_value()) << script;
        return process.lines();
    }
    // What secret-tool search tells of every item of the service and key.
    static std::vector<std::string> search(const std::string& service, const std::string& key) {
        return shell("secret-tool search --all service \"$1\" account \"$2\" 2>&1", {service, key});
    }
    static std::size_t itemCount(const std::vector<std::string>& lines) {
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.starts_with("[/"); }));
    }
    static bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
        return std::find(lines.begin(), lines.end(), wanted) != lines.end();
    }

    SecretServicePasswords passwords;
    const std::string service = std::string(SecretServicePasswords::mailboxService);
};

TEST_F(MailboxSecretsSession, saving_again_changes_the_one_item_in_place) {
    const std::string key = "me@example.com@imap.example.com";
    EXPECT_EQ(passwords.password(key), std::nullopt);

    passwords.save("first secret", key);
    std::vector<std::string> item = search(service, key);
    EXPECT_EQ(itemCount(item), 1U);
    EXPECT_TRUE(contains(item, "label = Rizozazez: " + key));
    EXPECT_TRUE(contains(item, "secret = first secret"));

    // An item another program labelled keeps its label when the secret changes.
    shell("printf '%s' old | secret-tool store --label=Elsewhere service \"$1\" account \"$2\"",
          {service, "other@imap.example.com"});
    for (const std::string& account : {key, std::string("other@imap.example.com")}) {
        passwords.save("1//r\u00E9fresh \u0645\u0631\u062D\u0628\u0627", account);
        item = search(service, account);
        EXPECT_EQ(itemCount(item), 1U) << account;
        EXPECT_EQ(passwords.password(account), "1//r\u00E9fresh \u0645\u0631\u062D\u0628\u0627");
    }
    EXPECT_TRUE(contains(search(service, key), "label = Rizozazez: " + key));
    EXPECT_TRUE(contains(search(service, "other@imap.example.com"), "label = Elsewhere"));

    passwords.remove(key);
    EXPECT_EQ(itemCount(search(service, key)), 0U);
    EXPECT_EQ(passwords.password(key), std::nullopt);
    passwords.remove(key);
    passwords.remove("other@imap.example.com");
}

TEST_F(MailboxSecretsSession, services_do_not_see_each_others_items) {
    SecretServicePasswords other("Rizozazez test service");
    passwords.save("mailbox", "shared@imap.test");
    EXPECT_EQ(other.password("shared@imap.test"), std::nullopt);
    other.save("other", "shared@imap.test");
    EXPECT_EQ(passwords.password("shared@imap.test"), "mailbox");
    other.remove("shared@imap.test");
    EXPECT_EQ(passwords.password("shared@imap.test"), "mailbox");
    passwords.remove("shared@imap.test");
}

TEST_F(MailboxSecretsSession, a_secret_that_is_not_text_reads_as_nothing) {
    shell("printf '\\377\\376' | secret-tool store --label=x service \"$1\" account \"$2\"",
          {service, "binary@imap.test"});
    EXPECT_EQ(passwords.password("binary@imap.test"), std::nullopt);
    passwords.remove("binary@imap.test");
}

TEST_F(MailboxSecretsSession, the_refresh_token_of_a_sign_in_lives_in_the_keyring) {
    FakeIdentityProvider idp;
    const auto gate = idp.gate();
    const OAuthClient client(idp.provider(), *gate);
    const OAuthGrant grant = client.signIn("tester@imap.test", 10s, now,
                                           [&](const std::string& url) { idp.authorize(url); });
    ASSERT_TRUE(grant.refreshToken);
    const std::string key = "tester@imap.test";
    passwords.save(*grant.refreshToken, key);

    // Another instance, as a later run of the program would make, finds it.
    SecretServicePasswords later;
    const std::optional<std::string> stored = later.password(key);
    ASSERT_EQ(stored, grant.refreshToken);
    const OAuthGrant renewed = client.refresh(*stored, now + 1h);
    EXPECT_NE(renewed.accessToken, grant.accessToken);
    EXPECT_TRUE(client.revoke(*stored, now));
    later.remove(key);
    EXPECT_EQ(passwords.password(key), std::nullopt);
}

} // namespace mailbox_secrets_peer_test
} // namespace rz
