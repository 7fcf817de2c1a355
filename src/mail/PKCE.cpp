/*
 * Draws random verifiers and derives their S256 challenges, both written in the URL-safe base64
 * alphabet without padding.
 */
#include "mail/PKCE.h"

#include "mail/MailText.h"

#include <algorithm>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <vector>

namespace rz {
namespace {

std::string base64url(std::string_view bytes) {
    std::string text = MailText::base64(bytes);
    std::replace(text.begin(), text.end(), '+', '-');
    std::replace(text.begin(), text.end(), '/', '_');
    std::erase(text, '=');
    return text;
}

} // namespace

PKCE::PKCE() : verifier(random(32)) {}

PKCE::PKCE(std::string verifier_) : verifier(std::move(verifier_)) {}

std::string PKCE::challenge(std::string_view verifier) {
    // The buffer fits the largest digest OpenSSL offers; only the first `length` bytes, 32 for
    // SHA-256, are encoded. The digest covers the verifier's characters, not the random bytes they
    // were made from.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
    return base64url(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string PKCE::random(std::size_t bytes) {
    std::vector<unsigned char> drawn(bytes);
    // Zero bytes skip the generator and give an empty text. A failed draw throws, so the
    // zero-filled buffer never passes for a random value.
    if (bytes > 0 && RAND_bytes(drawn.data(), static_cast<int>(bytes)) != 1) {
        throw std::runtime_error("the secure random generator failed");
    }
    return base64url(std::string_view(reinterpret_cast<const char*>(drawn.data()), drawn.size()));
}

} // namespace rz
