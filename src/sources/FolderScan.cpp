/*
 * Scans a watched folder, decides what becomes of each file found, and stores a row for the files
 * it deals with so that later scans can pass over what has not changed. `scan` adds logging around
 * `scanFolder`, which holds the source's lock, loads the stored rows and calls `decide` for each
 * candidate. From there a file is passed over, sent to `cloudStep`, or given to the intake, and
 * `remember` stores the outcome. One summary is handed through these steps to collect the counts.
 * Its English sentence is stored with the source and can be parsed back into counts, from which
 * the localized one can be built.
 */
#include "sources/FolderScan.h"

#include "core/Localized.h"
#include "core/Log.h"
#include "core/LogField.h"
#include "core/UTF8.h"
#include "core/UUIDv7.h"
#include "records/DatabaseTimestamp.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "sources/WatchedFolders.h"
#include "store/Store.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <system_error>

namespace rz {
namespace {

using Outcome = FolderFileStateRecord::Outcome;

constexpr std::string_view stillWriting = "STILL_WRITING";
// Stored in rows and looked for again by `cloudStep` as the start of a reason. If this text
// changes, files already waiting lose the time they were first seen.
constexpr std::string_view inCloudReason = "IN_ICLOUD";
// Last of a file's reasons when an e-mail body in it was not drawn for want of
// a renderer.
constexpr std::string_view noRenderer = "NO_RENDERER";

// Whether the reasons end with `last`: names in them may hold commas, and the
// marker is always written last.
bool endsWithReason(const std::optional<std::string>& reasons, std::string_view last) {
    if (!reasons) {
        return false;
    }
    const std::string_view text = *reasons;
    // "X,NO_RENDERER" matches but "XNO_RENDERER" does not, because the character before the marker
    // must be a comma. The size test comes first so that this character exists.
    return text == last || (text.size() > last.size() && text.ends_with(last) &&
                            text[text.size() - last.size() - 1] == ',');
}

// One lock per source id, held for a whole scan: two scans of one source
// never look at the same file at once, so a file cannot be taken in twice
// by scans that both found it new. The locks live as long as a scan holds them.
std::shared_ptr<std::mutex> scanLockOf(const std::string& sourceID) {
    static std::mutex registryLock;
    static std::map<std::string, std::weak_ptr<std::mutex>> locks;
    const std::lock_guard guard(registryLock);
    // Entries whose mutex is gone are cleared on each call, so the map does not grow with the ids
    // of sources scanned long ago.
    for (auto it = locks.begin(); it != locks.end();) {
        it = it->second.expired() ? locks.erase(it) : std::next(it);
    }
    // A new id gets an empty weak pointer here, which cannot be locked, so the mutex is made
    // below. The map holds no ownership: the caller must keep the returned pointer for as long as
    // it holds the mutex.
    auto& weak = locks[sourceID];
    auto lock = weak.lock();
    if (!lock) {
        lock = std::make_shared<std::mutex>();
        weak = lock;
    }
    return lock;
}

// What a failure is called in a file's row.
std::string failureText(const std::exception& failure) {
    if (const auto* ingest = dynamic_cast<const IngestError*>(&failure)) {
        return ingest->description();
    }
    // Filesystem errors end up here too. Their code gives the bare reason, while what() may also
    // carry the paths.
    if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) {
        return system->code().message();
    }
    return failure.what();
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) {
            text += separator;
        }
        text += part;
    }
    return text;
}

} // namespace

// The wording is a storage format as well as a text: `read` takes it apart and accepts it if this
// method builds the same sentence again. A change here needs the same change in `read`, and
// sentences stored earlier are then no longer recognized. 12 files with 1 added and 2 duplicates
// give "Checked 12 files: 1 new document, 2 already in your library. Nothing in the folder was
// changed."
std::string ScanSummary::sentence() const {
    std::vector<std::string> parts;
    const auto n = [](std::int64_t count) { return std::to_string(count); };
    if (added > 0) {
        parts.push_back(n(added) + " new document" + (added == 1 ? "" : "s"));
    }
    if (duplicates > 0) {
        parts.push_back(n(duplicates) + " already in your library");
    }
    if (ignored > 0) {
        parts.push_back(ignored == 1 ? "1 not a document" : n(ignored) + " not documents");
    }
    if (waiting > 0) {
        parts.push_back(n(waiting) + " still being written");
    }
    if (waitingForSpace > 0) {
        parts.push_back(n(waitingForSpace) + " waiting for space on the disk");
    }
    if (downloading > 0) {
        parts.push_back(n(downloading) + " downloading from the cloud");
    }
    if (failed > 0) {
        parts.push_back(n(failed) + " couldn't be read");
    }
    const std::string body = parts.empty() ? "nothing new" : joined(parts, ", ");
    const std::string main = "Checked " + n(checked) + " file" + (checked == 1 ? "" : "s") + ": " +
                             body + ". Nothing in the folder was changed.";
    if (notOnThisComputer == 0) {
        return main;
    }
    const bool one = notOnThisComputer == 1;
    return (one ? std::string("1 file is") : n(notOnThisComputer) + " files are") +
           " in the cloud and not on this computer yet. Rizozazez Zudur will ask for " +
           (one ? "it" : "them") + " again at the next sync. " + main;
}

// Takes the parts in the same order as `sentence`. The counts go in as long long to fit the %lld
// in the keys, and singular forms are left to the translation lookup instead of being chosen here.
std::string ScanSummary::localizedSentence() const {
    std::vector<std::string> parts;
    if (added > 0) {
        parts.push_back(L("%lld new documents", {static_cast<long long>(added)},
                          "A folder scan: documents it added to the library."));
    }
    if (duplicates > 0) {
        parts.push_back(L("%lld already in your library", {static_cast<long long>(duplicates)},
                          "Files a sync found that the library already holds."));
    }
    if (ignored > 0) {
        parts.push_back(L("%lld not documents", {static_cast<long long>(ignored)},
                          "A folder scan: files that are no invoice or receipt."));
    }
    if (waiting > 0) {
        parts.push_back(L("%lld still being written", {static_cast<long long>(waiting)},
                          "A folder scan: files another program is still writing."));
    }
    if (waitingForSpace > 0) {
        parts.push_back(L("%lld waiting for space on the disk",
                          {static_cast<long long>(waitingForSpace)},
                          "A folder scan: files not taken in because the store's disk is nearly "
                          "full."));
    }
    if (downloading > 0) {
        parts.push_back(L("%lld downloading from the cloud", {static_cast<long long>(downloading)},
                          "A folder scan: files a sync client is still downloading."));
    }
    if (failed > 0) {
        parts.push_back(L("%lld couldn't be read", {static_cast<long long>(failed)},
                          "Attachments and e-mails a sync could not fetch or take in."));
    }
    std::string body = parts.empty() ? L("nothing new", {}, "A folder scan found nothing to add.")
                                     : parts.front();
    // Joins pairwise through a translatable pattern, so a language can use its own separator: A
    // and B become "A, B", and that with C becomes "A, B, C".
    for (std::size_t i = 1; i < parts.size(); ++i) {
        body = L("%@, %@", {body, parts[i]}, "Joins two parts of a list.");
    }
    const std::string main =
        L("Checked %lld files: %@. Nothing in the folder was changed.",
          {static_cast<long long>(checked), body},
          "A folder scan's summary; %@ lists what became of the files. The folder is only read.");
    if (notOnThisComputer == 0) {
        return main;
    }
    return L("%lld files are in the cloud and not on this computer yet. Rizozazez Zudur will ask "
             "for them again at the next sync.",
             {static_cast<long long>(notOnThisComputer)},
             "Before a folder scan's summary: files a sync client has not downloaded.") +
           " " + main;
}

namespace {

// The decimal count a stored part starts with, taken off `text`.
std::optional<std::int64_t> takeCount(std::string_view& text) {
    std::size_t end = 0;
    // At most 18 digits are taken, which fit in 64 bits, so the sum below cannot overflow. Digits
    // beyond that stay in the text and make the caller's match fail. "12 files" gives 12 and
    // leaves " files"; without a leading digit the text is left untouched.
    while (end < text.size() && end < 18 && text[end] >= '0' && text[end] <= '9') {
        ++end;
    }
    if (end == 0) {
        return std::nullopt;
    }
    std::int64_t count = 0;
    for (std::size_t i = 0; i < end; ++i) {
        count = count * 10 + (text[i] - '0');
    }
    text.remove_prefix(end);
    return count;
}

} // namespace

std::optional<ScanSummary> ScanSummary::read(std::string_view sentence) {
    constexpr std::string_view checkedWord = "Checked ";
    constexpr std::string_view end = ". Nothing in the folder was changed.";
    ScanSummary summary;
    std::string_view rest = sentence;
    // A sentence about files still in the cloud starts with their count: "3 files are in the
    // cloud" gives 3, and the text is then skipped up to "Checked ". The words in between are not
    // looked at here; the comparison at the end covers them.
    if (!rest.starts_with(checkedWord)) {
        const auto notHere = takeCount(rest);
        const auto main = rest.find(checkedWord);
        if (!notHere || main == std::string_view::npos) {
            return std::nullopt;
        }
        summary.notOnThisComputer = *notHere;
        rest.remove_prefix(main);
    }
    rest.remove_prefix(checkedWord.size());
    const auto checked = takeCount(rest);
    const auto colon = rest.find(": ");
    if (!checked || colon == std::string_view::npos || !rest.ends_with(end)) {
        return std::nullopt;
    }
    summary.checked = *checked;
    // The fixed ending contains no ": ", so the colon found lies wholly before it and this length
    // cannot fall below zero.
    std::string_view body = rest.substr(colon + 2, rest.size() - colon - 2 - end.size());
    // Singular and plural lead to the same count. A form that does not fit its number, such as "1
    // new documents", passes here and is caught by the final comparison.
    static const std::pair<std::string_view, std::int64_t ScanSummary::*> kinds[] = {
        {" new document", &ScanSummary::added},
        {" new documents", &ScanSummary::added},
        {" already in your library", &ScanSummary::duplicates},
        {" not a document", &ScanSummary::ignored},
        {" not documents", &ScanSummary::ignored},
        {" still being written", &ScanSummary::waiting},
        {" waiting for space on the disk", &ScanSummary::waitingForSpace},
        {" downloading from the cloud", &ScanSummary::downloading},
        {" couldn't be read", &ScanSummary::failed},
    };
    // None of the phrases contains ", ", so each one found ends a part. `takeCount` strips the
    // number, and what is left must equal a phrase exactly, with its leading space.
    while (body != "nothing new" && !body.empty()) {
        const auto comma = body.find(", ");
        std::string_view part = body.substr(0, comma);
        body = comma == std::string_view::npos ? std::string_view() : body.substr(comma + 2);
        const auto count = takeCount(part);
        const auto kind = std::ranges::find(kinds, part, [](const auto& k) { return k.first; });
        if (!count || kind == std::end(kinds)) {
            return std::nullopt;
        }
        summary.*(kind->second) = *count;
    }
    // Only a sentence this scan writes is read: anything else is shown as stored.
    if (summary.sentence() != sentence) {
        // Parts that are repeated, out of order, zero or written with leading zeros also end here,
        // because the rebuilt sentence differs. `unchanged` does not appear in the sentence, so a
        // summary read back does not carry it.
        return std::nullopt;
    }
    return summary;
}

ScanSummary FolderSource::scan(const SourceRecord& source, Instant now) const {
    const auto started = std::chrono::steady_clock::now();
    try {
        const ScanSummary summary = scanFolder(source, now);
        // A scan that met nothing but unchanged files, files still being written or files
        // downloading leaves no note, so repeated scans of a quiet folder do not fill the log.
        if (summary.added + summary.duplicates + summary.ignored + summary.failed +
                summary.notOnThisComputer + summary.waitingForSpace >
            0) {
            Log::note("Watched folder synced", LogField::id("source", source.id),
                      LogField::count("files", summary.checked),
                      LogField::count("documents", summary.added),
                      LogField::count("duplicates", summary.duplicates),
                      LogField::count("ignored", summary.ignored),
                      LogField::count("waiting", summary.waiting + summary.downloading),
                      LogField::count("not on this computer", summary.notOnThisComputer),
                      LogField::count("waiting for space", summary.waitingForSpace),
                      LogField::count("failed", summary.failed), LogField::took(started));
        }
        return summary;
    } catch (const std::exception& failure) {
        Log::note("Watched folder sync failed", LogField::id("source", source.id),
                  LogField::error(failure), LogField::took(started));
        throw;
    }
}

ScanSummary FolderSource::scanFolder(const SourceRecord& source, Instant now) const {
    // Declared before the guard, so the mutex is unlocked before this pointer lets go of it.
    const auto lock = scanLockOf(source.id);
    const std::lock_guard serialised(*lock);

    const auto folder = resolve(source);
    const auto found = candidates(folder, source.watchRecursive.value_or(true), true);
    // Read after the lock is held, so a scan that waited sees what the one
    // before it wrote.
    StoredRows stored;
    for (auto& row : store_->writer().read([&](Connection& connection) {
             return Record::fetchAll<FolderFileStateRecord>(
                 connection, {.where = "source_id = ?", .arguments = {source.id}});
         })) {
        // The key needs a string of its own, because the row, path included, is moved into the map
        // in the same call.
        std::string path = row.path;
        stored.emplace(std::move(path), std::move(row));
    }

    ScanSummary summary;
    // A file the intake fails on is recorded inside `decide` and the loop goes on. An error while
    // storing a row is not caught there and ends the scan. Rows are written one by one as files
    // are decided, not together at the end.
    for (const auto& candidate : found) {
        decide(source, candidate, stored, now, summary);
    }
    // Counts all candidates, the unchanged ones included, so it can be larger than the counts in
    // the sentence added together.
    summary.checked = static_cast<std::int64_t>(found.size());

    const std::string sentence = summary.sentence();
    // The source's time and sentence are updated after each completed scan, even when nothing was
    // new. The event is added just for documents added, duplicates or failures, within the same
    // write.
    store_->writer().write([&](Connection& connection) {
        connection.execute("UPDATE source SET last_sync_at = ?, last_sync_summary = ? WHERE id = ?",
                           {DatabaseTimestamp::recordText(now), sentence, source.id});
        if (summary.added + summary.duplicates + summary.failed > 0) {
            Record::insert(connection,
                           EventRecord{UUIDv7::make(now), source.entityId, std::nullopt, now,
                                       EventRecord::Kind::sourceSynced,
                                       UTF8::lossy(source.displayName) + ": " + sentence,
                                       std::nullopt});
        }
    });
    return summary;
}

// The checks run from cheap to costly: the stored row, the cloud state, the file's age, and
// reading the file last. `stored` is the state from before the scan and does not see the rows this
// scan writes. Each way out stores a row, except for files counted as unchanged.
void FolderSource::decide(const SourceRecord& source, const Candidate& candidate,
                          const StoredRows& stored, Instant now, ScanSummary& summary) const {
    const auto row = stored.find(candidate.path.string());
    // Size and modification time must both match; if either differs, the stored outcome is
    // disregarded and the file is treated like a new one.
    if (row != stored.end() && row->second.size == candidate.size &&
        row->second.mtime == candidate.mtime) {
        const auto outcome = row->second.outcome;
        // A file ignored while nothing could draw its e-mail body gets another chance once bodies
        // can be drawn, even though the file itself is the same.
        const bool undrawnBefore = outcome == Outcome::ignored && drawsBodies_ &&
                                   endsWithReason(row->second.reason, noRenderer);
        // Waiting rows go on to the checks below at each scan, since what they wait for can change
        // without the file changing.
        if (outcome != Outcome::failed && outcome != Outcome::waiting && !undrawnBefore) {
            ++summary.unchanged;
            return;
        }
        // A file that failed is read again once it changes, or after a while
        // (its permissions may have been mended), not at every scan.
        if (outcome == Outcome::failed && now - row->second.seenAt < failedRetryInterval) {
            ++summary.unchanged;
            return;
        }
    }
    if (candidate.cloudPlaceholder) {
        cloudStep(source, candidate, stored, std::nullopt, now, summary);
        return;
    }
    const auto state = cloud_->state(candidate.path);
    if (state.state == CloudFileState::Case::inCloud) {
        cloudStep(source, candidate, stored, std::nullopt, now, summary);
        return;
    }
    if (state.state == CloudFileState::Case::failed) {
        cloudStep(source, candidate, stored, state.error, now, summary);
        return;
    }

    // A modification time in the future gives a negative age, so such a file waits until the clock
    // has passed it by `stillWritingAge`.
    if (candidate.partial || now - candidate.modified < stillWritingAge) {
        remember(source, candidate, Outcome::waiting, std::nullopt, std::string(stillWriting), now);
        ++summary.waiting;
        return;
    }
    const auto failedWith = [&](const std::exception& failure) {
        remember(source, candidate, Outcome::failed, std::nullopt, failureText(failure), now);
        ++summary.failed;
    };
    IntakeReport report;
    try {
        // The size is known before anything is read: a file too large for
        // the intake is never loaded, and the intake reads the file in
        // pieces before it loads it whole.
        if (candidate.size > Pipeline::maxBytes) {
            // Thrown inside the try block so that it takes the same way as a refusal by the
            // intake: a failed row and one more failure counted. A file of exactly `maxBytes` is
            // let through.
            throw IngestError(IngestError::Case::tooLarge);
        }
        IngestItem item({}, candidate.path.filename().string(), DocumentRecord::OriginKind::folder,
                        candidate.path.string(), std::nullopt, candidate.modified,
                        source.displayName);
        item.entityID = source.entityId;
        report = intake_(std::move(item), candidate.path, source.id, now);
    } catch (const IngestError& refused) {
        // Nothing of the file was taken: it waits for space on the disk and
        // is tried again at every scan, not only after the failed files' wait.
        if (refused.errorCase() == IngestError::Case::diskNearlyFull) {
            // Stored as waiting and not as failed, because the retry interval above applies to
            // failed rows.
            remember(source, candidate, Outcome::waiting, std::nullopt, failureText(refused), now);
            ++summary.waitingForSpace;
            return;
        }
        failedWith(refused);
        return;
    } catch (const std::exception& failure) {
        failedWith(failure);
        return;
    }

    const auto created = report.created();
    const auto duplicates = report.duplicates();
    const auto ignored = report.ignored();
    // One file can bring several documents, so these counts are of documents and can exceed the
    // number of files checked.
    summary.added += static_cast<std::int64_t>(created.size());
    summary.duplicates += static_cast<std::int64_t>(duplicates.size());
    summary.ignored += static_cast<std::int64_t>(ignored.size() + report.skippedCount());

    Outcome outcome = Outcome::ignored;
    std::optional<std::string> document;
    // The row has room for one outcome and one document, and a new document takes precedence over
    // a duplicate. With two created and one duplicate, the row says ingested and names the first
    // created, while the summary gains 2 and 1. A report with neither leaves the file ignored.
    if (!created.empty()) {
        outcome = Outcome::ingested;
        document = created.front();
    } else if (!duplicates.empty()) {
        outcome = Outcome::duplicate;
        document = duplicates.front();
    }
    std::vector<std::string> reasons = ignored;
    bool undrawn = false;
    for (const auto& skip : report.skipped) {
        reasons.push_back(std::string(toRaw(skip.reason)) + ":" + skip.name);
        undrawn = undrawn || skip.reason == IntakeReport::SkipReason::notRendered;
    }
    // Added last because `endsWithReason` looks at the end of the text. It is left out when bodies
    // can be drawn: a body that still failed would otherwise send an ignored file through the
    // intake again at every scan.
    if (undrawn && !drawsBodies_) {
        reasons.emplace_back(noRenderer);
    }
    std::optional<std::string> reason;
    if (!reasons.empty()) {
        reason = joined(reasons, ",");
    }
    remember(source, candidate, outcome, document, reason, now);
}

void FolderSource::cloudStep(const SourceRecord& source, const Candidate& candidate,
                             const StoredRows& stored, std::optional<std::string> error,
                             Instant now, ScanSummary& summary) const {
    try {
        // Asked again at each scan while the file is not here. A refusal does not end the scan;
        // its text becomes the reason unless the caller already passed an error from the cloud
        // state, which takes precedence.
        cloud_->requestDownload(candidate.path);
    } catch (const CloudFilesError& refused) {
        if (!error) {
            error = refused.description();
        }
    } catch (const std::exception& refused) {
        if (!error) {
            error = failureText(refused);
        }
    }
    // The file keeps the time it was first seen waiting in the cloud.
    Instant since = now;
    // Looked up by path alone, so a file whose size or time has changed keeps its waiting time.
    // Starting from `now` at each scan would keep the patience from running out when scans are
    // frequent.
    const auto row = stored.find(candidate.path.string());
    if (row != stored.end() && row->second.outcome == Outcome::waiting &&
        row->second.reason.value_or("").starts_with(inCloudReason)) {
        since = row->second.seenAt;
    }
    std::string reason(inCloudReason);
    // With an error the file counts as not on this computer right away. Without one it counts as
    // downloading until `cloudPatience` has passed since it was first seen, and from that moment
    // on as not here.
    if (error) {
        reason += ":" + *error;
        ++summary.notOnThisComputer;
    } else if (now - since >= cloudPatience) {
        ++summary.notOnThisComputer;
    } else {
        ++summary.downloading;
    }
    remember(source, candidate, Outcome::waiting, std::nullopt, reason, now, since);
}

void FolderSource::remember(const SourceRecord& source, const Candidate& candidate, Outcome outcome,
                            const std::optional<std::string>& documentID,
                            const std::optional<std::string>& reason, Instant now,
                            std::optional<Instant> since) const {
    // The fields are filled by position, so their order has to follow the record's declaration.
    // The last is the time seen: `now`, unless `cloudStep` passes the earlier time it wants kept.
    const FolderFileStateRecord row{source.id,          candidate.path.string(),
                                    candidate.size,     candidate.mtime,
                                    std::nullopt,       outcome,
                                    documentID,         reason,
                                    since.value_or(now)};
    // Replaces the earlier row as a whole. A file that was taken in once and fails after a change
    // therefore ends up with a row that names no document.
    store_->writer().write(
        [&](Connection& connection) { Record::insert(connection, row, OnConflict::replace); });
}

} // namespace rz
