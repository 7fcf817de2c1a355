#pragma once

#include "notify/Notice.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <vector>

namespace rz::notice_recorder {

// Stands in for the notifier: keeps every list handed to it, the invoices
// whose notices were taken back and the last store-check report.
class RecordingPoster final : public NoticePoster {
public:
    void post(const QList<Notice>& notices, bool ignoringQuietHours) override {
        posted.push_back(notices);
        ignoredQuietHours = ignoredQuietHours || ignoringQuietHours;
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

    std::vector<QList<Notice>> posted;
    bool ignoredQuietHours = false;
    QStringList withdrawnInvoices;
    std::optional<StoreCheck::Report> check;
};

} // namespace rz::notice_recorder
