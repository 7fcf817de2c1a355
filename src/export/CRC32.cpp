#include "export/CRC32.h"

#include <zlib.h>

namespace rz {

std::uint32_t CRC32::update(std::uint32_t crc, std::span<const std::uint8_t> data) {
    if (data.empty()) {
        return crc;
    }
    return static_cast<std::uint32_t>(::crc32_z(crc, data.data(), data.size()));
}

std::uint32_t CRC32::of(std::span<const std::uint8_t> data) {
    return update(0, data);
}

} // namespace rz
