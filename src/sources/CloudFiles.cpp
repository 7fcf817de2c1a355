/*
 * Tells whether a file's contents are here or only a sync client's placeholder, asks the client
 * for a download over a Unix socket, and polls until files arrive. SyncClientFiles judges by the
 * file system alone and keeps no record of its requests, so an arrival shows only as a file that
 * is no longer empty. CloudArrivals builds on any CloudFiles, which it points to and which must
 * outlive it. Its `split` sends the requests; `wait` sends none, so it is meant for the files
 * `split` lists as asked.
 */
#include "sources/CloudFiles.h"

#include "core/Localized.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace rz {
namespace {

std::string cloudFilesDiagnostic(CloudFilesError::Case errorCase) {
    return errorCase == CloudFilesError::Case::noSyncClient ? "no sync client answered"
                                                            : "the sync client refused";
}

// Whether `file` is `folder` or lies below it, comparing whole components.
bool liesIn(const std::filesystem::path& file, const std::filesystem::path& folder) {
    // Compared as text, "/home/ann/Nextcloud2/a.pdf" would begin with "/home/ann/Nextcloud";
    // compared by parts, "Nextcloud2" and "Nextcloud" differ.
    auto part = file.begin();
    for (auto folderPart = folder.begin(); folderPart != folder.end(); ++folderPart, ++part) {
        if (folderPart->empty() && std::next(folderPart) == folder.end()) {
            return true; // the folder was written with a trailing slash
        }
        // The end test comes first, since a file path shorter than the folder has no part left to
        // read.
        if (part == file.end() || *part != *folderPart) {
            return false;
        }
    }
    return true;
}

// Closes a descriptor when it goes.
struct SocketDescriptor {
    int fd;
    // Runs on every way out of sendToSyncClient, the throw included; a negative value means that
    // no socket was opened.
    ~SocketDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Sends one line to the client listening at `socketPath`. False when no
// client listens there; throws `refused` when one listens and the line does
// not get through.
bool sendToSyncClient(const std::filesystem::path& socketPath, const std::string& line,
                      const std::string& fileName) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = socketPath.string();
    // The copy below includes the terminating null, so a path that exactly fills sun_path is
    // already too long. It counts as no client listening.
    if (text.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    const SocketDescriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (socket.fd < 0) {
        return false;
    }
    // A missing socket file and one that nobody serves both end here, and the caller goes on to
    // the next client.
    if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return false;
    }
    std::size_t sent = 0;
    while (sent < line.size()) {
        // send may take only part of the line: if 40 of 60 bytes go out, the next call starts at
        // 40 with 20 left. MSG_NOSIGNAL turns a closed connection into an error instead of a
        // SIGPIPE that would end the process.
        const ssize_t n = ::send(socket.fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw CloudFilesError(CloudFilesError::Case::refused, fileName);
        }
        sent += static_cast<std::size_t>(n);
    }
    // Only says that the line was handed over; no answer is read.
    return true;
}

} // namespace

CloudFilesError::CloudFilesError(Case errorCase, std::string fileName)
    : Error(cloudFilesDiagnostic(errorCase)), case_(errorCase), fileName_(std::move(fileName)) {}

std::string CloudFilesError::description() const {
    if (case_ == Case::noSyncClient) {
        return L("No sync program on this computer can download %@.", {fileName_},
                 "A file is still only in the user's cloud storage; %@ is its name.");
    }
    return L("The sync program refused to download %@.", {fileName_},
             "A file is still only in the user's cloud storage; %@ is its name.");
}

SyncClientFiles::SyncClientFiles(std::vector<std::filesystem::path> syncFolders,
                                 std::optional<std::filesystem::path> runtimeFolder)
    : syncFolders_(std::move(syncFolders)), runtimeFolder_(std::move(runtimeFolder)) {}

std::vector<std::filesystem::path>
SyncClientFiles::usualFolders(const std::filesystem::path& home) {
    std::vector<std::filesystem::path> folders;
    for (const auto name : usualFolderNames) {
        std::error_code error;
        const auto folder = home / name;
        // The overload with an error code does not throw, so a folder that cannot be examined is
        // left out like a missing one.
        if (std::filesystem::is_directory(folder, error)) {
            folders.push_back(folder);
        }
    }
    return folders;
}

SyncClientFiles SyncClientFiles::forHome(const std::filesystem::path& home) {
    std::optional<std::filesystem::path> runtime;
    // An unset or relative value leaves the runtime folder empty, and requestDownload then throws
    // noSyncClient for every file.
    if (const char* folder = std::getenv("XDG_RUNTIME_DIR");
        folder != nullptr && folder[0] == '/') {
        runtime = folder;
    }
    return SyncClientFiles(usualFolders(home), std::move(runtime));
}

CloudFileState SyncClientFiles::state(const std::filesystem::path& file) const {
    struct stat info {};
    // lstat does not follow symbolic links, so a link counts as on this computer, as do
    // directories and missing files.
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != 0) {
        return CloudFileState::onThisComputer();
    }
    // An empty file in a sync folder is what a client leaves for a file it
    // keeps online only; anywhere else an empty file is just empty.
    const auto absolute = file.is_absolute() ? file : std::filesystem::absolute(file);
    // Normalizing resolves ".." in the text, so "/home/ann/Nextcloud/../a.pdf" is not taken for a
    // file in the sync folder. Symbolic links are not resolved.
    for (const auto& folder : syncFolders_) {
        if (liesIn(absolute.lexically_normal(), folder.lexically_normal())) {
            return CloudFileState::inCloud();
        }
    }
    return CloudFileState::onThisComputer();
}

void SyncClientFiles::requestDownload(const std::filesystem::path& file) const {
    const std::string fileName = file.filename().string();
    if (runtimeFolder_) {
        const auto absolute = file.is_absolute() ? file : std::filesystem::absolute(file);
        // The clients' local socket takes one command a line, the verb and
        // the path after a colon.
        const std::string line = "MAKE_AVAILABLE_LOCALLY:" + absolute.string() + "\n";
        // The one line break allowed is the one appended above. A path with its own would reach
        // the client as two commands, so it is not sent and ends in noSyncClient.
        if (line.find('\n') == line.size() - 1) {
            // The first client that takes the line ends the search. A `refused` thrown on the way
            // also ends it, without asking the next.
            for (const auto socket : clientSockets) {
                if (sendToSyncClient(*runtimeFolder_ / socket, line, fileName)) {
                    return;
                }
            }
        }
    }
    throw CloudFilesError(CloudFilesError::Case::noSyncClient, fileName);
}

CloudArrivals::Split CloudArrivals::split(const std::vector<std::filesystem::path>& files) const {
    Split split;
    for (const auto& file : files) {
        if (cloud_->state(file).state == CloudFileState::Case::onThisComputer) {
            split.here.push_back(file);
            continue;
        }
        // In the cloud, or its last download failed: ask again either way.
        try {
            cloud_->requestDownload(file);
            // Reached only when the request did not throw, so a file lands in exactly one list.
            split.asked.push_back(file);
        } catch (const std::exception&) {
            split.notOnThisComputer.push_back(file);
        }
    }
    return split;
}

std::vector<std::filesystem::path>
CloudArrivals::wait(const std::vector<std::filesystem::path>& files, const Sleep& sleep,
                    const Now& now, const Arrived& arrived) const {
    // Taken before the first pause, so the pauses count towards the patience.
    const Instant deadline = now() + std::chrono::duration_cast<Instant::duration>(patience);
    std::vector<std::filesystem::path> waiting = files;
    std::vector<std::filesystem::path> failed;
    const auto giveBack = [&](const std::vector<std::filesystem::path>& rest) {
        std::vector<std::filesystem::path> result = failed;
        result.insert(result.end(), rest.begin(), rest.end());
        return result;
    };
    while (!waiting.empty()) {
        // On cancellation the files are not looked at again: all that were still waiting go back,
        // even if one has arrived meanwhile.
        if (!sleep(every)) {
            return giveBack(waiting);
        }
        std::vector<std::filesystem::path> arrivals;
        std::vector<std::filesystem::path> still;
        for (const auto& file : waiting) {
            switch (cloud_->state(file).state) {
            case CloudFileState::Case::onThisComputer:
                arrivals.push_back(file);
                break;
            case CloudFileState::Case::inCloud:
                still.push_back(file);
                break;
            case CloudFileState::Case::failed:
                // Kept across passes and not polled again, unlike `still`, which is rebuilt in
                // each pass.
                failed.push_back(file);
                break;
            }
        }
        // Comes before the deadline test, so files that arrive in the last pass are still handed
        // on.
        if (!arrivals.empty()) {
            arrived(arrivals);
        }
        // Tested after the pass, so even a patience of zero gives one pause and one look at each
        // file.
        if (now() >= deadline) {
            return giveBack(still);
        }
        waiting = std::move(still);
    }
    return failed;
}

} // namespace rz
