/*
 * Checks which paths count as an installed program, using a folder tree built for the test, and
 * that event loop alarms run once when due and not at all once let go.
 */
#include "notify/NotifierAppBundle.h"

#include "notify/NotifierTimers.h"
#include "support/TemporaryFolder.h"

#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace rz {
namespace notifier_app_bundle_test {

// Makes the missing parent folders first, as an ofstream cannot create them.
void touch(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(NotifierAppBundle, OnlyAProgramInBinBesideItsDesktopEntryRunsInstalled) {
    testing::TemporaryFolder root;
    const auto prefix = root.path() / "usr";
    touch(prefix / "bin" / "rizozazez-zudur");
    touch(root.path() / "build" / "app" / "rizozazez-zudur");
    // In a bin folder but without a desktop entry beside it, so it fails on the second condition
    // alone.
    touch(root.path() / "bare" / "bin" / "rizozazez-zudur");
    touch(prefix / "share" / "applications" / "rizozazez-zudur.desktop");
    std::filesystem::create_directory_symlink(prefix / "bin", root.path() / "linked");

    EXPECT_TRUE(AppBundle::runsInstalled(prefix / "bin" / "rizozazez-zudur"));
    // A link to the installed program is that program.
    EXPECT_TRUE(AppBundle::runsInstalled(root.path() / "linked" / "rizozazez-zudur"));
    EXPECT_FALSE(AppBundle::runsInstalled(root.path() / "build" / "app" / "rizozazez-zudur"));
    EXPECT_FALSE(AppBundle::runsInstalled(root.path() / "bare" / "bin" / "rizozazez-zudur"));
    EXPECT_FALSE(AppBundle::runsInstalled(prefix / "bin" / "missing"));
    // The test program itself runs from the build folder.
    EXPECT_FALSE(AppBundle::isBundled());
}

TEST(NotifierAppBundle, EventLoopAlarmsRunOnceWhenDueAndNeverOnceLetGo) {
    auto clock = std::make_shared<SystemClock>();
    QtNotifierTimers timers(clock);
    int due = 0;
    int dropped = 0;
    // The alarm lives as long as the returned handle, so the handle has to be kept until it fires.
    auto alarm = timers.at(clock->now() + std::chrono::milliseconds(30), [&] { ++due; });
    auto letGo = timers.at(clock->now() + std::chrono::milliseconds(10), [&] { ++dropped; });
    // Let go before the event loop runs, so the alarm due at 10 ms has had no chance to fire.
    letGo.reset();
    (void)QTest::qWaitFor([&] { return due == 1; }, 20'000);
    EXPECT_EQ(due, 1);
    // Leaves time for a second run to show up, if there were one.
    QTest::qWait(50);
    EXPECT_EQ(due, 1);
    EXPECT_EQ(dropped, 0);
}

} // namespace notifier_app_bundle_test
} // namespace rz
