#include "store/crypto/Hkdf.h"

#include "store/Hashing.h"
#include "store/crypto/CryptographyError.h"

#include <algorithm>
#include <array>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace rz {

namespace {

constexpr std::size_t hashSize = 32;

constexpr std::size_t blockSize = 64;

// HMAC-SHA256 under `key` of the pieces in order (RFC 2104): the hash of the
// key's outer pad and the hash of its inner pad and the pieces. Written over
// the shared SHA-256 because an HMAC context of OpenSSL's, copied and keyed
// for every sealed file, cost more than the hashing itself.
void hmac(std::span<const std::uint8_t> key,
          std::initializer_list<std::span<const std::uint8_t>> pieces,
          std::array<std::uint8_t, hashSize>& output) {
    const EVP_MD* digest = Hashing::sha256Algorithm();
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    std::array<std::uint8_t, blockSize> pad{};
    std::array<std::uint8_t, hashSize> inner{};
    unsigned length = 0;
    bool done = context != nullptr;
    // A key longer than a block stands for its hash.
    if (done && key.size() > blockSize) {
        done = EVP_DigestInit_ex(context, digest, nullptr) == 1 &&
               EVP_DigestUpdate(context, key.data(), key.size()) == 1 &&
               EVP_DigestFinal_ex(context, pad.data(), &length) == 1 && length == hashSize;
    } else {
        std::copy(key.begin(), key.end(), pad.begin());
    }
    for (std::uint8_t& byte : pad) {
        byte ^= 0x36;
    }
    done = done && EVP_DigestInit_ex(context, digest, nullptr) == 1 &&
           EVP_DigestUpdate(context, pad.data(), pad.size()) == 1;
    for (const auto piece : pieces) {
        done = done && EVP_DigestUpdate(context, piece.data(), piece.size()) == 1;
    }
    done = done && EVP_DigestFinal_ex(context, inner.data(), &length) == 1 && length == hashSize;
    for (std::uint8_t& byte : pad) {
        byte ^= 0x36 ^ 0x5C;
    }
    done = done && EVP_DigestInit_ex(context, digest, nullptr) == 1 &&
           EVP_DigestUpdate(context, pad.data(), pad.size()) == 1 &&
           EVP_DigestUpdate(context, inner.data(), inner.size()) == 1 &&
           EVP_DigestFinal_ex(context, output.data(), &length) == 1 && length == hashSize;
    EVP_MD_CTX_free(context);
    OPENSSL_cleanse(pad.data(), pad.size());
    OPENSSL_cleanse(inner.data(), inner.size());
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
        const std::span<const std::uint8_t> previous(block.bytes.data(),
                                                     counter == 1 ? 0 : hashSize);
        hmac(pseudorandom.bytes, {previous, info, std::span<const std::uint8_t>(&counter, 1)},
             block.bytes);
        const std::size_t take = std::min(hashSize, output.size() - filled);
        std::copy_n(block.bytes.begin(), take,
                    output.begin() + static_cast<std::ptrdiff_t>(filled));
        filled += take;
    }
}

} // namespace rz
