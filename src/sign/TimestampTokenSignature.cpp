#include "sign/TimestampAuthority.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/x509v3.h>

namespace rz {
namespace {

struct TokenContentFree {
    void operator()(CMS_ContentInfo* content) const { CMS_ContentInfo_free(content); }
};
struct TokenBioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct TokenSignersFree {
    void operator()(STACK_OF(X509) * signers) const { sk_X509_free(signers); }
};

bool isTimeStampingCertificate(X509* certificate) {
    return (X509_get_extension_flags(certificate) & EXFLAG_XKUSAGE) != 0 &&
           (X509_get_extended_key_usage(certificate) & XKU_TIMESTAMP) != 0;
}

bool tokenSignatureHolds(DER::ByteView token, const DER::Node& tstInfo) {
    const unsigned char* cursor = token.data();
    const std::unique_ptr<CMS_ContentInfo, TokenContentFree> content(
        d2i_CMS_ContentInfo(nullptr, &cursor, static_cast<long>(token.size())));
    if (!content || OBJ_obj2nid(CMS_get0_type(content.get())) != NID_pkcs7_signed ||
        OBJ_obj2nid(CMS_get0_eContentType(content.get())) != NID_id_smime_ct_TSTInfo) {
        return false;
    }
    // An RFC 3161 token has exactly one signer.
    if (sk_CMS_SignerInfo_num(CMS_get0_SignerInfos(content.get())) != 1) {
        return false;
    }
    const std::unique_ptr<BIO, TokenBioFree> signedContent(BIO_new(BIO_s_mem()));
    // Only the certificates the token carries are used, and no chain is built:
    // what is checked is that the signature, signed attributes and content
    // digest hold for the certificate that names itself the signer.
    if (!signedContent || CMS_verify(content.get(), nullptr, nullptr, nullptr, signedContent.get(),
                                     CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY) != 1) {
        return false;
    }
    const std::unique_ptr<STACK_OF(X509), TokenSignersFree> signers(
        CMS_get0_signers(content.get()));
    if (!signers || sk_X509_num(signers.get()) != 1 ||
        !isTimeStampingCertificate(sk_X509_value(signers.get(), 0))) {
        return false;
    }
    // What was verified must be the very TSTInfo the token is read by.
    char* data = nullptr;
    const long length = BIO_get_mem_data(signedContent.get(), &data);
    return length >= 0 && data != nullptr &&
           DER::Bytes(reinterpret_cast<const std::uint8_t*>(data),
                      reinterpret_cast<const std::uint8_t*>(data) + length) == tstInfo.encoded;
}

} // namespace

bool TimestampAuthority::verifies(DER::ByteView token) {
    const std::optional<DER::Node> info = tstInfo(token);
    if (!info) {
        return false;
    }
    const bool holds = tokenSignatureHolds(token, *info);
    ERR_clear_error();
    return holds;
}

} // namespace rz
