/*
 * Exercises the life of an IMAPClient connection against a scripted server: greeting, tags,
 * capabilities, STARTTLS, sign-in, failures, logout and what reaches the log. session() returns a
 * client that isn't connected yet, so a test can replace replies first and must call connect()
 * itself. Two records are compared: sentLines() shows an ellipsis in place of credentials, while
 * the server's written() holds the real text. failure() turns a thrown IMAPError into a value, so
 * tests can check the exact error.
 */
#include "ScriptedTransport.h"
#include "core/EngineLog.h"
#include "mail/IMAPClient.h"
#include "mail/IMAPError.h"
#include "support/TemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace rz {
namespace i_m_a_p_session_test {

using scripted_transport::Server;
using scripted_transport::Transport;
using namespace std::chrono_literals;

struct Session {
    std::shared_ptr<Server> server;
    std::unique_ptr<IMAPClient> client;
};

// The default greeting already names capabilities in a bracketed code, but the client asks with
// CAPABILITY all the same, so the first tag is normally spent there. A later on() for the same
// command replaces the reply set here.
Session session(std::string greeting = "* OK [CAPABILITY IMAP4rev1 IDLE] ready\r\n",
                bool startTLS = false, IMAPClient::Timing timing = {}) {
    auto server = std::make_shared<Server>(std::move(greeting));
    server->on("CAPABILITY", "* CAPABILITY IMAP4rev1 IDLE\r\n{tag} OK done\r\n");
    server->on("NOOP", "{tag} OK done\r\n");
    server->on("LOGOUT", "* BYE bye\r\n{tag} OK done\r\n");
    server->on("LOGIN", "{tag} OK logged in\r\n");
    return {server,
            std::make_unique<IMAPClient>(std::make_unique<Transport>(server), startTLS, timing)};
}

// Only IMAPError is caught; another exception passes through and fails the test in the framework.
// When nothing is thrown, the failure is recorded and a value is returned merely because one is
// required.
IMAPError failure(const std::function<void()>& work) {
    try {
        work();
    } catch (const IMAPError& error) {
        return error;
    }
    ADD_FAILURE() << "no IMAPError";
    return IMAPError::notConnected();
}

TEST(IMAPSession, tags_count_up_from_A0001) {
    Session s = session();
    s.client->connect();
    // With the CAPABILITY from connecting, 9,999 NOOPs make 10,000 lines, and the line at index n
    // has tag number n + 1. Four digits are a minimum width: after A9999 the tag grows to A10000
    // instead of wrapping.
    for (int i = 0; i < 9'999; ++i) {
        s.client->run(IMAPCommand::Simple::noop);
    }
    const auto& lines = s.client->sentLines();
    ASSERT_EQ(lines.size(), 10'000U);
    EXPECT_EQ(lines[0], "A0001 CAPABILITY");
    EXPECT_EQ(lines[9], "A0010 NOOP");
    EXPECT_EQ(lines[9'998], "A9999 NOOP");
    EXPECT_EQ(lines[9'999], "A10000 NOOP");
    // A command the renderer refuses still uses its tag.
    EXPECT_THROW(s.client->run(IMAPCommand::UidSearch{"\\"}), IMAPError);
    // The refused search used up A10001 without adding a line, so this command gets A10002.
    s.client->run(IMAPCommand::Simple::noop);
    EXPECT_EQ(s.client->sentLines().back(), "A10002 NOOP");
}

TEST(IMAPSession, reads_capabilities_from_answers_not_from_a_greeting_code) {
    Session s = session();
    s.client->connect();
    EXPECT_EQ(s.client->sentLines(), (std::vector<std::string>{"A0001 CAPABILITY"}));
    EXPECT_EQ(s.client->capabilities(), (std::set<std::string>{"IMAP4REV1", "IDLE"}));

    // Here CAPABILITY is a bare word of the greeting, not part of a code. The words after it
    // become the set, in upper case and without brackets, and connect() sends no command.
    Session plain = session("* OK IMAP4rev1 CAPABILITY x [IDLE] ready\r\n");
    plain.client->connect();
    EXPECT_TRUE(plain.client->sentLines().empty());
    EXPECT_EQ(plain.client->capabilities(), (std::set<std::string>{"X", "IDLE", "READY"}));

    Session login = session();
    login.server->on("LOGIN", "{tag} OK [CAPABILITY IMAP4rev1 IDLE ID] Logged in\r\n");
    // This replaces the reply for the connect below as well, so both CAPABILITY commands get an
    // empty list. The code in the LOGIN completion does name ID, but the later answer overrides
    // it.
    login.server->on("CAPABILITY", "* CAPABILITY\r\n{tag} OK done\r\n");
    login.client->connect();
    login.client->login("me", "pw");
    // The CAPABILITY after the sign-in answered with no names: the set is empty, so no ID.
    EXPECT_TRUE(login.client->capabilities().empty());
    EXPECT_EQ(login.client->sentLines().back(), "A0003 CAPABILITY");
}

TEST(IMAPSession, a_completion_code_replaces_the_capabilities) {
    Session s = session("* OK ready\r\n");
    // No untagged CAPABILITY line is sent, so the names can only come from the code in the tagged
    // completion.
    s.server->on("CAPABILITY", "{tag} OK [CAPABILITY IMAP4rev1 IDLE] Logged in\r\n");
    s.client->connect();
    EXPECT_EQ(s.client->capabilities(), (std::set<std::string>{"IMAP4REV1", "IDLE"}));
    EXPECT_TRUE(s.client->supportsIdle());
    EXPECT_FALSE(s.client->supportsCondstore());
}

TEST(IMAPSession, a_greeting_must_be_untagged_and_not_BYE) {
    Session bye = session("* BYE too busy\r\n");
    const IMAPError byeError = failure([&] { bye.client->connect(); });
    EXPECT_EQ(byeError, IMAPError::connection("server said BYE"));
    // A line that starts with a tag can't be a greeting, even if it says OK, so this is a protocol
    // error, whereas BYE counts as a connection error.
    Session tagged = session("A1 OK hello\r\n");
    EXPECT_EQ(failure([&] { tagged.client->connect(); }), IMAPError::protocolError("no greeting"));
}

TEST(IMAPSession, after_sign_in_reads_capabilities_and_identifies_itself) {
    Session s = session();
    s.server->on("CAPABILITY", "* CAPABILITY IMAP4rev1 ID IDLE\r\n{tag} OK done\r\n");
    // The server offers ID, so the client identifies itself after signing in. A refusal of that
    // command must not fail the login, which has already succeeded.
    s.server->on("ID", "{tag} NO not today\r\n");
    s.client->connect();
    // The password holds a quote and a backslash, the two characters that need escaping in a
    // quoted string. Each gets a backslash in front on its way to the server.
    s.client->login("me@example.com", "p\"w\\1");
    EXPECT_EQ(
        s.client->sentLines(),
        (std::vector<std::string>{"A0001 CAPABILITY", "A0002 LOGIN \u2026", "A0003 CAPABILITY",
                                  "A0004 ID (\"name\" \"Rizozazez Zudur\" \"version\" \"1.0\")"}));
    // The password went to the server, quoted, and nowhere else.
    EXPECT_EQ(s.server->written()[1], "A0002 LOGIN \"me@example.com\" \"p\\\"w\\\\1\"\r\n");
}

TEST(IMAPSession, a_refused_sign_in_is_an_authentication_error) {
    Session s = session();
    // A NO to LOGIN becomes an authentication error that keeps the server's text, unlike a NO to
    // other commands, which is reported as a server error.
    s.server->on("LOGIN", "{tag} NO [AUTHENTICATIONFAILED] Authentication failed.\r\n");
    s.client->connect();
    EXPECT_EQ(failure([&] { s.client->login("me", "wrong"); }),
              IMAPError::authentication("[AUTHENTICATIONFAILED] Authentication failed."));

    Session oauth = session();
    oauth.server->on("AUTHENTICATE", "+ eyJzdGF0dXMiOiI0MDAifQ==\r\n");
    // The server first reports the failure as a continuation and waits. The client answers with an
    // empty line, which this script matches, and only then does the tagged NO arrive; without that
    // answer both sides would wait.
    oauth.server->on("", "{tag} NO [AUTHENTICATIONFAILED] Invalid credentials\r\n");
    oauth.client->connect();
    EXPECT_EQ(failure([&] { oauth.client->authenticate("me@example.com", "expired-token"); }),
              IMAPError::authentication("[AUTHENTICATIONFAILED] Invalid credentials"));
    EXPECT_EQ(oauth.client->sentLines(),
              (std::vector<std::string>{"A0001 CAPABILITY", "A0002 AUTHENTICATE \u2026", ""}));
}

TEST(IMAPSession, starttls_upgrades_and_forgets_what_came_before) {
    Session s = session("* OK [CAPABILITY IMAP4rev1] ready\r\n", true);
    s.server->on("CAPABILITY",
                 "* CAPABILITY IMAP4rev1 STARTTLS LOGINDISABLED\r\n{tag} OK done\r\n");
    // A server, or someone on the way, slips an answer in before the handshake.
    s.server->on("STARTTLS", "{tag} OK begin\r\n* CAPABILITY IMAP4rev1 INJECTED\r\n");
    s.client->connect();
    EXPECT_EQ(s.server->upgrades, 1);
    EXPECT_TRUE(s.client->tlsStarted());
    EXPECT_FALSE(s.client->capabilities().contains("INJECTED"));
    // The same script answers before and after the handshake, so STARTTLS is listed again. The set
    // comes from A0003, asked anew once the connection was encrypted.
    EXPECT_TRUE(s.client->capabilities().contains("STARTTLS"));
    EXPECT_EQ(s.client->sentLines(),
              (std::vector<std::string>{"A0001 CAPABILITY", "A0002 STARTTLS", "A0003 CAPABILITY"}));
    s.client->login("me", "pw");
    EXPECT_EQ(s.client->sentLines()[3], "A0004 LOGIN \u2026");
}

TEST(IMAPSession, credentials_never_go_out_before_tls) {
    // No STARTTLS offered: connecting fails, and a sign-in tried anyway writes nothing.
    Session s = session("* OK [CAPABILITY IMAP4rev1] ready\r\n", true);
    s.server->on("CAPABILITY", "* CAPABILITY IMAP4rev1\r\n{tag} OK done\r\n");
    EXPECT_EQ(failure([&] { s.client->connect(); }),
              IMAPError::tls("the server doesn't offer STARTTLS"));
    // Counting writes before the sign-in attempts shows that neither of them puts a single line on
    // the wire, not even one without the password.
    const std::size_t written = s.server->written().size();
    EXPECT_EQ(failure([&] { s.client->login("me", "secret"); }),
              IMAPError::tls("STARTTLS didn't succeed, so the password was not sent"));
    EXPECT_EQ(failure([&] { s.client->authenticate("me", "token"); }),
              IMAPError::tls("STARTTLS didn't succeed, so the password was not sent"));
    EXPECT_EQ(s.server->written().size(), written);
    EXPECT_EQ(s.client->sentLines().size(), written);

    Session refused = session("* OK ready\r\n", true);
    refused.server->on("CAPABILITY", "* CAPABILITY IMAP4rev1 STARTTLS\r\n{tag} OK done\r\n");
    refused.server->on("STARTTLS", "{tag} NO not now\r\n");
    EXPECT_EQ(failure([&] { refused.client->connect(); }),
              IMAPError::tls("the server refused STARTTLS: not now"));

    Session broken = session("* OK ready\r\n", true);
    broken.server->on("CAPABILITY", "* CAPABILITY IMAP4rev1 STARTTLS\r\n{tag} OK done\r\n");
    broken.server->on("STARTTLS", "{tag} OK begin\r\n");
    // The server agrees to STARTTLS but the handshake itself fails. The connection error is
    // wrapped as a TLS error carrying its description, and tlsStarted() stays false, which keeps
    // the later login from writing anything.
    broken.server->upgradeFailure = IMAPError::connection("cut");
    const IMAPError error = failure([&] { broken.client->connect(); });
    EXPECT_EQ(error.errorCase(), IMAPError::Case::tls);
    EXPECT_EQ(error.text(), IMAPError::connection("cut").description());
    EXPECT_FALSE(broken.client->tlsStarted());
    EXPECT_THROW(broken.client->login("me", "secret"), IMAPError);
    EXPECT_EQ(broken.server->written().back(), "A0002 STARTTLS\r\n");
}

TEST(IMAPSession, qresync_is_enabled_once_and_only_when_offered) {
    Session without = session();
    without.client->connect();
    EXPECT_FALSE(without.client->enableQResync());
    EXPECT_EQ(without.client->sentLines().size(), 1U);

    Session with = session();
    with.server->on("CAPABILITY", "* CAPABILITY IMAP4rev1 QRESYNC\r\n{tag} OK done\r\n");
    with.server->on("ENABLE", "* ENABLED QRESYNC\r\n{tag} OK enabled\r\n");
    with.client->connect();
    // Offering QRESYNC is enough for this to be true, even before it is enabled.
    EXPECT_TRUE(with.client->supportsCondstore());
    EXPECT_TRUE(with.client->enableQResync());
    // The second call answers from what is already known: the expected lines hold one ENABLE only.
    EXPECT_TRUE(with.client->enableQResync());
    EXPECT_EQ(with.client->sentLines(),
              (std::vector<std::string>{"A0001 CAPABILITY", "A0002 ENABLE QRESYNC"}));
}

TEST(IMAPSession, failures_of_the_server_reach_the_caller) {
    Session s = session();
    s.server->on("NOOP", "{tag} NO [UNAVAILABLE] later\r\n");
    s.client->connect();
    EXPECT_EQ(failure([&] { s.client->run(IMAPCommand::Simple::noop); }),
              IMAPError::server("NO", "[UNAVAILABLE] later"));

    // Completions with other tags are skipped; a continuation is answered with an empty line.
    Session other = session();
    // Four lines, four treatments: the foreign tag is skipped, the continuation gets an empty line
    // in reply, EXISTS is returned, and the matching tag ends the command. Thus one response comes
    // back, with the number at index 0 and EXISTS at index 1.
    other.server->on("NOOP", "A9999 OK not yours\r\n+ go on\r\n* 3 EXISTS\r\n{tag} OK done\r\n");
    other.client->connect();
    const auto responses = other.client->run(IMAPCommand::Simple::noop);
    ASSERT_EQ(responses.size(), 1U);
    EXPECT_EQ(responses[0][1].text(), "EXISTS");
    EXPECT_EQ(other.client->sentLines().back(), "");
}

TEST(IMAPSession, a_closed_or_silent_server_ends_the_wait) {
    Session midLiteral = session();
    // The literal promises 100 bytes and only 11 follow, so the connection ends inside a response.
    // The caller gets an error, never the partial body.
    midLiteral.server->on("NOOP", "* 1 FETCH (BODY[] {100}\r\nonly a part");
    midLiteral.client->connect();
    midLiteral.server->hangUp();
    EXPECT_EQ(failure([&] { midLiteral.client->run(IMAPCommand::Simple::noop); }),
              IMAPError::connection("the server closed the connection"));

    IMAPClient::Timing quick;
    quick.responseTimeout = 100ms;
    Session silent = session("* OK [CAPABILITY IMAP4rev1 IDLE] ready\r\n", false, quick);
    silent.server->on("NOOP", "");
    silent.client->connect();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(failure([&] { silent.client->run(IMAPCommand::Simple::noop); }),
              IMAPError::timeout());
    // The bound is far above the 100 ms timeout, so a slow machine doesn't fail the test, yet a
    // client that ignored the setting and waited longer than 5 seconds would.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);

    // With an empty greeting the wait inside connect() runs out, before any command is sent.
    Session mute = session("", false, quick);
    EXPECT_EQ(failure([&] { mute.client->connect(); }), IMAPError::timeout());
}

// An answer that comes late would be read as the next command's, and a closed
// connection takes nothing more: the client sends nothing after either, and
// each later call fails at once with the same error.
TEST(IMAPSession, nothing_is_sent_after_the_connection_closed_or_went_silent) {
    IMAPClient::Timing quick;
    quick.responseTimeout = 100ms;
    struct Case {
        const char* what;
        // Applied after connect(), so the greeting and CAPABILITY still succeed and the fault hits
        // the first NOOP.
        std::function<void(Server&)> fault;
        IMAPError error;
    };
    const std::vector<Case> cases = {
        {"closed",
         [](Server& server) {
             server.on("NOOP", "* 1 FETCH (BODY[] {100}\r\nonly a part");
             server.hangUp();
         },
         IMAPError::connection("the server closed the connection")},
        {"silent", [](Server& server) { server.on("NOOP", ""); }, IMAPError::timeout()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session s = session("* OK [CAPABILITY IMAP4rev1 IDLE] ready\r\n", false, quick);
        s.client->connect();
        c.fault(*s.server);
        // The client learns of the fault only by waiting for an answer, so the connection still
        // counts as usable here.
        EXPECT_FALSE(s.client->connectionLost());
        EXPECT_EQ(failure([&] { s.client->run(IMAPCommand::Simple::noop); }), c.error);
        EXPECT_TRUE(s.client->connectionLost());
        const auto written = s.server->written().size();
        // From here the server would answer again. The unchanged count of writes therefore proves
        // that the client itself holds back, repeating the stored error for every kind of command.
        s.server->on("NOOP", "{tag} OK done\r\n");
        EXPECT_EQ(failure([&] { s.client->rawPart(7, "2"); }), c.error);
        EXPECT_EQ(failure([&] { s.client->run(IMAPCommand::Simple::noop); }), c.error);
        // After a loss, logout() throws nothing and skips LOGOUT, but it still closes the
        // transport.
        s.client->logout();
        EXPECT_EQ(s.server->written().size(), written);
        EXPECT_EQ(s.client->sentLines().back(), "A0002 NOOP");
        EXPECT_TRUE(s.server->closed);
    }
}

TEST(IMAPSession, logout_never_fails_and_closes_the_transport) {
    Session s = session();
    s.client->connect();
    s.server->hangUp();
    // The client hasn't noticed the hang-up yet, so LOGOUT is still sent; the failure that follows
    // is swallowed and the transport closed.
    s.client->logout();
    EXPECT_TRUE(s.server->closed);
    EXPECT_EQ(s.client->sentLines().back(), "A0002 LOGOUT");
}

TEST(IMAPSession, the_engine_log_records_commands_without_their_arguments) {
    testing::TemporaryFolder folder;
    EngineLog log(folder.path(), nullptr);
    log.setLevel(EngineLog::Level::verbose);
    {
        // The scope is declared before the session and so outlives it: whatever the client logs
        // while being destroyed still falls within the scope.
        EngineLog::Scope scope(log);
        Session s = session();
        s.client->connect();
        s.client->login("someone@example.com", "hunter2-secret");
        s.server->on("STATUS", "* STATUS Factures (MESSAGES 1)\r\n{tag} OK done\r\n");
        s.client->status("Factures");
    }
    // Flushing comes before reading, so that entries still held back are in the files.
    log.flush();
    std::string text;
    for (const auto& file : log.files()) {
        std::ifstream input(file);
        std::stringstream content;
        content << input.rdbuf();
        text += content.str();
    }
    // These checks show that the commands were logged at all; with an empty log, the search for
    // secrets below would pass without proving anything.
    EXPECT_NE(text.find("IMAP command"), std::string::npos);
    EXPECT_NE(text.find("verb LOGIN"), std::string::npos) << text;
    EXPECT_NE(text.find("status OK"), std::string::npos) << text;
    // Pieces of the password, the user name and the folder name, so that even a partly shortened
    // argument would be found.
    for (const char* secret : {"hunter2", "someone", "Factures"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
}

} // namespace i_m_a_p_session_test
} // namespace rz
