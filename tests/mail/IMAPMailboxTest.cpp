/*
 * Drives the folder, search, fetch and IDLE calls of IMAPClient against a scripted server,
 * comparing both the parsed results and the exact lines sent. Replies are chosen by how a command
 * begins, and {tag} in them becomes the tag the client is waiting for. mailbox() connects first,
 * which uses tag A0001 for CAPABILITY, so a test's own first command carries A0002. Test and
 * transport share one Server, so replies can still be added or replaced after connecting. The IDLE
 * tests need a second thread because idle() blocks its caller.
 */
#include "ScriptedTransport.h"
#include "mail/IMAPClient.h"
#include "mail/IMAPError.h"

#include <gtest/gtest.h>
#include <thread>

namespace rz {
namespace i_m_a_p_mailbox_test {

using scripted_transport::Server;
using scripted_transport::Transport;
using namespace std::chrono_literals;

// The client owns its transport, so the test keeps its own share of the server to script replies
// and push data later.
struct Mailbox {
    std::shared_ptr<Server> server;
    std::unique_ptr<IMAPClient> client;
};

// A connected client whose server has the given capabilities.
Mailbox mailbox(const std::string& capabilities = "IMAP4rev1 IDLE",
                IMAPClient::Timing timing = {}) {
    auto server = std::make_shared<Server>("* OK ready\r\n");
    server->on("CAPABILITY", "* CAPABILITY " + capabilities + "\r\n{tag} OK done\r\n");
    server->on("IDLE", "+ idling\r\n");
    // DONE goes out without a tag, so the reply must carry the tag of the IDLE it ends; the client
    // skips completions with other tags.
    server->on("DONE", "{tag} OK IDLE terminated\r\n");
    Mailbox m{server,
              std::make_unique<IMAPClient>(std::make_unique<Transport>(server), false, timing)};
    m.client->connect();
    return m;
}

TEST(IMAPMailbox, lists_folders_with_their_names_decoded) {
    Mailbox m = mailbox();
    // Six rows give four folders: the LSUB row is another kind of response, and the last row has a
    // bare \Flagged where a parenthesised list belongs. The row with a NIL name still counts.
    m.server->on("LIST", "* LIST (\\HasNoChildren \\Sent) \"/\" Sent\r\n"
                         "* LIST (\\NoSelect) NIL \"&AMk-t&AOk-\"\r\n"
                         "* LIST (\\Junk \\Trash) \".\" {4}\r\nSpam\r\n"
                         "* LIST () \".\" NIL\r\n"
                         "* LSUB () \".\" Other\r\n"
                         "* LIST \\Flagged \".\" Loose\r\n"
                         "{tag} OK done\r\n");
    const std::vector<Folder> folders = m.client->folders();
    EXPECT_EQ(m.client->sentLines().back(), "A0002 LIST \"\" \"*\"");
    ASSERT_EQ(folders.size(), 4U);
    EXPECT_EQ(folders[0], (Folder{"Sent", {"\\HasNoChildren", "\\Sent"}, "/"}));
    EXPECT_TRUE(folders[0].selectable());
    // \HasNoChildren comes first but is no special use, so it is passed over; the result is in
    // lower case.
    EXPECT_EQ(folders[0].specialUse(), "\\sent");
    // The name is in modified UTF-7: between & and -, AMk is base64 for the bytes 00 C9, which is
    // U+00C9, and AOk gives U+00E9.
    EXPECT_EQ(folders[1].name, "\u00C9t\u00E9");
    EXPECT_FALSE(folders[1].delimiter);
    EXPECT_FALSE(folders[1].selectable());
    EXPECT_EQ(folders[2].name, "Spam");
    EXPECT_EQ(folders[2].specialUse(), "\\junk");
    EXPECT_TRUE(folders[3].attributes.empty());
    EXPECT_FALSE(folders[3].specialUse());
    EXPECT_FALSE((Folder{"x", {"\\NonExistent"}, "."}.selectable()));
}

TEST(IMAPMailbox, status_reads_the_counters_of_a_folder) {
    Mailbox m = mailbox();
    // The unknown item X and its value are skipped without upsetting the others. FolderInfo lists
    // UIDVALIDITY before UIDNEXT, hence 12, 7, 40 below.
    m.server->on("STATUS", "* STATUS \"Re&AOc-us\" (MESSAGES 12 UIDNEXT 40 UIDVALIDITY 7 X 1)\r\n"
                           "{tag} OK done\r\n");
    const FolderInfo info = m.client->status("Re\u00E7us");
    EXPECT_EQ(m.client->sentLines().back(),
              "A0002 STATUS \"Re&AOc-us\" (MESSAGES UIDNEXT UIDVALIDITY)");
    EXPECT_EQ(info, (FolderInfo{12, 7, 40, std::nullopt, {}}));
    // Neither value fits a counter: abc is no number and 4294967296 is one past the largest 32-bit
    // value. Both fields keep their defaults, and nothing is thrown.
    m.server->on("STATUS", "* STATUS x (MESSAGES abc UIDNEXT 4294967296)\r\n{tag} OK done\r\n");
    EXPECT_EQ(m.client->status("x"), FolderInfo{});
}

TEST(IMAPMailbox, examine_reads_counters_codes_and_vanished_ranges) {
    Mailbox m = mailbox();
    // Counters come from untagged lines and bracketed codes alike. Only VANISHED with (EARLIER)
    // adds ranges, so 200 is missing from the expected result, and the single UID 41 becomes the
    // range 41 to 41.
    m.server->on("EXAMINE", "* 172 EXISTS\r\n* 1 RECENT\r\n"
                            "* OK [UIDVALIDITY 385] UIDs valid\r\n"
                            "* OK [UIDNEXT 439] Predicted next UID\r\n"
                            "* OK [HIGHESTMODSEQ 715]\r\n"
                            "* OK [PERMANENTFLAGS ()] Read-only\r\n"
                            "* VANISHED (EARLIER) 41,43:116\r\n"
                            "* VANISHED 200\r\n"
                            "{tag} OK [READ-ONLY] done\r\n");
    const FolderInfo info = m.client->examine("INBOX", false);
    EXPECT_EQ(m.client->sentLines().back(), "A0002 EXAMINE \"INBOX\"");
    EXPECT_EQ(info, (FolderInfo{172, 385, 439, 715, {{41, 41}, {43, 116}}}));

    m.server->on("EXAMINE", "* OK [NOMODSEQ] none\r\n* OK [UIDNEXT abc]\r\n{tag} OK done\r\n");
    const FolderInfo bare = m.client->examine("INBOX", false);
    EXPECT_FALSE(bare.highestModseq);
    EXPECT_EQ(bare.uidNext, 0U);
}

TEST(IMAPMailbox, examine_asks_for_change_tracking_as_the_server_allows) {
    Mailbox condstore = mailbox("IMAP4rev1 CONDSTORE");
    condstore.server->on("EXAMINE", "{tag} OK done\r\n");
    // The resume point is dropped here: it can only be sent as a QRESYNC parameter, and this
    // server offers CONDSTORE alone.
    condstore.client->examine("INBOX", true, ResumePoint{7, 900});
    EXPECT_EQ(condstore.client->sentLines().back(), "A0002 EXAMINE \"INBOX\" (CONDSTORE)");

    // QRESYNC alone does not count as CONDSTORE while QRESYNC is not enabled.
    Mailbox qresyncOffered = mailbox("IMAP4rev1 QRESYNC");
    qresyncOffered.server->on("EXAMINE", "{tag} OK done\r\n");
    qresyncOffered.client->examine("INBOX", true, ResumePoint{7, 900});
    EXPECT_EQ(qresyncOffered.client->sentLines().back(), "A0002 EXAMINE \"INBOX\"");

    Mailbox qresync = mailbox("IMAP4rev1 CONDSTORE QRESYNC");
    qresync.server->on("ENABLE", "* ENABLED QRESYNC\r\n{tag} OK done\r\n");
    qresync.server->on("EXAMINE", "{tag} OK done\r\n");
    ASSERT_TRUE(qresync.client->enableQResync());
    qresync.client->examine("INBOX", true, ResumePoint{7, 900});
    EXPECT_EQ(qresync.client->sentLines().back(), "A0003 EXAMINE \"INBOX\" (QRESYNC (7 900))");
    // A modification sequence of 0 gives nothing to resume from, so no QRESYNC parameter is sent.
    // CONDSTORE isn't requested either, as enabling QRESYNC has already turned it on.
    qresync.client->examine("INBOX", true, ResumePoint{7, 0});
    EXPECT_EQ(qresync.client->sentLines().back(), "A0004 EXAMINE \"INBOX\"");
    qresync.client->examine("INBOX", false, ResumePoint{7, 900});
    EXPECT_EQ(qresync.client->sentLines().back(), "A0005 EXAMINE \"INBOX\"");
}

TEST(IMAPMailbox, a_refused_tracking_examine_falls_back_to_a_plain_one) {
    Mailbox plain = mailbox("IMAP4rev1 CONDSTORE");
    plain.server->on("EXAMINE", "* 3 EXISTS\r\n{tag} OK done\r\n");
    // The longer script wins over plain EXAMINE, so only the form with parameters is refused. The
    // client then repeats the command without them under a new tag, and the caller sees just the
    // second answer.
    plain.server->on("EXAMINE \"INBOX\" (", "{tag} BAD no such parameter\r\n");
    const FolderInfo info = plain.client->examine("INBOX", true);
    EXPECT_EQ(info.exists, 3);
    EXPECT_EQ(plain.client->sentLines(),
              (std::vector<std::string>{"A0001 CAPABILITY", "A0002 EXAMINE \"INBOX\" (CONDSTORE)",
                                        "A0003 EXAMINE \"INBOX\""}));
    // Without parameters, a refusal is the caller's.
    plain.server->on("EXAMINE", "{tag} NO no such folder\r\n");
    EXPECT_EQ(
        [&] {
            try {
                plain.client->examine("Nope", false);
            } catch (const IMAPError& error) {
                return error;
            }
            // Reached only if nothing was thrown; this differs from the expected error, so the
            // comparison fails.
            return IMAPError::notConnected();
        }(),
        IMAPError::server("NO", "no such folder"));
}

TEST(IMAPMailbox, uids_searches_by_range_and_day) {
    Mailbox m = mailbox();
    // Several SEARCH lines add up to one list. The word x and the value beyond 32 bits are
    // skipped, and the empty line adds nothing, which leaves 4, 5 and 9.
    m.server->on("UID SEARCH", "* SEARCH 4 5 x 4294967296\r\n* SEARCH\r\n* SEARCH 9\r\n"
                               "{tag} OK done\r\n");
    const Instant march{std::chrono::sys_days(std::chrono::year(2025) / 3 / 1)};
    EXPECT_EQ(m.client->uids(march, "501:*"), (std::vector<std::uint32_t>{4, 5, 9}));
    EXPECT_EQ(m.client->sentLines().back(), "A0002 UID SEARCH UID 501:* SINCE 1-Mar-2025");
    m.client->uids(std::nullopt, std::nullopt);
    EXPECT_EQ(m.client->sentLines().back(), "A0003 UID SEARCH ALL");
    m.client->uids(std::nullopt, "501:*");
    EXPECT_EQ(m.client->sentLines().back(), "A0004 UID SEARCH UID 501:*");
    EXPECT_THROW(m.client->uids(std::nullopt, "1 OR 2\\"), IMAPError);
}

TEST(IMAPMailbox, uid_sets_ranges_and_search_days) {
    EXPECT_EQ(IMAPClient::uidSet({7, 3, 1, 2}), "1:3,7");
    EXPECT_EQ(IMAPClient::uidSet({42}), "42");
    // Input is sorted and consecutive values are joined, but duplicates stay: the second 5 doesn't
    // follow the first by one, so it starts a new run, 5:6.
    EXPECT_EQ(IMAPClient::uidSet({5, 5, 6}), "5,5:6");
    EXPECT_EQ(IMAPClient::uidSet({4294967295U, 4294967294U, 1}), "1,4294967294:4294967295");
    EXPECT_EQ(IMAPClient::uidRanges("41,43:116"), (std::vector<UIDRange>{{41, 41}, {43, 116}}));
    EXPECT_EQ(IMAPClient::uidRanges("116:43"), (std::vector<UIDRange>{{43, 116}}));
    // The star has no known value here, so only the stated end, 5, is kept. Reversed bounds, as in
    // the line above, are swapped instead.
    EXPECT_EQ(IMAPClient::uidRanges("5:*"), (std::vector<UIDRange>{{5, 5}}));
    EXPECT_TRUE(IMAPClient::uidRanges("1:2:3").empty());
    EXPECT_TRUE(IMAPClient::uidRanges(",,4294967296").empty());
    // 2025-03-01T00:30:00+02:00 is still February in UTC.
    const Instant lateEvening{std::chrono::sys_days(std::chrono::year(2025) / 2 / 28) +
                              std::chrono::hours(22) + std::chrono::minutes(30)};
    EXPECT_EQ(IMAPClient::searchDate(lateEvening), "28-Feb-2025");
    EXPECT_EQ(
        IMAPClient::searchDate(Instant{std::chrono::sys_days(std::chrono::year(2024) / 12 / 9)}),
        "9-Dec-2024");
}

TEST(IMAPMailbox, summaries_fetch_in_one_command_and_skip_what_is_no_summary) {
    Mailbox m = mailbox();
    // An empty list returns before any command is written; the one line sent is the CAPABILITY
    // from connecting.
    EXPECT_TRUE(m.client->summaries({}).empty());
    EXPECT_EQ(m.client->sentLines().size(), 1U);
    // Of the four untagged lines, the FETCH without a UID and the EXISTS are skipped. A missing
    // field such as ENVELOPE doesn't disqualify a message, so UIDs 3 and 4 remain.
    m.server->on("UID FETCH", "* 1 FETCH (UID 3 FLAGS (\\Seen) RFC822.SIZE 10)\r\n"
                              "* 2 FETCH (FLAGS ())\r\n"
                              "* 5 EXISTS\r\n"
                              "* 3 FETCH (UID 4 BODYSTRUCTURE (\"text\" \"plain\" NIL NIL NIL "
                              "\"7bit\" 5 1))\r\n"
                              "{tag} OK done\r\n");
    const auto summaries = m.client->summaries({4, 3});
    EXPECT_EQ(m.client->sentLines().back(),
              "A0002 UID FETCH 3:4 (UID FLAGS INTERNALDATE RFC822.SIZE ENVELOPE BODYSTRUCTURE)");
    ASSERT_EQ(summaries.size(), 2U);
    EXPECT_EQ(summaries[0].uid, 3U);
    EXPECT_EQ(summaries[1].parts.size(), 1U);
}

TEST(IMAPMailbox, parts_are_fetched_with_peek_and_decoded) {
    Mailbox m = mailbox();
    // {8} announces the eight bytes after the line break, aGVsbG8=, which decode to hello. The
    // request says BODY.PEEK so that fetching doesn't mark the message as seen, while the reply
    // names the section as plain BODY.
    m.server->on("UID FETCH 4711", "* 1 FETCH (UID 4711 BODY[1.2] {8}\r\naGVsbG8=)\r\n"
                                   "{tag} OK done\r\n");
    EXPECT_EQ(m.client->part(4711, "1.2", "base64"),
              (std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_EQ(m.client->sentLines().back(), "A0002 UID FETCH 4711 BODY.PEEK[1.2]");
    // NIL means the part exists without content and gives an empty result. A FETCH that lacks the
    // body altogether, as in the next reply, is a protocol error.
    m.server->on("UID FETCH 5", "* 1 FETCH (UID 5 BODY[2] NIL)\r\n{tag} OK done\r\n");
    EXPECT_TRUE(m.client->rawPart(5, "2").empty());
    m.server->on("UID FETCH 4711", "* 1 FETCH (UID 4711 FLAGS ())\r\n{tag} OK done\r\n");
    try {
        m.client->rawPart(4711, "1.2");
        FAIL();
    } catch (const IMAPError& error) {
        EXPECT_EQ(error, IMAPError::protocolError("no body for 4711 [1.2]"));
    }
}

// Short waits keep the IDLE tests fast. idleRenewal keeps its default, so a test that wants a
// renewal must shorten it itself.
IMAPClient::Timing quickTiming() {
    IMAPClient::Timing timing;
    timing.idlePoll = 10ms;
    timing.responseTimeout = 2s;
    return timing;
}

TEST(IMAPMailbox, idle_ends_at_the_first_new_mail_with_one_done) {
    Mailbox m = mailbox("IMAP4rev1 IDLE", quickTiming());
    // Both EXISTS lines arrive together, yet the first one ends the wait, and the second must not
    // cause another DONE.
    m.server->on("IDLE", "+ idling\r\n* 3 EXISTS\r\n* 4 EXISTS\r\n* 1 RECENT\r\n");
    EXPECT_TRUE(m.client->idle());
    EXPECT_EQ(m.client->sentLines(),
              (std::vector<std::string>{"A0001 CAPABILITY", "A0002 IDLE", "DONE"}));
}

TEST(IMAPMailbox, end_idle_from_another_thread_ends_the_wait_without_mail) {
    Mailbox m = mailbox("IMAP4rev1 IDLE", quickTiming());
    m.client->endIdle(); // no IDLE running: nothing is sent
    bool newMail = true;
    std::thread waiting([&] { newMail = m.client->idle(); });
    // endIdle() does nothing unless an IDLE is running, so calling it before the command is out
    // would leave idle() waiting and the join below stuck.
    ASSERT_TRUE(m.server->waitForCommand("IDLE"));
    std::this_thread::sleep_for(30ms);
    m.client->endIdle();
    m.client->endIdle();
    // Joining comes before newMail is read, because the other thread writes it. It starts as true
    // so that false can only come from idle().
    waiting.join();
    EXPECT_FALSE(newMail);
    EXPECT_EQ(m.client->sentLines(),
              (std::vector<std::string>{"A0001 CAPABILITY", "A0002 IDLE", "DONE"}));
}

TEST(IMAPMailbox, idle_is_issued_anew_before_the_server_would_drop_it) {
    IMAPClient::Timing timing = quickTiming();
    timing.idleRenewal = 50ms;
    Mailbox m = mailbox("IMAP4rev1 IDLE", timing);
    std::thread mail([&] {
        // New mail once the third IDLE is running.
        const auto patience = std::chrono::steady_clock::now() + 20s;
        // Six writes mean CAPABILITY, IDLE, DONE, IDLE, DONE, IDLE. If they never come, the mail
        // is pushed after 20 seconds anyway, so that idle() can return and the comparison of lines
        // can fail instead of the test hanging.
        while (m.server->written().size() < 6 && std::chrono::steady_clock::now() < patience) {
            std::this_thread::sleep_for(5ms);
        }
        m.server->push("* 9 EXISTS\r\n");
    });
    EXPECT_TRUE(m.client->idle());
    mail.join();
    const std::vector<std::string> expected = {
        "A0001 CAPABILITY", "A0002 IDLE", "DONE", "A0003 IDLE", "DONE", "A0004 IDLE", "DONE"};
    EXPECT_EQ(m.client->sentLines(), expected);
}

TEST(IMAPMailbox, idle_fails_without_the_capability_a_refusal_or_a_silent_server) {
    Mailbox without = mailbox("IMAP4rev1");
    EXPECT_THROW(without.client->idle(), IMAPError);
    EXPECT_EQ(without.client->sentLines().size(), 1U);

    Mailbox refused = mailbox("IMAP4rev1 IDLE", quickTiming());
    refused.server->on("IDLE", "{tag} NO not here\r\n");
    EXPECT_THROW(refused.client->idle(), IMAPError);

    // The renewal's DONE meets silence: the wait for the completion times out.
    IMAPClient::Timing timing = quickTiming();
    timing.idleRenewal = 30ms;
    timing.responseTimeout = 100ms;
    Mailbox silent = mailbox("IMAP4rev1 IDLE", timing);
    // An empty script makes the server take DONE without replying. The renewal is due after 30 ms,
    // and the wait for its completion then gives up after another 100 ms.
    silent.server->on("DONE", "");
    try {
        silent.client->idle();
        FAIL();
    } catch (const IMAPError& error) {
        EXPECT_EQ(error, IMAPError::timeout());
    }
    // Nothing waits any more: endIdle sends nothing.
    silent.client->endIdle();
    EXPECT_EQ(silent.client->sentLines().back(), "DONE");
}

} // namespace i_m_a_p_mailbox_test
} // namespace rz
