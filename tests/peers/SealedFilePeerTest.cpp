/*
 * Checks that what FileCipher seals a Python script can open, and the other way round, byte for
 * byte. In each test the C++ side first writes a file per size into a scratch folder, the script
 * then runs once over that folder, and the files it leaves are compared with the plaintext. Both
 * sides use the key from testKey, which the script gets in hexadecimal.
 */
#include "PeerProcess.h"
#include "store/crypto/FileCipher.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace sealed_file_peer_test {

using Bytes = std::vector<std::uint8_t>;

// Empty, one byte, then one below, exactly at and one above 64 KiB, and 3145735 bytes, which is no
// multiple of 65536.
const std::size_t sizes[] = {0, 1, 65535, 65536, 65537, 3 * 1024 * 1024 + 7};

SymmetricKey testKey() {
    std::array<std::uint8_t, SymmetricKey::size> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(0xA0 + i * 3);
    }
    return SymmetricKey(bytes);
}

std::string hexOf(std::span<const std::uint8_t> bytes) {
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

// The same length gives the same bytes, so the tests generate their plaintext again instead of
// keeping it. The state wraps at 2^32 and each byte is its bits 16 to 23: the first state is
// 3554416254, so the first byte is 0xdc.
Bytes plaintextOf(std::size_t length) {
    Bytes bytes(length);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    return bytes;
}

// The temporary stream closes at the end of the statement, so the bytes are written out before the
// script starts.
void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

Bytes readBytes(const std::string& path) {
    const std::string text = testing::readFile(path);
    return {text.begin(), text.end()};
}

void runPeer(const std::string& command, const std::string& folder) {
    testing::runCommand({RZ_PYTHON3, RZ_SOURCE_DIR "/tests/peers/sealed_file_peer.py", command,
                         hexOf(testKey().bytes()), folder});
}

TEST(SealedFilePeer, python_decoder_opens_the_files_we_seal) {
    const testing::ScratchFolder folder;
    const FileCipher cipher(testKey());
    for (const std::size_t size : sizes) {
        writeFile(folder.file(std::to_string(size) + ".sealed"), cipher.seal(plaintextOf(size)));
    }
    runPeer("open", folder.path());
    for (const std::size_t size : sizes) {
        EXPECT_EQ(readBytes(folder.file(std::to_string(size) + ".opened")), plaintextOf(size))
            << size << " bytes";
    }
}

TEST(SealedFilePeer, we_open_the_files_python_seals) {
    const testing::ScratchFolder folder;
    for (const std::size_t size : sizes) {
        writeFile(folder.file(std::to_string(size) + ".plain"), plaintextOf(size));
    }
    runPeer("seal", folder.path());
    const FileCipher cipher(testKey());
    for (const std::size_t size : sizes) {
        const Bytes sealed = readBytes(folder.file(std::to_string(size) + ".pysealed"));
        EXPECT_TRUE(cipher.isUnderCurrentKey(sealed));
        EXPECT_EQ(cipher.open(sealed), plaintextOf(size)) << size << " bytes";
    }
}

} // namespace sealed_file_peer_test
} // namespace rz
