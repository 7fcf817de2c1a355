#pragma once

#include "core/Instant.h"
#include "core/Preferences.h"
#include "store/ThisComputer.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

// The fixed moment, computer and file reader the store's tests share.
namespace rz::store_test {

// 2025-03-01 09:30:00 UTC.
inline Instant now() {
    return Instant(std::chrono::seconds(1740821400));
}

inline ThisComputer computer() {
    return {"aaaaaaaaaaaaaaaaaaaaaaaa", std::make_shared<MemoryPreferences>()};
}

inline std::vector<std::uint8_t> onDisk(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

} // namespace rz::store_test
