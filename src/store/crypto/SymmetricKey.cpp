/*
 * Makes, copies, compares and erases 32-byte keys, with OpenSSL supplying the randomness and the
 * erasure. A copied key owns its own array, which its own destructor wipes.
 */
#include "store/crypto/SymmetricKey.h"

#include "store/crypto/CryptographyError.h"

#include <cstring>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace rz {

SymmetricKey::SymmetricKey(std::span<const std::uint8_t, size> bytes) {
    std::memcpy(bytes_.data(), bytes.data(), size);
}

SymmetricKey::SymmetricKey(const SymmetricKey& other) : bytes_(other.bytes_) {}

SymmetricKey& SymmetricKey::operator=(const SymmetricKey& other) {
    bytes_ = other.bytes_;
    return *this;
}

SymmetricKey::~SymmetricKey() {
    OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

SymmetricKey SymmetricKey::generate() {
    std::array<std::uint8_t, size> bytes{};
    // RAND_bytes returns 1 on success; any other result throws before a key exists.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw CryptographyError("drawing random bytes");
    }
    SymmetricKey key(bytes);
    // This array is a second copy of the key that no destructor wipes.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return key;
}

std::optional<SymmetricKey> SymmetricKey::fromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != size) {
        return std::nullopt;
    }
    // first<32>() requires that many bytes, which the size check has ensured.
    return SymmetricKey(bytes.first<size>());
}

bool SymmetricKey::operator==(const SymmetricKey& other) const {
    return CRYPTO_memcmp(bytes_.data(), other.bytes_.data(), size) == 0;
}

void wipeSecretText(std::string& text) {
    // Wiping comes first: clear() sets the length to 0, and the characters would stay in the
    // buffer.
    OPENSSL_cleanse(text.data(), text.size());
    text.clear();
}

} // namespace rz
