#pragma once

#include "theme/ModelPresenter.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace rz {

// The mark-paid sheet over the model's `payingInvoice`: the day and the
// amount typed by hand for a payment no payout shows, and what is left to pay.
class MarkPaidPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    // Today, in a form the date field reads back.
    Q_PROPERTY(QString startDate READ startDate NOTIFY changed)
    // "Left to pay: 3 000,00 MAD of 10 000,00 MAD"; empty without a total.
    Q_PROPERTY(QString leftLine READ leftLine NOTIFY changed)
    // Whether an amount is asked: the invoice has a total with something
    // left to pay.
    Q_PROPERTY(bool asksAmount READ asksAmount NOTIFY changed)
    // What is left, as the amount field reads it back ("3000,00").
    Q_PROPERTY(QString startAmount READ startAmount NOTIFY changed)
    Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY changed)

public:
    explicit MarkPaidPresenter(QObject* parent = nullptr);

    bool shown() const;
    QString kicker() const;
    QString startDate() const;
    QString leftLine() const;
    bool asksAmount() const;
    QString startAmount() const;
    QString currencyCode() const;

    // A readable day and, when an amount is asked, one above zero and at
    // most what is left.
    Q_INVOKABLE bool canSave(const QString& date, const QString& amount) const;
    // Records the payment on the typed day (what is left pays the invoice,
    // less leaves it open), withdraws its overdue notice and closes the
    // sheet, whatever the model's operation reported; false (nothing done)
    // while canSave is.
    Q_INVOKABLE bool save(const QString& date, const QString& amount);

protected:
    void modelUpdated() override;

private:
    // The typed amount in the invoice's currency; none when unreadable.
    std::optional<std::int64_t> typedAmount(const QString& amount) const;

    std::optional<std::int64_t> left_;
};

} // namespace rz
