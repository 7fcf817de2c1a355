#pragma once

#include "core/Error.h"
#include "core/Instant.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// A second copy of one store in a folder the user chose: under the folder
// named by the store's id, encrypted database snapshots, a copy of
// manifest.json and the store's files copied as they lie (sealed), copied
// again only when missing or out of date and verified by SHA-256.
//
// Every file the backup replaces is first written beside it and then renamed
// into place, so a run that is stopped at any point leaves the previous
// backup whole. A run's snapshot is put in place last, once every file it
// names and the manifest that opens it are in the backup: whatever snapshot
// restore finds there has its originals beside it.
class BackupCopy {
public:
    // The computer that owns a store's backup folder: written by the first
    // run there, never rewritten.
    struct Owner {
        std::string host;
        Instant since;
        bool operator==(const Owner&) const = default;
    };

    struct Result {
        std::filesystem::path folder;
        std::string snapshot;
        std::int64_t filesCopied = 0;
        std::int64_t filesTotal = 0;
        std::int64_t bytes = 0;
        bool operator==(const Result&) const = default;
    };

    // A regular file found by `walk`: its path relative to the root, "/"
    // between parts, and its size.
    struct WalkedFile {
        std::string path;
        std::int64_t size = 0;
        bool operator==(const WalkedFile&) const = default;
    };

    // What the settings screen shows of a store's backup.
    struct Status {
        std::optional<Instant> last;
        std::int64_t snapshots = 0;
        std::int64_t bytes = 0;
        bool operator==(const Status&) const = default;
    };

    class Failure : public Error {
    public:
        // `damagedCopy`: a copy that does not hash like its source once
        // written; the copy it was to replace stays.
        enum class Case { unreachable, otherMac, noSpace, noFolder, insideStore, damagedCopy };

        static Failure unreachable(std::string path);
        static Failure otherMac(std::string host, Instant since);
        static Failure noSpace(std::int64_t needed);
        static Failure noFolder();
        static Failure insideStore();
        static Failure damagedCopy(std::string path);

        Case errorCase() const { return case_; }
        const std::string& path() const { return text_; }
        const std::string& host() const { return text_; }
        Instant since() const { return since_; }
        std::int64_t needed() const { return needed_; }
        // The sentence shown to a person, in the interface language.
        std::string description() const;
        bool operator==(const Failure& other) const {
            return case_ == other.case_ && text_ == other.text_ && since_ == other.since_ &&
                   needed_ == other.needed_;
        }

        // "5 Mar 14:07": day, British month abbreviation, hours and minutes in
        // this computer's time zone.
        static std::string day(Instant instant);

        std::string errorDomain() const override { return "Store.BackupCopy.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
        std::optional<std::string> errorCaseName() const override;

    private:
        Failure(Case errorCase, std::string text, Instant since, std::int64_t needed);
        Case case_;
        std::string text_;
        Instant since_;
        std::int64_t needed_;
    };

    // The moments of a run, in order, as `Environment::reached` is told them.
    enum class Step {
        // The snapshot is written, under its pending name.
        snapshotTaken,
        // One more of the selected files is copied into place.
        fileCopied,
        // The store's manifest.json is copied into place.
        manifestCopied,
        // backup-manifest.json is written.
        listed,
        // The snapshot is renamed into place.
        snapshotInPlace,
    };

    // What a run learns of its surroundings; tests put in their own.
    struct Environment {
        // This computer's name, as written into owner files and manifests.
        std::string hostName;
        // The bytes free for the folder's volume; absent when unknown.
        std::function<std::optional<std::int64_t>(const std::filesystem::path&)> availableCapacity;
        // Copies one file whole to a new path.
        std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>
            copyFile;
        // Told each moment of the run as it is reached; tests stop a run there.
        std::function<void(Step)> reached;

        static Environment thisComputer();
    };

    // The store folders every run copies, in order; "exports" is added on request.
    static constexpr std::array<std::string_view, 4> copiedFolders{"originals", "derived",
                                                                   "signatures", "rates"};

    explicit BackupCopy(Store& store, Environment environment = Environment::thisComputer());

    // Backs the store up into `destination`/storeID. Throws Failure, or the
    // file-system or database error of a failed step.
    Result run(const std::filesystem::path& destination, bool includeExports, Instant now);

    // A summary of the store's backup under `destination`; absent when its
    // backup-manifest.json cannot be read as a JSON object.
    static std::optional<Status> status(const std::filesystem::path& destination,
                                        std::string_view storeID);
    // Keeps the seven newest snapshots and the newest of each of up to four
    // further ISO weeks; removes the rest. Never throws.
    static void prune(const std::filesystem::path& backupFolder, Instant now);
    // The regular files below the named folders of `root` (links are not
    // followed), without ".DS_Store" and sync conflict copies, sorted by path.
    static std::vector<WalkedFile> walk(const std::filesystem::path& root,
                                        std::span<const std::string_view> folders);
    static std::optional<std::int64_t> size(const std::filesystem::path& file);

    // A snapshot's stamp, "yyyy-MM-dd-HHmm" in this computer's time zone, and
    // the instant a stamp names (absent for any other text).
    static std::string backupStamp(Instant instant);
    static std::optional<Instant> instantOfStamp(std::string_view stamp);

private:
    Store& store_;
    Environment environment_;
};

} // namespace rz
