/*
 * Keeps the application's locked state on the main thread while each authentication runs on a
 * worker thread. A request creates a prompt shared by both threads: the worker blocks in it for a
 * password, and its questions, notes and final outcome come back as queued calls. Those calls
 * carry their prompt, so that one belonging to a finished or cancelled run can be told apart and
 * dropped. One authentication runs at a time, and its callback decides what success means, such as
 * unlocking or turning the lock on. A timer and session events feed the checks that lock again.
 */
#include "AppLock/AppLock.h"

#include "AppLock/SessionEvents.h"
#include "core/Localized.h"
#include "core/Preferences.h"
#include "model/Clock.h"
#include "model/SessionState.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QVariantMap>
#include <string.h>

namespace rz {

// The enumerators' own values are the minutes, so 15 gives `fifteen`, while 10 matches no choice
// and gives nothing.
std::optional<LockAfter> lockAfterFromMinutes(std::int64_t minutes) {
    for (const auto after : lockAfterChoices)
        if (static_cast<std::int64_t>(after) == minutes)
            return after;
    return std::nullopt;
}

std::optional<std::chrono::seconds> idleThreshold(LockAfter after) {
    if (after == LockAfter::never)
        return std::nullopt;
    // Minutes convert to seconds without loss: `five` becomes 300 seconds.
    return std::chrono::minutes(static_cast<int>(after));
}

std::string lockAfterTitle(LockAfter after) {
    switch (after) {
    case LockAfter::never:
        return L("Never");
    case LockAfter::five:
        return L("After 5 minutes");
    case LockAfter::fifteen:
        return L("After 15 minutes");
    case LockAfter::hour:
        return L("After 1 hour");
    }
    // Reached only by a value outside the enumerators, which a cast could produce.
    return {};
}

// Success and cancellation both give an empty string, which the caller takes as nothing to report.
QString authenticationProblem(const AuthenticationOutcome& outcome) {
    using Kind = AuthenticationOutcome::Kind;
    switch (outcome.kind) {
    case Kind::success:
    case Kind::cancelled:
        return {};
    case Kind::rejected:
        return QString::fromStdString(
            L("Your password or fingerprint wasn't accepted.", {},
              "Under the lock screen's Unlock button after a wrong password or fingerprint."));
    case Kind::unavailable:
        return QString::fromStdString(
            L("This computer can't ask for your fingerprint or password.", {},
              "The app lock cannot authenticate the user on this computer at all."));
    case Kind::failed:
        return QString::fromStdString(L("Your password or fingerprint couldn't be checked: %@",
                                        {outcome.detail},
                                        "%@ is the system's own description of what went wrong."));
    }
    return {};
}

// One authentication's exchange between the thread it runs on and the main
// thread: the stack waits here for the password the user types.
class AppLock::Prompt final : public AuthenticationConversation {
public:
    explicit Prompt(AppLock* lock) : lock_(lock) {}

    // Runs on the worker thread and blocks it until the main thread answers or cancels.
    // Cancellation is permanent for a prompt, so a further question after it returns at once
    // without showing anything.
    std::optional<std::string> askSecret(const std::string&) override {
        std::unique_lock guard(mutex_);
        if (cancelled_)
            return std::nullopt;
        // Set under the mutex before the request is queued, so that an answer arriving at any
        // moment afterwards is accepted rather than dropped.
        waiting_ = true;
        QMetaObject::invokeMethod(
            lock_, [lock = lock_, self = shared()] { lock->showPasswordPrompt(self); },
            Qt::QueuedConnection);
        // The wait releases the mutex while it sleeps, which lets `answer()` and `cancel()` in.
        // The condition is checked before sleeping and after each wake-up, so an early answer or a
        // spurious wake-up does no harm.
        changed_.wait(guard, [this] { return answer_.has_value() || cancelled_; });
        waiting_ = false;
        // Cancellation wins when both an answer and a cancel arrived before this thread woke.
        if (cancelled_) {
            wipe();
            return std::nullopt;
        }
        auto secret = std::move(*answer_);
        // Emptied so that a second question in the same authentication waits for a new answer
        // instead of finding the old one.
        answer_.reset();
        return secret;
    }

    void tell(const std::string& message) override {
        QMetaObject::invokeMethod(
            lock_,
            [lock = lock_, self = shared(), note = QString::fromStdString(message)] {
                lock->showPromptNote(self, note);
            },
            Qt::QueuedConnection);
    }

    // Hands the password over when the stack waits for one; dropped (and
    // wiped) otherwise.
    void answer(std::string secret) {
        {
            std::lock_guard guard(mutex_);
            if (waiting_ && !cancelled_ && !answer_) {
                answer_ = std::move(secret);
                changed_.notify_all();
                return;
            }
        }
        explicit_bzero(secret.data(), secret.size());
    }

    void cancel() {
        std::lock_guard guard(mutex_);
        cancelled_ = true;
        changed_.notify_all();
    }

    bool cancelled() const {
        std::lock_guard guard(mutex_);
        return cancelled_;
    }

    void setSelf(const std::shared_ptr<Prompt>& self) { self_ = self; }

private:
    // The prompt holds itself only weakly, since a strong pointer would keep it alive for ever.
    // `setSelf()` must therefore come before the worker starts; the worker's own strong pointer
    // keeps this one valid during a question.
    std::shared_ptr<Prompt> shared() const { return self_.lock(); }

    void wipe() {
        if (answer_)
            explicit_bzero(answer_->data(), answer_->size());
        answer_.reset();
    }

    AppLock* lock_;
    std::weak_ptr<Prompt> self_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool waiting_ = false;
    bool cancelled_ = false;
    std::optional<std::string> answer_;
};

namespace {

// Holding the pointer inside a function creates it on first use, whatever the order in which
// static objects are initialised.
std::unique_ptr<AppLock>& sharedAppLock() {
    static std::unique_ptr<AppLock> lock;
    return lock;
}

// The shared lock goes with the application object, while its buses and
// timers still work, rather than among the static objects after it.
void releaseSharedAppLockWithTheApplication() {
    static bool registered = false;
    // Without an application object nothing is marked as registered, so a later call can still do
    // it. Once registered, the routine resets whichever lock is installed at that time, so
    // replacing the lock needs no second one.
    if (registered || !QCoreApplication::instance())
        return;
    registered = true;
    qAddPostRoutine([] { sharedAppLock().reset(); });
}

} // namespace

AppLock::AppLock(std::shared_ptr<Preferences> preferences,
                 std::shared_ptr<Authenticator> authenticator, std::shared_ptr<IdleTime> idle,
                 QObject* parent)
    : QObject(parent), preferences_(std::move(preferences)),
      authenticator_(std::move(authenticator)), idle_(std::move(idle)) {
    if (preferences_) {
        const auto stored = preferences_->value(requireAuthKey);
        // Anything but a stored `true` leaves the lock off, including a missing value or one of
        // another type.
        requireAuth_ = stored && stored->is_boolean() && stored->get<bool>();
        const auto minutes = preferences_->value(lockAfterKey);
        std::optional<LockAfter> after;
        if (minutes && minutes->is_number_integer())
            after = lockAfterFromMinutes(minutes->get<std::int64_t>());
        // A missing or unknown number falls back according to the lock: a stored 7 gives fifteen
        // minutes when the lock is on, and never when it is off.
        lockAfter_ = after.value_or(requireAuth_ ? LockAfter::fifteen : LockAfter::never);
    }
    locked_ = requireAuth_;
    idleTimer_.setInterval(idleCheckEvery);
    connect(&idleTimer_, &QTimer::timeout, this, &AppLock::checkIdle);
    idleTimer_.start();
}

// Cancelling first wakes a worker waiting for a password; joining without it could block for ever.
// The join is needed because the worker uses this object, and destroying a joinable thread ends
// the program. The pending callback is not called.
AppLock::~AppLock() {
    if (prompt_)
        prompt_->cancel();
    if (worker_.joinable())
        worker_.join();
}

AppLock& AppLock::shared() {
    auto& lock = sharedAppLock();
    if (!lock) {
        lock = std::make_unique<AppLock>(
            Preferences::standard(), std::make_shared<PamAuthenticator>(),
            std::make_shared<SessionIdleTime>(std::make_shared<SystemClock>()));
        auto* events = new DbusSessionEvents(QDBusConnection::systemBus(),
                                             QDBusConnection::sessionBus(), {}, lock.get());
        lock->watch(*events);
        releaseSharedAppLockWithTheApplication();
    }
    return *lock;
}

// Replacing the pointer destroys the earlier lock, so references obtained from `shared()` before
// this call must not be used after it.
void AppLock::installShared(std::unique_ptr<AppLock> lock) {
    sharedAppLock() = std::move(lock);
    releaseSharedAppLockWithTheApplication();
}

void AppLock::watch(SessionEvents& events) {
    connect(&events, &SessionEvents::aboutToSleep, this, &AppLock::checkSleep);
    connect(&events, &SessionEvents::screenLocked, this, &AppLock::checkScreenLock);
}

void AppLock::setLockAfter(LockAfter after) {
    if (preferences_) {
        try {
            // Stored before the comparison below, so that picking the value already in force still
            // records it as the user's choice. `setRequireAuth()` relies on the key's presence to
            // tell a choice from a default.
            preferences_->setValue(lockAfterKey, static_cast<int>(after));
        } catch (const PreferencesError&) {
            // The choice still holds for this run.
        }
    }
    if (after == lockAfter_)
        return;
    lockAfter_ = after;
    Q_EMIT lockAfterChanged();
}

void AppLock::setLockAfterMinutes(int minutes) {
    if (const auto after = lockAfterFromMinutes(minutes))
        setLockAfter(*after);
}

void AppLock::lock() {
    if (!requireAuth_)
        return;
    // Whatever another part asked the user to prove is not carried across a
    // lock: its prompt would stand on the lock screen under the wrong reason.
    if (authenticating_ && !unlocking_)
        cancelPrompt();
    setProblem({});
    // Starts out true and turns false here, which separates a lock made during the run from the
    // one the application opens with.
    setAskOnShow(false);
    setLocked(true);
}

void AppLock::unlock() {
    if (!locked_ || unlocking_)
        return;
    // Set before `authenticate()`, because that may call back at once with false when another
    // authentication is running. The callback then clears it again; in the other order it would
    // stay set.
    setUnlocking(true);
    setProblem({});
    authenticate(QString::fromStdString(L("open your documents", {},
                                          "Completes \"Rizozazez Zudur is trying to %@.\" when "
                                          "the locked application asks for the password.")),
                 [this](bool succeeded) {
                     if (succeeded) {
                         // The state changes before the signal goes out, so receivers of
                         // `unlocked()` already read `locked()` as false.
                         setLocked(false);
                         Q_EMIT unlocked();
                     }
                     setUnlocking(false);
                 });
}

void AppLock::setRequireAuth(bool wanted) {
    if (wanted == requireAuth_)
        return;
    if (!wanted) {
        // Turning the lock off needs no proof: the switch is only reachable
        // while unlocked.
        setRequireAuthStored(false);
        return;
    }
    authenticate(QString::fromStdString(
                     L("require your fingerprint or password to open Rizozazez Zudur", {},
                       "Completes \"Rizozazez Zudur is trying to %@.\" when the user turns "
                       "the app lock on.")),
                 [this](bool succeeded) {
                     if (!succeeded)
                         return;
                     setRequireAuthStored(true);
                     // Only a missing key gets the default. A user who chose Never has 0 stored
                     // and keeps it.
                     if (preferences_ && !preferences_->value(lockAfterKey))
                         setLockAfter(LockAfter::fifteen);
                 });
}

// Takes one request at a time: `done` is kept until `finishAuthentication()` runs, and a request
// refused here gets its false before this call returns.
void AppLock::authenticate(const QString& reason, std::function<void(bool)> done) {
    if (authenticating_ || !authenticator_) {
        if (done)
            done(false);
        return;
    }
    if (worker_.joinable())
        worker_.join(); // the last one has reported back already
    auto prompt = std::make_shared<Prompt>(this);
    prompt->setSelf(prompt);
    prompt_ = prompt;
    done_ = std::move(done);
    promptReason_ = QString::fromStdString(
        L("Rizozazez Zudur is trying to %@.", {reason.toStdString()},
          "Above the password field of the app lock; %@ says what for, such as \"open your "
          "documents\"."));
    promptNote_.clear();
    asking_ = false;
    Q_EMIT promptChanged();
    setAuthenticating(true);
    // The thread holds its own pointers to the prompt and the authenticator, so both last as long
    // as it runs. The outcome is queued to the main thread, the only place where the lock's state
    // changes.
    worker_ = std::thread([this, prompt, authenticator = authenticator_] {
        auto outcome = authenticator->authenticate(*prompt);
        QMetaObject::invokeMethod(
            this, [this, prompt, outcome] { finishAuthentication(prompt, outcome); },
            Qt::QueuedConnection);
    });
}

void AppLock::showPasswordPrompt(const std::shared_ptr<Prompt>& prompt) {
    // The request was queued, so the user may have cancelled, or the authentication ended, before
    // it arrived here.
    if (prompt != prompt_ || prompt->cancelled())
        return;
    asking_ = true;
    Q_EMIT promptChanged();
}

void AppLock::showPromptNote(const std::shared_ptr<Prompt>& prompt, const QString& note) {
    if (prompt != prompt_ || prompt->cancelled() || note == promptNote_)
        return;
    promptNote_ = note;
    Q_EMIT promptChanged();
}

void AppLock::answer(const QString& password) {
    if (!prompt_ || !asking_)
        return;
    // Cleared at once so that a second submission is ignored until the stack asks again.
    asking_ = false;
    Q_EMIT promptChanged();
    prompt_->answer(password.toStdString());
}

void AppLock::cancelPrompt() {
    if (!prompt_)
        return;
    // Hides the prompt immediately but leaves `prompt_` and `authenticating_` set until the worker
    // reports back. A new `authenticate()` before then is answered with false.
    prompt_->cancel();
    closePrompt();
}

void AppLock::clearProblem() {
    setProblem({});
}

void AppLock::closePrompt() {
    // Nothing is showing, so no signal is sent. This is the usual case when a cancelled
    // authentication finishes, its prompt having been closed already.
    if (!asking_ && promptNote_.isEmpty() && promptReason_.isEmpty())
        return;
    asking_ = false;
    promptNote_.clear();
    promptReason_.clear();
    Q_EMIT promptChanged();
}

void AppLock::finishAuthentication(const std::shared_ptr<Prompt>& prompt,
                                   AuthenticationOutcome outcome) {
    if (prompt != prompt_)
        return;
    // A prompt the user closed stays closed, whatever the stack said after.
    if (prompt->cancelled())
        outcome = {AuthenticationOutcome::Kind::cancelled, {}};
    prompt_.reset();
    closePrompt();
    if (const auto text = authenticationProblem(outcome); !text.isEmpty())
        setProblem(text);
    // Taken out, and the running state cleared, before the call, so that the callback or a
    // receiver of the signal can start another authentication without its own callback being
    // overwritten.
    auto done = std::move(done_);
    done_ = nullptr;
    setAuthenticating(false);
    if (done)
        done(outcome.succeeded());
}

QVariantList AppLock::lockAfterOptions() const {
    QVariantList options;
    for (const auto after : lockAfterChoices)
        options.append(
            QVariantMap{{QStringLiteral("value"), static_cast<int>(after)},
                        {QStringLiteral("label"), QString::fromStdString(lockAfterTitle(after))}});
    return options;
}

void AppLock::checkIdle() {
    // Ruling out `never` here is what allows the threshold below to be read without a check.
    if (!requireAuth_ || locked_ || lockAfter_ == LockAfter::never || !idle_)
        return;
    const auto idle = idle_->idleFor();
    // An unknown idle time does not lock. With `fifteen`, 899 seconds is too short and 900 locks;
    // as the timer checks every 30 seconds, the lock may come that much later.
    if (idle && *idle >= *idleThreshold(lockAfter_))
        lock();
}

void AppLock::checkSleep() {
    // Never covers sleep and screen locking as well as idling, which leaves only a direct
    // `lock()`. Whether the lock is on at all is checked there.
    if (lockAfter_ != LockAfter::never)
        lock();
}

void AppLock::checkScreenLock() {
    // Locking the screen is the user stepping away, as with sleep.
    checkSleep();
}

// Like the setters below, signals only a real change, after the new value is in place, so a
// receiver that reads it back sees the new state.
void AppLock::setLocked(bool value) {
    if (value == locked_)
        return;
    locked_ = value;
    Q_EMIT lockedChanged();
}

// A failed write is passed over and the new value still holds for this run. Turning the
// requirement on does not lock the application by itself.
void AppLock::setRequireAuthStored(bool value) {
    if (preferences_) {
        try {
            preferences_->setValue(requireAuthKey, value);
        } catch (const PreferencesError&) {
        }
    }
    if (value == requireAuth_)
        return;
    requireAuth_ = value;
    Q_EMIT requireAuthChanged();
}

void AppLock::setProblem(const QString& value) {
    if (value == problem_)
        return;
    problem_ = value;
    Q_EMIT problemChanged();
}

void AppLock::setUnlocking(bool value) {
    if (value == unlocking_)
        return;
    unlocking_ = value;
    Q_EMIT unlockingChanged();
}

void AppLock::setAskOnShow(bool value) {
    if (value == askOnShow_)
        return;
    askOnShow_ = value;
    Q_EMIT askOnShowChanged();
}

void AppLock::setAuthenticating(bool value) {
    if (value == authenticating_)
        return;
    authenticating_ = value;
    Q_EMIT authenticatingChanged();
}

} // namespace rz
