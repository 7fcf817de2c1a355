/*
 * Seals byte strings with FileCipher and opens them again, whole or chunk by chunk, from memory or
 * through a reader, and checks the file layout and the refusal of changed files. A sealed file is
 * a 32-byte header followed by chunks of up to 65536 bytes, each with a 16-byte tag. Many tests
 * work by byte offset, so a change of layout has to be carried into the offsets, sizes and
 * expected details here. failureOpening and detailOf turn the outcome of an opening into one text,
 * which lets a single comparison tell success, a file that isn't sealed and a damaged one apart.
 */
#include "store/crypto/FileCipher.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rz {
namespace sealed_file_test {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t chunk = FileCipher::chunkSize;
// The distance from the start of one full chunk to the next within a sealed file: 65536 + 16 =
// 65552 bytes.
constexpr std::size_t sealedChunk = chunk + FileCipher::tagSize;

// Equal values give equal keys, so a test can build a key again by its number instead of keeping
// it.
SymmetricKey keyOf(std::uint8_t value) {
    std::array<std::uint8_t, SymmetricKey::size> bytes{};
    bytes.fill(value);
    return SymmetricKey(bytes);
}

// The bytes repeat every 2048, since only the low 11 bits of the product reach the result and 7919
// is odd. A chunk is 32 such runs, so all full chunks hold the same plaintext, and a swapped chunk
// can't be noticed by its content.
Bytes plaintextOf(std::size_t length) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
    }
    return bytes;
}

// Returns nothing when the file opens. Only FileCipher::Failure is caught; any other exception
// goes on to the calling test and fails it. The count is added to what chunksReceived already
// holds, so the caller sets it to zero first.
std::optional<FileCipher::Failure> failureOpening(const FileCipher& cipher, const Bytes& sealed,
                                                  std::size_t* chunksReceived = nullptr) {
    try {
        cipher.open(sealed, [&](std::span<const std::uint8_t>) {
            if (chunksReceived) {
                ++*chunksReceived;
            }
        });
    } catch (const FileCipher::Failure& failure) {
        return failure;
    }
    return std::nullopt;
}

// The texts in parentheses stand for the outcomes without a damage detail, and can't be mistaken
// for one such as "wrong size".
std::string detailOf(const std::optional<FileCipher::Failure>& failure) {
    if (!failure) {
        return "(opened)";
    }
    if (failure->errorCase() == FileCipher::Failure::Case::notSealed) {
        return "(not sealed)";
    }
    return failure->detail();
}

// A reader over bytes in memory that counts what it hands out.
struct CountingReader {
    // Held by reference, so the bytes must outlive the reader.
    const Bytes& data;
    std::size_t position = 0;
    void operator()(std::span<std::uint8_t> out) {
        // position never passes data.size(), so the subtraction can't wrap around. A request for
        // too many bytes throws instead of being cut short, which makes a cipher that reads beyond
        // the file fail the test.
        if (out.size() > data.size() - position) {
            throw std::out_of_range("read past the end");
        }
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(position), out.size(), out.begin());
        position += out.size();
    }
};

TEST(SealedFile, sealed_files_have_the_format_layout_and_open_again) {
    const FileCipher cipher(keyOf(1));
    struct Case {
        std::size_t length;
        std::size_t sealedSize;
        std::size_t chunks;
    };
    // The sealed size is 32 + length + 16 per chunk. Empty plaintext still has one chunk, so 0
    // gives 48. 65536 bytes fill one chunk exactly and give 65584, while one byte more opens a
    // second chunk with a tag of its own: 32 + 65537 + 32 = 65601.
    const Case cases[] = {
        {0, 48, 1},        {1, 49, 1},        {65535, 65583, 1},
        {65536, 65584, 1}, {65537, 65601, 2}, {3 * chunk + 5, 32 + 3 * chunk + 5 + 64, 4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.length);
        const Bytes plaintext = plaintextOf(test.length);
        const Bytes sealed = cipher.seal(plaintext);
        ASSERT_EQ(sealed.size(), test.sealedSize);
        EXPECT_EQ(FileCipher::sealedSize(static_cast<std::int64_t>(test.length)),
                  static_cast<std::int64_t>(test.sealedSize));
        const Bytes start = {'Q', 'X', 'E', '1', 1, 16, 0, 0};
        EXPECT_TRUE(std::equal(start.begin(), start.end(), sealed.begin()));
        std::uint64_t length = 0;
        // The plaintext length is in bytes 24 to 31, highest byte first: for 65537 the last three
        // are 1, 0, 1.
        for (std::size_t i = 24; i < 32; ++i) {
            length = length * 256 + sealed[i];
        }
        EXPECT_EQ(length, test.length);

        EXPECT_EQ(cipher.open(sealed), plaintext);
        std::vector<std::size_t> chunkSizes;
        cipher.open(sealed,
                    [&](std::span<const std::uint8_t> part) { chunkSizes.push_back(part.size()); });
        EXPECT_EQ(chunkSizes.size(), test.chunks);

        Bytes streamed;
        CountingReader reader{sealed};
        // std::ref keeps the count in this reader, even if the callable is copied on the way.
        cipher.open(static_cast<std::int64_t>(sealed.size()), std::ref(reader),
                    [&](std::span<const std::uint8_t> part) {
                        streamed.insert(streamed.end(), part.begin(), part.end());
                    });
        EXPECT_EQ(streamed, plaintext);
        // Together with the reader's own check this shows that the whole file is read, with no
        // byte left over.
        EXPECT_EQ(reader.position, sealed.size());

        CountingReader wholeReader{sealed};
        EXPECT_EQ(cipher.open(static_cast<std::int64_t>(sealed.size()), std::ref(wholeReader)),
                  plaintext);
        EXPECT_EQ(wholeReader.position, sealed.size());
    }
}

TEST(SealedFile, streamed_sealing_gives_a_file_that_opens) {
    const FileCipher cipher(keyOf(1));
    // 2 * chunk ends on a chunk boundary, where the second chunk is the last one and no empty
    // chunk may follow. One byte more needs a third chunk.
    for (const std::size_t length : {std::size_t{0}, 2 * chunk, 2 * chunk + 1}) {
        const Bytes plaintext = plaintextOf(length);
        CountingReader reader{plaintext};
        Bytes sealed;
        cipher.seal(static_cast<std::int64_t>(length), std::ref(reader),
                    [&](std::span<const std::uint8_t> part) {
                        sealed.insert(sealed.end(), part.begin(), part.end());
                    });
        EXPECT_EQ(reader.position, length);
        ASSERT_EQ(static_cast<std::int64_t>(sealed.size()),
                  FileCipher::sealedSize(static_cast<std::int64_t>(length)));
        EXPECT_EQ(cipher.open(sealed), plaintext);
    }
}

TEST(SealedFile, nonces_carry_the_index_and_the_last_chunk_flag) {
    using Nonce = std::array<std::uint8_t, 12>;
    // Byte 0 is the last-chunk flag, bytes 1 to 3 stay zero, and bytes 4 to 11 hold the index,
    // highest byte first. The index counts from 0, unlike the chunk numbers in failure details.
    EXPECT_EQ(FileCipher::nonce(0, true), (Nonce{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(FileCipher::nonce(1, false), (Nonce{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(FileCipher::nonce(0x0102030405060708, true),
              (Nonce{1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(SealedFile, sealed_sizes_out_of_range_are_absent) {
    EXPECT_EQ(FileCipher::sealedSize(-1), std::nullopt);
    EXPECT_EQ(FileCipher::sealedSize(INT64_MAX), std::nullopt);
    // The longest plaintext whose sealed size is exactly the largest count.
    const std::int64_t largest = INT64_MAX - 32 - 16 * (INT64_MAX / 65552 + 1);
    EXPECT_EQ(FileCipher::sealedSize(largest), INT64_MAX);
    EXPECT_EQ(FileCipher::sealedSize(largest + 1), std::nullopt);
}

TEST(SealedFile, sealing_twice_gives_different_files_that_both_open) {
    const FileCipher cipher(keyOf(1));
    const Bytes plaintext = plaintextOf(1000);
    const Bytes first = cipher.seal(plaintext);
    const Bytes second = cipher.seal(plaintext);
    // The first eight header bytes and the length are the same in both files, so the difference
    // lies in the bytes between them or in the chunks.
    EXPECT_NE(first, second);
    EXPECT_EQ(cipher.open(first), plaintext);
    EXPECT_EQ(cipher.open(second), plaintext);
}

TEST(SealedFile, opening_tries_the_store_key_then_the_older_keys) {
    const Bytes plaintext = plaintextOf(chunk + 10);
    const Bytes underOld = FileCipher(keyOf(2)).seal(plaintext);
    const Bytes underOlder = FileCipher(keyOf(3)).seal(plaintext);
    // The first key is the current one, used for sealing; the list holds older keys that are only
    // tried when opening.
    const FileCipher rotating(keyOf(1), {keyOf(2), keyOf(3)});
    EXPECT_EQ(rotating.open(underOld), plaintext);
    EXPECT_EQ(rotating.open(underOlder), plaintext);
    EXPECT_EQ(rotating.open(rotating.seal(plaintext)), plaintext);

    const Bytes underOther = FileCipher(keyOf(9)).seal(plaintext);
    // A file under an unknown key gives the same detail as a damaged first chunk, because no key
    // opens it.
    EXPECT_EQ(detailOf(failureOpening(rotating, underOther)), "chunk 1 of 2 doesn't verify");

    EXPECT_TRUE(rotating.isUnderCurrentKey(rotating.seal(plaintext)));
    EXPECT_FALSE(rotating.isUnderCurrentKey(underOld));
    // Data that isn't sealed at all gives false here and doesn't throw.
    EXPECT_FALSE(rotating.isUnderCurrentKey(plaintext));
    EXPECT_TRUE(FileCipher::firstChunkOpens(underOld, keyOf(2)));
}

TEST(SealedFile, data_without_the_sealed_header_is_not_sealed) {
    const FileCipher cipher(keyOf(1));
    Bytes shortWithMagic = {'Q', 'X', 'E', '1'};
    // 31 bytes is one less than the header, so the right first four bytes are not enough.
    shortWithMagic.resize(31);
    Bytes otherMagic = cipher.seal(plaintextOf(10));
    otherMagic[3] = '2';
    for (const Bytes& data : {Bytes{}, shortWithMagic, otherMagic, plaintextOf(5000)}) {
        EXPECT_FALSE(FileCipher::isSealed(data));
        EXPECT_FALSE(FileCipher::firstChunkOpens(data, keyOf(1)));
        EXPECT_EQ(detailOf(failureOpening(cipher, data)), "(not sealed)");
    }
}

// Takes a copy, so the caller's file stays as it was. The length is written in the header's order:
// i = 0 stores the top byte at 24, and i = 7 the lowest at 31. The file must have its full header.
Bytes withLength(Bytes sealed, std::uint64_t length) {
    for (int i = 0; i < 8; ++i) {
        sealed[24 + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(length >> (56 - 8 * i));
    }
    return sealed;
}

TEST(SealedFile, changed_files_are_refused_as_damaged_with_the_place) {
    const FileCipher cipher(keyOf(1));
    // Five chunks: four full ones and a last one of 100 bytes.
    const std::size_t length = 4 * chunk + 100;
    const Bytes sealed = cipher.seal(plaintextOf(length));
    // Indexes count from 0 and the expected details from 1: chunkAt(2) is 32 + 2 · 65552 = 131136,
    // the start of "chunk 3 of 5".
    const auto chunkAt = [](std::size_t index) { return 32 + index * sealedChunk; };
    const auto changed = [&](auto change) {
        Bytes copy = sealed;
        change(copy);
        return copy;
    };

    // The other file has the same key, plaintext and position for this chunk. It is refused all
    // the same, so a chunk belongs to the one file it was sealed in.
    Bytes foreignChunk = changed([&](Bytes& data) {
        const Bytes other = cipher.seal(plaintextOf(length));
        std::copy_n(other.begin() + chunkAt(1), sealedChunk, data.begin() + chunkAt(1));
    });
    Bytes droppedLast = sealed;
    droppedLast.resize(chunkAt(4));

    // The expected details also fix the order of the checks: version, then size, then chunks. A
    // file with both a new version and an extra byte is reported by its version. A length of 2^63
    // or more doesn't fit a signed count, and UINT64_MAX / 2 - 20 fits but its sealed size
    // doesn't. With the last chunk dropped and the length adjusted the size agrees again, yet
    // chunk 1 fails although only the header was changed.
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {changed([](Bytes& data) { data[4] = 2; }), "unknown version"},
        {changed([](Bytes& data) { data[5] = 17; }), "unknown version"},
        {changed([](Bytes& data) {
             data[4] = 2;
             data.push_back(0);
         }),
         "unknown version"},
        {changed([](Bytes& data) { data[6] = 1; }), "chunk 1 of 5 doesn't verify"},
        {changed([](Bytes& data) { data[7] = 1; }), "chunk 1 of 5 doesn't verify"},
        {changed([](Bytes& data) { data[12] ^= 0x01; }), "chunk 1 of 5 doesn't verify"},
        {withLength(sealed, length + 1), "wrong size"},
        {withLength(sealed, length - 1), "wrong size"},
        {withLength(sealed, std::uint64_t{1} << 63), "wrong size"},
        {withLength(sealed, UINT64_MAX), "wrong size"},
        {withLength(sealed, UINT64_MAX / 2 - 20), "wrong size"},
        {changed([](Bytes& data) { data.push_back(0); }), "wrong size"},
        {changed([](Bytes& data) { data.pop_back(); }), "wrong size"},
        {droppedLast, "wrong size"},
        {withLength(droppedLast, 4 * chunk), "chunk 1 of 4 doesn't verify"},
        {changed([&](Bytes& data) { data[chunkAt(2) + 500] ^= 0x10; }),
         "chunk 3 of 5 doesn't verify"},
        {changed([&](Bytes& data) { data[chunkAt(2) - 1] ^= 0x80; }),
         "chunk 2 of 5 doesn't verify"},
        {changed([&](Bytes& data) { data[chunkAt(4) + 100] ^= 0x01; }),
         "chunk 5 of 5 doesn't verify"},
        {changed([&](Bytes& data) {
             std::swap_ranges(data.begin() + chunkAt(1), data.begin() + chunkAt(2),
                              data.begin() + chunkAt(2));
         }),
         "chunk 2 of 5 doesn't verify"},
        {foreignChunk, "chunk 2 of 5 doesn't verify"},
    };
    // Every way of opening refuses the same files with the same detail: chunk
    // by chunk, and whole, from memory or from a stream.
    const std::vector<std::pair<const char*, std::function<void(const Bytes&)>>> openings = {
        {"chunks from memory",
         [&](const Bytes& data) { cipher.open(data, [](std::span<const std::uint8_t>) {}); }},
        {"chunks from a stream",
         [&](const Bytes& data) {
             // Each opening needs a new reader, since position carries on from where the last one
             // stopped.
             CountingReader reader{data};
             cipher.open(static_cast<std::int64_t>(data.size()), std::ref(reader),
                         [](std::span<const std::uint8_t>) {});
         }},
        {"whole from memory", [&](const Bytes& data) { cipher.open(data); }},
        {"whole from a stream",
         [&](const Bytes& data) {
             CountingReader reader{data};
             cipher.open(static_cast<std::int64_t>(data.size()), std::ref(reader));
         }},
    };
    for (const auto& [data, detail] : cases) {
        for (const auto& [way, open] : openings) {
            try {
                open(data);
                ADD_FAILURE() << way << " opened; expected " << detail;
            } catch (const FileCipher::Failure& failure) {
                // Only FileCipher::Failure counts as a refusal. An out_of_range from the reader
                // would escape and fail the test, so no changed length may lead the cipher to read
                // past the end.
                EXPECT_EQ(failure.detail(), detail) << way;
            }
        }
    }
    EXPECT_EQ(detailOf(failureOpening(FileCipher(keyOf(2)), sealed)),
              "chunk 1 of 5 doesn't verify");
}

TEST(SealedFile, consumer_has_the_chunks_before_the_damaged_one) {
    const FileCipher cipher(keyOf(1));
    Bytes sealed = cipher.seal(plaintextOf(4 * chunk + 100));
    // Byte 7 of the third chunk. A chunk is handed over only once it has verified, so the consumer
    // gets the two before it and nothing of this one.
    sealed[32 + 2 * sealedChunk + 7] ^= 0x04;
    std::size_t received = 0;
    EXPECT_EQ(detailOf(failureOpening(cipher, sealed, &received)), "chunk 3 of 5 doesn't verify");
    EXPECT_EQ(received, 2u);
}

TEST(SealedFile, failures_of_consumer_and_reader_are_told_apart) {
    const FileCipher cipher(keyOf(1));
    const Bytes sealed = cipher.seal(plaintextOf(3 * chunk));
    std::size_t calls = 0;
    try {
        cipher.open(sealed, [&](std::span<const std::uint8_t>) {
            if (++calls == 2) {
                throw std::runtime_error("disk full");
            }
        });
        ADD_FAILURE() << "opened";
    } catch (const FileCipher::Failure& failure) {
        EXPECT_EQ(failure.detail(), "chunk 2 of 3 doesn't verify");
    }

    // A reader's own failure is not damage to the file.
    const auto failingReader = [](std::span<std::uint8_t>) {
        throw std::runtime_error("read failed");
    };
    EXPECT_THROW(cipher.open(static_cast<std::int64_t>(sealed.size()), failingReader,
                             [](std::span<const std::uint8_t>) {}),
                 std::runtime_error);
}

TEST(SealedFile, failures_read_as_their_coded_sentences) {
    // The detail is placed inside the sentence in parentheses, so it has to read as a phrase
    // without a capital or a full stop.
    EXPECT_EQ(FileCipher::Failure::notSealed().description(),
              "QX-STORE-0310: this file isn't encrypted the way Rizozazez Zudur stores files.");
    EXPECT_EQ(FileCipher::Failure::damaged("wrong size").description(),
              "QX-STORE-0311: this file is damaged or was changed outside Rizozazez Zudur (wrong "
              "size). Restore it from a backup.");
}

} // namespace sealed_file_test
} // namespace rz
