#pragma once

#include "core/Instant.h"
#include "records/CertificateRecord.h"
#include "sign/CertificatesFailure.h"
#include "sign/DER.h"
#include "sign/SigningIdentity.h"
#include "sign/SigningKey.h"
#include "sign/SigningKeyVault.h"
#include "store/Store.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace rz {

// The store's signing certificates: made here for the active business with a
// fresh P-256 key, or imported from a PKCS #12 file; listed, chosen as
// default, deleted, and turned into the identity that signs. Private keys
// never enter the store: a self-made certificate's key is kept in `vault`
// under the certificate's id, an imported one's in `importedKeys` under its
// fingerprint. A small value made per use.
class Certificates {
public:
    using Failure = CertificatesFailure;

    // What the `keychain_ref` column of a self-made certificate holds.
    static constexpr std::string_view selfMadeKeyReference =
        SecretServiceSigningKeys::selfMadeService;
    // A PKCS #12 file larger than this is not read.
    static constexpr std::size_t maximumFileBytes = 1024 * 1024;

    Certificates(Store& store, SigningKeyVault& vault, SigningKeyVault& importedKeys)
        : store_(store), vault_(vault), importedKeys_(importedKeys) {}

    // Every certificate of the store, the store-wide default first, then by
    // end of validity, latest first.
    std::vector<CertificateRecord> all() const;
    // The active business's choice, else the store-wide default, else the
    // first of `all`; validity is not looked at.
    std::optional<CertificateRecord> defaultCertificate() const;
    // Records the choice on the active business; the store-wide marker moves
    // to it only when no certificate carries it.
    void setDefault(std::string_view id);
    // Removes the certificate, its self-made key, and every reference to it
    // from businesses and signatures. An unknown id does nothing. When the
    // store refuses, the key is put back and the store's failure is thrown.
    void remove(std::string_view id);
    // A self-signed certificate in the active business's name, valid three
    // years from `now`. Throws Failure::noBusiness, keychain, the store's
    // failures (after taking the key out of the vault again) and the
    // cryptographic library's.
    CertificateRecord createSelfMade(Instant now);
    // The certificate and key of a PKCS #12 file; the row already stored
    // with the same fingerprint when there is one. The key goes to this
    // computer's keyring in either case, so that importing the file again on
    // another computer lets it sign there. Throws Failure (wrongPassword,
    // unreadable, noPrivateKey, expired, keychain) and DER::ParseError.
    CertificateRecord importP12(DER::ByteView data, std::string_view password, Instant now);
    // The identity that signs with the certificate at `now`. Throws Failure
    // (unreadable, expired, keyMissing, unsupportedKey) and DER::ParseError.
    std::unique_ptr<SigningIdentity> identity(const CertificateRecord& row, Instant now) const;

    // The DER certificate described for self-made certificates, signed with `key`.
    static DER::Bytes selfSignedCertificate(const SigningKey& key, std::string_view commonName,
                                            std::string_view organisation, std::string_view country,
                                            Instant now);
    // The Name: country (when two characters, upper case), organisation,
    // common name, each a single-attribute RDN.
    static DER::Bytes name(std::string_view commonName, std::string_view organisation,
                           std::string_view country);
    // The imported key that belongs to this certificate; nothing when this
    // computer's keyring holds none for it.
    std::optional<SigningKey> keyringKey(DER::ByteView certificate) const;

private:
    Store& store_;
    SigningKeyVault& vault_;
    SigningKeyVault& importedKeys_;
};

} // namespace rz
