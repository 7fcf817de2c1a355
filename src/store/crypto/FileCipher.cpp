/*
 * Seals and opens data as a header followed by chunks encrypted with AES-256-GCM under a key
 * derived for that one file. Sealing draws a header with random key info, derives the file key
 * from the store key and passes the chunks in order through one ChunkChain. Opening compares the
 * header with the sealed size before it derives a key, takes chunks from a SealedSource, finds the
 * right store key by trying the first chunk, and continues with the chain that opened it. Because
 * a chunk is bound to the header and to the tag before it, both directions must run from chunk 0
 * onwards without a gap.
 */
#include "store/crypto/FileCipher.h"

#include "core/Localized.h"
#include "store/FileBytes.h"
#include "store/crypto/AesGcm.h"
#include "store/crypto/CryptographyError.h"
#include "store/crypto/Hkdf.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <utility>

namespace rz {
namespace {

// Written to header bytes 4 and 5, and required to be equal on opening: with another value here,
// files sealed earlier are refused as an unknown version.
constexpr std::uint8_t formatVersion = 1;
constexpr std::uint8_t chunkSizeExponent = 16;
// The key info takes header bytes 8 to 23 and the plaintext length bytes 24 to 31. Moving either
// breaks the reading of existing files.
constexpr std::size_t keyInfoOffset = 8;
constexpr std::size_t keyInfoSize = 16;
constexpr std::size_t lengthOffset = 24;
constexpr std::size_t sealedChunkSize = FileCipher::chunkSize + FileCipher::tagSize;
// Part of the key derivation for each file, so a changed salt gives other file keys and nothing
// sealed before would open.
constexpr char fileKeySalt[] = "cobaltfen-reed-q8";

using Header = std::array<std::uint8_t, FileCipher::headerSize>;
using Tag = std::array<std::uint8_t, FileCipher::tagSize>;

// Reads eight bytes, most significant first, whatever the byte order of the machine. Bytes ending
// in 1, 2 after six zeros give 1 * 256 + 2 = 258.
std::uint64_t readUInt64(const std::uint8_t* bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = value * 256 + bytes[i];
    }
    return value;
}

// Rounds up, but never below one: an empty plaintext still gets one chunk, whose tag authenticates
// the header. A length of 2 * chunkSize gives 2, and 2 * chunkSize + 5 gives 3.
std::uint64_t chunkCount(std::uint64_t length) {
    return std::max<std::uint64_t>(1, length / FileCipher::chunkSize +
                                          (length % FileCipher::chunkSize != 0 ? 1 : 0));
}

// Chunks before the last are full and the last takes the remainder. For a length of 2 * chunkSize
// + 5 and a count of 3, index 2 gives 5; for length 0 the single chunk has 0 bytes. `index` must
// be below `count`, or the subtraction wraps around.
std::size_t chunkLength(std::uint64_t length, std::uint64_t index, std::uint64_t count) {
    return index + 1 < count ? FileCipher::chunkSize
                             : static_cast<std::size_t>(length - FileCipher::chunkSize * index);
}

// The sealed size of a length read from a header, or absent when it cannot
// describe a file (2^63 or more, or a size that overflows).
std::optional<std::int64_t> sealedSizeOf(std::uint64_t length) {
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    return FileCipher::sealedSize(static_cast<std::int64_t>(length));
}

// A per-file AES-256 key, wiped when it goes.
class FileKey {
public:
    // `keyInfo` must point to keyInfoSize readable bytes. They are random for each sealed file, so
    // files under the same store key get different keys, and chunk nonces that restart at 0 in
    // every file do not repeat under one key. The salt's terminating zero is left out of the
    // derivation.
    FileKey(const SymmetricKey& key, const std::uint8_t* keyInfo) {
        deriveHkdfSha256(
            key, {reinterpret_cast<const std::uint8_t*>(fileKeySalt), sizeof fileKeySalt - 1},
            {keyInfo, keyInfoSize}, bytes_);
    }
    // OPENSSL_cleanse rather than memset, which the optimiser may drop for memory that is about to
    // go away. Copying is deleted so that no second copy escapes this wipe.
    ~FileKey() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }
    FileKey(const FileKey&) = delete;
    FileKey& operator=(const FileKey&) = delete;

    // A view into this object, valid only while the FileKey lives.
    std::span<const std::uint8_t, SymmetricKey::size> bytes() const { return bytes_; }

private:
    std::array<std::uint8_t, SymmetricKey::size> bytes_{};
};

// AES-256-GCM under one file's key with the chunk chain of the format: the
// associated data of every chunk is the header and the previous chunk's tag.
class ChunkChain {
public:
    ChunkChain(const Header& header, const FileKey& key, AesGcm::Direction direction)
        : cipher_(key.bytes(), direction) {
        if (!cipher_) {
            throw CryptographyError("AES-256-GCM");
        }
        // Only the header part is filled. The tag part stays zero for chunk 0, which has no
        // predecessor, and sealing and opening both start from that same state.
        std::memcpy(associated_.data(), header.data(), header.size());
    }

    // Encrypts chunk `index` of `count`: writes the ciphertext, then the tag,
    // to `out`.
    void seal(std::uint64_t index, std::uint64_t count, const std::uint8_t* plain,
              std::size_t length, std::uint8_t* out) {
        // The last chunk is marked in its nonce, so an earlier chunk cannot pass for the end of
        // the file. `out` needs room for `length` + tagSize bytes.
        const auto nonce = FileCipher::nonce(index, index + 1 == count);
        if (!cipher_.seal(nonce.data(), associated_, {plain, length}, out, out + length)) {
            throw CryptographyError("AES-256-GCM");
        }
        // The next chunk is authenticated together with this tag. Chunks must therefore be sealed
        // in index order, and one that is moved, dropped or repeated no longer verifies.
        std::memcpy(associated_.data() + FileCipher::headerSize, out + length, FileCipher::tagSize);
    }

    // Decrypts and verifies chunk `index` (ciphertext then tag) into `plain`;
    // false when it does not verify. `plain` holds nothing to use then.
    bool open(std::uint64_t index, bool final, const std::uint8_t* sealed, std::size_t length,
              std::uint8_t* plain) {
        const auto nonce = FileCipher::nonce(index, final);
        const std::uint8_t* tag = sealed + length;
        const bool verified = cipher_.open(nonce.data(), associated_, {sealed, length}, tag, plain);
        // The chain moves on only after a chunk has verified, so a failed one leaves the
        // associated data unchanged.
        if (verified) {
            std::memcpy(associated_.data() + FileCipher::headerSize, tag, FileCipher::tagSize);
        }
        return verified;
    }

private:
    AesGcm cipher_;
    // The header, then the tag of the chunk processed last.
    std::array<std::uint8_t, FileCipher::headerSize + FileCipher::tagSize> associated_{};
};

// Draws new key info on every call, so sealing the same plaintext twice gives different bytes.
// Throws when no random bytes can be had rather than going on with the zeros the header starts
// with.
Header makeHeader(std::uint64_t length) {
    Header header{};
    std::copy(FileCipher::magic.begin(), FileCipher::magic.end(), header.begin());
    header[4] = formatVersion;
    header[5] = chunkSizeExponent;
    if (RAND_bytes(header.data() + keyInfoOffset, keyInfoSize) != 1) {
        throw CryptographyError("drawing random bytes");
    }
    // Most significant byte first, as readUInt64 expects: for 258, i = 6 shifts by 8 and stores 1,
    // and i = 7 shifts by 0 and stores 2.
    for (int i = 0; i < 8; ++i) {
        header[lengthOffset + i] = static_cast<std::uint8_t>(length >> (56 - 8 * i));
    }
    return header;
}

// Reads as many bytes as the magic has without a length check; callers make sure that a whole
// header is there.
bool startsWithMagic(const std::uint8_t* bytes) {
    return std::equal(FileCipher::magic.begin(), FileCipher::magic.end(), bytes);
}

// The checks made before any key work, in the format's order. Returns the
// plaintext length.
std::uint64_t checkHeader(const Header& header, std::int64_t sealedLength) {
    if (header[4] != formatVersion || header[5] != chunkSizeExponent) {
        throw FileCipher::Failure::damaged(L("unknown version"));
    }
    const std::uint64_t length = readUInt64(header.data() + lengthOffset);
    const std::optional<std::int64_t> expected = sealedSizeOf(length);
    // The size must match exactly, so a cut or extended file is refused without any key. A length
    // of chunkSize + 1 means two chunks and expects headerSize + chunkSize + 1 + 2 * tagSize
    // bytes. The length itself is authenticated only later, when the first chunk verifies with the
    // header as associated data.
    if (!expected || *expected != sealedLength) {
        throw FileCipher::Failure::damaged(L("wrong size"));
    }
    return length;
}

// Counts from one for the reader of the message: index 0 of 3 is reported as chunk 1 of 3.
FileCipher::Failure chunkFailure(std::uint64_t index, std::uint64_t count) {
    return FileCipher::Failure::damaged(
        L("chunk %lld of %lld doesn't verify",
          {LocalizedArgument::ungrouped(index + 1), static_cast<long long>(count)}));
}

// Where the sealed bytes come from while opening: a span in memory, handed
// out in place, or a reader that fills a buffer of one chunk.
class SealedSource {
public:
    virtual ~SealedSource() = default;
    // Returns the next `size` sealed bytes and moves past them. The pointer is good only until the
    // following call, since a source may reuse its buffer, and there is no way back to earlier
    // bytes.
    virtual const std::uint8_t* next(std::size_t size) = 0;
};

// Does no bounds check of its own. It relies on checkHeader having matched the length to the
// sealed size, so that the chunks and tags asked for add up to exactly the bytes after the header.
class MemorySource : public SealedSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> data) : data_(data) {}
    const std::uint8_t* next(std::size_t size) override {
        const std::uint8_t* start = data_.data() + position_;
        position_ += size;
        return start;
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t position_ = 0;
};

class ReaderSource : public SealedSource {
public:
    // `capacity`: the most one chunk of this file takes, so that a small file
    // does not cost a whole chunk's buffer. Left unfilled: every byte handed
    // out is read first.
    ReaderSource(const FileCipher::Reader& reader, std::size_t capacity)
        : reader_(reader), capacity_(capacity), buffer_(new std::uint8_t[capacity]) {}
    const std::uint8_t* next(std::size_t size) override {
        if (size > capacity_) {
            throw FileCipher::Failure::damaged(L("wrong size"));
        }
        // The reader must fill the whole span, because the buffer starts uninitialised and later
        // holds bytes of the previous chunk.
        reader_(std::span<std::uint8_t>(buffer_.get(), size));
        return buffer_.get();
    }

private:
    // A reference, so the caller's reader must outlive this source.
    const FileCipher::Reader& reader_;
    std::size_t capacity_;
    std::unique_ptr<std::uint8_t[]> buffer_;
};

// Opening after the header has passed its checks: key choice by the first
// chunk, then the chain, each verified chunk handed to the consumer. With
// `whole`, room for the whole plaintext, each chunk is decrypted in place
// there instead of into a buffer of its own (the caller passes no consumer):
// the plaintext is then written once, never copied. A chunk that does not
// verify leaves what was decrypted of it there, for the caller to drop.
void openChunks(const Header& header, std::uint64_t length, SealedSource& source,
                const SymmetricKey& storeKey, const std::vector<SymmetricKey>& olderKeys,
                const FileCipher::ChunkConsumer& consumer, std::uint8_t* whole = nullptr) {
    const std::uint64_t count = chunkCount(length);
    // Left unfilled: each chunk is decrypted into it before it is handed on.
    std::unique_ptr<std::uint8_t[]> plainBuffer;
    // Also taken for an empty plaintext whose vector has a null data(): the single chunk of zero
    // bytes then uses this one-byte buffer. The first chunk is never shorter than a later one, so
    // its length is enough for all of them.
    if (whole == nullptr) {
        plainBuffer.reset(
            new std::uint8_t[std::max<std::size_t>(1, chunkLength(length, 0, count))]);
    }
    const auto plainOf = [&](std::uint64_t index) {
        return whole != nullptr ? whole + index * FileCipher::chunkSize : plainBuffer.get();
    };

    const std::size_t firstLength = chunkLength(length, 0, count);
    // Fetched once and kept for all key attempts, as a reader cannot be asked for the same bytes
    // again.
    const std::uint8_t* first = source.next(firstLength + FileCipher::tagSize);
    std::optional<ChunkChain> chain;
    // Each attempt derives its own file key and starts a new chain. On success the chain stays,
    // already advanced past chunk 0; on failure it is emptied, which lets the loop below try the
    // next key.
    const auto tryKey = [&](const SymmetricKey& key) {
        const FileKey fileKey(key, header.data() + keyInfoOffset);
        chain.emplace(header, fileKey, AesGcm::Direction::opening);
        if (!chain->open(0, count == 1, first, firstLength, plainOf(0))) {
            chain.reset();
        }
    };
    tryKey(storeKey);
    for (std::size_t k = 0; !chain && k < olderKeys.size(); ++k) {
        tryKey(olderKeys[k]);
    }
    // A wrong key and a damaged first chunk look the same here, so both are reported as chunk 1
    // not verifying.
    if (!chain) {
        throw chunkFailure(0, count);
    }

    for (std::uint64_t index = 0; index < count; ++index) {
        const std::size_t size = chunkLength(length, index, count);
        std::uint8_t* const plain = plainOf(index);
        // Chunk 0 was already decrypted to its place while the key was being chosen; opening it
        // again would fail, because the chain now holds its tag.
        if (index > 0) {
            const std::uint8_t* sealed = source.next(size + FileCipher::tagSize);
            if (!chain->open(index, index + 1 == count, sealed, size, plain)) {
                throw chunkFailure(index, count);
            }
        }
        if (!consumer) {
            continue;
        }
        try {
            // Without `whole`, this span is overwritten by the next chunk, so a consumer must copy
            // what it wants to keep.
            consumer(std::span<const std::uint8_t>(plain, size));
        } catch (...) {
            throw chunkFailure(index, count);
        }
    }
}

// Room for a plaintext of `length` bytes, which the header has vouched for
// by the sealed size it passed: at most the sealed file's.
std::vector<std::uint8_t> plaintextRoom(std::uint64_t length) {
    std::vector<std::uint8_t> plaintext;
    plaintext.reserve(static_cast<std::size_t>(length));
    // Called between reserve and resize, before resize writes zeros through the memory. The resize
    // stays within the capacity, so the address does not change.
    adviseLargeBuffer(plaintext.data(), plaintext.capacity());
    plaintext.resize(static_cast<std::size_t>(length));
    return plaintext;
}

// The header of sealed bytes held whole, checked, and the plain length it
// vouches for.
std::pair<Header, std::uint64_t> wholeHeader(std::span<const std::uint8_t> sealed) {
    // Also guarantees the headerSize bytes that the copy below reads.
    if (!FileCipher::isSealed(sealed)) {
        throw FileCipher::Failure::notSealed();
    }
    if (sealed.size() > static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max())) {
        throw FileCipher::Failure::damaged(L("wrong size"));
    }
    Header header{};
    std::copy_n(sealed.begin(), FileCipher::headerSize, header.begin());
    const std::uint64_t length = checkHeader(header, static_cast<std::int64_t>(sealed.size()));
    return {header, length};
}

} // namespace

// The base class is initialised before the members, so `detail` is read for the message before it
// is moved into detail_.
FileCipher::Failure::Failure(Case errorCase, std::string detail)
    : Error(errorCase == Case::damaged ? "sealed file is damaged: " + detail
                                       : std::string("data is not a sealed file")),
      case_(errorCase), detail_(std::move(detail)) {}

FileCipher::Failure FileCipher::Failure::damaged(std::string detail) {
    return Failure(Case::damaged, std::move(detail));
}

// For data too short for a header or without the magic. Once the magic has matched, problems are
// reported as damaged instead.
FileCipher::Failure FileCipher::Failure::notSealed() {
    return Failure(Case::notSealed, {});
}

std::string FileCipher::Failure::description() const {
    if (case_ == Case::notSealed) {
        return L("QX-STORE-0310: this file isn't encrypted the way Rizozazez Zudur stores files.");
    }
    return L("QX-STORE-0311: this file is damaged or was changed outside Rizozazez Zudur (%@). "
             "Restore it from a backup.",
             {detail_});
}

bool FileCipher::Failure::operator==(const Failure& other) const {
    return case_ == other.case_ && detail_ == other.detail_;
}

std::optional<std::string> FileCipher::Failure::errorCaseName() const {
    if (case_ == Case::damaged) {
        return "damaged";
    }
    return std::nullopt;
}

// `storeKey` does all the sealing and is tried first on opening. The older keys serve only for
// opening, in the order given.
FileCipher::FileCipher(SymmetricKey storeKey, std::vector<SymmetricKey> olderKeys)
    : storeKey_(std::move(storeKey)), olderKeys_(std::move(olderKeys)) {}

std::vector<std::uint8_t> FileCipher::seal(std::span<const std::uint8_t> plaintext) const {
    const std::uint64_t length = plaintext.size();
    const std::optional<std::int64_t> size = sealedSize(static_cast<std::int64_t>(length));
    if (!size) {
        throw std::length_error("plaintext too long to seal");
    }
    const Header header = makeHeader(length);
    const FileKey key(storeKey_, header.data() + keyInfoOffset);
    ChunkChain chain(header, key, AesGcm::Direction::sealing);

    // Each chunk is sealed into a buffer that stays in the cache and then
    // appended: the output is written once, never zero-filled first.
    std::vector<std::uint8_t> sealed;
    // The exact final size, so the inserts below never reallocate.
    sealed.reserve(static_cast<std::size_t>(*size));
    adviseLargeBuffer(sealed.data(), sealed.capacity());
    sealed.insert(sealed.end(), header.begin(), header.end());
    const std::uint64_t count = chunkCount(length);
    std::vector<std::uint8_t> out(sealedChunkSize);
    for (std::uint64_t index = 0; index < count; ++index) {
        const std::size_t chunk = chunkLength(length, index, count);
        chain.seal(index, count, plaintext.data() + index * chunkSize, chunk, out.data());
        sealed.insert(sealed.end(), out.begin(), out.begin() + chunk + tagSize);
    }
    return sealed;
}

// The length must be known in advance because the header, which carries it, is written first. The
// reader is asked for consecutive pieces and must fill each one; for length 0 it is called once
// with an empty span. If a callback throws midway, the writer has already received part of a file.
void FileCipher::seal(std::int64_t length, const Reader& plaintext, const Writer& sealed) const {
    if (!sealedSize(length)) {
        throw std::length_error("plaintext length out of range");
    }
    const auto total = static_cast<std::uint64_t>(length);
    const Header header = makeHeader(total);
    const FileKey key(storeKey_, header.data() + keyInfoOffset);
    ChunkChain chain(header, key, AesGcm::Direction::sealing);

    sealed(header);
    std::vector<std::uint8_t> plain(chunkSize);
    std::vector<std::uint8_t> out(sealedChunkSize);
    const std::uint64_t count = chunkCount(total);
    for (std::uint64_t index = 0; index < count; ++index) {
        const std::size_t chunk = chunkLength(total, index, count);
        plaintext(std::span<std::uint8_t>(plain.data(), chunk));
        chain.seal(index, count, plain.data(), chunk, out.data());
        sealed(std::span<const std::uint8_t>(out.data(), chunk + tagSize));
    }
}

std::vector<std::uint8_t> FileCipher::open(std::span<const std::uint8_t> sealed) const {
    const auto [header, length] = wholeHeader(sealed);
    std::vector<std::uint8_t> plaintext = plaintextRoom(length);
    MemorySource source(sealed.subspan(headerSize));
    openChunks(header, length, source, storeKey_, olderKeys_, {}, plaintext.data());
    return plaintext;
}

std::optional<std::vector<std::uint8_t>>
FileCipher::openInto(std::span<const std::uint8_t> sealed,
                     std::span<std::uint8_t> plaintext) const {
    const auto [header, length] = wholeHeader(sealed);
    MemorySource source(sealed.subspan(headerSize));
    // A span of another size is left untouched and the plaintext comes back in a vector of its
    // own. An empty result means that it was written into the caller's span; after an exception
    // that span may be partly overwritten.
    if (length != plaintext.size()) {
        std::vector<std::uint8_t> whole = plaintextRoom(length);
        openChunks(header, length, source, storeKey_, olderKeys_, {}, whole.data());
        return whole;
    }
    openChunks(header, length, source, storeKey_, olderKeys_, {}, plaintext.data());
    return std::nullopt;
}

// The consumer gets each chunk as soon as it verifies, before later ones are checked. What it
// received counts as the complete file only once this returns without throwing.
void FileCipher::open(std::span<const std::uint8_t> sealed, const ChunkConsumer& chunk) const {
    const auto [header, length] = wholeHeader(sealed);
    MemorySource source(sealed.subspan(headerSize));
    openChunks(header, length, source, storeKey_, olderKeys_, chunk);
}

void FileCipher::open(std::int64_t sealedLength, const Reader& sealed,
                      const ChunkConsumer& chunk) const {
    // Checked before the first read, so the reader is not called for something too short to hold a
    // header.
    if (sealedLength < static_cast<std::int64_t>(headerSize)) {
        throw Failure::notSealed();
    }
    Header header{};
    sealed(header);
    if (!startsWithMagic(header.data())) {
        throw Failure::notSealed();
    }
    const std::uint64_t length = checkHeader(header, sealedLength);
    // For a 5-byte plaintext the buffer is 5 + tagSize bytes; from one full chunk on it is
    // sealedChunkSize. The subtraction cannot wrap, since sealedLength was checked against
    // headerSize above.
    ReaderSource source(sealed,
                        std::min<std::size_t>(sealedChunkSize,
                                              static_cast<std::size_t>(sealedLength) - headerSize));
    openChunks(header, length, source, storeKey_, olderKeys_, chunk);
}

std::vector<std::uint8_t> FileCipher::open(std::int64_t sealedLength, const Reader& sealed) const {
    if (sealedLength < static_cast<std::int64_t>(headerSize)) {
        throw Failure::notSealed();
    }
    Header header{};
    sealed(header);
    if (!startsWithMagic(header.data())) {
        throw Failure::notSealed();
    }
    const std::uint64_t length = checkHeader(header, sealedLength);
    std::vector<std::uint8_t> plaintext = plaintextRoom(length);
    ReaderSource source(sealed,
                        std::min<std::size_t>(sealedChunkSize,
                                              static_cast<std::size_t>(sealedLength) - headerSize));
    openChunks(header, length, source, storeKey_, olderKeys_, {}, plaintext.data());
    return plaintext;
}

bool FileCipher::isSealed(std::span<const std::uint8_t> data) {
    return data.size() >= headerSize && startsWithMagic(data.data());
}

// Needs only the header and the first sealed chunk, so the beginning of a larger file is enough;
// the total size is not compared with the header. True says nothing about later chunks.
bool FileCipher::firstChunkOpens(std::span<const std::uint8_t> data, const SymmetricKey& key) {
    if (!isSealed(data)) {
        return false;
    }
    const std::uint64_t length = readUInt64(data.data() + lengthOffset);
    const std::size_t first = length <= chunkSize ? static_cast<std::size_t>(length) : chunkSize;
    // isSealed has ensured at least headerSize bytes, so the subtraction does not wrap.
    if (data.size() - headerSize < first + tagSize) {
        return false;
    }
    try {
        Header header{};
        std::copy_n(data.begin(), headerSize, header.begin());
        const FileKey fileKey(key, header.data() + keyInfoOffset);
        ChunkChain chain(header, fileKey, AesGcm::Direction::opening);
        std::vector<std::uint8_t> plain(std::max<std::size_t>(1, first));
        // `length <= chunkSize` is the same as a chunk count of one, including length 0, and must
        // match the final mark used in sealing.
        return chain.open(0, length <= chunkSize, data.data() + headerSize, first, plain.data());
    } catch (...) {
        // Every exception counts as not opening, so false can also mean that memory or the cipher
        // was unavailable.
        return false;
    }
}

// False for a file under an older key, and equally for data that is not sealed or whose first
// chunk does not verify.
bool FileCipher::isUnderCurrentKey(std::span<const std::uint8_t> data) const {
    return firstChunkOpens(data, storeKey_);
}

// Header, plaintext and one tag per chunk. Length 0 gives headerSize + tagSize, the smallest
// sealed file; negative lengths and sums beyond the 64-bit range give no value.
std::optional<std::int64_t> FileCipher::sealedSize(std::int64_t length) {
    if (length < 0) {
        return std::nullopt;
    }
    const auto tags = static_cast<std::int64_t>(chunkCount(static_cast<std::uint64_t>(length))) *
                      static_cast<std::int64_t>(tagSize);
    std::int64_t size = 0;
    if (__builtin_add_overflow(length, tags, &size) ||
        __builtin_add_overflow(size, static_cast<std::int64_t>(headerSize), &size)) {
        return std::nullopt;
    }
    return size;
}

// Byte 0 marks the last chunk, bytes 1 to 3 stay zero and bytes 4 to 11 hold the index, most
// significant byte first. Index 258 as the last chunk gives 1, then nine zeros, then 1, 2.
// Distinct indexes give distinct nonces, which GCM requires under one key.
std::array<std::uint8_t, FileCipher::nonceSize> FileCipher::nonce(std::uint64_t index, bool final) {
    std::array<std::uint8_t, nonceSize> bytes{};
    bytes[0] = final ? 1 : 0;
    for (int i = 0; i < 8; ++i) {
        bytes[4 + i] = static_cast<std::uint8_t>(index >> (56 - 8 * i));
    }
    return bytes;
}

} // namespace rz
