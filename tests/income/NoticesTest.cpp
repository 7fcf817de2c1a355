/*
 * Drives Notices against a real ledger store and checks when a problem is told, repeated or kept
 * quiet. Every test builds its own Books, so notification_state starts empty, and the calls inside
 * a test build on each other's rows, which makes their order matter. Time comes in as an argument,
 * so weeks pass without waiting. sourceFailed, backupFailed and backupStale return the problem
 * when a notice goes out and nullopt when it does not, while backupHealth reports the present
 * state without a notifier.
 */
#include "income/Notices.h"

#include "ledger/LedgerBooks.h"

#include <gtest/gtest.h>

namespace rz {
namespace notices_test {

using ledger_books::Books;
using ledger_books::now;
using Source = Notices::SourceProblem;
using Backup = Notices::BackupProblem;
using std::chrono::seconds;

// Keeps what it was handed; refuses while `refusing` is set.
class RecordingNotifier : public Notices::Notifier {
public:
    // Returning false is how a refusal reaches Notices. Nothing is kept then, so the size of
    // posted counts accepted notices only.
    bool post(const Notices::Notice& notice) override {
        if (refusing) {
            return false;
        }
        posted.push_back(notice);
        return true;
    }
    std::vector<Notices::Notice> posted;
    bool refusing = false;
};

// Offsets are seconds from the books' fixed moment, 2026-11-02 09:15:00, so at(3600) is 10:15.
Instant at(std::int64_t offset) {
    return now(offset);
}

// The default pattern counts every key. count(*) yields a row even for an empty table, so the
// result can be dereferenced.
std::int64_t rows(Books& books, std::string_view like = "%") {
    return *books.value<std::int64_t>("SELECT count(*) FROM notification_state WHERE key LIKE ?",
                                      {std::string(like)});
}

TEST(NoticePolicy, should_send_follows_sent_seen_and_repeat) {
    Books books;
    Notices notices(books.store());
    // A key without a row has never been sent and may go out. A nullopt repeat means once only.
    EXPECT_TRUE(notices.shouldSend("period:p1", at(0), std::nullopt));
    notices.sent("period:p1", at(0));
    EXPECT_EQ(books.value<std::string>("SELECT last_sent_at FROM notification_state"),
              "2026-11-02 09:15:00.000");
    // Without a repeat interval no amount of time makes the key due again, here about 115 days.
    EXPECT_FALSE(notices.shouldSend("period:p1", at(10'000'000), std::nullopt));
    // The interval's end is inclusive: 3599 seconds after the send is one short, 3600 is due.
    EXPECT_FALSE(notices.shouldSend("period:p1", at(3599), seconds(3600)));
    EXPECT_TRUE(notices.shouldSend("period:p1", at(3600), seconds(3600)));
    // The response at 100 is later than the send at 0, so even an interval long past stays silent.
    notices.seen("period:p1", at(100));
    EXPECT_FALSE(notices.shouldSend("period:p1", at(10'000'000), seconds(3600)));
    // A later send makes an earlier response stale.
    notices.sent("period:p1", at(200));
    // The interval runs from the latest send: 200 + 3600 = 3800.
    EXPECT_TRUE(notices.shouldSend("period:p1", at(3800), seconds(3600)));
}

// Source ids end up in a LIKE pattern, so an underscore, percent sign or backslash in them has to
// match itself alone.
TEST(NoticePolicy, resolving_a_prefix_escapes_like_wildcards) {
    Books books;
    Notices notices(books.store());
    for (const char* key : {"source_error:a_b:QX-IMAP-0001", "source_error:a_b:QX-IMAP-0002",
                            "source_error:axb:QX-IMAP-0001", "source_error:a%:QX-IMAP-0001",
                            "source_error:a\\b:QX-IMAP-0001", "source_error:ab:x"}) {
        notices.sent(key, at(0));
    }
    // Both codes of a_b go and four of the six keys stay. An unescaped underscore would also take
    // the axb and a\b keys and leave two.
    notices.sourceRecovered("a_b");
    EXPECT_EQ(rows(books), 4);
    // Only the a% key goes here. An unescaped percent sign would clear everything that is left.
    notices.sourceRecovered("a%");
    notices.sourceRecovered("a\\");
    EXPECT_EQ(rows(books), 3);
    notices.sourceRecovered("a\\b");
    EXPECT_EQ(rows(books), 2);
    EXPECT_EQ(rows(books, "source_error:axb:%"), 1);
}

TEST(SourceNotices, refused_sign_in_is_told_at_once_and_again_after_a_week_until_seen) {
    Books books;
    Notices notices(books.store());
    RecordingNotifier notifier;
    // A refused sign-in carries no failure count and no starting time.
    const Source credentials{Source::Case::credentials, 0, std::nullopt};
    EXPECT_EQ(notices.sourceFailed("s1", "QX-IMAP-0401", true, at(0), notifier), credentials);
    EXPECT_EQ(notices.sourceFailed("s1", "QX-IMAP-0401", true, at(60), notifier), std::nullopt);
    // 604,800 seconds are 7 days, and the notice repeats on that very second.
    EXPECT_EQ(notices.sourceFailed("s1", "QX-IMAP-0401", true, at(604'800), notifier), credentials);
    ASSERT_EQ(notifier.posted.size(), 2u);
    EXPECT_EQ(notifier.posted[0].key, "source_error:s1:QX-IMAP-0401");
    // Seen after the second send, so the failure at 2,000,000 stays silent although over two weeks
    // have passed since that send.
    notices.seen(Notices::sourceKey("s1", "QX-IMAP-0401"), at(604'900));
    EXPECT_EQ(notices.sourceFailed("s1", "QX-IMAP-0401", true, at(2'000'000), notifier),
              std::nullopt);
    // Recovery deletes the row together with its seen time, so a failure one second later counts
    // as new.
    notices.sourceRecovered("s1");
    EXPECT_EQ(notices.sourceFailed("s1", "QX-IMAP-0401", true, at(2'000'001), notifier),
              credentials);
}

TEST(SourceNotices, other_failures_are_told_from_the_third_with_one_code) {
    Books books;
    Notices notices(books.store());
    RecordingNotifier notifier;
    const auto fail = [&](std::string_view code, std::int64_t offset) {
        return notices.sourceFailed("s1", code, false, at(offset), notifier);
    };
    // Each code has its own count. 0001 fails at 0, 900 and 1800 and reaches three there. The 0002
    // failure at 300 neither adds to that count nor resets it, and the notice dates the trouble
    // from at(0).
    EXPECT_EQ(fail("QX-IMAP-0001", 0), std::nullopt);
    EXPECT_EQ(fail("QX-IMAP-0002", 300), std::nullopt);
    EXPECT_EQ(fail("QX-IMAP-0001", 900), std::nullopt);
    EXPECT_EQ(fail("QX-IMAP-0001", 1800), (Source{Source::Case::unreachable, 3, at(0)}));
    EXPECT_EQ(fail("QX-IMAP-0001", 2700), std::nullopt);
    // Both codes' rows go, so the next failure starts again at a count of 1 instead of being told
    // at once.
    notices.sourceRecovered("s1");
    EXPECT_EQ(rows(books), 0);
    EXPECT_EQ(fail("QX-IMAP-0001", 3600), std::nullopt);
    EXPECT_EQ(*books.value<std::int64_t>("SELECT count FROM notification_state"), 1);
}

TEST(SourceNotices, a_notice_the_notifier_refused_is_not_recorded_as_sent) {
    Books books;
    Notices notices(books.store());
    RecordingNotifier notifier;
    notifier.refusing = true;
    // A refusal gives nullopt and records no send, so the key is still due a second later and the
    // next failure can be told.
    EXPECT_EQ(notices.sourceFailed("s1", "QX-IMAP-0401", true, at(0), notifier), std::nullopt);
    EXPECT_TRUE(notices.shouldSend("source_error:s1:QX-IMAP-0401", at(1), std::nullopt));
    notifier.refusing = false;
    EXPECT_TRUE(notices.sourceFailed("s1", "QX-IMAP-0401", true, at(2), notifier));
    EXPECT_EQ(notifier.posted.size(), 1u);
}

TEST(BackupNotices, unreachable_folder_waits_a_day_and_failures_replace_each_other) {
    Books books;
    Notices notices(books.store());
    RecordingNotifier notifier;
    // The first unreachable failure only starts the clock. 86,399 seconds is one short of a day,
    // and 86,400 posts with the starting time at(0).
    EXPECT_EQ(notices.backupFailed(true, at(0), notifier), std::nullopt);
    EXPECT_EQ(notices.backupFailed(true, at(86'399), notifier), std::nullopt);
    EXPECT_EQ(notices.backupFailed(true, at(86'400), notifier),
              (Backup{Backup::Case::unreachable, at(0), 0}));
    EXPECT_EQ(notices.backupFailed(true, at(90'000), notifier), std::nullopt);
    // Health still shows the problem although the call just before posted nothing: the repeat
    // limit holds back notices, not the state.
    EXPECT_EQ(notices.backupHealth(true, std::nullopt, at(90'000)),
              (Backup{Backup::Case::unreachable, at(0), 0}));

    // Any other failure is told without waiting and takes the place of the unreachable state.
    EXPECT_EQ(notices.backupFailed(false, at(100'000), notifier),
              (Backup{Backup::Case::failed, std::nullopt, 0}));
    EXPECT_EQ(notices.backupHealth(true, at(0), at(100'000)),
              (Backup{Backup::Case::failed, std::nullopt, 0}));
    // An unreachable folder afterwards clears the failure and starts its own day.
    EXPECT_EQ(notices.backupFailed(true, at(110'000), notifier), std::nullopt);
    // Nothing to show yet: the failure is gone and the new unreachable day has only begun.
    EXPECT_EQ(notices.backupHealth(true, std::nullopt, at(110'000)), std::nullopt);
    notices.backupSucceeded();
    EXPECT_EQ(rows(books), 0);
}

TEST(BackupNotices, health_reports_failed_unreachable_or_stale_in_that_order) {
    Books books;
    Notices notices(books.store());
    RecordingNotifier notifier;
    const std::int64_t day = 86'400;
    const Instant t = at(100 * day);
    // Staleness starts at exactly 7 days and is given in whole days, rounded down, so 10.9 days
    // reads as 10. A missing or future last backup is not stale.
    const struct {
        const char* name;
        std::optional<Instant> last;
        std::optional<Backup> expected;
    } cases[] = {
        {"6 days 23 hours", t - seconds(7 * day - 3600), std::nullopt},
        {"exactly 7 days", t - seconds(7 * day), Backup{Backup::Case::stale, std::nullopt, 7}},
        {"10.9 days", t - seconds(10 * day + 9 * day / 10),
         Backup{Backup::Case::stale, std::nullopt, 10}},
        {"never", std::nullopt, std::nullopt},
        {"in the future", t + seconds(10 * day), std::nullopt},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(notices.backupHealth(true, entry.last, t), entry.expected) << entry.name;
    }
    // With false as the first argument even a backup 30 days old reports nothing.
    EXPECT_EQ(notices.backupHealth(false, t - seconds(30 * day), t), std::nullopt);
    // A recorded failure outranks staleness: the last backup is 10 days old, yet failed is
    // reported.
    notices.backupFailed(false, at(0), notifier);
    EXPECT_EQ(notices.backupHealth(true, t - seconds(10 * day), t),
              (Backup{Backup::Case::failed, std::nullopt, 0}));
}

TEST(BackupNotices, stale_notice_goes_once_per_week_until_seen_or_a_good_backup) {
    Books books;
    Notices notices(books.store());
    RecordingNotifier notifier;
    const std::int64_t day = 86'400;
    const Instant last = at(0);
    const Backup stale8{Backup::Case::stale, std::nullopt, 8};
    EXPECT_EQ(notices.backupStale(true, last, at(8 * day), notifier), stale8);
    EXPECT_EQ(notices.backupStale(true, last, at(8 * day + 3600), notifier), std::nullopt);
    // Day 15 is exactly 7 days after the notice on day 8, so it repeats, now with the new age.
    EXPECT_EQ(notices.backupStale(true, last, at(15 * day), notifier),
              (Backup{Backup::Case::stale, std::nullopt, 15}));
    notices.seen("backup:stale", at(15 * day + 1));
    EXPECT_EQ(notices.backupStale(true, last, at(30 * day), notifier), std::nullopt);
    // Success clears the stored notice and its seen time. The age still comes from the last
    // argument, which is unchanged, so the same backup is told again as 30 days old.
    notices.backupSucceeded();
    EXPECT_EQ(notices.backupStale(true, last, at(30 * day), notifier),
              (Backup{Backup::Case::stale, std::nullopt, 30}));
    EXPECT_EQ(notices.backupStale(false, last, at(60 * day), notifier), std::nullopt);
    // The three posts are those of days 8, 15 and 30.
    EXPECT_EQ(notifier.posted.size(), 3u);
}

} // namespace notices_test
} // namespace rz
