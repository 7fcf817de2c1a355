#include "core/Localized.h"
#include "core/Log.h"
#include "core/UUIDv7.h"
#include "mail/IMAPError.h"
#include "mail/PasswordStore.h"
#include "records/DatabaseTimestamp.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "sources/MailboxSource.h"
#include "store/Store.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>

namespace rz {

namespace {

using SyncClock = std::chrono::steady_clock;

constexpr std::uint64_t largestSyncUID = std::numeric_limits<std::uint32_t>::max();

// One above the UID, where there is one: the largest UID stays as it is.
std::uint32_t syncUIDAbove(std::uint32_t uid) {
    return uid == largestSyncUID ? uid : uid + 1;
}

// The JSON array of texts, or none when the text is absent or anything else.
std::optional<std::vector<std::string>> syncTextList(const std::optional<std::string>& json) {
    return SourceRecord::listFromJson(json);
}

// The counts of the run when a folder starts, to tell that folder's share.
struct FolderShare {
    std::int64_t messages;
    std::int64_t documents;
    std::int64_t ignored;
    std::int64_t failed;
};

} // namespace

// What one run knows while it goes through the folders.
struct MailboxSource::SyncRun {
    const SourceRecord& source;
    const MailSyncOptions& options;
    const SyncProgress& progress;
    IMAPClient& client;
    std::vector<std::string> deny;
    std::vector<std::string> allow;
    RenderableEmail::Paper paper = RenderableEmail::Paper::a4;
    std::optional<Instant> since;
    std::string sinceText;
    Instant now;
    MailSyncSummary summary;
    // The message cap was reached: no further message is handled.
    bool capped = false;
};

MailSyncSummary MailboxSource::sync(const SourceRecord& source, const MailSyncOptions& options,
                                    Instant now, const SyncProgress& progress) const {
    const auto started = SyncClock::now();
    Log::note("Mailbox sync started", LogField::id("source", source.id),
              LogField::code("provider", source.provider.value_or("generic")),
              LogField::flag("first", !source.lastSyncAt.has_value()));
    try {
        const auto noSecret = [&] {
            return IMAPError::authentication(L("no password saved for %@", {source.displayName}));
        };
        if (!source.host || !source.username || !source.keychainRef) {
            throw noSecret();
        }
        // Only whether a secret is there matters here; its value goes at once.
        if (!passwords().password(*source.keychainRef)) {
            throw noSecret();
        }

        auto client = makeClient(address(source, *source.host), source.id, now);
        client->connect();
        signIn(*client, source, now);

        const std::vector<std::string> folders =
            options.folders ? *options.folders
                            : syncTextList(source.foldersJson)
                                  .value_or(std::vector<std::string>{std::string(inboxName)});
        SyncRun run{source,
                    options,
                    progress,
                    *client,
                    syncTextList(source.denySendersJson).value_or(std::vector<std::string>{}),
                    syncTextList(source.allowSendersJson).value_or(std::vector<std::string>{}),
                    RenderableEmail::Paper::a4,
                    std::nullopt,
                    std::string(),
                    now,
                    MailSyncSummary{},
                    false};
        try {
            const auto country = store().writer().read([&](Connection& connection) {
                return connection.fetchValue<std::string>("SELECT country FROM entity WHERE id = ?",
                                                          {source.entityId});
            });
            if (country == "US" || country == "CA" || country == "MX") {
                run.paper = RenderableEmail::Paper::letter;
            }
            if (source.sinceDate) {
                run.since = Instant(
                    std::chrono::sys_days(std::chrono::days(source.sinceDate->dayNumber())));
                run.sinceText = source.sinceDate->iso();
            }
            try {
                client->enableQResync();
            } catch (const std::exception&) {
                // Without QRESYNC the folders are still read, only less cheaply.
            }
            for (const auto& folder : folders) {
                syncFolder(run, folder);
                if (run.capped) {
                    break;
                }
            }
        } catch (...) {
            // The error goes to the caller at once; the connection is closed
            // politely on the side, and nobody waits for it.
            // The gate the connection was permitted by stays alive with it.
            std::thread([dropped = std::move(client), permittedBy = gate_] {
                dropped->logout();
            }).detach();
            throw;
        }
        client->logout();

        MailSyncSummary& summary = run.summary;
        summary.seconds = std::chrono::duration<double>(SyncClock::now() - started).count();
        const std::string sentence = summary.sentence(source.displayName);
        const nlohmann::json details = {{"bytes_fetched", summary.bytesFetched},
                                        {"folders", summary.folders}};
        store().writer().write([&](Connection& connection) {
            connection.execute(
                "UPDATE source SET last_sync_at = ?, last_sync_summary = ? WHERE id = ?",
                {DatabaseTimestamp::recordText(now), sentence, source.id});
            Record::insert(connection,
                           EventRecord{UUIDv7::make(now), source.entityId, std::nullopt, now,
                                       EventRecord::Kind::sourceSynced, sentence, details.dump()});
        });
        Log::note("Mailbox synced", LogField::id("source", source.id),
                  LogField::count("folders", summary.folders),
                  LogField::count("messages", summary.messages),
                  LogField::count("attachments", summary.attachmentsFetched),
                  LogField::count("emails rendered", summary.emailsRendered),
                  LogField::bytes("fetched", summary.bytesFetched),
                  LogField::count("documents", summary.documents),
                  LogField::count("duplicates", summary.duplicates),
                  LogField::count("ignored", summary.ignored),
                  LogField::count("failed", summary.failed), LogField::took(started));
        return summary;
    } catch (const std::exception& failure) {
        Log::note("Mailbox sync failed", LogField::id("source", source.id),
                  LogField::error(failure), LogField::took(started));
        throw;
    }
}

void MailboxSource::syncFolder(SyncRun& run, const std::string& folder) const {
    const auto started = SyncClock::now();
    MailSyncSummary& summary = run.summary;
    const FolderShare before{summary.messages, summary.documents, summary.ignored, summary.failed};
    const SourceRecord& source = run.source;
    IMAPClient& client = run.client;

    const auto stored = folderState(source, folder);
    std::optional<ResumePoint> resume;
    if (stored && stored->highestModseq) {
        resume = ResumePoint{stored->uidValidity, *stored->highestModseq};
    }
    const FolderInfo info = client.examine(folder, true, resume);
    ++summary.folders;
    auto prepared = prepareFolder(source, folder, info, stored);

    std::vector<std::uint32_t> newMail;
    std::vector<std::uint32_t> olderMail;
    FolderState state;
    if (!prepared) {
        olderMail = client.uids(run.since, std::nullopt);
        std::uint32_t top =
            olderMail.empty() ? 0 : *std::max_element(olderMail.begin(), olderMail.end());
        if (info.uidNext != 0) {
            top = std::max(top, info.uidNext - 1);
        }
        state =
            FolderState{info.uidValidity, top, syncUIDAbove(top), info.highestModseq, std::nullopt};
    } else {
        state = *prepared;
        // An older side completed with a later since day, or with one while
        // there is none now, is read again from the top.
        if (state.scannedSince && !state.scannedSince->empty() &&
            (run.sinceText.empty() || run.sinceText < *state.scannedSince)) {
            state.lowUID = syncUIDAbove(state.lastUID);
            state.scannedSince.reset();
        }
        const bool modseqMoved = !info.highestModseq || !state.highestModseq ||
                                 *info.highestModseq != *state.highestModseq;
        const std::uint64_t firstNew = static_cast<std::uint64_t>(state.lastUID) + 1;
        if (modseqMoved && firstNew <= largestSyncUID &&
            (info.uidNext == 0 || firstNew < info.uidNext)) {
            // The server answers the folder's highest UID for such a range
            // even when it lies below its start.
            for (const auto uid : client.uids(run.since, std::to_string(firstNew) + ":*")) {
                if (uid > state.lastUID) {
                    newMail.push_back(uid);
                }
            }
        }
        if (!state.scannedSince && state.lowUID >= 2) {
            olderMail = client.uids(run.since, "1:" + std::to_string(state.lowUID - 1));
        }
    }
    saveFolderState(source, folder, state, info);

    auto known = knownUIDs(source, folder, state);
    if (!run.options.envelopesOnly) {
        // A message left "pending" by a run that stopped before its verdict (a
        // lost connection, a process that ended) is handed over again: outside
        // the covered range where the searches find it, inside it (where a
        // run of an earlier version passed it by) with the new mail, without
        // moving the range. Receipt e-mails passed by for want of a renderer
        // are among them.
        requeueReceiptEmails(source, folder);
        for (const auto uid : unfinishedUIDs(source, folder)) {
            if (known.erase(uid) == 0 && uid >= state.lowUID && uid <= state.lastUID) {
                newMail.push_back(uid);
            }
        }
    }
    for (auto* list : {&newMail, &olderMail}) {
        std::erase_if(*list, [&](std::uint32_t uid) { return known.contains(uid); });
    }
    for (auto* list : {&newMail, &olderMail}) {
        std::sort(list->begin(), list->end(), std::greater<>());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    if (run.progress) {
        run.progress(L("%@: %lld new messages",
                       {folder, static_cast<long long>(newMail.size() + olderMail.size())}));
    }

    const auto logFolder = [&] {
        Log::note("Folder synced", LogField::id("source", source.id), LogField::folder(folder),
                  LogField::count("messages", summary.messages - before.messages),
                  LogField::count("documents", summary.documents - before.documents),
                  LogField::count("ignored", summary.ignored - before.ignored),
                  LogField::count("failed", summary.failed - before.failed),
                  LogField::took(started));
    };
    // One pass over a list, a batch at a time; false once the cap stopped the run.
    const auto pass = [&](const std::vector<std::uint32_t>& uids, bool older) {
        const std::size_t batchSize =
            static_cast<std::size_t>(std::max<std::int64_t>(run.options.batchSize, 1));
        for (std::size_t start = 0; start < uids.size(); start += batchSize) {
            const std::vector<std::uint32_t> batch(
                uids.begin() + static_cast<std::ptrdiff_t>(start),
                uids.begin() +
                    static_cast<std::ptrdiff_t>(std::min(uids.size(), start + batchSize)));
            auto summaries = client.summaries(batch);
            std::sort(
                summaries.begin(), summaries.end(),
                [](const MessageSummary& a, const MessageSummary& b) { return a.uid > b.uid; });
            for (const auto& message : summaries) {
                if (run.options.maxMessages && summary.messages >= *run.options.maxMessages) {
                    run.capped = true;
                    return false;
                }
                ++summary.messages;
                handle(message, folder, source, client, run.deny, run.allow, run.options, run.paper,
                       summary, run.now);
            }
            if (older) {
                state.lowUID =
                    std::min(state.lowUID, *std::min_element(batch.begin(), batch.end()));
            }
            saveFolderState(source, folder, state, info);
            if (run.progress) {
                run.progress(L("%@: %lld messages, %lld documents",
                               {folder, static_cast<long long>(summary.messages),
                                static_cast<long long>(summary.documents)}));
            }
        }
        return true;
    };

    if (!pass(newMail, false)) {
        logFolder();
        return;
    }
    if (!newMail.empty()) {
        state.lastUID = std::max(state.lastUID, newMail.front());
    }
    if (info.uidNext != 0) {
        state.lastUID = std::max(state.lastUID, info.uidNext - 1);
    }
    state.highestModseq = info.highestModseq;
    saveFolderState(source, folder, state, info);

    if (!pass(olderMail, true)) {
        logFolder();
        return;
    }
    if (!state.scannedSince) {
        state.scannedSince = run.sinceText;
    }
    saveFolderState(source, folder, state, info);
    logFolder();
}

} // namespace rz
