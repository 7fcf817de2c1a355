#pragma once

#include <functional>
#include <memory>

namespace rz {

// A task run on a thread of its own beside the caller, as std::thread runs
// it, but on a thread kept from an earlier task where one is idle: a bundle
// starts several helpers, and starting threads anew for each bundle costs
// more than handing them work. The kept threads end when the process does.
class HelperThread {
public:
    HelperThread() = default;
    // Starts `task` at once; throws std::system_error when no thread can be
    // had. The task must not throw.
    explicit HelperThread(std::function<void()> task);
    // Waits for the task.
    ~HelperThread();
    HelperThread(HelperThread&& other) noexcept = default;
    HelperThread& operator=(HelperThread&& other) noexcept;
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

    // Whether a task was started and not yet waited for.
    bool joinable() const { return job_ != nullptr; }
    // Waits for the task to end.
    void join();

    struct Job;

private:
    std::shared_ptr<Job> job_;
};

} // namespace rz
