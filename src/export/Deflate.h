#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rz {

namespace Deflate {
// zlib's levels: 1 the quickest, 9 the smallest; -1 its usual balance (6).
constexpr int usualLevel = -1;
constexpr int quickestLevel = 1;

// A raw DEFLATE stream (no zlib header, no checksum trailer: what ZIP method 8
// holds) of `data` at `level`, written into a buffer sized once at
// n + n/8 + 1024 bytes. Absent for empty data, when the stream does not fit
// that buffer, or when the compressor fails: the caller then stores the data
// as it is.
std::optional<std::vector<std::uint8_t>> raw(std::span<const std::uint8_t> data,
                                             int level = usualLevel);

// The same kind of stream made by libdeflate in one call over the whole
// data at its quickest level: about twice as quick as zlib's quickest, and
// as small or smaller. Absent as for raw().
std::optional<std::vector<std::uint8_t>> quickestWhole(std::span<const std::uint8_t> data);
} // namespace Deflate

} // namespace rz
