/*
 * Finds backups in a picked folder, copies one into a hidden folder beside the target, renames it
 * into place, and completes the restored store once it is open. backupsIn and inspect yield a
 * Found, which layAside takes as its list of what may be restored; putInPlace then makes the
 * result visible under the target's name. lay joins those two steps for callers that open the
 * store afterwards. finish needs an opened store and writes to its database, so it comes after the
 * files are laid. Searching reports trouble as an absent or empty result, while the copying steps
 * throw.
 */
#include "store/StoreRestore.h"

#include "core/Localized.h"
#include "core/UUIDv7.h"
#include "records/EventRecord.h"
#include "records/Record.h"
#include "store/BackupCopy.h"
#include "store/Store.h"
#include "store/StoreCheck.h"
#include "store/ThisComputer.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

namespace rz {

namespace fs = std::filesystem;

namespace StoreRestore {

namespace {

// Gives bare names in whatever order the file system lists them, so callers sort where order
// matters. A folder that can't be opened, or a path that is no folder, gives an empty list rather
// than an error.
std::vector<std::string> entryNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

// "vault-" has 6 characters and ".sqlite" has 7, hence 13. The plain "vault.sqlite" has no hyphen
// and is not a snapshot. snapshotDate relies on this minimum when it subtracts 13.
bool isSnapshotName(std::string_view name) {
    return name.size() >= 13 && name.starts_with("vault-") && name.ends_with(".sqlite");
}

// Absent when the file can't be opened or isn't JSON. Valid JSON of another shape, such as a
// number, is returned, so callers test for an object themselves.
std::optional<nlohmann::json> jsonIn(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << stream.rdbuf();
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded()) {
        return std::nullopt;
    }
    return parsed;
}

// The snapshot the last finished backup run named, when its
// backup-manifest.json says.
std::optional<std::string> lastWholeSnapshot(const fs::path& candidate) {
    // Absent also when the recorded name doesn't look like a snapshot; backupAt then offers all
    // the snapshots it found.
    const auto listing = jsonIn(candidate / "backup-manifest.json");
    if (!listing || !listing->is_object()) {
        return std::nullopt;
    }
    const auto snapshot = listing->find("snapshot");
    if (snapshot == listing->end() || !snapshot->is_string() ||
        !isSnapshotName(snapshot->get<std::string>())) {
        return std::nullopt;
    }
    return snapshot->get<std::string>();
}

// The candidate described, or absent when it holds no manifest and database.
std::optional<Found> backupAt(const fs::path& candidate) {
    const std::vector<std::string> names = entryNames(candidate);
    std::vector<std::string> snapshots;
    bool hasManifest = false;
    bool hasDatabase = false;
    for (const std::string& name : names) {
        hasManifest = hasManifest || name == "manifest.json";
        hasDatabase = hasDatabase || name == "vault.sqlite";
        if (isSnapshotName(name)) {
            snapshots.push_back(name);
        }
    }
    // The manifest is required in either case; for the database, a dated snapshot or vault.sqlite
    // will do.
    if (!hasManifest || (snapshots.empty() && !hasDatabase)) {
        return std::nullopt;
    }
    // Descending by name puts the newest first, because the stamp is the one part in which the
    // names differ. layAside takes the front entry by default.
    std::sort(snapshots.begin(), snapshots.end(), std::greater<>());
    // A snapshot is whole only once the run that made it has copied every
    // file it names; that run then names it in backup-manifest.json before
    // putting it in place. One newer than the name recorded there was left
    // by a run cut short (an earlier program put the snapshot in place
    // before its originals) and is not offered.
    if (const auto recorded = lastWholeSnapshot(candidate)) {
        // If vault-2.sqlite is recorded and vault-3, vault-2 and vault-1 are present, vault-3 is
        // dropped. The recorded snapshot itself need not be there for the older ones to stay.
        std::erase_if(snapshots, [&](const std::string& name) { return name > *recorded; });
    }
    // Asked again because the step above may have removed the last snapshot.
    if (snapshots.empty() && !hasDatabase) {
        return std::nullopt;
    }
    // vault.sqlite is offered just when no snapshot is left, as in a store folder picked directly;
    // layAside then looks for its write-ahead log too.
    if (snapshots.empty()) {
        snapshots.push_back("vault.sqlite");
    }

    Found found;
    found.folder = candidate;
    found.snapshots = std::move(snapshots);
    // Counts the same walk that layAside copies from, so these totals suit a progress display; the
    // manifest and the database are not included.
    for (const BackupCopy::WalkedFile& file :
         BackupCopy::walk(candidate, BackupCopy::copiedFolders)) {
        ++found.files;
        found.bytes += file.size;
    }
    // "folder/" names the same folder as "folder".
    found.storeID = (candidate.has_filename() ? candidate : candidate.parent_path()).filename();
    // A manifest that can't be parsed doesn't rule out the backup: it is then described as not
    // encrypted and keeps the folder's name as its store id.
    if (const auto manifest = jsonIn(candidate / "manifest.json");
        manifest && manifest->is_object()) {
        const auto encryption = manifest->find("encryption");
        // The presence of the section decides, whatever its value; the id is taken from it only
        // when it is an object with a text store_id.
        found.encrypted = encryption != manifest->end();
        if (found.encrypted && encryption->is_object()) {
            const auto id = encryption->find("store_id");
            if (id != encryption->end() && id->is_string()) {
                found.storeID = id->get<std::string>();
            }
        }
    }
    return found;
}

// Without options copy_file throws if the destination exists, so two files landing on one path
// stop the restore instead of replacing each other.
void copyFile(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to);
}

} // namespace

std::string Failure::description() const {
    switch (case_) {
    case Case::notABackup:
        return L("That folder isn't a Rizozazez Zudur backup: it has no manifest.json and "
                 "database snapshot.");
    case Case::targetNotEmpty:
        return L("Restore into an empty folder, so nothing already there is overwritten.");
    }
    return {};
}

std::optional<Instant> snapshotDate(std::string_view name) {
    if (!isSnapshotName(name)) {
        return std::nullopt;
    }
    // For "vault-2024.sqlite", 17 characters long, this takes 4 characters from position 6, that
    // is "2024".
    return BackupCopy::instantOfStamp(name.substr(6, name.size() - 13));
}

std::vector<Found> backupsIn(const fs::path& picked) {
    try {
        // A folder that is a backup itself is the whole answer; its subfolders aren't searched.
        if (auto itself = backupAt(picked)) {
            return {std::move(*itself)};
        }
        std::vector<Found> found;
        for (const std::string& name : entryNames(picked)) {
            if (auto backup = backupAt(picked / name)) {
                found.push_back(std::move(*backup));
            }
        }
        // Several stores may share one destination: they are told apart by
        // their ids, never by the order the folder happens to list them in.
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
            // The folder breaks ties between backups with the same store id, so the order stays
            // fixed.
            return std::tie(a.storeID, a.folder) < std::tie(b.storeID, b.folder);
        });
        return found;
    } catch (const std::exception&) {
        // An exception anywhere gives up the whole search, including backups already found.
        return {};
    }
}

std::optional<Found> inspect(const fs::path& picked, const std::optional<std::string>& storeID) {
    std::vector<Found> found = backupsIn(picked);
    if (storeID) {
        // If several folders hold backups of this store, the first in folder order is taken.
        const auto match = std::find_if(found.begin(), found.end(), [&](const Found& backup) {
            return backup.storeID == *storeID;
        });
        if (match == found.end()) {
            return std::nullopt;
        }
        return std::move(*match);
    }
    // Without an id the choice has to be unambiguous, so two backups give the same absent result
    // as none.
    if (found.size() != 1) {
        return std::nullopt;
    }
    return std::move(found.front());
}

// A lone .DS_Store doesn't count as content; putInPlace deletes it before the rename.
bool emptyOrAbsent(const fs::path& target) {
    std::error_code status;
    if (!fs::exists(fs::symlink_status(target, status))) {
        return true;
    }
    const std::vector<std::string> names = entryNames(target);
    return std::all_of(names.begin(), names.end(),
                       [](const std::string& name) { return name == ".DS_Store"; });
}

// "/data/store" and "/data/store/" both give "/data/.store.restoring". Sharing the parent folder
// is what lets putInPlace finish with a rename instead of a copy.
fs::path layingFolder(const fs::path& target) {
    const fs::path named = target.has_filename() ? target : target.parent_path();
    return named.parent_path() / ("." + named.filename().string() + ".restoring");
}

bool isLayingFolder(const fs::path& folder) {
    const std::string name = (folder.has_filename() ? folder : folder.parent_path()).filename();
    constexpr std::string_view suffix = ".restoring";
    // Asks for at least one character between the dot and the ending: ".x.restoring" passes with
    // 12 characters, "..restoring" has 11 and doesn't.
    return name.size() > suffix.size() + 1 && name.front() == '.' && name.ends_with(suffix);
}

// Makes all its checks before the first change on disk. When a copy fails or the callback throws,
// the partial folder stays behind and is cleared by the next call for the same target.
fs::path layAside(const Found& found, const std::optional<std::string>& snapshot,
                  const fs::path& target, const std::function<void(std::string_view)>& copied) {
    if (!emptyOrAbsent(target)) {
        throw Failure(Failure::Case::targetNotEmpty);
    }
    // The name is joined to the backup folder below, so it must be one that backupAt listed; this
    // also keeps out snapshots it left out as unfinished.
    if (snapshot && std::find(found.snapshots.begin(), found.snapshots.end(), *snapshot) ==
                        found.snapshots.end()) {
        throw Failure(Failure::Case::notABackup);
    }
    if (found.snapshots.empty()) {
        throw Failure(Failure::Case::notABackup);
    }
    const fs::path laying = layingFolder(target);
    // What a restore cut short left here holds only copies of the backup.
    fs::remove_all(laying);
    fs::create_directories(laying);
    const auto tell = [&](std::string_view path) {
        if (copied) {
            copied(path);
        }
    };
    copyFile(found.folder / "manifest.json", laying / "manifest.json");
    tell("manifest.json");
    const std::string chosen = snapshot ? *snapshot : found.snapshots.front();
    // Whichever snapshot is chosen, it takes the name vault.sqlite, the one a store folder's
    // database has.
    copyFile(found.folder / chosen, laying / "vault.sqlite");
    tell("vault.sqlite");
    // A store folder's database keeps its latest transactions in the
    // write-ahead log until they are checkpointed: without the log they would
    // be lost. Snapshots are whole by themselves.
    std::error_code error;
    // The log belongs to this very database file, so it isn't copied when a dated snapshot was
    // chosen. It is copied without a call to the callback.
    if (chosen == "vault.sqlite" && fs::is_regular_file(found.folder / "vault.sqlite-wal", error)) {
        copyFile(found.folder / "vault.sqlite-wal", laying / "vault.sqlite-wal");
    }
    for (const BackupCopy::WalkedFile& file :
         BackupCopy::walk(found.folder, BackupCopy::copiedFolders)) {
        // The walked paths are relative to the backup folder, so the same path serves on both
        // sides.
        const fs::path copy = laying / file.path;
        fs::create_directories(copy.parent_path());
        copyFile(found.folder / file.path, copy);
        tell(file.path);
    }
    return laying;
}

// The target is checked again because much time may have passed since layAside, for instance while
// the caller opened and finished the store there.
void putInPlace(const fs::path& laid, const fs::path& target) {
    if (!emptyOrAbsent(target)) {
        throw Failure(Failure::Case::targetNotEmpty);
    }
    const fs::path named = target.has_filename() ? target : target.parent_path();
    std::error_code error;
    // A rename replaces an empty folder, not one holding the file manager's
    // .DS_Store.
    fs::remove(named / ".DS_Store", error);
    // Should something appear in the target after the check, renaming onto a folder with content
    // fails with an exception and leaves both folders as they were.
    fs::rename(laid, named);
}

void lay(const Found& found, const std::optional<std::string>& snapshot, const fs::path& target) {
    putInPlace(layAside(found, snapshot, target), target);
}

// Collects the missing documents in one read, then marks them one by one, each in its own write.
// The result counts the documents whose original is missing now, including those that carried the
// mark already in the backup.
std::int64_t finish(Store& store, Instant now, const std::string& hostName) {
    const std::vector<std::string> missing = store.writer().read([&](Connection& connection) {
        std::vector<std::string> ids;
        // Deleted documents and those without an original path are left out, so they are neither
        // marked nor counted.
        connection.forEachRow("SELECT id, original_path FROM document "
                              "WHERE original_path IS NOT NULL AND deleted_at IS NULL",
                              {}, [&](const Row& row) {
                                  const auto path = row.get<std::string>(1);
                                  // Starts as false so that a path fileExists rejects with
                                  // OriginalsError counts as missing rather than ending the
                                  // restore.
                                  bool present = false;
                                  try {
                                      present = store.fileExists(path);
                                  } catch (const OriginalsError&) {
                                  }
                                  if (!present) {
                                      ids.push_back(row.get<std::string>(0));
                                  }
                              });
        return ids;
    });

    StoreCheck check(store);
    for (const std::string& id : missing) {
        check.markMissing(id);
    }

    // The backup's files may have been sealed before a key change; with no retired keys the walk
    // through the files is spared.
    if (const std::vector<SymmetricKey> retired = store.retiredKeys(); !retired.empty()) {
        store.resealFiles(retired);
    }
    // The snapshot's index is as its writes left it, in many segments.
    store.optimizeSearchIndex();

    const auto count = static_cast<std::int64_t>(missing.size());
    store.writer().write([&](Connection& connection) {
        const auto business = store.activeEntity(connection);
        // The event belongs to a business, so without an active one it isn't recorded; the marks
        // and the returned count remain.
        if (!business) {
            return;
        }
        std::string summary = "Store restored from a backup on " + hostName;
        // A count of 1 adds "; 1 original missing", 3 adds "; 3 originals missing", and 0 adds
        // nothing.
        if (count > 0) {
            summary +=
                "; " + std::to_string(count) + " original" + (count == 1 ? "" : "s") + " missing";
        }
        Record::insert(connection,
                       EventRecord{UUIDv7::make(now), business->id, std::nullopt, now,
                                   EventRecord::Kind::restoredStore, summary, std::nullopt});
    });
    return count;
}

std::int64_t finish(Store& store, Instant now) {
    return finish(store, now, ThisComputer::name());
}

} // namespace StoreRestore

} // namespace rz
