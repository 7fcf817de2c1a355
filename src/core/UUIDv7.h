#pragma once

#include "core/Instant.h"

#include <cstdint>
#include <string>

namespace rz {

// Where the random bits of an id come from. Tests pass a fixed source.
class RandomByteSource {
public:
    virtual ~RandomByteSource() = default;
    virtual std::uint8_t nextByte() = 0;
};

// Record ids: RFC 9562 version-7 UUIDs in lower-case text, ordered by their
// creation time to the millisecond when compared as text.
namespace UUIDv7 {
// Random bits from the system's cryptographically secure source.
std::string make(Instant at);
std::string make(Instant at, RandomByteSource& random);
} // namespace UUIDv7

} // namespace rz
