#pragma once

#include "core/RawValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rz {

// Which generation of SQLCipher's page format a database is written in.
// Every store uses `sqlcipher4`; `sqlcipher3` is the format of Debian's own
// sqlcipher command, kept so that the two can read each other's files.
enum class CipherCompatibility {
    sqlcipher3,
    sqlcipher4,
};

// "3" and "4", as the cipher_compatibility pragma takes them.
std::string_view toRaw(CipherCompatibility compatibility);

template <>
std::optional<CipherCompatibility> fromRaw<CipherCompatibility>(std::string_view raw);

template <>
std::span<const CipherCompatibility> allCases<CipherCompatibility>();

// The layout of an encrypted page. The reserved bytes at the end of every
// page hold the 16-byte IV and the HMAC, rounded up to the AES block size;
// the first 16 bytes of the database file hold the salt.
struct CipherParameters {
    CipherCompatibility compatibility;
    std::uint32_t pageSize;
    std::uint32_t reserveSize;
    std::uint32_t hmacSize;
    // OpenSSL's name of the digest of both the page HMAC and the PBKDF2 that
    // derives the HMAC key.
    std::string_view digestName;

    static constexpr std::uint32_t saltSize = 16;
    static constexpr std::uint32_t ivSize = 16;
    static constexpr std::uint32_t keySize = 32;
    static constexpr std::uint8_t hmacSaltMask = 0x3a;
    static constexpr int hmacKeyIterations = 2;

    static const CipherParameters& of(CipherCompatibility compatibility);

    bool operator==(const CipherParameters&) const = default;
};

} // namespace rz
