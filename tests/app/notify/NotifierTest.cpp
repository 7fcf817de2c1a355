/*
 * Tests how a Notifier shows a notice at once, holds it behind a lock, defers it to the end of
 * quiet hours or drops it, and how it runs its morning work and handles answers. A notice posted
 * while locked goes to the held list; on release it is judged against the quiet hours and may move
 * to the deferred list, which an alarm empties. The center and the alarms are fakes, and the clock
 * stands still until a test moves it, so alarms fire inside runUntil. Instants are written as wall
 * time in Paris.
 */
#include "notify/Notifier.h"

#include "Income/IncomeFacet.h"
#include "NotifierFakes.h"
#include "Settings/SettingsFacet.h"
#include "StoreCare/StoreCareFacet.h"
#include "app/model/AppModelFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace notifier_test {

using notifier_fakes::FakeTimers;
using notifier_fakes::RecordingCenter;

// Needs Europe/Paris in the time zone data, as the result is used without a check.
const LocalCalendar paris = *LocalCalendar::named("Europe/Paris");

// The instant the Paris clock shows `hhmm` (e.g. "23:30") on `iso`.
Instant local(const char* iso, const char* hhmm) {
    // Both texts must parse, as the results are dereferenced unchecked. QuietHours counts in
    // minutes after midnight: "23:30" is 1410.
    return *paris.at(*LocalDate::fromIso(iso), *QuietHours::minutes(hhmm));
}

// The kind is review whatever the id says, so "overdue-1" made here is an invoice's notice by its
// id alone.
Notice notice(const char* id, bool timeSensitive = false) {
    Notice made;
    made.id = QString::fromLatin1(id);
    made.kind = NoticeKind::review;
    made.title = QStringLiteral("Title ") + made.id;
    made.timeSensitive = timeSensitive;
    return made;
}

// A notifier over a model without a store, on a Paris clock, with the
// recording centre, alarms and store routines.
struct NotifierFixture {
    // Members are made in the order they are declared, so services() can already use the fixture
    // and the clock, and the notifier gets a finished center and timers. Noon, the default, lies
    // outside the quiet hours set below.
    explicit NotifierFixture(Instant now = local("2026-10-14", "12:00"), bool installed = true)
        : clock(std::make_shared<FixedClock>(now, paris)), model(services()),
          notifier(center, timers, installed) {
        // The lock is asked for through this callback, so a test changes it by setting the field;
        // the notifier gets no signal of the change.
        notifier.appLocked = [this] { return appLocked; };
        auto settings = model.settingsPane().notifications();
        // 22:00 to 08:00, as 1320 and 480 minutes after midnight.
        settings.quietHours = QuietHours{true, 22 * 60, 8 * 60};
        model.settingsPane().setNotifications(settings);
        // Attaching also sets the alarm for the morning run, so live() holds one moment from the
        // start.
        notifier.attach(model);
    }

    AppServices services() {
        auto made = fixture.services();
        // Replaces the fixture's clock, so that the model and the notifier attached to it run on
        // the clock the test moves.
        made.clock = clock;
        return made;
    }

    app_testing::ModelFixture fixture;
    std::shared_ptr<FixedClock> clock;
    AppModel model;
    std::shared_ptr<RecordingCenter> center = std::make_shared<RecordingCenter>();
    std::shared_ptr<FakeTimers> timers = std::make_shared<FakeTimers>();
    bool appLocked = false;
    // Declared last, so it is destroyed first, while the model and the `appLocked` it refers to
    // still exist.
    Notifier notifier;
};

QStringList heldIDs(const Notifier& notifier) {
    QStringList ids;
    for (const auto& each : notifier.held())
        ids << each.notice.id;
    return ids;
}

TEST(NotifierHolding, NoticesPostedWhileTheScreenIsLockedComeOutInFirstHeldOrderOnUnlock) {
    NotifierFixture f;
    f.notifier.setScreenLocked(true);
    f.notifier.post({notice("A"), notice("B")}, false);
    // Same id as the held one, with another title to tell the two apart.
    auto newerA = notice("A");
    newerA.title = QStringLiteral("Newer A");
    f.notifier.post({newerA, notice("T", true)}, false);

    // The time-sensitive notice passes at once; the newer A keeps A's place.
    ASSERT_EQ(f.center->shownIDs(), (std::vector<QStringList>{{QStringLiteral("T")}}));
    EXPECT_EQ(heldIDs(f.notifier), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));

    f.notifier.setScreenLocked(false);
    // Two lists in all: the one with T, and one that brings the held notices out together.
    ASSERT_EQ(f.center->shown.size(), 2u);
    EXPECT_EQ(f.center->shownIDs()[1], (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(f.center->shown[1][0].title, QStringLiteral("Newer A"));
    EXPECT_TRUE(f.notifier.held().isEmpty());
}

TEST(NotifierHolding, ReleaseWaitsForBothLocksAndPostsQuietHourKeepersFirst) {
    // 23:30 is inside the quiet hours, so the release has to reckon with both the locks and the
    // time.
    NotifierFixture f(local("2026-10-14", "23:30"));
    f.appLocked = true;
    f.notifier.setScreenLocked(true);
    f.notifier.post({notice("A")}, false);
    // The true lets this notice ignore quiet hours, and that choice is kept while it is held.
    f.notifier.post({notice("test")}, true);
    f.notifier.post({notice("C")}, false);

    f.notifier.setScreenLocked(false); // the app lock still holds
    EXPECT_TRUE(f.center->shown.empty());
    EXPECT_EQ(heldIDs(f.notifier).size(), 3);

    f.appLocked = false;
    // Clearing the flag sends no signal, so the release has to be asked for.
    f.notifier.releaseHeld();
    // Quiet hours are judged anew at release: A and C wait for 08:00, the
    // one that ignored them shows now.
    EXPECT_EQ(f.center->shownIDs(), (std::vector<QStringList>{{QStringLiteral("test")}}));
    ASSERT_EQ(f.notifier.deferred().size(), 2u);
    EXPECT_EQ(f.notifier.deferred()[0].request.id, QStringLiteral("A"));
    EXPECT_EQ(f.notifier.deferred()[1].request.id, QStringLiteral("C"));
}

TEST(NotifierHolding, NothingIsShownOrKeptWithoutAModelOrOutsideAnInstalledProgram) {
    // Noon, so quiet hours cannot be the reason nothing is shown.
    NotifierFixture notInstalled(local("2026-10-14", "12:00"), false);
    notInstalled.notifier.post({notice("A")}, false);
    notInstalled.notifier.sendTestNotification();
    EXPECT_TRUE(notInstalled.center->shown.empty());
    EXPECT_EQ(notInstalled.notifier.status(), NotificationStatus::denied);
    // The morning run still runs for the model's other work.
    EXPECT_EQ(notInstalled.timers->live().size(), 1u);

    auto center = std::make_shared<RecordingCenter>();
    // Not attached to a model. With the screen locked a notice would otherwise be held, so the
    // empty list below shows that it was dropped.
    Notifier unattached(center, std::make_shared<FakeTimers>(), true);
    unattached.setScreenLocked(true);
    unattached.post({notice("A")}, false);
    EXPECT_TRUE(unattached.held().isEmpty());
}

struct QuietCase {
    const char* name;
    const char* postedAt;
    QuietHours quiet;
    bool timeSensitive;
    bool ignoringQuietHours;
    // Local date and time the notice waits for; empty when shown at once.
    const char* untilDay;
    const char* untilTime;
};

TEST(NotifierQuietHours, NoticesInsideQuietHoursWaitForTheirEndAcrossMidnight) {
    // 1320 is 22:00 and 480 is 08:00. The start is later than the end, so the window runs across
    // midnight; 22:00 itself is inside and 08:00 is outside. At 23:30 the end lies on the next
    // day, at 07:15 on the same day.
    const QuietHours night{true, 1320, 480};
    // With start and end both at 480 the window is empty and nothing waits.
    const QuietCase cases[] = {
        {"late evening", "23:30", night, false, false, "2026-10-15", "08:00"},
        {"early morning", "07:15", night, false, false, "2026-10-14", "08:00"},
        {"at the start", "22:00", night, false, false, "2026-10-15", "08:00"},
        {"at the end", "08:00", night, false, false, nullptr, nullptr},
        {"midday", "12:00", night, false, false, nullptr, nullptr},
        {"switched off", "23:30", QuietHours{false, 1320, 480}, false, false, nullptr, nullptr},
        {"empty window", "23:30", QuietHours{true, 480, 480}, false, false, nullptr, nullptr},
        {"time-sensitive", "23:30", night, true, false, nullptr, nullptr},
        {"ignoring quiet hours", "23:30", night, false, true, nullptr, nullptr},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        NotifierFixture f(local("2026-10-14", each.postedAt));
        auto settings = f.model.settingsPane().notifications();
        settings.quietHours = each.quiet;
        f.model.settingsPane().setNotifications(settings);
        f.notifier.post({notice("A", each.timeSensitive)}, each.ignoringQuietHours);
        // No day given means the notice goes out at once and leaves nothing waiting.
        if (!each.untilDay) {
            EXPECT_EQ(f.center->shown.size(), 1u);
            EXPECT_TRUE(f.notifier.deferred().empty());
            continue;
        }
        EXPECT_TRUE(f.center->shown.empty());
        ASSERT_EQ(f.notifier.deferred().size(), 1u);
        EXPECT_EQ(f.notifier.deferred()[0].until, local(each.untilDay, each.untilTime));
    }
}

TEST(NotifierQuietHours, WaitingNoticesShowWhenQuietHoursEndAndANewerOneReplacesAnOlder) {
    NotifierFixture f(local("2026-10-14", "23:30"));
    auto older = notice("review");
    older.title = QStringLiteral("2 new documents");
    auto newer = notice("review");
    newer.title = QStringLiteral("3 new documents");
    f.notifier.post({older, notice("backup")}, false);
    // Setting the clock fires no alarms; the fake ones go off in runUntil.
    f.clock->set(local("2026-10-15", "01:00"));
    f.notifier.post({newer}, false);
    // Still two: the newer "review" replaced the older entry, but now stands behind "backup", as
    // the list shown at 08:00 tells.
    EXPECT_EQ(f.notifier.deferred().size(), 2u);

    // A minute early nothing comes out; at 08:00 itself the alarm is due.
    f.timers->runUntil(*f.clock, local("2026-10-15", "07:59"));
    EXPECT_TRUE(f.center->shown.empty());
    f.timers->runUntil(*f.clock, local("2026-10-15", "08:00"));
    ASSERT_EQ(f.center->shown.size(), 1u);
    EXPECT_EQ(f.center->shownIDs()[0],
              (QStringList{QStringLiteral("backup"), QStringLiteral("review")}));
    EXPECT_EQ(f.center->shown[0][1].title, QStringLiteral("3 new documents"));
    EXPECT_TRUE(f.notifier.deferred().empty());

    // One shown at once takes the place of an older one still waiting.
    f.clock->set(local("2026-10-15", "23:00"));
    f.notifier.post({older}, false);
    // Ignoring quiet hours, it is shown now, and the older entry with its id goes, along with the
    // alarm that waited for it.
    f.notifier.post({newer}, true);
    EXPECT_TRUE(f.notifier.deferred().empty());
    EXPECT_EQ(f.timers->live().size(), 1u); // the morning run alone
}

TEST(NotifierDelivery, RequestsCarryTheNoticeTheSoundSettingAndTheCategory) {
    NotifierFixture f;
    auto settings = f.model.settingsPane().notifications();
    settings.sound = true;
    f.model.settingsPane().setNotifications(settings);
    auto overdue = notice("overdue-7");
    overdue.kind = NoticeKind::invoice;
    overdue.body = QStringLiteral("Client <b> & co");
    overdue.thread = QStringLiteral("income");
    overdue.info = {{QStringLiteral("invoice"), QStringLiteral("7")}};
    f.notifier.post({overdue, notice("source-1", true)}, false);

    ASSERT_EQ(f.center->shown.size(), 1u);
    const auto& requests = f.center->shown[0];
    // The last two values are the sound, taken from the settings, and the time-sensitive mark,
    // taken from the notice. The body is passed on unescaped, since the center does the escaping
    // where a server reads markup.
    EXPECT_EQ(
        requests[0],
        (NotificationRequest{QStringLiteral("overdue-7"), QStringLiteral("invoice"), overdue.title,
                             overdue.body, QStringLiteral("income"), overdue.info, true, false}));
    EXPECT_TRUE(requests[1].timeSensitive);
}

TEST(NotifierDelivery, TheTestNotificationShowsEvenInQuietHours) {
    NotifierFixture f(local("2026-10-14", "23:30"));
    f.notifier.sendTestNotification();
    // Shown at 23:30 without waiting, unlike a notice posted without the mark to ignore quiet
    // hours.
    ASSERT_EQ(f.center->shown.size(), 1u);
    EXPECT_EQ(f.center->shown[0][0].id, QStringLiteral("test"));
    EXPECT_EQ(f.center->shown[0][0].category, QStringLiteral("test"));
    EXPECT_EQ(f.center->shown[0][0].title, QStringLiteral("Rizozazez Zudur notifications are on"));
}

TEST(NotifierWithdrawal, WithdrawingAnInvoiceTakesBackExactlyItsOverdueNotices) {
    NotifierFixture f(local("2026-10-14", "23:30"));
    // The two ids share a beginning: withdrawing invoice 1 has to match the whole id and not take
    // "overdue-12" too.
    f.notifier.post({notice("overdue-1"), notice("overdue-12")}, false);
    f.notifier.setScreenLocked(true);
    // Posted again while locked, so "overdue-1" is now in both lists, deferred and held.
    f.notifier.post({notice("overdue-1")}, false);

    f.notifier.withdraw(QStringLiteral("1"));
    // The center is told as well, as such a notice might already be on the screen.
    EXPECT_EQ(f.center->withdrawn, (QStringList{QStringLiteral("overdue-1")}));
    ASSERT_EQ(f.notifier.deferred().size(), 1u);
    EXPECT_EQ(f.notifier.deferred()[0].request.id, QStringLiteral("overdue-12"));
    // Held notices are not touched.
    EXPECT_EQ(heldIDs(f.notifier), (QStringList{QStringLiteral("overdue-1")}));
}

TEST(NotifierTaking, APosterIsToldOfANoticeOnlyOnceTheDesktopTookIt) {
    NotifierFixture f(local("2026-10-14", "23:30"));
    QStringList told;
    const NoticeTaken tell = [&](const QString& id) { told << id; };

    // Shown at once, or refused by the desktop.
    f.center->refusing = {QStringLiteral("refused")};
    // Time-sensitive, so both reach the center at 23:30; it takes the first and passes over the
    // refused one.
    f.notifier.post({notice("urgent", true), notice("refused", true)}, false, tell);
    EXPECT_EQ(told, QStringList{QStringLiteral("urgent")});

    // Waiting for the end of the quiet hours; a newer notice with the same
    // id takes the older one's place, and only the newer is told.
    told.clear();
    QStringList olderTold;
    f.notifier.post({notice("backup")}, false, [&](const QString& id) { olderTold << id; });
    // Both wait until 08:00. "backup" replaces the entry posted just before, and its callback with
    // it.
    f.notifier.post({notice("backup"), notice("review")}, false, tell);
    f.notifier.withdrawNotice(QStringLiteral("review"));
    // Being queued does not count as taken.
    EXPECT_TRUE(told.isEmpty());
    f.timers->runUntil(*f.clock, local("2026-10-15", "08:00"));
    EXPECT_EQ(told, QStringList{QStringLiteral("backup")});
    EXPECT_TRUE(olderTold.isEmpty());

    // Held while locked: told once released and shown. A notice withdrawn
    // while held is never shown; an invoice's held notice stays.
    told.clear();
    f.notifier.setScreenLocked(true);
    f.notifier.post({notice("held"), notice("source-1"), notice("overdue-7")}, true, tell);
    // withdrawNotice reaches into the held list, while withdraw, which is given an invoice, leaves
    // that list alone.
    f.notifier.withdrawNotice(QStringLiteral("source-1"));
    f.notifier.withdraw(QStringLiteral("7"));
    EXPECT_TRUE(told.isEmpty());
    f.notifier.setScreenLocked(false);
    // back() is the list released by the unlock, after the ones shown earlier.
    EXPECT_EQ(f.center->shownIDs().back(),
              (QStringList{QStringLiteral("held"), QStringLiteral("overdue-7")}));
    EXPECT_EQ(told, (QStringList{QStringLiteral("held"), QStringLiteral("overdue-7")}));
}

struct MorningCase {
    const char* name;
    const char* nowDay;
    const char* nowTime;
    // Local wall time and UTC offset in hours the run is due at.
    const char* dueDay;
    // 2 in summer time and 1 in winter time, as it is on the day the run is due and not on the day
    // it is worked out.
    int hoursAfterUTC;
};

TEST(NotifierMorning, TheMorningRunIsDueAtTheNextNineOhOhThirtyOnTheLocalClock) {
    // The two eves show that a fixed step of hours will not do: from 10:00 to the next 09:00:30 it
    // is 22 hours and 30 seconds before summer time, but 24 hours and 30 seconds before winter
    // time.
    const MorningCase cases[] = {
        {"before nine", "2026-10-14", "08:00", "2026-10-14", 2},
        {"after nine", "2026-10-14", "10:00", "2026-10-15", 2},
        {"at nine", "2026-10-14", "09:00", "2026-10-14", 2},
        {"the eve of summer time", "2026-03-28", "10:00", "2026-03-29", 2},
        {"the eve of winter time", "2026-10-24", "10:00", "2026-10-25", 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const auto due = nextMorning(local(each.nowDay, each.nowTime), paris);
        const auto day = *LocalDate::fromIso(each.dueDay);
        // Worked out from the date with std::chrono alone, so a mistake in the local calendar
        // cannot cancel itself out.
        const auto midnightUTC = std::chrono::sys_days(
            std::chrono::year_month_day(std::chrono::year(static_cast<int>(day.year())),
                                        std::chrono::month(static_cast<unsigned>(day.month())),
                                        std::chrono::day(static_cast<unsigned>(day.day()))));
        // An offset of 2 gives 07:00:30 UTC, an offset of 1 gives 08:00:30 UTC.
        EXPECT_EQ(due, midnightUTC + std::chrono::hours(9 - each.hoursAfterUTC) +
                           std::chrono::seconds(30));
    }
    // 09:00:29 still waits for the same morning; 09:00:30 itself is past.
    const auto nineAndHalfAMinute = local("2026-10-14", "09:00") + std::chrono::seconds(30);
    EXPECT_EQ(nextMorning(nineAndHalfAMinute - std::chrono::seconds(1), paris), nineAndHalfAMinute);
    // At the exact moment the answer is the next day, so a run that sets its next alarm as it
    // fires does not set it for the same moment again.
    EXPECT_EQ(nextMorning(nineAndHalfAMinute, paris),
              local("2026-10-15", "09:00") + std::chrono::seconds(30));
}

TEST(NotifierMorning, AttachingKeepsOneRunThatRefreshesIncomeThenPostsTheNoticesDaily) {
    NotifierFixture f(local("2026-10-14", "08:00"));
    // The fixture has attached the model already; the second time must leave one alarm, not two.
    f.notifier.attach(f.model);
    EXPECT_EQ(f.timers->live(),
              (std::vector<Instant>{local("2026-10-14", "09:00") + std::chrono::seconds(30)}));
    // Drops the calls noted so far, so the list holds just what the run makes.
    f.fixture.calls->names.clear();

    // The alarm fires at its own 09:00:30 on the way to noon.
    f.timers->runUntil(*f.clock, local("2026-10-14", "12:00"));
    // The order is part of the check: income is refreshed first, so that the notices are made from
    // fresh figures.
    EXPECT_EQ(f.fixture.calls->names,
              (std::vector<std::string>{"refreshIncome", "notifyPeriods", "notifyOverdue",
                                        "notifyStaleBackup"}));
    EXPECT_EQ(f.notifier.morning(), local("2026-10-15", "09:00") + std::chrono::seconds(30));
    EXPECT_EQ(f.timers->live().size(), 1u);
}

TEST(NotifierMorning, ARunDueWhileTheStoreIsMovedWaitsForTheMove) {
    NotifierFixture f(local("2026-10-14", "08:00"));
    f.fixture.calls->names.clear();
    f.model.storeCare().movesRunning = 1;
    // The alarm has fired by now, but the run left its work undone because of the move.
    f.timers->runUntil(*f.clock, local("2026-10-14", "09:05"));
    EXPECT_TRUE(f.fixture.calls->names.empty());

    f.model.storeCare().movesRunning = 0;
    // Setting the count back tells the notifier nothing; it comes back by itself through another
    // alarm, due no later than 09:10.
    f.timers->runUntil(*f.clock, local("2026-10-14", "09:10"));
    EXPECT_EQ(f.fixture.calls->names,
              (std::vector<std::string>{"refreshIncome", "notifyPeriods", "notifyOverdue",
                                        "notifyStaleBackup"}));
    // No alarm of the retry is left, just tomorrow's run.
    EXPECT_EQ(f.timers->live(),
              (std::vector<Instant>{local("2026-10-15", "09:00") + std::chrono::seconds(30)}));
}

TEST(NotifierResponses, AnAnswerBeforeAnyModelWaitsAndIsHandledAfterAttaching) {
    auto center = std::make_shared<RecordingCenter>();
    NotifierFixture f;
    // A second notifier on its own center, not yet attached; the fixture lends it the timers and
    // later the model.
    Notifier notifier(center, f.timers, true);
    int broughtForward = 0;
    f.model.openMainWindow = [&] { ++broughtForward; };

    center->answer(QStringLiteral("review"), QStringLiteral("later"));
    // There is room for one waiting answer, so this click takes the place of the "later" before
    // it.
    center->answer(QStringLiteral("invoices"), NotificationCenter::clickAction());
    ASSERT_TRUE(notifier.waiting());
    EXPECT_EQ(notifier.waiting()->kind, QStringLiteral("invoices"));

    // The waiting answer is handled in a later turn of the event loop, so attach returns before
    // the model has changed.
    notifier.attach(f.model);
    EXPECT_EQ(broughtForward, 0); // after the attaching step
    (void)QTest::qWaitFor([&] { return broughtForward == 1; }, 20'000);
    EXPECT_EQ(broughtForward, 1);
    // Cleared once handled, so the same answer is not handled a second time.
    EXPECT_FALSE(notifier.waiting());
    EXPECT_EQ(f.model.income().invoiceFilter(), InvoiceFilter::overdue);
    EXPECT_EQ(f.model.section(), Section::invoices);
}

} // namespace notifier_test
} // namespace rz
