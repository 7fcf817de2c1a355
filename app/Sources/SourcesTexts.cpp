/*
 * Words the texts of the sources screens, such as ages, states, counts, reasons and log lines, in
 * the interface's language through L(). The functions keep no state: records, the present time and
 * the zone come in as arguments, while locale, digits and separator come from Interface. Two of
 * them read stored text back: folderFileReason() splits a stored list of reasons and words each,
 * and shownSyncLine() recognises a stored summary and words it again, also for the lines of
 * sourceLog(). Sender lists are edited on copies, which the caller has to save.
 */
#include "Sources/SourcesTexts.h"

#include "core/Localized.h"
#include "look/ScreenDates.h"
#include "model/Format.h"
#include "model/IntakeTally.h"
#include "sources/FolderScan.h"
#include "sources/MailSyncSummary.h"
#include "store/Business.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

namespace rz {
namespace {

QString sourcesText(const std::string& text) {
    return QString::fromStdString(text);
}

constexpr std::array<std::string_view, 12> sourcesEnglishMonths = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string sourcesMonthName(int month) {
    // Guards the table lookups below, which use month - 1 as an index; a number outside 1 to 12 is
    // shown as it is.
    if (month < 1 || month > 12) {
        return std::to_string(month);
    }
    // English takes its names from the fixed table, so they do not depend on the locale data;
    // other languages ask for the locale's own.
    if (Business::setupLanguage(Interface::locale()) == "en") {
        return std::string(sourcesEnglishMonths[static_cast<std::size_t>(month - 1)]);
    }
    const std::vector<std::string> names = abbreviatedMonthNames(Interface::locale());
    // Fewer names than twelve would put the index out of range, so the English ones step in.
    if (names.size() != 12) {
        return std::string(sourcesEnglishMonths[static_cast<std::size_t>(month - 1)]);
    }
    return names[static_cast<std::size_t>(month - 1)];
}

bool isSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

// Whole units, rounded down: 59 seconds is "just now", 119 minutes is "1 h ago", and 2879 minutes
// is "1 d ago", as 1440 minutes make a day. A time later than now gives zero or fewer minutes and
// so reads "just now" too.
QString sourceAgo(Instant then, Instant now) {
    const long long minutes =
        std::chrono::duration_cast<std::chrono::seconds>(now - then).count() / 60;
    if (minutes < 1) {
        return sourcesText(L("just now"));
    }
    if (minutes < 60) {
        return sourcesText(L("%lld min ago", {minutes}));
    }
    if (minutes < 1440) {
        return sourcesText(L("%lld h ago", {minutes / 60}));
    }
    return sourcesText(
        L("%lld d ago", {minutes / 1440}, "How long ago a mailbox last synced, in days."));
}

SourceState sourceState(const SourceRecord& source, bool syncing, bool failed, bool busy,
                        Instant now) {
    const bool mailbox = source.kind == SourceRecord::Kind::imap;
    // The role is settled apart from the text, and their order differs: a failure outranks
    // everything for the role, while a running mailbox sync outranks the failure for the text.
    const QString role = failed ? QStringLiteral("danger")
                                : (busy ? QStringLiteral("check") : QStringLiteral("good"));
    QString text;
    if (mailbox && syncing) {
        text = sourcesText(L("● syncing"));
    } else if (failed) {
        text = sourcesText(L("● needs attention"));
    } else if (busy) {
        text = sourcesText(L("● reading…"));
    } else if (mailbox && source.lastSyncAt) {
        text = sourcesText(L("● synced %@", {sourceAgo(*source.lastSyncAt, now).toStdString()},
                             "%@ is how long ago, such as 5 min ago."));
    } else if (mailbox) {
        // Reached when a mailbox has no time of a last sync. Folders have no such step and read as
        // watching when nothing else applies.
        text = sourcesText(L("● not synced yet"));
    } else {
        text = sourcesText(L("● watching"));
    }
    return {text, role};
}

QString sourceMonthYear(const LocalDate& day) {
    return QString::fromStdString(sourcesMonthName(day.month())) + u' ' +
           QString::fromStdString(Interface::digits(std::to_string(day.year())));
}

// A folder gets one fixed sentence. A mailbox joins what it has, its user name and its start
// month, so with neither the line is empty and with one there is no separator.
QString sourceSubtitle(const SourceRecord& source) {
    if (source.kind != SourceRecord::Kind::imap) {
        return sourcesText(L("Anything dropped here is picked up; originals are left in place"));
    }
    QStringList parts;
    if (source.username) {
        parts << QString::fromStdString(*source.username);
    }
    if (source.sinceDate) {
        parts << sourcesText(L("since %@", {sourceMonthYear(*source.sinceDate).toStdString()},
                               "%@ is a month and a year, such as Mar 2024."));
    }
    return parts.join(QString::fromStdString(Interface::separator()));
}

QString sourceScannedText(std::int64_t scanned) {
    return sourcesText(L("%@ scanned", {Format::count(scanned)},
                         "%@ is how many messages a mailbox has had looked at."));
}

QString sourceDocumentsText(std::int64_t documents) {
    return sourcesText(L("%lld documents", {static_cast<long long>(documents)}));
}

// The provider leads the line when the mailbox names one; the other three items are the same for
// every mailbox.
QString sourceKindLine(const SourceRecord& source) {
    if (source.kind != SourceRecord::Kind::imap) {
        return sourcesText(L("Folder · watched · read-only · originals left in place"));
    }
    QStringList items;
    if (source.provider) {
        items << QString::fromStdString(*source.provider);
    }
    items << QStringLiteral("IMAP") << sourcesText(L("read-only"))
          << sourcesText(L("credentials in keyring"));
    return items.join(QString::fromStdString(Interface::separator()));
}

QString mailFolderLine(const std::optional<std::string>& foldersJson) {
    const std::vector<std::string> names =
        SourceRecord::listFromJson(foldersJson).value_or(std::vector<std::string>{"INBOX"});
    if (names.size() > 2) {
        return sourcesText(L("%lld folders", {static_cast<long long>(names.size())}));
    }
    QStringList shown;
    for (const std::string& name : names) {
        shown << QString::fromStdString(name);
    }
    return shown.join(QStringLiteral(", "));
}

// Without a start date the card has no note. The month and the year go in as two values, so a
// translation can put them in its own order.
QString sourceSinceNote(const std::optional<LocalDate>& since) {
    if (!since) {
        return {};
    }
    return sourcesText(L("%@ %@ → today",
                         {sourcesMonthName(since->month()),
                          Interface::digits(std::to_string(since->year()))},
                         "The first mail a mailbox reads: a month and a year."));
}

// Each kind has a full text of its own, so that a translation can inflect the noun with its
// number. A kind not named here gives an empty string, which sourceKindsLine() avoids by asking
// only for the kinds in its own list; a new kind has to be added in both places.
QString sourceKindCount(const std::string& kind, std::int64_t count) {
    const long long n = count;
    if (kind == "invoice") {
        return sourcesText(L("%lld invoices", {n}));
    }
    if (kind == "receipt") {
        return sourcesText(L("%lld receipts", {n}));
    }
    if (kind == "contract") {
        return sourcesText(L("%lld contracts", {n}));
    }
    if (kind == "statement") {
        return sourcesText(L("%lld statements", {n}));
    }
    if (kind == "payout") {
        return sourcesText(L("%lld payouts", {n}));
    }
    if (kind == "credit_note") {
        return sourcesText(L("%lld credit notes", {n}));
    }
    if (kind == "other") {
        return sourcesText(L("%lld others", {n}));
    }
    if (kind == "unknown") {
        return sourcesText(L("%lld unsures", {n}, "Documents whose kind is not known yet."));
    }
    return {};
}

QString sourceKindsLine(const std::map<std::string, std::int64_t>& kinds) {
    // Sets the order shown, which the map would otherwise give alphabetically: with 4 contracts
    // and 12 invoices, the invoices come first. Kinds missing from the map are skipped, and a kind
    // in the map but not listed here is not shown.
    static constexpr std::array<std::string_view, 8> order = {
        "invoice", "receipt", "contract", "statement", "payout", "credit_note", "other", "unknown"};
    QStringList parts;
    for (const std::string_view kind : order) {
        if (const auto found = kinds.find(std::string(kind)); found != kinds.end()) {
            parts << sourceKindCount(found->first, found->second);
        }
    }
    return parts.join(QString::fromStdString(Interface::separator()));
}

// No list and an empty list come out the same, so callers can add to or search the result without
// a check.
std::vector<std::string> senderList(const std::optional<std::string>& json) {
    return SourceRecord::listFromJson(json).value_or(std::vector<std::string>{});
}

// Cuts spaces and tabs at both ends and lowers the case before comparing, so " Shop.Example " is
// stored as "shop.example" and typing it again gives nullopt. Nullopt tells the caller that there
// is nothing to save.
std::optional<std::vector<std::string>> withSender(const std::vector<std::string>& senders,
                                                   const std::string& typed) {
    std::size_t start = 0;
    std::size_t end = typed.size();
    while (start < end && isSpaceOrTab(typed[start])) {
        ++start;
    }
    while (end > start && isSpaceOrTab(typed[end - 1])) {
        --end;
    }
    // Lowered through QString, which handles letters beyond ASCII that a byte-by-byte conversion
    // would miss.
    const std::string sender =
        QString::fromStdString(typed.substr(start, end - start)).toLower().toStdString();
    if (sender.empty() || std::ranges::find(senders, sender) != senders.end()) {
        return std::nullopt;
    }
    std::vector<std::string> added = senders;
    added.push_back(sender);
    return added;
}

// Compares the exact text, without trimming or lowering, so the sender has to be given as it
// stands in the list. The order of the rest is kept.
std::vector<std::string> withoutSender(const std::vector<std::string>& senders,
                                       const std::string& sender) {
    std::vector<std::string> kept;
    for (const std::string& each : senders) {
        if (each != sender) {
            kept.push_back(each);
        }
    }
    return kept;
}

namespace {

// Whether a piece of a stored list of reasons starts a reason of its own: an
// intake code ("LOW_SCORE", "MIME_IGNORED:txt") or a file set aside inside
// an archive ("damaged:scans.zip/a.pdf"). Any other piece is the rest of a
// name that held a comma.
bool startsReason(std::string_view piece) {
    const std::size_t colon = piece.find(':');
    const std::string_view head = piece.substr(0, colon);
    // The test for an empty head is needed because all_of is true for an empty range, and a piece
    // such as ":x" would then pass as a code.
    if (!head.empty() && std::all_of(head.begin(), head.end(),
                                     [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; })) {
        return true;
    }
    // A skip reason counts only with its colon, so a piece of a file name that merely reads like
    // one stays part of the name.
    return colon != std::string_view::npos && fromRaw<IntakeReport::SkipReason>(head).has_value();
}

} // namespace

QString folderFileReason(const FileNotTakenIn& file) {
    const std::string stored = file.reason.value_or("");
    // A failed file's reason is shown as stored; only the reasons of files passed over are codes
    // to be split and worded.
    if (file.failed) {
        return QString::fromStdString(stored);
    }
    std::vector<std::string> reasons;
    // Splits at commas and joins back those that belong to a name.
    // "LOW_SCORE,damaged:scans.zip/a,b.pdf" has three pieces, but "b.pdf" starts no reason, so it
    // returns to the second with its comma and two reasons remain. The last piece ends at the
    // text's size, and start then passes it and ends the loop.
    for (std::size_t start = 0; start <= stored.size();) {
        const std::size_t comma = std::min(stored.find(',', start), stored.size());
        const std::string piece = stored.substr(start, comma - start);
        // The first piece is taken whatever it looks like, since there is no earlier reason it
        // could continue.
        if (reasons.empty() || startsReason(piece)) {
            reasons.push_back(piece);
        } else {
            reasons.back() += "," + piece;
        }
        start = comma + 1;
    }
    QStringList words;
    for (const std::string& reason : reasons) {
        if (reason.empty() || reason == "NO_RENDERER") {
            continue;
        }
        const std::size_t colon = reason.find(':');
        QString word;
        // With a colon the file inside the archive is named first and the reason follows in
        // brackets: "damaged:scans.zip/a.pdf" begins with "scans.zip/a.pdf (". Everything else,
        // codes with a detail included, is worded by ignoredReason().
        if (const auto skip = fromRaw<IntakeReport::SkipReason>(reason.substr(0, colon));
            skip && colon != std::string::npos) {
            word = QString::fromStdString(reason.substr(colon + 1) + " (" +
                                          IntakeReport::text(*skip) + ")");
        } else {
            word = QString::fromStdString(IntakeSentences::ignoredReason(reason));
        }
        // Compared after wording, so two codes that read the same to the user appear once.
        if (!words.contains(word)) {
            words << word;
        }
    }
    // Covers a file stored without a reason and one whose only code was NO_RENDERER, so the row
    // still says something.
    if (words.isEmpty()) {
        return QString::fromStdString(IntakeSentences::ignoredReason(""));
    }
    return words.join(QStringLiteral("; "));
}

// Tries the readings in turn: a folder scan, a mail sync, then a scan behind a folder's name. Text
// that fits none of them is shown as stored.
QString shownSyncLine(const std::string& stored) {
    if (const auto scan = ScanSummary::read(stored)) {
        return QString::fromStdString(scan->localizedSentence());
    }
    if (const auto mail = MailSyncSummary::read(stored)) {
        return QString::fromStdString(mail->second.localizedSentence(mail->first));
    }
    const std::string_view text = stored;
    // A folder's name may itself hold a colon and a space, so each ": " is tried until the rest
    // reads as a scan. In "Tax: May: " followed by a scan, the first try fails on "May: …" and the
    // second gives the name "Tax: May".
    for (auto at = text.find(": "); at != std::string_view::npos; at = text.find(": ", at + 1)) {
        if (const auto scan = ScanSummary::read(text.substr(at + 2))) {
            return QString::fromStdString(
                L("%@: %@", {stored.substr(0, at), scan->localizedSentence()},
                  "A watched folder's name, then what one of its scans did."));
        }
    }
    return QString::fromStdString(stored);
}

// The last sync comes first under the fixed id "last-sync", with the present time if none was
// stored. The events follow in the order given; nothing is sorted here.
std::vector<SourceLogLine> sourceLog(const SourceRecord& source,
                                     const std::vector<EventRecord>& events, Instant now) {
    std::vector<SourceLogLine> lines;
    if (source.lastSyncSummary) {
        lines.push_back(
            {"last-sync", source.lastSyncAt.value_or(now), shownSyncLine(*source.lastSyncSummary)});
    }
    for (const EventRecord& event : events) {
        // Compared as stored text, before wording: an event that repeats the last summary is left
        // out, as that line already stands at the top.
        if (source.lastSyncSummary && event.summary == *source.lastSyncSummary) {
            continue;
        }
        // Only the events of a sync hold a summary that can be read back; the others are shown in
        // the words they were stored with.
        lines.push_back({event.id, event.at,
                         event.kind == EventRecord::Kind::sourceSynced
                             ? shownSyncLine(event.summary)
                             : QString::fromStdString(event.summary)});
    }
    return lines;
}

QString sourceLogTime(Instant at, const std::string& zone) {
    // One pattern in every language, its digits the interface's.
    return QString::fromStdString(
        Interface::digits(Format::moment(at, zone, true, "HH:mm:ss", "HHmmss")));
}

} // namespace rz
