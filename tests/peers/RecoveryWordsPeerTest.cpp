/*
 * Compares the words RecoveryKey makes from entropy, and its word list, with those of a Python
 * program. Twelve entropies go out as hex arguments, and the answers come back as lines told apart
 * by the prefixes "words " and "list ", in an order the comparisons rely on.
 */
#include "PeerProcess.h"
#include "store/crypto/RecoveryKey.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rz {
namespace recovery_words_peer_test {

using Entropy = std::array<std::uint8_t, RecoveryKey::entropySize>;

std::string hexOf(const Entropy& bytes) {
    std::string hex;
    for (const std::uint8_t byte : bytes) {
        // Two digits and the terminating null; the padding keeps 0x0a as "0a".
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        hex += digits;
    }
    return hex;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

TEST(RecoveryWordsPeer, our_words_are_those_of_python_mnemonic) {
    std::vector<Entropy> entropies(12);
    for (std::size_t k = 0; k < entropies.size(); ++k) {
        for (std::size_t i = 0; i < Entropy{}.size(); ++i) {
            // The cast keeps the low eight bits: k = 2, i = 1 gives 305 ^ 32 = 273, stored as 17.
            entropies[k][i] = static_cast<std::uint8_t>((k * 131 + i * 29 + k * i * 7) ^ (k << 4));
        }
    }
    entropies[0].fill(0x00);
    entropies[1].fill(0xff);

    std::vector<std::string> arguments = {RZ_PYTHON3,
                                          RZ_SOURCE_DIR "/tests/peers/recovery_words_peer.py"};
    for (const Entropy& entropy : entropies) {
        arguments.push_back(hexOf(entropy));
    }
    testing::PeerProcess peer(arguments);
    const std::vector<std::string> words = peer.linesStartingWith("words ", entropies.size());
    const std::vector<std::string> list = peer.linesStartingWith("list ", 2048);

    EXPECT_EQ(list, RecoveryKey::wordList());
    // A timeout returns fewer lines, so the size must hold before words[k] is read.
    ASSERT_EQ(words.size(), entropies.size());
    for (std::size_t k = 0; k < entropies.size(); ++k) {
        const RecoveryKey key(entropies[k]);
        EXPECT_EQ(words[k], hexOf(entropies[k]) + " " + joined(key.words()));
    }
}

} // namespace recovery_words_peer_test
} // namespace rz
