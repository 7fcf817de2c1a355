#include "PeerProcess.h"
#include "core/Preferences.h"
#include "store/FastScrypt.h"
#include "store/Store.h"
#include "store/crypto/EncryptionManifest.h"
#include "store/crypto/SecretServiceKEKStore.h"
#include "store/crypto/StoreKeyError.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Our Secret Service key store against a real one: gnome-keyring-daemon in a
// private D-Bus session, unlocked with a test password, with its home and
// runtime folders in a temporary folder, so the user's own keyring is never
// reached. secret-tool, libsecret's own command, checks what our code saved.
//
// The outer test starts the session and runs this very program inside it
// with only the SecretServiceSession tests, which skip themselves anywhere else.

namespace rz {
namespace secret_service_test {

namespace fs = std::filesystem;
using testing::PeerProcess;
using testing::ScratchFolder;

constexpr const char* insideSession = "RZ_KEYRING_TEST_SESSION";
const std::string service(SecretServiceKEKStore::service);

TEST(SecretServicePeer, our_key_store_works_against_gnome_keyring_in_a_private_session) {
    if (std::getenv(insideSession) != nullptr) {
        GTEST_SKIP() << "this is the session's own run";
    }
    const int status = testing::runInPrivateKeyringSession(insideSession, "SecretServiceSession.*");
    EXPECT_EQ(status, 0) << "the tests inside the keyring session failed (90: no daemon)";
}

class SecretServiceSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv(insideSession) == nullptr) {
            GTEST_SKIP() << "runs inside the private keyring session only";
        }
    }

    SecretServiceKEKStore store;
};

SymmetricKey keyOf(std::uint8_t first) {
    std::array<std::uint8_t, SymmetricKey::size> bytes{};
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        bytes[index] = static_cast<std::uint8_t>(first + index * 7);
    }
    return SymmetricKey(bytes);
}

std::string hexOf(const SymmetricKey& key) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : key.bytes()) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

// Runs a shell script with the service as $1 and `values` as $2, $3 …; its
// output lines, the last one "exit=" and the script's status.
std::vector<std::string> shell(const std::string& script, const std::vector<std::string>& values) {
    std::vector<std::string> arguments = {"sh", "-c", script + "\necho \"exit=$?\"", "sh", service};
    arguments.insert(arguments.end(), values.begin(), values.end());
    PeerProcess process(std::move(arguments));
    EXPECT_TRUE(process.waitForLine("exit=", std::chrono::seconds(30)).has_value()) << script;
    return process.lines();
}

// The secret secret-tool finds for the store id, in hexadecimal; empty when
// it finds none.
std::string secretToolLookup(const std::string& storeID) {
    const auto lines = shell("secret-tool lookup service \"$1\" account \"$2\" | od -An -tx1 -v | "
                             "tr -d ' \\n'; echo",
                             {storeID});
    return lines.empty() ? std::string() : lines.front();
}

// What secret-tool search tells about every item of the store id.
std::vector<std::string> secretToolSearch(const std::string& storeID) {
    return shell("secret-tool search --all service \"$1\" account \"$2\" 2>&1", {storeID});
}

std::size_t itemCount(const std::vector<std::string>& searchLines) {
    std::size_t count = 0;
    for (const std::string& line : searchLines) {
        count += line.starts_with("[/") ? 1 : 0;
    }
    return count;
}

bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines) {
        if (line == wanted) {
            return true;
        }
    }
    return false;
}

TEST_F(SecretServiceSession, secret_tool_finds_the_saved_key_and_removing_deletes_it) {
    const std::string id = "6f9619ff-8b86-4011-b42d-00c04fc964ff";
    EXPECT_FALSE(store.load(id).has_value());

    store.save(keyOf(1), id);
    EXPECT_EQ(secretToolLookup(id), hexOf(keyOf(1)));
    const std::vector<std::string> item = secretToolSearch(id);
    EXPECT_EQ(itemCount(item), 1U);
    EXPECT_TRUE(contains(item, "label = Rizozazez store key"));
    EXPECT_TRUE(
        contains(item, "attribute.comment = " + std::string(SecretServiceKEKStore::comment)));
    EXPECT_EQ(store.load(id), keyOf(1));

    store.save(keyOf(2), id);
    EXPECT_EQ(itemCount(secretToolSearch(id)), 1U);
    EXPECT_EQ(secretToolLookup(id), hexOf(keyOf(2)));
    EXPECT_EQ(store.load(id), keyOf(2));

    store.remove(id);
    EXPECT_EQ(secretToolLookup(id), "");
    EXPECT_EQ(itemCount(secretToolSearch(id)), 0U);
    EXPECT_FALSE(store.load(id).has_value());
    store.remove(id);
}

TEST_F(SecretServiceSession, two_stores_keep_independent_items) {
    const std::string first = "11111111-1111-4111-8111-111111111111";
    const std::string second = "22222222-2222-4222-8222-222222222222";
    store.save(keyOf(10), first);
    store.save(keyOf(20), second);
    store.remove(first);
    EXPECT_FALSE(store.load(first).has_value());
    EXPECT_EQ(store.load(second), keyOf(20));
    EXPECT_EQ(secretToolLookup(second), hexOf(keyOf(20)));
    store.remove(second);
}

// An item of the service and account made by another program, holding other
// than 32 bytes, is a refusal with status 0; saving over it puts a key in it.
TEST_F(SecretServiceSession, an_item_of_the_wrong_length_fails_to_load_with_status_zero) {
    const std::string id = "33333333-3333-4333-8333-333333333333";
    for (const std::size_t length : {31, 33}) {
        shell("printf '%s' \"$3\" | secret-tool store --label=other service \"$1\" account \"$2\"",
              {id, std::string(length, 'k')});
        try {
            store.load(id);
            ADD_FAILURE() << length << " bytes loaded";
        } catch (const StoreKeyError& error) {
            EXPECT_EQ(error, StoreKeyError::keychain(0)) << length;
            EXPECT_NE(error.description().find("(status 0)"), std::string::npos);
        }
    }
    store.save(keyOf(3), id);
    EXPECT_EQ(store.load(id), keyOf(3));
    EXPECT_EQ(itemCount(secretToolSearch(id)), 1U);
    store.remove(id);
}

TEST_F(SecretServiceSession, a_new_store_section_unlocks_through_the_real_keyring) {
    const StoreKeyring keyring{std::make_shared<SecretServiceKEKStore>(), testing::fastScrypt};
    const auto [manifest, storeKey, recovery] = EncryptionManifest::create(keyring);
    EXPECT_EQ(manifest.unlock(keyring).current, storeKey);

    keyring.kek->remove(manifest.storeID);
    try {
        manifest.unlock(keyring);
        ADD_FAILURE() << "unlocked without the key";
    } catch (const StoreKeyError& error) {
        EXPECT_EQ(error, StoreKeyError::locked());
    }
    const auto [resealed, keys] = manifest.unlock(recovery, keyring);
    EXPECT_EQ(keys.current, storeKey);
    EXPECT_EQ(resealed.unlock(keyring).current, storeKey);
    keyring.kek->remove(manifest.storeID);
}

// --- two computers, each with its own keyring ---

// Two homes, each with its own keyring, started in sessions of their own on
// their own buses, take turns at one store folder: the first makes it, the
// second unlocks it with the words, and from then on each opens it with its
// own keyring alone, the first's keyring coming back from its home as it
// would after a restart.
constexpr const char* computersStep = "RZ_TWO_COMPUTERS_STEP";
constexpr const char* computersFolder = "RZ_TWO_COMPUTERS_FOLDER";

TEST(SecretServicePeer, two_computers_open_one_store_in_turn_with_the_words_once) {
    if (std::getenv(insideSession) != nullptr) {
        GTEST_SKIP() << "this is the session's own run";
    }
    const ScratchFolder shared;
    const ScratchFolder first;
    const ScratchFolder second;
    const auto turn = [&](const ScratchFolder& home, const std::string& step) {
        return testing::runInKeyringSessionAt(home.path(), insideSession, "TwoComputersSession.*",
                                              {std::string(computersStep) + "=" + step,
                                               std::string(computersFolder) + "=" + shared.path()});
    };
    ASSERT_EQ(turn(first, "make"), 0) << "90: no keyring daemon";
    ASSERT_EQ(turn(second, "unlock"), 0);
    EXPECT_EQ(turn(first, "open"), 0) << "the first computer was asked for the words again";
    EXPECT_EQ(turn(second, "open"), 0);
    EXPECT_EQ(turn(first, "open"), 0);
}

class TwoComputersSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv(insideSession) == nullptr || std::getenv(computersStep) == nullptr) {
            GTEST_SKIP() << "runs inside a two-computer keyring session only";
        }
    }
};

TEST_F(TwoComputersSession, takes_its_turn) {
    const std::string step = std::getenv(computersStep);
    const fs::path shared = std::getenv(computersFolder);
    const fs::path folder = shared / "store";
    const StoreKeyring keyring{std::make_shared<SecretServiceKEKStore>(), testing::fastScrypt};
    const ThisComputer computer{"aaaaaaaaaaaaaaaaaaaaaaaa", std::make_shared<MemoryPreferences>()};
    const Instant now = std::chrono::sys_days(std::chrono::year(2025) / 3 / 1);
    if (step == "make") {
        const auto store = Store::open(folder, keyring, computer, now);
        std::ofstream written(shared / "words");
        for (const std::string& word : store->createdRecoveryKey()->words()) {
            written << word << ' ';
        }
        return;
    }
    if (step == "unlock") {
        try {
            Store::open(folder, keyring, computer, now);
            ADD_FAILURE() << "opened without the words on a computer that never had the key";
        } catch (const StoreKeyError& error) {
            EXPECT_EQ(error, StoreKeyError::locked());
        }
        std::ifstream stream(shared / "words");
        const std::string words{std::istreambuf_iterator<char>(stream), {}};
        const auto store =
            Store::unlock(folder, RecoveryKey::fromTyped(words), keyring, computer, now);
        EXPECT_FALSE(store->keyringFailure().has_value());
        return;
    }
    EXPECT_NO_THROW(Store::open(folder, keyring, computer, now));
}

} // namespace secret_service_test
} // namespace rz
