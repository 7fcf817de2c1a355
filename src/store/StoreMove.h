#pragma once

#include "core/Error.h"
#include "store/Store.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// Copies an open store's folder to a new place and proves every copy before
// it reports success. The source folder and the open store are never changed.
namespace StoreMove {

class Failure : public Error {
public:
    enum class Case {
        exists,        // payload: the target's full path
        mismatch,      // payload: the file's path below the store folder
        cloudFolder,   // no payload
        unreadableCopy // no payload: the copied database does not open
    };

    static Failure exists(std::string targetPath);
    static Failure mismatch(std::string relativePath);
    static Failure cloudFolder();
    static Failure unreadableCopy();

    Case errorCase() const { return case_; }
    const std::string& path() const { return path_; }
    std::string description() const;
    bool operator==(const Failure& other) const {
        return case_ == other.case_ && path_ == other.path_;
    }

    std::string errorDomain() const override { return "Store.StoreMove.Failure"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
    std::optional<std::string> errorCaseName() const override;

private:
    Failure(Case errorCase, std::string path);
    Case case_;
    std::string path_;
};

// Told of each file's path below the store folder once it is copied, before
// it is compared (tests interfere or stop the process there).
using Observer = std::function<void(std::string_view relative)>;

// Copies the store's folder to `target`, which must not exist: every regular
// file but the top-level "lock.json", the database's shared-memory index and
// ".DS_Store" files (symbolic links and empty folders are not copied), each
// compared byte for byte with its source, the database files first and
// with the store's writes held, so that the copy is one consistent state;
// then opens the copied database under the store's key and checks it. A
// store in memory copies nothing. Throws Failure, the database's errors and
// std::filesystem::filesystem_error (a source that cannot be listed whole
// included). What was copied before a failure stays in the target.
void copy(Store& store, const std::filesystem::path& target, const Observer& observer = {});

// Whether the path lies in a folder that a cloud service keeps in sync: the
// usual sync folders by name, and rclone and cloud GVFS mounts from
// /proc/self/mountinfo.
bool isCloudSynced(const std::filesystem::path& path);
bool isCloudSynced(const std::filesystem::path& path, std::string_view mountInfo);

} // namespace StoreMove

} // namespace rz
