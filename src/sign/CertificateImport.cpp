/*
 * Imports a signing key and its certificates from a PKCS #12 file. The file is decoded, its
 * password checked and its contents unpacked; then the key's certificate is settled, its expiry
 * tested and the rest gathered into a chain. The private key goes to the key store before the
 * certificate's row is written, and the fingerprint links the two. Each kind of failure is thrown
 * as its own case, and OpenSSL objects sit in owners that release them on every path.
 */
#include "core/UUIDv7.h"
#include "sign/CertificateInfo.h"
#include "sign/Certificates.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

namespace rz {
namespace {

struct Pkcs12Free {
    void operator()(PKCS12* file) const { PKCS12_free(file); }
};
struct CertificateFree {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
// Frees the certificates along with the stack, so one that must live longer needs a reference of
// its own.
struct CertificateStackFree {
    void operator()(STACK_OF(X509) * certificates) const {
        sk_X509_pop_free(certificates, X509_free);
    }
};
struct ImportedKeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

using ImportedCertificate = std::unique_ptr<X509, CertificateFree>;

// Files from providers are often protected with the older PKCS #12 ciphers,
// which OpenSSL keeps in its legacy provider; the default one stays loaded.
// The provider is handed back when the process ends.
class LegacyCiphers {
public:
    // The last argument keeps OpenSSL's fallback to the default provider, which an explicit load
    // would otherwise switch off. If the legacy provider is unavailable, the pointer is null and
    // import goes on with the default ciphers.
    LegacyCiphers() : provider_(OSSL_PROVIDER_try_load(nullptr, "legacy", 1)) {}
    ~LegacyCiphers() {
        if (provider_ != nullptr) {
            OSSL_PROVIDER_unload(provider_);
        }
    }
    LegacyCiphers(const LegacyCiphers&) = delete;
    LegacyCiphers& operator=(const LegacyCiphers&) = delete;

private:
    OSSL_PROVIDER* provider_;
};

void loadLegacyCiphers() {
    // A function-local static loads the provider once, on the first import, even when several
    // threads arrive together.
    static const LegacyCiphers loaded;
}

DER::Bytes derOf(X509* certificate) {
    // Starting from null makes OpenSSL allocate the buffer, which is then copied and has to be
    // released with OPENSSL_free.
    unsigned char* encoded = nullptr;
    const int length = i2d_X509(certificate, &encoded);
    if (length <= 0) {
        throw CertificatesFailure::unreadable();
    }
    DER::Bytes bytes(encoded, encoded + length);
    OPENSSL_free(encoded);
    return bytes;
}

// Whether the password opens the file's integrity check, tried as given and,
// when empty, also as no password at all (files differ in which they use).
bool passwordOpens(PKCS12* file, const std::string& password) {
    // Without an integrity check there is nothing to test the password against, so the decision is
    // left to the unpacking that follows.
    if (!PKCS12_mac_present(file)) {
        return true;
    }
    if (PKCS12_verify_mac(file, password.c_str(), static_cast<int>(password.size())) == 1) {
        return true;
    }
    // PKCS #12 derives different keys from an empty string, which still contributes its
    // terminator, and from no password at all.
    return password.empty() && PKCS12_verify_mac(file, nullptr, 0) == 1;
}

} // namespace

CertificateRecord Certificates::importP12(DER::ByteView data, std::string_view password,
                                          Instant now) {
    if (data.empty() || data.size() > maximumFileBytes) {
        throw Failure::unreadable();
    }
    loadLegacyCiphers();
    // The copy supplies the terminating null that the C functions expect and a string_view does
    // not promise.
    const std::string passwordText(password);
    const unsigned char* cursor = data.data();
    const std::unique_ptr<PKCS12, Pkcs12Free> file(
        d2i_PKCS12(nullptr, &cursor, static_cast<long>(data.size())));
    if (!file) {
        ERR_clear_error();
        throw Failure::unreadable();
    }
    // Checked ahead of unpacking so that a wrong password is reported as such and not as an
    // unreadable file.
    if (!passwordOpens(file.get(), passwordText)) {
        ERR_clear_error();
        throw Failure::wrongPassword();
    }
    EVP_PKEY* rawKey = nullptr;
    X509* rawCertificate = nullptr;
    STACK_OF(X509)* rawOthers = nullptr;
    // Repeats the two readings of an empty password used for the integrity check.
    const bool parsed =
        PKCS12_parse(file.get(), passwordText.c_str(), &rawKey, &rawCertificate, &rawOthers) == 1 ||
        (passwordText.empty() &&
         PKCS12_parse(file.get(), nullptr, &rawKey, &rawCertificate, &rawOthers) == 1);
    ERR_clear_error();
    // Ownership is taken before the result is examined, so whatever was unpacked is freed even
    // when the function throws.
    const std::unique_ptr<EVP_PKEY, ImportedKeyFree> ownedKey(rawKey);
    ImportedCertificate certificate(rawCertificate);
    const std::unique_ptr<STACK_OF(X509), CertificateStackFree> others(rawOthers);
    if (!parsed) {
        throw Failure::unreadable();
    }
    const int otherCount = others ? sk_X509_num(others.get()) : 0;
    // A file with certificates but no key is reported differently from one that holds neither.
    if (!ownedKey) {
        if (!certificate && otherCount == 0) {
            throw Failure::unreadable();
        }
        throw Failure::noPrivateKey();
    }
    if (!certificate) {
        // A key whose certificate is not marked as its own: the one whose
        // public key it matches.
        for (int index = 0; index < otherCount; ++index) {
            X509* candidate = sk_X509_value(others.get(), index);
            if (X509_check_private_key(candidate, ownedKey.get()) == 1) {
                // The stack still owns this certificate and will free it, so the second owner
                // needs its own reference.
                X509_up_ref(candidate);
                certificate.reset(candidate);
                break;
            }
        }
        ERR_clear_error();
        if (!certificate) {
            throw Failure::unreadable();
        }
    }
    const DER::Bytes leaf = derOf(certificate.get());
    const CertificateInfo info = CertificateInfo::read(leaf);
    // A certificate whose last moment equals now is still accepted.
    if (info.notAfter < now) {
        throw Failure::expired(info.notAfter);
    }
    // The chain is plain concatenated DER with the leaf first. The leaf is skipped among the
    // others, where it also appears if it was found by matching the key.
    DER::Bytes chain = leaf;
    for (int index = 0; index < otherCount; ++index) {
        const DER::Bytes other = derOf(sk_X509_value(others.get(), index));
        if (other != leaf) {
            chain.insert(chain.end(), other.begin(), other.end());
        }
    }

    // ownedKey releases its reference when the function ends, so the signing key is given an
    // additional one.
    EVP_PKEY_up_ref(ownedKey.get());
    const SigningKey key = SigningKey::adopting(ownedKey.get());
    DER::Bytes privateKey = key.pkcs8();
    try {
        importedKeys_.save(privateKey, info.fingerprint);
    } catch (...) {
        // The plain key bytes are wiped on the failing path as well as on the normal one.
        OPENSSL_cleanse(privateKey.data(), privateKey.size());
        throw;
    }
    OPENSSL_cleanse(privateKey.data(), privateKey.size());

    CertificateRecord row = CertificateRecord::create(
        UUIDv7::make(now), info.subjectCN, CertificateRecord::Kind::imported, info.fingerprint);
    row.keychainRef = info.fingerprint;
    row.subject = info.subjectCN;
    row.issuer = info.issuerCN;
    row.notBefore = info.notBefore;
    row.notAfter = info.notAfter;
    row.chainDer = std::move(chain);
    return store_.writer().write([&](Connection& connection) {
        // Lookup and insert share one write, and importing a known certificate again returns its
        // existing row unchanged.
        if (std::optional<CertificateRecord> existing = Record::fetchFirst<CertificateRecord>(
                connection, {.where = "fingerprint_sha256 = ?", .arguments = {info.fingerprint}})) {
            return *existing;
        }
        // The new row becomes the default when no other row is, as with the first import.
        row.isDefault =
            connection
                .fetchValue<std::int64_t>("SELECT count(*) FROM certificate WHERE is_default = 1")
                .value_or(0) == 0;
        Record::insert(connection, row);
        return row;
    });
}

} // namespace rz
