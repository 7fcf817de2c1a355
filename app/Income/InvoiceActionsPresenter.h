#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "model/IncomeItems.h"
#endif
#include "theme/ModelPresenter.h"

#include <QString>
#include <optional>

namespace rz {

// Which actions the invoice detail offers for the listed invoice of
// `invoiceID`, and what each does. Every change goes through the model;
// "Mark paid…" and "Void…" only open their sheets.
class InvoiceActionsPresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(QString invoiceID READ invoiceID WRITE setInvoiceID NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    // A draft.
    Q_PROPERTY(bool canMarkSent READ canMarkSent NOTIFY changed)
    // Sent or overdue: "Mark paid…" and "Remind by email".
    Q_PROPERTY(bool canMarkPaid READ canMarkPaid NOTIFY changed)
    Q_PROPERTY(bool canRemind READ canRemind NOTIFY changed)
    // Paid, and not paid in full by payouts.
    Q_PROPERTY(bool canMarkUnpaid READ canMarkUnpaid NOTIFY changed)
    // Neither paid nor void.
    Q_PROPERTY(bool canVoid READ canVoid NOTIFY changed)
    Q_PROPERTY(bool hasDocument READ hasDocument NOTIFY changed)

public:
    explicit InvoiceActionsPresenter(QObject* parent = nullptr);

    QString invoiceID() const { return invoiceID_; }
    void setInvoiceID(const QString& id);

    bool found() const { return item_.has_value(); }
    bool canMarkSent() const;
    bool canMarkPaid() const;
    // A reminder tells the client the due day and the days since: only an
    // invoice past its due date has them.
    bool canRemind() const;
    bool canMarkUnpaid() const;
    bool canVoid() const;
    bool hasDocument() const;

    Q_INVOKABLE void markSent();
    Q_INVOKABLE void markPaid();
    // A payment reminder to the client, as a draft in the e-mail sheet.
    Q_INVOKABLE void remind();
    Q_INVOKABLE void markUnpaid();
    Q_INVOKABLE void voidInvoice();
    Q_INVOKABLE void openDocument();

private:
    void modelUpdated() override;

    QString invoiceID_;
    std::optional<InvoiceItem> item_;
};

} // namespace rz
