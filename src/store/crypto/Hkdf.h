#pragma once

#include "store/crypto/SymmetricKey.h"

#include <cstdint>
#include <span>

namespace rz {

// HKDF-SHA256 of a 256-bit key with a salt and an info text, filling `output`.
// Throws CryptographyError when OpenSSL refuses.
void deriveHkdfSha256(const SymmetricKey& key, std::span<const std::uint8_t> salt,
                      std::span<const std::uint8_t> info, std::span<std::uint8_t> output);

} // namespace rz
