#include "notify/Notifier.h"

#include "core/Localized.h"
#include "model/AppModel.h"

#include <QTimer>
#include <algorithm>

namespace rz {

Notifier::Notifier(std::shared_ptr<NotificationCenter> center,
                   std::shared_ptr<NotifierTimers> timers, bool installed, QObject* parent)
    : QObject(parent), center_(std::move(center)), timers_(std::move(timers)),
      installed_(installed) {
    if (center_) {
        connect(center_.get(), &NotificationCenter::responded, this,
                [this](const QString& kind, const QString& action,
                       const QMap<QString, QString>& info) { handle(kind, action, info); });
    }
}

Notifier::~Notifier() = default;

void Notifier::attach(AppModel& model) {
    model_ = &model;
    scheduleMorning();
    if (auto response = std::exchange(waiting_, std::nullopt)) {
        // Answered once the step that attached the model has finished.
        QTimer::singleShot(0, this, [this, response = *response] {
            handle(response.kind, response.action, response.info);
        });
    }
}

AppModel* Notifier::model() const {
    return model_;
}

bool Notifier::locked() const {
    return screenLocked_ || (appLocked && appLocked());
}

void Notifier::post(const QList<Notice>& notices, bool ignoringQuietHours) {
    if (!installed_ || !model_ || notices.isEmpty())
        return;
    if (!locked()) {
        deliver(notices, ignoringQuietHours);
        return;
    }
    QList<Notice> urgent;
    for (const auto& notice : notices) {
        if (notice.timeSensitive) {
            urgent.append(notice);
            continue;
        }
        if (!held_.contains(notice.id))
            heldOrder_.append(notice.id);
        held_[notice.id] = Held{notice, ignoringQuietHours};
    }
    if (!urgent.isEmpty())
        deliver(urgent, ignoringQuietHours);
}

void Notifier::releaseHeld() {
    if (held_.empty() || locked())
        return;
    QList<Notice> keepingQuiet;
    QList<Notice> ignoringQuiet;
    for (const auto& id : heldOrder_) {
        const auto entry = held_.find(id);
        if (entry == held_.end())
            continue;
        (entry->second.ignoringQuietHours ? ignoringQuiet : keepingQuiet)
            .append(entry->second.notice);
    }
    held_.clear();
    heldOrder_.clear();
    post(keepingQuiet, false);
    post(ignoringQuiet, true);
}

void Notifier::setScreenLocked(bool locked) {
    screenLocked_ = locked;
    if (!locked)
        releaseHeld();
}

QList<Notifier::Held> Notifier::held() const {
    QList<Held> list;
    for (const auto& id : heldOrder_) {
        if (const auto entry = held_.find(id); entry != held_.end())
            list.append(entry->second);
    }
    return list;
}

void Notifier::deliver(const QList<Notice>& notices, bool ignoringQuietHours) {
    if (!model_ || notices.isEmpty())
        return;
    const auto& settings = model_->notifications();
    const auto& clock = *model_->services().clock;
    const Instant now = clock.now();
    const LocalCalendar calendar = clock.calendar();
    QList<NotificationRequest> showNow;
    bool deferredChanged = false;
    for (const auto& notice : notices) {
        NotificationRequest request{.id = notice.id,
                                    .category = noticeKindText(notice.kind),
                                    .title = notice.title,
                                    .body = notice.body,
                                    .thread = notice.thread,
                                    .info = notice.info,
                                    .sound = settings.sound,
                                    .timeSensitive = notice.timeSensitive};
        std::optional<Instant> until;
        if (!notice.timeSensitive && !ignoringQuietHours)
            until = settings.quietHours.deferral(now, calendar);
        // A newer notice about the same thing replaces one still waiting, so
        // the older never shows over it.
        const auto before = deferred_.size();
        std::erase_if(deferred_,
                      [&](const Deferred& each) { return each.request.id == notice.id; });
        deferredChanged = deferredChanged || deferred_.size() != before;
        if (!until) {
            showNow.append(std::move(request));
            continue;
        }
        deferred_.push_back(Deferred{std::move(request), *until});
        deferredChanged = true;
    }
    if (!showNow.isEmpty())
        center_->show(showNow);
    if (deferredChanged)
        scheduleDeferred();
}

void Notifier::scheduleDeferred() {
    deferredAlarm_.reset();
    if (deferred_.empty())
        return;
    const auto first =
        std::min_element(deferred_.begin(), deferred_.end(),
                         [](const Deferred& a, const Deferred& b) { return a.until < b.until; });
    deferredAlarm_ = timers_->at(first->until, [this] { showDeferred(); });
}

void Notifier::showDeferred() {
    const Instant now = model_ ? model_->services().clock->now() : Instant::max();
    QList<NotificationRequest> due;
    std::vector<Deferred> later;
    for (auto& each : deferred_) {
        if (each.until <= now)
            due.append(std::move(each.request));
        else
            later.push_back(std::move(each));
    }
    deferred_ = std::move(later);
    if (!due.isEmpty())
        center_->show(due);
    scheduleDeferred();
}

void Notifier::withdraw(const QString& invoiceID) {
    withdrawNotice(QStringLiteral("overdue-") + invoiceID);
}

void Notifier::withdrawNotice(const QString& id) {
    if (!installed_)
        return;
    const auto before = deferred_.size();
    std::erase_if(deferred_, [&](const Deferred& each) { return each.request.id == id; });
    if (deferred_.size() != before)
        scheduleDeferred();
    center_->withdraw({id});
}

NotificationStatus Notifier::status() const {
    if (!installed_ || !center_)
        return NotificationStatus::denied;
    return center_->status();
}

void Notifier::scheduleMorning() {
    morning_.reset();
    morningAt_.reset();
    if (!model_)
        return;
    const auto& clock = *model_->services().clock;
    morningAt_ = nextMorning(clock.now(), clock.calendar());
    morning_ = timers_->at(*morningAt_, [this] { morningRun(); });
}

void Notifier::morningRun() {
    if (model_) {
        const auto routines = model_->services().routines;
        if (routines) {
            routines->refreshIncome(*model_);
            if (model_) {
                routines->notifyPeriods(*model_);
                routines->notifyOverdue(*model_);
                routines->notifyStaleBackup(*model_);
            }
        }
    }
    scheduleMorning();
}

void Notifier::handle(const QString& kind, const QString& action,
                      const QMap<QString, QString>& info) {
    if (!model_) {
        waiting_ = NoticeResponse{kind, action, info};
        return;
    }
    respond(*model_, NoticeResponse{kind, action, info}, actions, lastCheck_);
}

LocalDate Notifier::day(Instant moment, const LocalCalendar& calendar) {
    if (const auto day = calendar.day(moment))
        return *day;
    return *LocalDate::make(2000, 1, 1);
}

Notice Notifier::testNotice() {
    return Notice{
        .id = QStringLiteral("test"),
        .kind = NoticeKind::test,
        .title = QString::fromStdString(L("Rizozazez Zudur notifications are on")),
        .body = QString::fromStdString(L("This is how Rizozazez Zudur will tell you things.")),
        .thread = QStringLiteral("test"),
        .info = {},
        .timeSensitive = false};
}

void Notifier::sendTestNotification() {
    post({testNotice()}, true);
}

} // namespace rz
