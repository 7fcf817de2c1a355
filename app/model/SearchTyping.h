#pragma once

#include "search/Search.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// A call waiting to run once on the main thread.
class PendingCall {
public:
    virtual ~PendingCall() = default;
    // After this the call never runs; harmless once it has run.
    virtual void cancel() = 0;
};

// Runs calls on the main thread after a delay on a monotonic clock. Tests
// hand in a fake whose time they move by hand.
class DelayedCalls {
public:
    virtual ~DelayedCalls() = default;
    virtual std::unique_ptr<PendingCall> after(std::chrono::milliseconds delay,
                                               std::function<void()> call) = 0;
};

// The main thread's event loop's timers.
class QtDelayedCalls final : public DelayedCalls {
public:
    std::unique_ptr<PendingCall> after(std::chrono::milliseconds delay,
                                       std::function<void()> call) override;
};

// The search text with the spaces (any Unicode space separator) and tabs at
// both ends cut off; line breaks stay.
std::string trimmedSearch(std::string_view text);

// The snippet of each hit that has one, by document; the first hit of a
// document found twice gives it.
std::map<std::string, std::string> searchSnippets(const std::vector<Search::Hit>& hits);

// The pause after the last keystroke before a typed search runs: each change
// of the text cancels the search still waiting and waits anew.
class SearchTyping {
public:
    static constexpr std::chrono::milliseconds delay{180};

    explicit SearchTyping(std::shared_ptr<DelayedCalls> delays);

    // The text changed to `text`. Nothing waits when `text` is exactly the
    // last searched text; otherwise `search` runs after the pause unless the
    // text changes again or `cancel` comes first.
    void typed(const std::string& text, const std::optional<std::string>& searchedText,
               std::function<void()> search);
    // Drops the waiting search, if any.
    void cancel();
    // Waits on `delays` from now on; a search waiting is dropped.
    void setDelays(std::shared_ptr<DelayedCalls> delays);
    bool waiting() const { return pending_ != nullptr; }

private:
    std::shared_ptr<DelayedCalls> delays_;
    std::unique_ptr<PendingCall> pending_;
};

// Which search a background count belongs to: its answer stands only while
// the same text is the one searched, with the same choice of rejected ones.
struct SearchCountTicket {
    std::optional<std::string> searchedText;
    bool includeRejected = false;

    bool stillCurrent(const std::optional<std::string>& searched, bool includingRejected) const {
        return searched == searchedText && includingRejected == includeRejected;
    }
};

} // namespace rz
