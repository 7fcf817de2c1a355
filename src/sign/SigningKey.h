#pragma once

#include "sign/DER.h"
#include "sign/SignatureAlgorithm.h"

#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;

namespace rz {

// A private signing key held in memory: the P-256 keys of self-made
// certificates, and the EC or RSA keys of imported ones. Copies share one key.
class SigningKey {
public:
    enum class Type { ec, rsa, other };

    // A fresh P-256 key whose public point has the smaller of its two
    // y coordinates, so that its x coordinate alone names it. Throws
    // CryptographyError.
    static SigningKey generateP256();
    // The P-256 key of a 32-byte private scalar; absent when the bytes are
    // not one (wrong length, zero, not below the group order).
    static std::optional<SigningKey> fromP256Raw(DER::ByteView raw);
    // A key of any type from its PKCS #8 DER; absent when it does not read.
    static std::optional<SigningKey> fromPkcs8(DER::ByteView der);
    // Takes over a key OpenSSL made (for instance from a PKCS #12 file).
    static SigningKey adopting(EVP_PKEY* key);

    Type type() const;
    // The 32-byte private scalar of a P-256 key; empty for any other key.
    DER::Bytes p256Raw() const;
    // PKCS #8 DER of the private key. Throws CryptographyError.
    DER::Bytes pkcs8() const;
    // The uncompressed public point (04, X, Y) of an EC key; empty otherwise.
    DER::Bytes publicPoint() const;
    // Whether the key belongs to the public key of this SubjectPublicKeyInfo.
    bool matches(DER::ByteView subjectPublicKeyInfo) const;
    // SHA-256 of `data` signed as `algorithm` says: an ECDSA value in DER, or
    // a PKCS #1 v1.5 block as long as the modulus. Throws CryptographyError.
    DER::Bytes sign(DER::ByteView data, SignatureAlgorithm algorithm) const;

private:
    explicit SigningKey(std::shared_ptr<EVP_PKEY> key) : key_(std::move(key)) {}
    std::shared_ptr<EVP_PKEY> key_;
};

} // namespace rz
