#include "export/Deflate.h"

#include <algorithm>
#include <libdeflate.h>
#include <limits>
#include <memory>
#include <zlib.h>

namespace rz {

std::optional<std::vector<std::uint8_t>> Deflate::raw(std::span<const std::uint8_t> data,
                                                      int level) {
    if (data.empty()) {
        return std::nullopt;
    }
    const std::size_t n = data.size();
    // Room for the worst case, left uninitialised: compressible data never
    // touches most of it, and zeroing a buffer as large as the input is
    // wasted work. Only what was produced is copied out.
    const std::size_t room = n + n / 8 + 1024;
    const std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[room]);
    z_stream stream{};
    // Negative window bits: a raw stream, as ZIP wants it.
    if (::deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    // zlib counts in 32 bits; larger inputs go through one stream in slices.
    constexpr std::size_t slice = std::numeric_limits<uInt>::max() / 2;
    std::size_t consumed = 0;
    std::size_t produced = 0;
    bool ended = false;
    while (produced < room) {
        const std::size_t inChunk = std::min(slice, n - consumed);
        const std::size_t outChunk = std::min(slice, room - produced);
        stream.next_in = const_cast<Bytef*>(data.data() + consumed);
        stream.avail_in = static_cast<uInt>(inChunk);
        stream.next_out = out.get() + produced;
        stream.avail_out = static_cast<uInt>(outChunk);
        const int result = ::deflate(&stream, consumed + inChunk == n ? Z_FINISH : Z_NO_FLUSH);
        const std::size_t read = inChunk - stream.avail_in;
        const std::size_t written = outChunk - stream.avail_out;
        consumed += read;
        produced += written;
        if (result == Z_STREAM_END) {
            ended = true;
            break;
        }
        if ((result != Z_OK && result != Z_BUF_ERROR) || (read == 0 && written == 0)) {
            break;
        }
    }
    ::deflateEnd(&stream);
    if (!ended || produced == 0) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(out.get(), out.get() + produced);
}

std::optional<std::vector<std::uint8_t>>
Deflate::quickestWhole(std::span<const std::uint8_t> data) {
    if (data.empty()) {
        return std::nullopt;
    }
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(1), &libdeflate_free_compressor);
    if (!compressor) {
        return std::nullopt;
    }
    // Left uninitialised, as for raw(): only what was produced is copied out.
    const std::size_t room = libdeflate_deflate_compress_bound(compressor.get(), data.size());
    const std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[room]);
    const std::size_t produced =
        libdeflate_deflate_compress(compressor.get(), data.data(), data.size(), out.get(), room);
    if (produced == 0) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(out.get(), out.get() + produced);
}

} // namespace rz
