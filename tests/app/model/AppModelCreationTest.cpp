#include "model/AppModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace rz {
namespace app_model_creation_test {

AppServices servicesWith(std::shared_ptr<Preferences> preferences) {
    AppServices services;
    services.clock = std::make_shared<FixedClock>(Instant(std::chrono::seconds(1'790'000'000)));
    services.preferences = std::move(preferences);
    return services;
}

TEST(AppModelCreation, StartsWithoutAStoreOnTheReviewSection) {
    AppModel model(servicesWith(std::make_shared<MemoryPreferences>()));
    EXPECT_EQ(model.store(), nullptr);
    EXPECT_EQ(model.launch(), Launch::ready());
    EXPECT_EQ(model.section(), Section::review);
    EXPECT_EQ(model.profile(), Profile::owner());
    EXPECT_TRUE(model.review().empty());
    EXPECT_EQ(model.statisticsSpan(), StatisticsSpan::last12);
    EXPECT_EQ(model.pausedUntil(), Instant::min());
}

} // namespace app_model_creation_test
} // namespace rz
