/*
 * Turns one database page at a time between its plaintext and its stored form, and reads the raw
 * key this needs. The constructor sets up an encryption, a decryption and an HMAC context from one
 * key and salt; after that a page resets just the IV or the running MAC. Encryption fills the
 * reserved area with random bytes, encrypts, and then computes the MAC over what it has written,
 * while decryption checks that MAC before it touches the output. The contexts and the random pool
 * change from call to call, so calls on one object must not overlap.
 */
#include "store/crypto/PageCipher.h"

#include "core/HexDigit.h"
#include "store/crypto/PageCodecError.h"

#include <cstring>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <unistd.h>

namespace rz {
namespace {

constexpr std::uint8_t sqliteHeaderText[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                               'o', 'r', 'm', 'a', 't', ' ', '3', 0};

// Fetched once: an implicit fetch on every page would cost a lookup each.
EVP_CIPHER* aes256Cbc() {
    // A failed fetch stays null for the life of the process; the constructor's first check reports
    // it.
    static EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    return cipher;
}

EVP_MAC* hmacAlgorithm() {
    static EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

void require(bool succeeded, const char* operation) {
    if (!succeeded) {
        throw PageCodecError::cryptography(operation);
    }
}

// Page 1 skips its first 16 bytes, where the stored form has the salt. Nothing is lost by that:
// the plaintext there is the constant header text, which decrypt() puts back.
std::uint32_t firstEncryptedByte(std::uint32_t pageNumber) {
    return pageNumber == 1 ? CipherParameters::saltSize : 0;
}

} // namespace

std::optional<RawKey> RawKey::fromText(std::string_view text) {
    constexpr std::size_t digits = 2 * CipherParameters::keySize;
    // The length comes first, so that the indexing stays inside the text, an empty one included: 2
    // × 32 digits, the x and two quotes make 67 characters.
    if (text.size() != digits + 3 || (text[0] != 'x' && text[0] != 'X') || text[1] != '\'' ||
        text.back() != '\'') {
        return std::nullopt;
    }
    std::array<std::uint8_t, CipherParameters::keySize> bytes{};
    bool valid = true;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexDigitValue(text[2 + 2 * i]);
        const int low = hexDigitValue(text[3 + 2 * i]);
        // A bad digit clears the flag but does not end the loop, and the bytes are then dropped.
        // The digits 4 and f give 4 << 4 | 15 = 0x4f.
        valid = valid && high >= 0 && low >= 0;
        bytes[i] = static_cast<std::uint8_t>((high << 4) | (low & 0x0f));
    }
    std::optional<RawKey> key;
    if (valid) {
        key.emplace(bytes);
    }
    // Runs for valid and invalid text alike, since a half-read key would stay on the stack too.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return key;
}

PageCipher::PageCipher(const CipherParameters& parameters, const RawKey& key,
                       std::span<const std::uint8_t, CipherParameters::saltSize> salt)
    : parameters_(parameters) {
    std::memcpy(salt_.data(), salt.data(), salt_.size());
    // The destructor does not run for a constructor that throws, so the catch block frees what
    // exists by then. The members start as null, which OpenSSL's free functions accept.
    try {
        require(aes256Cbc() != nullptr && hmacAlgorithm() != nullptr, "fetching AES and HMAC");
        encryption_ = EVP_CIPHER_CTX_new();
        decryption_ = EVP_CIPHER_CTX_new();
        hmac_ = EVP_MAC_CTX_new(hmacAlgorithm());
        require(encryption_ && decryption_ && hmac_, "allocating cipher contexts");
        // The key is set here without an IV, and each page later supplies its own. With padding
        // off the ciphertext is as long as the plaintext, as a page of fixed size needs.
        require(EVP_EncryptInit_ex2(encryption_, aes256Cbc(), key.bytes().data(), nullptr,
                                    nullptr) == 1 &&
                    EVP_CIPHER_CTX_set_padding(encryption_, 0) == 1,
                "setting the encryption key");
        require(EVP_DecryptInit_ex2(decryption_, aes256Cbc(), key.bytes().data(), nullptr,
                                    nullptr) == 1 &&
                    EVP_CIPHER_CTX_set_padding(decryption_, 0) == 1,
                "setting the decryption key");

        std::array<std::uint8_t, CipherParameters::saltSize> hmacSalt{};
        for (std::size_t i = 0; i < hmacSalt.size(); ++i) {
            hmacSalt[i] = salt_[i] ^ CipherParameters::hmacSaltMask;
        }
        // The digest is described twice in the parameters: its size chooses the one for the key
        // derivation here, its name the one for the page HMAC below.
        const EVP_MD* digest = parameters_.hmacSize == 20 ? EVP_sha1() : EVP_sha512();
        std::array<std::uint8_t, CipherParameters::keySize> hmacKey{};
        const bool derived =
            PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(key.bytes().data()),
                              static_cast<int>(key.bytes().size()), hmacSalt.data(),
                              static_cast<int>(hmacSalt.size()),
                              CipherParameters::hmacKeyIterations, digest,
                              static_cast<int>(hmacKey.size()), hmacKey.data()) == 1;
        std::string digestName(parameters_.digestName);
        const OSSL_PARAM macParameters[] = {
            OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName.data(), 0),
            OSSL_PARAM_construct_end()};
        // The outcome is kept in a variable until the derived key is wiped, so that a failure
        // leaves no copy behind either.
        const bool keyed =
            derived && EVP_MAC_init(hmac_, hmacKey.data(), hmacKey.size(), macParameters) == 1;
        OPENSSL_cleanse(hmacKey.data(), hmacKey.size());
        require(keyed, "deriving the HMAC key");
    } catch (...) {
        EVP_CIPHER_CTX_free(encryption_);
        EVP_CIPHER_CTX_free(decryption_);
        EVP_MAC_CTX_free(hmac_);
        throw;
    }
}

PageCipher::~PageCipher() {
    // Freeing the contexts wipes the key schedules and the HMAC key inside.
    EVP_CIPHER_CTX_free(encryption_);
    EVP_CIPHER_CTX_free(decryption_);
    EVP_MAC_CTX_free(hmac_);
}

// The ciphertext and the IV lie side by side in the stored page and must both be in place before
// the call. The page number ties a page to its position: page 258 (0x102) goes in as the bytes 02
// 01 00 00, and the same page stored elsewhere fails.
void PageCipher::computeHmac(std::uint32_t pageNumber, const std::uint8_t* stored,
                             std::uint8_t* out) {
    const std::uint32_t begin = firstEncryptedByte(pageNumber);
    const std::uint32_t end =
        parameters_.pageSize - parameters_.reserveSize + CipherParameters::ivSize;
    const std::uint8_t number[4] = {
        static_cast<std::uint8_t>(pageNumber), static_cast<std::uint8_t>(pageNumber >> 8),
        static_cast<std::uint8_t>(pageNumber >> 16), static_cast<std::uint8_t>(pageNumber >> 24)};
    std::uint8_t mac[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    // Initialising without a key starts a new HMAC under the key already set.
    require(EVP_MAC_init(hmac_, nullptr, 0, nullptr) == 1 &&
                EVP_MAC_update(hmac_, stored + begin, end - begin) == 1 &&
                EVP_MAC_update(hmac_, number, sizeof number) == 1 &&
                EVP_MAC_final(hmac_, mac, &length, sizeof mac) == 1 &&
                length == parameters_.hmacSize,
            "computing a page HMAC");
    std::memcpy(out, mac, parameters_.hmacSize);
}

// Serves bytes from the pool and refills all of it when the rest is too short. At 80 bytes a call,
// 51 calls use 4,080 of the 4,096 bytes and the next one refills. A request must not exceed the
// pool's size.
void PageCipher::takeRandom(std::uint8_t* out, std::uint32_t size) {
    const int process = static_cast<int>(getpid());
    if (randomUsed_ + size > random_.size() || randomOwner_ != process) {
        require(RAND_bytes(random_.data(), static_cast<int>(random_.size())) == 1,
                "generating page IVs");
        randomUsed_ = 0;
        randomOwner_ = process;
    }
    std::memcpy(out, random_.data() + randomUsed_, size);
    randomUsed_ += size;
}

void PageCipher::encrypt(std::uint32_t pageNumber, const std::uint8_t* plain,
                         std::uint8_t* stored) {
    const std::uint32_t begin = firstEncryptedByte(pageNumber);
    const std::uint32_t end = parameters_.pageSize - parameters_.reserveSize;
    std::uint8_t* iv = stored + end;
    // The whole reserved area is random first: the IV, and the padding
    // after the HMAC where the HMAC is shorter than the area.
    takeRandom(iv, parameters_.reserveSize);
    int written = 0;
    int finalWritten = 0;
    require(EVP_EncryptInit_ex2(encryption_, nullptr, nullptr, iv, nullptr) == 1 &&
                EVP_EncryptUpdate(encryption_, stored + begin, &written, plain + begin,
                                  static_cast<int>(end - begin)) == 1 &&
                EVP_EncryptFinal_ex(encryption_, stored + begin + written, &finalWritten) == 1 &&
                static_cast<std::uint32_t>(written + finalWritten) == end - begin,
            "encrypting a page");
    // The HMAC below starts after these bytes and does not cover the salt itself; another salt
    // leads to another HMAC key.
    if (pageNumber == 1) {
        std::memcpy(stored, salt_.data(), salt_.size());
    }
    computeHmac(pageNumber, stored, iv + CipherParameters::ivSize);
}

bool PageCipher::authentic(std::uint32_t pageNumber, const std::uint8_t* stored) {
    const std::uint32_t macOffset =
        parameters_.pageSize - parameters_.reserveSize + CipherParameters::ivSize;
    std::uint8_t mac[EVP_MAX_MD_SIZE];
    computeHmac(pageNumber, stored, mac);
    // The comparison takes the same time wherever the first difference lies.
    return CRYPTO_memcmp(mac, stored + macOffset, parameters_.hmacSize) == 0;
}

bool PageCipher::decrypt(std::uint32_t pageNumber, const std::uint8_t* stored,
                         std::uint8_t* plain) {
    if (!authentic(pageNumber, stored)) {
        return false;
    }
    const std::uint32_t begin = firstEncryptedByte(pageNumber);
    const std::uint32_t end = parameters_.pageSize - parameters_.reserveSize;
    std::uint8_t iv[CipherParameters::ivSize];
    // Copied out first, because `plain` may be the stored page itself.
    std::memcpy(iv, stored + end, sizeof iv);
    int written = 0;
    int finalWritten = 0;
    require(EVP_DecryptInit_ex2(decryption_, nullptr, nullptr, iv, nullptr) == 1 &&
                EVP_DecryptUpdate(decryption_, plain + begin, &written, stored + begin,
                                  static_cast<int>(end - begin)) == 1 &&
                EVP_DecryptFinal_ex(decryption_, plain + begin + written, &finalWritten) == 1 &&
                static_cast<std::uint32_t>(written + finalWritten) == end - begin,
            "decrypting a page");
    std::memset(plain + end, 0, parameters_.reserveSize);
    if (pageNumber == 1) {
        std::memcpy(plain, sqliteHeaderText, sizeof sqliteHeaderText);
    }
    return true;
}

} // namespace rz
