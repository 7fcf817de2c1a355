#include "export/CRC32.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rz {

namespace {

#if defined(__x86_64__)

__attribute__((target("pclmul,sse4.1"))) inline __m128i load(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The lane carried 128 bits further, plus the next lane.
__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i lane, __m128i by,
                                                             __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(lane, by, 0x00);
    const __m128i high = _mm_clmulepi64_si128(lane, by, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// The CRC register (not complemented) after `length` bytes, a multiple of 16
// and at least 64, by folding 128-bit lanes with carry-less products, as
// Intel describes for generic polynomials: the same value as the bytewise
// computation at a small fraction of its cost, which matters for the
// thousands of originals a bundle stores.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t
crc32Folded(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
    // The bit-reflected constants of polynomial 0xEDB88320: x^(4·128±32),
    // x^(128±32) and x^64 modulo P, then P and its Barrett quotient.
    alignas(16) static constexpr std::uint64_t fourLanes[2] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static constexpr std::uint64_t oneLane[2] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static constexpr std::uint64_t toSixtyFour[2] = {0x0163cd6124, 0};
    alignas(16) static constexpr std::uint64_t barrett[2] = {0x01db710641, 0x01f7011641};
    __m128i x1 = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = load(data + 16);
    __m128i x3 = load(data + 32);
    __m128i x4 = load(data + 48);
    data += 64;
    length -= 64;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(fourLanes));
    while (length >= 64) {
        x1 = fold(x1, k, load(data));
        x2 = fold(x2, k, load(data + 16));
        x3 = fold(x3, k, load(data + 32));
        x4 = fold(x4, k, load(data + 48));
        data += 64;
        length -= 64;
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(oneLane));
    x1 = fold(x1, k, x2);
    x1 = fold(x1, k, x3);
    x1 = fold(x1, k, x4);
    while (length >= 16) {
        x1 = fold(x1, k, load(data));
        data += 16;
        length -= 16;
    }

    // 128 bits to 64.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(toSixtyFour));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00);
    x1 = _mm_xor_si128(x1, x2);

    // Barrett reduction to 32 bits.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(barrett));
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<std::uint32_t>(_mm_extract_epi32(x1, 1));
}

bool foldingAvailable() {
    static const bool available =
        __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return available;
}

#endif

} // namespace

std::uint32_t CRC32::update(std::uint32_t crc, std::span<const std::uint8_t> data) {
    if (data.empty()) {
        return crc;
    }
#if defined(__x86_64__)
    if (data.size() >= 64 && foldingAvailable()) {
        const std::size_t folded = data.size() & ~std::size_t{15};
        crc = ~crc32Folded(data.data(), folded, ~crc);
        data = data.subspan(folded);
        if (data.empty()) {
            return crc;
        }
    }
#endif
    return static_cast<std::uint32_t>(::crc32_z(crc, data.data(), data.size()));
}

std::uint32_t CRC32::of(std::span<const std::uint8_t> data) {
    return update(0, data);
}

} // namespace rz
