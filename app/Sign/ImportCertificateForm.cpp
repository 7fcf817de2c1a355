/*
 * Remembers the chosen certificate file and imports it on request. The file is read only in
 * importNow, which hands its bytes and the password to the signing facet and emits `imported` for
 * the certificate it finds afterwards. Each failure stores a problem, emits changed and returns
 * false, and the chosen file is kept for another try.
 */
#include "Sign/ImportCertificateForm.h"

#include "Sign/SigningFacet.h"
#include "core/Localized.h"
#include "model/AppModel.h"
#include "sign/Certificates.h"

#include <QFile>

namespace rz {

ImportCertificateForm::ImportCertificateForm(QObject* parent)
    : ModelPresenter({&AppModel::storeChanged}, parent) {}

QString ImportCertificateForm::fileName() const {
    return file_ ? QString::fromStdString(file_->filename().string()) : QString();
}

void ImportCertificateForm::choose() {
    // The chooser may be unset, so it is tested before it is called.
    if (!model_ || !model_->signing().chooseCertificateFile) {
        return;
    }
    if (const auto chosen = model_->signing().chooseCertificateFile()) {
        file_ = *chosen;
        Q_EMIT changed();
    }
}

void ImportCertificateForm::chooseFile(const QString& path) {
    file_ = std::filesystem::path(path.toStdString());
    Q_EMIT changed();
}

bool ImportCertificateForm::importNow(const QString& password) {
    QByteArray data;
    bool read = false;
    if (file_) {
        QFile file(QString::fromStdString(file_->string()));
        // A certificate file is small: anything far larger is not one.
        if (file.open(QIODevice::ReadOnly) &&
            file.size() <= static_cast<qint64>(Certificates::maximumFileBytes)) {
            data = file.readAll();
            // readAll can return only part of the data after an error, so the error state decides
            // whether the bytes count.
            read = file.error() == QFileDevice::NoError;
        }
    }
    if (!read) {
        problem_ = Worded::of([] { return L("That file couldn't be read."); });
        Q_EMIT changed();
        return false;
    }
    if (!model_) {
        problem_ = Worded::of([] { return L("No store is open."); });
        Q_EMIT changed();
        return false;
    }
    if (const std::optional<Worded> refused = model_->signing().importCertificate(
            std::vector<std::uint8_t>(data.begin(), data.end()), password)) {
        problem_ = *refused;
        Q_EMIT changed();
        return false;
    }
    // Stops at the first imported certificate, so one import sends the signal at most once.
    for (const CertificateRecord& certificate : model_->signing().certificates()) {
        if (certificate.kind == CertificateRecord::Kind::imported) {
            Q_EMIT imported(QString::fromStdString(certificate.id));
            break;
        }
    }
    return true;
}

} // namespace rz
