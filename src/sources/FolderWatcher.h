#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rz {

// Turns changes under one or more folders into one delayed call of a handler,
// so that a folder receiving many files is scanned once rather than once per
// file. What changed is not looked at: any change below a watched folder
// counts (a file created, removed, moved, rewritten or its attributes
// changed, in any sub-folder), and the handler decides what to do.
//
// The kernel's inotify reports the changes. It has gaps, and the watcher
// fills them with a rescan: it compares a fingerprint of every entry's name,
// size and times below the folders with the one taken at the last call, and
// a difference counts as a change. The rescan runs now and then while inotify
// covers everything (it misses changes a network or FUSE mount makes from
// elsewhere), and often while it cannot: the kernel's limit of watches is
// reached (said once in the log), no inotify instance could be had, or a
// watched folder is missing. A folder that is removed is watched again once
// it is back, and its return counts as a change. Symbolic links below a
// folder are never followed, so a link loop cannot trap the watcher.
//
// Each watcher has a thread of its own; the handler runs on it, never on the
// caller's thread, one call at a time.
class FolderWatcher {
public:
    struct Timing {
        // Changes within this time of the first one after a quiet period are
        // taken together as one batch.
        std::chrono::milliseconds latency{1000};
        // The handler runs this long after the last batch; every batch within
        // that time moves the call back again.
        std::chrono::milliseconds settle{2500};
        // The rescan while inotify watches every folder.
        std::chrono::milliseconds rescan{std::chrono::minutes(5)};
        // The rescan while it does not.
        std::chrono::milliseconds fallbackRescan{std::chrono::seconds(15)};
        // At most this many inotify watches for this watcher, below the
        // kernel's own limit; tests use it to reach a limit quickly.
        std::optional<std::size_t> watchLimit = std::nullopt;
    };

    // Starts watching the folders at `paths` at once; changes made before
    // this moment are never reported. With no paths the watcher never calls
    // `onChange`. Never fails: a folder that cannot be watched now is looked
    // for again by the rescan.
    FolderWatcher(std::vector<std::string> paths, std::chrono::milliseconds latency,
                  std::function<void()> onChange);
    FolderWatcher(std::vector<std::string> paths, const Timing& timing,
                  std::function<void()> onChange);
    // Stops watching. A call of the handler already due still runs, on the
    // watcher's thread, after the watcher is gone.
    ~FolderWatcher();

    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Stops watching; no change after this leads to a call, but a call
    // already due still runs once. May be called any number of times; a
    // stopped watcher is not started again (make a new one).
    void stop();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace rz
