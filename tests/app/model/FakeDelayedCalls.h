/*
 * Replaces real timers in tests with a clock that moves only when told to. after() queues a call
 * with its due time, and advance() runs what falls due. Queue and handle share each entry, so one
 * done flag covers calls that ran and calls that were cancelled.
 */
#pragma once

#include "model/SearchTyping.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace rz::fake_delays {

// Delayed calls on a clock the test moves by hand: `advance` runs, in time
// order, every call that falls due and was not cancelled.
class FakeDelayedCalls final : public DelayedCalls {
public:
    std::unique_ptr<PendingCall> after(std::chrono::milliseconds delay,
                                       std::function<void()> call) override {
        auto entry = std::make_shared<Entry>(Entry{now_ + delay, std::move(call)});
        entries_.push_back(entry);
        return std::make_unique<Handle>(entry);
    }

    void advance(std::chrono::milliseconds by) {
        const auto until = now_ + by;
        // Searches afresh after each call, since a call may queue or cancel others: in
        // advance(50ms), a call due at 20 that queues another 10 ms ahead sees it run at 30.
        for (;;) {
            std::shared_ptr<Entry> next;
            for (const auto& entry : entries_) {
                // The strict comparison keeps calls with equal due times in the order they were
                // queued.
                if (!entry->done && entry->due <= until && (!next || entry->due < next->due)) {
                    next = entry;
                }
            }
            if (!next) {
                break;
            }
            // Set before the call, so that an after() inside it counts from this moment.
            now_ = next->due;
            next->done = true;
            next->call();
        }
        now_ = until;
    }

    // Calls waiting, not cancelled.
    int waiting() const {
        int count = 0;
        for (const auto& entry : entries_) {
            count += entry->done ? 0 : 1;
        }
        return count;
    }

private:
    struct Entry {
        std::chrono::milliseconds due;
        std::function<void()> call;
        bool done = false;
    };
    class Handle final : public PendingCall {
    public:
        explicit Handle(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        void cancel() override { entry_->done = true; }

    private:
        std::shared_ptr<Entry> entry_;
    };

    std::chrono::milliseconds now_{0};
    std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace rz::fake_delays
