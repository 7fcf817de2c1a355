#pragma once

#include "records/CertificateRecord.h"
#include "model/Worded.h"
#include "sign/TimestampAuthority.h"
#include "theme/ModelPresenter.h"

#include <QString>
#include <QVariantList>
#include <optional>
#include <string>
#include <vector>

namespace rz {

namespace signing_pane {

// The line under a certificate's label: who made or issued it for whom,
// then until when it is valid when it says so, joined by " · ". The date is
// written for `languageCode` in `localeIdentifier`.
QString note(const CertificateRecord& certificate, const std::string& languageCode,
             const std::string& localeIdentifier);
// How bundles' cover sheets are signed: by the default certificate's
// subject, or not at all without a certificate.
QString coverSheetLine(const std::optional<CertificateRecord>& defaultCertificate);
// The question before a certificate is deleted, and what deleting it does
// to its key.
QString deleteTitle(const CertificateRecord& certificate);
QString deleteMessage(CertificateRecord::Kind kind);
// The timestamp picker's options ({value, label}): the services whose
// address requests may go to, by name, then none. A service that would be
// reached over plain HTTP away from this computer is never offered.
QVariantList timestampOptions(const std::vector<TimestampAuthority>& authorities);
// The certification locks ({value, label}) with their raw levels 1 to 3.
QVariantList lockOptions();

} // namespace signing_pane

// The settings window's signing pane: the store's certificates with their
// actions, making one here, and the timestamp service and first lock the
// signing screen uses. The pane shows what identifies a certificate (its
// label, subject, issuer, expiry and fingerprint) and nothing more: never a
// key or the password of an imported file.
class SigningSettings : public ModelPresenter {
    Q_OBJECT
    // One map per certificate, in the model's order: id, label, note,
    // fingerprint and isDefault.
    Q_PROPERTY(QVariantList certificates READ certificates NOTIFY changed)
    Q_PROPERTY(bool hasCertificates READ hasCertificates NOTIFY changed)
    Q_PROPERTY(QString makeTitle READ makeTitle NOTIFY changed)
    Q_PROPERTY(QString coverSheetLine READ coverSheetLine NOTIFY changed)
    Q_PROPERTY(QVariantList timestampOptions READ timestampOptions NOTIFY changed)
    Q_PROPERTY(QString timestampAuthority READ timestampAuthority NOTIFY changed)
    Q_PROPERTY(QVariantList lockOptions READ lockOptions NOTIFY changed)
    Q_PROPERTY(int defaultLock READ defaultLock NOTIFY changed)
    // The sentence of the last attempt to make a certificate; empty after a
    // success.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    // The certificate whose deletion awaits confirmation; empty for none.
    Q_PROPERTY(QString deletingID READ deletingID NOTIFY deletingChanged)
    Q_PROPERTY(QString deleteTitle READ deleteTitle NOTIFY deletingChanged)
    Q_PROPERTY(QString deleteMessage READ deleteMessage NOTIFY deletingChanged)

public:
    explicit SigningSettings(QObject* parent = nullptr);

    QVariantList certificates() const;
    bool hasCertificates() const;
    QString makeTitle() const;
    QString coverSheetLine() const;
    QVariantList timestampOptions() const;
    QString timestampAuthority() const;
    QVariantList lockOptions() const { return signing_pane::lockOptions(); }
    int defaultLock() const;
    QString problem() const { return QString::fromStdString(problem_.text()); }
    QString deletingID() const;
    QString deleteTitle() const;
    QString deleteMessage() const;

    // Makes a certificate for the active business; the problem line then
    // says why it could not, or goes away.
    Q_INVOKABLE void makeCertificate();
    // The active business signs with this certificate from now on.
    Q_INVOKABLE void makeDefault(const QString& id);
    // Offers to save the certificate (without its key) as a file.
    Q_INVOKABLE void exportCertificate(const QString& id);
    // Asks before deleting; `confirmDelete` deletes, `cancelDelete` keeps it.
    Q_INVOKABLE void askDelete(const QString& id);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    // Written at once: a service's name, or "" for none.
    Q_INVOKABLE void setTimestampAuthority(const QString& name);
    // Written at once: 1, 2 or 3.
    Q_INVOKABLE void setDefaultLock(int lock);

Q_SIGNALS:
    void problemChanged();
    void deletingChanged();

private:
    std::optional<CertificateRecord> certificate(const QString& id) const;
    // Runs `change` on the store's certificates with the model's key vaults,
    // drops a failure and reloads; nothing without a store.
    template <typename Change> void changeCertificates(Change change);

    // Worded when read: it stays on screen across a change of language.
    Worded problem_;
    std::optional<CertificateRecord> deleting_;
};

} // namespace rz
