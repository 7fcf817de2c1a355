/*
 * Chooses which folders a mailbox reads by default and counts the messages in its folders. Both
 * operations that talk to the server open a connection of their own through openClient and end it
 * themselves. Folder names are matched after lower-casing, so the helpers at the top work in pairs
 * with defaultFolders. The time-limited estimate runs the ordinary count on a second thread and
 * races it against a timer.
 */
#include "ocr/Pattern.h"
#include "sources/FirstAnswer.h"
#include "sources/MailboxSource.h"

#include <algorithm>
#include <thread>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace rz {
namespace {

// Folders that hold no mail worth reading, by their whole name, lower-cased:
// spam, trash, drafts, the all-mail copy and the mail program's own folders.
bool isUnreadFolderName(const std::string& lower) {
    // Both ends are anchored, so "junk" matches but "junk mail" does not; only "sync issues"
    // accepts a tail. Matching is case-sensitive, so callers must pass a name already lower-cased.
    static const Pattern names(
        "^(spam|junk|trash|deleted( items| messages)?|drafts|brouillons|corbeille|"
        "courrier ind(\u00e9|e)sirable|conversation history|sync issues.*|"
        "\\[gmail\\]/(spam|trash|bin|drafts|all mail|corbeille|tous les messages))\\z",
        Pattern::Matching::caseSensitive);
    return names.foundIn(lower);
}

std::string lowerFolderName(const std::string& name) {
    std::string lower;
    // ICU also lowers accented letters, turning "INDÉSIRABLE" into "indésirable", and the root
    // locale keeps the result independent of the system language.
    icu::UnicodeString folded = icu::UnicodeString::fromUTF8(name);
    folded.toLower(icu::Locale::getRoot()).toUTF8String(lower);
    return lower;
}

std::string upperAsciiFolderName(const std::string& name) {
    std::string upper = name;
    // Bytes of multi-byte UTF-8 characters lie outside a to z, so they pass through unchanged.
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// Midnight UTC at the start of the day.
Instant startOfDay(const LocalDate& day) {
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(day.year())),
                                           std::chrono::month(static_cast<unsigned>(day.month())),
                                           std::chrono::day(static_cast<unsigned>(day.day()))};
    return Instant(std::chrono::sys_days(date));
}

// Ends a connection whose operation failed halfway, without keeping the
// caller waiting for the server.
void logoutInBackground(std::unique_ptr<IMAPClient> client) {
    // The thread owns the client, so the connection object lives until logout returns.
    std::thread([held = std::shared_ptr<IMAPClient>(std::move(client))] {
        held->logout();
    }).detach();
}

} // namespace

std::vector<std::string> MailboxSource::defaultFolders(const std::vector<Folder>& folders) {
    // Compared exactly, so these must stay in lower case with their backslash.
    static const std::vector<std::string> unreadUses = {"\\junk", "\\trash", "\\drafts", "\\all"};
    std::vector<std::string> names;
    for (const auto& folder : folders) {
        if (!folder.selectable()) {
            continue;
        }
        // The attribute catches such folders in languages the name pattern does not cover; the
        // name test below serves folders listed without one.
        if (const auto use = folder.specialUse();
            use && std::ranges::find(unreadUses, *use) != unreadUses.end()) {
            continue;
        }
        if (isUnreadFolderName(lowerFolderName(folder.name))) {
            continue;
        }
        // The pattern covers only children such as "[gmail]/spam", so the bare parent is dropped
        // here even when it is listed as selectable.
        if (upperAsciiFolderName(folder.name) == "[GMAIL]") {
            continue;
        }
        names.push_back(folder.name);
    }
    return names;
}

std::vector<MailboxSource::FolderChoice> MailboxSource::folders(const SourceRecord& source,
                                                                Instant now) const {
    auto client = openClient(source, now);
    const std::vector<Folder> listed = client->folders();
    client->logout();
    // The defaults apply only when no list can be read from the row. A saved name the server no
    // longer lists does not appear in the result.
    const std::vector<std::string> chosen =
        SourceRecord::listFromJson(source.foldersJson).value_or(defaultFolders(listed));
    std::vector<FolderChoice> choices;
    for (const auto& folder : listed) {
        if (folder.selectable()) {
            choices.push_back({folder, std::ranges::find(chosen, folder.name) != chosen.end()});
        }
    }
    return choices;
}

std::vector<std::int64_t> MailboxSource::count(const SourceRecord& source,
                                               const std::vector<std::optional<LocalDate>>& since,
                                               Instant now) const {
    auto client = openClient(source, now);
    // Without a saved list only the inbox is counted, not the default
    // folders: a mailbox that never chose reads its inbox.
    const std::vector<std::string> folderNames =
        SourceRecord::listFromJson(source.foldersJson)
            .value_or(std::vector<std::string>{std::string(inboxName)});
    std::vector<std::optional<Instant>> days;
    for (const auto& day : since) {
        days.push_back(day ? std::optional<Instant>(startOfDay(*day)) : std::nullopt);
    }
    std::vector<std::int64_t> counts(since.size(), 0);
    try {
        for (const auto& name : folderNames) {
            // EXAMINE must come first: the searches below run in the folder it opened, and its
            // message total answers the candidates without a day.
            const FolderInfo info = client->examine(name, false);
            for (std::size_t i = 0; i < days.size(); ++i) {
                // Sums over folders: with 100 messages in one and 20 in another, of which 40 and 5
                // fall on or after the day, the candidates {none, day} give {120, 45}.
                counts[i] +=
                    days[i] ? static_cast<std::int64_t>(client->uids(days[i], std::nullopt).size())
                            : info.exists;
            }
        }
    } catch (...) {
        // Handing the client over lets the original error reach the caller at once.
        logoutInBackground(std::move(client));
        throw;
    }
    client->logout();
    return counts;
}

std::optional<std::vector<std::int64_t>>
MailboxSource::estimate(const SourceRecord& source,
                        const std::vector<std::optional<LocalDate>>& since,
                        std::chrono::nanoseconds within) const {
    using Counts = std::optional<std::vector<std::int64_t>>;
    // Shared ownership, because both threads are detached and the slower one can outlive this
    // call.
    const auto first = std::make_shared<FirstAnswer<Counts>>();
    // The timer's wait ends early once the counter has answered; a counter
    // that loses goes on until its server has answered, then gives in vain.
    const auto timerStop = std::make_shared<std::stop_source>();
    // Captures copies, since the caller's arguments may be gone while a late count still runs.
    std::thread([self = *this, source, since, first, timerStop] {
        Counts counts;
        try {
            counts = self.count(source, since, self.now_());
        } catch (...) {
            // Any failure answers "no estimate".
        }
        // The answer must be given before the stop request; the other way round, the woken timer
        // could give its empty answer first and hide a finished count.
        first->give(std::move(counts));
        timerStop->request_stop();
    }).detach();
    std::thread([clock = continuous_, within, first, timerStop] {
        clock->wait(within, timerStop->get_token());
        first->give(std::nullopt);
    }).detach();
    return first->wait();
}

} // namespace rz
