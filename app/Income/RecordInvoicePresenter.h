#pragma once

#include "theme/ModelPresenter.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace rz {

// The record-invoice sheet over the model: the values its fields start with,
// the clients and currencies it offers, and the record step.
class RecordInvoicePresenter : public ModelPresenter {
    Q_OBJECT
    // The proposed next number; empty when no invoice number ends in digits.
    Q_PROPERTY(QString startNumber READ startNumber NOTIFY changed)
    Q_PROPERTY(QString startIssued READ startIssued NOTIFY changed)
    Q_PROPERTY(QString startCurrency READ startCurrency NOTIFY changed)
    Q_PROPERTY(QStringList clients READ clients NOTIFY changed)
    Q_PROPERTY(QStringList currencies READ currencies NOTIFY changed)

public:
    explicit RecordInvoicePresenter(QObject* parent = nullptr);

    QString startNumber() const;
    QString startIssued() const;
    QString startCurrency() const;
    QStringList clients() const;
    QStringList currencies() const;

    Q_INVOKABLE bool canRecord(const QString& number, const QString& client,
                               const QString& total) const;
    // A total of one thousand two hundred in `currency` (a code), written as
    // the interface writes amounts: the total field's example.
    Q_INVOKABLE QString totalExample(const QString& currency) const;
    // The record step: {problem: the failed check's sentence or "", recorded:
    // true once the invoice is stored and shown}. A failure of the ledger or
    // the edit gate is the model's blocking report; the sheet then stays open.
    Q_INVOKABLE QVariantMap record(const QString& number, const QString& client,
                                   const QString& issued, const QString& due,
                                   const QString& total, const QString& vat,
                                   const QString& currency);
};

} // namespace rz
