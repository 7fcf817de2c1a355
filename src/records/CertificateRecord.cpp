/*
 * Builds certificate records from their required values and ties the certificate kinds to their
 * raw texts.
 */
#include "records/CertificateRecord.h"

#include <utility>

namespace rz {
namespace {

constexpr auto certificateKinds = rawTextCases<CertificateRecord::Kind>({
    {CertificateRecord::Kind::self, "self"},
    {CertificateRecord::Kind::imported, "imported"},
});

} // namespace

// The fingerprint is stored as passed, so the caller formats it. Key reference, names, validity
// dates and chain stay absent until the caller sets them on the result.
CertificateRecord CertificateRecord::create(std::string id, std::string label, Kind kind,
                                            std::string fingerprintSha256) {
    return CertificateRecord{.id = std::move(id),
                             .label = std::move(label),
                             .keychainRef = std::nullopt,
                             .subject = std::nullopt,
                             .issuer = std::nullopt,
                             .notBefore = std::nullopt,
                             .notAfter = std::nullopt,
                             .kind = kind,
                             .fingerprintSha256 = std::move(fingerprintSha256),
                             .isDefault = false,
                             .chainDer = std::nullopt};
}

RZ_RAW_TEXT_CASES(CertificateRecord::Kind, certificateKinds);

} // namespace rz
