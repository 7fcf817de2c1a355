/*
 * Makes keys with makeKey() and wraps them in certificates with makeCertificate(), which takes its
 * settings from a CertificateRequest and returns DER bytes. OpenSSL objects are held as raw
 * pointers within these functions, so ownership matters: makeX509() hands its result to the caller
 * to free, while TestKey shares its key and frees it with the last copy. The hexadecimal helpers
 * at the end convert between bytes and readable text.
 */
#pragma once

#include "core/Instant.h"
#include "sign/DER.h"
#include "sign/SigningKey.h"

#include <chrono>
#include <memory>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <string>
#include <string_view>

// Keys and certificates of every kind the signing tests need, made with
// OpenSSL's own certificate builder, and hexadecimal helpers.
namespace rz::sign_test_kit {

struct TestKey {
    std::shared_ptr<EVP_PKEY> key;

    // A key that signs through the library: a second reference to the same key.
    SigningKey signingKey() const {
        // The SigningKey takes over a reference of its own, so the count is raised first.
        // Otherwise both owners would release the same one.
        EVP_PKEY_up_ref(key.get());
        return SigningKey::adopting(key.get());
    }
};

// "P-256", "P-384", "P-521", "RSA" (2048 bits) or "ED25519".
inline TestKey makeKey(std::string_view kind) {
    EVP_PKEY* made = nullptr;
    if (kind == "RSA") {
        // EVP_PKEY_Q_keygen takes a variable number of arguments and reads the RSA size as a
        // size_t. A plain int would not be converted, hence the cast.
        made = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<std::size_t>(2048));
    } else if (kind == "ED25519") {
        made = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    } else {
        // Any other kind is passed on as the name of a curve. The copy into a std::string is
        // needed because a string_view need not end in a null character.
        made = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", std::string(kind).c_str());
    }
    // An unknown kind also ends up here, since OpenSSL has no curve of that name.
    if (made == nullptr) {
        throw std::runtime_error("key generation failed");
    }
    return TestKey{std::shared_ptr<EVP_PKEY>(made, EVP_PKEY_free)};
}

// The issuer pointers aren't owned and must stay valid while the certificate is made. Key and name
// are looked at separately, so set both for a certificate issued by another.
struct CertificateRequest {
    std::string commonName = "Test Signer";
    std::string organisation;
    // Issuer's name and key; the certificate signs itself when absent.
    const TestKey* issuerKey = nullptr;
    X509_NAME* issuerName = nullptr;
    long serial = 1;
    std::chrono::seconds validFrom{-3600}; // relative to now
    // Counted from the start of validity, not from now: with the defaults the certificate expires
    // 365 days less one hour after now.
    std::chrono::seconds validFor{86400 * 365};
    bool timeStamping = false;
    // A fixed moment, 2025-06-15T15:06:40Z, so the validity dates don't depend on the clock of the
    // machine.
    Instant now = Instant(std::chrono::seconds(1'750'000'000));
};

inline CertificateRequest named(std::string commonName, std::string organisation = {},
                                long serial = 1) {
    CertificateRequest request;
    request.commonName = std::move(commonName);
    request.organisation = std::move(organisation);
    request.serial = serial;
    return request;
}

inline DER::Bytes derOf(X509* certificate) {
    // Given a null pointer, i2d_X509 allocates the buffer itself, which is why it is copied and
    // then freed with OPENSSL_free.
    unsigned char* encoded = nullptr;
    const int length = i2d_X509(certificate, &encoded);
    DER::Bytes bytes(encoded, encoded + length);
    OPENSSL_free(encoded);
    return bytes;
}

// The caller owns the result and must call X509_free. Use makeCertificate() when the bytes are
// enough.
inline X509* makeX509(const TestKey& subject, const CertificateRequest& request) {
    X509* certificate = X509_new();
    // Versions count from zero, so 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), request.serial);
    const auto start = std::chrono::duration_cast<std::chrono::seconds>(
                           request.now.time_since_epoch() + request.validFrom)
                           .count();
    ASN1_TIME_set(X509_getm_notBefore(certificate), static_cast<time_t>(start));
    ASN1_TIME_set(X509_getm_notAfter(certificate),
                  static_cast<time_t>(start + request.validFor.count()));
    // This points into the certificate, so the entries added below go straight into its subject.
    // They must be complete before the name is copied as the issuer of a self-signed certificate.
    X509_NAME* name = X509_get_subject_name(certificate);
    if (!request.organisation.empty()) {
        X509_NAME_add_entry_by_txt(
            name, "O", MBSTRING_UTF8,
            reinterpret_cast<const unsigned char*>(request.organisation.c_str()), -1, -1, 0);
    }
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(request.commonName.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(certificate, request.issuerName != nullptr ? request.issuerName : name);
    X509_set_pubkey(certificate, subject.key.get());
    if (request.timeStamping) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension =
            X509V3_EXT_conf_nid(nullptr, &context, NID_ext_key_usage, "critical,timeStamping");
        // The certificate stores a copy of the extension, so this one is still ours to free.
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    const TestKey& signer = request.issuerKey != nullptr ? *request.issuerKey : subject;
    // Ed25519 does its own hashing, and OpenSSL refuses to sign with it if a digest is given.
    const bool noDigest = EVP_PKEY_get_base_id(signer.key.get()) == EVP_PKEY_ED25519;
    // Signing comes last because the signature covers all the fields set above.
    X509_sign(certificate, signer.key.get(), noDigest ? nullptr : EVP_sha256());
    return certificate;
}

inline DER::Bytes makeCertificate(const TestKey& subject, const CertificateRequest& request = {}) {
    X509* certificate = makeX509(subject, request);
    DER::Bytes bytes = derOf(certificate);
    X509_free(certificate);
    return bytes;
}

// Characters that aren't hexadecimal digits are skipped even between the two digits of a byte, so
// text with spaces or line breaks can be pasted in. "3a B" gives the single byte 0x3a, as the last
// digit has no partner.
inline DER::Bytes fromHex(std::string_view text) {
    DER::Bytes bytes;
    int pending = -1;
    for (const char c : text) {
        int value = -1;
        if (c >= '0' && c <= '9') {
            value = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            value = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            value = c - 'A' + 10;
        } else {
            continue;
        }
        if (pending < 0) {
            pending = value;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(pending * 16 + value));
            pending = -1;
        }
    }
    return bytes;
}

// Writes capitals with a space between bytes, such as "3A B7", which fromHex() turns back into the
// same bytes.
inline std::string toHex(DER::ByteView bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

inline DER::Bytes textBytes(std::string_view text) {
    return DER::Bytes(text.begin(), text.end());
}

} // namespace rz::sign_test_kit
