#include "mail/IMAPCommand.h"

#include "core/Localized.h"
#include "mail/CommandGuard.h"
#include "mail/IMAPError.h"

#include <gtest/gtest.h>

namespace rz {
namespace i_m_a_p_command_test {

using C = IMAPCommand;

std::string rendered(const IMAPCommand& command) {
    return command.render();
}

bool refusedAsUnsafe(const IMAPCommand& command) {
    try {
        command.render();
    } catch (const IMAPError& error) {
        return error.errorCase() == IMAPError::Case::unsafeArgument;
    }
    return false;
}

TEST(IMAPCommand, renders_each_command_as_it_goes_on_the_wire) {
    EXPECT_EQ(rendered(C::Id{}), "ID NIL");
    EXPECT_EQ(rendered(C::Id{{{"version", "1.0"}, {"name", "Rizozazez Zudur"}}}),
              R"(ID ("name" "Rizozazez Zudur" "version" "1.0"))");
    EXPECT_EQ(rendered(C::Login{"me@example.com", R"(pa"ss\word)"}),
              R"(LOGIN "me@example.com" "pa\"ss\\word")");
    EXPECT_EQ(rendered(C::AuthenticateXOAUTH2{"me@example.com", "token"}),
              "AUTHENTICATE XOAUTH2 dXNlcj1tZUBleGFtcGxlLmNvbQFhdXRoPUJlYXJlciB0b2tlbgEB");
    EXPECT_EQ(rendered(C::Enable{{"QRESYNC"}}), "ENABLE QRESYNC");
    EXPECT_EQ(rendered(C::Enable{}), "ENABLE ");
    EXPECT_EQ(rendered(C::List{"", "*"}), R"(LIST "" "*")");
    EXPECT_EQ(rendered(C::Status{"Re\u00E7us", {"MESSAGES", "UIDNEXT"}}),
              R"(STATUS "Re&AOc-us" (MESSAGES UIDNEXT))");
    EXPECT_EQ(rendered(C::Examine{"INBOX", std::nullopt, false}), R"(EXAMINE "INBOX")");
    EXPECT_EQ(rendered(C::Examine{"INBOX", std::nullopt, true}), R"(EXAMINE "INBOX" (CONDSTORE))");
    EXPECT_EQ(rendered(C::Examine{"INBOX", ResumePoint{7, 900}, true}),
              R"(EXAMINE "INBOX" (QRESYNC (7 900)))");
    EXPECT_EQ(rendered(C::UidSearch{R"(UID 501:* SINCE 1-Mar-2025 FROM "a@b.c")"}),
              R"(UID SEARCH UID 501:* SINCE 1-Mar-2025 FROM "a@b.c")");
    EXPECT_EQ(rendered(C::UidFetch{"1:*", {FetchItem::uid()}, std::nullopt}), "UID FETCH 1:* UID");
    EXPECT_EQ(rendered(C::UidFetch{"1:3,7", {FetchItem::uid(), FetchItem::flags()}, 42}),
              "UID FETCH 1:3,7 (UID FLAGS) (CHANGEDSINCE 42)");
    EXPECT_EQ(rendered(C::UidFetch{
                  "4",
                  {FetchItem::bodyPeek("1.2"), FetchItem::headerFieldsPeek({"FROM", "TO"}),
                   FetchItem::internalDate(), FetchItem::rfc822Size(), FetchItem::envelope(),
                   FetchItem::bodyStructure(), FetchItem::modseq()},
                  std::nullopt}),
              "UID FETCH 4 (BODY.PEEK[1.2] BODY.PEEK[HEADER.FIELDS (FROM TO)] INTERNALDATE "
              "RFC822.SIZE ENVELOPE BODYSTRUCTURE MODSEQ)");
    EXPECT_EQ(rendered(C::Simple::namespace_), "NAMESPACE");
    EXPECT_EQ(C(C::Simple::done).verb(), "DONE");
    EXPECT_EQ(C(C::AuthenticateXOAUTH2{"u", "t"}).verb(), "AUTHENTICATE XOAUTH2");
    EXPECT_EQ(C(C::UidFetch{"1", {FetchItem::uid()}, std::nullopt}).verb(), "UID FETCH");
}

TEST(IMAPCommand, arguments_that_could_leave_their_place_are_refused) {
    const IMAPCommand refused[] = {
        C::Login{"me", std::string("pass\r\nA1 DELETE INBOX")},
        C::Login{std::string("me\0x", 4), "pass"},
        C::Login{"me\n", "pass"},
        C::Enable{{"QRESYNC+"}},
        C::Enable{{"two words"}},
        C::Enable{{"\u00E9"}},
        C::Enable{{""}},
        C::List{"", "a\tb"},
        C::List{"\r", "*"},
        C::Status{"a\x7F", {"MESSAGES"}},
        C::Examine{"INBOX\r\nA1 SELECT INBOX", std::nullopt, false},
        C::UidSearch{"SUBJECT \"a\\\""},
        C::UidSearch{"TEXT {5}"},
        C::UidSearch{"SUBJECT \u00E9"},
        C::UidSearch{""},
        C::UidFetch{"1:*", {}, std::nullopt},
        C::UidFetch{"1 2", {FetchItem::uid()}, std::nullopt},
        C::UidFetch{"1a", {FetchItem::uid()}, std::nullopt},
    };
    for (const IMAPCommand& command : refused) {
        EXPECT_TRUE(refusedAsUnsafe(command)) << command.verb();
    }
    // Two commands are equal by their wire text, and every refused one equals any other.
    EXPECT_EQ(C(C::Enable{{"x y"}}), C(C::UidSearch{"\\"}));
    EXPECT_EQ(C(C::Examine{"INBOX", ResumePoint{1, 2}, true}),
              C(C::Examine{"INBOX", ResumePoint{1, 2}, false}));
    EXPECT_NE(C(C::Simple::noop), C(C::Simple::idle));
}

TEST(CommandGuard, refuses_every_line_that_could_change_a_mailbox) {
    const char* refused[] = {
        "A0001 SELECT INBOX\r\n",
        "A0001 select INBOX\r\n",
        "A0001 UID STORE 1 +FLAGS (\\Seen)\r\n",
        "A0001 STORE 1 FLAGS ()\r\n",
        "A0001 EXPUNGE\r\n",
        "A0001 UID EXPUNGE 1\r\n",
        "A0001 UID COPY 1 Trash\r\n",
        "A0001 UID MOVE 1 Trash\r\n",
        "A0001 APPEND INBOX {3}\r\n",
        "A0001 DELETE INBOX\r\n",
        "A0001 UID FETCH 1 (BODY[])\r\n",
        "A0001 UID FETCH 1 body[1]\r\n",
        "A0001 UID FETCH 1 RFC822\r\n",
        "A0001 FETCH 1 rfc822.text\r\n",
        "A0001 FETCH 1 (FLAGS RFC822)\r\n",
        "A0001\r\n",
        "   \r\n",
        "A0001 NOOP\r\nA0002 EXPUNGE\r\n",
        "A0001 NOOP\rA0002 EXPUNGE\r\n",
        "A0001 NOOP\nA0002 EXPUNGE",
        "A0001 NOOP\r\n\r\n",
        "STORE\r\n",
    };
    for (const char* line : refused) {
        EXPECT_THROW(CommandGuard::check(line), IMAPError) << line;
    }
    const char* passed[] = {
        "A0001 UID FETCH 1 (BODY.PEEK[])\r\n",
        "A0001 UID FETCH 1 RFC822.SIZE\r\n",
        "A0001 UID FETCH 1 RFC822.HEADER\r\n",
        "A0001 EXAMINE \"INBOX\"\r\n",
        "A0001 uid search ALL\r\n",
        "DONE\r\n",
        "done\r\n",
        "\r\n",
        "",
    };
    for (const char* line : passed) {
        EXPECT_NO_THROW(CommandGuard::check(line)) << line;
    }
    EXPECT_EQ(CommandGuard::allowed().size(), 25U);
}

TEST(CommandGuard, a_refusal_shows_the_line_redacted) {
    try {
        CommandGuard::check("A0004 STORE 1 FLAGS ()\r\n");
        FAIL();
    } catch (const IMAPError& error) {
        EXPECT_EQ(error.errorCase(), IMAPError::Case::forbidden);
        EXPECT_EQ(error.description(), "QX-IMAP-0900: refused to send a command that could change "
                                       "your mailbox (A0004 STORE 1 FLAGS ()).");
    }
    // A line a server would not take still never shows a password.
    try {
        CommandGuard::check("A0002 LOGIN me secret\r\nA0003 STORE 1 FLAGS ()\r\n");
        FAIL();
    } catch (const IMAPError& error) {
        EXPECT_EQ(error.line(), "A0002 LOGIN \u2026");
        EXPECT_EQ(std::string(error.what()).find("secret"), std::string::npos);
    }
}

TEST(CommandGuard, redacts_credentials_and_nothing_else) {
    EXPECT_EQ(CommandGuard::redact("A0002 LOGIN \"me\" \"secret\"\r\n"), "A0002 LOGIN \u2026");
    EXPECT_EQ(CommandGuard::redact("A0002 authenticate XOAUTH2 dXNlcj1=\r\n"),
              "A0002 authenticate \u2026");
    EXPECT_EQ(CommandGuard::redact("A0002 LOGIN\r\n"), "A0002 LOGIN");
    EXPECT_EQ(CommandGuard::redact("\r\nA0003 NOOP\r\n"), "A0003 NOOP");
    EXPECT_EQ(CommandGuard::redact("\r\n"), "");
    EXPECT_TRUE(CommandGuard::carriesCredentials("A1  login  u p"));
    EXPECT_FALSE(CommandGuard::carriesCredentials("A1 LOGIN"));
    EXPECT_FALSE(CommandGuard::carriesCredentials("LOGIN u p"));
}

TEST(IMAPError, each_case_has_its_code_and_sentence) {
    struct Case {
        IMAPError error;
        const char* code;
        const char* description;
    };
    const Case cases[] = {
        {IMAPError::connection("gone"), "QX-IMAP-0100",
         "QX-IMAP-0100: couldn't reach the mail server (gone). Check your connection and try "
         "again."},
        {IMAPError::tls("STARTTLS"), "QX-IMAP-0110",
         "QX-IMAP-0110: the secure connection to the mail server failed (STARTTLS)."},
        {IMAPError::authentication("no"), "QX-IMAP-0412",
         "QX-IMAP-0412: the mail server refused the password (no). If your account uses two-step "
         "verification, create an app password."},
        {IMAPError::server("NO", "Mailbox doesn't exist"), "QX-IMAP-0500",
         "QX-IMAP-0500: the mail server answered NO: Mailbox doesn't exist"},
        {IMAPError::protocolError("short response"), "QX-IMAP-0600",
         "QX-IMAP-0600: the mail server sent something Rizozazez Zudur didn't understand (short "
         "response)."},
        {IMAPError::unsafeArgument(), "QX-IMAP-0901",
         "QX-IMAP-0901: a folder name or search had characters that can't be sent safely."},
        {IMAPError::timeout(), "QX-IMAP-0120", "QX-IMAP-0120: the mail server stopped answering."},
        {IMAPError::notConnected(), "QX-IMAP-0130", "QX-IMAP-0130: not connected."},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.error.code(), test.code);
        EXPECT_EQ(test.error.logCode(), test.code);
        EXPECT_EQ(test.error.description(), test.description);
    }
    EXPECT_EQ(IMAPError::server("NO", "x"), IMAPError::server("NO", "x"));
    EXPECT_NE(IMAPError::server("NO", "x"), IMAPError::server("BAD", "x"));
}

} // namespace i_m_a_p_command_test
} // namespace rz
