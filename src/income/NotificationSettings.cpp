/*
 * Turns the notice settings and the quiet hours into text values in the store and back, and works
 * out how long a notice has to wait. Saving formats the window with setting() and puts quotes
 * around it; loading strips the quotes and parses with fromSetting(), which splits at the space,
 * the dash and the colon in turn. A text that does not parse comes back as none, and load() then
 * uses the default window. deferral() first asks contains() whether the moment is inside the
 * window, and only then looks for its end.
 */
#include "income/NotificationSettings.h"

#include "store/Store.h"

#include <charconv>
#include <exception>
#include <fmt/format.h>
#include <vector>

namespace rz {
namespace {

// A whole decimal integer with an optional leading sign; none for anything
// else, spaces included, and for a value beyond 64 bits.
std::optional<std::int64_t> wholeInteger(std::string_view text) {
    // std::from_chars takes a minus sign but no plus, so the plus is removed here. "+-5" has to be
    // refused at once, or the rest would be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12a" gives 12 with `end` before
    // the "a"; comparing `end` with the end of the text refuses it.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Empty pieces are dropped, so repeated or outer separators make no difference. The pieces point
// into the caller's text, which must outlive them.
std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    while (true) {
        const auto at = text.find(separator);
        const auto piece = text.substr(0, at);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        if (at == std::string_view::npos) {
            return pieces;
        }
        text.remove_prefix(at + 1);
    }
}

// These names are what finds a stored value again: after a rename, load() would miss the old value
// and use the default.
constexpr std::string_view masterKey = "notify.master";
constexpr std::string_view reviewKey = "notify.review";
constexpr std::string_view sourceErrorKey = "notify.source_error";
constexpr std::string_view periodKey = "notify.period";
constexpr std::string_view overdueKey = "notify.overdue";
constexpr std::string_view overdueDigestKey = "notify.overdue_digest";
constexpr std::string_view backupKey = "notify.backup";
constexpr std::string_view soundKey = "notify.sound";
constexpr std::string_view badgeKey = "notify.badge";
constexpr std::string_view detailsKey = "notify.details";
constexpr std::string_view amountsKey = "notify.amounts";
constexpr std::string_view quietHoursKey = "notify.quiet_hours";
constexpr std::string_view reminderDaysKey = "income.reminder_days";

// The switches in the order they are stored.
constexpr std::array<std::pair<std::string_view, bool NotificationSettings::*>, 11> switches{{
    {masterKey, &NotificationSettings::master},
    {reviewKey, &NotificationSettings::review},
    {sourceErrorKey, &NotificationSettings::sourceError},
    {periodKey, &NotificationSettings::period},
    {overdueKey, &NotificationSettings::overdue},
    {overdueDigestKey, &NotificationSettings::overdueDigest},
    {backupKey, &NotificationSettings::backup},
    {soundKey, &NotificationSettings::sound},
    {badgeKey, &NotificationSettings::badge},
    {detailsKey, &NotificationSettings::details},
    {amountsKey, &NotificationSettings::amounts},
}};

} // namespace

std::string QuietHours::clock(std::int64_t minutes) {
    return fmt::format("{:02}:{:02}", minutes / 60, minutes % 60);
}

std::optional<std::int64_t> QuietHours::minutes(std::string_view text) {
    std::vector<std::int64_t> numbers;
    for (const auto piece : nonEmptyPieces(text, ':')) {
        if (const auto number = wholeInteger(piece)) {
            numbers.push_back(*number);
        }
    }
    // Both ranges are checked before the sum, so the result lies between 0 and 1439: "22:00" gives
    // 22 * 60 + 0 = 1320.
    if (numbers.size() != 2 || numbers[0] < 0 || numbers[0] > 23 || numbers[1] < 0 ||
        numbers[1] > 59) {
        return std::nullopt;
    }
    return numbers[0] * 60 + numbers[1];
}

std::optional<QuietHours> QuietHours::fromSetting(std::string_view text) {
    const auto pieces = nonEmptyPieces(text, ' ');
    if (pieces.size() != 2 || (pieces[0] != "on" && pieces[0] != "off")) {
        return std::nullopt;
    }
    std::vector<std::int64_t> times;
    for (const auto piece : nonEmptyPieces(pieces[1], '-')) {
        if (const auto minute = minutes(piece)) {
            times.push_back(*minute);
        }
    }
    if (times.size() != 2) {
        return std::nullopt;
    }
    return QuietHours{pieces[0] == "on", times[0], times[1]};
}

// Must stay readable by fromSetting(): the default window gives "on 22:00-08:00", which parses
// back to 1320 and 480.
std::string QuietHours::setting() const {
    return std::string(on ? "on" : "off") + " " + clock(start) + "-" + clock(end);
}

bool QuietHours::contains(std::int64_t minute) const {
    if (!on || start == end) {
        return false;
    }
    if (start < end) {
        return start <= minute && minute < end;
    }
    // The window runs over midnight, so either side of it is enough. From 1320 to 480, 23:00
    // (1380) and 01:00 (60) are inside, while 08:00 (480) and noon (720) are outside.
    return minute >= start || minute < end;
}

std::optional<Instant> QuietHours::deferral(Instant instant, const LocalCalendar& calendar) const {
    // When the calendar gives no minute, the moment is taken as midnight, which is inside the
    // default window.
    if (!contains(calendar.minuteOfDay(instant).value_or(0))) {
        return std::nullopt;
    }
    // The end is a time on the local clock: on a day whose clocks change it
    // still ends at the time the user chose, not an hour early or late.
    std::optional<Instant> ending;
    if (const auto today = calendar.day(instant)) {
        ending = calendar.at(*today, end);
        // When the calendar has no instant for that clock time on this day, the end is counted as
        // minutes elapsed since the start of the day.
        if (!ending) {
            if (const auto midnight = calendar.startOfDay(*today)) {
                ending = *midnight + std::chrono::minutes(end);
            }
        }
    }
    // Without any end to wait for, the given instant is returned, so the notice is not held back.
    if (!ending) {
        return instant;
    }
    // Inside the default window at 01:00, today's 08:00 is still ahead and is the answer. At 23:00
    // it has passed, so the end is moved on by one day.
    if (*ending > instant) {
        return ending;
    }
    return calendar.addingDays(*ending, 1).value_or(instant);
}

NotificationSettings NotificationSettings::load(Store& store) {
    try {
        return store.writer().read([](Connection& connection) {
            NotificationSettings settings;
            for (const auto& [key, field] : switches) {
                // A key that is not stored leaves the field at the default from its declaration.
                if (const auto value = Store::setting(key, std::nullopt, connection)) {
                    settings.*field = *value == "true";
                }
            }
            if (const auto value = Store::setting(quietHoursKey, std::nullopt, connection)) {
                std::string_view text = *value;
                // save() puts quotes around this value, and fromSetting() would not recognise "on"
                // with a quote in front of it. A value stored without quotes is read as well.
                while (!text.empty() && text.front() == '"') {
                    text.remove_prefix(1);
                }
                while (!text.empty() && text.back() == '"') {
                    text.remove_suffix(1);
                }
                // A damaged value never switches quiet hours off.
                settings.quietHours = QuietHours::fromSetting(text).value_or(QuietHours{});
            }
            if (const auto value = Store::setting(reminderDaysKey, std::nullopt, connection)) {
                const auto days = wholeInteger(*value);
                // Only the values in reminderChoices are taken; another number, such as 10, leaves
                // the default of 7 days.
                if (days && (*days == 7 || *days == 14 || *days == 0)) {
                    settings.reminderDays = *days;
                }
            }
            return settings;
        });
    } catch (const std::exception&) {
        // Defaults as a whole rather than a mixture with a failed read.
        return NotificationSettings{};
    }
}

void NotificationSettings::save(Store& store, Instant now) const {
    store.writer().write([&](Connection& connection) {
        for (const auto& [key, field] : switches) {
            Store::setSetting(key, this->*field ? "true" : "false", std::nullopt, now, connection);
        }
        // The quotes are part of the stored value, and load() removes them before parsing.
        Store::setSetting(quietHoursKey, "\"" + quietHours.setting() + "\"", std::nullopt, now,
                          connection);
        Store::setSetting(reminderDaysKey, std::to_string(reminderDays), std::nullopt, now,
                          connection);
    });
}

} // namespace rz
