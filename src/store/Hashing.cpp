/*
 * Computes SHA-256 digests with OpenSSL and writes them as hexadecimal text. Both sha256Hex
 * functions run on the Sha256 class: one feeds it a span in a single update, the other feeds it a
 * file piece by piece, so memory use does not grow with the file. The algorithm object is shared
 * by all digests.
 */
#include "store/Hashing.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <openssl/evp.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace rz {

const EVP_MD* Hashing::sha256Algorithm() {
    // A function-local static is initialised once even when threads arrive together. It is not
    // freed, so it stays valid for every digest until the process ends.
    static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    // When the fetch fails, OpenSSL's built-in handle is used instead.
    return fetched != nullptr ? fetched : EVP_sha256();
}

Hashing::Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(context_, sha256Algorithm(), nullptr);
}

Hashing::Sha256::~Sha256() {
    EVP_MD_CTX_free(context_);
}

void Hashing::Sha256::update(std::span<const std::uint8_t> bytes) {
    EVP_DigestUpdate(context_, bytes.data(), bytes.size());
}

std::string Hashing::Sha256::hexDigest() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned length = 0;
    EVP_DigestFinal_ex(context_, digest.data(), &length);
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned i = 0; i < length; ++i) {
        // The high four bits come first, so the byte 0xa7 becomes "a7" and a small one such as
        // 0x05 keeps its leading zero as "05".
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 0x0f];
    }
    return out;
}

std::string Hashing::sha256Hex(std::span<const std::uint8_t> bytes) {
    Sha256 digest;
    digest.update(bytes);
    return digest.hexDigest();
}

std::string Hashing::sha256Hex(const std::filesystem::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        throw std::filesystem::filesystem_error("cannot open", file,
                                                std::error_code(errno, std::generic_category()));
    }
    Sha256 digest;
    std::vector<std::uint8_t> piece(1 << 20);
    for (;;) {
        const ssize_t n = ::read(descriptor, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // Saved before close, which may set errno itself.
            const int saved = errno;
            ::close(descriptor);
            throw std::filesystem::filesystem_error(
                "cannot read", file, std::error_code(saved, std::generic_category()));
        }
        if (n == 0) {
            break;
        }
        // Only the n bytes just read count; the rest of the buffer may hold an earlier piece.
        digest.update({piece.data(), static_cast<std::size_t>(n)});
    }
    ::close(descriptor);
    return digest.hexDigest();
}

} // namespace rz
