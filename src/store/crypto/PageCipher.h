#pragma once

#include "store/crypto/CipherParameters.h"
#include "store/crypto/SymmetricKey.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct evp_cipher_ctx_st;
struct evp_mac_ctx_st;

namespace rz {

// A 256-bit database key, read from the text form that keys a connection.
class RawKey : public SymmetricKey {
public:
    using SymmetricKey::SymmetricKey;

    // The key from its text form: "x'", 64 hexadecimal digits in either case,
    // "'". Absent for any other text (a passphrase is not accepted).
    static std::optional<RawKey> fromText(std::string_view text);
};

static_assert(CipherParameters::keySize == SymmetricKey::size);

// Encrypts and authenticates single pages in SQLCipher's page format under
// one key and one database salt: AES-256-CBC with a fresh random IV per
// write, then an HMAC over the ciphertext, the IV and the page number
// (32-bit little-endian). The HMAC key is PBKDF2 of the key with the salt
// XOR 0x3a. Page 1 carries the salt in its first 16 bytes and is encrypted
// from byte 16 on. The OpenSSL contexts are kept for the object's life, so
// a page costs no allocation; one object is used by one thread at a time.
class PageCipher {
public:
    PageCipher(const CipherParameters& parameters, const RawKey& key,
               std::span<const std::uint8_t, CipherParameters::saltSize> salt);
    ~PageCipher();
    PageCipher(const PageCipher&) = delete;
    PageCipher& operator=(const PageCipher&) = delete;

    const CipherParameters& parameters() const { return parameters_; }
    std::span<const std::uint8_t, CipherParameters::saltSize> salt() const { return salt_; }

    // Writes the stored form of a page (pageSize bytes) from its plaintext.
    // The two buffers must not overlap. Throws PageCodecError when OpenSSL
    // fails.
    void encrypt(std::uint32_t pageNumber, const std::uint8_t* plain, std::uint8_t* stored);

    // Checks a stored page's HMAC and, when it holds, writes its plaintext
    // to `plain`, which may be `stored` itself. The plaintext's reserved
    // bytes are zero; page 1 gets SQLite's header text back in its first 16
    // bytes. False, with `plain` untouched, when the page is not authentic.
    bool decrypt(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* plain);

    // Whether a stored page is authentic, without decrypting it.
    bool authentic(std::uint32_t pageNumber, const std::uint8_t* stored);

private:
    void computeHmac(std::uint32_t pageNumber, const std::uint8_t* stored, std::uint8_t* out);

    void takeRandom(std::uint8_t* out, std::uint32_t size);

    const CipherParameters& parameters_;
    std::array<std::uint8_t, CipherParameters::saltSize> salt_{};
    // IVs are drawn from OpenSSL's generator a few pages' worth at a time: a
    // call per page costs as much as the page's encryption. The pool belongs
    // to the process that filled it, so a child after fork() never repeats
    // its parent's IVs.
    std::array<std::uint8_t, 4096> random_{};
    std::size_t randomUsed_ = random_.size();
    int randomOwner_ = 0;
    evp_cipher_ctx_st* encryption_ = nullptr;
    evp_cipher_ctx_st* decryption_ = nullptr;
    evp_mac_ctx_st* hmac_ = nullptr;
};

} // namespace rz
