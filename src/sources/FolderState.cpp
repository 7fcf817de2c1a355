/*
 * Keeps per-folder mailbox progress and message triage marks in the database, so that a mailbox
 * pass can go on where an earlier one ended. `folderState` loads the stored progress,
 * `prepareFolder` checks it against what the server now reports, and `saveFolderState` writes it
 * back. The UID queries then tell which messages already have rows and which are still to be
 * finished. The methods meet in the `message` and `source_folder_state` tables, with triage and
 * its reason deciding which rows a query picks.
 */
#include "intake/ReceiptEmail.h"
#include "records/Connection.h"
#include "sources/MailboxSource.h"
#include "store/Store.h"

#include <algorithm>
#include <limits>

namespace rz {

namespace {

// IMAP UIDs are unsigned 32-bit numbers, while the database hands back signed 64-bit integers, so
// values are checked against this bound before they are narrowed.
constexpr std::int64_t largestUID = std::numeric_limits<std::uint32_t>::max();
// A modseq is held unsigned in memory but stored in a signed 64-bit column; this is the highest
// value that survives the cast without turning negative.
constexpr std::uint64_t largestStoredModseq =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// A stored number as a UID: a damaged value is pulled back into range.
std::uint32_t storedUID(std::int64_t value) {
    // Without the clamp the cast would wrap: 4294967296 would become 0, whereas here it becomes
    // 4294967295, and -5 becomes 0.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, largestUID));
}

// The column's integer; absent for NULL and for any value that is not an
// integer (a damaged row counts as an unknown value).
std::optional<std::int64_t> storedInteger(const Row& row, std::size_t column) {
    const DatabaseValue& value = row[column];
    if (value.storage() != DatabaseValue::Storage::integer) {
        return std::nullopt;
    }
    return row.get<std::int64_t>(column);
}

// Same rule as `storedInteger`, for text: a NULL or a number in the column reads as absent rather
// than being converted.
std::optional<std::string> storedText(const Row& row, std::size_t column) {
    const DatabaseValue& value = row[column];
    if (value.storage() != DatabaseValue::Storage::text) {
        return std::nullopt;
    }
    return row.get<std::string>(column);
}

// The folder name the rows of an outdated numbering move to: the folder, "#stale-"
// and the old UIDVALIDITY. A folder whose UIDVALIDITY comes back to a value it
// had before already has rows under that name, and the same UIDs would clash
// with them; those rows then go to the first free name with "-2", "-3" ...
// appended.
std::string staleFolderName(Connection& connection, const std::string& sourceID,
                            const std::string& folder, std::uint32_t oldValidity) {
    const std::string base = folder + "#stale-" + std::to_string(oldValidity);
    // For folder "INBOX" and validity 7 the names tried are "INBOX#stale-7", "INBOX#stale-7-2",
    // "INBOX#stale-7-3". A name is free when no message row of this source uses it.
    for (std::int64_t n = 1;; ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        if (!connection.fetchOne("SELECT 1 FROM message WHERE source_id = ? AND folder = ? LIMIT 1",
                                 {sourceID, name})) {
            return name;
        }
    }
}

} // namespace

std::optional<MailboxSource::FolderState>
MailboxSource::folderState(const SourceRecord& source, const std::string& folder) const {
    return store().writer().read([&](Connection& connection) -> std::optional<FolderState> {
        const auto row = connection.fetchOne(
            "SELECT uidvalidity, last_uid, low_uid, highest_modseq, scanned_since FROM "
            "source_folder_state WHERE source_id = ? AND folder = ?",
            {source.id, folder});
        if (!row) {
            return std::nullopt;
        }
        const auto validity = storedInteger(*row, 0);
        // Without a UIDVALIDITY the stored UIDs can't be tied to a numbering, so the row counts as
        // no state, just like a missing one.
        if (!validity) {
            return std::nullopt;
        }
        FolderState state;
        state.uidValidity = storedUID(*validity);
        state.lastUID = storedUID(storedInteger(*row, 1).value_or(0));
        // A row from before the low_uid column has an older side not yet
        // started. At the largest UID there is no "one above": the state then
        // reads as covered down to the last UID.
        const auto low = storedInteger(*row, 2);
        // With a last UID of 40 and no stored low UID this gives 41, an empty covered range, so
        // `knownUIDs` (above 40 or below 41) then returns the folder's whole set of valid UIDs.
        state.lowUID = low ? storedUID(*low)
                           : (state.lastUID == largestUID ? state.lastUID : state.lastUID + 1);
        // A negative modseq can't come from `saveFolderState`, which caps the value, so it is left
        // unset instead of being cast to a huge number.
        if (const auto modseq = storedInteger(*row, 3); modseq && *modseq >= 0) {
            state.highestModseq = static_cast<std::uint64_t>(*modseq);
        }
        state.scannedSince = storedText(*row, 4);
        return state;
    });
}

// Returns the stored state if its UIDs still hold, or nothing if the folder has to start afresh.
// UIDs have meaning only under one UIDVALIDITY, so a changed value sets the old rows aside under
// another folder name.
std::optional<MailboxSource::FolderState>
MailboxSource::prepareFolder(const SourceRecord& source, const std::string& folder,
                             const FolderInfo& info,
                             const std::optional<FolderState>& stored) const {
    if (!stored) {
        return std::nullopt;
    }
    if (stored->uidValidity == info.uidValidity) {
        if (!info.vanished.empty()) {
            store().writer().write([&](Connection& connection) {
                for (const UIDRange& range : info.vanished) {
                    // The code is looked for as a whole entry of the list, so a
                    // detail that happens to hold the word does not count.
                    connection.execute(
                        "UPDATE message SET triage_reason = COALESCE(triage_reason || ',', '') || "
                        "'VANISHED' WHERE source_id = ? AND folder = ? AND uid BETWEEN ? AND ? "
                        "AND (triage_reason IS NULL OR instr(',' || triage_reason || ',', "
                        "',VANISHED,') = 0)",
                        {source.id, folder, static_cast<std::int64_t>(range.lower),
                         static_cast<std::int64_t>(range.upper)});
                }
            });
        }
        return stored;
    }
    store().writer().write([&](Connection& connection) {
        const std::string stale =
            staleFolderName(connection, source.id, folder, stored->uidValidity);
        // The rows are kept but leave this folder's name, so new messages that reuse the same UIDs
        // are not mistaken for them.
        connection.execute("UPDATE message SET folder = ?, triage_reason = 'STALE_UIDVALIDITY' "
                           "WHERE source_id = ? AND folder = ?",
                           {stale, source.id, folder});
        // With the old progress gone, `folderState` finds nothing for this folder until a new
        // state is saved.
        connection.execute("DELETE FROM source_folder_state WHERE source_id = ? AND folder = ?",
                           {source.id, folder});
    });
    return std::nullopt;
}

// Returns the UIDs that have rows outside the covered range. With a low UID of 50 and a last UID
// of 100, that means rows below 50 or above 100; those from 50 to 100 are left out.
std::set<std::uint32_t> MailboxSource::knownUIDs(const SourceRecord& source,
                                                 const std::string& folder,
                                                 const FolderState& state) const {
    return store().writer().read([&](Connection& connection) {
        std::set<std::uint32_t> known;
        connection.forEachRow(
            "SELECT uid FROM message WHERE source_id = ? AND folder = ? AND (uid > ? OR uid < ?)",
            {source.id, folder, static_cast<std::int64_t>(state.lastUID),
             static_cast<std::int64_t>(state.lowUID)},
            [&](const Row& row) {
                // Out-of-range values are skipped, not clamped as in `storedUID`, since clamping
                // would report a UID that no row holds.
                if (const auto uid = storedInteger(row, 0);
                    uid && *uid >= 0 && *uid <= largestUID) {
                    known.insert(static_cast<std::uint32_t>(*uid));
                }
            });
        return known;
    });
}

// Pending with no reason is what counts as unfinished; a pending row that carries a reason, such
// as a vanished message, is passed over.
std::set<std::uint32_t> MailboxSource::unfinishedUIDs(const SourceRecord& source,
                                                      const std::string& folder) const {
    return store().writer().read([&](Connection& connection) {
        std::set<std::uint32_t> unfinished;
        connection.forEachRow(
            "SELECT uid FROM message WHERE source_id = ? AND folder = ? AND triage = 'pending' "
            "AND triage_reason IS NULL",
            {source.id, folder}, [&](const Row& row) {
                if (const auto uid = storedInteger(row, 0);
                    uid && *uid >= 0 && *uid <= largestUID) {
                    unfinished.insert(static_cast<std::uint32_t>(*uid));
                }
            });
        return unfinished;
    });
}

// Puts ignored messages that look like receipt emails back into the state `unfinishedUIDs`
// selects, so it has to run before that query for them to be picked up in the same pass. Without a
// renderer, or with the source's option off, nothing changes.
void MailboxSource::requeueReceiptEmails(const SourceRecord& source,
                                         const std::string& folder) const {
    if (!renderer_ || !source.pickReceiptEmails) {
        return;
    }
    store().writer().write([&](Connection& connection) {
        // The matches are gathered first and updated afterwards, so the query is not walking rows
        // while their triage changes.
        std::vector<std::int64_t> again;
        connection.forEachRow(
            "SELECT uid, from_addr, subject FROM message WHERE source_id = ? AND folder = ? AND "
            "triage = 'ignored' AND triage_reason = 'NO_CANDIDATE_PART'",
            {source.id, folder}, [&](const Row& row) {
                const auto uid = storedInteger(row, 0);
                if (uid && ReceiptEmail::isCandidate(row.get<std::optional<std::string>>(1),
                                                     row.get<std::optional<std::string>>(2))) {
                    again.push_back(*uid);
                }
            });
        for (const std::int64_t uid : again) {
            connection.execute("UPDATE message SET triage = 'pending', triage_reason = NULL WHERE "
                               "source_id = ? AND folder = ? AND uid = ?",
                               {source.id, folder, uid});
        }
    });
}

void MailboxSource::saveFolderState(const SourceRecord& source, const std::string& folder,
                                    const FolderState& state, const FolderInfo& info) const {
    // A larger modseq is capped, since a plain cast would store a negative number that
    // `folderState` discards.
    const DatabaseValue modseq = state.highestModseq
                                     ? DatabaseValue(static_cast<std::int64_t>(
                                           std::min(*state.highestModseq, largestStoredModseq)))
                                     : DatabaseValue();
    store().writer().write([&](Connection& connection) {
        connection.execute(
            "INSERT OR REPLACE INTO source_folder_state (source_id, folder, uidvalidity, "
            "last_uid, low_uid, highest_modseq, scanned_since, message_count) VALUES (?, ?, ?, "
            "?, ?, ?, ?, ?)",
            {source.id, folder, static_cast<std::int64_t>(state.uidValidity),
             static_cast<std::int64_t>(state.lastUID), static_cast<std::int64_t>(state.lowUID),
             modseq, state.scannedSince ? DatabaseValue(*state.scannedSince) : DatabaseValue(),
             info.exists});
    });
}

} // namespace rz
