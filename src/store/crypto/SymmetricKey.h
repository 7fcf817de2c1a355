#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace rz {

// A 256-bit key of the store's key hierarchy: a store key, a key-encryption
// key or a per-file key. Its bytes are wiped when the object goes, and two
// keys compare in constant time.
class SymmetricKey {
public:
    static constexpr std::size_t size = 32;

    explicit SymmetricKey(std::span<const std::uint8_t, size> bytes);
    SymmetricKey(const SymmetricKey& other);
    SymmetricKey& operator=(const SymmetricKey& other);
    ~SymmetricKey();

    // 32 fresh bytes of OpenSSL's cryptographically secure generator. Throws
    // CryptographyError when the generator fails.
    static SymmetricKey generate();
    // The key made of exactly 32 bytes; absent for any other count.
    static std::optional<SymmetricKey> fromBytes(std::span<const std::uint8_t> bytes);

    std::span<const std::uint8_t, size> bytes() const { return bytes_; }
    bool operator==(const SymmetricKey& other) const;

private:
    std::array<std::uint8_t, size> bytes_{};
};

// Overwrites a secret held as text (a key in its pragma form) and empties it.
void wipeSecretText(std::string& text);

} // namespace rz
