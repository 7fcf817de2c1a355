/*
 * Views the text's bytes without copying, so the text must outlive the span.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace rz::test {

inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace rz::test
