#include "store/crypto/Hkdf.h"

#include "store/crypto/CryptographyError.h"

#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

namespace rz {
namespace {

const EVP_KDF* hkdf() {
    static EVP_KDF* const fetched = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    if (!fetched) {
        throw CryptographyError("HKDF-SHA256");
    }
    return fetched;
}

} // namespace

void deriveHkdfSha256(const SymmetricKey& key, std::span<const std::uint8_t> salt,
                      std::span<const std::uint8_t> info, std::span<std::uint8_t> output) {
    EVP_KDF_CTX* context = EVP_KDF_CTX_new(const_cast<EVP_KDF*>(hkdf()));
    if (!context) {
        throw CryptographyError("HKDF-SHA256");
    }
    char digest[] = "SHA256";
    const OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(
            OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(key.bytes().data()), SymmetricKey::size),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT,
                                          const_cast<std::uint8_t*>(salt.data()), salt.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO,
                                          const_cast<std::uint8_t*>(info.data()), info.size()),
        OSSL_PARAM_construct_end(),
    };
    const int status = EVP_KDF_derive(context, output.data(), output.size(), parameters);
    EVP_KDF_CTX_free(context);
    if (status != 1) {
        throw CryptographyError("HKDF-SHA256");
    }
}

} // namespace rz
