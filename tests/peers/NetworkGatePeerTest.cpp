#include "PeerProcess.h"
#include "core/NetworkError.h"
#include "core/NetworkGate.h"

#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rz {
namespace network_gate_peer_test {

using testing::PeerProcess;
using testing::runCommand;
using testing::ScratchFolder;
using P = NetworkPurpose;
using Reason = NetworkRefused::Reason;
using namespace std::chrono_literals;

// A fixed time, passed in with each request, lets logged attempts be compared for exact equality.
const Instant now{std::chrono::seconds(1'750'000'000)};

// Made on the first call and kept until the program ends. Servers and trust settings draw on this
// one set, so the trust anchor handed to the gate belongs to the certificates the servers show.
const testing::TestCertificates& certificates() {
    static const testing::TestCertificates made("DNS:imap.test,DNS:secure.test");
    return made;
}

// Owns the server process, so it has to stay in scope while a test talks to the port. A port of 0
// means the server did not start.
struct Peer {
    std::unique_ptr<PeerProcess> process;
    int port = 0;
};

Peer startPeer(std::vector<std::string> arguments, const std::string& portPrefix) {
    Peer peer{std::make_unique<PeerProcess>(std::move(arguments))};
    std::optional<std::string> port = peer.process->waitForLine(portPrefix);
    if (!port) {
        ADD_FAILURE() << "the peer did not start";
        return peer;
    }
    peer.port = std::stoi(*port);
    return peer;
}

// Port 0 in the -accept address asks the system for a free port, so servers running at the same
// time do not collide.
Peer startOpenSslServer(const std::string& certificate, std::vector<std::string> extra = {}) {
    const testing::TestCertificates& c = certificates();
    // -rev answers each line with its letters reversed.
    std::vector<std::string> arguments = {"openssl",
                                          "s_server",
                                          "-accept",
                                          "127.0.0.1:0",
                                          "-rev",
                                          "-cert",
                                          c.certificate(certificate),
                                          "-key",
                                          c.key(certificate)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return startPeer(std::move(arguments), "ACCEPT 127.0.0.1:");
}

Peer startLoopbackPeer(const std::string& mode, const std::string& certificate = "") {
    std::vector<std::string> arguments = {RZ_PYTHON3, RZ_SOURCE_DIR "/tests/peers/loopback_peer.py",
                                          mode};
    // Without a certificate name the script gets no TLS options at all; the plain HTTP fixture
    // starts it that way.
    if (!certificate.empty()) {
        arguments.insert(arguments.end(), {"--cert", certificates().certificate(certificate),
                                           "--key", certificates().key(certificate)});
    }
    return startPeer(std::move(arguments), "PORT ");
}

TransportSettings loopback(bool trustTestAuthority = true) {
    TransportSettings settings;
    // elsewhere.test is mapped too, although no policy here lists it. A request that slipped past
    // the gate would thus reach the test server and show up in its report.
    for (const char* host :
         {"imap.test", "secure.test", "rates.test", "mirror.test", "elsewhere.test"}) {
        settings.addresses[host] = "127.0.0.1";
    }
    // Leaving the anchor out turns the good certificate into one from an unknown authority.
    if (trustTestAuthority) {
        settings.extraTrustAnchorsPem = certificates().anchorPem();
    }
    return settings;
}

// Reads one byte at a time so that nothing after the newline is taken from the connection; after a
// STARTTLS answer, the next bytes belong to the TLS handshake. The newline is part of the result.
// The line ends early when the connection does, or at 4096 characters.
template <typename Connection>
std::string readLine(Connection& connection) {
    std::string line;
    char c = 0;
    while (c != '\n' && line.size() < 4096) {
        if (connection.read(std::span<char>(&c, 1)) == 0) {
            break;
        }
        line += c;
    }
    return line;
}

// Returns which network error the action ended in. An action that succeeds leads to the
// logic_error, which fails the test, and exceptions of other types pass through.
NetworkError::Case failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const NetworkError& error) {
        return error.errorCase();
    }
    throw std::logic_error("expected a network error");
}

// Whether a client that accepts TLS 1.1 completes a handshake with the server,
// which shows that a refusal by the gate's transport is its own.
bool handshakesWithTls11(int port) {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    // Lowest and highest version are the same, so the handshake either uses TLS 1.1 or fails. The
    // certificate is not checked, since an OpenSSL client context does not verify by default.
    SSL_CTX_set_min_proto_version(context, TLS1_1_VERSION);
    SSL_CTX_set_max_proto_version(context, TLS1_1_VERSION);
    // Newer OpenSSL releases turn TLS 1.1 away at their default security level, so the level goes
    // down to 0 for the context and its ciphers.
    SSL_CTX_set_security_level(context, 0);
    SSL_CTX_set_cipher_list(context, "DEFAULT@SECLEVEL=0");
    const int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool done = false;
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, descriptor);
        done = SSL_connect(ssl) == 1;
        SSL_free(ssl);
    }
    // SSL_set_fd leaves the descriptor with the caller, so SSL_free does not close it.
    close(descriptor);
    SSL_CTX_free(context);
    return done;
}

TEST(TlsPermit, a_trusted_certificate_connects) {
    Peer server = startOpenSslServer("good");
    // No host is listed in this policy, and the mail server is still permitted; the exchange-rate
    // tests below do have to list theirs.
    NetworkGate gate({}, {}, loopback());
    NetworkPermit permit =
        gate.check(NetworkDestination(P::mailServer, "imap.test", server.port, "box"), now);

    TlsConnection connection = permit.connection(5s);
    connection.write("hello\n");
    EXPECT_EQ(readLine(connection), "olleh\n");
    // A mailbox idles on such a connection for many minutes.
    EXPECT_TRUE(connection.keepsAlive());
    EXPECT_TRUE(connection.protocolVersion() == "TLSv1.3" ||
                connection.protocolVersion() == "TLSv1.2");
}

TEST(TlsPermit, servers_that_cannot_be_trusted_are_refused) {
    struct Case {
        const char* name;
        const char* certificate;
        std::vector<std::string> serverOptions;
    };
    // Each case has one flaw. The TLS 1.1 server needs the lowered cipher level, or OpenSSL might
    // refuse that version on the server's side.
    const Case cases[] = {
        {"certificate for another name", "wrong-name", {}},
        {"certificate from an authority nobody trusts", "untrusted", {}},
        {"server speaking only TLS 1.1", "good", {"-tls1_1", "-cipher", "DEFAULT@SECLEVEL=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peer server = startOpenSslServer(c.certificate, c.serverOptions);
        NetworkGate gate({}, {}, loopback());
        // The permit itself is granted in these cases. The certificate and the version come to
        // light when the connection is opened, so that is where the failure is expected.
        NetworkPermit permit =
            gate.check(NetworkDestination(P::mailServer, "imap.test", server.port), now);
        EXPECT_EQ(failureOf([&] { permit.connection(5s); }), NetworkError::Case::tlsFailed);
    }
    Peer tls11 = startOpenSslServer("good", {"-tls1_1", "-cipher", "DEFAULT@SECLEVEL=0"});
    EXPECT_TRUE(handshakesWithTls11(tls11.port));
}

TEST(TlsPermit, starttls_upgrades_a_plain_stream_after_the_servers_go_ahead) {
    struct Case {
        const char* certificate;
        bool trusted;
    };
    for (const Case& c : {Case{"good", true}, Case{"wrong-name", false}}) {
        SCOPED_TRACE(c.certificate);
        Peer server = startLoopbackPeer("starttls", c.certificate);
        NetworkGate gate({}, {}, loopback());
        NetworkPermit permit =
            gate.check(NetworkDestination(P::mailServer, "imap.test", server.port, "box"), now);

        // The order is that of the mail protocol: greeting, STARTTLS command, go-ahead, and then
        // the handshake on the same connection.
        TcpConnection plain = permit.stream(5s);
        EXPECT_TRUE(plain.keepsAlive());
        EXPECT_EQ(readLine(plain), "* OK ready\r\n");
        plain.write("a STARTTLS\r\n");
        EXPECT_EQ(readLine(plain), "a OK begin TLS\r\n");
        // The plain exchange works for this certificate as well; the wrong name counts once TLS
        // begins. The connection has been moved away by then, so the case ends here.
        if (!c.trusted) {
            EXPECT_EQ(failureOf([&] { TlsConnection::startTls(std::move(plain)); }),
                      NetworkError::Case::tlsFailed);
            continue;
        }
        // startTls receives nothing but the connection, so the host name it checks and sends must
        // have come along from the permit. The SNI line the server prints below confirms the name.
        TlsConnection secure = TlsConnection::startTls(std::move(plain));
        EXPECT_TRUE(secure.keepsAlive());
        secure.write("a NOOP\r\n");
        EXPECT_EQ(readLine(secure), "echo a NOOP\r\n");
        EXPECT_EQ(server.process->waitForLine("SNI "), "imap.test");
    }
}

class GateHttp : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = startLoopbackPeer("http");
        // A fatal failure in SetUp keeps the test body from running against port 0.
        ASSERT_NE(server_.port, 0);
        NetworkPolicy policy;
        // Two hosts are listed so that redirects between permitted hosts can be tested;
        // elsewhere.test is left out on purpose of the refusals.
        policy.allowing[P::exchangeRates] = {"rates.test", "mirror.test"};
        gate_ = std::make_unique<NetworkGate>(policy, NetworkGate::HttpOverride{}, loopback());
    }

    std::string url(const std::string& host, const std::string& path) const {
        return "http://" + host + ":" + std::to_string(server_.port) + path;
    }
    // Sends a GET for the exchange-rate purpose at the fixed time, so the host must be on the list
    // above.
    HttpReply get(const std::string& address, HttpHeaders headers = {}) {
        return gate_->data(HttpRequest{.url = address, .headers = std::move(headers)},
                           P::exchangeRates, std::nullopt, false, now);
    }
    NetworkDestination destination(const std::string& host) const {
        return NetworkDestination(P::exchangeRates, host, server_.port);
    }
    // The requests the server answered, as "host:port method path", once it has
    // reported at least `count` of them.
    std::vector<std::string> hits(std::size_t count) {
        return server_.process->linesStartingWith("HIT ", count);
    }
    // Builds a line in the form the server reports. The path carries no query: "/redirect?to=..."
    // is reported as "/redirect".
    std::string hit(const std::string& host, const std::string& method, const std::string& path) {
        return host + ":" + std::to_string(server_.port) + " " + method + " " + path;
    }

    // Declared before the gate, so the gate is destroyed first, while the server's process object
    // still exists.
    Peer server_;
    std::unique_ptr<NetworkGate> gate_;
};

TEST_F(GateHttp, a_listed_host_is_answered_and_logged_with_its_port) {
    HttpReply reply = get(url("rates.test", "/feed"));
    EXPECT_EQ(reply.response.statusCode, 200);
    EXPECT_EQ(reply.body, "hello");
    EXPECT_EQ(reply.response.url, url("rates.test", "/feed"));
    EXPECT_EQ(reply.response.header("content-length"), "5");
    // An attempt holds the destination, the reason for a refusal and the time. An empty reason
    // means the permit was granted.
    EXPECT_EQ(gate_->attempts(),
              (std::vector<NetworkGate::Attempt>{{destination("rates.test"), std::nullopt, now}}));
}

TEST_F(GateHttp, an_unlisted_host_is_refused_before_anything_is_sent) {
    EXPECT_THROW(get(url("elsewhere.test", "/secret")), NetworkRefused);
    get(url("rates.test", "/after"));
    // The second request serves as a marker. Had "/secret" been sent, it would stand before
    // "/after" in the report and the lists would differ.
    EXPECT_EQ(hits(1), (std::vector<std::string>{hit("rates.test", "GET", "/after")}));
}

TEST_F(GateHttp, a_redirect_to_an_unlisted_host_reaches_the_caller_as_the_refusal) {
    const std::string target = url("elsewhere.test", "/secret");
    // Caught by hand because the host and the reason inside the refusal are compared, not just its
    // type.
    try {
        get(url("rates.test", "/redirect?to=" + target));
        FAIL() << "the redirect was taken for an answer";
    } catch (const NetworkRefused& refused) {
        EXPECT_EQ(refused, NetworkRefused(destination("elsewhere.test"), Reason::notListed));
    }
    // The first hop was permitted and stays logged as such; the redirect's target gets an entry of
    // its own with the reason.
    EXPECT_EQ(gate_->attempts(), (std::vector<NetworkGate::Attempt>{
                                     {destination("rates.test"), std::nullopt, now},
                                     {destination("elsewhere.test"), Reason::notListed, now}}));
    EXPECT_EQ(hits(1), (std::vector<std::string>{hit("rates.test", "GET", "/redirect")}));
}

TEST_F(GateHttp, redirects_to_listed_hosts_are_followed_and_logged) {
    struct Case {
        std::string location;
        std::string finalHost;
    };
    // One absolute address on another listed host, and one bare path, which has to be resolved
    // against the host that sent the redirect.
    const Case cases[] = {{url("mirror.test", "/final"), "mirror.test"}, {"/final", "rates.test"}};
    // The gate's log is cleared for each case but the server's report keeps growing. Each case
    // adds the redirect and its target, so the last line is looked up after 2 requests and then
    // after 4.
    std::size_t requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        gate_->clearAttempts();
        HttpReply reply = get(url("rates.test", "/redirect?code=301&to=" + c.location));
        EXPECT_EQ(reply.response.statusCode, 200);
        EXPECT_EQ(reply.body, "hello");
        EXPECT_EQ(reply.response.url, url(c.finalHost, "/final"));
        EXPECT_EQ(gate_->attempts(), (std::vector<NetworkGate::Attempt>{
                                         {destination("rates.test"), std::nullopt, now},
                                         {destination(c.finalHost), std::nullopt, now}}));
        requests += 2;
        EXPECT_EQ(hits(requests).back(), hit(c.finalHost, "GET", "/final"));
    }
}

TEST_F(GateHttp, ten_redirects_are_followed_and_an_eleventh_is_refused) {
    EXPECT_EQ(get(url("rates.test", "/chain?n=10")).body, "end of chain");
    // The first request and ten redirects make eleven, and each one passes the gate and is logged.
    EXPECT_EQ(gate_->attempts().size(), 11u);
    EXPECT_EQ(failureOf([&] { get(url("rates.test", "/chain?n=11")); }),
              NetworkError::Case::tooManyRedirects);
}

TEST_F(GateHttp, redirects_change_the_method_as_browsers_do) {
    struct Case {
        std::string method;
        int status;
        std::string expectedMethod;
        std::string expectedBody;
    };
    // 301 and 302 turn a POST into a GET but leave DELETE alone, and 303 turns PUT into GET as
    // well. 307 and 308 keep both method and body.
    const Case cases[] = {
        {"POST", 301, "GET", ""},         {"POST", 302, "GET", ""},     {"POST", 303, "GET", ""},
        {"PUT", 303, "GET", ""},          {"POST", 307, "POST", "a=1"}, {"PUT", 308, "PUT", "a=1"},
        {"DELETE", 302, "DELETE", "a=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + std::to_string(c.status));
        HttpRequest request{
            .url = url("rates.test", "/redirect?code=" + std::to_string(c.status) + "&to=/echo"),
            .method = c.method,
            .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
            .body = "a=1"};
        HttpReply reply = gate_->data(request, P::exchangeRates, std::nullopt, true, now);
        nlohmann::json seen = nlohmann::json::parse(reply.body);
        EXPECT_EQ(seen["method"], c.expectedMethod);
        EXPECT_EQ(seen["body"], c.expectedBody);
        // The content type has to go together with the body: a POST after 301 arrives with
        // neither, while after 307 it still has both.
        EXPECT_EQ(seen["contentType"].is_null(), c.expectedBody.empty());
    }
}

TEST_F(GateHttp, credentials_stay_with_their_origin_and_cookies_are_never_kept) {
    struct Case {
        std::string location;
        bool keepsAuthorization;
    };
    // The bare path stays on rates.test and keeps the header. mirror.test has the same port but
    // another host name, which makes it another origin, so the header must be dropped.
    const Case cases[] = {{"/echo", true}, {url("mirror.test", "/echo"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        HttpReply reply = get(url("rates.test", "/redirect?cookie=1&to=" + c.location),
                              {{"Authorization", "Bearer token"}});
        nlohmann::json seen = nlohmann::json::parse(reply.body);
        EXPECT_EQ(!seen["authorization"].is_null(), c.keepsAuthorization);
        // Holds for both cases, so even a second request to the host that sent the redirect
        // carries no cookie.
        EXPECT_TRUE(seen["cookie"].is_null());
    }
}

TEST_F(GateHttp, a_transport_failure_after_the_permit_leaves_the_permit_logged) {
    // A bound socket that does not listen refuses connections.
    const int closed = socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0, so bind picks a free one and getsockname tells which. The socket
    // stays open until the request has failed, which keeps another program from taking the port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&address), length), 0);
    getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);

    EXPECT_EQ(failureOf([&] { get("http://rates.test:" + std::to_string(port) + "/"); }),
              NetworkError::Case::cannotConnect);
    close(closed);
    ASSERT_EQ(gate_->attempts().size(), 1u);
    EXPECT_EQ(gate_->attempts()[0].refused, std::nullopt);
    // The time of last contact follows the granted permit, even though no connection came about.
    EXPECT_EQ(gate_->lastContact(P::exchangeRates), now);
}

TEST(GateHttps, a_trusted_server_answers_and_a_step_down_to_http_is_refused) {
    Peer server = startLoopbackPeer("http", "good");
    NetworkPolicy policy;
    // rates.test is listed so that the refusal below can come only from the step down to http, not
    // from the list.
    policy.allowing[P::exchangeRates] = {"secure.test", "rates.test"};
    NetworkGate gate(policy, {}, loopback());
    const std::string base = "https://secure.test:" + std::to_string(server.port);

    HttpReply reply =
        gate.data(HttpRequest{.url = base + "/hello"}, P::exchangeRates, std::nullopt, false, now);
    EXPECT_EQ(reply.body, "hello");

    // Removes the entry of the successful request above, so that the count below covers the
    // redirect alone.
    gate.clearAttempts();
    const std::string plain = "http://rates.test:" + std::to_string(server.port) + "/hello";
    EXPECT_EQ(failureOf([&] {
                  gate.data(HttpRequest{.url = base + "/redirect?to=" + plain}, P::exchangeRates,
                            std::nullopt, false, now);
              }),
              NetworkError::Case::insecureRedirect);
    // Just the https request is logged: the redirect is turned down before its target becomes an
    // attempt.
    EXPECT_EQ(gate.attempts().size(), 1u);
}

TEST(GateHttps, servers_that_cannot_be_trusted_are_refused) {
    NetworkPolicy policy;
    policy.allowing[P::exchangeRates] = {"secure.test"};
    struct Case {
        const char* name;
        bool pythonServer;
        bool trustTestAuthority;
    };
    // The first server is sound but its authority is unknown to the gate. The second has a trusted
    // certificate but too old a protocol.
    const Case cases[] = {
        {"test authority not trusted", true, false},
        {"server speaking only TLS 1.1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // s_server with -rev does not speak HTTP, which does not matter here because the handshake
        // fails before a request could be sent.
        Peer server =
            c.pythonServer
                ? startLoopbackPeer("http", "good")
                : startOpenSslServer("good", {"-tls1_1", "-cipher", "DEFAULT@SECLEVEL=0"});
        NetworkGate gate(policy, {}, loopback(c.trustTestAuthority));
        const std::string address = "https://secure.test:" + std::to_string(server.port) + "/";
        EXPECT_EQ(failureOf([&] {
                      gate.data(HttpRequest{.url = address}, P::exchangeRates, std::nullopt, false,
                                now);
                  }),
                  NetworkError::Case::tlsFailed);
    }
}

} // namespace network_gate_peer_test
} // namespace rz
