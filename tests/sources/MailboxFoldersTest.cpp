/*
 * Runs the folder side of a mailbox against scripted servers: which folders are read by default,
 * which the chooser marks, and how messages are counted, with or without a time limit. `added`
 * uses up connection 0 for the sign-in of `add`, so the operation under test starts at connection
 * 1. The script runs anew for every connection, so a test changes `mailboxes.script` after `added`
 * to make just the later servers misbehave. Answers given later for the same command replace those
 * of `acceptingServer`.
 */
#include "MailboxFixture.h"
#include "mail/IMAPError.h"

#include <gtest/gtest.h>
#include <thread>

namespace rz {
namespace mailbox_folders_test {

using namespace mailbox_fixture;

// Adds an account and then overwrites its folder list, because `add` takes no list. The password
// stays in the shared `passwords`, so sources made later from the same `Mailboxes` can sign in.
SourceRecord added(Mailboxes& mailboxes, std::optional<std::string> foldersJson) {
    const MailboxSource source = mailboxes.source();
    SourceRecord record = source.add(
        MailboxAccount{ServerAddress("imap.example.org", 993), "me", "generic", "Work", {}},
        MailboxSource::Password{"pw"}, now());
    record.foldersJson = std::move(foldersJson);
    source.save(record);
    return record;
}

// Lists the folders opened on one connection, in order. The name starts after `EXAMINE "`, 9
// characters, and the closing quote goes too: `EXAMINE "INBOX"` has 15 characters, so 5 are taken
// from position 9. Escaped characters in a name are not undone.
std::vector<std::string> examined(const Mailboxes& mailboxes, std::size_t connection) {
    std::vector<std::string> folders;
    for (const auto& command : mailboxes.commands(connection)) {
        if (command.starts_with("EXAMINE ")) {
            folders.push_back(command.substr(9, command.size() - 10)); // unquoted
        }
    }
    return folders;
}

TEST(MailboxFolders, default_folders_leave_out_junk_trash_drafts_and_all_mail) {
    // A folder drops out by flag or by name. Flags match in any case (`\drafts`, `\NONEXISTENT`),
    // and names do so in other languages too. Names are compared whole: `Projects/Trash` and
    // `Drafts 2024` stay, as neither is exactly a trash or drafts name, while `Sync
    // Issues/Conflicts` and what lies under `[gmail]/` go even without flags.
    const std::vector<Folder> listed = {
        {"INBOX", {}, "/"},
        {"Sent Items", {"\\Sent"}, "/"},
        {"Junk E-mail", {"\\Junk"}, "/"},
        {"Deleted Items", {}, "/"},
        {"[Gmail]", {"\\Noselect"}, "/"},
        {"[Gmail]/All Mail", {"\\All"}, "/"},
        {"Archive", {"\\Archive"}, "/"},
        {"Sync Issues/Conflicts", {}, "/"},
        {"Corbeille", {}, "/"},
        {"COURRIER IND\u00C9SIRABLE", {}, "/"},
        {"[gmail]/Tous les messages", {}, "/"},
        {"Projects/Trash", {}, "/"},
        {"Receipts", {"\\NoSelect"}, "/"},
        {"Gone", {"\\NONEXISTENT"}, "/"},
        {"Drafts 2024", {}, "/"},
        {"Old drafts", {"\\drafts"}, "/"},
        {"[GMAIL]", {}, "/"},
    };
    EXPECT_EQ(MailboxSource::defaultFolders(listed),
              (std::vector<std::string>{"INBOX", "Sent Items", "Archive", "Projects/Trash",
                                        "Drafts 2024"}));
}

TEST(MailboxFolders, the_folder_chooser_marks_what_the_mailbox_reads) {
    struct Case {
        std::optional<std::string> foldersJson;
        std::vector<bool> selected; // INBOX, Sent Items, Spam, Receipts
    };
    // No list and an unreadable list both fall back to the default choice, whereas `[]` is a real
    // choice of nothing. A saved name the server no longer lists, `Gone away`, is not offered.
    for (const Case& c : {Case{std::nullopt, {true, true, false, true}},
                          Case{"not json", {true, true, false, true}},
                          Case{"[\"Spam\",\"Gone away\"]", {false, false, true, false}},
                          Case{"[]", {false, false, false, false}}}) {
        Mailboxes mailboxes;
        mailboxes.script = [](Server& server) {
            acceptingServer(server);
            // `Parent` cannot be opened, so it must be missing from the choices altogether rather
            // than shown unmarked.
            server.on("LIST", "* LIST (\\HasNoChildren) \"/\" INBOX\r\n"
                              "* LIST (\\Sent) \"/\" \"Sent Items\"\r\n"
                              "* LIST (\\NOSELECT) \"/\" Parent\r\n"
                              "* LIST (\\Junk) \"/\" Spam\r\n"
                              "* LIST () \"/\" Receipts\r\n"
                              "{tag} OK done\r\n");
        };
        const SourceRecord source = added(mailboxes, c.foldersJson);
        const auto choices = mailboxes.source().folders(source, now());
        std::vector<std::string> names;
        std::vector<bool> selected;
        for (const auto& choice : choices) {
            names.push_back(choice.folder.name);
            selected.push_back(choice.selected);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"INBOX", "Sent Items", "Spam", "Receipts"}));
        EXPECT_EQ(selected, c.selected) << c.foldersJson.value_or("none");
        // The connection is closed politely before the choices are returned, so no waiting is
        // needed here.
        EXPECT_EQ(mailboxes.verbs(1).back(), "LOGOUT");
    }
}

TEST(MailboxFolders, counts_sum_the_read_folders_for_each_first_day) {
    struct Case {
        std::optional<std::string> foldersJson;
        std::vector<std::optional<LocalDate>> since;
        std::vector<std::int64_t> counts;
        std::vector<std::string> examined;
        std::size_t searches;
    };
    const auto newYear = LocalDate::make(2026, 1, 1);
    // With no first day the count is the 3 of EXISTS; with one it is the 2 UIDs of the search. Two
    // folders give 3 + 3 = 6 and 2 + 2 = 4, in the order the days were asked. No days still opens
    // the folders but answers nothing, and `[]` answers a zero per day. Without a usable list just
    // INBOX is counted, unlike the wider default the chooser marks.
    const std::vector<Case> cases = {
        {"[\"INBOX\",\"Receipts\"]", {std::nullopt, newYear}, {6, 4}, {"INBOX", "Receipts"}, 2},
        {"[\"INBOX\",\"Receipts\"]", {}, {}, {"INBOX", "Receipts"}, 0},
        {std::nullopt, {newYear, std::nullopt}, {2, 3}, {"INBOX"}, 1},
        {"{\"not\":\"a list\"}", {std::nullopt}, {3}, {"INBOX"}, 0},
        {"[]", {std::nullopt, newYear}, {0, 0}, {}, 0},
    };
    for (const Case& c : cases) {
        Mailboxes mailboxes;
        const SourceRecord source = added(mailboxes, c.foldersJson);
        EXPECT_EQ(mailboxes.source().count(source, c.since, now()), c.counts);
        EXPECT_EQ(examined(mailboxes, 1), c.examined);
        // Searches are counted apart from the totals to show that a count without a first day
        // costs no search.
        std::size_t searches = 0;
        for (const auto& command : mailboxes.commands(1)) {
            if (command.starts_with("UID SEARCH")) {
                EXPECT_EQ(command, "UID SEARCH SINCE 1-Jan-2026");
                ++searches;
            }
        }
        EXPECT_EQ(searches, c.searches);
        EXPECT_EQ(mailboxes.verbs(1).back(), "LOGOUT");
    }
}

TEST(MailboxFolders, a_failed_count_logs_out_in_the_background_and_raises) {
    Mailboxes mailboxes;
    const SourceRecord source = added(mailboxes, "[\"INBOX\",\"Missing\"]");
    // Set after `added`, so that the sign-in of `add` on connection 0 has already succeeded.
    mailboxes.script = [](Server& server) {
        acceptingServer(server);
        server.on("EXAMINE \"Missing\"", "{tag} NO no such folder\r\n");
    };
    EXPECT_THROW(mailboxes.source().count(source, {std::nullopt}, now()), IMAPError);
    // The error is raised before the LOGOUT is sure to be written, so the test waits for the
    // command instead of reading the list at once.
    EXPECT_TRUE(mailboxes.servers()[1]->waitForCommand("LOGOUT"));

    // A refused sign-in raises without a LOGOUT.
    mailboxes.script = [](Server& server) {
        acceptingServer(server);
        server.on("LOGIN", "{tag} NO refused\r\n");
    };
    EXPECT_THROW(mailboxes.source().count(source, {std::nullopt}, now()), IMAPError);
    // This is connection 2: `add` took 0 and the failed count above took 1.
    EXPECT_FALSE(hasCommand(mailboxes.commands(2), "LOGOUT"));
}

TEST(MailboxFolders, an_estimate_answers_the_counts_or_nothing_when_late_or_failing) {
    Mailboxes mailboxes;
    const SourceRecord source = added(mailboxes, "[\"INBOX\"]");
    // The limit never passes on its own here: only the counter can answer.
    mailboxes.clock->hold = [](std::chrono::nanoseconds) { return true; };
    EXPECT_EQ(mailboxes.source().estimate(source, {std::nullopt}, std::chrono::seconds(3)),
              (std::vector<std::int64_t>{3}));

    // A refused sign-in answers nothing at once, before the limit.
    mailboxes.script = [](Server& server) {
        acceptingServer(server);
        server.on("LOGIN", "{tag} NO refused\r\n");
    };
    EXPECT_EQ(mailboxes.source().estimate(source, {std::nullopt}, std::chrono::seconds(3)),
              std::nullopt);

    // A server that is slower than the limit: nothing, while the counting goes on.
    mailboxes.clock->hold = [](std::chrono::nanoseconds) { return false; };
    mailboxes.script = [](Server& server) {
        acceptingServer(server);
        // An empty answer leaves EXAMINE open: the counting hangs there until the test pushes the
        // rest by hand.
        server.on("EXAMINE", "");
    };
    const std::size_t before = mailboxes.servers().size();
    EXPECT_EQ(mailboxes.source().estimate(source, {std::nullopt}, std::chrono::seconds(3)),
              std::nullopt);
    // `estimate` can return before its counting has opened a connection, so the test polls until a
    // new server appears; otherwise `back()` could be the refused one.
    while (mailboxes.servers().size() == before) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto slow = mailboxes.servers().back();
    ASSERT_TRUE(slow->waitForCommand("EXAMINE"));
    // The tag is chosen by the client, so it is taken from the written line, up to the first
    // blank, and repeated in the answer; without it the command would not end.
    for (const auto& line : slow->written()) {
        if (line.find(" EXAMINE ") != std::string::npos) {
            slow->push("* 9 EXISTS\r\n" + line.substr(0, line.find(' ')) +
                       " OK [READ-ONLY] done\r\n");
        }
    }
    // The late count still runs to its end and signs off, though its 9 reaches no caller.
    EXPECT_TRUE(slow->waitForCommand("LOGOUT"));
}

} // namespace mailbox_folders_test
} // namespace rz
