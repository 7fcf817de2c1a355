#pragma once

#include "core/Instant.h"
#include "income/LocalCalendar.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

class Store;

// A daily window in minutes after midnight during which notices wait. Half
// open: `start` is inside, `end` outside; a start after the end runs over
// midnight, a start equal to the end is empty.
struct QuietHours {
    bool on = true;
    std::int64_t start = 1320;
    std::int64_t end = 480;

    // Reads the stored form, "on 22:00-08:00" or "off 23:30-06:15"; none for
    // any other text.
    static std::optional<QuietHours> fromSetting(std::string_view text);
    // The stored form.
    std::string setting() const;

    // "hh:mm"; hours past 23 are not clamped.
    static std::string clock(std::int64_t minutes);
    // Minutes after midnight of "h:m" (hours 0 to 23, minutes 0 to 59); none
    // otherwise.
    static std::optional<std::int64_t> minutes(std::string_view text);

    bool contains(std::int64_t minute) const;
    // When a notice about to be shown at `instant` may be shown instead: the
    // next end of the window on the local clock, or none when it may be
    // shown now.
    std::optional<Instant> deferral(Instant instant, const LocalCalendar& calendar) const;

    bool operator==(const QuietHours&) const = default;
};

// Which notices the application raises and what they may show. Kept as
// store-wide settings; loading never fails.
struct NotificationSettings {
    bool master = true;
    bool review = true;
    bool sourceError = true;
    bool period = true;
    bool overdue = true;
    bool overdueDigest = false;
    bool backup = true;
    bool sound = false;
    bool badge = false;
    bool details = true;
    bool amounts = false;
    QuietHours quietHours;
    // Days between two reminders of an unpaid issued invoice; 0 for none
    // after the first.
    std::int64_t reminderDays = 7;

    static constexpr std::array<std::int64_t, 3> reminderChoices{7, 14, 0};

    // The stored settings, a missing or damaged value by its default; all
    // defaults when the store cannot be read.
    static NotificationSettings load(Store& store);
    // Writes every key in one write transaction; throws the store's error
    // and then leaves the stored settings as they were.
    void save(Store& store, Instant now) const;

    bool operator==(const NotificationSettings&) const = default;
};

} // namespace rz
