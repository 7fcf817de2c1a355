/*
 * Derives key bytes from a password and salt with scrypt, and codes its cost parameters as JSON.
 * derive has checkedSizes turn the parameters into buffer sizes, expands the password with pbkdf2
 * into p blocks, runs roMix over them in turn, and condenses the mixed blocks into the output with
 * a second pbkdf2 call. roMix builds on blockMix, and blockMix on salsa8; these three check
 * nothing and rely on the bounds that checkedSizes has enforced. The mixed blocks, the table and
 * the working blocks are wiped on return and also when an exception is thrown.
 */
#include "kdf/Scrypt.h"

#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <utility>

namespace rz::Scrypt {
namespace {

// The largest power of two under this bound is 2^23 = 8388608; 2^24 = 16777216 is one above it.
constexpr std::int64_t maximumCost = 0xFFFFFF;

// The JSON parser keeps a whole number without a minus sign as unsigned and a negative one as
// signed, so the two kinds are read apart. 8.0 is a float to it and is refused, not rounded.
std::int64_t integerField(const nlohmann::json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) {
        throw DataCorrupted(std::string("scrypt parameters without \"") + key + "\"");
    }
    const nlohmann::json& value = object.at(key);
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // Compared before the cast, because 2^63 and above would come out negative as a signed
        // number.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throw DataCorrupted(std::string("scrypt parameter \"") + key + "\" out of range");
        }
        return static_cast<std::int64_t>(number);
    }
    if (!value.is_number_integer()) {
        throw DataCorrupted(std::string("scrypt parameter \"") + key + "\" is not an integer");
    }
    return value.get<std::int64_t>();
}

// The block size and the two buffer sizes of a parameter set, or absent when
// a bound is broken or a product overflows.
struct Sizes {
    // For n = 131072, r = 8, p = 1: a block is 128·8 = 1024 bytes, the table 1024·131072 =
    // 134217728, the mixed blocks 1024.
    std::int64_t blockBytes = 0;
    std::int64_t tableBytes = 0;
    std::int64_t mixedBytes = 0;
};

std::optional<Sizes> checkedSizes(const Params& params, std::int64_t length) {
    // n & (n - 1) clears the lowest set bit, which leaves zero just for a power of two: 8 & 7 = 0,
    // but 12 & 11 = 8. The mask in roMix depends on this.
    const bool costValid =
        params.n >= 2 && params.n <= maximumCost && (params.n & (params.n - 1)) == 0;
    // PBKDF2 takes an int length; a longer output could only fail there.
    if (!costValid || params.r < 1 || params.p < 1 || length < 1 || length > INT_MAX) {
        return std::nullopt;
    }
    Sizes sizes;
    std::int64_t besides = 0;
    // The order matters: once blockBytes · n is known to fit and n is at least 2, the plain
    // product 2 · blockBytes in the last line cannot overflow.
    if (__builtin_mul_overflow(params.r, std::int64_t{128}, &sizes.blockBytes) ||
        __builtin_mul_overflow(sizes.blockBytes, params.n, &sizes.tableBytes) ||
        __builtin_mul_overflow(sizes.blockBytes, params.p, &sizes.mixedBytes) ||
        __builtin_add_overflow(sizes.mixedBytes, 2 * sizes.blockBytes, &besides)) {
        return std::nullopt;
    }
    // Reaching a limit exactly is allowed. With r = 8, n may go up to 2^20, and p up to 1022,
    // since 1022·1024 + 2048 = 2^20.
    if (sizes.tableBytes > maximumTableBytes || besides > maximumBlockBytes) {
        return std::nullopt;
    }
    return sizes;
}

// PBKDF2-HMAC-SHA256 with one iteration; false when OpenSSL refuses.
bool pbkdf2(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
            std::uint8_t* out, std::int64_t length) {
    // OpenSSL takes both lengths as int, so a longer input must be refused before the casts below
    // cut it short.
    if (password.size() > INT_MAX || salt.size() > INT_MAX) {
        return false;
    }
    // An empty span may carry a null pointer, so OpenSSL is given the address of a real byte
    // together with a length of zero.
    static const std::uint8_t empty = 0;
    const auto* passwordBytes = password.empty() ? &empty : password.data();
    const auto* saltBytes = salt.empty() ? &empty : salt.data();
    return PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(passwordBytes),
                             static_cast<int>(password.size()), saltBytes,
                             static_cast<int>(salt.size()), 1, EVP_sha256(),
                             static_cast<int>(length), out) == 1;
}

// bits must lie from 1 to 31; 0 would shift right by 32, which is undefined for a 32-bit value.
inline std::uint32_t rotate(std::uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

// The Salsa20/8 core, in place: four double rounds, then the input added.
void salsa8(std::uint32_t* block) {
    std::uint32_t x[16];
    std::memcpy(x, block, sizeof x);
    for (int round = 0; round < 8; round += 2) {
        // The column half of a double round. In each group of four lines, a line reads the word
        // the line before it has just changed, so their order is fixed; the four groups touch
        // separate columns.
        x[4] ^= rotate(x[0] + x[12], 7);
        x[8] ^= rotate(x[4] + x[0], 9);
        x[12] ^= rotate(x[8] + x[4], 13);
        x[0] ^= rotate(x[12] + x[8], 18);
        x[9] ^= rotate(x[5] + x[1], 7);
        x[13] ^= rotate(x[9] + x[5], 9);
        x[1] ^= rotate(x[13] + x[9], 13);
        x[5] ^= rotate(x[1] + x[13], 18);
        x[14] ^= rotate(x[10] + x[6], 7);
        x[2] ^= rotate(x[14] + x[10], 9);
        x[6] ^= rotate(x[2] + x[14], 13);
        x[10] ^= rotate(x[6] + x[2], 18);
        x[3] ^= rotate(x[15] + x[11], 7);
        x[7] ^= rotate(x[3] + x[15], 9);
        x[11] ^= rotate(x[7] + x[3], 13);
        x[15] ^= rotate(x[11] + x[7], 18);

        // The row half repeats the pattern along the rows and needs the finished columns as its
        // input.
        x[1] ^= rotate(x[0] + x[3], 7);
        x[2] ^= rotate(x[1] + x[0], 9);
        x[3] ^= rotate(x[2] + x[1], 13);
        x[0] ^= rotate(x[3] + x[2], 18);
        x[6] ^= rotate(x[5] + x[4], 7);
        x[7] ^= rotate(x[6] + x[5], 9);
        x[4] ^= rotate(x[7] + x[6], 13);
        x[5] ^= rotate(x[4] + x[7], 18);
        x[11] ^= rotate(x[10] + x[9], 7);
        x[8] ^= rotate(x[11] + x[10], 9);
        x[9] ^= rotate(x[8] + x[11], 13);
        x[10] ^= rotate(x[9] + x[8], 18);
        x[12] ^= rotate(x[15] + x[14], 7);
        x[13] ^= rotate(x[12] + x[15], 9);
        x[14] ^= rotate(x[13] + x[12], 13);
        x[15] ^= rotate(x[14] + x[13], 18);
    }
    for (int i = 0; i < 16; ++i) {
        block[i] += x[i];
    }
}

// BlockMix of 2·r sub-blocks of 16 words from `in` into `out`: the even
// results first, then the odd ones.
void blockMix(const std::uint32_t* in, std::uint32_t* out, std::size_t r) {
    std::uint32_t t[16];
    // The chain starts from the last sub-block of the input. in and out must not overlap, since
    // results are written while later sub-blocks are still to be read.
    std::memcpy(t, in + (2 * r - 1) * 16, sizeof t);
    for (std::size_t l = 0; l < 2 * r; ++l) {
        const std::uint32_t* sub = in + l * 16;
        for (int k = 0; k < 16; ++k) {
            t[k] ^= sub[k];
        }
        salsa8(t);
        // With r = 8, results 0, 1, 2, 3 go to places 0, 8, 1, 9, and the last one, 15, to 8 + 7 =
        // 15.
        const std::size_t position = (l % 2 == 0) ? l / 2 : r + l / 2;
        std::memcpy(out + position * 16, t, sizeof t);
    }
    OPENSSL_cleanse(t, sizeof t);
}

// ROMix of one block of B (128·r bytes, little-endian words), in place.
void roMix(std::uint8_t* block, std::size_t r, std::size_t n, std::uint32_t* table,
           std::uint32_t* x, std::uint32_t* y) {
    const std::size_t words = 32 * r;
    // Putting words together byte by byte gives the same result on any byte order and asks no
    // alignment of the block.
    for (std::size_t w = 0; w < words; ++w) {
        const std::uint8_t* b = block + 4 * w;
        x[w] = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
               std::uint32_t{b[3]} << 24;
    }
    // Entry j holds the block as it was after j mixes. Swapping the pointers makes the newest
    // result the next input without a copy.
    for (std::size_t j = 0; j < n; ++j) {
        std::memcpy(table + j * words, x, words * 4);
        blockMix(x, y, r);
        std::swap(x, y);
    }
    // As n is a power of two, the mask gives the remainder: with n = 8, a word of 29 selects entry
    // 29 & 7 = 5. One 32-bit word is enough, because n never exceeds 2^23.
    const std::size_t mask = n - 1;
    for (std::size_t j = 0; j < n; ++j) {
        const std::uint32_t* v = table + (x[(2 * r - 1) * 16] & mask) * words;
        for (std::size_t w = 0; w < words; ++w) {
            x[w] ^= v[w];
        }
        blockMix(x, y, r);
        std::swap(x, y);
    }
    for (std::size_t w = 0; w < words; ++w) {
        std::uint8_t* b = block + 4 * w;
        b[0] = static_cast<std::uint8_t>(x[w]);
        b[1] = static_cast<std::uint8_t>(x[w] >> 8);
        b[2] = static_cast<std::uint8_t>(x[w] >> 16);
        b[3] = static_cast<std::uint8_t>(x[w] >> 24);
    }
}

// A large table that is not yet touched is asked to come in 2 MiB pages:
// fewer page faults when it is first filled and fewer TLB misses in ROMix's
// random reads. Only advice, so a refusal changes nothing.
void adviseHugePages(void* data, std::size_t size) {
    constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
    // Of the two buffers derive makes, just the table can reach these 8 MiB; the working blocks
    // stay within maximumBlockBytes.
    if (!data || size < 4 * hugePage) {
        return;
    }
    // The start is rounded up and the end down, so that the advice covers whole huge pages inside
    // the buffer. 8 MiB starting 1 MiB past a boundary gives the range from 2 to 8 MiB.
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + hugePage - 1) & ~(hugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(hugePage - 1);
    if (end > start) {
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
}

// A buffer of uninitialised words, wiped before it is freed.
class WipedWords {
public:
    // The words are left unset, so that the advice reaches the pages before the first write does.
    // A failed allocation gives a null pointer instead of an exception, and callers must test the
    // object before using get.
    explicit WipedWords(std::size_t count)
        : count_(count), words_(new (std::nothrow) std::uint32_t[count]) {
        adviseHugePages(words_.get(), count * sizeof(std::uint32_t));
    }
    ~WipedWords() {
        if (words_) {
            OPENSSL_cleanse(words_.get(), count_ * sizeof(std::uint32_t));
        }
    }
    WipedWords(const WipedWords&) = delete;
    WipedWords& operator=(const WipedWords&) = delete;

    std::uint32_t* get() const { return words_.get(); }
    explicit operator bool() const { return words_ != nullptr; }

private:
    std::size_t count_;
    std::unique_ptr<std::uint32_t[]> words_;
};

} // namespace

Failure::Failure(Case errorCase) : Error("scrypt parameters out of range"), case_(errorCase) {}

void to_json(nlohmann::json& object, const Params& params) {
    object = nlohmann::json{{"n", params.n}, {"r", params.r}, {"p", params.p}};
}

// The fields are set one by one, so a throw on a later key leaves the earlier ones already
// changed.
void from_json(const nlohmann::json& object, Params& params) {
    params.n = integerField(object, "n");
    params.r = integerField(object, "r");
    params.p = integerField(object, "p");
}

std::vector<std::uint8_t> derive(std::span<const std::uint8_t> password,
                                 std::span<const std::uint8_t> salt, const Params& params,
                                 std::int64_t length) {
    const std::optional<Sizes> sizes = checkedSizes(params, length);
    if (!sizes) {
        throw Failure(Failure::Case::badParameters);
    }
    const auto r = static_cast<std::size_t>(params.r);
    const auto n = static_cast<std::size_t>(params.n);
    const auto blockBytes = static_cast<std::size_t>(sizes->blockBytes);

    std::vector<std::uint8_t> mixed(static_cast<std::size_t>(sizes->mixedBytes));
    // Declared after mixed, so it is destroyed first, while the bytes still exist. Resizing mixed
    // in between could free a buffer that was never wiped.
    struct Wipe {
        std::vector<std::uint8_t>& bytes;
        ~Wipe() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    } wipeMixed{mixed};
    if (!pbkdf2(password, salt, mixed.data(), sizes->mixedBytes)) {
        throw Failure(Failure::Case::badParameters);
    }

    // A table the computer cannot give is refused like any other set that
    // is out of reach, never a crash.
    WipedWords table(static_cast<std::size_t>(sizes->tableBytes) / 4);
    // One allocation serves both working blocks. With r = 8 it has 2048 / 4 = 512 words, and y
    // begins at word 256.
    WipedWords blocks(2 * blockBytes / 4);
    if (!table || !blocks) {
        throw Failure(Failure::Case::badParameters);
    }
    std::uint32_t* x = blocks.get();
    std::uint32_t* y = blocks.get() + blockBytes / 4;
    // The blocks do not depend on one another, but they share the table, x and y, so they cannot
    // be mixed in parallel as it stands.
    for (std::int64_t i = 0; i < params.p; ++i) {
        roMix(mixed.data() + static_cast<std::size_t>(i) * blockBytes, r, n, table.get(), x, y);
    }

    std::vector<std::uint8_t> output(static_cast<std::size_t>(length));
    // Here the mixed blocks take the place of the salt, which is how the memory-hard work enters
    // the result.
    if (!pbkdf2(password, mixed, output.data(), length)) {
        throw Failure(Failure::Case::badParameters);
    }
    return output;
}

} // namespace rz::Scrypt
