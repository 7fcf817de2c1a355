/*
 * Tries the notification pane's two halves: changed(), which turns a field name and a value into
 * new settings or refuses, and the lists of choices the pane offers. values() serves as the common
 * form in which settings are compared.
 */
#include "Shell/NotificationsPane.h"

#include <gtest/gtest.h>

namespace rz {
namespace {

TEST(NotificationsPane, EachFieldChangesOnlyItselfAndWrongValuesChangeNothing) {
    // Never altered, so every row starts from the same defaults and no change carries over into
    // the next.
    const NotificationSettings stored;
    struct Case {
        const char* field;
        QVariant value;
        bool accepted;
    };
    // The value's type must fit the field: reminderDays takes 14 and 0 but neither true nor the
    // text 14, and master refuses the number 1.
    const std::vector<Case> cases{
        {"master", false, true},       {"overdueDigest", true, true}, {"quietOn", false, true},
        {"reminderDays", 14, true},    {"reminderDays", 0, true},     {"quietStart", 1320, true},
        {"quietEnd", 480, true},       {"master", 1, false},          {"reminderDays", true, false},
        {"reminderDays", QStringLiteral("14"), false}, {"unknown", true, false},
    };
    for (const Case& c : cases) {
        const auto changed =
            notifications_pane::changed(stored, QString::fromLatin1(c.field), c.value);
        ASSERT_EQ(changed.has_value(), c.accepted) << c.field;
        if (!changed)
            continue;
        // Starting from the stored values and replacing one key proves that the other fields
        // stayed as they were.
        QVariantMap expected = notifications_pane::values(stored);
        // Numbers are widened to 64 bits, while a bool stays a bool.
        expected[QString::fromLatin1(c.field)] =
            c.value.typeId() == QMetaType::Bool ? c.value : QVariant(c.value.toLongLong());
        EXPECT_EQ(notifications_pane::values(*changed), expected) << c.field;
    }
}

TEST(NotificationsPane, RemindersAndQuietHoursOfferTheirChoicesInOrder) {
    const QVariantList reminders = notifications_pane::reminderOptions();
    ASSERT_EQ(reminders.size(), 3);
    EXPECT_EQ(reminders[0].toMap()[QStringLiteral("label")].toString(), QStringLiteral("Every 7 days"));
    EXPECT_EQ(reminders[1].toMap()[QStringLiteral("value")].toLongLong(), 14);
    EXPECT_EQ(reminders[2].toMap()[QStringLiteral("label")].toString(),
              QStringLiteral("Only when it becomes overdue"));
    const QVariantList hours = notifications_pane::hourOptions();
    ASSERT_EQ(hours.size(), 48);
    EXPECT_EQ(hours[0].toMap()[QStringLiteral("label")].toString(), QStringLiteral("00:00"));
    // Half-hour steps counted in minutes from midnight: 44 × 30 = 1320, which is 22:00, and the
    // last, 47 × 30 = 1410, is 23:30.
    EXPECT_EQ(hours[44].toMap()[QStringLiteral("value")].toLongLong(), 1320);
    EXPECT_EQ(hours[47].toMap()[QStringLiteral("label")].toString(), QStringLiteral("23:30"));
}

} // namespace
} // namespace rz
