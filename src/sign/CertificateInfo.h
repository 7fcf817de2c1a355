#pragma once

#include "core/Instant.h"
#include "sign/DER.h"

#include <optional>
#include <string>
#include <string_view>

namespace rz {

// The facts of one X.509 certificate that signing, verification and the
// screens need, read from its DER without verifying anything.
struct CertificateInfo {
    static constexpr std::string_view commonNameOID = "2.5.4.3";
    static constexpr std::string_view organisationOID = "2.5.4.10";
    static constexpr std::string_view ecPublicKeyOID = "1.2.840.10045.2.1";
    static constexpr std::string_view rsaPublicKeyOID = "1.2.840.113549.1.1.1";

    // "Unnamed" when the subject has no common name.
    std::string subjectCN;
    std::optional<std::string> subjectO;
    // The issuer's common name, else its organisation, else "Unknown issuer".
    std::string issuerCN;
    Instant notBefore;
    Instant notAfter;
    // The issuer Name's complete encoding, as it stands in the certificate.
    DER::Bytes issuerName;
    // The serialNumber INTEGER's complete encoding.
    DER::Bytes serial;
    // The subjectPublicKey BIT STRING's bytes after its unused-bits byte: an
    // EC point, or an RSAPublicKey; empty when it cannot be read.
    DER::Bytes publicKey;
    // The key's algorithm as dotted text; empty when it cannot be read.
    std::string publicKeyAlgorithm;
    // SHA-256 of all the bytes handed in, upper-case pairs joined by ":".
    std::string fingerprint;
    DER::Bytes subjectName;
    // The SubjectPublicKeyInfo's complete encoding: what signatures are
    // verified with, on the curve or modulus it names. Empty when absent.
    DER::Bytes publicKeyInfo;

    // Reads the first element of `certificate`; later bytes are left unread
    // but count in the fingerprint. Throws DER::ParseError when that element
    // does not read or passes the certificate limits, and
    // Certificates::Failure::unreadable when its fields are not there.
    static CertificateInfo read(DER::ByteView certificate);

    bool isSelfSigned() const { return issuerName == subjectName; }

    // The first value of the attribute type in a Name, as UTF-8 whatever its
    // string type; nothing when absent or not UTF-8.
    static std::optional<std::string> attribute(std::string_view type, const DER::Node& name);
    // A UTCTime ("yyMMddHHmmssZ") or, for any other tag, a GeneralizedTime
    // ("yyyyMMddHHmmssZ"); nothing unless the text matches exactly.
    static std::optional<Instant> date(const DER::Node& time);

    bool operator==(const CertificateInfo&) const = default;
};

} // namespace rz
