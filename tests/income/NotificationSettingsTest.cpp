/*
 * Checks how notification settings travel to and from the setting table, and how quiet hours are
 * parsed, written, tested for membership and turned into a waiting time. Loading falls back to
 * defaults for missing rows and for a failed read, while saving throws on failure and keeps the
 * former values. Quiet hours are held as minutes after local midnight, so 1320 is 22:00 and 480 is
 * 08:00. They become instants only in deferral, with the help of a LocalCalendar.
 */
#include "income/NotificationSettings.h"

#include "ledger/LedgerBooks.h"
#include "records/DatabaseTimestamp.h"

#include <gtest/gtest.h>

namespace rz {
namespace notification_settings_test {

using ledger_books::Books;
using ledger_books::now;

// Dereferences the parse result without a check, so pass well-formed record texts only.
Instant utc(std::string_view text) {
    return *DatabaseTimestamp::fromRecordText(text);
}

// Returns the raw JSON text, so a stored string still has its quotes. Only rows without an entity
// are read.
std::optional<std::string> stored(Books& books, std::string_view key) {
    return books.value<std::string>(
        "SELECT value_json FROM setting WHERE key = ? AND entity_id IS NULL", {std::string(key)});
}

// Writes past NotificationSettings::save, so that a test can store text which save would not
// produce.
void store(Books& books, std::string_view key, std::string_view value) {
    books.sql("INSERT INTO setting (key, entity_id, value_json, updated_at) VALUES (?, NULL, ?, "
              "'2026-11-02T09:15:00Z')",
              {std::string(key), std::string(value)});
}

TEST(NotificationSettings, an_empty_store_loads_the_defaults_and_saving_writes_every_key) {
    Books books;
    const auto loaded = NotificationSettings::load(books.store());
    EXPECT_EQ(loaded, NotificationSettings{});
    EXPECT_TRUE(loaded.master && loaded.review && loaded.sourceError && loaded.period &&
                loaded.overdue && loaded.backup && loaded.details);
    EXPECT_FALSE(loaded.overdueDigest || loaded.sound || loaded.badge || loaded.amounts);
    EXPECT_EQ(loaded.quietHours, (QuietHours{true, 1320, 480}));
    EXPECT_EQ(loaded.reminderDays, 7);

    loaded.save(books.store(), now());
    // Ordering by rowid gives the order of insertion, so the list below fixes the order of the
    // writes as well as the set of keys. A new setting has to be added at its place.
    const auto keys = books.read([](Connection& connection) {
        std::vector<std::string> rows;
        for (const auto& row : connection.fetchAll("SELECT key FROM setting ORDER BY rowid")) {
            rows.push_back(row.get<std::string>("key"));
        }
        return rows;
    });
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "notify.master", "notify.review", "notify.source_error", "notify.period",
                        "notify.overdue", "notify.overdue_digest", "notify.backup", "notify.sound",
                        "notify.badge", "notify.details", "notify.amounts", "notify.quiet_hours",
                        "income.reminder_days"}));
    // Quiet hours are stored as a JSON string with quotes, numbers and booleans as bare values.
    EXPECT_EQ(stored(books, "notify.quiet_hours"), "\"on 22:00-08:00\"");
    EXPECT_EQ(stored(books, "income.reminder_days"), "7");
    EXPECT_EQ(stored(books, "notify.sound"), "false");

    NotificationSettings changed;
    changed.master = false;
    changed.amounts = true;
    // 23 * 60 + 30 = 1410 and 6 * 60 + 15 = 375, which is read back below as 23:30-06:15.
    changed.quietHours = QuietHours{false, 1410, 375};
    changed.reminderDays = 14;
    // The second save meets existing rows, so this also shows that it overwrites them.
    changed.save(books.store(), now(5));
    EXPECT_EQ(NotificationSettings::load(books.store()), changed);
    EXPECT_EQ(stored(books, "notify.quiet_hours"), "\"off 23:30-06:15\"");
}

TEST(NotificationSettings, stored_texts_read_strictly_with_defaults_for_damaged_values) {
    // Each entry stores a single key and leaves the others missing. Empty braces stand for the
    // default QuietHours, which a damaged text has to fall back to.
    const struct {
        const char* key;
        const char* value;
        bool master;
        QuietHours quiet;
        std::int64_t reminder;
    } cases[] = {
        {"notify.master", "true", true, {}, 7},
        {"notify.master", "TRUE", false, {}, 7},
        {"notify.master", "1", false, {}, 7},
        {"notify.master", "\"true\"", false, {}, 7},
        {"notify.master", "", false, {}, 7},
        {"notify.quiet_hours", "\"off 23:30-06:15\"", true, {false, 1410, 375}, 7},
        {"notify.quiet_hours", "off 23:30-06:15", true, {false, 1410, 375}, 7},
        {"notify.quiet_hours", "\"on 22:00\"", true, {}, 7},
        {"notify.quiet_hours", "\"ON 22:00-08:00\"", true, {}, 7},
        {"notify.quiet_hours", "\"on 24:00-08:00\"", true, {}, 7},
        {"notify.quiet_hours", "", true, {}, 7},
        {"notify.quiet_hours", "\"off 22:00-xx-08:00\"", true, {false, 1320, 480}, 7},
        {"income.reminder_days", "14", true, {}, 14},
        {"income.reminder_days", "+14", true, {}, 14},
        {"income.reminder_days", "0", true, {}, 0},
        {"income.reminder_days", "21", true, {}, 7},
        {"income.reminder_days", "-7", true, {}, 7},
        {"income.reminder_days", "7.5", true, {}, 7},
        {"income.reminder_days", "abc", true, {}, 7},
        {"income.reminder_days", " 14", true, {}, 7},
        {"income.reminder_days", "", true, {}, 7},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.key) + " = " + entry.value);
        // New books for each entry, so no earlier value can show through.
        Books books;
        store(books, entry.key, entry.value);
        const auto loaded = NotificationSettings::load(books.store());
        // Only the exact text true reads as true. Another stored text, even an empty one, gives
        // false, although a missing row gives true.
        EXPECT_EQ(loaded.master, entry.master);
        // The JSON quotes may be missing, but the on or off word is case-sensitive and both times
        // must be valid. One bad part drops the whole value, not just that part.
        EXPECT_EQ(loaded.quietHours, entry.quiet);
        // 0 and 14 are accepted, and a plus sign is allowed. 21 is a valid number but not an
        // accepted choice, so it gives 7, as do a leading space and a fraction.
        EXPECT_EQ(loaded.reminderDays, entry.reminder);
    }
}

TEST(NotificationSettings, a_failed_read_gives_defaults_and_a_failed_save_keeps_the_old_values) {
    Books books;
    NotificationSettings quiet;
    quiet.master = false;
    quiet.save(books.store(), now());
    // income.reminder_days is the last key written, so the twelve before it have already gone
    // through when the trigger aborts. They must be rolled back with it.
    books.sql("CREATE TRIGGER refuse_reminder BEFORE INSERT ON setting "
              "WHEN NEW.key = 'income.reminder_days' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    NotificationSettings loud;
    loud.sound = true;
    EXPECT_ANY_THROW(loud.save(books.store(), now(1)));
    // Had the earlier writes stayed, master would read true and sound would be on.
    EXPECT_EQ(NotificationSettings::load(books.store()), quiet);

    // Without its table the read itself fails, and load answers with the defaults instead of
    // throwing.
    books.sql("ALTER TABLE setting RENAME TO setting_elsewhere");
    EXPECT_EQ(NotificationSettings::load(books.store()), NotificationSettings{});
}

TEST(QuietHours, reads_and_writes_clock_texts) {
    EXPECT_EQ(QuietHours::clock(0), "00:00");
    EXPECT_EQ(QuietHours::clock(5), "00:05");
    EXPECT_EQ(QuietHours::clock(480), "08:00");
    EXPECT_EQ(QuietHours::clock(1439), "23:59");
    // clock does not wrap at midnight: 1500 minutes are written as 25:00.
    EXPECT_EQ(QuietHours::clock(1500), "25:00");
    // Pieces between colons that are not numbers are skipped, so 22:xx:00 reads as 22:00. Exactly
    // two numbers must remain, which refuses 12:00:00. Hours end at 23 and minutes at 59. Signs
    // are read, so +8:+5 is 8 * 60 + 5 = 485, while -1:00 is out of range.
    const struct {
        const char* text;
        std::optional<std::int64_t> minutes;
    } clocks[] = {{"08:00", 480}, {"8:0", 480},  {"22:xx:00", 1320}, {"24:00", {}},
                  {"12:60", {}},  {"12", {}},    {"12:00:00", {}},   {"-1:00", {}},
                  {"", {}},       {"+8:+5", 485}};
    for (const auto& entry : clocks) {
        EXPECT_EQ(QuietHours::minutes(entry.text), entry.minutes) << entry.text;
    }
    EXPECT_EQ(QuietHours::fromSetting("  on   22:00-08:00 "), (QuietHours{true, 1320, 480}));
    // The same leniency applies between the dashes: an unreadable middle piece is dropped, but a
    // third readable time refuses the whole text.
    EXPECT_EQ(QuietHours::fromSetting("on 22:00-xx-08:00"), (QuietHours{true, 1320, 480}));
    EXPECT_EQ(QuietHours::fromSetting("on 22:00-07:00-08:00"), std::nullopt);
    EXPECT_EQ(QuietHours::fromSetting("on"), std::nullopt);
    EXPECT_EQ((QuietHours{false, 1410, 375}).setting(), "off 23:30-06:15");
}

TEST(QuietHours, membership_is_half_open_and_may_cross_midnight) {
    // A start later than the end crosses midnight: this window covers 1320 to 1439 and 0 to 479.
    // The afternoon one runs from 13:00 up to, but not including, 15:00.
    const QuietHours night{true, 1320, 480};
    const QuietHours afternoon{true, 780, 900};
    for (const auto& [minute, inNight, inAfternoon] :
         std::vector<std::tuple<std::int64_t, bool, bool>>{{1320, true, false},
                                                           {0, true, false},
                                                           {479, true, false},
                                                           {480, false, false},
                                                           {780, false, true},
                                                           {899, false, true},
                                                           {900, false, false}}) {
        EXPECT_EQ(night.contains(minute), inNight) << minute;
        EXPECT_EQ(afternoon.contains(minute), inAfternoon) << minute;
    }
    for (std::int64_t minute = 0; minute < 1440; minute += 7) {
        EXPECT_FALSE((QuietHours{false, 1320, 480}).contains(minute));
        // Equal start and end make an empty window, not a whole day.
        EXPECT_FALSE((QuietHours{true, 600, 600}).contains(minute));
    }
}

TEST(QuietHours, deferral_ends_at_the_local_clock_time_across_clock_changes) {
    const auto paris = *LocalCalendar::named("Europe/Paris");
    const auto casablanca = *LocalCalendar::named("Africa/Casablanca");
    const QuietHours night{true, 1320, 480};
    const QuietHours afternoon{true, 780, 900};
    // Instants are UTC, windows local. On 28 March 22:30 UTC is 23:30 in Paris, 8 hours 30 minutes
    // before 08:00 by the clock. Adding that span would give 07:00 UTC, which is 09:00 after the
    // change. The end must therefore be found as a local time on its own date: 06:00 UTC.
    const struct {
        const char* name;
        QuietHours hours;
        // Held by reference, so the named calendars are declared before the table and outlive it.
        const LocalCalendar& calendar;
        const char* at;
        // nullopt means that the moment lies outside the quiet hours and nothing waits.
        std::optional<const char*> until;
    } cases[] = {
        {"23:30 waits for next morning", night, paris, "2026-11-02T22:30:00Z",
         "2026-11-03T07:00:00Z"},
        {"03:00 waits for the same morning", night, paris, "2026-11-03T02:00:00Z",
         "2026-11-03T07:00:00Z"},
        {"start is inside", night, paris, "2026-11-02T21:00:00Z", "2026-11-03T07:00:00Z"},
        {"end is outside", night, paris, "2026-11-03T07:00:00Z", std::nullopt},
        {"noon", night, paris, "2026-11-03T11:00:00Z", std::nullopt},
        {"inside an afternoon window", afternoon, paris, "2026-11-03T13:00:00Z",
         "2026-11-03T14:00:00Z"},
        {"at an afternoon window's end", afternoon, paris, "2026-11-03T14:00:00Z", std::nullopt},
        // Clocks go forward at 02:00 on 29 March: 08:00 is 06:00 UTC.
        {"the night before spring forward", night, paris, "2026-03-28T22:30:00Z",
         "2026-03-29T06:00:00Z"},
        {"after spring forward", night, paris, "2026-03-29T01:30:00Z", "2026-03-29T06:00:00Z"},
        // Clocks go back at 03:00 on 25 October: 08:00 is 07:00 UTC.
        {"after fall back", night, paris, "2026-10-25T02:30:00Z", "2026-10-25T07:00:00Z"},
        // Casablanca leaves UTC+1 for UTC on 15 February and returns on 22 March.
        {"after Casablanca's clocks go back", night, casablanca, "2026-02-15T04:00:00Z",
         "2026-02-15T08:00:00Z"},
        {"the night Casablanca's clocks go forward", night, casablanca, "2026-03-21T23:00:00Z",
         "2026-03-22T07:00:00Z"},
        {"UTC", night, LocalCalendar::utc(), "2026-11-02T23:59:00Z", "2026-11-03T08:00:00Z"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        const auto deferral = entry.hours.deferral(utc(entry.at), entry.calendar);
        if (entry.until) {
            // Stops the test here, since the next line dereferences the deferral.
            ASSERT_TRUE(deferral.has_value());
            EXPECT_EQ(DatabaseTimestamp::recordText(*deferral),
                      DatabaseTimestamp::recordText(utc(*entry.until)));
        } else {
            EXPECT_FALSE(deferral.has_value());
        }
    }
    // 02:00 UTC is 03:00 in Paris, inside the window, but a window switched off defers nothing.
    EXPECT_FALSE((QuietHours{false, 1320, 480}).deferral(utc("2026-11-03T02:00:00Z"), paris));
    EXPECT_EQ(LocalCalendar::named("Mars/Olympus"), std::nullopt);
}

} // namespace notification_settings_test
} // namespace rz
