/*
 * Builds and reads the detached CMS signature of a PDF. Building hashes and describes the
 * certificate in signed attributes, has the identity sign their encoding, then asks for a
 * timestamp over the resulting signature, and wraps everything from the inside out. Reading walks
 * the same nesting from the outside in, finds the signer's certificate and checks the signature
 * value over the signed attributes. Both directions depend on the same switch of the attributes'
 * tag between the signed form and the stored form.
 */
#include "sign/CMS.h"

#include "core/Localized.h"
#include "core/Log.h"
#include "core/NetworkRefused.h"
#include "sign/CertificateInfo.h"
#include "sign/Digest.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace rz {
namespace {

// Object identifiers are kept in dotted form, the form in which they are both encoded when
// building and compared with decoded nodes when reading.
constexpr std::string_view signedDataType = "1.2.840.113549.1.7.2";
constexpr std::string_view dataType = "1.2.840.113549.1.7.1";
constexpr std::string_view contentTypeAttribute = "1.2.840.113549.1.9.3";
constexpr std::string_view messageDigestAttribute = "1.2.840.113549.1.9.4";
constexpr std::string_view signingCertificateV2Attribute = "1.2.840.113549.1.9.16.2.47";
constexpr std::string_view timeStampTokenAttribute = "1.2.840.113549.1.9.16.2.14";

DER::Bytes attribute(std::string_view type, const DER::Bytes& value) {
    return DER::sequence({DER::oid(type), DER::set({value})});
}

// SigningCertificateV2 { certs { ESSCertIDv2 { certHash, issuerSerial } } },
// SHA-256 being the default hash it leaves unnamed.
DER::Bytes signingCertificate(DER::ByteView certificate, const CertificateInfo& info) {
    // The issuer is a GeneralName of the directoryName kind, tag 4. A Name is a CHOICE, so the tag
    // goes around its complete encoding and does not replace the tag it has.
    const DER::Bytes issuerSerial =
        DER::sequence({DER::sequence({DER::context(4, info.issuerName, true)}), info.serial});
    const DER::Bytes certificateID =
        DER::sequence({DER::octetString(Digest::sha256(certificate)), issuerSerial});
    return DER::sequence({DER::sequence({certificateID})});
}

// Reports every missing piece as truncated. Being noreturn, it lets callers dereference right
// after their check.
[[noreturn]] void structureMissing() {
    throw DER::ParseError(DER::ParseError::Case::truncated);
}

// Returns a pointer into the given vector, so callers keep that vector in a named local for as
// long as they use the result.
const DER::Node* firstWithTag(const std::vector<DER::Node>& nodes, std::uint8_t tag) {
    for (const DER::Node& node : nodes) {
        if (node.tag == tag) {
            return &node;
        }
    }
    return nullptr;
}

// The first attribute of that type among `attributes`: its values' SET.
std::optional<DER::Node> attributeValues(const std::vector<DER::Node>& attributes,
                                         std::string_view type) {
    for (const DER::Node& candidate : attributes) {
        const std::optional<DER::Node> name = candidate.child(0);
        if (name && name->oid() == type) {
            return candidate.child(1);
        }
    }
    return std::nullopt;
}

struct VerifyKeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct VerifyContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Rebuilds the key from the certificate's encoded public key info and hashes the message itself,
// so callers pass the full message and not its digest.
bool verifiesWithKey(DER::ByteView signature, DER::ByteView message, const CertificateInfo& info,
                     int keyType) {
    const unsigned char* cursor = info.publicKeyInfo.data();
    const std::unique_ptr<EVP_PKEY, VerifyKeyFree> key(
        d2i_PUBKEY(nullptr, &cursor, static_cast<long>(info.publicKeyInfo.size())));
    // The certificate's stated algorithm chose keyType; the decoded key has to be of that same
    // type.
    if (!key || EVP_PKEY_get_base_id(key.get()) != keyType) {
        return false;
    }
    const std::unique_ptr<EVP_MD_CTX, VerifyContextFree> context(EVP_MD_CTX_new());
    // Owned by the digest context and released with it, so it has no deleter of its own.
    EVP_PKEY_CTX* keyContext = nullptr;
    if (!context ||
        EVP_DigestVerifyInit(context.get(), &keyContext, EVP_sha256(), nullptr, key.get()) != 1) {
        return false;
    }
    if (keyType == EVP_PKEY_RSA &&
        EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1) {
        return false;
    }
    // OpenSSL returns 1 for a match, 0 for a mismatch and other values for errors; comparing with
    // 1 turns the last two into false.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(),
                            message.size()) == 1;
}

} // namespace

const DER::Bytes& CMS::sha256() {
    static const DER::Bytes identifier = DER::algorithm("2.16.840.1.101.3.4.2.1", false);
    return identifier;
}

std::pair<DER::Bytes, PAdES::Outcome>
CMS::signedData(DER::ByteView digest, const SigningIdentity& identity,
                const std::optional<TimestampAuthority>& timestamp, Instant now) {
    const DER::Bytes& certificate = identity.certificate();
    const CertificateInfo info = CertificateInfo::read(certificate);
    // The document enters the signature through its digest here, and the certificate through its
    // hash, issuer and serial number. Changing either therefore breaks the signature value.
    const DER::Bytes signedAttributes = DER::set({
        attribute(contentTypeAttribute, DER::oid(dataType)),
        attribute(messageDigestAttribute, DER::octetString(digest)),
        attribute(signingCertificateV2Attribute, signingCertificate(certificate, info)),
    });
    // CMS signs the attributes in their SET encoding, with first byte 31, although the signer info
    // below stores them under the implicit tag a0. Signing the stored form would fail verification
    // elsewhere.
    const DER::Bytes signature = identity.sign(signedAttributes);

    // The order is fixed by the SignerInfo syntax: version, issuer and serial, digest algorithm,
    // signed attributes, signature algorithm, signature. Optional unsigned attributes may follow,
    // so the timestamp is appended at the end.
    std::vector<DER::Bytes> signerInfo{
        DER::integer(1),
        DER::sequence({info.issuerName, info.serial}),
        sha256(),
        DER::retag(signedAttributes, 0xa0),
        algorithmIdentifier(identity.algorithm()),
        DER::octetString(signature),
    };
    // Starts at the basic level, which stands unless a token arrives.
    PAdES::Outcome outcome{.level = std::string(PAdES::Outcome::basic),
                           .tsaURL = std::nullopt,
                           .tsaTokenSHA256 = std::nullopt,
                           .notice = std::nullopt};
    if (timestamp) {
        try {
            // The token covers the hash of the signature value, so it can be requested only after
            // signing. As an unsigned attribute, it can be added without invalidating that
            // signature.
            const DER::Bytes token = timestamp->token(Digest::sha256(signature), now);
            signerInfo.push_back(DER::context(1, attribute(timeStampTokenAttribute, token), true));
            outcome.level = std::string(PAdES::Outcome::timestamped);
            outcome.tsaURL = timestamp->url;
            outcome.tsaTokenSHA256 = Digest::hex(Digest::sha256(token));
        } catch (const NetworkRefused& refused) {
            // A refusal gets its own notice because the user can change the setting that caused
            // it. Both handlers let signing finish at the basic level, with the notice stating
            // where the time comes from.
            Log::note("Signed without timestamp", LogField::error(refused));
            outcome.notice = L("Signed without a trusted timestamp (the timestamp authority is "
                               "off in Settings › Network); the signing time is this computer's "
                               "clock.");
        } catch (const std::exception& failure) {
            Log::note("Signed without timestamp", LogField::error(failure));
            outcome.notice = L("Signed without a trusted timestamp (%@ couldn't be reached); the "
                               "signing time is this computer's clock.",
                               {timestamp->name});
        }
    }

    // The signer's own certificate goes first, ahead of its chain; reading falls back to the first
    // one when no serial number matches.
    std::vector<DER::Bytes> certificates{certificate};
    certificates.insert(certificates.end(), identity.chain().begin(), identity.chain().end());
    // The inner content info names the data type but carries no content, which makes the signature
    // detached: the signed document bytes lie outside it.
    const DER::Bytes content = DER::sequence({
        DER::integer(1),
        DER::set({sha256()}),
        DER::sequence({DER::oid(dataType)}),
        DER::context(0, DER::joined(certificates), true),
        DER::set({DER::sequence(signerInfo)}),
    });
    return {DER::sequence({DER::oid(signedDataType), DER::context(0, content, true)}), outcome};
}

CMS::Parsed CMS::read(DER::ByteView bytes) {
    // The limits are applied before any parsing, so excessive size or nesting is refused before
    // the tree is walked.
    DER::checkLimits(bytes, DER::signatureLimits);
    const std::vector<DER::Node> contentInfo = DER::parse(bytes).children();
    if (contentInfo.empty() || contentInfo[0].oid() != signedDataType || contentInfo.size() < 2) {
        structureMissing();
    }
    const std::optional<DER::Node> signedData = contentInfo[1].child(0);
    if (!signedData) {
        structureMissing();
    }
    const std::vector<DER::Node> parts = signedData->children();
    std::vector<DER::Bytes> certificates;
    // Certificates are an optional field, so they are found by tag and not by position.
    if (const DER::Node* carried = firstWithTag(parts, 0xa0)) {
        for (const DER::Node& certificate : carried->children()) {
            certificates.push_back(certificate.encoded);
        }
    }
    if (parts.empty()) {
        structureMissing();
    }
    // Signer infos are the last field of SignedData, whatever optional fields come before. The
    // first signer in that set is the one read.
    const std::optional<DER::Node> signer = parts.back().child(0);
    if (!signer) {
        structureMissing();
    }
    const std::vector<DER::Node> signerParts = signer->children();
    const DER::Node* signedAttributes = firstWithTag(signerParts, 0xa0);
    const DER::Node* signatureValue = firstWithTag(signerParts, 0x04);
    if (!signedAttributes || signerParts.size() < 2 || !signatureValue) {
        structureMissing();
    }

    // The signer identifier is the second field, and its second element is the serial number.
    // Whole encodings are compared, tag and length included: 02 01 05 matches a certificate whose
    // serial is stored as 02 01 05.
    const std::optional<DER::Node> signerSerial = signerParts[1].child(1);
    std::optional<DER::Bytes> signerCertificate;
    for (const DER::Bytes& certificate : certificates) {
        std::optional<DER::Bytes> serial;
        try {
            serial = CertificateInfo::read(certificate).serial;
        } catch (const Error&) {
            // A certificate that does not read has no serial number.
        }
        const std::optional<DER::Bytes> wanted =
            signerSerial ? std::optional<DER::Bytes>(signerSerial->encoded) : std::nullopt;
        if (serial == wanted) {
            signerCertificate = certificate;
            break;
        }
    }
    // With no match the first certificate stands in, and the signature check below still decides
    // whether its key fits. With no certificates at all, the field stays empty and signatureValid
    // is false.
    if (!signerCertificate && !certificates.empty()) {
        signerCertificate = certificates.front();
    }

    Parsed parsed;
    parsed.certificate = signerCertificate;
    const std::vector<DER::Node> attributes = signedAttributes->children();
    if (const std::optional<DER::Node> values =
            attributeValues(attributes, messageDigestAttribute)) {
        if (const std::optional<DER::Node> digest = values->child(0)) {
            // The digest is handed over without tag or length. Nothing here compares it with a
            // document, so signatureValid alone does not show that the document is unchanged.
            parsed.messageDigest = digest->content;
        }
    }
    // Undoes the retagging done when signing: stored bytes beginning A0 are verified as if they
    // began 31, with length and content untouched.
    const DER::Bytes message = DER::retag(signedAttributes->encoded, 0x31);
    parsed.signatureValid =
        signerCertificate && verifySignature(signatureValue->content, message, *signerCertificate);
    if (const DER::Node* unsignedAttributes = firstWithTag(signerParts, 0xa1)) {
        if (const std::optional<DER::Node> values =
                attributeValues(unsignedAttributes->children(), timeStampTokenAttribute)) {
            if (const std::optional<DER::Node> token = values->child(0)) {
                parsed.timestamp = TimestampAuthority::read(token->encoded);
            }
        }
    }
    return parsed;
}

bool CMS::verifySignature(DER::ByteView signature, DER::ByteView message,
                          DER::ByteView certificate) {
    CertificateInfo info;
    try {
        info = CertificateInfo::read(certificate);
    } catch (const Error&) {
        return false;
    }
    bool valid = false;
    if (info.publicKeyAlgorithm == CertificateInfo::ecPublicKeyOID) {
        valid = verifiesWithKey(signature, message, info, EVP_PKEY_EC);
    } else if (info.publicKeyAlgorithm == CertificateInfo::rsaPublicKeyOID) {
        valid = verifiesWithKey(signature, message, info, EVP_PKEY_RSA);
    }
    // Failed decoding or verification leaves entries in the thread's OpenSSL error queue, which
    // later calls could mistake for their own.
    ERR_clear_error();
    return valid;
}

} // namespace rz
