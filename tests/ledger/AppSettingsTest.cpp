/*
 * Drives AppSettings through load and save against a real store and checks what comes back. A load
 * turns stored texts into typed fields and falls back per field when a text is not acceptable,
 * while a save writes the fields as rows of the active business, or as store-wide rows when there
 * is none. The day auto-approval began is the one value that save decides itself, from the day
 * passed to it and what is already stored. The training wheels period is then worked out from that
 * day, so several tests save and load in a fixed sequence of dates.
 */
#include "ledger/AppSettings.h"

#include "LedgerBooks.h"
#include "records/DatabaseError.h"

#include <gtest/gtest.h>

namespace rz {
namespace app_settings_test {

using ledger_books::Books;
using ledger_books::day;
using ledger_books::now;

// Besides the listed defaults, this pins that trainingWheelsUntil gives no day while auto-approval
// is off. The sync choices include 0, so a stored 0 is a real choice and must not be mistaken for
// a missing value.
TEST(AppSettings, an_empty_store_reads_the_defaults) {
    const auto store = Store::inMemory();
    const AppSettings settings = AppSettings::load(*store);
    EXPECT_EQ(settings, AppSettings{});
    EXPECT_EQ(settings.syncMinutes, 15);
    EXPECT_EQ(settings.exportPreset, "generic");
    EXPECT_TRUE(settings.includeXLSX);
    EXPECT_EQ(settings.timestampAuthority, "DigiCert");
    EXPECT_FALSE(settings.autoApprove);
    EXPECT_EQ(settings.autoApproveThreshold, 95);
    EXPECT_EQ(settings.backupCadence, "daily");
    EXPECT_EQ(settings.defaultLock, 2);
    EXPECT_FALSE(settings.trainingWheelsUntil());
    EXPECT_EQ(AppSettings::syncChoices, (std::array<std::int64_t, 5>{5, 15, 30, 60, 0}));
}

// The rows are written as raw text, past save, so load alone has to judge them. The threshold
// takes 80 to 100: 79 and 101 both fall back to 95, as does the fraction 90.5. Sync minutes must
// be one of syncChoices, so 10 becomes 15, and a quoted "30" is text rather than a number and
// becomes 15 too. The lock falls back to 2 for 0, 4, negatives and a number too long for 64 bits.
TEST(AppSettings, stored_texts_are_validated_as_they_are_read) {
    const struct {
        std::string key;
        std::string stored;
        // Tells whether the one field under test came out right; the other fields are not looked
        // at.
        std::function<bool(const AppSettings&)> holds;
    } cases[] = {
        {"review.auto_threshold", "79", [](const auto& s) { return s.autoApproveThreshold == 95; }},
        {"review.auto_threshold", "101",
         [](const auto& s) { return s.autoApproveThreshold == 95; }},
        {"review.auto_threshold", "80", [](const auto& s) { return s.autoApproveThreshold == 80; }},
        {"review.auto_threshold", "+100",
         [](const auto& s) { return s.autoApproveThreshold == 100; }},
        {"review.auto_threshold", "90.5",
         [](const auto& s) { return s.autoApproveThreshold == 95; }},
        {"sources.sync_minutes", "10", [](const auto& s) { return s.syncMinutes == 15; }},
        {"sources.sync_minutes", "0", [](const auto& s) { return s.syncMinutes == 0; }},
        {"sources.sync_minutes", "60", [](const auto& s) { return s.syncMinutes == 60; }},
        {"sources.sync_minutes", "\"30\"", [](const auto& s) { return s.syncMinutes == 15; }},
        {"signing.lock", "0", [](const auto& s) { return s.defaultLock == 2; }},
        {"signing.lock", "4", [](const auto& s) { return s.defaultLock == 2; }},
        {"signing.lock", "-3", [](const auto& s) { return s.defaultLock == 2; }},
        {"signing.lock", "3", [](const auto& s) { return s.defaultLock == 3; }},
        {"signing.lock", "99999999999999999999", [](const auto& s) { return s.defaultLock == 2; }},
        // A yes/no that is not exactly "true" is no, not the default.
        {"export.include_xlsx", "yes", [](const auto& s) { return !s.includeXLSX; }},
        {"export.include_xlsx", "TRUE", [](const auto& s) { return !s.includeXLSX; }},
        {"rules.suggest", "true", [](const auto& s) { return s.suggestRules; }},
        {"review.auto_since", "\"2025-02-30\"", [](const auto& s) { return !s.autoApproveSince; }},
        {"review.auto_since", "\"2025-02-28\"",
         [](const auto& s) { return s.autoApproveSince == day("2025-02-28"); }},
        {"export.preset", "\"Cabinet \\\"Nord\\\"\"",
         [](const auto& s) { return s.exportPreset == "Cabinet \"Nord\""; }},
        // Text kept between bare quotes by hand is read as that text.
        {"backup.cadence", "\"after_sync\"",
         [](const auto& s) { return s.backupCadence == "after_sync"; }},
        {"signing.tsa", "\"Sectigo \"Qualified\"\"",
         [](const auto& s) { return s.timestampAuthority == "Sectigo \"Qualified"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.stored);
        // A new store for each row, since several rows write the same key and a fallback must not
        // be hidden by a value left from the row before.
        Books books;
        books.setting(c.key, c.stored);
        EXPECT_TRUE(c.holds(AppSettings::load(books.store())));
    }
}

TEST(AppSettings, every_field_survives_a_save_and_a_load) {
    Books books;
    // The day auto-approval began is left unset here on purpose, because save fills it in from the
    // day it is given.
    AppSettings settings;
    settings.syncMinutes = 0;
    settings.exportPreset = "Expert-comptable";
    settings.includeXLSX = false;
    settings.includeOriginals = false;
    settings.timestampAuthority = "Other TSA";
    settings.autoApprove = true;
    settings.autoApproveThreshold = 88;
    settings.trainingWheels = false;
    settings.suggestRules = false;
    settings.fetchRates = false;
    // Quotes, a backslash and non-ASCII letters come back exactly.
    settings.backupFolder = R"(/media/Sauvegardes "Nord"\2025/été)";
    settings.backupCadence = "manual";
    settings.defaultLock = 3;
    settings.lookupMailServers = false;
    settings.save(books.store(), now(), day("2026-11-02"));

    // The loaded value differs from the saved one in a single field, the stamped day 2026-11-02.
    AppSettings expected = settings;
    expected.autoApproveSince = day("2026-11-02");
    EXPECT_EQ(AppSettings::load(books.store()), expected);
    EXPECT_EQ(
        books.value<std::string>("SELECT value_json FROM setting WHERE key = 'backup.folder'"),
        R"("/media/Sauvegardes \"Nord\"\\2025/été")");
    // Fourteen fields set above plus the stamped day make fifteen rows, so a new persisted field
    // changes this count.
    EXPECT_EQ(books.value<std::int64_t>("SELECT count(*) FROM setting WHERE entity_id = ?",
                                        {books.entity}),
              15);
}

TEST(AppSettings, switching_auto_approval_on_stamps_the_day_once) {
    Books books;
    AppSettings settings;
    settings.autoApprove = true;
    // No day is stored yet, so turning auto-approval on takes the day passed to save.
    settings.save(books.store(), now(), day("2025-03-20"));
    EXPECT_EQ(AppSettings::load(books.store()).autoApproveSince, day("2025-03-20"));

    // Saved again while on: the day stays, whatever the value carries.
    settings.autoApproveSince = day("2020-01-01");
    // Two other days compete here, 2020-01-01 in the value and 2025-03-30 as the day of saving.
    // Neither replaces the stored 2025-03-20, so save must look at the stored state and not only
    // at its own fields.
    settings.save(books.store(), now(86400 * 10), day("2025-03-30"));
    const auto stillOn = AppSettings::load(books.store());
    EXPECT_EQ(stillOn.autoApproveSince, day("2025-03-20"));
    // Training wheels run through the last day of the stamped month, that day included: 31 March
    // is still in, 1 April is out.
    EXPECT_EQ(stillOn.trainingWheelsUntil(), day("2025-03-31"));
    EXPECT_TRUE(stillOn.inTrainingWheels(day("2025-03-31")));
    EXPECT_FALSE(stillOn.inTrainingWheels(day("2025-04-01")));

    // Off keeps the day; on again restarts training wheels from the new day.
    settings.autoApprove = false;
    // The kept day has no effect while off: trainingWheelsUntil is empty although autoApproveSince
    // still holds 20 March.
    settings.save(books.store(), now(), day("2025-04-02"));
    const auto off = AppSettings::load(books.store());
    EXPECT_EQ(off.autoApproveSince, day("2025-03-20"));
    EXPECT_FALSE(off.trainingWheelsUntil());
    settings.autoApprove = true;
    settings.save(books.store(), now(), day("2025-04-03"));
    EXPECT_EQ(AppSettings::load(books.store()).trainingWheelsUntil(), day("2025-04-30"));
}

TEST(AppSettings, training_wheels_last_to_the_end_of_the_month_auto_approval_began) {
    AppSettings settings;
    settings.autoApprove = true;
    // A December start checks the year boundary: the period ends on 2024-12-31 and does not run
    // into January. No store is needed, as both methods work from the fields alone.
    settings.autoApproveSince = day("2024-12-05");
    EXPECT_EQ(settings.trainingWheelsUntil(), day("2024-12-31"));
    EXPECT_TRUE(settings.inTrainingWheels(day("2024-12-31")));
    EXPECT_FALSE(settings.inTrainingWheels(day("2025-01-01")));
    settings.trainingWheels = false;
    EXPECT_FALSE(settings.trainingWheelsUntil());
    EXPECT_FALSE(settings.inTrainingWheels(day("2024-12-06")));
}

TEST(AppSettings, each_business_reads_its_own_values_over_the_store_wide_ones) {
    Books books;
    const auto first = books.entity;
    const auto second = books.addBusiness("Studio Sud", Currency::mad(), 1);
    books.write([&](Connection& connection) {
        // Passing no business makes this a store-wide row, which a business sees only where it has
        // no row of its own.
        Store::setSetting("sources.sync_minutes", "60", std::nullopt, now(), connection);
    });
    books.store().setActiveEntity(first);
    AppSettings settings;
    settings.syncMinutes = 5;
    settings.exportPreset = "Nord";
    settings.save(books.store(), now(), day("2026-11-02"));

    books.store().setActiveEntity(second);
    const auto seenBySecond = AppSettings::load(books.store());
    // The second business has saved nothing, so it gets the store-wide 60 instead of the first
    // one's 5. With no store-wide preset either, it gets the built-in default instead of "Nord".
    EXPECT_EQ(seenBySecond.syncMinutes, 60);
    EXPECT_EQ(seenBySecond.exportPreset, "generic");
    books.store().setActiveEntity(first);
    EXPECT_EQ(AppSettings::load(books.store()).syncMinutes, 5);

    // Without any business the rows are kept for the store as a whole (all
    // but the day auto-approval was switched on, which stays unwritten).
    const auto bare = Store::inMemory();
    settings.save(*bare, now(), day("2026-11-02"));
    EXPECT_EQ(bare->writer().read([](Connection& connection) {
        return connection.fetchValue<std::int64_t>(
            "SELECT count(*) FROM setting WHERE entity_id IS NULL");
    }),
              14);
    EXPECT_EQ(AppSettings::load(*bare).exportPreset, "Nord");
}

TEST(AppSettings, a_failing_read_is_reported_rather_than_read_as_the_defaults) {
    Books books;
    AppSettings settings;
    // 30 differs from the default of 15, so the last check can tell the kept value both from a
    // fallback and from the default settings whose save fails.
    settings.syncMinutes = 30;
    settings.save(books.store(), now(), day("2026-11-02"));
    // Renaming the table makes the statements on it fail while its rows survive, and renaming it
    // back lets the test see them again.
    books.sql("ALTER TABLE setting RENAME TO setting_elsewhere");
    EXPECT_THROW(AppSettings::load(books.store()), DatabaseError);
    // A failing save leaves what was stored.
    EXPECT_THROW(AppSettings{}.save(books.store(), now(), day("2026-11-02")), DatabaseError);
    books.sql("ALTER TABLE setting_elsewhere RENAME TO setting");
    EXPECT_EQ(AppSettings::load(books.store()).syncMinutes, 30);
}

} // namespace app_settings_test
} // namespace rz
