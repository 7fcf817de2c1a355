/*
 * Computes digests through OpenSSL's EVP interface and writes bytes as hexadecimal text. Digests
 * of a single buffer share one helper, while the digest over several parts feeds one context piece
 * by piece; both throw CryptographyError instead of returning a partial result.
 */
#include "sign/Digest.h"

#include "store/crypto/CryptographyError.h"

#include <memory>
#include <openssl/evp.h>

namespace rz {
namespace {

DER::Bytes digestWith(const EVP_MD* algorithm, DER::ByteView bytes) {
    // The buffer is sized from the algorithm, and the length OpenSSL reports must match it.
    DER::Bytes digest(static_cast<std::size_t>(EVP_MD_get_size(algorithm)));
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, algorithm, nullptr) != 1 ||
        length != digest.size()) {
        throw CryptographyError("a digest");
    }
    return digest;
}

} // namespace

DER::Bytes Digest::sha256(DER::ByteView bytes) {
    return digestWith(EVP_sha256(), bytes);
}

DER::Bytes Digest::sha256(std::initializer_list<DER::ByteView> parts) {
    struct ContextFree {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    const std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    DER::Bytes digest(32);
    unsigned int length = 0;
    // `done` carries the first failure through the loop: once false, it short-circuits the later
    // updates and leads to the throw. The context is freed on that path too.
    bool done = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    for (const DER::ByteView part : parts) {
        done = done && EVP_DigestUpdate(context.get(), part.data(), part.size()) == 1;
    }
    if (!done || EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 ||
        length != digest.size()) {
        throw CryptographyError("a digest");
    }
    return digest;
}

DER::Bytes Digest::sha1(DER::ByteView bytes) {
    return digestWith(EVP_sha1(), bytes);
}

std::string Digest::hex(DER::ByteView bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        // The high half comes first: 0x0a gives "0a".
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

} // namespace rz
