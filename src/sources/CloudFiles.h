#pragma once

#include "core/Error.h"
#include "core/Instant.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// Whether a file's contents are on this computer, as its sync client tells.
struct CloudFileState {
    enum class Case {
        // The contents are here and current.
        onThisComputer,
        // Only a placeholder is here: the contents must be downloaded first.
        inCloud,
        // The sync client reported a download error; `error` holds its text.
        failed,
    };

    Case state = Case::onThisComputer;
    std::string error;

    static CloudFileState onThisComputer() { return {Case::onThisComputer, {}}; }
    static CloudFileState inCloud() { return {Case::inCloud, {}}; }
    static CloudFileState failed(std::string error) { return {Case::failed, std::move(error)}; }

    bool operator==(const CloudFileState&) const = default;
};

// Why a download could not be asked for.
class CloudFilesError : public Error {
public:
    enum class Case {
        // No sync client on this computer answered; carries the file's name.
        noSyncClient,
        // The sync client refused; carries the file's name.
        refused,
    };

    CloudFilesError(Case errorCase, std::string fileName);

    Case errorCase() const { return case_; }
    const std::string& fileName() const { return fileName_; }
    // The sentence for people, in the interface language.
    std::string description() const;

    bool operator==(const CloudFilesError& other) const {
        return case_ == other.case_ && fileName_ == other.fileName_;
    }

    std::string errorDomain() const override { return "Sources.CloudFilesError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }

private:
    Case case_;
    std::string fileName_;
};

// Asks whether a file's contents are on this computer and asks for a
// download. The sources receive it as a dependency so tests can give their own.
class CloudFiles {
public:
    virtual ~CloudFiles() = default;
    // Never fails: unreadable attributes and missing files answer
    // onThisComputer, and the caller finds out when it reads the file.
    virtual CloudFileState state(const std::filesystem::path& file) const = 0;
    // Asks the sync client to bring the file down, without waiting for it.
    // Throws CloudFilesError (or the system's error) when the request is refused.
    virtual void requestDownload(const std::filesystem::path& file) const = 0;
};

// The cloud files of this computer's sync clients (Nextcloud, ownCloud and
// the like). A file counts as still in the cloud when it is empty and lies in
// one of the sync folders: clients that keep files online only leave such
// placeholders. Placeholders that carry a suffix of their own
// ("invoice.pdf.nextcloud") stand beside the file's name and are found by the
// folder listing. A download is asked for through the client's local socket
// under the user's runtime folder.
class SyncClientFiles : public CloudFiles {
public:
    // The usual names, in the home folder, of the folders sync clients keep.
    static constexpr std::string_view usualFolderNames[] = {"Nextcloud", "ownCloud",    "Dropbox",
                                                            "OneDrive",  "pCloudDrive", "Seafile",
                                                            "MEGA",      "Google Drive"};
    // The clients' socket paths under the runtime folder, in the order asked.
    static constexpr std::string_view clientSockets[] = {"Nextcloud/socket", "ownCloud/socket"};

    // `syncFolders` are the folders whose empty files are placeholders;
    // `runtimeFolder` is where the clients' sockets live (none: no download
    // can be asked for).
    SyncClientFiles(std::vector<std::filesystem::path> syncFolders,
                    std::optional<std::filesystem::path> runtimeFolder);

    // The usual sync folders that exist in `home`, and $XDG_RUNTIME_DIR.
    static SyncClientFiles forHome(const std::filesystem::path& home);
    // The sync folders of `usualFolderNames` that exist in `home`, in that order.
    static std::vector<std::filesystem::path> usualFolders(const std::filesystem::path& home);

    CloudFileState state(const std::filesystem::path& file) const override;
    void requestDownload(const std::filesystem::path& file) const override;

    const std::vector<std::filesystem::path>& syncFolders() const { return syncFolders_; }

private:
    std::vector<std::filesystem::path> syncFolders_;
    std::optional<std::filesystem::path> runtimeFolder_;
};

// Every file is on this computer and every download request is accepted: for
// a computer without sync clients.
class LocalFiles : public CloudFiles {
public:
    CloudFileState state(const std::filesystem::path&) const override {
        return CloudFileState::onThisComputer();
    }
    void requestDownload(const std::filesystem::path&) const override {}
};

// Sorts files into those readable now, those whose download was just asked
// for and those that cannot come to this computer, then waits for the asked
// ones, handing each on as soon as it has arrived.
class CloudArrivals {
public:
    struct Split {
        std::vector<std::filesystem::path> here;
        std::vector<std::filesystem::path> asked;
        std::vector<std::filesystem::path> notOnThisComputer;
        bool operator==(const Split&) const = default;
    };

    // Suspends for that long; false when the wait was cancelled.
    using Sleep = std::function<bool(std::chrono::duration<double>)>;
    using Now = std::function<Instant()>;
    using Arrived = std::function<void(const std::vector<std::filesystem::path>&)>;

    explicit CloudArrivals(const CloudFiles& cloud) : cloud_(&cloud) {}

    // How long `wait` waits in all, counted from its start.
    std::chrono::duration<double> patience{300};
    // The pause before each polling pass.
    std::chrono::duration<double> every{1};

    // In input order within each list. A refused request puts the file in
    // notOnThisComputer; nothing is thrown.
    Split split(const std::vector<std::filesystem::path>& files) const;

    // Polls `files` once every `every` until all have arrived or failed, the
    // patience has run out or `sleep` reports cancellation. Each arrived file
    // goes to `arrived` once, together with the others of its pass. Returns the
    // files that failed while waiting, in the order they failed, then those
    // still in the cloud, in input order. Never fails.
    std::vector<std::filesystem::path> wait(const std::vector<std::filesystem::path>& files,
                                            const Sleep& sleep, const Now& now,
                                            const Arrived& arrived) const;

private:
    const CloudFiles* cloud_;
};

} // namespace rz
