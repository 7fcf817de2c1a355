#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"
#include "model/SourceNumbers.h"
#include "records/EventRecord.h"
#include "records/SourceRecord.h"

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rz {

// The sentences of the sources screen and a source's detail, in the
// interface language as it is when called. Names, folder names, senders,
// summaries and server texts go in as they are.

// A row's state and the palette role it is drawn in: "good", "check" or
// "danger".
struct SourceState {
    QString text;
    QString role;

    bool operator==(const SourceState&) const = default;
};
// `syncing`: the mailbox has a running sync; `failed`: its last sync error is
// kept; `busy`: the folder is being read or the mailbox syncs.
SourceState sourceState(const SourceRecord& source, bool syncing, bool failed, bool busy,
                        Instant now);
// "just now", "5 min ago", "2 h ago", "3 d ago"; a time after `now` is "just now".
QString sourceAgo(Instant then, Instant now);
// A mailbox's user name and "since" its first month; a folder's fixed line.
QString sourceSubtitle(const SourceRecord& source);
// The month of `day` as the sources screen names it ("Mar" in English, the
// interface locale's abbreviation otherwise), a space and the year.
QString sourceMonthYear(const LocalDate& day);
// The number of messages or files looked at, grouped, and " scanned".
QString sourceScannedText(std::int64_t scanned);
QString sourceDocumentsText(std::int64_t documents);

// The line above a source's title.
QString sourceKindLine(const SourceRecord& source);
// The folders a mailbox reads: "INBOX" without a readable list, two names
// joined, or their count past two.
QString mailFolderLine(const std::optional<std::string>& foldersJson);
// "Mar 2024 → today"; empty without a first day.
QString sourceSinceNote(const std::optional<LocalDate>& since);
// "3 invoices" for ("invoice", 3).
QString sourceKindCount(const std::string& kind, std::int64_t count);
// The known kinds with a count, in their fixed order, joined by " · ".
QString sourceKindsLine(const std::map<std::string, std::int64_t>& kinds);

// A stored sender list; empty when absent or unreadable.
std::vector<std::string> senderList(const std::optional<std::string>& json);
// The list with `typed` added at its end, trimmed of spaces and tabs and in
// lower case; none when there is nothing to add (empty, or already there).
std::optional<std::vector<std::string>> withSender(const std::vector<std::string>& senders,
                                                   const std::string& typed);
// The list without any entry equal to `sender`.
std::vector<std::string> withoutSender(const std::vector<std::string>& senders,
                                       const std::string& sender);

// A sync line as stored on a source or in its events (English, as the sync
// writes it) in the interface language: a folder scan's sentence, that
// sentence after the folder's name and ": ", or a mailbox sync's line. Any
// other text is shown as stored.
QString shownSyncLine(const std::string& stored);

// Why a watched folder's file brought no document, in words: the failure as
// it was told, or each reason the intake let it (or files inside it) go.
QString folderFileReason(const FileNotTakenIn& file);

// One line of a source's log.
struct SourceLogLine {
    std::string id;
    Instant at;
    QString text;

    bool operator==(const SourceLogLine&) const = default;
};
// The last sync summary (at its time, else `now`), then the events newest
// first, without an event that repeats the summary word for word.
std::vector<SourceLogLine> sourceLog(const SourceRecord& source,
                                     const std::vector<EventRecord>& events, Instant now);
// "14:05:09" on the clock of the time zone `zone`.
QString sourceLogTime(Instant at, const std::string& zone);

} // namespace rz
