#include "PeerProcess.h"
#include "store/FastScrypt.h"
#include "store/crypto/EncryptionManifest.h"
#include "store/crypto/MemoryKEKStore.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The seals of manifest.json against an implementation written from their
// format alone (tests/peers/key_seal.py): AES-256-GCM with the label and the
// store id as associated data, and scrypt over the recovery words. The
// labels are fixed for good; this test also holds them in place.

namespace rz {
namespace key_seal_peer_test {

using testing::PeerProcess;

std::string hexOf(const SymmetricKey& key) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : key.bytes()) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

// The value the script prints after `prefix`; empty when it prints none.
std::string python(std::vector<std::string> arguments, const std::string& prefix) {
    arguments.insert(arguments.begin(), {RZ_PYTHON3, RZ_SOURCE_DIR "/tests/peers/key_seal.py"});
    PeerProcess process(std::move(arguments));
    return process.waitForLine(prefix).value_or("");
}

TEST(KeySealPeer, python_opens_our_seals_and_we_open_its_retired_entry) {
    const auto kekStore = std::make_shared<MemoryKEKStore>();
    const StoreKeyring keyring{kekStore, testing::fastScrypt};
    auto [manifest, storeKey, recovery] = EncryptionManifest::create(keyring);
    const std::string& id = manifest.storeID;
    const SymmetricKey kek = *kekStore->load(id);

    EXPECT_EQ(python({"open", hexOf(kek), "holmcrest-store:", id, manifest.keychainSealed}, "key="),
              hexOf(storeKey));

    std::string words;
    for (const std::string& word : recovery.words()) {
        words += (words.empty() ? "" : " ") + word;
    }
    const EncryptionManifest::KDF& kdf = manifest.recoveryKDF;
    const std::string recoveryKEK = python({"recovery", words, kdf.salt, std::to_string(kdf.n),
                                            std::to_string(kdf.r), std::to_string(kdf.p)},
                                           "kek=");
    ASSERT_EQ(recoveryKEK.size(), 64U);
    EXPECT_EQ(
        python({"open", recoveryKEK, "holmcrest-store:", id, manifest.recoverySealed}, "key="),
        hexOf(storeKey));

    const SymmetricKey former = SymmetricKey::generate();
    manifest.retired = std::vector<std::string>{
        python({"seal", hexOf(former), hexOf(storeKey), "holmcrest-retired:", id}, "sealed=")};
    const std::vector<SymmetricKey> retired = manifest.retiredKeys(storeKey);
    ASSERT_EQ(retired.size(), 1U);
    EXPECT_EQ(retired[0], former);
}

} // namespace key_seal_peer_test
} // namespace rz
