// Mailbox secrets in a real Secret Service: gnome-keyring-daemon in a private
// D-Bus session (the user's own keyring is never reached). Two mailboxes of
// the same user on the same server keep two items; removing one leaves the
// other's. secret-tool, libsecret's own command, reads what is there.
//
// The outer test starts the session and runs this program inside it with only
// the MailboxKeyringSession tests, which skip themselves anywhere else.
#include "PeerProcess.h"
#include "core/NetworkGate.h"
#include "ledger/LedgerBooks.h"
#include "mail/PasswordStore.h"
#include "mail/ScriptedTransport.h"
#include "sources/MailboxSource.h"
#include "sources/OAuthTokens.h"
#include "store/StoreTestValues.h"
#include "store/TestingKeyring.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace rz {
namespace mailbox_keyring_peer_test {

using ledger_books::now;
using testing::PeerProcess;
using namespace std::chrono_literals;

constexpr const char* insideSession = "RZ_SOURCES_KEYRING_SESSION";

TEST(MailboxKeyringPeer, run_against_gnome_keyring_in_a_private_session) {
    if (std::getenv(insideSession) != nullptr) {
        GTEST_SKIP() << "this is the session's own run";
    }
    const int status =
        testing::runInPrivateKeyringSession(insideSession, "MailboxKeyringSession.*");
    EXPECT_EQ(status, 0) << "the tests inside the keyring session failed (90: no daemon)";
}

// What secret-tool search tells of the items of the mailbox service under `key`.
std::vector<std::string> items(const std::string& key) {
    PeerProcess process({"sh", "-c",
                         "secret-tool search --all service \"$1\" account \"$2\" 2>&1\n"
                         "echo \"exit=$?\"",
                         "sh", std::string(SecretServicePasswords::mailboxService), key});
    EXPECT_TRUE(process.waitForLine("exit=", 30s).has_value());
    std::vector<std::string> lines;
    for (const auto& line : process.lines()) {
        if (line.starts_with("label = ") || line.starts_with("secret = ")) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(MailboxKeyringSession, mailboxes_of_one_account_keep_and_remove_their_own_items) {
    if (std::getenv(insideSession) == nullptr ||
        std::string_view(std::getenv(insideSession)) != "1") {
        GTEST_SKIP() << "runs inside the private keyring session only";
    }
    const testing::ScratchFolder folder;
    ledger_books::Books books(
        Currency::eur(), 1,
        Store::open(folder.path(), testing::testingKeyring(), store_test::computer(), now()));
    const MailboxSource source(
        books.store(), Pipeline(books.store()), std::make_shared<SecretServicePasswords>(), nullptr,
        {}, std::make_shared<OAuthTokens>(), std::make_shared<NetworkGate>(),
        [](const ServerAddress&, const NetworkPermit&) {
            auto server = std::make_shared<scripted_transport::Server>();
            server->on("CAPABILITY", "* CAPABILITY IMAP4rev1\r\n{tag} OK done\r\n");
            server->on("LOGIN", "{tag} OK signed in\r\n");
            server->on("LIST", "* LIST () \"/\" INBOX\r\n{tag} OK done\r\n");
            server->on("EXAMINE", "* 0 EXISTS\r\n{tag} OK [READ-ONLY] done\r\n");
            server->on("LOGOUT", "* BYE\r\n{tag} OK done\r\n");
            return std::unique_ptr<IMAPTransport>(
                std::make_unique<scripted_transport::Transport>(server));
        },
        [] { return now(); }, ContinuousClock::boottime());
    const MailboxAccount account{ServerAddress("imap.example.org", 993), "me@example.org",
                                 "generic", "Work", std::nullopt};
    const SourceRecord first = source.add(account, MailboxSource::Password{"first"}, now());
    const SourceRecord second = source.add(account, MailboxSource::Password{"second"}, now(1));

    EXPECT_EQ(
        items(*first.keychainRef),
        (std::vector<std::string>{"label = Rizozazez: " + *first.keychainRef, "secret = first"}));
    EXPECT_EQ(
        items(*second.keychainRef),
        (std::vector<std::string>{"label = Rizozazez: " + *second.keychainRef, "secret = second"}));

    source.remove(first, now(2));
    EXPECT_TRUE(items(*first.keychainRef).empty());
    EXPECT_EQ(items(*second.keychainRef).back(), "secret = second");
    source.remove(second, now(3));
    EXPECT_TRUE(items(*second.keychainRef).empty());
}

} // namespace mailbox_keyring_peer_test
} // namespace rz
