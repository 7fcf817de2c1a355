#include "sources/FolderWatcher.h"

#include "core/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rz {
namespace {

using WatchClock = std::chrono::steady_clock;

// Every kind of change below a folder; the folder's own removal or move.
constexpr std::uint32_t folderWatchMask =
    IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
    IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// Deeper trees are left to the rescan: each level holds a descriptor open.
constexpr int folderWatchMaxDepth = 64;

// The kernel's limits are said once in a run, not once per folder and scan.
std::atomic<bool> folderWatchLimitSaid{false};
std::atomic<bool> folderWatchUnavailableSaid{false};

std::uint64_t folderWatchMix(std::uint64_t hash, const void* bytes, std::size_t size) {
    const auto* byte = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= byte[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

template <typename Value>
std::uint64_t folderWatchMixValue(std::uint64_t hash, const Value& value) {
    return folderWatchMix(hash, &value, sizeof value);
}

// Calls `visit(relative path, status)` for every entry below the open folder
// `folder` (which it closes), never following a symbolic link.
template <typename Visit>
void folderWatchWalk(int folder, const std::string& relative, int depth, Visit& visit) {
    DIR* listing = ::fdopendir(folder);
    if (listing == nullptr) {
        ::close(folder);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat status {};
        if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        std::string path = relative;
        if (!path.empty()) {
            path += '/';
        }
        path += name;
        visit(path, status);
        if (S_ISDIR(status.st_mode) && depth < folderWatchMaxDepth) {
            const int inner = ::openat(::dirfd(listing), entry->d_name,
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) {
                folderWatchWalk(inner, path, depth + 1, visit);
            }
        }
    }
    ::closedir(listing);
}

// Opens a watched folder itself; a link as the folder's own path is followed,
// since the user chose that path.
int folderWatchOpenRoot(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// What the rescan compares: each entry's path, kind, size, times and inode,
// summed so that the order of listing does not matter; a missing folder
// differs from an empty one.
std::uint64_t folderWatchFingerprint(const std::vector<std::string>& roots) {
    std::uint64_t sum = 0;
    for (std::size_t index = 0; index < roots.size(); ++index) {
        const int root = folderWatchOpenRoot(roots[index]);
        sum += folderWatchMixValue(folderWatchMixValue(0xcbf29ce484222325ULL, index), root >= 0);
        if (root < 0) {
            continue;
        }
        auto visit = [&sum, index](const std::string& path, const struct stat& status) {
            std::uint64_t hash = folderWatchMixValue(0xcbf29ce484222325ULL, index);
            hash = folderWatchMix(hash, path.data(), path.size());
            hash = folderWatchMixValue(hash, status.st_mode);
            hash = folderWatchMixValue(hash, status.st_ino);
            hash = folderWatchMixValue(hash, static_cast<std::int64_t>(status.st_size));
            hash = folderWatchMixValue(hash, status.st_mtim.tv_sec);
            hash = folderWatchMixValue(hash, status.st_mtim.tv_nsec);
            hash = folderWatchMixValue(hash, status.st_ctim.tv_sec);
            hash = folderWatchMixValue(hash, status.st_ctim.tv_nsec);
            sum += hash;
        };
        folderWatchWalk(root, {}, 1, visit);
    }
    return sum;
}

} // namespace

// What the caller and the watcher's thread share.
struct FolderWatcher::Shared {
    std::vector<std::string> roots;
    Timing timing;
    std::function<void()> onChange;

    std::mutex lock;
    bool stopped = false; // guarded by lock
    int wake = -1;        // an eventfd: stop() writes, the thread reads
    int inotify = -1;     // the thread's once it runs

    // Watch descriptor to the folder's path and its root's index; touched
    // before the thread starts and then by the thread only.
    std::map<int, std::pair<std::string, std::size_t>> watches;
    bool watchesIncomplete = false;
    bool rootMissing = false;

    ~Shared() {
        if (inotify >= 0) {
            ::close(inotify);
        }
        if (wake >= 0) {
            ::close(wake);
        }
    }

    bool fallingBack() const { return inotify < 0 || watchesIncomplete || rootMissing; }

    // Brings the watches in line with the folders as they are now: every
    // folder below a root watched, watches of folders that left removed.
    void rewatch() {
        if (inotify < 0) {
            return;
        }
        watchesIncomplete = false;
        rootMissing = false;
        std::set<int> seen;
        auto add = [&](const std::string& path, std::size_t root, std::uint32_t extra) {
            if (watchesIncomplete) {
                return;
            }
            if (timing.watchLimit && seen.size() >= *timing.watchLimit) {
                noteLimit();
                return;
            }
            const int watch = ::inotify_add_watch(inotify, path.c_str(), folderWatchMask | extra);
            if (watch < 0) {
                if (errno == ENOSPC) {
                    noteLimit();
                }
                return;
            }
            seen.insert(watch);
            watches[watch] = {path, root};
        };
        for (std::size_t index = 0; index < roots.size(); ++index) {
            const int root = folderWatchOpenRoot(roots[index]);
            if (root < 0) {
                rootMissing = true;
                continue;
            }
            add(roots[index], index, 0);
            auto visit = [&](const std::string& path, const struct stat& status) {
                if (S_ISDIR(status.st_mode)) {
                    add(roots[index] + "/" + path, index, IN_DONT_FOLLOW);
                }
            };
            folderWatchWalk(root, {}, 1, visit);
        }
        for (auto watch = watches.begin(); watch != watches.end();) {
            if (seen.contains(watch->first)) {
                ++watch;
                continue;
            }
            ::inotify_rm_watch(inotify, watch->first);
            watch = watches.erase(watch);
        }
    }

    void noteLimit() {
        watchesIncomplete = true;
        if (!folderWatchLimitSaid.exchange(true)) {
            Log::note("Folder watch limit reached; rescanning instead",
                      LogField::count("watches", static_cast<std::int64_t>(watches.size())));
        }
    }
};

namespace {

// The watcher's thread: reads inotify, batches, rescans and calls the handler.
class FolderWatchLoop {
public:
    explicit FolderWatchLoop(std::shared_ptr<FolderWatcher::Shared> shared)
        : shared_(std::move(shared)) {}

    void run() {
        fingerprint_ = folderWatchFingerprint(shared_->roots);
        scheduleRescan(WatchClock::now());
        while (true) {
            const bool stopped = isStopped();
            if (stopped && !stopHandled_) {
                finishWatching();
            }
            if (stopped && !deliverAt_) {
                return;
            }
            waitForWork(stopped);
            const WatchClock::time_point now = WatchClock::now();
            if (batchUntil_ && now >= *batchUntil_) {
                batchUntil_.reset();
                if (batchDirty_) {
                    batchDirty_ = false;
                    changed(now);
                    batchUntil_ = now + shared_->timing.latency;
                }
            }
            if (!isStopped() && nextRescan_ && now >= *nextRescan_) {
                rescan(now);
            }
            if (deliverAt_ && now >= *deliverAt_) {
                deliver();
            }
        }
    }

private:
    bool isStopped() {
        std::lock_guard guard(shared_->lock);
        return shared_->stopped;
    }

    // Sleeps until the next thing to do, reading inotify events meanwhile.
    void waitForWork(bool stopped) {
        std::optional<WatchClock::time_point> next = deliverAt_;
        for (const auto& candidate : {batchUntil_, stopped ? std::nullopt : nextRescan_}) {
            if (candidate && (!next || *candidate < *next)) {
                next = candidate;
            }
        }
        int timeout = -1;
        if (next) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*next - WatchClock::now());
            timeout = static_cast<int>(std::max<std::int64_t>(0, left.count()));
        }
        pollfd waits[2] = {{shared_->wake, POLLIN, 0}, {shared_->inotify, POLLIN, 0}};
        const nfds_t count = shared_->inotify >= 0 && !stopped ? 2 : 1;
        if (::poll(waits, count, timeout) <= 0) {
            return;
        }
        if ((waits[0].revents & POLLIN) != 0) {
            std::uint64_t ignored = 0;
            [[maybe_unused]] const auto got = ::read(shared_->wake, &ignored, sizeof ignored);
        }
        if (count == 2 && (waits[1].revents & POLLIN) != 0) {
            readEvents();
        }
    }

    void readEvents() {
        alignas(inotify_event) char buffer[16 * 1024];
        bool sawChange = false;
        bool mustRewatch = false;
        while (true) {
            const ssize_t got = ::read(shared_->inotify, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if ((event->mask & IN_IGNORED) != 0) {
                    // The watch is gone: its folder was removed, or we removed it.
                    mustRewatch = mustRewatch || isRootWatch(event->wd);
                    shared_->watches.erase(event->wd);
                    continue;
                }
                sawChange = true;
                if ((event->mask & IN_Q_OVERFLOW) != 0 ||
                    (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0 ||
                    ((event->mask & IN_ISDIR) != 0 &&
                     (event->mask & (IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) != 0)) {
                    mustRewatch = true;
                }
            }
        }
        if (mustRewatch) {
            shared_->rewatch();
        }
        if (sawChange) {
            noteChange(WatchClock::now());
        }
    }

    bool isRootWatch(int watch) const {
        const auto found = shared_->watches.find(watch);
        return found != shared_->watches.end() &&
               found->second.first == shared_->roots[found->second.second];
    }

    // A batch opens with its first change, which counts at once; later
    // changes within the latency count together when it closes.
    void noteChange(WatchClock::time_point now) {
        if (batchUntil_) {
            batchDirty_ = true;
            return;
        }
        changed(now);
        batchUntil_ = now + shared_->timing.latency;
    }

    void changed(WatchClock::time_point now) { deliverAt_ = now + shared_->timing.settle; }

    void rescan(WatchClock::time_point now) {
        if (shared_->fallingBack()) {
            shared_->rewatch();
        }
        const std::uint64_t fingerprint = folderWatchFingerprint(shared_->roots);
        if (fingerprint != fingerprint_) {
            fingerprint_ = fingerprint;
            noteChange(now);
        }
        scheduleRescan(now);
    }

    void scheduleRescan(WatchClock::time_point now) {
        if (shared_->roots.empty()) {
            return;
        }
        nextRescan_ = now + (shared_->fallingBack() ? shared_->timing.fallbackRescan
                                                    : shared_->timing.rescan);
    }

    // Changes seen before the stop still lead to their call; none after it.
    void finishWatching() {
        stopHandled_ = true;
        if (shared_->inotify >= 0) {
            readEvents();
            ::close(shared_->inotify);
            shared_->inotify = -1;
            shared_->watches.clear();
        }
        if (batchDirty_) {
            batchDirty_ = false;
            changed(WatchClock::now());
        }
        batchUntil_.reset();
        nextRescan_.reset();
    }

    void deliver() {
        deliverAt_.reset();
        if (!isStopped()) {
            // Taken before the handler looks, so that nothing it may miss is
            // taken for seen.
            fingerprint_ = folderWatchFingerprint(shared_->roots);
            scheduleRescan(WatchClock::now());
        }
        try {
            shared_->onChange();
        } catch (const std::exception& error) {
            Log::note("Folder change handler failed", LogField::error(error));
        } catch (...) {
            Log::note("Folder change handler failed");
        }
    }

    std::shared_ptr<FolderWatcher::Shared> shared_;
    std::uint64_t fingerprint_ = 0;
    std::optional<WatchClock::time_point> deliverAt_;
    std::optional<WatchClock::time_point> batchUntil_;
    bool batchDirty_ = false;
    std::optional<WatchClock::time_point> nextRescan_;
    bool stopHandled_ = false;
};

} // namespace

FolderWatcher::FolderWatcher(std::vector<std::string> paths, std::chrono::milliseconds latency,
                             std::function<void()> onChange)
    : FolderWatcher(std::move(paths), Timing{.latency = latency}, std::move(onChange)) {}

FolderWatcher::FolderWatcher(std::vector<std::string> paths, const Timing& timing,
                             std::function<void()> onChange)
    : shared_(std::make_shared<Shared>()) {
    shared_->roots = std::move(paths);
    shared_->timing = timing;
    shared_->onChange = std::move(onChange);
    if (shared_->roots.empty()) {
        shared_->stopped = true;
        return;
    }
    shared_->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    shared_->inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (shared_->inotify < 0 && !folderWatchUnavailableSaid.exchange(true)) {
        Log::note("Folder watching unavailable; rescanning instead",
                  LogField::count("errno", errno));
    }
    // Watching begins before the constructor returns, so that a change made
    // right after it is seen.
    shared_->rewatch();
    if (shared_->wake < 0) {
        shared_->stopped = true;
        return;
    }
    thread_ = std::thread([loop = FolderWatchLoop(shared_)]() mutable { loop.run(); });
}

FolderWatcher::~FolderWatcher() {
    stop();
    if (thread_.joinable()) {
        // A call already due runs on its own; nothing waits for it here.
        thread_.detach();
    }
}

void FolderWatcher::stop() {
    std::lock_guard guard(shared_->lock);
    if (shared_->stopped) {
        return;
    }
    shared_->stopped = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto wrote = ::write(shared_->wake, &one, sizeof one);
}

} // namespace rz
