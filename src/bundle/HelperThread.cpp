#include "bundle/HelperThread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <vector>

namespace rz {

struct HelperThread::Job {
    std::function<void()> task;
    // The processors of the thread that started it, as a new thread would
    // inherit them.
    cpu_set_t processors{};
    bool knowsProcessors = false;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

namespace {

// The process's kept threads. Each waits for the next job; a job is handed
// to an idle one, or to a new thread when none is idle, so that every job
// starts at once and none waits behind another. A few idle threads are kept;
// one that finds more idle beside it ends.
class KeptThreads {
public:
    static KeptThreads& process() {
        // Ended and joined when the process exits.
        static KeptThreads threads;
        return threads;
    }

    void run(const std::shared_ptr<HelperThread::Job>& job) {
        std::unique_lock lock(mutex_);
        joinRetired(lock);
        waiting_.push_back(job);
        if (idle_ >= waiting_.size()) {
            lock.unlock();
            changed_.notify_one();
            return;
        }
        try {
            threads_.emplace_back([this] { serve(); });
        } catch (...) {
            waiting_.pop_back();
            throw;
        }
    }

    ~KeptThreads() {
        std::vector<std::thread> threads;
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            threads = std::move(threads_);
            threads.insert(threads.end(), std::make_move_iterator(retired_.begin()),
                           std::make_move_iterator(retired_.end()));
            retired_.clear();
        }
        changed_.notify_all();
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

private:
    static constexpr std::size_t mostIdle = 8;

    KeptThreads() = default;

    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            changed_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            --idle_;
            if (waiting_.empty()) {
                return;
            }
            const std::shared_ptr<HelperThread::Job> job = std::move(waiting_.front());
            waiting_.pop_front();
            lock.unlock();
            if (job->knowsProcessors) {
                cpu_set_t current;
                CPU_ZERO(&current);
                if (sched_getaffinity(0, sizeof current, &current) != 0 ||
                    !CPU_EQUAL(&current, &job->processors)) {
                    sched_setaffinity(0, sizeof job->processors, &job->processors);
                }
            }
            job->task();
            job->task = nullptr;
            // Counted idle again before the starter learns that the job
            // ended: the lock is held from here until the wait above, so a
            // job the starter hands on next finds this thread instead of
            // making another.
            lock.lock();
            {
                const std::lock_guard jobLock(job->mutex);
                job->done = true;
            }
            job->ended.notify_all();
            if (stopping_ || idle_ >= mostIdle) {
                retire();
                return;
            }
        }
    }

    // Moves the calling thread's own handle to the retired ones, joined by
    // the next caller: a thread cannot join itself.
    void retire() {
        const auto self = std::this_thread::get_id();
        for (auto it = threads_.begin(); it != threads_.end(); ++it) {
            if (it->get_id() == self) {
                retired_.push_back(std::move(*it));
                threads_.erase(it);
                return;
            }
        }
    }

    void joinRetired(std::unique_lock<std::mutex>& lock) {
        if (retired_.empty()) {
            return;
        }
        std::vector<std::thread> ending = std::move(retired_);
        retired_.clear();
        lock.unlock();
        for (std::thread& thread : ending) {
            thread.join();
        }
        lock.lock();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<HelperThread::Job>> waiting_;
    std::vector<std::thread> threads_;
    std::vector<std::thread> retired_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace

HelperThread::HelperThread(std::function<void()> task) : job_(std::make_shared<Job>()) {
    job_->task = std::move(task);
    CPU_ZERO(&job_->processors);
    job_->knowsProcessors = sched_getaffinity(0, sizeof job_->processors, &job_->processors) == 0;
    KeptThreads::process().run(job_);
}

HelperThread::~HelperThread() {
    if (joinable()) {
        join();
    }
}

HelperThread& HelperThread::operator=(HelperThread&& other) noexcept {
    if (this != &other) {
        if (joinable()) {
            join();
        }
        job_ = std::move(other.job_);
    }
    return *this;
}

void HelperThread::join() {
    if (!job_) {
        throw std::system_error(std::make_error_code(std::errc::invalid_argument),
                                "No task to wait for");
    }
    {
        std::unique_lock lock(job_->mutex);
        job_->ended.wait(lock, [&] { return job_->done; });
    }
    job_.reset();
}

} // namespace rz
