#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace rz {

// Hands the first of several answers to one waiting caller and drops the
// rest: two threads race to give, the caller waits for whichever is first.
// Shared between the racers (hold it in a shared_ptr), so a loser that
// answers after the caller has gone gives in vain.
template <class Answer>
class FirstAnswer {
public:
    // Keeps `answer` when none was given before; otherwise does nothing. Any
    // thread, any number of times.
    void give(Answer answer) {
        {
            const std::lock_guard guard(lock_);
            if (answer_) {
                return;
            }
            answer_.emplace(std::move(answer));
        }
        // Woken outside the lock, so the caller never waits for it again.
        given_.notify_all();
    }

    // Waits for the first answer and returns it; at once when one was given.
    Answer wait() {
        std::unique_lock guard(lock_);
        given_.wait(guard, [this] { return answer_.has_value(); });
        return *answer_;
    }

private:
    std::mutex lock_;
    std::condition_variable given_;
    std::optional<Answer> answer_;
};

} // namespace rz
