#pragma once

#include "bundle/HelperThread.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rz {

// The items of a list worked on by helper threads, begun at once, while the
// caller does something else; finish() joins in and waits. Each item's
// failure is kept by its index, so that the caller can report the first one
// in the list's order, as if the items had been worked on one after another.
class SpreadWork {
public:
    using Task = std::function<void(std::size_t)>;

    // Starts up to `helpers` threads on task(0) … task(count − 1); fewer when
    // there are few items, none when `helpers` is 0. The tasks in `firsts`
    // are taken before any item, as if handed to first() at once.
    SpreadWork(std::size_t count, Task task, unsigned helpers,
               std::deque<std::function<void()>> firsts = {});
    // Takes no further item and waits for the items begun.
    ~SpreadWork();
    SpreadWork(const SpreadWork&) = delete;
    SpreadWork& operator=(const SpreadWork&) = delete;

    // Works on the items no helper has taken, waits for the helpers, and
    // returns each item's failure (null for an item that went well). Once.
    std::vector<std::exception_ptr> finish();

    // Hands the helpers a task of their own, taken before any item not yet
    // begun: work that another part of the caller needs soon. A helper that
    // has run out of items no longer takes one, and finish() runs what is
    // left. The task must not throw.
    void first(std::function<void()> task);

    // Helpers worth starting beside the calling thread: one fewer than the
    // processors, at most `most`.
    static unsigned helpersBeside(unsigned most);
    // The processors the calling thread may run on, at least 1.
    static unsigned processors();

private:
    void work();
    // Runs one task handed to first(); false when there is none.
    bool runFirst();
    void stopAndJoin();

    std::size_t count_;
    Task task_;
    std::vector<std::exception_ptr> failures_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopped_{false};
    std::mutex firstsMutex_;
    std::deque<std::function<void()>> firsts_;
    std::atomic<bool> anyFirst_{false};
    std::vector<HelperThread> helpers_;
};

// A piece of work that whichever of several threads comes to it first does;
// any other that comes to it then waits for it to be done. Handed to a helper
// in case one is free, and done by the caller itself when none took it.
class OnceByEither {
public:
    // The work must not throw.
    explicit OnceByEither(std::function<void()> work) : work_(std::move(work)) {}
    OnceByEither(const OnceByEither&) = delete;
    OnceByEither& operator=(const OnceByEither&) = delete;

    // Does the work unless another thread has taken it.
    void run();
    // Waits for the work to be done by the thread that took it; run() first
    // when the caller would do it itself, or it may never be taken.
    void wait();

private:
    std::function<void()> work_;
    std::atomic<bool> taken_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
};

} // namespace rz
