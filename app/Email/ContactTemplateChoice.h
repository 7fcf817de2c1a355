#pragma once

// moc reads the declarations below without the engine's headers.
#ifndef Q_MOC_RUN
#include "records/EmailTemplateRecord.h"
#endif
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

namespace rz {

class AppModel;

// The template one contact receives for one template key, as the business
// settings and the invoice detail let the person choose it: "the usual one"
// (the key's shipped template in the contact's language) or one of the key's
// templates. It keeps nothing of its own; the view passes the contact's
// stored choice again after the model reloads.
class ContactTemplateChoice : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY changed)
    Q_PROPERTY(QString contactID MEMBER contactID_ NOTIFY changed)
    // The contact's stored template id; empty for none.
    Q_PROPERTY(QString templateID MEMBER templateID_ NOTIFY changed)
    // "document", "bundle", "reminder" or "support".
    Q_PROPERTY(QString key MEMBER key_ NOTIFY changed)
    // [{value, label}]: "" for the usual one first, then the key's templates.
    Q_PROPERTY(QVariantList options READ options NOTIFY changed)
    // The stored template when it is listed, else "" (the usual one).
    Q_PROPERTY(QString selection READ selection NOTIFY changed)

public:
    explicit ContactTemplateChoice(QObject* parent = nullptr);

    QObject* model() const;
    void setModel(QObject* model);
    QVariantList options() const;
    QString selection() const;

    // Stores the choice ("" for none) for the contact and reloads; without
    // a store nothing happens.
    Q_INVOKABLE void choose(const QString& value);

Q_SIGNALS:
    void changed();

private:
    AppModel* appModel() const;
    std::vector<EmailTemplateRecord> listed() const;

    QPointer<QObject> model_;
    QString contactID_;
    QString templateID_;
    QString key_;
};

} // namespace rz
