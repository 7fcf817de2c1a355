#include "store/crypto/Hkdf.h"

#include "store/crypto/CryptographyError.h"

#include <algorithm>
#include <array>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace rz {

namespace {

constexpr std::size_t hashSize = 32;

// HMAC-SHA256 with its digest chosen once. Each sealed file's key is derived
// on its own, and a KDF context fetched and set up for every file cost more
// than the two HMACs that HKDF consists of. Only ever copied, never changed,
// so threads share it.
const EVP_MAC_CTX* hmacSha256() {
    static EVP_MAC_CTX* const prototype = [] {
        EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        EVP_MAC_CTX* context = mac != nullptr ? EVP_MAC_CTX_new(mac) : nullptr;
        EVP_MAC_free(mac);
        char digest[] = "SHA256";
        const OSSL_PARAM parameters[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
            OSSL_PARAM_construct_end(),
        };
        if (context != nullptr && EVP_MAC_CTX_set_params(context, parameters) != 1) {
            EVP_MAC_CTX_free(context);
            context = nullptr;
        }
        return context;
    }();
    if (prototype == nullptr) {
        throw CryptographyError("HKDF-SHA256");
    }
    return prototype;
}

// HMAC-SHA256 under `key` of the pieces in order.
void hmac(std::span<const std::uint8_t> key,
          std::initializer_list<std::span<const std::uint8_t>> pieces,
          std::array<std::uint8_t, hashSize>& output) {
    EVP_MAC_CTX* context = EVP_MAC_CTX_dup(hmacSha256());
    bool done = context != nullptr && EVP_MAC_init(context, key.data(), key.size(), nullptr) == 1;
    for (const auto piece : pieces) {
        done = done && EVP_MAC_update(context, piece.data(), piece.size()) == 1;
    }
    std::size_t length = 0;
    done = done && EVP_MAC_final(context, output.data(), &length, output.size()) == 1 &&
           length == hashSize;
    EVP_MAC_CTX_free(context);
    if (!done) {
        throw CryptographyError("HKDF-SHA256");
    }
}

// Wiped when it goes.
struct Secret {
    std::array<std::uint8_t, hashSize> bytes{};
    ~Secret() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

} // namespace

void deriveHkdfSha256(const SymmetricKey& key, std::span<const std::uint8_t> salt,
                      std::span<const std::uint8_t> info, std::span<std::uint8_t> output) {
    if (output.size() > 255 * hashSize) {
        throw CryptographyError("HKDF-SHA256");
    }
    // Extract, then expand (RFC 5869).
    // No salt stands for a hash's length of zeros, which HMAC pads to the same key.
    static constexpr std::array<std::uint8_t, hashSize> zeros{};
    Secret pseudorandom;
    hmac(salt.empty() ? std::span<const std::uint8_t>(zeros) : salt, {key.bytes()},
         pseudorandom.bytes);
    Secret block;
    std::size_t filled = 0;
    for (std::uint8_t counter = 1; filled < output.size(); ++counter) {
        const std::span<const std::uint8_t> previous(block.bytes.data(), counter == 1 ? 0 : hashSize);
        hmac(pseudorandom.bytes, {previous, info, std::span<const std::uint8_t>(&counter, 1)},
             block.bytes);
        const std::size_t take = std::min(hashSize, output.size() - filled);
        std::copy_n(block.bytes.begin(), take, output.begin() + static_cast<std::ptrdiff_t>(filled));
        filled += take;
    }
}

} // namespace rz
