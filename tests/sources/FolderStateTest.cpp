/*
 * Checks what the mailbox source remembers about a folder between syncs: the stored state, the
 * codes added to recorded messages, and the UIDs already known. The tests write rows straight into
 * source_folder_state and message, then call folderState, saveFolderState, prepareFolder or
 * knownUIDs and read the tables back. prepareFolder is the step that compares the server's
 * FolderInfo with the stored state: it returns that state while the numbering holds, and nothing
 * once the UIDVALIDITY has changed. Each test starts with a new Mailbox fixture.
 */
#include "SyncFixture.h"
#include "sources/MessageReasons.h"

#include <gtest/gtest.h>

namespace rz {
namespace folder_state_test {

using FolderState = MailboxSource::FolderState;

struct FolderStates : ::testing::Test {
    sync_fixture::Mailbox m;

    // Goes round saveFolderState on purpose, so that a test can store nulls, wrong types and
    // values out of range that a typed FolderState could not hold.
    void storeRow(const std::string& folder, const DatabaseValue& validity,
                  const DatabaseValue& last, const DatabaseValue& low, const DatabaseValue& modseq,
                  const DatabaseValue& since) {
        m.books.store->writer().write([&](Connection& connection) {
            connection.execute("INSERT INTO source_folder_state (source_id, folder, uidvalidity, "
                               "last_uid, low_uid, highest_modseq, scanned_since) VALUES (?, ?, "
                               "?, ?, ?, ?, ?)",
                               {m.source.id, folder, validity, last, low, modseq, since});
        });
    }

    void recordMessage(const std::string& folder, std::int64_t uid,
                       const DatabaseValue& reasons = {}) {
        // The number of messages so far makes the id unique even when a UID is recorded again
        // after its old row has moved aside: INBOX-1-0 the first time, INBOX-1-2 once two rows
        // exist. This holds as long as no test deletes messages.
        const std::string id = folder + "-" + std::to_string(uid) + "-" +
                               std::to_string(m.count("SELECT COUNT(*) FROM message"));
        m.books.store->writer().write([&](Connection& connection) {
            connection.execute("INSERT INTO message (id, source_id, folder, uid, triage, "
                               "triage_reason) VALUES (?, ?, ?, ?, 'ignored', ?)",
                               {id, m.source.id, folder, uid, reasons});
        });
    }

    // Tells a missing message from one without reasons: the first gives the text "no row", the
    // second an empty optional.
    std::optional<std::string> reasonsOf(std::int64_t uid, const std::string& folder = "INBOX") {
        const auto row = m.message(uid, folder);
        return row ? row->reasons : std::optional<std::string>("no row");
    }
};

TEST_F(FolderStates, stored_rows_read_back_with_older_and_damaged_rows_made_sound) {
    const DatabaseValue null;
    struct Case {
        std::string folder;
        DatabaseValue validity, last, low, modseq, since;
        std::optional<FolderState> expected;
    };
    // A missing or unreadable low becomes last + 1, so a last of 120 gives 121 and 0 gives 1. At
    // 4294967295 it stays put, as adding one would wrap to 0. Numbers outside 32 bits are drawn to
    // the nearest end (1 << 40 to the maximum, -5 to 0), and a negative modseq is dropped. Without
    // a validity there is no state at all, because UIDs mean nothing without it.
    const std::vector<Case> cases = {
        {"whole", 17, 500, 200, 9000, "2024-01-01", FolderState{17, 500, 200, 9000, "2024-01-01"}},
        // Written before low_uid existed: the older side has not started.
        {"old", 17, 120, null, null, null, FolderState{17, 120, 121, std::nullopt, std::nullopt}},
        {"no validity", null, 120, 1, 5, "", std::nullopt},
        {"no last", 3, null, null, null, "", FolderState{3, 0, 1, std::nullopt, ""}},
        {"at the top", 3, 4294967295LL, null, null, null,
         FolderState{3, 4294967295U, 4294967295U, std::nullopt, std::nullopt}},
        // Out of range or of the wrong type (the since column keeps the 7 as text).
        {"damaged", 1LL << 40, -5, "x", -1, 7, FolderState{4294967295U, 0, 1, std::nullopt, "7"}},
    };
    for (const auto& c : cases) {
        storeRow(c.folder, c.validity, c.last, c.low, c.modseq, c.since);
        EXPECT_EQ(m.service.folderState(m.source, c.folder), c.expected) << c.folder;
    }
    EXPECT_EQ(m.service.folderState(m.source, "never read"), std::nullopt);
}

TEST_F(FolderStates, a_saved_state_replaces_the_row_and_keeps_the_largest_modseq_in_range) {
    FolderInfo info;
    info.exists = 42;
    // The modseq is the largest unsigned 64-bit number, while the column reads back as signed, so
    // it is stored as 9223372036854775807 instead of turning negative.
    m.service.saveFolderState(m.source, "INBOX",
                              FolderState{9, 10, 11, 18446744073709551615ULL, ""}, info);
    EXPECT_EQ(m.service.folderState(m.source, "INBOX"),
              (FolderState{9, 10, 11, 9223372036854775807ULL, ""}));
    // An empty modseq and since must clear the values saved before; a merge would leave the old
    // ones next to new UIDs.
    m.service.saveFolderState(m.source, "INBOX", FolderState{9, 30, 4, std::nullopt, std::nullopt},
                              info);
    EXPECT_EQ(m.service.folderState(m.source, "INBOX"),
              (FolderState{9, 30, 4, std::nullopt, std::nullopt}));
    EXPECT_EQ(m.count("SELECT message_count FROM source_folder_state WHERE folder = 'INBOX'"), 42);
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM source_folder_state"), 1);
}

TEST_F(FolderStates, vanished_messages_gain_the_code_once_whatever_their_reasons_say) {
    for (std::int64_t uid = 4; uid <= 10; ++uid) {
        recordMessage("INBOX", uid);
    }
    m.books.store->writer().write([&](Connection& connection) {
        connection.execute("UPDATE message SET triage_reason = ? WHERE uid = 6",
                           {MessageReasons::joined({"NO_CANDIDATE_PART"})});
        // A detail that merely holds the word is no VANISHED code.
        connection.execute("UPDATE message SET triage_reason = ? WHERE uid = 7",
                           {MessageReasons::joined({"FAILED:server said VANISHED, bye"})});
    });
    // Same UID as a vanished message, but in another folder: it must stay untouched.
    recordMessage("Other", 5);
    const FolderState stored{17, 10, 1, 50, ""};
    FolderInfo info;
    info.uidValidity = 17;
    // Ranges with both ends included: UIDs 5, 6, 7 and 9. The neighbours 4 and 8 show that nothing
    // beyond them is marked.
    info.vanished = {{5, 7}, {9, 9}};
    // The second run reports the same UIDs again and must not add the code twice.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(m.service.prepareFolder(m.source, "INBOX", info, stored), stored);
    }
    EXPECT_EQ(reasonsOf(4), std::nullopt);
    EXPECT_EQ(reasonsOf(5), "VANISHED");
    EXPECT_EQ(reasonsOf(6), "NO_CANDIDATE_PART,VANISHED");
    // Compared after splitting, because the detail itself holds a comma and the raw text would be
    // hard to tell apart.
    EXPECT_EQ(MessageReasons::split(*reasonsOf(7)),
              (std::vector<std::string>{"FAILED:server said VANISHED, bye", "VANISHED"}));
    EXPECT_EQ(reasonsOf(8), std::nullopt);
    EXPECT_EQ(reasonsOf(9), "VANISHED");
    EXPECT_EQ(reasonsOf(5, "Other"), std::nullopt);
    EXPECT_EQ(m.message(6)->triage, "ignored");
    EXPECT_EQ(m.service.prepareFolder(m.source, "INBOX", info, std::nullopt), std::nullopt);
}

// A folder's UIDVALIDITY going 17, 18, 17, 18 (a server restored from a
// backup, say): each time the rows of the old numbering move aside, and the
// UIDs the server hands out again never clash with rows moved earlier.
TEST_F(FolderStates, a_changed_uidvalidity_moves_rows_aside_even_back_to_a_value_used_before) {
    FolderInfo info;
    // One round of a server changing its numbering. The state is saved anew each time because the
    // previous round removed it, and UIDs 1 and 2 are recorded again as the server would hand them
    // out.
    const auto change = [&](std::uint32_t from, std::uint32_t to) {
        m.service.saveFolderState(m.source, "INBOX", FolderState{from, 3, 1, 9, ""}, info);
        recordMessage("INBOX", 1, "NO_CANDIDATE_PART");
        recordMessage("INBOX", 2);
        info.uidValidity = to;
        return m.service.prepareFolder(m.source, "INBOX", info,
                                       m.service.folderState(m.source, "INBOX"));
    };
    EXPECT_EQ(change(17, 18), std::nullopt);
    EXPECT_EQ(m.service.folderState(m.source, "INBOX"), std::nullopt);
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM message WHERE folder = 'INBOX'"), 0);
    // The new code replaces the old NO_CANDIDATE_PART instead of joining it, unlike VANISHED,
    // which is added to the reasons.
    EXPECT_EQ(reasonsOf(1, "INBOX#stale-17"), "STALE_UIDVALIDITY");
    EXPECT_EQ(reasonsOf(2, "INBOX#stale-17"), "STALE_UIDVALIDITY");

    // The rows go to a name built from the numbering they leave: this call fills INBOX#stale-18,
    // and the next two find INBOX#stale-17 taken and use -2 and -3. Four rounds of two messages
    // make the 8 rows counted at the end, so none is lost or overwritten.
    EXPECT_EQ(change(18, 17), std::nullopt);
    EXPECT_EQ(change(17, 18), std::nullopt);
    EXPECT_EQ(change(17, 18), std::nullopt);
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM message WHERE folder = 'INBOX#stale-18'"), 2);
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM message WHERE folder = 'INBOX#stale-17'"), 2);
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM message WHERE folder = 'INBOX#stale-17-2'"), 2);
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM message WHERE folder = 'INBOX#stale-17-3'"), 2);
    EXPECT_EQ(m.count("SELECT COUNT(*) FROM message"), 8);
}

TEST_F(FolderStates, known_uids_are_those_recorded_outside_the_covered_range) {
    for (const std::int64_t uid : {150, 199, 200, 350, 500, 501, 900}) {
        recordMessage("INBOX", uid);
    }
    recordMessage("Other", 100);
    // The covered range runs from low 200 to last 500 with both ends included, so 200, 350 and 500
    // are left out. UID 100 is missing because it belongs to another folder.
    EXPECT_EQ(m.service.knownUIDs(m.source, "INBOX", FolderState{1, 500, 200, std::nullopt, ""}),
              (std::set<std::uint32_t>{150, 199, 501, 900}));
    // A first reading (lowUID just above lastUID) knows every recorded message.
    EXPECT_EQ(
        m.service.knownUIDs(m.source, "INBOX", FolderState{1, 350, 351, std::nullopt, std::nullopt})
            .size(),
        7U);
}

} // namespace folder_state_test
} // namespace rz
