#pragma once

#include "AppLock/Authenticator.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace rz {

class IdleTime;
class Preferences;
class SessionEvents;

// The idle time after which the application locks, kept in the preferences
// as its number of minutes.
enum class LockAfter { never = 0, five = 5, fifteen = 15, hour = 60 };

// Every choice, in the order the settings list them.
inline constexpr std::array<LockAfter, 4> lockAfterChoices{LockAfter::never, LockAfter::five,
                                                           LockAfter::fifteen, LockAfter::hour};
// The choice stored as `minutes`; absent for any other number.
std::optional<LockAfter> lockAfterFromMinutes(std::int64_t minutes);
// How long the session must be left alone before the choice locks; absent
// for never.
std::optional<std::chrono::seconds> idleThreshold(LockAfter after);
// "Never", "After 5 minutes"… in the interface language.
std::string lockAfterTitle(LockAfter after);

// The user's privacy lock over the whole application. While `locked`, the
// windows show the lock screen and the notifier holds back ordinary notices;
// mail and folders keep syncing. When the lock is on, the application opens
// locked, and locks again after the chosen idle time, when the computer goes
// to sleep or its screen is locked, and on command; only the user's own
// password (or fingerprint) opens it. Lives on the main thread; the
// authentication itself runs on a thread of its own and reports back queued.
class AppLock final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(bool requireAuth READ requireAuth NOTIFY requireAuthChanged)
    // Minutes: 0, 5, 15 or 60. Every assignment is stored.
    Q_PROPERTY(
        int lockAfter READ lockAfterMinutes WRITE setLockAfterMinutes NOTIFY lockAfterChanged)
    // Why the last authentication failed; empty when it did not.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    Q_PROPERTY(bool unlocking READ unlocking NOTIFY unlockingChanged)
    Q_PROPERTY(bool askOnShow READ askOnShow NOTIFY askOnShowChanged)
    // An authentication is running (its prompt up, or its answer checked).
    Q_PROPERTY(bool authenticating READ authenticating NOTIFY authenticatingChanged)
    // The password prompt: whether the stack waits for a password now, the
    // sentence saying what it is for, and the stack's own latest note (such
    // as a request to touch the fingerprint reader).
    Q_PROPERTY(bool asking READ asking NOTIFY promptChanged)
    Q_PROPERTY(QString promptReason READ promptReason NOTIFY promptChanged)
    Q_PROPERTY(QString promptNote READ promptNote NOTIFY promptChanged)

public:
    static constexpr const char* requireAuthKey = "Rizozazez.requireTouchID";
    static constexpr const char* lockAfterKey = "Rizozazez.lockAfter";
    static constexpr std::chrono::seconds idleCheckEvery{30};

    // Reads the preferences and starts the idle check; opens locked when the
    // lock is on. `idle` may be absent (the idle check then never locks).
    AppLock(std::shared_ptr<Preferences> preferences, std::shared_ptr<Authenticator> authenticator,
            std::shared_ptr<IdleTime> idle, QObject* parent = nullptr);
    // Gives up a prompt still up and waits for its authentication to end.
    ~AppLock() override;

    // The one lock of the program: the installed one, or on first use one
    // over this computer's preferences, PAM, the session's idle time and
    // its D-Bus session events.
    static AppLock& shared();
    static void installShared(std::unique_ptr<AppLock> lock);

    // Locks on sleep and on screen lock from now on.
    void watch(SessionEvents& events);

    bool locked() const { return locked_; }
    bool requireAuth() const { return requireAuth_; }
    LockAfter lockAfter() const { return lockAfter_; }
    int lockAfterMinutes() const { return static_cast<int>(lockAfter_); }
    QString problem() const { return problem_; }
    bool unlocking() const { return unlocking_; }
    bool askOnShow() const { return askOnShow_; }
    bool authenticating() const { return authenticating_; }
    bool asking() const { return asking_; }
    QString promptReason() const { return promptReason_; }
    QString promptNote() const { return promptNote_; }

    // Stores the choice (also when unchanged).
    void setLockAfter(LockAfter after);
    // A number that is no choice is ignored.
    void setLockAfterMinutes(int minutes);

    // Locks now, when the lock is on; the lock screen then waits for the
    // user to ask to unlock.
    Q_INVOKABLE void lock();
    // Asks for the password and unlocks when it is right; a second request
    // while one runs does nothing. Success sends unlocked().
    Q_INVOKABLE void unlock();
    // Turns the lock on (after the user proves who they are) or off, and
    // stores the choice.
    Q_INVOKABLE void setRequireAuth(bool wanted);
    // Asks the user to prove who they are, for `reason` (a phrase such as
    // "open your documents"); `done` gets true only on success, on the main
    // thread. While another authentication runs the answer is false at once.
    void authenticate(const QString& reason, std::function<void(bool)> done);

    // The password typed into the prompt, handed to the waiting stack; the
    // caller clears its field.
    Q_INVOKABLE void answer(const QString& password);
    // The user closed the prompt: no note, no change.
    Q_INVOKABLE void cancelPrompt();
    // The prompt that showed the last failure was closed: its note goes
    // with it.
    Q_INVOKABLE void clearProblem();

    // The choices for the settings' picker: [{value: minutes, label}].
    Q_INVOKABLE QVariantList lockAfterOptions() const;

    // The 30-second idle check and the sleep and screen-lock checks.
    void checkIdle();
    void checkSleep();
    void checkScreenLock();

Q_SIGNALS:
    void lockedChanged();
    void requireAuthChanged();
    void lockAfterChanged();
    void problemChanged();
    void unlockingChanged();
    void askOnShowChanged();
    void authenticatingChanged();
    void promptChanged();
    // The user unlocked the application: notices held while it was locked
    // may go out now.
    void unlocked();

private:
    class Prompt;

    void setLocked(bool value);
    void setRequireAuthStored(bool value);
    void setProblem(const QString& value);
    void setUnlocking(bool value);
    void setAskOnShow(bool value);
    void setAuthenticating(bool value);
    void showPasswordPrompt(const std::shared_ptr<Prompt>& prompt);
    void showPromptNote(const std::shared_ptr<Prompt>& prompt, const QString& note);
    void finishAuthentication(const std::shared_ptr<Prompt>& prompt, AuthenticationOutcome outcome);
    void closePrompt();

    std::shared_ptr<Preferences> preferences_;
    std::shared_ptr<Authenticator> authenticator_;
    std::shared_ptr<IdleTime> idle_;

    bool locked_ = false;
    bool requireAuth_ = false;
    LockAfter lockAfter_ = LockAfter::never;
    QString problem_;
    bool unlocking_ = false;
    bool askOnShow_ = true;
    bool authenticating_ = false;
    bool asking_ = false;
    QString promptReason_;
    QString promptNote_;
    QTimer idleTimer_;

    std::shared_ptr<Prompt> prompt_;
    std::function<void(bool)> done_;
    std::thread worker_;
};

// The text shown for an authentication that did not succeed; empty for a
// cancellation, which shows nothing.
QString authenticationProblem(const AuthenticationOutcome& outcome);

} // namespace rz
