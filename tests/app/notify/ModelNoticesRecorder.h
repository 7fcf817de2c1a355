#pragma once

#include "notify/Notice.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace rz::notice_recorder {

// Stands in for the notifier: keeps every list handed to it, the invoices
// whose notices were taken back and the last store-check report. The desktop
// takes each notice at once, or, as `answer` says, refuses it or keeps it
// waiting until the test takes it.
class RecordingPoster final : public NoticePoster {
public:
    enum class Answer { take, refuse, hold };

    void post(const QList<Notice>& notices, bool ignoringQuietHours, NoticeTaken taken) override {
        posted.push_back(notices);
        ignoredQuietHours = ignoredQuietHours || ignoringQuietHours;
        for (const auto& notice : notices) {
            if (!taken || answer == Answer::refuse)
                continue;
            if (answer == Answer::hold) {
                waiting.push_back({notice.id, taken});
                continue;
            }
            taken(notice.id);
        }
    }
    // The desktop takes every notice kept waiting.
    void takeWaiting() {
        for (const auto& [id, taken] : std::exchange(waiting, {})) {
            taken(id);
        }
    }
    void withdrawInvoice(const QString& invoiceID) override { withdrawnInvoices.append(invoiceID); }
    void setLastCheck(const StoreCheck::Report& report) override { check = report; }
    std::optional<StoreCheck::Report> lastCheck() const override { return check; }

    // Every notice posted, in order.
    QList<Notice> all() const {
        QList<Notice> notices;
        for (const auto& list : posted) {
            notices.append(list);
        }
        return notices;
    }
    QStringList titles() const {
        QStringList texts;
        for (const auto& notice : all()) {
            texts.append(notice.title);
        }
        return texts;
    }

    Answer answer = Answer::take;
    std::vector<std::pair<QString, NoticeTaken>> waiting;
    std::vector<QList<Notice>> posted;
    bool ignoredQuietHours = false;
    QStringList withdrawnInvoices;
    std::optional<StoreCheck::Report> check;
};

} // namespace rz::notice_recorder
