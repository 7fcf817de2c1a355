#pragma once

#include "core/Instant.h"
#include "sign/DER.h"
#include "sign/PAdESOutcome.h"
#include "sign/SigningIdentity.h"
#include "sign/TimestampAuthority.h"

#include <optional>
#include <utility>

namespace rz {

// The detached CMS signed data (RFC 5652) of a PDF signature: signed
// attributes carrying the document digest and the signer's certificate
// reference, and with a timestamp authority an RFC 3161 token over the
// signature value.
namespace CMS {

// What a signature holds for its verification.
struct Parsed {
    // The signer's certificate as it stands in the signature.
    std::optional<DER::Bytes> certificate;
    // The messageDigest signed attribute's value.
    std::optional<DER::Bytes> messageDigest;
    // The signature value verifies over the signed attributes with the key of
    // `certificate`.
    bool signatureValid = false;
    // The time and authority of the timestamp token, when there is one that reads.
    std::optional<TimestampAuthority::Stamp> timestamp;

    bool operator==(const Parsed&) const = default;
};

// The AlgorithmIdentifier of SHA-256 without parameters.
const DER::Bytes& sha256();

// The ContentInfo over `digest`, signed by `identity`, with a token from
// `timestamp` when one is given and answers. Throws only the failures of
// reading the identity's certificate and of its signing; a timestamp that
// cannot be had gives level "B-B" and a notice instead.
std::pair<DER::Bytes, PAdES::Outcome> signedData(DER::ByteView digest,
                                                 const SigningIdentity& identity,
                                                 const std::optional<TimestampAuthority>& timestamp,
                                                 Instant now);

// Reads the signature in the first element of `bytes` (padding after it is
// ignored). Throws DER::ParseError: the element's own failure, tooLong or
// tooDeep past the signature limits, and truncated when the structure lacks
// the signed-data type, the SignedData, the SignerInfo, its signed
// attributes, its signer identifier or its signature value.
Parsed read(DER::ByteView bytes);

// Whether `signature` is the SHA-256 signature of `message` by the key of
// `certificate`: ECDSA on the certificate's own curve, or RSA PKCS #1 v1.5.
// Any other key, or anything unreadable, is false.
bool verifySignature(DER::ByteView signature, DER::ByteView message, DER::ByteView certificate);

} // namespace CMS
} // namespace rz
