/*
 * Sends real feedback reports over HTTPS to a server in a child process, through a network gate
 * set up for the test. The fixture starts the server, learns its port and then builds the gate;
 * each sender is made from both. The path in the sender's base address picks the server's answer.
 * Tests then compare the returned identifier or the failure with what the server printed as HIT
 * and BODY lines and what the gate recorded as attempts.
 */
#include "PeerProcess.h"
#include "core/NetworkGate.h"
#include "feedback/FeedbackSender.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

namespace rz {
namespace feedback_sender_peer_test {

using testing::PeerProcess;
using namespace std::chrono_literals;

const Instant sentAt{std::chrono::seconds(1'790'000'000)};
// The certificate, the gate's address table, its allow list and the request URL all use this name,
// so they have to change together.
const std::string serviceHost = "feedback.test";

// Made on the first call and kept for the rest of the process, so the tests share one set. Since
// that call comes from SetUp, serviceHost is already initialised.
const testing::TestCertificates& certificates() {
    static const testing::TestCertificates made("DNS:" + serviceHost);
    return made;
}

// Valid as it stands, so a test can spoil one field and know which check answered. The blanks
// around the message and the address are there to show that they don't reach the server.
FeedbackReport sampleReport() {
    FeedbackReport report;
    report.message = "  The ledger could group by client.\n";
    report.rating = 4;
    report.email = " me@example.org ";
    report.appVersion = "0.1.0 (development)";
    report.language = "fr";
    report.details = {{"businesses", "2"}, {"store", "none open"}};
    return report;
}

// Python's HTTPS server on loopback with a certificate for the service's
// name, and a gate that sends that name there, trusts the test authority and
// lets feedback through to it alone.
class FeedbackService : public ::testing::Test {
protected:
    // The order matters: the server needs the certificate files to start, and its port is known
    // only once it has printed the PORT line. If that line doesn't come, the assertion ends the
    // test before a gate exists.
    void SetUp() override {
        const auto& c = certificates();
        server_ = std::make_unique<PeerProcess>(std::vector<std::string>{
            RZ_PYTHON3, RZ_SOURCE_DIR "/tests/peers/loopback_peer.py", "http", "--cert",
            c.certificate("good"), "--key", c.key("good")});
        const auto port = server_->waitForLine("PORT ");
        ASSERT_TRUE(port) << "the loopback server did not start";
        port_ = *port;
        TransportSettings transport;
        // Both names lead to the loopback server, but the policy below allows just one. A request
        // to the other would therefore arrive if the gate let it through, which is what makes the
        // refusal test meaningful.
        transport.addresses = {{serviceHost, "127.0.0.1"}, {"elsewhere.test", "127.0.0.1"}};
        transport.extraTrustAnchorsPem = c.anchorPem();
        NetworkPolicy policy;
        policy.allowing[NetworkPurpose::feedback] = {serviceHost};
        gate_ = std::make_unique<NetworkGate>(policy, NetworkGate::HttpOverride{}, transport);
    }

    // The path becomes part of the base, and the sender adds "/v1/feedback" after it. The sender
    // gets a bare pointer to the gate, so it must not be used after the fixture is gone.
    FeedbackSender sender(const std::string& path, const std::string& host = serviceHost) {
        return {"https://" + host + ":" + port_ + path, gate_.get(), 20s};
    }

    // Members are destroyed in reverse order, so the gate goes first, while the server object
    // still exists.
    std::unique_ptr<PeerProcess> server_;
    std::string port_;
    std::unique_ptr<NetworkGate> gate_;
};

// Gives nullopt when nothing was thrown, so an unexpected success fails the comparison. Other
// exception types pass through and fail the test.
std::optional<FeedbackError> failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const FeedbackFailure& failure) {
        return failure.error();
    }
    return std::nullopt;
}

TEST_F(FeedbackService, a_received_report_gives_the_services_identifier) {
    struct Case {
        const char* base;
        std::string id;
    };
    const Case cases[] = {
        {"/reply/200/id", "fb-0042"},
        {"/reply/201/id/", "fb-0042"},
        // Received, but the reply names nothing readable: no failure.
        {"/reply/201/numeric", ""},
        {"/reply/200/empty", ""},
        {"/reply/200/text", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(sender(c.base).send(sampleReport(), sentAt), c.id);
    }
    // One line is expected for each of the five sends, and the size assertion guards the indexing
    // below. The second case has a trailing slash in its base, yet its path arrives with a single
    // one.
    const auto hits = server_->linesStartingWith("HIT ", std::size(cases));
    ASSERT_EQ(hits.size(), std::size(cases));
    EXPECT_EQ(hits[0], "feedback.test:" + port_ + " POST /reply/200/id/v1/feedback");
    EXPECT_EQ(hits[1], "feedback.test:" + port_ + " POST /reply/201/id/v1/feedback");
}

TEST_F(FeedbackService, the_body_is_the_compact_report_with_sorted_keys) {
    sender("/reply/201/id").send(sampleReport(), sentAt);
    const auto bodies = server_->linesStartingWith("BODY ", 1);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0],
              R"j({"app_version":"0.1.0 (development)","details":[["businesses","2"],)j"
              R"j(["store","none open"]],"email":"me@example.org","language":"fr",)j"
              R"j("message":"The ledger could group by client.","moment":"menu","rating":4})j");
}

TEST_F(FeedbackService, failures_are_busy_or_unreachable) {
    struct Case {
        const char* base;
        FeedbackError error;
    };
    // A success status is not enough: 202 and 204 count as unreachable, while 200 and 201 were
    // accepted above. Only 429 becomes busy, and a redirect is a failure too.
    const Case cases[] = {
        {"/reply/429/empty", FeedbackError::busy},
        {"/reply/202/id", FeedbackError::unreachable},
        {"/reply/204/empty", FeedbackError::unreachable},
        {"/reply/404/text", FeedbackError::unreachable},
        {"/reply/500/id", FeedbackError::unreachable},
        {"/reply/302/empty", FeedbackError::unreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(failureOf([&] { sender(c.base).send(sampleReport(), sentAt); }), c.error);
    }
}

TEST_F(FeedbackService, a_service_that_does_not_answer_in_time_is_unreachable) {
    FeedbackSender late = sender("/slow/5");
    late.timeout = 1s;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf([&] { late.send(sampleReport(), sentAt); }), FeedbackError::unreachable);
    // Four seconds leave slack above the 1 s timeout but stay well under the 20 s that sender()
    // sets, so the changed value must be the one in force.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

TEST_F(FeedbackService, a_host_the_gate_refuses_is_never_contacted) {
    EXPECT_EQ(failureOf([&] {
                  sender("/reply/200/id", "elsewhere.test").send(sampleReport(), sentAt);
              }),
              FeedbackError::unreachable);
    // The gate records a refused request as an attempt, while the caller sees only unreachable.
    // The assertion comes first because back() on an empty list is undefined.
    ASSERT_FALSE(gate_->attempts().empty());
    EXPECT_TRUE(gate_->attempts().back().refused.has_value());
    EXPECT_TRUE(server_->linesStartingWith("HIT ", 0, 300ms).empty());
}

TEST_F(FeedbackService, a_report_with_a_problem_or_no_address_sends_nothing) {
    FeedbackReport blank = sampleReport();
    blank.message = " \n ";
    EXPECT_EQ(failureOf([&] { sender("/reply/200/id").send(blank, sentAt); }),
              FeedbackError::empty);
    FeedbackReport badAddress = sampleReport();
    badAddress.email = "me@example";
    EXPECT_EQ(failureOf([&] { sender("/reply/200/id").send(badAddress, sentAt); }),
              FeedbackError::badEmail);
    // A build without a service address says so: no connection would help.
    EXPECT_EQ(failureOf([&] { FeedbackSender{"", gate_.get()}.send(sampleReport(), sentAt); }),
              FeedbackError::notSetUp);
    // Unlike a refused host, these reports leave no attempt behind: the sender rejects them before
    // it asks the gate.
    EXPECT_TRUE(gate_->attempts().empty());
    EXPECT_TRUE(server_->linesStartingWith("HIT ", 0, 300ms).empty());
}

} // namespace feedback_sender_peer_test
} // namespace rz
