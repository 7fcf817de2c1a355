#pragma once

#include "model/Clock.h"
#include "notify/NotificationCenter.h"
#include "notify/NotifierTimers.h"

#include <algorithm>
#include <memory>
#include <vector>

// A notification centre that writes down what it was asked, and alarms that
// fire when a test moves the clock.
namespace rz::notifier_fakes {

// Takes every request at once, unless `refusing` holds its id.
class RecordingCenter final : public NotificationCenter {
public:
    using NotificationCenter::show;
    void show(const QList<NotificationRequest>& requests, Taken taken) override {
        shown.push_back(requests);
        for (qsizetype at = 0; at < requests.size(); ++at) {
            if (refusing.contains(requests[at].id))
                continue;
            if (taken)
                taken(at);
        }
    }
    void withdraw(const QStringList& ids) override { withdrawn += ids; }
    NotificationStatus status() const override { return NotificationStatus::authorized; }

    // The ids of each list shown, in order.
    std::vector<QStringList> shownIDs() const {
        std::vector<QStringList> lists;
        for (const auto& list : shown) {
            QStringList ids;
            for (const auto& request : list)
                ids << request.id;
            lists.push_back(ids);
        }
        return lists;
    }
    void answer(const QString& category, const QString& action,
                const QMap<QString, QString>& info = {}) {
        Q_EMIT responded(category, action, info);
    }

    std::vector<QList<NotificationRequest>> shown;
    QStringList withdrawn;
    QStringList refusing;
};

class FakeTimers final : public NotifierTimers {
public:
    struct Pending {
        Instant when;
        std::function<void()> then;
        bool live = true;
    };

    std::unique_ptr<NotifierAlarm> at(Instant when, std::function<void()> then) override {
        auto pending = std::make_shared<Pending>(Pending{when, std::move(then)});
        all.push_back(pending);
        return std::make_unique<Alarm>(pending);
    }

    std::vector<Instant> live() const {
        std::vector<Instant> moments;
        for (const auto& each : all) {
            if (each->live)
                moments.push_back(each->when);
        }
        return moments;
    }

    // Moves the clock to `to`, firing each live alarm due by then at its
    // moment, earliest first.
    void runUntil(FixedClock& clock, Instant to) {
        for (;;) {
            std::shared_ptr<Pending> next;
            for (const auto& each : all) {
                if (each->live && each->when <= to && (!next || each->when < next->when))
                    next = each;
            }
            if (!next)
                break;
            next->live = false;
            clock.set(std::max(clock.now(), next->when));
            next->then();
        }
        clock.set(std::max(clock.now(), to));
    }

    std::vector<std::shared_ptr<Pending>> all;

private:
    struct Alarm final : NotifierAlarm {
        explicit Alarm(std::shared_ptr<Pending> waiting) : pending(std::move(waiting)) {}
        ~Alarm() override { pending->live = false; }
        std::shared_ptr<Pending> pending;
    };
};

} // namespace rz::notifier_fakes
