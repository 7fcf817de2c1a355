/*
 * Extracts the names, validity, serial number and public key of an X.509 certificate from its DER
 * structure. The outer element and the fields needed for signing must be present, or reading
 * throws; descriptive names fall back to fixed texts. Several fields are kept in full encoded form
 * because signatures embed or compare them byte for byte.
 */
#include "sign/CertificateInfo.h"

#include "sign/CertificatesFailure.h"
#include "sign/Digest.h"
#include "sign/TimeText.h"

namespace rz {
namespace {

// Turns a parse failure into an empty list, so the callers' size checks handle malformed and
// missing content alike.
std::vector<DER::Node> elementsOf(DER::ByteView content) {
    try {
        return DER::parseAll(content);
    } catch (const DER::ParseError&) {
        return {};
    }
}

// Gives upper-case hex pairs separated by colons: bytes 0A FF become "0A:FF", and a whole SHA-256
// value takes 95 characters.
std::string fingerprintOf(DER::ByteView bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : Digest::sha256(bytes)) {
        if (!text.empty()) {
            text += ':';
        }
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

} // namespace

CertificateInfo CertificateInfo::read(DER::ByteView certificate) {
    DER::checkLimits(certificate, DER::certificateLimits);
    const DER::Node outer = DER::parseOne(certificate, 0).first;
    const std::vector<DER::Node> parts = elementsOf(outer.content);
    if (parts.empty()) {
        throw CertificatesFailure::unreadable();
    }
    std::vector<DER::Node> fields = elementsOf(parts.front().content);
    if (fields.empty()) {
        throw CertificatesFailure::unreadable();
    }
    // The version is optional and has tag a0. Dropping it gives the same positions either way: 0
    // serial, 1 signature algorithm, 2 issuer, 3 validity, 4 subject, 5 public key.
    if (fields.front().tag == 0xa0) {
        fields.erase(fields.begin());
    }
    if (fields.size() < 6) {
        throw CertificatesFailure::unreadable();
    }
    const DER::Node& issuer = fields[2];
    const DER::Node& subject = fields[4];
    const DER::Node& keyInfo = fields[5];

    const std::vector<DER::Node> validity = elementsOf(fields[3].content);
    if (validity.size() != 2) {
        throw CertificatesFailure::unreadable();
    }
    const std::optional<Instant> notBefore = date(validity[0]);
    const std::optional<Instant> notAfter = date(validity[1]);
    if (!notBefore || !notAfter) {
        throw CertificatesFailure::unreadable();
    }

    CertificateInfo info;
    // Kept with tag and length, ready to be placed in a signer info or matched against one.
    info.serial = fields[0].encoded;
    info.issuerName = issuer.encoded;
    info.subjectName = subject.encoded;
    info.notBefore = *notBefore;
    info.notAfter = *notAfter;
    info.subjectCN = attribute(commonNameOID, subject).value_or("Unnamed");
    info.subjectO = attribute(organisationOID, subject);
    // An issuer without a common name is shown by its organisation, and by a fixed text if it has
    // neither.
    info.issuerCN = attribute(commonNameOID, issuer)
                        .value_or(attribute(organisationOID, issuer).value_or("Unknown issuer"));
    const std::vector<DER::Node> keyParts = elementsOf(keyInfo.content);
    if (!keyParts.empty()) {
        const std::vector<DER::Node> algorithm = elementsOf(keyParts.front().content);
        if (!algorithm.empty()) {
            info.publicKeyAlgorithm = algorithm.front().oid().value_or("");
        }
    }
    if (keyParts.size() >= 2 && !keyParts[1].content.empty()) {
        // The first content byte of a BIT STRING counts its unused bits and is not part of the
        // key.
        info.publicKey.assign(keyParts[1].content.begin() + 1, keyParts[1].content.end());
    }
    info.publicKeyInfo = keyInfo.encoded;
    info.fingerprint = fingerprintOf(certificate);
    return info;
}

// Walks a name's sets of type and value pairs and stops at the first pair of the wanted type, even
// if that pair has no value.
std::optional<std::string> CertificateInfo::attribute(std::string_view type,
                                                      const DER::Node& name) {
    for (const DER::Node& relativeName : elementsOf(name.content)) {
        for (const DER::Node& pair : elementsOf(relativeName.content)) {
            const std::vector<DER::Node> parts = elementsOf(pair.content);
            if (parts.empty() || parts.front().oid() != type) {
                continue;
            }
            if (parts.size() < 2) {
                return std::nullopt;
            }
            return parts[1].string();
        }
    }
    return std::nullopt;
}

std::optional<Instant> CertificateInfo::date(const DER::Node& time) {
    const std::optional<std::string> text = time.string();
    if (!text) {
        return std::nullopt;
    }
    // Tag 17 is UTCTime, whose year has two digits; the other form X.509 uses, GeneralizedTime,
    // has four. So 250101120000Z is read with a width of 2 and 20250101120000Z with 4.
    return TimeText::read(*text, time.tag == 0x17 ? 2 : 4, true);
}

} // namespace rz
