#pragma once

#include "theme/ModelPresenter.h"

#include <QString>

namespace rz {

// The void-invoice sheet over the model's `voidingInvoice`.
class VoidInvoicePresenter : public ModelPresenter {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)

public:
    explicit VoidInvoicePresenter(QObject* parent = nullptr);

    bool shown() const;
    QString kicker() const;
    QString title() const;

    // At least 3 characters (as a reader counts them) once spaces and tabs
    // at either end are gone.
    Q_INVOKABLE bool canVoid(const QString& reason) const;
    // Closes the sheet, then voids the invoice with the trimmed reason; a
    // refusal shows afterwards as the model's blocking report. False
    // (nothing done) while the reason is too short.
    Q_INVOKABLE bool save(const QString& reason);
};

} // namespace rz
