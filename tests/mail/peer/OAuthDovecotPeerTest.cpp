// The OAuth sign-in end to end: a browser sign-in against the test's identity
// provider, then SASL XOAUTH2 with its access token against Dovecot, whose
// OAuth2 password database asks the same provider whose user a token belongs
// to. Refreshing, revoking and a token nobody issued are checked the same way.
#include "../FakeIdentityProvider.h"
#include "../IMAPErrorPrinter.h"
#include "../OAuthErrorPrinter.h"
#include "MailPeers.h"
#include "core/EngineLog.h"
#include "mail/IMAPClient.h"
#include "mail/IMAPError.h"
#include "mail/OAuthClient.h"
#include "mail/PasswordStore.h"

#include <gtest/gtest.h>

namespace rz {
namespace o_auth_dovecot_peer_test {

using fake_identity_provider::FakeIdentityProvider;
using mail_peers::Dovecot;
using mail_peers::TestAuthority;
using namespace std::chrono_literals;

const Instant now{std::chrono::seconds(1'750'000'000)};

class OAuthDovecotPeer : public ::testing::Test {
protected:
    void SetUp() override {
        dovecot_ = std::make_unique<Dovecot>(authority_,
                                             "http://127.0.0.1:" + std::to_string(idp_.port()) +
                                                 "/tokeninfo?access_token=");
        dovecot_->deliver("INBOX", "From: shop@example.com\r\nTo: tester@example.com\r\n"
                                   "Subject: Receipt\r\n\r\nThank you.\r\n");
        TransportSettings transport;
        transport.addresses[TestAuthority::serverName] = "127.0.0.1";
        transport.extraTrustAnchorsPem = authority_.anchorPem();
        imapGate_ =
            std::make_unique<NetworkGate>(NetworkPolicy{}, NetworkGate::HttpOverride{}, transport);
    }

    std::unique_ptr<IMAPClient> connected() {
        auto client = std::make_unique<IMAPClient>(
            ServerAddress(TestAuthority::serverName,
                          static_cast<std::uint16_t>(dovecot_->tlsPort()),
                          ServerAddress::Security::tls),
            std::nullopt, *imapGate_, now);
        client->connect();
        return client;
    }

    // Signs in with the token and reads the inbox's message count.
    int inboxWith(const std::string& accessToken) {
        auto imap = connected();
        imap->authenticate(Dovecot::user, accessToken);
        const int messages = imap->status("INBOX").exists;
        imap->logout();
        return messages;
    }

    IMAPError refusal(const std::string& accessToken, std::vector<std::string>& sent) {
        auto imap = connected();
        try {
            imap->authenticate(Dovecot::user, accessToken);
        } catch (const IMAPError& error) {
            sent = imap->sentLines();
            return error;
        }
        ADD_FAILURE() << "Dovecot accepted the token\n" << dovecot_->log();
        return IMAPError::notConnected();
    }

    FakeIdentityProvider idp_;
    TestAuthority authority_;
    std::unique_ptr<Dovecot> dovecot_;
    std::unique_ptr<NetworkGate> imapGate_;
};

TEST_F(OAuthDovecotPeer, the_access_token_of_a_browser_sign_in_opens_the_mailbox) {
    testing::ScratchFolder logFolder;
    EngineLog log(logFolder.path(), nullptr);
    log.setLevel(EngineLog::Level::verbose);
    const EngineLog::Scope scope(log);

    const auto signInGate = idp_.gate();
    const OAuthClient client(idp_.provider(), *signInGate);
    const OAuthGrant grant = client.signIn("tester@example.com", 10s, now,
                                           [&](const std::string& url) { idp_.authorize(url); });
    ASSERT_TRUE(grant.refreshToken);
    MemoryPasswords passwords;
    passwords.save(*grant.refreshToken, "tester@imap.test");

    EXPECT_EQ(inboxWith(grant.accessToken), 1) << dovecot_->log();
    EXPECT_GE(idp_.tokenInfoRequests(), 1);

    // A later session refreshes with the kept refresh token and signs in again.
    const OAuthGrant renewed = client.refresh(*passwords.password("tester@imap.test"), now + 2h);
    EXPECT_NE(renewed.accessToken, grant.accessToken);
    EXPECT_EQ(inboxWith(renewed.accessToken), 1) << dovecot_->log();

    // Once revoked, the refresh token gives nothing more.
    EXPECT_TRUE(client.revoke(*renewed.refreshToken, now));
    try {
        client.refresh(*renewed.refreshToken, now);
        ADD_FAILURE() << "a revoked refresh token was accepted";
    } catch (const OAuthError& error) {
        EXPECT_EQ(error, OAuthError::invalidGrant("Test Identity"));
    }

    // No token reached the engine log.
    log.flush();
    for (const auto& file : log.files()) {
        const std::string text = testing::readFile(file.string());
        for (const std::string& token :
             {grant.accessToken, *grant.refreshToken, renewed.accessToken}) {
            EXPECT_EQ(text.find(token), std::string::npos) << file;
        }
    }
}

TEST_F(OAuthDovecotPeer, a_token_the_provider_never_issued_is_refused_without_being_shown) {
    const std::string forged = "ya29.forged-token-0123456789";
    std::vector<std::string> sent;
    const IMAPError error = refusal(forged, sent);
    EXPECT_EQ(error.errorCase(), IMAPError::Case::authentication) << error.what();
    EXPECT_EQ(std::string(error.what()).find(forged), std::string::npos);
    EXPECT_EQ(error.description().find(forged), std::string::npos);
    for (const std::string& line : sent) {
        EXPECT_EQ(line.find(forged), std::string::npos) << line;
    }
    EXPECT_GE(idp_.tokenInfoRequests(), 1);
}

// Each refusal is its own server: Dovecot makes an address that failed wait
// longer at its next attempt.
TEST_F(OAuthDovecotPeer, a_token_of_another_user_does_not_open_the_mailbox) {
    std::vector<std::string> sent;
    idp_.user = "someone-else";
    const auto gate = idp_.gate();
    const OAuthGrant grant =
        OAuthClient(idp_.provider(), *gate)
            .signIn(std::nullopt, 10s, now, [&](const std::string& url) { idp_.authorize(url); });
    EXPECT_EQ(refusal(grant.accessToken, sent).errorCase(), IMAPError::Case::authentication);
    // Dovecot asked, and the provider vouched for the token, but for another user.
    EXPECT_GE(idp_.tokenInfoRequests(), 1);
}

} // namespace o_auth_dovecot_peer_test
} // namespace rz
