/*
 * Exercises AppLock with preferences kept in memory, an authenticator that accepts one fixed
 * password, and an idle time and session events that the tests set by hand. A test stores its
 * preferences, builds the lock, and then moves it through unlock, prompt, answer and lock.
 * Authentication finishes asynchronously, so the tests wait on `asking`, `unlocking` or
 * `authenticating` before they go on, while effects that must be immediate are checked without a
 * wait. The call count of the authenticator shows whether a request really reached it.
 */
#include "AppLock/AppLock.h"

#include "AppLock/SessionEvents.h"
#include "core/Preferences.h"
#include "model/SessionState.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace rz {
namespace app_lock_test {

using Kind = AuthenticationOutcome::Kind;
using std::chrono::seconds;

// An idle time that a test sets through the public field; std::nullopt stands for an idle time
// that can't be told.
class SetIdleTime final : public IdleTime {
public:
    std::optional<seconds> idleFor() const override { return idle; }
    std::optional<seconds> idle = seconds(0);
};

// One lock with all it depends on. The shared pointers stay in the fixture, so a test can change
// the idle time or read the preferences behind the lock's back.
struct Fixture {
    // The defaults give a lock that is on with no idle choice stored. The values are raw JSON so
    // that a test can store one of the wrong type, and std::nullopt leaves the key out altogether.
    explicit Fixture(std::optional<nlohmann::json> requireAuth = true,
                     std::optional<nlohmann::json> lockAfter = std::nullopt) {
        if (requireAuth)
            preferences->setValue(AppLock::requireAuthKey, *requireAuth);
        if (lockAfter)
            preferences->setValue(AppLock::lockAfterKey, *lockAfter);
        // Built after the preferences are filled, because the tests expect its very first state to
        // reflect them.
        lock = std::make_unique<AppLock>(preferences, authenticator, idle);
        lock->watch(events);
    }

    // Starts an unlock and answers its prompt with `password`.
    void unlockWith(const QString& password) const {
        // Call this on a locked fixture: an unlocked one shows no prompt, and the wait below would
        // run its full 20 seconds and fail.
        lock->unlock();
        EXPECT_TRUE(QTest::qWaitFor([&] { return lock->asking(); }, 20'000));
        lock->answer(password);
        // Waits for the attempt to end and not for the lock to open, so a wrong password can be
        // given here as well.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !lock->unlocking(); }, 20'000));
    }

    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<ScriptedAuthenticator> authenticator =
        std::make_shared<ScriptedAuthenticator>("correct horse");
    std::shared_ptr<SetIdleTime> idle = std::make_shared<SetIdleTime>();
    // Declared before `lock`, so the lock that watches these events is destroyed first.
    SessionEvents events;
    std::unique_ptr<AppLock> lock;
};

struct CreationCase {
    const char* name;
    // std::nullopt means that the key is absent, which is a different case from a stored false.
    std::optional<nlohmann::json> requireAuth;
    std::optional<nlohmann::json> lockAfter;
    bool locked;
    LockAfter after;
};

// 0, 5, 15 and 60 are the stored numbers that count as choices. Anything else, such as 10, "5" or
// 5.0, falls back to fifteen minutes with the lock on and to never with it off. A switch that
// isn't a JSON boolean counts as off, yet the 5 stored beside it is still read.
TEST(AppLock, OpensLockedExactlyWhenTheLockIsOnAndReadsTheIdleChoiceWithoutWritingBack) {
    const CreationCase cases[] = {
        {"on, no choice", true, std::nullopt, true, LockAfter::fifteen},
        {"off, no choice", std::nullopt, std::nullopt, false, LockAfter::never},
        {"on, 10 is no choice", true, 10, true, LockAfter::fifteen},
        {"off, 10 is no choice", false, 10, false, LockAfter::never},
        {"on, text is no choice", true, "5", true, LockAfter::fifteen},
        {"on, a fraction is no choice", true, 5.0, true, LockAfter::fifteen},
        {"on, never kept", true, 0, true, LockAfter::never},
        {"off, an hour kept", false, 60, false, LockAfter::hour},
        {"a text for the switch is off", "yes", 5, false, LockAfter::five},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fixture(c.requireAuth, c.lockAfter);
        EXPECT_EQ(fixture.lock->locked(), c.locked);
        EXPECT_EQ(fixture.lock->requireAuth(), c.locked);
        EXPECT_EQ(fixture.lock->lockAfter(), c.after);
        // The input doubles as the expectation: a stored 10 must still be 10, and an absent key
        // must still be absent, although the lock works with a fallback.
        EXPECT_EQ(fixture.preferences->value(AppLock::lockAfterKey), c.lockAfter);
        EXPECT_TRUE(fixture.lock->askOnShow());
    }
}

// For five minutes the threshold is 300 seconds, and the checks see 1, 31 and so on up to 271 and
// 301. The lock must close at 301, which is at least 300 and below 330.
TEST(AppLock, LocksAtTheFirstIdleCheckAtOrPastTheChosenIdleTime) {
    for (const auto after : {LockAfter::five, LockAfter::fifteen, LockAfter::hour}) {
        SCOPED_TRACE(static_cast<int>(after));
        Fixture fixture(true, static_cast<int>(after));
        fixture.lock->unlock();
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.lock->asking(); }, 20'000));
        fixture.lock->answer(QStringLiteral("correct horse"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !fixture.lock->locked(); }, 20'000));
        // Dereferencing is fine for these three choices, since each of them has a threshold.
        const auto threshold = *idleThreshold(after);
        // The user left just after a check: the checks every 30 seconds see
        // the idle time grow from 1 second on.
        auto lockedAt = seconds(0);
        // The extra minute leaves room for a check past the threshold and still ends the loop if
        // the lock stays open. lockedAt is then still 0 and the first expectation below fails.
        for (auto idle = seconds(1); idle < threshold + seconds(60);
             idle += AppLock::idleCheckEvery) {
            fixture.idle->idle = idle;
            fixture.lock->checkIdle();
            if (fixture.lock->locked()) {
                lockedAt = idle;
                break;
            }
        }
        EXPECT_GE(lockedAt, threshold);
        EXPECT_LT(lockedAt, threshold + AppLock::idleCheckEvery);
        // A fresh lock reports true here; one closed by idling reports false.
        EXPECT_FALSE(fixture.lock->askOnShow());
    }
}

// 100000 seconds lies well beyond the longest choice, an hour, so an open lock can't be explained
// by too short an idle time.
TEST(AppLock, NeverLocksOnIdleWhenTheLockIsOffTheChoiceIsNeverOrTheIdleTimeIsUnknown) {
    Fixture off(false, 5);
    off.idle->idle = seconds(100000);
    off.lock->checkIdle();
    EXPECT_FALSE(off.lock->locked());

    Fixture never(true, 0);
    // A lock that is on starts closed, so it has to be opened before "stays open" can be observed.
    never.unlockWith(QStringLiteral("correct horse"));
    never.idle->idle = seconds(100000);
    never.lock->checkIdle();
    EXPECT_FALSE(never.lock->locked());

    Fixture unknown(true, 5);
    unknown.unlockWith(QStringLiteral("correct horse"));
    // An unknown idle time must not be taken for a long one, even with a five minute choice in
    // force.
    unknown.idle->idle = std::nullopt;
    unknown.lock->checkIdle();
    EXPECT_FALSE(unknown.lock->locked());
}

TEST(AppLock, SleepAndScreenLockLockUnlessTheChoiceIsNeverWhileTheCommandAlwaysLocksAnOnLock) {
    struct Case {
        const char* name;
        bool requireAuth;
        int lockAfter;
        bool locksOnSessionEvents;
        bool locksOnCommand;
    };
    const Case cases[] = {
        {"on, after 5 minutes", true, 5, true, true},
        {"on, never", true, 0, false, true},
        {"off", false, 5, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop runs over pointers to the two signals, which the test emits itself. Each gets
        // its own fixture, since a lock closed by the first would hide whether the second works.
        for (const auto event : {&SessionEvents::aboutToSleep, &SessionEvents::screenLocked}) {
            Fixture fixture(c.requireAuth, c.lockAfter);
            // With the lock off there is nothing to open, and unlockWith would wait for a prompt
            // that doesn't come.
            if (fixture.lock->locked())
                fixture.unlockWith(QStringLiteral("correct horse"));
            ASSERT_FALSE(fixture.lock->locked());
            (fixture.events.*event)();
            EXPECT_EQ(fixture.lock->locked(), c.locksOnSessionEvents);
        }
        Fixture fixture(c.requireAuth, c.lockAfter);
        if (fixture.lock->locked())
            fixture.unlockWith(QStringLiteral("correct horse"));
        // The direct command doesn't look at the idle choice: "never" still closes here, and just
        // a lock that is switched off stays open.
        fixture.lock->lock();
        EXPECT_EQ(fixture.lock->locked(), c.locksOnCommand);
    }
}

TEST(AppLock, UnlockingWithTheRightPasswordUnlocksAndReleasesHeldNoticesOnce) {
    Fixture fixture;
    QSignalSpy unlocked(fixture.lock.get(), &AppLock::unlocked);
    fixture.lock->unlock();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.lock->asking(); }, 20'000));
    EXPECT_TRUE(fixture.lock->unlocking());
    EXPECT_EQ(fixture.lock->promptReason(),
              QStringLiteral("Rizozazez Zudur is trying to open your documents."));
    // A second press while the prompt is up starts nothing.
    fixture.lock->unlock();
    fixture.lock->answer(QStringLiteral("correct horse"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fixture.lock->locked(); }, 20'000));
    EXPECT_FALSE(fixture.lock->unlocking());
    EXPECT_FALSE(fixture.lock->asking());
    EXPECT_TRUE(fixture.lock->problem().isEmpty());
    // Unlocking an unlocked application does nothing either.
    fixture.lock->unlock();
    // Gives a stray second authentication or signal time to arrive before the counts are taken.
    QTest::qWait(20);
    EXPECT_EQ(unlocked.count(), 1);
    // unlock() was called three times, but the calls during the prompt and after the unlock must
    // not reach the authenticator.
    EXPECT_EQ(fixture.authenticator->calls(), 1);
}

TEST(AppLock, AFailedUnlockStaysLockedWithTheReasonAndACancelledOneWithoutANote) {
    Fixture fixture;
    QSignalSpy unlocked(fixture.lock.get(), &AppLock::unlocked);
    fixture.unlockWith(QStringLiteral("wrong"));
    EXPECT_TRUE(fixture.lock->locked());
    EXPECT_EQ(fixture.lock->problem(),
              QStringLiteral("Your password or fingerprint wasn't accepted."));

    // The next attempt starts with no note, and cancelling it leaves none.
    fixture.lock->unlock();
    // Checked before any event is processed: unlock() itself drops the old note, without waiting
    // for the prompt.
    EXPECT_TRUE(fixture.lock->problem().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.lock->asking(); }, 20'000));
    fixture.lock->cancelPrompt();
    EXPECT_FALSE(fixture.lock->asking());
    // Cancelling takes the prompt away at once, while the attempt behind it ends later, through
    // the event loop. Hence one plain check and one wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fixture.lock->unlocking(); }, 20'000));
    EXPECT_TRUE(fixture.lock->locked());
    EXPECT_TRUE(fixture.lock->problem().isEmpty());

    // The scripted outcome comes without a password, so the test waits for the end of the attempt
    // and not for a prompt.
    fixture.authenticator->answerWith({Kind::unavailable, {}});
    fixture.lock->unlock();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fixture.lock->unlocking(); }, 20'000));
    EXPECT_TRUE(fixture.lock->locked());
    EXPECT_EQ(fixture.lock->problem(),
              QStringLiteral("This computer can't ask for your fingerprint or password."));

    // A lock clears the note.
    fixture.lock->lock();
    EXPECT_TRUE(fixture.lock->problem().isEmpty());
    EXPECT_EQ(unlocked.count(), 0);
}

TEST(AppLock, AnAuthenticationAskedWhileAnotherRunsIsRefusedAtOnceAndALockEndsOne) {
    Fixture fixture(false);
    // Switching the lock on starts an authentication of its own, which is the one that is running
    // when the next request comes.
    fixture.lock->setRequireAuth(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.lock->asking(); }, 20'000));
    // The optional keeps "not answered yet" apart from "answered with no".
    std::optional<bool> answer;
    fixture.lock->authenticate(QStringLiteral("send the bundle"), [&](bool ok) { answer = ok; });
    // There is no wait before this line, so the refusal has to be given inside authenticate().
    EXPECT_EQ(answer, false);
    fixture.lock->cancelPrompt();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fixture.lock->authenticating(); }, 20'000));
    // The refused request must not be counted; the one call belongs to setRequireAuth.
    EXPECT_EQ(fixture.authenticator->calls(), 1);

    Fixture on;
    on.unlockWith(QStringLiteral("correct horse"));
    std::optional<bool> guarded;
    on.lock->authenticate(QStringLiteral("send the bundle"), [&](bool ok) { guarded = ok; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return on.lock->asking(); }, 20'000));
    on.lock->lock();
    // The prompt disappears within lock() itself, whereas the caller's callback may get its false
    // later.
    EXPECT_FALSE(on.lock->asking());
    (void)QTest::qWaitFor([&] { return guarded == std::optional<bool>(false); }, 20'000);
    EXPECT_EQ(guarded, std::optional<bool>(false));
    EXPECT_TRUE(on.lock->locked());
    EXPECT_TRUE(on.lock->problem().isEmpty());
}

// A stored 0 is a choice and is kept. A stored 10 isn't one, but the key is there, so it isn't
// replaced by 15 either: the lock goes on with "never", which it had read while it was off.
TEST(AppLock, TurningTheLockOnNeedsTheUsersProofAndChoosesFifteenMinutesOnlyWhenNothingWasChosen) {
    struct Case {
        const char* name;
        std::optional<nlohmann::json> lockAfter;
        LockAfter after;
        nlohmann::json stored;
    };
    const Case cases[] = {
        {"nothing chosen", std::nullopt, LockAfter::fifteen, 15},
        {"never chosen", 0, LockAfter::never, 0},
        {"no choice stored", 10, LockAfter::never, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture fixture(false, c.lockAfter);
        QSignalSpy changed(fixture.lock.get(), &AppLock::requireAuthChanged);
        fixture.lock->setRequireAuth(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.lock->asking(); }, 20'000));
        // While the prompt is up the switch must still read as off; it changes after the right
        // password.
        EXPECT_FALSE(fixture.lock->requireAuth());
        fixture.lock->answer(QStringLiteral("correct horse"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.lock->requireAuth(); }, 20'000));
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(fixture.preferences->value(AppLock::requireAuthKey), nlohmann::json(true));
        EXPECT_EQ(fixture.lock->lockAfter(), c.after);
        EXPECT_EQ(fixture.preferences->value(AppLock::lockAfterKey), c.stored);
        // The user has just proved who they are, so switching on leaves the application open.
        EXPECT_FALSE(fixture.lock->locked());
    }
}

TEST(AppLock, AWrongPasswordLeavesTheLockOffAndTurningItOffAsksNothing) {
    Fixture fixture(false);
    fixture.lock->setRequireAuth(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.lock->asking(); }, 20'000));
    fixture.lock->answer(QStringLiteral("wrong"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fixture.lock->authenticating(); }, 20'000));
    EXPECT_FALSE(fixture.lock->requireAuth());
    EXPECT_EQ(fixture.preferences->value(AppLock::requireAuthKey), nlohmann::json(false));
    // The fifteen minute default belongs to a successful switch, so a failed one must leave the
    // key absent.
    EXPECT_EQ(fixture.preferences->value(AppLock::lockAfterKey), std::nullopt);
    EXPECT_FALSE(fixture.lock->problem().isEmpty());

    Fixture on(true, 60);
    on.unlockWith(QStringLiteral("correct horse"));
    on.lock->setRequireAuth(false);
    EXPECT_FALSE(on.lock->requireAuth());
    EXPECT_FALSE(on.lock->authenticating());
    // The one call comes from unlockWith above; switching off adds none.
    EXPECT_EQ(on.authenticator->calls(), 1);
    EXPECT_EQ(on.preferences->value(AppLock::requireAuthKey), nlohmann::json(false));
    EXPECT_EQ(on.lock->lockAfter(), LockAfter::hour);
}

TEST(AppLock, EveryIdleChoiceIsStoredEvenWhenUnchangedAndNotifiesOnlyOnChange) {
    Fixture fixture(true, 5);
    QSignalSpy changed(fixture.lock.get(), &AppLock::lockAfterChanged);
    // With the key gone, storing the value already in force becomes visible: the 5 can be back
    // just because the setter wrote it.
    fixture.preferences->removeValue(AppLock::lockAfterKey);
    fixture.lock->setLockAfterMinutes(5);
    EXPECT_EQ(fixture.preferences->value(AppLock::lockAfterKey), nlohmann::json(5));
    EXPECT_EQ(changed.count(), 0);
    // 7 isn't one of the choices, so the five minutes in force stay.
    fixture.lock->setLockAfterMinutes(7);
    EXPECT_EQ(fixture.lock->lockAfter(), LockAfter::five);
    fixture.lock->setLockAfterMinutes(60);
    EXPECT_EQ(fixture.preferences->value(AppLock::lockAfterKey), nlohmann::json(60));
    // Three calls give one notification: 5 changed nothing, 7 was refused, and 60 was the change.
    EXPECT_EQ(changed.count(), 1);
}

TEST(AppLock, AStackFailureNamesWhatWentWrongAndTheChoicesReadInOrder) {
    EXPECT_EQ(
        authenticationProblem({Kind::failed, "Memory buffer error"}),
        QStringLiteral("Your password or fingerprint couldn't be checked: Memory buffer error"));
    // A cancellation has no text, which is why the lock shows no note after one.
    EXPECT_TRUE(authenticationProblem({Kind::cancelled, {}}).isEmpty());
    QStringList labels;
    for (const auto& option : Fixture().lock->lockAfterOptions())
        labels << option.toMap().value(QStringLiteral("label")).toString();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("Never"), QStringLiteral("After 5 minutes"),
                           QStringLiteral("After 15 minutes"), QStringLiteral("After 1 hour")}));
}

} // namespace app_lock_test
} // namespace rz
