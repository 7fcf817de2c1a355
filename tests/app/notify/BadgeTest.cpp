/*
 * Checks the number on the launcher icon, first as a plain function of the settings and then as
 * the signal that leaves on a private D-Bus. The bus tests put a second connection on the same bus
 * and assert what it hears, so they see what another program would see. The listener has to
 * subscribe before the first redraw, because D-Bus does not repeat a signal to a late subscriber.
 * The last test joins the chain: the model calls its routines, these redraw the badge, and the
 * listener hears the result.
 */
#include "notify/Badge.h"

#include "BadgeListener.h"
#include "ModelNoticesRecorder.h"
#include "Settings/SettingsFacet.h"
#include "app/model/SampleModel.h"
#include "app/support/DbusMockBus.h"
#include "notify/ModelNotices.h"

#include <gtest/gtest.h>

namespace rz {
namespace badge_test {

using badge_listener::LauncherListener;

TEST(BadgeTest, TheCountFollowsTheBadgeSwitchAlone) {
    // The two switches are set against each other: with `badge` on and `master` off 99 stays 99,
    // and with them swapped 12 becomes 0. A count that also followed `master` would fail both
    // halves.
    NotificationSettings settings;
    settings.badge = true;
    settings.master = false;
    EXPECT_EQ(Badge::count(settings, 0), 0);
    EXPECT_EQ(Badge::count(settings, 99), 99);
    EXPECT_EQ(Badge::count(settings, 100), 100);
    settings.badge = false;
    settings.master = true;
    EXPECT_EQ(Badge::count(settings, 12), 0);
}

TEST(BadgeTest, TheLauncherEntryShowsTheCountAndHidesZeroOnABus) {
    testing::DbusMockBus bus;
    ASSERT_TRUE(bus.running());
    LauncherListener listener(bus.address());
    ASSERT_TRUE(listener.subscribed);
    Badge badge(bus.connection());

    ASSERT_TRUE(badge.show(7));
    auto update = listener.next();
    ASSERT_TRUE(update);
    EXPECT_EQ(update->first, QStringLiteral("application://rizozazez-zudur.desktop"));
    // toLongLong would convert a narrower number as well, so the type that travelled is checked
    // apart from the value.
    EXPECT_EQ(update->second.value(QStringLiteral("count")).userType(), QMetaType::LongLong);
    EXPECT_EQ(update->second.value(QStringLiteral("count")).toLongLong(), 7);
    EXPECT_EQ(update->second.value(QStringLiteral("count-visible")), QVariant(true));
    EXPECT_EQ(listener.updates.size(), 0);

    ASSERT_TRUE(badge.show(0));
    update = listener.next();
    ASSERT_TRUE(update);
    EXPECT_EQ(update->second.value(QStringLiteral("count")).toLongLong(), 0);
    EXPECT_EQ(update->second.value(QStringLiteral("count-visible")), QVariant(false));
}

TEST(BadgeTest, TheModelsReviewQueueIsShownOnlyWhileTheBadgeIsOnOnABus) {
    testing::DbusMockBus bus;
    ASSERT_TRUE(bus.running());
    LauncherListener listener(bus.address());
    ASSERT_TRUE(listener.subscribed);
    Badge badge(bus.connection(), QStringLiteral("application://test.desktop"),
                QStringLiteral("/test/Badge"));
    notice_recorder::RecordingPoster poster;
    ModelNotices notices(poster, true);

    // The model redraws the badge through its store routines on every
    // reload and after the notification settings are saved.
    Interface::setLocale([] { return std::string("en"); });
    ::rz::testing::TemporaryFolder folder;
    auto services = sample_model::servicesIn(folder.path(),
                                             std::make_shared<FixedClock>(StonebayOctober::now()));
    services.routines = std::make_shared<NoticeRoutines>(notices, &badge);
    AppModel model(std::move(services));
    std::filesystem::create_directories(folder.path() / "Sample store");
    model.openSample(false);
    const auto waiting = static_cast<qlonglong>(model.review().size());
    // With nothing waiting, a badge switched on would be hidden as zero is, and could not be told
    // from one switched off.
    ASSERT_GT(waiting, 0);
    ASSERT_FALSE(model.settingsPane().notifications().badge);
    const auto visible = [](const LauncherListener::Update& update, bool shown) {
        return update.second.value(QStringLiteral("count-visible")) == QVariant(shown);
    };
    auto update = listener.latestOnce(
        [&](const LauncherListener::Update& shown) { return visible(shown, false); });
    ASSERT_TRUE(update);
    EXPECT_EQ(update->first, QStringLiteral("application://test.desktop"));
    EXPECT_EQ(update->second.value(QStringLiteral("count-visible")), QVariant(false));

    auto settings = model.settingsPane().notifications();
    settings.badge = true;
    settings.master = false;
    model.settingsPane().saveNotifications(settings);
    // The count is part of the condition, so a redraw that is visible but still carries another
    // number is passed over.
    update = listener.latestOnce([&](const LauncherListener::Update& shown) {
        return visible(shown, true) &&
               shown.second.value(QStringLiteral("count")).toLongLong() == waiting;
    });
    ASSERT_TRUE(update);
    EXPECT_EQ(update->second.value(QStringLiteral("count")).toLongLong(), waiting);
    EXPECT_EQ(update->second.value(QStringLiteral("count-visible")), QVariant(true));
    Interface::setLocale(nullptr);
}

} // namespace badge_test
} // namespace rz
