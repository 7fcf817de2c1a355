#pragma once

#include "core/Error.h"
#include "core/Instant.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// Turns a backup (or a store folder) into a working store in a new, empty
// folder: find it, lay its snapshot, manifest and files into the folder, let
// the caller open the store there, then finish on the opened store.
namespace StoreRestore {

struct Found {
    // The folder that holds the backup.
    std::filesystem::path folder;
    // Snapshot file names, newest first; "vault.sqlite" alone when the folder
    // has no snapshot but a database. A snapshot newer than the one the
    // backup's last finished run names in backup-manifest.json is left out:
    // a run cut short may have put it there before the originals it names.
    std::vector<std::string> snapshots;
    // Files in the copied folders and their total size.
    std::int64_t files = 0;
    std::int64_t bytes = 0;
    // The manifest has an encryption section.
    bool encrypted = false;
    // The store the backup belongs to: the manifest's store id, else the
    // name of the folder that holds the backup.
    std::string storeID;
    bool operator==(const Found&) const = default;
};

class Failure : public Error {
public:
    enum class Case { notABackup, targetNotEmpty };

    explicit Failure(Case errorCase) : Error("restore failure"), case_(errorCase) {}

    Case errorCase() const { return case_; }
    std::string description() const;
    bool operator==(const Failure& other) const { return case_ == other.case_; }

    std::string errorDomain() const override { return "Store.StoreRestore.Failure"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    Case case_;
};

// The date in a snapshot name "vault-" + stamp + ".sqlite"; absent otherwise.
std::optional<Instant> snapshotDate(std::string_view name);

// Every backup in the picked folder: the folder itself when it is one,
// otherwise each entry of it that is one; ordered by store id. Never throws.
std::vector<Found> backupsIn(const std::filesystem::path& picked);

// The backup of the store `storeID` in the picked folder, or, without an id,
// the only backup there. Absent when there is none, or when several stores'
// backups lie there and no id says which. Never throws.
std::optional<Found> inspect(const std::filesystem::path& picked,
                             const std::optional<std::string>& storeID = std::nullopt);

// Copies the manifest, the snapshot (the newest unless named) as
// vault.sqlite and the copied folders' files, byte for byte, into `target`.
// The files are laid in a folder beside it (`layingFolder`) and moved into
// place only once all are there, so a restore cut short never leaves a
// folder that opens as a store with files missing. Throws Failure, or the
// file system's error of a failed copy.
void lay(const Found& found, const std::optional<std::string>& snapshot,
         const std::filesystem::path& target);

// Where a restore into `target` is laid until it is whole: a hidden folder
// beside it, named after it.
std::filesystem::path layingFolder(const std::filesystem::path& target);
// Whether `folder` is named as `layingFolder` names one.
bool isLayingFolder(const std::filesystem::path& folder);

// The first half of `lay`: checks the target as `lay` does, then lays the
// backup into `layingFolder(target)`, replacing whatever an earlier restore
// cut short left there, and gives that folder. `copied` is told each file's
// path as it lands (tests stop a restore there). A caller that opens and
// finishes the store there before moving it into place has a restore that
// appears in the target only once it is wholly done.
std::filesystem::path layAside(const Found& found, const std::optional<std::string>& snapshot,
                               const std::filesystem::path& target,
                               const std::function<void(std::string_view)>& copied = {});

// Moves the folder laid by `layAside` into place as `target`, in one rename.
// Throws Failure::targetNotEmpty when something came into the target
// meanwhile, or the file system's error.
void putInPlace(const std::filesystem::path& laid, const std::filesystem::path& target);

// On the opened restored store: marks the documents whose original did not
// come back, re-seals files still under retired keys and records the
// restore. Returns the number of documents marked. `hostName` is this
// computer's name.
std::int64_t finish(Store& store, Instant now, const std::string& hostName);
std::int64_t finish(Store& store, Instant now);

} // namespace StoreRestore

} // namespace rz
