#pragma once

#include "sign/DER.h"
#include "sign/SignatureAlgorithm.h"
#include "sign/SigningKey.h"

#include <vector>

namespace rz {

// What every signature in the system is made with: a certificate, the rest
// of its chain, an algorithm and a key that signs. Made for one signing and
// dropped afterwards.
class SigningIdentity {
public:
    virtual ~SigningIdentity() = default;

    // The signer's X.509 certificate, DER.
    virtual const DER::Bytes& certificate() const = 0;
    // Further certificates of the chain in their stored order, the signer's
    // own excluded.
    virtual const std::vector<DER::Bytes>& chain() const = 0;
    virtual SignatureAlgorithm algorithm() const = 0;
    // The signature of `data` (which is hashed with SHA-256 as part of signing).
    virtual DER::Bytes sign(DER::ByteView data) const = 0;
};

// A self-made certificate's P-256 key, held in memory. Its chain is empty and
// it signs with ECDSA over SHA-256. Signing failures are the cryptographic
// library's (CryptographyError).
class SoftwareIdentity : public SigningIdentity {
public:
    SoftwareIdentity(SigningKey key, DER::Bytes certificate)
        : key_(std::move(key)), certificate_(std::move(certificate)) {}

    const DER::Bytes& certificate() const override { return certificate_; }
    const std::vector<DER::Bytes>& chain() const override { return chain_; }
    SignatureAlgorithm algorithm() const override { return SignatureAlgorithm::ecdsaSHA256; }
    DER::Bytes sign(DER::ByteView data) const override;

private:
    SigningKey key_;
    DER::Bytes certificate_;
    std::vector<DER::Bytes> chain_;
};

// An imported certificate's key, found in this computer's keyring by its
// certificate. Its algorithm is fixed when it is made: ECDSA for an EC key on
// any curve, PKCS #1 v1.5 for RSA. A refusal to sign throws
// Certificates::Failure::keychain with the library's explanation.
class KeyringIdentity : public SigningIdentity {
public:
    KeyringIdentity(SigningKey key, DER::Bytes certificate, std::vector<DER::Bytes> chain,
                    SignatureAlgorithm algorithm)
        : key_(std::move(key)), certificate_(std::move(certificate)), chain_(std::move(chain)),
          algorithm_(algorithm) {}

    const DER::Bytes& certificate() const override { return certificate_; }
    const std::vector<DER::Bytes>& chain() const override { return chain_; }
    SignatureAlgorithm algorithm() const override { return algorithm_; }
    DER::Bytes sign(DER::ByteView data) const override;

private:
    SigningKey key_;
    DER::Bytes certificate_;
    std::vector<DER::Bytes> chain_;
    SignatureAlgorithm algorithm_;
};

} // namespace rz
