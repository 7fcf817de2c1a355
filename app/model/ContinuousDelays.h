#pragma once

#include "model/SearchTyping.h"

#include <chrono>
#include <functional>
#include <memory>

namespace rz {

// Runs calls on the main thread after a delay on the boot-time clock, which
// keeps counting while this computer sleeps: something a person is told
// will go away by itself after a while is gone on waking when that while has
// passed, however long the computer slept. Without a boot-time timer it
// waits on the event loop's timers instead.
class ContinuousDelayedCalls final : public DelayedCalls {
public:
    std::unique_ptr<PendingCall> after(std::chrono::milliseconds delay,
                                       std::function<void()> call) override;
};

} // namespace rz
