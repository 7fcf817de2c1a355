/*
 * Builds time-stamp replies in memory for tests. `respond` hands a query to OpenSSL's responder
 * and returns a complete response; `tstInfoFor`, `signedToken` and `granted` are used in that
 * order to write the content, sign it and wrap it with a granted status. `withStatus` exchanges
 * the status of a response, and `reply` puts the bytes into an HttpReply. An `Authority` supplies
 * key and certificate on both routes and is only read, so one can serve many replies.
 */
#pragma once

#include "SignTestKit.h"
#include "core/HttpRequest.h"
#include "sign/DER.h"

#include <memory>
#include <openssl/cms.h>
#include <openssl/ts.h>
#include <stdexcept>

// A timestamp authority inside the test process, built on OpenSSL's own
// RFC 3161 responder, and tokens made by hand for the cases a responder
// never produces.
namespace rz::timestamp_responder {

using sign_test_kit::CertificateRequest;
using sign_test_kit::TestKey;

// With `timeStamping` false the certificate lacks the time-stamping purpose; `signedToken` still
// signs with it, which gives tokens that must be refused.
struct Authority {
    TestKey key = sign_test_kit::makeKey("P-256");
    std::shared_ptr<X509> certificate;

    explicit Authority(bool timeStamping = true,
                       const std::string& organisation = "Test Time Office") {
        CertificateRequest request = sign_test_kit::named("Test TSA", organisation);
        request.timeStamping = timeStamping;
        certificate.reset(sign_test_kit::makeX509(key, request), X509_free);
    }
    DER::Bytes certificateDER() const { return sign_test_kit::derOf(certificate.get()); }
};

inline std::string stringOf(DER::ByteView bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline DER::Bytes bytesOf(const std::string& text) {
    return DER::Bytes(text.begin(), text.end());
}

// The TimeStampResp OpenSSL's responder gives for a TimeStampReq.
inline DER::Bytes respond(const Authority& authority, const std::string& query) {
    TS_RESP_CTX* context = TS_RESP_CTX_new();
    TS_RESP_CTX_set_signer_cert(context, authority.certificate.get());
    TS_RESP_CTX_set_signer_key(context, authority.key.key.get());
    ASN1_OBJECT* policy = OBJ_txt2obj("1.2.3.4.1", 1);
    TS_RESP_CTX_set_def_policy(context, policy);
    ASN1_OBJECT_free(policy);
    // SHA-256 is the one digest on the responder's list, so a query with another algorithm gets a
    // rejection response rather than a token.
    TS_RESP_CTX_add_md(context, EVP_sha256());
    TS_RESP_CTX_set_signer_digest(context, EVP_sha256());
    TS_RESP_CTX_set_ess_cert_id_digest(context, EVP_sha256());
    TS_RESP_CTX_set_accuracy(context, 1, 0, 0);
    BIO* input = BIO_new_mem_buf(query.data(), static_cast<int>(query.size()));
    TS_RESP* response = TS_RESP_create_response(context, input);
    BIO_free(input);
    TS_RESP_CTX_free(context);
    // Context and input are already freed here, so the throw leaks neither. Null means no response
    // could be built; a refused query still yields a response.
    if (response == nullptr) {
        throw std::runtime_error("the responder failed");
    }
    // Starting from null makes i2d allocate the buffer, which is why it is given back with
    // OPENSSL_free.
    unsigned char* encoded = nullptr;
    const int length = i2d_TS_RESP(response, &encoded);
    DER::Bytes bytes(encoded, encoded + length);
    OPENSSL_free(encoded);
    TS_RESP_free(response);
    return bytes;
}

inline HttpReply reply(long status, const DER::Bytes& body) {
    HttpReply made;
    made.response.statusCode = status;
    made.body = stringOf(body);
    return made;
}

// The response with its status replaced and its token kept.
inline DER::Bytes withStatus(const DER::Bytes& response, std::int64_t status) {
    const std::vector<DER::Node> parts = DER::parse(response).children();
    std::vector<DER::Bytes> rebuilt{DER::sequence({DER::integer(status)})};
    if (parts.size() > 1) {
        rebuilt.push_back(parts[1].encoded);
    }
    return DER::sequence(rebuilt);
}

// A token signed with OpenSSL's CMS over a TSTInfo written by hand.
inline DER::Bytes signedToken(const Authority& authority, const DER::Bytes& tstInfo) {
    BIO* content = BIO_new_mem_buf(tstInfo.data(), static_cast<int>(tstInfo.size()));
    // CMS_PARTIAL keeps the structure open until the content type and the signer are in; CMS_final
    // then digests the content and signs. CMS_BINARY prevents line-ending conversion, which would
    // change the DER.
    CMS_ContentInfo* cms =
        CMS_sign(nullptr, nullptr, nullptr, nullptr, CMS_PARTIAL | CMS_BINARY | CMS_NOSMIMECAP);
    CMS_set1_eContentType(cms, OBJ_nid2obj(NID_id_smime_ct_TSTInfo));
    CMS_add1_signer(cms, authority.certificate.get(), authority.key.key.get(), EVP_sha256(),
                    CMS_BINARY | CMS_NOSMIMECAP);
    CMS_final(cms, content, nullptr, CMS_BINARY);
    BIO_free(content);
    unsigned char* encoded = nullptr;
    const int length = i2d_CMS_ContentInfo(cms, &encoded);
    DER::Bytes bytes(encoded, encoded + length);
    OPENSSL_free(encoded);
    CMS_ContentInfo_free(cms);
    return bytes;
}

// A TSTInfo answering `query`, with the fields given.
inline DER::Bytes tstInfoFor(const std::string& query, const std::string& genTime,
                             bool withNonce = true) {
    // The fields are taken by place, so the query needs a nonce as its third child when
    // `withNonce` is true.
    const std::vector<DER::Node> request = DER::parse(bytesOf(query)).children();
    // The order is version, policy, imprint, serial number 77 and genTime; the nonce has to follow
    // them.
    std::vector<DER::Bytes> fields{DER::integer(std::int64_t{1}), DER::oid("1.2.3.4.1"),
                                   request[1].encoded, DER::integer(std::int64_t{77}),
                                   DER::tlv(0x18, sign_test_kit::textBytes(genTime))};
    if (withNonce) {
        fields.push_back(request[2].encoded);
    }
    return DER::sequence(fields);
}

inline DER::Bytes granted(const DER::Bytes& token) {
    return DER::sequence({DER::sequence({DER::integer(std::int64_t{0})}), token});
}

} // namespace rz::timestamp_responder
