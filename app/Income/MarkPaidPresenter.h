#pragma once

#include "theme/ModelPresenter.h"

#include <QString>

namespace rz {

// The mark-paid sheet over the model's `payingInvoice`: the day typed by
// hand for a payment no payout shows.
class MarkPaidPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    // Today, in a form the date field reads back.
    Q_PROPERTY(QString startDate READ startDate NOTIFY changed)

public:
    explicit MarkPaidPresenter(QObject* parent = nullptr);

    bool shown() const;
    QString kicker() const;
    QString startDate() const;

    Q_INVOKABLE bool canSave(const QString& date) const;
    // Marks the invoice paid on the typed day, withdraws its overdue notice
    // and closes the sheet, whatever the model's operation reported; false
    // (nothing done) while the day is unreadable.
    Q_INVOKABLE bool save(const QString& date);
};

} // namespace rz
