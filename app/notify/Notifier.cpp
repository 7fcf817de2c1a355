/*
 * Decides when a notice reaches the desktop and passes the user's answers on. post() leads to
 * postEach(), which keeps notices that aren't urgent in held_ while the screen or program is
 * locked; deliver() then moves those that fall into quiet hours to deferred_ and hands the rest to
 * show(). Held notices come back through releaseHeld(), deferred ones through an alarm, and a
 * second alarm drives the morning run. Until attach() has set the model, posts are dropped and the
 * latest answer waits.
 */
#include "notify/Notifier.h"

#include "Settings/SettingsFacet.h"
#include "StoreCare/StoreCareFacet.h"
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
    // Taking the answer out of waiting_ ensures that it is handled once, even if attach() is
    // called again. The timer is bound to this object, so it doesn't fire after the notifier is
    // gone.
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

// Either lock is enough. Without an appLocked function just the screen counts.
bool Notifier::locked() const {
    return screenLocked_ || (appLocked && appLocked());
}

void Notifier::post(const QList<Notice>& notices, bool ignoringQuietHours, NoticeTaken taken) {
    QList<Posting> postings;
    // Each notice carries its own copy of the callback, because notices of one call may be shown
    // at different times: now, after an unlock or after quiet hours.
    for (const auto& notice : notices)
        postings.append(Posting{notice, taken});
    postEach(postings, ignoringQuietHours);
}

void Notifier::postEach(const QList<Posting>& postings, bool ignoringQuietHours) {
    if (!installed_ || !model_ || postings.isEmpty())
        return;
    if (!locked()) {
        deliver(postings, ignoringQuietHours);
        return;
    }
    QList<Posting> urgent;
    for (const auto& posting : postings) {
        const auto& notice = posting.notice;
        if (notice.timeSensitive) {
            urgent.append(posting);
            continue;
        }
        // The id joins the order once, while the entry is overwritten. Posting A, B and a newer A
        // leaves the order A, B with the newer text for A.
        if (!held_.contains(notice.id))
            heldOrder_.append(notice.id);
        held_[notice.id] = Held{notice, ignoringQuietHours, posting.taken};
    }
    if (!urgent.isEmpty())
        deliver(urgent, ignoringQuietHours);
}

void Notifier::releaseHeld() {
    // Asked again although the screen was just unlocked, because the program's own lock may still
    // be on.
    if (held_.empty() || locked())
        return;
    // Two lists, because postEach() takes one quiet-hours choice for the whole call.
    QList<Posting> keepingQuiet;
    QList<Posting> ignoringQuiet;
    for (const auto& id : heldOrder_) {
        const auto entry = held_.find(id);
        if (entry == held_.end())
            continue;
        (entry->second.ignoringQuietHours ? ignoringQuiet : keepingQuiet)
            .append(Posting{entry->second.notice, entry->second.taken});
    }
    // Emptied before posting: postEach() may hold notices again if a lock has returned, and
    // clearing afterwards would lose them.
    held_.clear();
    heldOrder_.clear();
    postEach(keepingQuiet, false);
    postEach(ignoringQuiet, true);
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

void Notifier::deliver(const QList<Posting>& postings, bool ignoringQuietHours) {
    if (!model_ || postings.isEmpty())
        return;
    const auto& settings = model_->settingsPane().notifications();
    const auto& clock = *model_->services().clock;
    // Read once, so that the whole batch is judged by the same moment.
    const Instant now = clock.now();
    const LocalCalendar calendar = clock.calendar();
    QList<NotificationRequest> showNow;
    std::vector<NoticeTaken> showNowTaken;
    bool deferredChanged = false;
    for (const auto& posting : postings) {
        const auto& notice = posting.notice;
        // The request is finished here, even if it has to wait, so a deferred notice keeps the
        // sound setting of this moment.
        NotificationRequest request{.id = notice.id,
                                    .category = noticeKindText(notice.kind),
                                    .title = notice.title,
                                    .body = notice.body,
                                    .thread = notice.thread,
                                    .info = notice.info,
                                    .sound = settings.sound,
                                    .timeSensitive = notice.timeSensitive};
        // Stays empty for a notice to be shown now. Time-sensitive ones and those posted to ignore
        // quiet hours don't ask for a deferral.
        std::optional<Instant> until;
        if (!notice.timeSensitive && !ignoringQuietHours)
            until = settings.quietHours.deferral(now, calendar);
        // A newer notice about the same thing replaces one still waiting, so
        // the older never shows over it.
        const auto before = deferred_.size();
        std::erase_if(deferred_,
                      [&](const Deferred& each) { return each.request.id == notice.id; });
        // Removing an entry counts as a change even when nothing is added. If the one waiting
        // notice is replaced by an urgent one, deferred_ goes from 1 to 0 and its alarm has to go
        // too.
        deferredChanged = deferredChanged || deferred_.size() != before;
        if (!until) {
            showNow.append(std::move(request));
            // Grows in step with showNow, because show() pairs the two lists by index.
            showNowTaken.push_back(posting.taken);
            continue;
        }
        deferred_.push_back(Deferred{std::move(request), *until, posting.taken});
        deferredChanged = true;
    }
    if (!showNow.isEmpty())
        show(showNow, showNowTaken);
    if (deferredChanged)
        scheduleDeferred();
}

void Notifier::show(const QList<NotificationRequest>& requests,
                    const std::vector<NoticeTaken>& taken) {
    // The centre reports an index, while posters are told the notice's id; this list joins the
    // two. For index 1, the second request's callback gets the second request's id. `taken` must
    // be at least as long as `requests`.
    std::vector<std::pair<QString, NoticeTaken>> told;
    for (qsizetype at = 0; at < requests.size(); ++at) {
        told.emplace_back(requests[at].id, taken[static_cast<std::size_t>(at)]);
    }
    const bool anyone =
        std::any_of(told.begin(), told.end(), [](const auto& each) { return bool(each.second); });
    if (!anyone) {
        center_->show(requests);
        return;
    }
    // The centre may tell after this notifier is gone: it keeps only the
    // posters' own callbacks.
    center_->show(requests, [told = std::move(told)](qsizetype at) {
        const auto& [id, tell] = told.at(static_cast<std::size_t>(at));
        if (tell)
            tell(id);
    });
}

// One alarm serves the whole list, set for the earliest entry, so this has to run after a change
// to deferred_. An empty list leaves no alarm.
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
    // Without a model there is no clock to ask, and the largest instant makes all entries due.
    const Instant now = model_ ? model_->services().clock->now() : Instant::max();
    QList<NotificationRequest> due;
    std::vector<NoticeTaken> dueTaken;
    std::vector<Deferred> later;
    for (auto& each : deferred_) {
        // An entry is due at its exact time, the moment the alarm is set for. With entries for
        // 7:00 and 8:00, a run at 7:00 shows the first and sets the alarm for the second.
        if (each.until <= now) {
            due.append(std::move(each.request));
            dueTaken.push_back(std::move(each.taken));
        } else {
            later.push_back(std::move(each));
        }
    }
    // Replaced before show(), so that code reached from there doesn't find entries whose contents
    // were moved away.
    deferred_ = std::move(later);
    if (!due.isEmpty())
        show(due, dueTaken);
    scheduleDeferred();
}

void Notifier::withdraw(const QString& invoiceID) {
    // The notice id is built from the invoice's: invoice "17" withdraws "overdue-17".
    withdrawShownOrWaiting(QStringLiteral("overdue-") + invoiceID);
}

void Notifier::withdrawNotice(const QString& id) {
    if (!installed_)
        return;
    // Its problem is gone: shown after an unlock, it would tell of what no
    // longer holds, and count as told when it comes back.
    if (held_.erase(id) > 0)
        heldOrder_.removeAll(id);
    withdrawShownOrWaiting(id);
}

void Notifier::withdrawShownOrWaiting(const QString& id) {
    if (!installed_)
        return;
    const auto before = deferred_.size();
    std::erase_if(deferred_, [&](const Deferred& each) { return each.request.id == id; });
    // The removed entry may be the one the alarm was set for. The centre is asked in either case,
    // since an earlier notice with this id may be on screen.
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
    // Worked out anew from the clock and calendar after each run rather than by adding a fixed 24
    // hours, so a change of time zone or daylight saving is taken up.
    morningAt_ = nextMorning(clock.now(), clock.calendar());
    morning_ = timers_->at(*morningAt_, [this] { morningRun(); });
}

void Notifier::morningRun() {
    if (model_ && model_->storeCare().movesRunning > 0) {
        // The store being moved takes no writes: the run waits for the move.
        morningAt_ = model_->services().clock->now() + morningRetry;
        morning_ = timers_->at(*morningAt_, [this] { morningRun(); });
        return;
    }
    if (model_) {
        const auto routines = model_->services().routines;
        if (routines) {
            routines->refreshIncome(*model_);
            // Tested again because model_ may have been cleared while the refresh ran.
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
        // Holds one answer: a second one before attach() replaces the first.
        waiting_ = NoticeResponse{kind, action, info};
        return;
    }
    respond(*model_, NoticeResponse{kind, action, info}, actions, lastCheck_);
}

// The calendar may have no day for a moment; callers then get 1 January 2000 instead of an empty
// value.
LocalDate Notifier::day(Instant moment, const LocalCalendar& calendar) {
    if (const auto day = calendar.day(moment))
        return *day;
    return *LocalDate::make(2000, 1, 1);
}

// The fixed id makes a repeated test replace the one before it.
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
    // Passes over quiet hours but not over the lock: the notice isn't time-sensitive, so while
    // locked it is held and appears after the unlock.
    post({testNotice()}, true);
}

} // namespace rz
