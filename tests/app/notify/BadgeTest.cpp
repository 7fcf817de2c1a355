#include "notify/Badge.h"

#include "BadgeListener.h"
#include "app/model/SampleModel.h"
#include "app/support/DbusMockBus.h"

#include <gtest/gtest.h>

namespace rz {
namespace badge_test {

using badge_listener::LauncherListener;

TEST(BadgeTest, TheCountFollowsTheBadgeSwitchAlone) {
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
    sample_model::SampleModel sample;
    const auto waiting = static_cast<qlonglong>(sample.model.review().size());
    ASSERT_GT(waiting, 0);

    auto settings = sample.model.notifications();
    settings.badge = true;
    settings.master = false;
    sample.model.setNotifications(settings);
    badge.apply(sample.model);
    auto update = listener.next();
    ASSERT_TRUE(update);
    EXPECT_EQ(update->first, QStringLiteral("application://test.desktop"));
    EXPECT_EQ(listener.updates.size(), 0);
    EXPECT_EQ(update->second.value(QStringLiteral("count")).toLongLong(), waiting);
    EXPECT_EQ(update->second.value(QStringLiteral("count-visible")), QVariant(true));

    settings.badge = false;
    sample.model.setNotifications(settings);
    badge.apply(sample.model);
    update = listener.next();
    ASSERT_TRUE(update);
    EXPECT_EQ(update->second.value(QStringLiteral("count-visible")), QVariant(false));
}

} // namespace badge_test
} // namespace rz
