#include "model/ContinuousDelays.h"

#include "BootTimeTimers.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace continuous_delays_test {

using namespace std::chrono_literals;

// Lets the event loop delete what was handed to it.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TEST(ContinuousDelayedCalls, RunsOnceAfterItsDelayOnTheBootTimeClock) {
    const int before = boot_time_timers::count();
    ContinuousDelayedCalls delays;
    int runs = 0;
    const auto pending = delays.after(60ms, [&runs] { ++runs; });
    EXPECT_EQ(boot_time_timers::count(), before + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(QTest::qWaitFor([&runs] { return runs > 0; }, 20'000));
    QTest::qWait(100);
    EXPECT_EQ(runs, 1);
    // Cancelling after the run is harmless, and the timer is gone.
    pending->cancel();
    settle();
    EXPECT_EQ(boot_time_timers::count(), before);
}

TEST(ContinuousDelayedCalls, ACancelledOrDroppedCallNeverRuns) {
    const int before = boot_time_timers::count();
    ContinuousDelayedCalls delays;
    int runs = 0;
    auto cancelled = delays.after(20ms, [&runs] { ++runs; });
    auto dropped = delays.after(20ms, [&runs] { ++runs; });
    const auto zero = delays.after(0ms, [&runs] { runs += 10; });
    cancelled->cancel();
    dropped.reset();
    // A later call that does run: by then the earlier ones were due long ago.
    bool later = false;
    const auto sentinel = delays.after(100ms, [&later] { later = true; });
    EXPECT_TRUE(QTest::qWaitFor([&later] { return later; }, 20'000));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 10);
    settle();
    EXPECT_EQ(boot_time_timers::count(), before);
}

} // namespace continuous_delays_test
} // namespace rz
