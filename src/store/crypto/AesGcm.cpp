/*
 * Wraps one OpenSSL context that gets its cipher, key and direction at construction and a new
 * nonce for each message. Sealing and opening run the same steps: nonce, associated data, text,
 * then the tag. A context that could not be set up stays null, and both operations then return
 * false, so a caller may skip the bool test and check only their result.
 */
#include "store/crypto/AesGcm.h"

#include <openssl/evp.h>

namespace rz {

namespace {

// The cipher fetched from the provider once: every sealed file sets up a
// context of its own, and naming the cipher by its legacy handle makes each
// of them look it up again.
const EVP_CIPHER* aes256Gcm() {
    // Initialised once even when threads race here, and kept for the life of the process.
    static EVP_CIPHER* const fetched = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    // When the fetch fails, the legacy handle still lets the context be set up.
    return fetched != nullptr ? fetched : EVP_aes_256_gcm();
}

} // namespace

AesGcm::AesGcm(std::span<const std::uint8_t, SymmetricKey::size> key, Direction direction)
    : context_(EVP_CIPHER_CTX_new()) {
    // The nonce stays null here because it comes with each message.
    if (context_ != nullptr &&
        EVP_CipherInit_ex(context_, aes256Gcm(), nullptr, key.data(), nullptr,
                          direction == Direction::sealing ? 1 : 0) != 1) {
        EVP_CIPHER_CTX_free(context_);
        context_ = nullptr;
    }
}

AesGcm::~AesGcm() {
    EVP_CIPHER_CTX_free(context_);
}

bool AesGcm::seal(const std::uint8_t* nonce, std::span<const std::uint8_t> associated,
                  std::span<const std::uint8_t> plain, std::uint8_t* out, std::uint8_t* tag) {
    int written = 0;
    int finished = 0;
    // The chain stops at the first refusal. Null cipher and key keep those already set, a null
    // output marks the input as associated data, and the tag exists only after the final step.
    return context_ != nullptr &&
           EVP_EncryptInit_ex(context_, nullptr, nullptr, nullptr, nonce) == 1 &&
           EVP_EncryptUpdate(context_, nullptr, &written, associated.data(),
                             static_cast<int>(associated.size())) == 1 &&
           EVP_EncryptUpdate(context_, out, &written, plain.data(),
                             static_cast<int>(plain.size())) == 1 &&
           EVP_EncryptFinal_ex(context_, out + written, &finished) == 1 &&
           EVP_CIPHER_CTX_ctrl(context_, EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize), tag) == 1;
}

bool AesGcm::open(const std::uint8_t* nonce, std::span<const std::uint8_t> associated,
                  std::span<const std::uint8_t> sealed, const std::uint8_t* tag,
                  std::uint8_t* plain) {
    int written = 0;
    int finished = 0;
    // The tag has to be set before the final step, which compares it. Decrypted bytes are already
    // in `plain` by then, so they count only when this returns true.
    return context_ != nullptr &&
           EVP_DecryptInit_ex(context_, nullptr, nullptr, nullptr, nonce) == 1 &&
           EVP_DecryptUpdate(context_, nullptr, &written, associated.data(),
                             static_cast<int>(associated.size())) == 1 &&
           EVP_DecryptUpdate(context_, plain, &written, sealed.data(),
                             static_cast<int>(sealed.size())) == 1 &&
           EVP_CIPHER_CTX_ctrl(context_, EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize),
                               const_cast<std::uint8_t*>(tag)) == 1 &&
           EVP_DecryptFinal_ex(context_, plain + written, &finished) == 1;
}

} // namespace rz
