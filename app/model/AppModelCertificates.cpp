#include "model/AppModel.h"

namespace rz {

// Placeholders until the certificate operations are written.
std::vector<CertificateRecord> AppModel::certificates() const {
    return {};
}

std::optional<CertificateRecord> AppModel::defaultCertificate() const {
    return std::nullopt;
}

std::optional<QString> AppModel::createCertificate() {
    return QString();
}

std::optional<QString> AppModel::importCertificate(const std::vector<std::uint8_t>&, const QString&) {
    return QString();
}

std::vector<SignatureImageRecord> AppModel::signatureImages() const {
    return {};
}

std::optional<QImage> AppModel::signatureImage(const QString&) const {
    return std::nullopt;
}

std::optional<QString> AppModel::saveSignature(const std::vector<std::uint8_t>&, SignatureImageRecord::Kind,
                                               const QString&) {
    return QString();
}

} // namespace rz
