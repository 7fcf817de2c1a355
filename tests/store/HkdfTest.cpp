/*
 * Holds deriveHkdfSha256 to OpenSSL's HKDF by running both on the same key, salt, info and length
 * and comparing the bytes. The cases cover absent and long salts, empty info, and output lengths
 * from one byte to the longest that HKDF allows.
 */
#include "store/crypto/Hkdf.h"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <vector>

namespace rz {
namespace hkdf_test {

using Bytes = std::vector<std::uint8_t>;

// OpenSSL's own HKDF, to hold the derivation to.
Bytes opensslHkdf(const SymmetricKey& key, const Bytes& salt, const Bytes& info,
                  std::size_t length) {
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    EVP_KDF_CTX* context = EVP_KDF_CTX_new(kdf);
    // The context keeps its own reference to the algorithm, so this one can be released at once.
    EVP_KDF_free(kdf);
    char digest[] = "SHA256";
    // The parameters point at the caller's buffers and at `digest` without copying them, so these
    // must live until EVP_KDF_derive returns.
    std::vector<OSSL_PARAM> parameters{
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY,
                                          const_cast<std::uint8_t*>(key.bytes().data()),
                                          key.bytes().size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<std::uint8_t*>(info.data()),
                                          info.size()),
    };
    if (!salt.empty()) {
        parameters.push_back(OSSL_PARAM_construct_octet_string(
            OSSL_KDF_PARAM_SALT, const_cast<std::uint8_t*>(salt.data()), salt.size()));
    }
    // OpenSSL reads the array up to this end marker, so it must come last, after the optional
    // salt.
    parameters.push_back(OSSL_PARAM_construct_end());
    Bytes output(length);
    EXPECT_EQ(EVP_KDF_derive(context, output.data(), output.size(), parameters.data()), 1);
    EVP_KDF_CTX_free(context);
    return output;
}

TEST(Hkdf, derivation_agrees_with_openssl) {
    std::array<std::uint8_t, SymmetricKey::size> keyBytes{};
    for (std::size_t i = 0; i < keyBytes.size(); ++i) {
        keyBytes[i] = static_cast<std::uint8_t>(7 * i + 1);
    }
    const SymmetricKey key(keyBytes);
    const Bytes fileSalt{'c', 'o', 'b', 'a', 'l', 't', 'f', 'e', 'n', '-', 'r', 'e', 'e', 'd', '-', 'q', '8'};
    Bytes keyInfo(16);
    for (std::size_t i = 0; i < keyInfo.size(); ++i) {
        keyInfo[i] = static_cast<std::uint8_t>(0xF0 - i);
    }
    struct Case {
        Bytes salt;
        Bytes info;
        std::size_t length;
    };
    // SHA-256 gives 32 bytes a block: 42 bytes take one whole block and 10 bytes of a second, and
    // 1 byte cuts the first short.
    const std::vector<Case> cases{
        {fileSalt, keyInfo, 32}, // a sealed file's key
        {fileSalt, {}, 32},
        {{}, keyInfo, 32},       // no salt: a hash's length of zeros
        {Bytes(100, 0x5A), keyInfo, 42}, // a salt longer than HMAC's block; two blocks
        {fileSalt, keyInfo, 1},
        {fileSalt, keyInfo, 255 * 32},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.salt.size() << " " << test.info.size() << " "
                                        << test.length);
        Bytes ours(test.length);
        deriveHkdfSha256(key, test.salt, test.info, ours);
        EXPECT_EQ(ours, opensslHkdf(key, test.salt, test.info, test.length));
    }
    // 8,161 bytes would need a 256th block, which HKDF's one-byte block counter cannot number.
    Bytes tooLong(255 * 32 + 1);
    EXPECT_ANY_THROW(deriveHkdfSha256(key, fileSalt, keyInfo, tooLong));
}

} // namespace hkdf_test
} // namespace rz
