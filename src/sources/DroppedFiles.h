#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// A file a drag offers to write only once the drop target says where: an
// attachment or a message dragged out of another program. The drop target
// hands it a folder; the sender writes its files there.
class FilePromise {
public:
    // Called once per promised file, with the file's path, or with an error
    // text when that file did not come. May be called from any thread.
    using Reader =
        std::function<void(const std::filesystem::path& file, std::optional<std::string> error)>;

    virtual ~FilePromise() = default;
    // The types of the files it will write, one file each; a promise that
    // names no type writes one file.
    virtual std::vector<std::string> fileTypes() const = 0;
    // Asks the sender to write the promised files into `folder`.
    virtual void receive(const std::filesystem::path& folder, Reader reader) = 0;
};

// The direct-save drop (XDS) of X11 desktops: the sender proposes a file
// name, the drop target answers with the file URL to save to, the sender
// writes the file there and says whether it did. This object is the target's
// side of it: the window-system layer passes in the sender's proposed name
// and a way to give the sender the URL, and tells it the sender's answer.
class DirectSavePromise : public FilePromise {
public:
    // `proposedName` as the sender wrote it; `answer` gives the sender the
    // URL it is to write to; `host` is this computer's name, which the URL
    // carries so that the sender can tell the place is on its own computer.
    DirectSavePromise(std::string proposedName, std::function<void(const std::string& url)> answer,
                      std::string host);

    std::vector<std::string> fileTypes() const override { return {}; }
    // Chooses the file in `folder` (a name made safe from the proposed one)
    // and gives the sender its URL.
    void receive(const std::filesystem::path& folder, Reader reader) override;
    // The sender's answer: whether it saved the file. The file counts only
    // when it is there as a regular file. Later answers are ignored.
    void finished(bool saved);

    // The file name a proposed name becomes: its last path component, without
    // control characters and leading dots, at most 255 bytes with its
    // extension kept; "Dropped file" when nothing is left.
    static std::string safeFileName(std::string_view proposed);
    // "file://" + host + the path, each byte outside the unreserved set and
    // "/" written as %XX.
    static std::string fileUrl(const std::string& host, const std::filesystem::path& file);

private:
    std::string proposedName_;
    std::function<void(const std::string&)> answer_;
    std::string host_;
    std::mutex lock_;
    std::optional<std::filesystem::path> file_;
    Reader reader_;
};

// What a drop brings: files that exist, and promises of files.
struct DroppedItems {
    std::vector<std::filesystem::path> files;
    std::vector<std::shared_ptr<FilePromise>> promises;
};

// One dragged thing as the drag offers it: a URL, a promise, or both.
struct DraggedItem {
    std::optional<std::string> url;
    std::shared_ptr<FilePromise> promise;
};

// Counts the files of one drop as they arrive and hands them on once: when
// the last one has been reported (failures included) or when the patience
// has run out, whichever comes first, with what had arrived by then.
class PromisedFiles {
public:
    using Done = std::function<void(std::vector<std::filesystem::path> files)>;

    // With nothing expected, `done` runs before this returns, with no files.
    // Otherwise the patience starts now, on a thread of its own.
    static std::shared_ptr<PromisedFiles> start(std::int64_t expected,
                                                std::chrono::milliseconds patience, Done done);

    // One report: a file that arrived, or one that did not (`error`). Reports
    // after the files were handed on are counted and dropped.
    void received(const std::filesystem::path& file, const std::optional<std::string>& error);

    PromisedFiles(std::int64_t expected, Done done);

private:
    void finish();
    void waitOut(std::chrono::milliseconds patience);

    std::mutex lock_;
    std::int64_t expected_;
    std::vector<std::filesystem::path> files_;
    Done done_;
    bool finished_ = false;
    std::condition_variable handedOn_;
};

// Receiving dropped files and file promises into the drop inbox, a private
// folder of the user's, and clearing it away again.
namespace DroppedFiles {

// How long the promised files of one drop may take to arrive.
inline constexpr std::chrono::seconds promisePatience{120};

// The data types a drop target accepts: a list of URLs, and a direct-save offer.
inline constexpr std::array<std::string_view, 2> dropTypes = {"text/uri-list", "XdndDirectSave0"};

// "Rizozazez Zudur Drops" in $XDG_RUNTIME_DIR (the user's own folder, emptied
// at log-out), else in $XDG_CACHE_HOME or ~/.cache, each taken only when
// absolute. Computed on every call, never created here.
std::filesystem::path inboxRoot();

// The local files among the dragged items' URLs, and the promises of the
// items that offer no local file (an item offering both is read as the file),
// each in drag order. URLs that are not local files are left out.
DroppedItems read(const std::vector<DraggedItem>& items);

// The path of a "file:" URL on this computer ("file:///…" or
// "file://localhost/…", percent-decoded); absent for any other URL.
std::optional<std::filesystem::path> localFile(std::string_view url);

// Makes a fresh drop folder under `root` (named by a random UUID in capitals)
// and asks every promise to write into it; `done` gets the folder and the
// files that arrived, once (see PromisedFiles). Throws
// std::filesystem::filesystem_error when the folder cannot be made, and then
// asks nothing and never calls `done`.
void receive(const std::vector<std::shared_ptr<FilePromise>>& promises,
             std::chrono::milliseconds patience,
             std::function<void(const std::filesystem::path& folder,
                                std::vector<std::filesystem::path> files)>
                 done,
             const std::filesystem::path& root = inboxRoot());

// A new drop folder (0700) under `root`. `root` is made 0700 when missing
// (with any missing folders above it) and must be a folder of this user's
// that no one else may enter, reached without following a link; otherwise
// throws std::filesystem::filesystem_error, as for any failure to create.
std::filesystem::path makeInbox(const std::filesystem::path& root);

// Removes `folder` with everything in it when it lies directly inside
// `root`; anything else is left alone. Failures are ignored.
void discard(const std::filesystem::path& folder, const std::filesystem::path& root);

// Removes `root` with everything in it (drop folders earlier runs left).
// Failures, such as a missing root, are ignored.
void discardLeftovers(const std::filesystem::path& root);

} // namespace DroppedFiles
} // namespace rz
