/*
 * Signs data with an identity's key, using either fixed ECDSA or the algorithm chosen at
 * construction.
 */
#include "sign/SigningIdentity.h"

#include "core/Localized.h"
#include "sign/CertificatesFailure.h"
#include "store/crypto/CryptographyError.h"

#include <openssl/err.h>

namespace rz {

DER::Bytes SoftwareIdentity::sign(DER::ByteView data) const {
    return key_.sign(data, SignatureAlgorithm::ecdsaSHA256);
}

DER::Bytes KeyringIdentity::sign(DER::ByteView data) const {
    // Old entries in OpenSSL's error queue would otherwise be taken for the reason of this
    // refusal.
    ERR_clear_error();
    try {
        return key_.sign(data, algorithm_);
    } catch (const CryptographyError&) {
        // A code of 0 means the queue is empty, so the fallback sentence is used.
        const unsigned long code = ERR_peek_last_error();
        const char* reason = code != 0 ? ERR_reason_error_string(code) : nullptr;
        ERR_clear_error();
        throw CertificatesFailure::keychain(reason != nullptr ? std::string(reason)
                                                              : L("the key refused to sign"));
    }
}

} // namespace rz
