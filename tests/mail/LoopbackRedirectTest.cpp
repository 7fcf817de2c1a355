#include "mail/LoopbackRedirect.h"

#include "FakeIdentityProvider.h"
#include "OAuthErrorPrinter.h"
#include "core/Localized.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace rz {
namespace loopback_redirect_test {

using fake_identity_provider::get;
using fake_identity_provider::listening;
using fake_identity_provider::roundTrip;
using fake_identity_provider::statusLine;
using Kind = LoopbackRedirect::Reply::Kind;
using Parameters = LoopbackRedirect::Parameters;
using namespace std::chrono_literals;

int portOf(const std::string& redirectURI) {
    return std::stoi(redirectURI.substr(std::string("http://127.0.0.1:").size()));
}

std::string bodyOf(const std::string& response) {
    return response.substr(response.find("\r\n\r\n") + 4);
}

OAuthError failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const OAuthError& error) {
        return error;
    }
    ADD_FAILURE() << "no OAuthError";
    return OAuthError::server("none");
}

// A connection that stays open until the object goes, sending what it is told.
class OpenConnection {
public:
    explicit OpenConnection(int port) : descriptor_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ =
            connect(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval limit{5, 0};
        setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    ~OpenConnection() { close(descriptor_); }
    bool connected() const { return connected_; }
    void send(std::string_view bytes) {
        ::send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    void finishSending() { shutdown(descriptor_, SHUT_WR); }
    // Everything until the other side closes.
    std::string receiveAll() {
        std::string text;
        char buffer[4096];
        ssize_t count = 0;
        while ((count = recv(descriptor_, buffer, sizeof buffer, 0)) > 0) {
            text.append(buffer, static_cast<std::size_t>(count));
        }
        return text;
    }

private:
    int descriptor_;
    bool connected_ = false;
};

TEST(LoopbackRedirectQuery, reads_only_the_query_of_a_GET_request_line) {
    const struct {
        std::string request;
        Parameters expected;
    } cases[] = {
        {"GET /?code=abc&state=xyz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
         {{"code", "abc"}, {"state", "xyz"}}},
        {"GET /?a=1&a=2&b HTTP/1.1\r\n\r\n", {{"a", "1"}, {"b", ""}}},
        {"GET /?v=a%2Fb+c%20d&e=%C3%A9&bad=%FF HTTP/1.1\r\n\r\n",
         {{"v", "a/b+c d"}, {"e", "\u00E9"}, {"bad", "\uFFFD"}}},
        {"GET /callback/deep?code=1#fragment HTTP/1.1\r\n\r\n", {{"code", "1"}}},
        {"GET   /?code=1   HTTP/1.1\r\n\r\n", {{"code", "1"}}},
        {"GET /?code=1 HTTP/1.1", {{"code", "1"}}},
        {"GET /?code= HTTP/1.1\r\n\r\n", {{"code", ""}}},
        {"GET /?%63ode=1 HTTP/1.1\r\n\r\n", {{"code", "1"}}},
        {"POST /?code=1 HTTP/1.1\r\n\r\n", {}},
        {"get /?code=1 HTTP/1.1\r\n\r\n", {}},
        {"GET\r\n\r\n", {}},
        {"", {}},
        {"GET /favicon.ico HTTP/1.1\r\n\r\n", {}},
        {"GET / HTTP/1.1\r\nReferer: http://127.0.0.1/?code=1\r\n\r\n", {}},
        {"GET /?code=%zz HTTP/1.1\r\n\r\n", {}},
        {"GET /?code=\xC3\xA9 HTTP/1.1\r\n\r\n", {}},
        {"GET /?code=<b> HTTP/1.1\r\n\r\n", {}},
        {"GET http://evil.test/?code=1 HTTP/1.1\r\n\r\n", {}},
        {std::string("GET /?code=1\0x HTTP/1.1\r\n\r\n", 28), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoopbackRedirect::query(c.request), c.expected) << c.request;
    }
}

TEST(LoopbackRedirectReply, chooses_the_page_by_what_the_request_carries) {
    const std::optional<std::string> none;
    const std::optional<std::string> state = "s-1";
    const struct {
        const char* request;
        const std::optional<std::string>& state;
        bool ended;
        Kind kind;
        const char* status;
    } cases[] = {
        {"GET /?code=1&state=x HTTP/1.1\r\n\r\n", none, false, Kind::accepted, "HTTP/1.1 200 OK"},
        {"GET /?error=access_denied HTTP/1.1\r\n\r\n", none, false, Kind::accepted,
         "HTTP/1.1 200 OK"},
        {"GET /favicon.ico HTTP/1.1\r\n\r\n", none, false, Kind::waiting, "HTTP/1.1 404 Not Found"},
        {"GET /?code=1&state=s-1 HTTP/1.1\r\n\r\n", state, false, Kind::accepted,
         "HTTP/1.1 200 OK"},
        {"GET /?error=access_denied&state=s-1 HTTP/1.1\r\n\r\n", state, false, Kind::accepted,
         "HTTP/1.1 200 OK"},
        {"GET /?code=1&state=s-2 HTTP/1.1\r\n\r\n", state, false, Kind::mismatched,
         "HTTP/1.1 400 Bad Request"},
        {"GET /?code=1&state=s-1x HTTP/1.1\r\n\r\n", state, false, Kind::mismatched,
         "HTTP/1.1 400 Bad Request"},
        {"GET /?error=x HTTP/1.1\r\n\r\n", state, false, Kind::mismatched,
         "HTTP/1.1 400 Bad Request"},
        {"GET /?state=s-1 HTTP/1.1\r\n\r\n", state, false, Kind::accepted, "HTTP/1.1 200 OK"},
        {"GET /?state=s-2 HTTP/1.1\r\n\r\n", state, false, Kind::mismatched,
         "HTTP/1.1 400 Bad Request"},
        {"GET /?state=s-1 HTTP/1.1\r\n\r\n", none, false, Kind::waiting, "HTTP/1.1 404 Not Found"},
        {"GET /?code=1&state=s-1 HTTP/1.1\r\n\r\n", state, true, Kind::ended, "HTTP/1.1 410 Gone"},
        {"GET /favicon.ico HTTP/1.1\r\n\r\n", none, true, Kind::ended, "HTTP/1.1 410 Gone"},
    };
    for (const auto& c : cases) {
        const LoopbackRedirect::Reply reply = LoopbackRedirect::reply(c.request, c.state, c.ended);
        EXPECT_EQ(reply.kind, c.kind) << c.request;
        EXPECT_EQ(statusLine(reply.response), c.status) << c.request;
        EXPECT_NE(reply.response.find("\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n"),
                  std::string::npos);
    }
    const auto accepted = LoopbackRedirect::reply("GET /?code=1 HTTP/1.1\r\n\r\n", none, false);
    EXPECT_NE(bodyOf(accepted.response)
                  .find("<p>Rizozazez Zudur has your sign-in. You can close this tab and go back "
                        "to Rizozazez Zudur.</p>"),
              std::string::npos);
}

TEST(LoopbackRedirectReply, never_writes_request_text_into_its_page) {
    const std::string hostile = "%3Cscript%3Ealert(1)%3C%2Fscript%3E";
    for (bool ended : {false, true}) {
        for (const std::string& target : {"/?code=" + hostile + "&state=" + hostile, "/" + hostile,
                                          "/?error=" + hostile + "&error_description=" + hostile}) {
            const auto reply =
                LoopbackRedirect::reply("GET " + target + " HTTP/1.1\r\n\r\n", "s", ended);
            EXPECT_EQ(reply.response.find("script"), std::string::npos) << reply.response;
            EXPECT_EQ(reply.response.find("alert"), std::string::npos) << reply.response;
        }
    }
}

class LocalizedPages : public ::testing::TestWithParam<const char*> {
protected:
    void TearDown() override { Interface::setLocale(nullptr); }
};

TEST_P(LocalizedPages, count_the_page_in_bytes_and_escape_the_texts) {
    const std::string language = GetParam();
    Interface::setLocale([language] { return language; });
    for (bool ended : {false, true}) {
        for (const char* request :
             {"GET /?code=1&state=s HTTP/1.1\r\n\r\n", "GET /?code=1&state=t HTTP/1.1\r\n\r\n",
              "GET / HTTP/1.1\r\n\r\n"}) {
            const std::string response =
                LoopbackRedirect::reply(request, std::string("s"), ended).response;
            const std::string body = bodyOf(response);
            EXPECT_NE(response.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"),
                      std::string::npos)
                << language << " " << request;
            const std::size_t text = body.find("<p>") + 3;
            const std::string paragraph = body.substr(text, body.find("</p>") - text);
            EXPECT_EQ(paragraph.find_first_of("<>\"'"), std::string::npos) << paragraph;
            EXPECT_FALSE(paragraph.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LocalizedPages, ::testing::Values("en", "fr", "ar"));

TEST(LoopbackRedirect, listens_on_the_loopback_address_only) {
    LoopbackRedirect redirect;
    const std::string uri = redirect.start();
    ASSERT_TRUE(uri.starts_with("http://127.0.0.1:")) << uri;
    ASSERT_TRUE(uri.ends_with("/")) << uri;
    const int port = portOf(uri);
    EXPECT_GT(port, 0);
    EXPECT_EQ(uri, "http://127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_TRUE(listening(port));

    // Another address of this computer is how other machines would reach it.
    ifaddrs* interfaces = nullptr;
    ASSERT_EQ(getifaddrs(&interfaces), 0);
    std::optional<in_addr> outside;
    for (ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET) {
            const in_addr address = reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr;
            if ((ntohl(address.s_addr) >> 24) != 127) {
                outside = address;
            }
        }
    }
    freeifaddrs(interfaces);
    if (!outside) {
        GTEST_SKIP() << "this computer has no address beside the loopback";
    }
    const int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr = *outside;
    EXPECT_NE(connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(descriptor);
}

TEST(LoopbackRedirect, the_first_redirect_ends_the_wait_and_later_requests_get_an_error_page) {
    LoopbackRedirect redirect;
    const int port = portOf(redirect.start());
    const std::string icon = get(port, "/favicon.ico");
    EXPECT_EQ(statusLine(icon), "HTTP/1.1 404 Not Found");
    EXPECT_NE(icon.find("is waiting for your sign-in"), std::string::npos);
    EXPECT_EQ(
        statusLine(roundTrip(port, "POST /?code=posted HTTP/1.1\r\nContent-Length: 0\r\n\r\n")),
        "HTTP/1.1 404 Not Found");

    EXPECT_EQ(statusLine(get(port, "/?state=s&code=4%2F0Ab&scope=a+b")), "HTTP/1.1 200 OK");
    const Parameters expected = {{"state", "s"}, {"code", "4/0Ab"}, {"scope", "a+b"}};
    EXPECT_EQ(redirect.waitForAnswer(0ms), expected);

    EXPECT_EQ(statusLine(get(port, "/?state=s&code=second")), "HTTP/1.1 410 Gone");
    EXPECT_EQ(statusLine(get(port, "/favicon.ico")), "HTTP/1.1 410 Gone");
    redirect.cancel();
    EXPECT_EQ(redirect.waitForAnswer(1s), expected);
}

TEST(LoopbackRedirect, an_error_or_an_empty_code_answers_too) {
    for (const char* target : {"/?error=access_denied&state=s", "/?code=&state=s"}) {
        LoopbackRedirect redirect;
        const int port = portOf(redirect.start());
        std::thread browser([&] { EXPECT_EQ(statusLine(get(port, target)), "HTTP/1.1 200 OK"); });
        const Parameters answer = redirect.waitForAnswer(5s);
        browser.join();
        EXPECT_EQ(answer.at("state"), "s");
        EXPECT_TRUE(answer.contains("code") || answer.contains("error"));
    }
}

TEST(LoopbackRedirect, a_request_is_read_across_chunks_up_to_its_bound) {
    LoopbackRedirect redirect;
    const int port = portOf(redirect.start());
    {
        OpenConnection split(port);
        split.send("GET /?code=1&st");
        std::this_thread::sleep_for(50ms);
        split.send("ate=2 HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        std::this_thread::sleep_for(50ms);
        split.send("\r\n");
        EXPECT_EQ(statusLine(split.receiveAll()), "HTTP/1.1 200 OK");
    }
    EXPECT_EQ(redirect.waitForAnswer(0ms), (Parameters{{"code", "1"}, {"state", "2"}}));

    // Endless text without a blank line is answered at the bound, and the
    // page still arrives although the rest was never read.
    LoopbackRedirect bounded;
    const int other = portOf(bounded.start());
    const std::string response = roundTrip(other, "GET /?code=2&pad=" + std::string(100'000, 'a'));
    EXPECT_EQ(statusLine(response), "HTTP/1.1 200 OK");
    const Parameters answer = bounded.waitForAnswer(0ms);
    EXPECT_EQ(answer.at("code"), "2");
    EXPECT_EQ(answer.at("pad").size(), LoopbackRedirect::requestLimit - 17);
}

TEST(LoopbackRedirect, a_peer_that_stops_sending_early_is_answered_with_what_arrived) {
    LoopbackRedirect redirect;
    const int port = portOf(redirect.start());
    OpenConnection early(port);
    early.send("GET /?code=7&state=s HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    early.finishSending();
    EXPECT_EQ(statusLine(early.receiveAll()), "HTTP/1.1 200 OK");
    EXPECT_EQ(redirect.waitForAnswer(0ms).at("code"), "7");
}

TEST(LoopbackRedirect, without_a_redirect_the_wait_times_out_and_the_end_holds) {
    LoopbackRedirect redirect;
    const int port = portOf(redirect.start());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf([&] { redirect.waitForAnswer(200ms); }), OAuthError::timedOut());
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
    EXPECT_EQ(statusLine(get(port, "/?code=late&state=s")), "HTTP/1.1 410 Gone");
    EXPECT_EQ(failureOf([&] { redirect.waitForAnswer(5s); }), OAuthError::timedOut());
}

TEST(LoopbackRedirect, a_stopped_wait_or_a_cancelled_redirect_ends_in_cancelled) {
    {
        LoopbackRedirect redirect;
        redirect.start();
        std::stop_source stop;
        std::thread stopper([&] {
            std::this_thread::sleep_for(100ms);
            stop.request_stop();
        });
        EXPECT_EQ(failureOf([&] { redirect.waitForAnswer(30s, stop.get_token()); }),
                  OAuthError::cancelled());
        stopper.join();
    }
    {
        LoopbackRedirect redirect;
        const int port = portOf(redirect.start());
        std::thread canceller([&] {
            std::this_thread::sleep_for(100ms);
            redirect.cancel();
        });
        EXPECT_EQ(failureOf([&] { redirect.waitForAnswer(30s); }), OAuthError::cancelled());
        canceller.join();
        // The port is released soon after.
        for (int i = 0; i < 100 && listening(port); ++i) {
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_FALSE(listening(port));
    }
    {
        LoopbackRedirect redirect;
        redirect.cancel();
        EXPECT_EQ(failureOf([&] { redirect.start(); }), OAuthError::cancelled());
    }
}

TEST(LoopbackRedirect, a_redirect_with_another_state_ends_the_sign_in_as_a_mismatch) {
    for (const char* target : {"/?code=1&state=other", "/?code=1", "/?error=access_denied"}) {
        LoopbackRedirect redirect(std::string("expected"));
        const int port = portOf(redirect.start());
        EXPECT_EQ(statusLine(get(port, "/favicon.ico")), "HTTP/1.1 404 Not Found");
        const std::string page = get(port, target);
        EXPECT_EQ(statusLine(page), "HTTP/1.1 400 Bad Request") << target;
        EXPECT_NE(page.find("QX-IMAP-0425"), std::string::npos);
        EXPECT_EQ(failureOf([&] { redirect.waitForAnswer(1s); }), OAuthError::stateMismatch());
        EXPECT_EQ(statusLine(get(port, "/?code=1&state=expected")), "HTTP/1.1 410 Gone");
    }
}

TEST(LoopbackRedirect, spare_connections_neither_block_others_nor_stay_forever) {
    // Idle for a second: the third connection below must come while the two
    // spare ones are still held, on a loaded machine too.
    LoopbackRedirect redirect(std::nullopt, LoopbackLimits{.connections = 2, .idle = 1s});
    const int port = portOf(redirect.start());
    OpenConnection spare(port);
    OpenConnection other(port);
    ASSERT_TRUE(spare.connected() && other.connected());
    std::this_thread::sleep_for(50ms);
    // A third connection is over the limit and closed unanswered.
    EXPECT_EQ(get(port, "/?code=refused"), "");

    // The idle ones are closed without a page once they have said nothing for the limit.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(spare.receiveAll(), "");
    EXPECT_EQ(other.receiveAll(), "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 60s);

    OpenConnection waiting(port);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(statusLine(get(port, "/?code=served")), "HTTP/1.1 200 OK");
    EXPECT_EQ(redirect.waitForAnswer(0ms).at("code"), "served");
}

} // namespace loopback_redirect_test
} // namespace rz
