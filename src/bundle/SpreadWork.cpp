#include "bundle/SpreadWork.h"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace rz {

SpreadWork::SpreadWork(std::size_t count, Task task, unsigned helpers,
                       std::deque<std::function<void()>> firsts)
    : count_(count), task_(std::move(task)), failures_(count), firsts_(std::move(firsts)),
      anyFirst_(!firsts_.empty()) {
    const std::size_t started = std::min<std::size_t>(helpers, count + firsts_.size());
    helpers_.reserve(started);
    try {
        for (std::size_t i = 0; i < started; ++i) {
            helpers_.emplace_back([this] { work(); });
        }
    } catch (...) {
        // No thread to be had: the caller works on the items itself in finish().
        stopAndJoin();
        stopped_ = false;
    }
}

SpreadWork::~SpreadWork() {
    stopAndJoin();
}

bool SpreadWork::runFirst() {
    if (!anyFirst_) {
        return false;
    }
    std::function<void()> task;
    {
        const std::lock_guard lock(firstsMutex_);
        if (firsts_.empty()) {
            return false;
        }
        task = std::move(firsts_.front());
        firsts_.pop_front();
        anyFirst_ = !firsts_.empty();
    }
    task();
    return true;
}

void SpreadWork::first(std::function<void()> task) {
    const std::lock_guard lock(firstsMutex_);
    firsts_.push_back(std::move(task));
    anyFirst_ = true;
}

void SpreadWork::work() {
    while (!stopped_) {
        if (runFirst()) {
            continue;
        }
        const std::size_t index = next_.fetch_add(1);
        if (index >= count_) {
            return;
        }
        try {
            task_(index);
        } catch (...) {
            failures_[index] = std::current_exception();
        }
    }
}

void SpreadWork::stopAndJoin() {
    stopped_ = true;
    for (HelperThread& helper : helpers_) {
        if (helper.joinable()) {
            helper.join();
        }
    }
    helpers_.clear();
}

std::vector<std::exception_ptr> SpreadWork::finish() {
    work();
    for (HelperThread& helper : helpers_) {
        helper.join();
    }
    helpers_.clear();
    // Handed over after the last helper had run out of items.
    while (runFirst()) {
    }
    return std::move(failures_);
}

void OnceByEither::run() {
    if (taken_.exchange(true)) {
        return;
    }
    // Marked done however the work ends, so that no waiter waits for ever.
    struct Done {
        OnceByEither& once;
        ~Done() {
            {
                const std::lock_guard lock(once.mutex_);
                once.done_ = true;
            }
            once.changed_.notify_all();
        }
    } done{*this};
    work_();
}

void OnceByEither::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_; });
}

unsigned SpreadWork::processors() {
    // The processors this thread may run on: a process held to two cores of
    // a larger machine (a container's share, a pinned job) gains nothing
    // from more threads than that, and its main thread loses to them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) {
            return static_cast<unsigned>(count);
        }
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned SpreadWork::helpersBeside(unsigned most) {
    return std::min(most, processors() - 1);
}

} // namespace rz
