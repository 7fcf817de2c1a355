/*
 * Runs whole mailbox syncs against a scripted IMAP server and a real store, then checks the
 * commands sent, the rows recorded and the folder state kept for the next run. A run opens a
 * folder with EXAMINE, searches for UIDs where the saved state leaves something to look for,
 * fetches summaries in batches and, unless limited to envelopes, downloads parts. The state holds,
 * in order, the UIDVALIDITY, the highest UID covered, the lowest UID handled, the mod-sequence and
 * the since day already scanned. Tests of several runs swap the server between them but keep the
 * store, so what one run saves steers the next.
 */
#include "SyncFixture.h"
#include "mail/IMAPError.h"

#include <gtest/gtest.h>

namespace rz {
namespace mailbox_sync_test {

using sync_fixture::commands;
using sync_fixture::commandsStarting;
using sync_fixture::now;
using FolderState = MailboxSource::FolderState;

// Builds the answer to EXAMINE. `next` is the UID the server would give next, so a run covers up
// to `next - 1`: 11 leads to a saved 10. `exists` is not tied to the UIDs a test searches for; it
// stays at 3 even where five are listed.
std::string examineAnswer(std::uint32_t validity, std::uint32_t next,
                          std::optional<std::uint64_t> modseq, int exists = 3) {
    std::string answer = "* " + std::to_string(exists) + " EXISTS\r\n* OK [UIDVALIDITY " +
                         std::to_string(validity) + "] ok\r\n* OK [UIDNEXT " +
                         std::to_string(next) + "] ok\r\n";
    // Without a mod-sequence the line is left out entirely, as a server without that extension
    // would do.
    if (modseq) {
        answer += "* OK [HIGHESTMODSEQ " + std::to_string(*modseq) + "] ok\r\n";
    }
    return answer + "{tag} OK [READ-ONLY] done\r\n";
}

// Takes the UIDs separated by blanks. An empty string gives a bare `* SEARCH`, the answer for no
// matches.
std::string searchAnswer(const std::string& uids) {
    return "* SEARCH" + (uids.empty() ? "" : " " + uids) + "\r\n{tag} OK done\r\n";
}

// Summaries of plain messages, in the order given.
std::string summariesAnswer(const std::vector<std::uint32_t>& uids) {
    std::string answer;
    // Every line carries sequence number 1, so messages are told apart by UID alone. There is no
    // envelope, hence no subject or sender.
    for (const auto uid : uids) {
        answer += "* 1 FETCH (UID " + std::to_string(uid) +
                  " RFC822.SIZE 100 BODYSTRUCTURE (\"text\" \"plain\" (\"charset\" \"utf-8\") NIL "
                  "NIL \"7bit\" 5 1))\r\n";
    }
    return answer + "{tag} OK done\r\n";
}

// Summaries of messages that each carry one PDF attachment, as section 2.
std::string attachmentSummariesAnswer(const std::vector<std::uint32_t>& uids) {
    std::string answer;
    for (const auto uid : uids) {
        const std::string name = "f" + std::to_string(uid) + ".pdf";
        // The text comes first and the PDF second, which makes the PDF section 2, the one
        // `attachmentFetch` asks for. The 4000 is just the announced size; the bytes sent later
        // have their own length.
        answer += "* 1 FETCH (UID " + std::to_string(uid) +
                  " RFC822.SIZE 5000 BODYSTRUCTURE ((\"text\" \"plain\" (\"charset\" \"utf-8\") "
                  "NIL NIL \"7bit\" 5 1)(\"application\" \"pdf\" NIL NIL NIL \"base64\" 4000 NIL "
                  "(\"attachment\" (\"filename\" \"" +
                  name + "\")) NIL) \"mixed\"))\r\n";
    }
    return answer + "{tag} OK done\r\n";
}

// The answer to the fetch of a message's attachment: an invoice of its own.
std::string attachmentAnswer(std::uint32_t uid) {
    // The invoice number follows the UID (9 gives F-2026-1009), so the attachments differ and
    // count as separate documents. They are base64 because the summary declares that encoding.
    const std::string bytes = message_files::base64(pipeline_fixture::printedPdf(
        pipeline_fixture::invoiceLines("F-2026-" + std::to_string(1000 + uid))));
    // The number in braces must be the exact length of the encoded text, since the reader takes
    // that many bytes before it looks for the closing parenthesis.
    return "* 1 FETCH (UID " + std::to_string(uid) + " BODY[2] {" + std::to_string(bytes.size()) +
           "}\r\n" + bytes + ")\r\n{tag} OK done\r\n";
}

// The command as far as its section. PEEK keeps the server from marking the message as seen; the
// answer names the section without it.
std::string attachmentFetch(std::uint32_t uid) {
    return "UID FETCH " + std::to_string(uid) + " BODY.PEEK[2]";
}

// Holds one mailbox and the progress lines for a test. `sync` reads envelopes unless told
// otherwise; `sync({})` takes the default options, which also download parts. Progress lines pile
// up over runs, so a test that compares them again clears them first.
struct MailboxSync : ::testing::Test {
    sync_fixture::Mailbox m;
    std::vector<std::string> progress;

    MailSyncSummary sync(MailSyncOptions options = sync_fixture::envelopesOnly()) {
        return m.service.sync(m.source, options, now(),
                              [&](const std::string& line) { progress.push_back(line); });
    }

    // Forgets the lines written so far.
    void freshServer() {
        // Answers set with `on` go with the old server and must be set again for each run. The
        // store and `m.source` stay, so the new service finds the folder state of the run before.
        // After the swap `next` holds the old server until the service has been replaced.
        auto next = sync_fixture::mailServer();
        m.server.swap(next);
        m.service = m.make(m.renderer);
    }

    // Returns the UIDs of the rows under a folder name, lowest first, whatever their triage;
    // pending and vanished messages are included.
    std::vector<std::int64_t> recordedUIDs(const std::string& folder = "INBOX") {
        return m.books.store->writer().read([&](Connection& connection) {
            std::vector<std::int64_t> uids;
            for (const auto& row : connection.fetchAll(
                     "SELECT uid FROM message WHERE folder = ? ORDER BY uid", {folder})) {
                uids.push_back(row.get<std::int64_t>(0));
            }
            return uids;
        });
    }
};

TEST_F(MailboxSync, a_mailbox_without_its_secret_is_refused_before_any_contact) {
    struct Case {
        std::string what;
        std::function<void(SourceRecord&)> change;
    };
    // Each case takes away one thing needed to find the secret. The last keeps a key, but one
    // under which nothing is stored.
    const std::vector<Case> cases = {
        {"no host", [](SourceRecord& s) { s.host.reset(); }},
        {"no user", [](SourceRecord& s) { s.username.reset(); }},
        {"no account key", [](SourceRecord& s) { s.keychainRef.reset(); }},
        {"no stored secret", [](SourceRecord& s) { s.keychainRef = "someone else"; }},
    };
    for (const auto& c : cases) {
        // The change is made on a copy, so one case does not carry over into the next.
        SourceRecord source = m.source;
        c.change(source);
        try {
            m.service.sync(source, {}, now());
            ADD_FAILURE() << c.what;
        } catch (const IMAPError& error) {
            EXPECT_EQ(error.errorCase(), IMAPError::Case::authentication) << c.what;
            // The message must name the mailbox, so that someone with several knows which one to
            // sign in again.
            EXPECT_NE(error.text().find("Work"), std::string::npos) << c.what;
        }
        // The check comes before the connection: no server may have been opened.
        EXPECT_FALSE(m.server->opened) << c.what;
    }
}

TEST_F(MailboxSync, a_refused_sign_in_ends_the_run_without_logout) {
    m.server->on("LOGIN", "{tag} NO [AUTHENTICATIONFAILED] wrong password\r\n");
    try {
        sync();
        ADD_FAILURE() << "the sign-in was refused";
    } catch (const IMAPError& error) {
        EXPECT_EQ(error.errorCase(), IMAPError::Case::authentication);
    }
    // Without a sign-in there is no session to end, so neither a LOGOUT nor a folder command may
    // follow, and the source keeps its empty last sync.
    EXPECT_TRUE(commandsStarting(*m.server, "LOGOUT").empty());
    EXPECT_TRUE(commandsStarting(*m.server, "EXAMINE").empty());
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM source WHERE last_sync_at IS NULL"), 1);
}

TEST_F(MailboxSync, a_server_that_refuses_qresync_is_read_all_the_same) {
    // QRESYNC is a convenience here: when ENABLE is refused the run falls back to a plain search
    // and fetch.
    m.server->on("ENABLE", "{tag} BAD not now\r\n");
    m.server->on("EXAMINE", examineAnswer(7, 4, 100));
    m.server->on("UID SEARCH", searchAnswer("1 3"));
    m.server->on("UID FETCH", summariesAnswer({1, 3}));
    EXPECT_EQ(sync().messages, 2);
    EXPECT_EQ(recordedUIDs(), (std::vector<std::int64_t>{1, 3}));
}

TEST_F(MailboxSync, an_empty_folder_list_reads_nothing_yet_records_the_run) {
    // An empty list differs from no list: it means read nothing. The run still signs in, logs out
    // and counts as a completed sync.
    m.source.foldersJson = "[]";
    const auto summary = sync();
    EXPECT_EQ(summary.folders, 0);
    EXPECT_TRUE(commandsStarting(*m.server, "EXAMINE").empty());
    EXPECT_EQ(commands(*m.server).back(), "LOGOUT");
    // The summary sentence is stored twice, on the source and in its event, and both must be the
    // one the caller gets.
    EXPECT_EQ(
        m.count("SELECT COUNT(*) FROM source WHERE last_sync_at = ? AND last_sync_summary = ?",
                {now(), summary.sentence("Work")}),
        1);
    // The details are compared as text, so the order of the keys matters as well as their values.
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM event WHERE kind = 'source_synced' AND summary = ? AND "
                      "details_json = '{\"bytes_fetched\":0,\"folders\":0}'",
                      {summary.sentence("Work")}),
              1);
}

// One folder over four runs: the first reading, a run with nothing changed,
// new mail, and a since day moved earlier.
TEST_F(MailboxSync, a_folder_is_read_once_then_incrementally_on_both_sides) {
    m.source.sinceDate = LocalDate::make(2024, 6, 1);
    m.server->on("EXAMINE", examineAnswer(7, 11, 100));
    m.server->on("UID SEARCH", searchAnswer("3 5 9"));
    // A batch size of 2 splits 3, 5, 9 into 5,9 and then 3: newest first. The blank after the UIDs
    // makes the answer fit that exact set, so another split would find no answer here.
    m.server->on("UID FETCH 5,9 ", summariesAnswer({5, 9}));
    m.server->on("UID FETCH 3 ", summariesAnswer({3}));
    auto summary = sync(sync_fixture::envelopesOnly(std::nullopt, 2));
    EXPECT_EQ(commandsStarting(*m.server, "EXAMINE"),
              std::vector<std::string>{"EXAMINE \"INBOX\""});
    EXPECT_EQ(commandsStarting(*m.server, "UID SEARCH"),
              std::vector<std::string>{"UID SEARCH SINCE 1-Jun-2024"});
    EXPECT_EQ(recordedUIDs(), (std::vector<std::int64_t>{3, 5, 9}));
    EXPECT_EQ(summary.folders, 1);
    EXPECT_EQ(summary.messages, 3);
    // The highest covered UID is 10, not the 9 last found, because UIDNEXT was 11 and nothing can
    // appear below it any more.
    EXPECT_EQ(m.service.folderState(m.source, "INBOX"), (FolderState{7, 10, 3, 100, "2024-06-01"}));
    // The count found comes first, then a running total after each batch: 2, then 2 + 1 = 3.
    EXPECT_EQ(progress,
              (std::vector<std::string>{"INBOX: 3 new messages", "INBOX: 2 messages, 0 documents",
                                        "INBOX: 3 messages, 0 documents"}));

    freshServer();
    progress.clear();
    // The mod-sequence is still the saved 100, so the run takes the folder as unchanged and sends
    // no search. It still moves the covered UID to 12 - 1 = 11, which is why the next run searches
    // from 12.
    m.server->on("EXAMINE", examineAnswer(7, 12, 100));
    summary = sync();
    EXPECT_EQ(commandsStarting(*m.server, "EXAMINE"),
              std::vector<std::string>{"EXAMINE \"INBOX\" (QRESYNC (7 100))"});
    EXPECT_TRUE(commandsStarting(*m.server, "UID SEARCH").empty());
    EXPECT_EQ(summary.messages, 0);
    EXPECT_EQ(progress, std::vector<std::string>{"INBOX: 0 new messages"});

    freshServer();
    m.server->on("EXAMINE", examineAnswer(7, 13, 120));
    // The server answers the highest UID for a range above it.
    m.server->on("UID SEARCH", searchAnswer("10 12"));
    m.server->on("UID FETCH 12 ", summariesAnswer({12}));
    summary = sync();
    EXPECT_EQ(commandsStarting(*m.server, "UID SEARCH"),
              std::vector<std::string>{"UID SEARCH UID 12:* SINCE 1-Jun-2024"});
    EXPECT_EQ(summary.messages, 1);
    EXPECT_EQ(m.service.folderState(m.source, "INBOX"), (FolderState{7, 12, 3, 120, "2024-06-01"}));

    freshServer();
    // An earlier day opens the older side again. The whole covered range 1:12 is searched with the
    // new day, and of 1, 3, 5, 9, 12 just the unrecorded 1 is fetched.
    m.source.sinceDate = LocalDate::make(2024, 1, 1);
    m.server->on("EXAMINE", examineAnswer(7, 13, 120));
    m.server->on("UID SEARCH", searchAnswer("1 3 5 9 12"));
    m.server->on("UID FETCH 1 ", summariesAnswer({1}));
    summary = sync();
    EXPECT_EQ(commandsStarting(*m.server, "UID SEARCH"),
              std::vector<std::string>{"UID SEARCH UID 1:12 SINCE 1-Jan-2024"});
    EXPECT_EQ(summary.messages, 1);
    EXPECT_EQ(recordedUIDs(), (std::vector<std::int64_t>{1, 3, 5, 9, 12}));
    // The lowest handled UID falls from 3 to 1 and the scanned day becomes the new one; the newer
    // side stays at 12.
    EXPECT_EQ(m.service.folderState(m.source, "INBOX"), (FolderState{7, 12, 1, 120, "2024-01-01"}));
    // The run that found nothing is recorded like the others.
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM event WHERE kind = 'source_synced'"), 4);
}

TEST_F(MailboxSync, a_moved_since_day_resets_the_older_side_only_when_it_reaches_further_back) {
    struct Case {
        std::optional<std::string> scanned;
        std::optional<LocalDate> since;
        bool reset;
    };
    // The first value is the day the older side was read back to. An empty one means it was read
    // without any limit, so no day can reach further back. A later or equal day keeps the state;
    // an earlier day or none at all resets it.
    const std::vector<Case> cases = {
        {"2024-06-01", LocalDate::make(2024, 1, 1), true},
        {"2024-06-01", std::nullopt, true},
        {"2024-06-01", LocalDate::make(2024, 9, 1), false},
        {"2024-06-01", LocalDate::make(2024, 6, 1), false},
        {"", std::nullopt, false},
        {"", LocalDate::make(2020, 1, 1), false},
    };
    for (const auto& c : cases) {
        sync_fixture::Mailbox fresh;
        fresh.source.sinceDate = c.since;
        FolderInfo info;
        // The state is planted directly, covering UIDs up to 40 at mod-sequence 1.
        fresh.service.saveFolderState(fresh.source, "INBOX", FolderState{7, 40, 5, 1, c.scanned},
                                      info);
        // UIDNEXT 41 and mod-sequence 1 agree with the planted state, so nothing is new and a
        // search can come from the older side alone.
        fresh.server->on("EXAMINE", examineAnswer(7, 41, 1));
        fresh.server->on("UID SEARCH", searchAnswer(""));
        fresh.service.sync(fresh.source, sync_fixture::envelopesOnly(), now());
        const auto searches = commandsStarting(*fresh.server, "UID SEARCH");
        const std::string where =
            c.scanned.value_or("none") + " to " + (c.since ? c.since->iso() : std::string("none"));
        if (c.reset) {
            ASSERT_EQ(searches.size(), 1U) << where;
            // Just the start is compared, because a SINCE part follows when there is a day and is
            // absent when there is none.
            EXPECT_TRUE(searches[0].starts_with("UID SEARCH UID 1:40")) << where;
            EXPECT_EQ(fresh.service.folderState(fresh.source, "INBOX")->scannedSince,
                      c.since ? c.since->iso() : "")
                << where;
        } else {
            EXPECT_TRUE(searches.empty()) << where;
            // Without a reset the old day stays, even if the new one is later: the folder has in
            // fact been read back to the old one.
            EXPECT_EQ(fresh.service.folderState(fresh.source, "INBOX")->scannedSince, c.scanned)
                << where;
        }
    }
}

TEST_F(MailboxSync, the_message_cap_ends_the_run_but_still_records_it) {
    m.source.foldersJson = R"(["INBOX","Receipts"])";
    m.server->on("EXAMINE", examineAnswer(7, 11, 100));
    m.server->on("UID SEARCH", searchAnswer("3 5 9"));
    m.server->on("UID FETCH", summariesAnswer({3, 5, 9}));
    // A cap of 0 stops inside INBOX, so Receipts is not reached and one folder is counted.
    auto summary = sync(sync_fixture::envelopesOnly(0));
    EXPECT_EQ(summary.folders, 1);
    EXPECT_EQ(summary.messages, 0);
    EXPECT_TRUE(recordedUIDs().empty());
    // The first reading's state was saved before any message was handled.
    EXPECT_EQ(m.service.folderState(m.source, "INBOX"),
              (FolderState{7, 10, 11, 100, std::nullopt}));

    freshServer();
    // The mod-sequence is unchanged, yet the folder is searched again because its older side is
    // still open.
    m.server->on("EXAMINE", examineAnswer(7, 11, 100));
    m.server->on("UID SEARCH", searchAnswer("3 5 9"));
    m.server->on("UID FETCH", summariesAnswer({3, 5, 9}));
    summary = sync(sync_fixture::envelopesOnly(2));
    EXPECT_EQ(summary.messages, 2);
    // The answer also holds 3, but the cap of 2 goes to the newest messages, 9 and 5.
    EXPECT_EQ(recordedUIDs(), (std::vector<std::int64_t>{5, 9}));
    EXPECT_EQ(commandsStarting(*m.server, "EXAMINE"),
              std::vector<std::string>{"EXAMINE \"INBOX\" (QRESYNC (7 100))"});
    EXPECT_EQ(commands(*m.server).back(), "LOGOUT");
    // A run ended by its cap is a completed run, with its LOGOUT and its event.
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM event WHERE kind = 'source_synced'"), 2);

    // The next run goes on below what was handled: 3 is still to be read.
    freshServer();
    m.server->on("EXAMINE", examineAnswer(7, 11, 100));
    m.server->on("UID SEARCH", searchAnswer("3 5 9"));
    m.server->on("UID FETCH", summariesAnswer({3}));
    // Receipts is taken off the list so that its own first reading adds no fetch to those compared
    // below.
    m.source.foldersJson = R"(["INBOX"])";
    summary = sync();
    EXPECT_EQ(commandsStarting(*m.server, "UID FETCH"),
              std::vector<std::string>{
                  "UID FETCH 3 (UID FLAGS INTERNALDATE RFC822.SIZE ENVELOPE BODYSTRUCTURE)"});
    EXPECT_EQ(recordedUIDs(), (std::vector<std::int64_t>{3, 5, 9}));
}

TEST_F(MailboxSync, a_failing_folder_ends_the_run_keeping_what_was_saved) {
    m.source.foldersJson = R"(["INBOX","Gone"])";
    // The answers are set per folder name, so INBOX succeeds before `Gone` is refused.
    m.server->on("EXAMINE \"INBOX\"", examineAnswer(7, 11, 100));
    m.server->on("EXAMINE \"Gone\"", "{tag} NO [NONEXISTENT] no such folder\r\n");
    m.server->on("UID SEARCH", searchAnswer("3"));
    m.server->on("UID FETCH", summariesAnswer({3}));
    // The throw is expected inside the captured call, so the log lines of the failed run can still
    // be examined afterwards.
    const auto lines = pipeline_fixture::loggedLines([&] { EXPECT_THROW(sync(), IMAPError); });
    // INBOX was saved before the second folder was opened, so its state and message outlast the
    // failure. The source gets no last sync and no event, as the run as a whole did not complete.
    EXPECT_EQ(m.service.folderState(m.source, "INBOX"), (FolderState{7, 10, 3, 100, ""}));
    EXPECT_EQ(recordedUIDs(), std::vector<std::int64_t>{3});
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM source WHERE last_sync_at IS NULL"), 1);
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM event WHERE kind = 'source_synced'"), 0);
    bool failedLine = false;
    for (const auto& line : lines) {
        failedLine = failedLine || line.find("Mailbox sync failed") != std::string::npos;
    }
    EXPECT_TRUE(failedLine);
}

// The connection breaks while an attachment is downloaded. The run stops at
// once and fails with the connection's sentence; the mailbox row keeps its
// last sync. The message is not failed but still pending, and the next run
// takes it in with the rest of the batch.
TEST_F(MailboxSync, a_connection_lost_in_a_batch_fails_the_run_and_the_next_run_takes_the_rest) {
    m.server->on("EXAMINE", examineAnswer(7, 10, 100));
    m.server->on("UID SEARCH", searchAnswer("3 5 9"));
    // All three summaries arrive in one batch; the attachments are then fetched one message at a
    // time, from 9 down to 3.
    m.server->on("UID FETCH 3,5,9 ", attachmentSummariesAnswer({3, 5, 9}));
    m.server->on(attachmentFetch(9), attachmentAnswer(9));
    // The answer announces 4000 bytes but delivers 12, so the reader is still waiting for the rest
    // when the connection ends.
    m.server->on(attachmentFetch(5), "* 1 FETCH (UID 5 BODY[2] {4000}\r\nJVBERi0xLjQK");
    m.server->on(attachmentFetch(3), attachmentAnswer(3));
    // Every answer is there in full but that one, after which the server is gone.
    m.server->hangUp();
    try {
        // The default options are needed here, since a run limited to envelopes would not download
        // attachments.
        sync({});
        ADD_FAILURE() << "the run succeeded";
    } catch (const IMAPError& error) {
        EXPECT_EQ(error, IMAPError::connection("the server closed the connection"));
        EXPECT_EQ(error.description(), "QX-IMAP-0100: couldn't reach the mail server (the server "
                                       "closed the connection). Check your connection and try "
                                       "again.");
    }
    // The three messages show the three stages: 9 was finished and stays so, 5 has a row but no
    // verdict, and 3 has no row yet. Leaving 5 pending without a reason is what lets a later run
    // pick it up.
    EXPECT_EQ(m.message(9)->triage, "kept");
    EXPECT_EQ(m.message(5)->triage, "pending");
    EXPECT_EQ(m.message(5)->reasons, std::nullopt);
    EXPECT_FALSE(m.message(3));
    // A broken connection must stop the batch, not just the message: 3 is not asked for, and no
    // LOGOUT is tried on a dead connection.
    EXPECT_EQ(commandsStarting(*m.server, "UID FETCH 3 BODY"), std::vector<std::string>{});
    EXPECT_EQ(commandsStarting(*m.server, "LOGOUT"), std::vector<std::string>{});
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM source WHERE last_sync_at IS NULL"), 1);
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM event WHERE kind = 'source_synced'"), 0);

    freshServer();
    m.server->on("EXAMINE", examineAnswer(7, 10, 100));
    m.server->on("UID SEARCH", searchAnswer("3 5 9"));
    // The batch holds the pending 5 and the unrecorded 3. The finished 9 is in the search answer
    // too but is not fetched again.
    m.server->on("UID FETCH 3,5 ", attachmentSummariesAnswer({3, 5}));
    m.server->on(attachmentFetch(5), attachmentAnswer(5));
    m.server->on(attachmentFetch(3), attachmentAnswer(3));
    const auto summary = sync({});
    EXPECT_EQ(summary.messages, 2);
    EXPECT_EQ(summary.documents, 2);
    EXPECT_EQ(summary.failed, 0);
    // Two messages in this run and one from the broken run make three kept, with three documents:
    // 9 was not taken in twice.
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM message WHERE triage = 'kept'"), 3);
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM document"), 3);
}

// A run of an earlier version could pass a message that a stopped run left
// pending; such a message is handed over again, on a run that reads more than
// envelopes. A vanished one is not.
TEST_F(MailboxSync, messages_left_pending_inside_the_covered_range_are_handed_over_again) {
    FolderInfo info;
    // The planted state covers 1 to 10 with no open side, and the EXAMINE answers below match it.
    // Neither side gives a reason to read, so any fetch must come from the rows left pending.
    m.service.saveFolderState(m.source, "INBOX", FolderState{7, 10, 1, 100, ""}, info);
    m.books.store->writer().write([&](Connection& connection) {
        // One row for each outcome: 4 is pending and due, 6 is pending but gone from the server,
        // and 8 is already finished.
        for (const auto& [uid, triage, reason] :
             std::vector<std::tuple<int, std::string, std::optional<std::string>>>{
                 {4, "pending", std::nullopt},
                 {6, "pending", "VANISHED"},
                 {8, "kept", std::nullopt}}) {
            connection.execute("INSERT INTO message (id, source_id, folder, uid, triage, "
                               "triage_reason) VALUES (?, ?, 'INBOX', ?, ?, ?)",
                               {"0190a1b2-0000-7000-8000-00000000000" + std::to_string(uid),
                                m.source.id, static_cast<std::int64_t>(uid), triage,
                                reason ? DatabaseValue(*reason) : DatabaseValue()});
        }
    });
    m.server->on("EXAMINE", examineAnswer(7, 11, 100));
    // This run reads envelopes only, which could not settle a pending message, so it leaves the
    // rows alone.
    sync();
    EXPECT_EQ(commandsStarting(*m.server, "UID FETCH"), std::vector<std::string>{});

    freshServer();
    m.server->on("EXAMINE", examineAnswer(7, 11, 100));
    m.server->on("UID FETCH 4 ", summariesAnswer({4}));
    const auto summary = sync({});
    EXPECT_EQ(commandsStarting(*m.server, "UID FETCH"),
              std::vector<std::string>{
                  "UID FETCH 4 (UID FLAGS INTERNALDATE RFC822.SIZE ENVELOPE BODYSTRUCTURE)"});
    EXPECT_EQ(summary.messages, 1);
    // A plain message without an attachment or receipt ends as ignored, so it is no longer pending
    // and a further run has no cause to fetch it.
    EXPECT_EQ(m.message(4)->triage, "ignored");
    EXPECT_EQ(m.message(6)->triage, "pending");
    // Handing over old messages does not move the bounds, which already included them.
    EXPECT_EQ(m.service.folderState(m.source, "INBOX"), (FolderState{7, 10, 1, 100, ""}));
}

TEST_F(MailboxSync, messages_the_server_reports_vanished_are_marked_and_not_read_again) {
    m.server->on("EXAMINE", examineAnswer(7, 6, 100));
    m.server->on("UID SEARCH", searchAnswer("3 4 5"));
    m.server->on("UID FETCH", summariesAnswer({3, 4, 5}));
    sync();
    freshServer();
    // Because the client names its last known state, 7 and 100, the server can report what was
    // removed since. The range 3:4 stands for both UIDs.
    m.server->on("EXAMINE", "* VANISHED (EARLIER) 3:4\r\n" + examineAnswer(7, 6, 120));
    m.server->on("UID SEARCH", searchAnswer("5"));
    const auto summary = sync();
    EXPECT_EQ(commandsStarting(*m.server, "EXAMINE"),
              std::vector<std::string>{"EXAMINE \"INBOX\" (QRESYNC (7 100))"});
    EXPECT_EQ(summary.messages, 0);
    EXPECT_EQ(m.message(3)->reasons, "VANISHED");
    EXPECT_EQ(m.message(4)->reasons, "VANISHED");
    EXPECT_EQ(m.message(5)->reasons, std::nullopt);
    // Vanishing sets the reason and leaves the triage as it was. The row is kept, and the reason
    // is what stops a pending message from being fetched again.
    EXPECT_EQ(m.message(4)->triage, "pending");
}

TEST_F(MailboxSync, a_new_uidvalidity_reads_the_folder_again_beside_the_rows_moved_aside) {
    m.server->on("EXAMINE", examineAnswer(7, 4, 100));
    m.server->on("UID SEARCH", searchAnswer("1 2 3"));
    m.server->on("UID FETCH", summariesAnswer({1, 2, 3}));
    sync();
    freshServer();
    // A changed UIDVALIDITY, 7 to 8, means the old UIDs no longer identify the same messages: UID
    // 1 may now be another one. The saved bounds and mod-sequence are therefore void, and the
    // lower mod-sequence 5 is accepted.
    m.server->on("EXAMINE", examineAnswer(8, 3, 5));
    m.server->on("UID SEARCH", searchAnswer("1 2"));
    m.server->on("UID FETCH", summariesAnswer({1, 2}));
    sync();
    EXPECT_EQ(recordedUIDs(), (std::vector<std::int64_t>{1, 2}));
    // The old rows are kept under a folder name that ends in the old UIDVALIDITY. This frees UIDs
    // 1 and 2 under INBOX for the new messages without losing the three recorded before.
    EXPECT_EQ(recordedUIDs("INBOX#stale-7"), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(m.service.folderState(m.source, "INBOX"), (FolderState{8, 2, 1, 5, ""}));
}

} // namespace mailbox_sync_test
} // namespace rz

namespace rz {
namespace mailbox_sync_test {

TEST(MailboxSyncPaper, receipts_are_drawn_on_letter_paper_for_north_american_businesses) {
    const std::string receipt = "Receipt. Order total: 12.00 USD";
    // Letter goes to US, CA and MX. The code is compared exactly, so a lower-case `us` gets A4
    // like any other country.
    for (const auto& [country, paper] : std::vector<std::pair<std::string, RenderableEmail::Paper>>{
             {"US", RenderableEmail::Paper::letter},
             {"CA", RenderableEmail::Paper::letter},
             {"MX", RenderableEmail::Paper::letter},
             {"us", RenderableEmail::Paper::a4},
             {"FR", RenderableEmail::Paper::a4}}) {
        sync_fixture::Mailbox m;
        // `country` is a structured binding, so the lambda captures it by reference under a name
        // of its own.
        m.books.store->writer().write([&, &code = country](Connection& connection) {
            connection.execute("UPDATE entity SET country = ?", {code});
        });
        m.server->on("EXAMINE", examineAnswer(7, 5, 1));
        m.server->on("UID SEARCH", searchAnswer("4"));
        // The opening parenthesis sets the summary fetch apart from the two fetches of `BODY.PEEK`
        // below, which start with the same UID.
        m.server->on("UID FETCH 4 (",
                     "* 1 FETCH (UID 4 RFC822.SIZE 300 ENVELOPE (NIL \"Your receipt\" ((\"Shop\" "
                     "NIL \"orders\" \"shop.example\")) NIL NIL NIL NIL NIL NIL \"<r4@shop>\") "
                     "BODYSTRUCTURE (\"text\" \"plain\" (\"charset\" \"utf-8\") NIL NIL \"7bit\" " +
                         std::to_string(receipt.size()) + " 1))\r\n{tag} OK done\r\n");
        m.server->on("UID FETCH 4 BODY.PEEK[1]", "* 1 FETCH (UID 4 BODY[1] {" +
                                                     std::to_string(receipt.size()) + "}\r\n" +
                                                     receipt + ")\r\n{tag} OK done\r\n");
        // The header literal is `X: y` and two line ends: 4 + 2 + 2 = 8 bytes.
        m.server->on("UID FETCH 4 BODY.PEEK[HEADER]",
                     "* 1 FETCH (UID 4 BODY[HEADER] {8}\r\nX: y\r\n\r\n)\r\n{tag} OK done\r\n");
        const auto summary = m.service.sync(m.source, {}, now());
        EXPECT_EQ(summary.emailsRendered, 1) << country;
        const auto seen = m.renderer->seen();
        ASSERT_EQ(seen.size(), 1U) << country;
        // Exactly one e-mail was drawn, so the first entry is the receipt. Its sender is put
        // together from the envelope's name, mailbox and host.
        EXPECT_EQ(seen[0].paper, paper) << country;
        EXPECT_EQ(seen[0].from, "Shop <orders@shop.example>") << country;
    }
}

} // namespace mailbox_sync_test
} // namespace rz

namespace rz {
namespace mailbox_sync_test {

// A receipt e-mail met while no renderer could draw it is recorded as having
// no part worth reading; once a renderer exists it is read again and drawn. A
// plain message recorded so at the same time is not fetched again.
TEST(MailboxSyncReceipts, a_receipt_passed_by_without_a_renderer_is_read_again_with_one) {
    const std::string receipt = "Receipt. Order total: 12.00 USD";
    // Builds one summary without the closing tagged line, so that two can be joined before a
    // single `{tag} OK`. The subject and sender are what set the receipt apart from the plain
    // message; structure and size are alike.
    const auto fetchAnswer = [&](int uid, const std::string& subject, const std::string& from) {
        return "* 1 FETCH (UID " + std::to_string(uid) + " RFC822.SIZE 300 ENVELOPE (NIL \"" +
               subject + "\" ((\"Shop\" NIL \"" + from +
               "\" \"shop.example\")) NIL NIL NIL NIL NIL NIL \"<r" + std::to_string(uid) +
               "@shop>\") BODYSTRUCTURE (\"text\" \"plain\" (\"charset\" \"utf-8\") NIL NIL "
               "\"7bit\" " +
               std::to_string(receipt.size()) + " 1))\r\n";
    };
    sync_fixture::Mailbox m;
    // The choice is saved to the store as well, not just set on the record handed to `sync`.
    m.source.pickReceiptEmails = true;
    m.saveSource();
    m.server->on("EXAMINE", examineAnswer(7, 6, 1));
    m.server->on("UID SEARCH", searchAnswer("4 5"));
    m.server->on("UID FETCH", fetchAnswer(5, "Your receipt", "orders") +
                                        fetchAnswer(4, "Lunch on Friday?", "ana") +
                                        "{tag} OK done\r\n");
    // A service made with no renderer does this one run; `m.service` is left as it is.
    const auto without = m.make(nullptr).sync(m.source, {}, now());
    EXPECT_EQ(without.emailsRendered, 0);
    // Both messages end with the same reason, so the reason alone cannot tell a later run which to
    // read again; what the message looks like has to decide.
    EXPECT_EQ(m.message(5)->reasons, "NO_CANDIDATE_PART");
    EXPECT_EQ(m.message(4)->reasons, "NO_CANDIDATE_PART");

    auto next = sync_fixture::mailServer();
    m.server.swap(next);
    m.service = m.make(m.renderer);
    m.server->on("EXAMINE", examineAnswer(7, 6, 2));
    // The search finds nothing, so reading 5 again must come from its stored row and not from the
    // server's list.
    m.server->on("UID SEARCH", searchAnswer(""));
    m.server->on("UID FETCH 5 (", fetchAnswer(5, "Your receipt", "orders") + "{tag} OK done\r\n");
    m.server->on("UID FETCH 5 BODY.PEEK[1]", "* 1 FETCH (UID 5 BODY[1] {" +
                                                 std::to_string(receipt.size()) + "}\r\n" +
                                                 receipt + ")\r\n{tag} OK done\r\n");
    m.server->on("UID FETCH 5 BODY.PEEK[HEADER]",
                 "* 1 FETCH (UID 5 BODY[HEADER] {8}\r\nX: y\r\n\r\n)\r\n{tag} OK done\r\n");
    const auto with = m.service.sync(m.source, {}, now());
    EXPECT_EQ(with.emailsRendered, 1);
    // The drawn receipt counts as a document, and its message goes from passed by to kept.
    EXPECT_EQ(with.documents, 1);
    EXPECT_EQ(m.message(5)->triage, "kept");
    EXPECT_EQ(m.message(4)->reasons, "NO_CANDIDATE_PART");
    // Message 4 has the same stored reason but is no receipt, so a renderer changes nothing for it
    // and a fetch would be wasted.
    for (const auto& line : sync_fixture::commandsStarting(*m.server, "UID FETCH")) {
        EXPECT_FALSE(line.starts_with("UID FETCH 4")) << line;
    }

    // Drawn once: a third run fetches nothing.
    next = sync_fixture::mailServer();
    m.server.swap(next);
    m.service = m.make(m.renderer);
    // The mod-sequence rises to 3, so the folder does not count as unchanged. That nothing is
    // fetched is thus due to message 5 being kept by now, not to the folder being skipped.
    m.server->on("EXAMINE", examineAnswer(7, 6, 3));
    m.server->on("UID SEARCH", searchAnswer(""));
    m.service.sync(m.source, {}, now());
    EXPECT_EQ(sync_fixture::commandsStarting(*m.server, "UID FETCH"), std::vector<std::string>{});
}

} // namespace mailbox_sync_test
} // namespace rz
