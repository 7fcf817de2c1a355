#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include "bundle/HelperThread.h"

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
    // there are few items, none when `helpers` is 0.
    SpreadWork(std::size_t count, Task task, unsigned helpers);
    // Takes no further item and waits for the items begun.
    ~SpreadWork();
    SpreadWork(const SpreadWork&) = delete;
    SpreadWork& operator=(const SpreadWork&) = delete;

    // Works on the items no helper has taken, waits for the helpers, and
    // returns each item's failure (null for an item that went well). Once.
    std::vector<std::exception_ptr> finish();

    // Helpers worth starting beside the calling thread: one fewer than the
    // processors, at most `most`.
    static unsigned helpersBeside(unsigned most);
    // The processors the calling thread may run on, at least 1.
    static unsigned processors();

private:
    void work();
    void stopAndJoin();

    std::size_t count_;
    Task task_;
    std::vector<std::exception_ptr> failures_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopped_{false};
    std::vector<HelperThread> helpers_;
};

} // namespace rz
