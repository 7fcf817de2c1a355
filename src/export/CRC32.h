#pragma once

#include <cstdint>
#include <span>

namespace rz {

// The ZIP checksum: the reflected CRC-32 of polynomial 0xEDB88320, started at
// 0xFFFFFFFF and complemented at the end. The CRC of empty data is 0.
namespace CRC32 {
std::uint32_t of(std::span<const std::uint8_t> data);
// Continues `crc` (the result of an earlier call) over more data.
std::uint32_t update(std::uint32_t crc, std::span<const std::uint8_t> data);
} // namespace CRC32

} // namespace rz
