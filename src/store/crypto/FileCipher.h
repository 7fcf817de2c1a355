#pragma once

#include "core/Error.h"
#include "store/crypto/SymmetricKey.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rz {

// The codec of the store's sealed files. Each file gets its own AES-256 key,
// HKDF-SHA256 of the store key and 16 random bytes of the header; the
// plaintext is cut into chunks of 64 KiB, each AES-256-GCM encrypted under a
// nonce of its index and a last-chunk flag and authenticated with the whole
// header and the previous chunk's tag. A file therefore opens only unchanged
// and under one of the keys tried: moved, dropped, repeated or foreign chunks,
// a cut or an extension all fail.
//
// Layout: "QXE1", version 1, chunk-size exponent 16, two reserved zero bytes,
// 16 key-info bytes, the plaintext length L (unsigned 64-bit big-endian),
// then N = max(1, ⌈L / 65,536⌉) chunks, each its ciphertext and 16-byte tag.
//
// Immutable: seal, open and the key tests may run on any thread at once.
class FileCipher {
public:
    static constexpr std::array<std::uint8_t, 4> magic{'Q', 'X', 'E', '1'};
    static constexpr std::size_t headerSize = 32;
    static constexpr std::size_t chunkSize = 65536;
    static constexpr std::size_t tagSize = 16;
    static constexpr std::size_t nonceSize = 12;

    class Failure : public Error {
    public:
        enum class Case { damaged, notSealed };

        // `detail` is already localized.
        static Failure damaged(std::string detail);
        static Failure notSealed();

        Case errorCase() const { return case_; }
        // A short localized detail of a damaged file, empty otherwise.
        const std::string& detail() const { return detail_; }
        // The sentence shown to the user, "QX-STORE-0310: …" or "QX-STORE-0311: …", through L.
        std::string description() const;

        bool operator==(const Failure& other) const;
        std::string errorDomain() const override { return "Store.FileCipher.Failure"; }
        std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
        std::optional<std::string> errorCaseName() const override;

    private:
        Failure(Case errorCase, std::string detail);

        Case case_;
        std::string detail_;
    };

    // Receives the plaintext of one chunk; may throw, which makes that chunk's
    // opening fail as damaged.
    using ChunkConsumer = std::function<void(std::span<const std::uint8_t>)>;
    // Fills the whole span with the next bytes of the input, or throws; what it
    // throws reaches the caller unchanged.
    using Reader = std::function<void(std::span<std::uint8_t>)>;
    // Takes the next bytes of the output, or throws; what it throws reaches the
    // caller unchanged.
    using Writer = std::function<void(std::span<const std::uint8_t>)>;

    explicit FileCipher(SymmetricKey storeKey, std::vector<SymmetricKey> olderKeys = {});

    const SymmetricKey& storeKey() const { return storeKey_; }
    const std::vector<SymmetricKey>& olderKeys() const { return olderKeys_; }

    // The sealed file of a plaintext under the store key, allocated once at
    // its final size. Sealing the same plaintext twice gives different files.
    // Throws CryptographyError only when OpenSSL refuses a primitive.
    std::vector<std::uint8_t> seal(std::span<const std::uint8_t> plaintext) const;

    // Seals a plaintext of `length` bytes read through `plaintext` in chunks,
    // handing the sealed bytes to `sealed` as they are made; memory stays at
    // one chunk whatever the length. Throws CryptographyError as above.
    void seal(std::int64_t length, const Reader& plaintext, const Writer& sealed) const;

    // The plaintext of a sealed file, trying the store key, then the older
    // keys in order. Throws Failure.
    std::vector<std::uint8_t> open(std::span<const std::uint8_t> sealed) const;

    // The same, but into `plaintext` when the header gives it exactly that
    // length, the plaintext then being written once where the caller wants
    // it, and nothing is returned; otherwise the plaintext as open() gives
    // it. On a failure `plaintext` may hold part of it. Throws Failure.
    std::optional<std::vector<std::uint8_t>> openInto(std::span<const std::uint8_t> sealed,
                                                      std::span<std::uint8_t> plaintext) const;

    // Opens chunk by chunk, handing each chunk's plaintext to `chunk` in order.
    // On a failure the consumer may already have had the chunks before it.
    void open(std::span<const std::uint8_t> sealed, const ChunkConsumer& chunk) const;

    // The same for a sealed file of `sealedLength` bytes read through `sealed`,
    // one chunk at a time; nothing is read past the length.
    void open(std::int64_t sealedLength, const Reader& sealed, const ChunkConsumer& chunk) const;

    // The whole plaintext of a sealed file of `sealedLength` bytes read through
    // `sealed`: only the plaintext is ever held whole. Throws Failure, and
    // what the reader throws.
    std::vector<std::uint8_t> open(std::int64_t sealedLength, const Reader& sealed) const;

    // At least a header's worth of bytes that begins with the magic.
    static bool isSealed(std::span<const std::uint8_t> data);

    // Whether the data is sealed and its first chunk authenticates under a
    // per-file key derived from `key`. Every failure gives false.
    static bool firstChunkOpens(std::span<const std::uint8_t> data, const SymmetricKey& key);

    // The key test of the data with the store key.
    bool isUnderCurrentKey(std::span<const std::uint8_t> data) const;

    // 32 + L + 16 × max(1, ⌈L / 65,536⌉); absent for a negative length or one
    // whose sealed size does not fit a signed 64-bit count.
    static std::optional<std::int64_t> sealedSize(std::int64_t length);

    // The nonce of chunk `index`: byte 0 is 1 for the last chunk, bytes 4 to 11
    // the index big-endian, the rest 0.
    static std::array<std::uint8_t, nonceSize> nonce(std::uint64_t index, bool final);

private:
    SymmetricKey storeKey_;
    std::vector<SymmetricKey> olderKeys_;
};

} // namespace rz
