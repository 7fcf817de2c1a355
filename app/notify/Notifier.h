#pragma once

#include "notify/Notice.h"
#include "notify/NotificationCenter.h"
#include "notify/NotificationResponses.h"
#include "notify/NotifierTimers.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace rz {

class AppModel;

// The one place through which the program shows notifications. Notices wait
// while the program or the screen is locked and come out in the order they
// were first held; notices inside the user's quiet hours wait for their end;
// a daily morning run lets the model post its periodic notices. Whoever posted
// a notice is told once the desktop took it, which may be long after the post
// or never: waiting notices live in memory only and are lost at quit. Lives on
// the main thread.
class Notifier : public QObject, public NoticePoster {
    Q_OBJECT

public:
    // A notice held while locked, how it was posted and whom to tell once
    // the desktop took it.
    struct Held {
        Notice notice;
        bool ignoringQuietHours = false;
        NoticeTaken taken;
        bool operator==(const Held& other) const {
            return notice == other.notice && ignoringQuietHours == other.ignoringQuietHours;
        }
    };
    // A notice waiting for the end of the quiet hours.
    struct Deferred {
        NotificationRequest request;
        Instant until;
        NoticeTaken taken;
        bool operator==(const Deferred& other) const {
            return request == other.request && until == other.until;
        }
    };

    // `installed`: whether the program runs installed (AppBundle::isBundled);
    // otherwise nothing is ever shown, though the morning run still runs.
    Notifier(std::shared_ptr<NotificationCenter> center, std::shared_ptr<NotifierTimers> timers,
             bool installed, QObject* parent = nullptr);
    ~Notifier() override;

    // Whether the program's own lock is on; set where the app lock lives.
    std::function<bool()> appLocked;
    // What a response reaches outside the model's fields.
    ResponseActions actions;

    // Each time the main window's content shows: takes the model (never
    // owned), schedules the morning run anew and answers a response that
    // came before any model.
    void attach(AppModel& model);
    AppModel* model() const;

    // A newer notice with the id of one held or waiting takes its place, and
    // only the newer one's `taken` is told.
    void post(const QList<Notice>& notices, bool ignoringQuietHours, NoticeTaken taken) override;
    void post(const QList<Notice>& notices, bool ignoringQuietHours) {
        post(notices, ignoringQuietHours, {});
    }
    // After an unlock: posts the held notices, first those that kept quiet
    // hours and then those that did not, each in first-held order. Nothing
    // while either lock still holds.
    void releaseHeld();
    // The screen was locked or unlocked; unlocking releases what was held.
    void setScreenLocked(bool locked);
    // Takes back the notices about an issued invoice ("overdue-<id>"), shown
    // or waiting for the end of quiet hours; held ones stay.
    void withdraw(const QString& invoiceID);
    // Takes back the notification with this notice id, shown, waiting for
    // the end of the quiet hours or held: the problem it tells of is gone.
    void withdrawNotice(const QString& id);
    void withdrawInvoice(const QString& invoiceID) override { withdraw(invoiceID); }
    void setLastCheck(const StoreCheck::Report& report) override { lastCheck_ = report; }
    std::optional<StoreCheck::Report> lastCheck() const override { return lastCheck_; }
    NotificationStatus status() const;

    // The user's answer to a notification: handled at once with a model,
    // else kept (the newest only) until one is attached.
    void handle(const QString& kind, const QString& action, const QMap<QString, QString>& info);

    // The settings pane's test notification; shown even in quiet hours.
    Q_INVOKABLE void sendTestNotification();
    static Notice testNotice();

    // The calendar day of a moment on the local clock; 2000-01-01 when the
    // calendar cannot tell.
    static LocalDate day(Instant moment, const LocalCalendar& calendar);

    // Inspection.
    QList<Held> held() const;
    const std::vector<Deferred>& deferred() const { return deferred_; }
    std::optional<Instant> morning() const { return morningAt_; }
    std::optional<NoticeResponse> waiting() const { return waiting_; }

private:
    // A notice on its way, and whom to tell once the desktop took it.
    struct Posting {
        Notice notice;
        NoticeTaken taken;
    };

    bool locked() const;
    void postEach(const QList<Posting>& postings, bool ignoringQuietHours);
    void deliver(const QList<Posting>& postings, bool ignoringQuietHours);
    // Hands the requests to the desktop; each one's `taken` is told by id.
    void show(const QList<NotificationRequest>& requests, const std::vector<NoticeTaken>& taken);
    void withdrawShownOrWaiting(const QString& id);
    void scheduleMorning();
    void morningRun();
    void scheduleDeferred();
    void showDeferred();

    std::shared_ptr<NotificationCenter> center_;
    std::shared_ptr<NotifierTimers> timers_;
    bool installed_;
    QPointer<AppModel> model_;
    std::optional<NoticeResponse> waiting_;
    std::map<QString, Held> held_;
    QStringList heldOrder_;
    bool screenLocked_ = false;
    // How long a morning run held back by a move of the store waits to try again.
    static constexpr std::chrono::seconds morningRetry{60};
    std::unique_ptr<NotifierAlarm> morning_;
    std::optional<Instant> morningAt_;
    std::vector<Deferred> deferred_;
    std::unique_ptr<NotifierAlarm> deferredAlarm_;
    std::optional<StoreCheck::Report> lastCheck_;
};

} // namespace rz
