// The IMAP client against a scripted server on loopback that answers badly on
// purpose: every bound holds, every wait ends, and the session fails with a
// clear error instead of exhausting the memory or hanging.
#include "../IMAPErrorPrinter.h"
#include "MailPeers.h"
#include "core/NetworkGate.h"
#include "mail/IMAPClient.h"
#include "mail/IMAPError.h"
#include "mail/ServerAddress.h"

#include <gtest/gtest.h>

namespace rz {
namespace hostile_server_test {

using mail_peers::TestAuthority;
using testing::PeerProcess;
using namespace std::chrono_literals;

const Instant now{std::chrono::seconds(1'750'000'000)};

// Runs the script in one mode per test; the mode decides how the server misbehaves. In most tests
// sign-in succeeds and the command after it meets the bad answer, while with no-starttls
// connecting already fails.
class HostileServer : public ::testing::Test {
protected:
    // Starts the server in `mode` and a signed-in client to it.
    std::unique_ptr<IMAPClient> signedIn(const std::string& mode, IMAPClient::Timing timing = {}) {
        std::vector<std::string> arguments = {
            RZ_PYTHON3, RZ_SOURCE_DIR "/tests/mail/peer/imap_hostile_server.py", mode};
        // In this mode the script gets no certificate, and below the client is set to STARTTLS, so
        // the exchange begins in clear text.
        if (mode != "no-starttls") {
            arguments.insert(arguments.end(),
                             {"--cert", authority_.certificate(), "--key", authority_.key()});
        }
        server_ = std::make_unique<PeerProcess>(arguments);
        const auto port = server_->waitForLine("PORT ");
        if (!port) {
            // A fatal assertion cannot be used in a function that returns a value. The failure is
            // recorded and the tests stop at their own check of the null client.
            ADD_FAILURE() << "the scripted server did not start";
            return nullptr;
        }
        TransportSettings transport;
        transport.addresses[TestAuthority::serverName] = "127.0.0.1";
        transport.extraTrustAnchorsPem = authority_.anchorPem();
        gate_ =
            std::make_unique<NetworkGate>(NetworkPolicy{}, NetworkGate::HttpOverride{}, transport);
        const ServerAddress address(TestAuthority::serverName,
                                    static_cast<std::uint16_t>(std::stoi(*port)),
                                    mode == "no-starttls" ? ServerAddress::Security::startTLS
                                                          : ServerAddress::Security::tls);
        auto client = std::make_unique<IMAPClient>(address, std::nullopt, *gate_, now, timing);
        // If this throws, no client is returned, and the error travels through `signedIn` to the
        // test's `failure` call.
        client->connect();
        client->login("me", "secret");
        return client;
    }

    // The error of the command, and how long it took to come.
    std::pair<IMAPError, std::chrono::steady_clock::duration>
    failure(const std::function<void()>& work) {
        const auto started = std::chrono::steady_clock::now();
        try {
            work();
        } catch (const IMAPError& error) {
            return {error, std::chrono::steady_clock::now() - started};
        }
        ADD_FAILURE() << "no IMAPError";
        return {IMAPError::notConnected(), {}};
    }

    TestAuthority authority_;
    // Held by the fixture and not by `signedIn`, so the server's output can still be read after a
    // sign-in that threw.
    std::unique_ptr<PeerProcess> server_;
    std::unique_ptr<NetworkGate> gate_;
};

TEST_F(HostileServer, a_huge_literal_is_refused_when_announced) {
    auto client = signedIn("huge-literal");
    ASSERT_TRUE(client);
    const auto [error, took] = failure([&] { client->run(IMAPCommand::Simple::noop); });
    EXPECT_EQ(error, IMAPError::protocolError("the server announced a literal that was too large"));
    // The announced size alone decides the refusal, so there is no content to wait for.
    EXPECT_LT(took, 10s);
}

TEST_F(HostileServer, deep_nesting_is_refused_before_the_stack_runs_out) {
    auto client = signedIn("deep-nesting");
    ASSERT_TRUE(client);
    const auto [error, took] = failure([&] { client->run(IMAPCommand::Simple::noop); });
    EXPECT_EQ(error, IMAPError::protocolError("the server's answer was nested too deeply"));
}

TEST_F(HostileServer, a_line_without_end_is_cut_at_its_bound) {
    auto client = signedIn("endless-line");
    ASSERT_TRUE(client);
    const auto [error, took] = failure([&] { client->run(IMAPCommand::Simple::noop); });
    EXPECT_EQ(error, IMAPError::protocolError("a line from the server was too long"));
}

TEST_F(HostileServer, a_disconnect_inside_a_literal_ends_the_read) {
    auto client = signedIn("mid-literal");
    ASSERT_TRUE(client);
    const auto [error, took] = failure([&] { client->run(IMAPCommand::Simple::noop); });
    // The literal that was cut short must surface as a lost connection, not as a shorter answer.
    EXPECT_EQ(error, IMAPError::connection("the server closed the connection"));
}

TEST_F(HostileServer, silence_ends_in_the_time_out_error) {
    IMAPClient::Timing timing;
    timing.responseTimeout = 500ms;
    auto client = signedIn("silence", timing);
    ASSERT_TRUE(client);
    const auto [error, took] = failure([&] { client->run(IMAPCommand::Simple::noop); });
    EXPECT_EQ(error, IMAPError::timeout());
    // The lower bound shows that the client really waited; it lies 100 ms under the time-out to
    // leave room for timer inaccuracy.
    EXPECT_GE(took, 400ms);
    EXPECT_LT(took, 10s);
}

TEST_F(HostileServer, an_idle_the_server_never_completes_ends_in_the_time_out_error) {
    IMAPClient::Timing timing;
    timing.responseTimeout = 500ms;
    // The renewal after 300 ms sends DONE, and the server never confirms it. The 500 ms allowed
    // for a response then run out, which gives the time-out error.
    timing.idleRenewal = 300ms;
    timing.idlePoll = 20ms;
    auto client = signedIn("idle-silence", timing);
    ASSERT_TRUE(client);
    const auto [error, took] = failure([&] { client->idle(); });
    EXPECT_EQ(error, IMAPError::timeout());
    EXPECT_LT(took, 10s);
    // The renewal ended the IDLE with DONE before the silence was judged.
    EXPECT_EQ(client->sentLines().back(), "DONE");
    // The line above shows that the client sent DONE; this one shows that it arrived.
    EXPECT_TRUE(server_->waitForLine("GOT DONE", 5s));
}

TEST_F(HostileServer, no_password_goes_to_a_server_that_will_not_encrypt) {
    IMAPClient::Timing timing;
    timing.responseTimeout = 5s;
    std::unique_ptr<IMAPClient> client;
    // `signedIn` throws while connecting, so `client` stays null and the server's output is the
    // evidence left to check.
    const auto [error, took] = failure([&] { client = signedIn("no-starttls", timing); });
    EXPECT_EQ(error, IMAPError::tls("the server doesn't offer STARTTLS"));
    // Only the capability question reached the server.
    EXPECT_EQ(server_->linesStartingWith("GOT ", 1, 2s), (std::vector<std::string>{"CAPABILITY"}));
}

} // namespace hostile_server_test
} // namespace rz
