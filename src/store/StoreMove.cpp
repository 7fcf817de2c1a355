/*
 * Copying runs in three stages: the target is refused if it looks cloud-synced or already exists,
 * then the files are copied and compared while the store's writer is held, and last the copied
 * database is opened on its own. Path checks work on text and on the mount table, so they need
 * nothing from the store. The refusals come before anything is created, which leaves a refused
 * target untouched. Problems found by these checks surface as a Failure whose case picks the
 * message, and whose path fills it where there is one.
 */
#include "store/StoreMove.h"

#include "core/Localized.h"
#include "records/DatabaseError.h"
#include "store/Hashing.h"
#include "store/MountTable.h"
#include "store/crypto/PageCodec.h"
#include "store/crypto/PageCodecError.h"
#include "store/crypto/SymmetricKey.h"

#include <algorithm>
#include <array>
#include <openssl/crypto.h>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace rz {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view databaseName = "vault.sqlite";
constexpr std::string_view logName = "vault.sqlite-wal";
// SQLite's shared-memory index of the log: rebuilt from the log on opening,
// and rewritten by every reader as it reads, so it is never the same twice.
constexpr std::string_view indexName = "vault.sqlite-shm";

// The root "/" keeps its slash. Normalizing "/home/a/Dropbox/" leaves the last slash in place, and
// the ending test in namedLikeSyncFolder would miss the folder without this.
std::string withoutTrailingSlash(std::string text) {
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// Case matters, and whole folder names are matched except for "/OneDrive", which has no closing
// slash and so also catches "/home/a/OneDrive - Firm/x". "/home/a/Dropbox/x" matches the first
// list, "/home/a/Dropbox" only the second, and "/home/a/Dropbox-old" neither.
bool namedLikeSyncFolder(const std::string& path) {
    constexpr std::array<std::string_view, 5> inside{"/Dropbox/", "/OneDrive", "/Nextcloud/",
                                                     "/ownCloud/", "/Google Drive/"};
    constexpr std::array<std::string_view, 4> endings{"/Dropbox", "/Nextcloud", "/ownCloud",
                                                      "/Google Drive"};
    for (const auto needle : inside) {
        if (path.find(needle) != std::string::npos) {
            return true;
        }
    }
    for (const auto ending : endings) {
        if (path.size() >= ending.size() &&
            path.compare(path.size() - ending.size(), ending.size(), ending) == 0) {
            return true;
        }
    }
    return false;
}

// rclone mounts, and the cloud back-ends of GVFS (whose FUSE mount shows one
// folder per location, named after its scheme).
bool onCloudMount(const fs::path& path, const std::vector<Mount>& mounts) {
    const auto mount = MountTable::holding(mounts, path);
    if (!mount) {
        return false;
    }
    if (mount->fileSystemType == "fuse.rclone") {
        return true;
    }
    if (mount->fileSystemType != "fuse.gvfsd-fuse") {
        return false;
    }
    // The first component below the mount point names the location: "google-drive:host=x/docs"
    // gives "google-drive:host=x". The mount point itself gives ".", which matches no scheme.
    const fs::path below = path.lexically_relative(mount->mountPoint);
    if (below.empty() || below.begin() == below.end()) {
        return false;
    }
    const std::string location = below.begin()->string();
    // The colon is part of each prefix, so "dav:" does not cover "davs:" and both are listed.
    for (const std::string_view scheme : {"google-drive:", "onedrive:", "dav:", "davs:"}) {
        if (location.rfind(scheme, 0) == 0) {
            return true;
        }
    }
    return false;
}

bool isDatabaseFile(const std::string& relative) {
    return relative == databaseName || relative == logName;
}

// Opens the copied database read-only under the store's key (leaving its
// bytes as they were compared) and runs SQLite's quick check.
void verifyDatabase(Store& store, const fs::path& database) {
    // The key is copied out so that the key lock is not held while the database is opened and
    // checked, which can take long for a large file.
    std::optional<SymmetricKey> key;
    {
        const std::lock_guard lock(store.keys().lock);
        key = store.keys().vaultKey;
    }
    std::error_code error;
    if (!fs::is_regular_file(database, error)) {
        throw StoreMove::Failure::unreadableCopy();
    }
    // This text form of the key must be wiped on every way out: right after keying when all goes
    // well, and in each handler below otherwise. A new exit from the try block has to keep that
    // up.
    std::string keyText = key ? Store::rawVaultKey(*key) : std::string();
    try {
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(database.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            key ? PageCodec::vfsName() : nullptr);
        if (raw == nullptr) {
            throw StoreMove::Failure::unreadableCopy();
        }
        // SQLite usually hands back a handle even when opening fails, and that handle still has to
        // be closed, so it is wrapped before the result code is looked at.
        Connection connection(raw);
        if (rc != SQLITE_OK) {
            throw StoreMove::Failure::unreadableCopy();
        }
        if (key) {
            PageCodec::key(raw, keyText);
            wipeSecretText(keyText);
            // Keeps temporary tables and indices of an encrypted store in memory instead of in
            // files on disk.
            connection.execute("PRAGMA temp_store = MEMORY");
        }
        // A sound database yields the single row "ok"; otherwise the rows describe problems, so
        // any other first value, or none, fails the copy.
        if (connection.fetchValue<std::string>("PRAGMA quick_check") != "ok") {
            throw StoreMove::Failure::unreadableCopy();
        }
    } catch (const DatabaseError&) {
        wipeSecretText(keyText);
        throw StoreMove::Failure::unreadableCopy();
    } catch (const PageCodecError&) {
        wipeSecretText(keyText);
        throw StoreMove::Failure::unreadableCopy();
    } catch (...) {
        wipeSecretText(keyText);
        throw;
    }
}

// The regular files below the source with their paths below it, the
// database's files first. Throws when any part of the folder cannot be listed.
std::vector<std::pair<fs::path, std::string>> filesToCopy(const fs::path& source) {
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        std::error_code error;
        // Looks at the entry itself, not at what a link points to, so a link to a regular file is
        // left out.
        if (entry.symlink_status(error).type() != fs::file_type::regular || error) {
            continue;
        }
        const std::string relative = entry.path().lexically_relative(source).generic_string();
        const bool dsStore =
            relative.size() >= 9 && relative.compare(relative.size() - 9, 9, ".DS_Store") == 0;
        if (relative == "lock.json" || relative == indexName || dsStore) {
            continue;
        }
        files.emplace_back(entry.path(), relative);
    }
    // Being stable, this keeps the listing order within both groups.
    std::stable_partition(files.begin(), files.end(),
                          [](const auto& file) { return isDatabaseFile(file.second); });
    return files;
}

} // namespace

StoreMove::Failure::Failure(Case errorCase, std::string path)
    : Error("store move failure"), case_(errorCase), path_(std::move(path)) {}

StoreMove::Failure StoreMove::Failure::exists(std::string targetPath) {
    return Failure(Case::exists, std::move(targetPath));
}
StoreMove::Failure StoreMove::Failure::mismatch(std::string relativePath) {
    return Failure(Case::mismatch, std::move(relativePath));
}
StoreMove::Failure StoreMove::Failure::cloudFolder() {
    return Failure(Case::cloudFolder, {});
}
StoreMove::Failure StoreMove::Failure::unreadableCopy() {
    return Failure(Case::unreadableCopy, {});
}

// Only the cases that carry a path have a name here; the other two give nullopt.
std::optional<std::string> StoreMove::Failure::errorCaseName() const {
    switch (case_) {
    case Case::exists:
        return "exists";
    case Case::mismatch:
        return "mismatch";
    case Case::cloudFolder:
    case Case::unreadableCopy:
        return std::nullopt;
    }
    return std::nullopt;
}

std::string StoreMove::Failure::description() const {
    switch (case_) {
    case Case::exists:
        return L("There's already something at %@. Choose an empty place.", {path_});
    case Case::mismatch:
        return L("The copy of %@ doesn't match the original; the store stays where it was.",
                 {path_});
    case Case::cloudFolder:
        return L("Cloud-synced folders can corrupt a live database. Use the Backup copy feature "
                 "for that instead.");
    case Case::unreadableCopy:
        return L("The copied database doesn't open; the store stays where it was.");
    }
    return {};
}

bool StoreMove::isCloudSynced(const fs::path& path) {
    return isCloudSynced(path, MountTable::read());
}

// Tests the path both as written and with links resolved. If "/home/a/work" links to
// "/home/a/Dropbox/work", only the resolved form matches. weakly_canonical accepts a path whose
// last parts do not exist yet, as a move's target does not; if resolving fails, the written form
// alone decides.
bool StoreMove::isCloudSynced(const fs::path& path, std::string_view mountInfo) {
    std::error_code error;
    const fs::path standardized = fs::absolute(path, error).lexically_normal();
    fs::path resolved = fs::weakly_canonical(standardized, error);
    if (error) {
        resolved = standardized;
    }
    const auto mounts = MountTable::parse(mountInfo);
    for (const fs::path& form : {standardized, resolved}) {
        const std::string text = withoutTrailingSlash(form.string());
        if (namedLikeSyncFolder(text) || onCloudMount(fs::path(text), mounts)) {
            return true;
        }
    }
    return false;
}

void StoreMove::copy(Store& store, const fs::path& target, const Observer& observer) {
    if (!store.folder()) {
        return;
    }
    const fs::path source = fs::canonical(*store.folder());
    if (isCloudSynced(target)) {
        throw Failure::cloudFolder();
    }
    std::error_code error;
    const auto status = fs::symlink_status(target, error);
    // The type is compared before the error, because a missing path may set the error code too. A
    // dangling link counts as something already there, and a type of none means that the look
    // itself failed.
    if (status.type() != fs::file_type::not_found) {
        if (error && status.type() == fs::file_type::none) {
            throw fs::filesystem_error("looking at the target", target, error);
        }
        throw Failure::exists(fs::absolute(target).string());
    }
    // Writes wait until every file is copied, so that the database and the
    // files it names are copied as one state.
    store.writer().writeWithoutTransaction([&](Connection& connection) {
        // Moves the log's pages into the main file and empties the log. SQLite refuses this inside
        // a transaction, hence the call without one. A reader can keep it from finishing; the
        // pages still in the log are then copied along with it.
        connection.fetchAll("PRAGMA wal_checkpoint(TRUNCATE)");
        fs::create_directories(target);
        // The list is complete before the first file is copied, so files that appear during the
        // loop are not picked up.
        for (const auto& [file, relative] : filesToCopy(source)) {
            const fs::path destination = target / relative;
            fs::create_directories(destination.parent_path());
            // With no options set, an existing destination file is an error and is never
            // overwritten.
            fs::copy_file(file, destination, fs::copy_options::none);
            if (observer) {
                observer(relative);
            }
            // Both files are read anew after the copy, so a source that changed in between fails
            // as well. The throw ends the loop and releases the writer.
            if (Hashing::sha256Hex(file) != Hashing::sha256Hex(destination)) {
                throw Failure::mismatch(relative);
            }
        }
    });
    // Runs after the writer is released, since the check reads only the copy and the store's key.
    verifyDatabase(store, target / databaseName);
}

} // namespace rz
