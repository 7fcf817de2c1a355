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

std::vector<std::string> entryNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

bool isSnapshotName(std::string_view name) {
    return name.size() >= 13 && name.starts_with("vault-") && name.ends_with(".sqlite");
}

std::optional<nlohmann::json> manifestOf(const fs::path& folder) {
    std::ifstream stream(folder / "manifest.json", std::ios::binary);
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
    if (!hasManifest || (snapshots.empty() && !hasDatabase)) {
        return std::nullopt;
    }
    std::sort(snapshots.begin(), snapshots.end(), std::greater<>());
    if (snapshots.empty()) {
        snapshots.push_back("vault.sqlite");
    }

    Found found;
    found.folder = candidate;
    found.snapshots = std::move(snapshots);
    for (const BackupCopy::WalkedFile& file :
         BackupCopy::walk(candidate, BackupCopy::copiedFolders)) {
        ++found.files;
        found.bytes += file.size;
    }
    // "folder/" names the same folder as "folder".
    found.storeID = (candidate.has_filename() ? candidate : candidate.parent_path()).filename();
    if (const auto manifest = manifestOf(candidate); manifest && manifest->is_object()) {
        const auto encryption = manifest->find("encryption");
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
    return BackupCopy::instantOfStamp(name.substr(6, name.size() - 13));
}

std::vector<Found> backupsIn(const fs::path& picked) {
    try {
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
            return std::tie(a.storeID, a.folder) < std::tie(b.storeID, b.folder);
        });
        return found;
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<Found> inspect(const fs::path& picked, const std::optional<std::string>& storeID) {
    std::vector<Found> found = backupsIn(picked);
    if (storeID) {
        const auto match = std::find_if(found.begin(), found.end(), [&](const Found& backup) {
            return backup.storeID == *storeID;
        });
        if (match == found.end()) {
            return std::nullopt;
        }
        return std::move(*match);
    }
    if (found.size() != 1) {
        return std::nullopt;
    }
    return std::move(found.front());
}

void lay(const Found& found, const std::optional<std::string>& snapshot, const fs::path& target) {
    std::error_code status;
    if (fs::exists(fs::symlink_status(target, status))) {
        for (const std::string& name : entryNames(target)) {
            if (name != ".DS_Store") {
                throw Failure(Failure::Case::targetNotEmpty);
            }
        }
    }
    if (snapshot && std::find(found.snapshots.begin(), found.snapshots.end(), *snapshot) ==
                        found.snapshots.end()) {
        throw Failure(Failure::Case::notABackup);
    }
    if (found.snapshots.empty()) {
        throw Failure(Failure::Case::notABackup);
    }
    fs::create_directories(target);
    copyFile(found.folder / "manifest.json", target / "manifest.json");
    const std::string chosen = snapshot ? *snapshot : found.snapshots.front();
    copyFile(found.folder / chosen, target / "vault.sqlite");
    // A store folder's database keeps its latest transactions in the
    // write-ahead log until they are checkpointed: without the log they would
    // be lost. Snapshots are whole by themselves.
    std::error_code error;
    if (chosen == "vault.sqlite" && fs::is_regular_file(found.folder / "vault.sqlite-wal", error)) {
        copyFile(found.folder / "vault.sqlite-wal", target / "vault.sqlite-wal");
    }
    for (const BackupCopy::WalkedFile& file :
         BackupCopy::walk(found.folder, BackupCopy::copiedFolders)) {
        const fs::path copy = target / file.path;
        fs::create_directories(copy.parent_path());
        copyFile(found.folder / file.path, copy);
    }
}

std::int64_t finish(Store& store, Instant now, const std::string& hostName) {
    const std::vector<std::string> missing = store.writer().read([&](Connection& connection) {
        std::vector<std::string> ids;
        connection.forEachRow("SELECT id, original_path FROM document "
                              "WHERE original_path IS NOT NULL AND deleted_at IS NULL",
                              {}, [&](const Row& row) {
                                  const auto path = row.get<std::string>(1);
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

    if (const std::vector<SymmetricKey> retired = store.retiredKeys(); !retired.empty()) {
        store.resealFiles(retired);
    }
    // The snapshot's index is as its writes left it, in many segments.
    store.optimizeSearchIndex();

    const auto count = static_cast<std::int64_t>(missing.size());
    store.writer().write([&](Connection& connection) {
        const auto business = store.activeEntity(connection);
        if (!business) {
            return;
        }
        std::string summary = "Store restored from a backup on " + hostName;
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
