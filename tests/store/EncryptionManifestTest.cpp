/*
 * Exercises the manifest section that holds a store's key in sealed form: once under a key kept on
 * the computer and once under the recovery key. Tests create a section, alter a copy, and check
 * which keys it then yields or which error it raises. The fixture's keyring and its key store
 * share one object, so removing or replacing a key there changes what the next unlock can open. A
 * rotation is begun, then committed, then may be resealed for a fresh computer key. The manifest
 * operations return a new manifest, so a test goes on with the returned value.
 */
#include "store/crypto/EncryptionManifest.h"

#include "FastScrypt.h"
#include "core/Error.h"
#include "store/crypto/MemoryKEKStore.h"
#include "store/crypto/StoreKeyError.h"

#include <array>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rz {
namespace encryption_manifest_test {

using nlohmann::json;

// Makes a key whose bytes are all equal. It gives a test a known key that differs from the
// randomly made one of a store.
SymmetricKey keyOf(std::uint8_t fill) {
    std::array<std::uint8_t, SymmetricKey::size> bytes{};
    bytes.fill(fill);
    return SymmetricKey(bytes);
}

RecoveryKey recoveryOf(std::uint8_t fill) {
    std::array<std::uint8_t, RecoveryKey::entropySize> entropy{};
    entropy.fill(fill);
    return RecoveryKey(entropy);
}

// Returns the member names as a set, so comparing it catches an unexpected member as well as a
// missing one, whatever the order.
std::set<std::string> keysOf(const json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items()) {
        keys.insert(key);
    }
    return keys;
}

// Each test gets its own memory key store, so no test sees another's keys.
class EncryptionManifestTest : public ::testing::Test {
protected:
    // Must stay declared before the keyring, which copies this pointer when it is initialised;
    // members are initialised in the order they are declared.
    std::shared_ptr<MemoryKEKStore> kekStore = std::make_shared<MemoryKEKStore>();
    StoreKeyring keyring{kekStore, testing::fastScrypt};
    // The time is 09:00:30.750. The extra 750 ms let the rotation tests see that a start time is
    // cut to the whole second, 30, and not rounded up to 31.
    const Instant now = std::chrono::sys_days(std::chrono::year(2025) / 3 / 1) +
                        std::chrono::hours(9) + std::chrono::milliseconds(30'750);

    struct Made {
        EncryptionManifest manifest;
        SymmetricKey storeKey;
        RecoveryKey recovery;
    };

    // Creation also saves the new computer key in the shared key store, so the returned manifest
    // can be unlocked with the keyring at once.
    Made make() {
        auto [manifest, storeKey, recovery] = EncryptionManifest::create(keyring);
        return {std::move(manifest), std::move(storeKey), std::move(recovery)};
    }

    // A store halfway through a rotation: the manifest as written at its
    // start, the keys loaded from it, and the recovery key.
    struct Rotating {
        EncryptionManifest manifest;
        EncryptionManifest::Keys keys;
        RecoveryKey recovery;
    };

    // The keys are put together from the values the two calls returned, not read through an
    // unlock, so a test can check an unlock against them. The recovery key is moved out last
    // because beginning the rotation still needs it.
    Rotating rotating() {
        Made made = make();
        auto [manifest, next] = made.manifest.beginningRotation({made.storeKey, std::nullopt},
                                                                made.recovery, keyring, now);
        return {std::move(manifest), {made.storeKey, next}, std::move(made.recovery)};
    }

    // Compares only the case of the error, not a code it may carry. Other exception types are not
    // caught here, so a cost refusal, for example, ends the test as a failure and never passes for
    // a key error.
    template <typename Operation>
    static void expectKeyError(StoreKeyError::Case expected, Operation&& operation) {
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const StoreKeyError& error) {
            EXPECT_EQ(error.errorCase(), expected) << error.what();
        }
    }
};

// --- creation and the JSON form ---

TEST_F(EncryptionManifestTest,
       a_new_section_has_exactly_the_required_members_and_reads_back_equal) {
    const Made made = make();
    const json encoded = made.manifest;

    // The required members, and this computer's seal kept by its id.
    EXPECT_EQ(keysOf(encoded),
              (std::set<std::string>{"version", "store_id", "keychain_sealed", "recovery_sealed",
                                     "recovery_kdf", "keychain_seals"}));
    // The id is computed from the key read back out of the key store, so this also proves that
    // creation saved the very key that it sealed with.
    const std::string ownID = EncryptionManifest::sealID(*kekStore->load(made.manifest.storeID));
    // A braced list of pairs that start with a string becomes a JSON object, so this expects a
    // single member named by the id.
    EXPECT_EQ(encoded["keychain_seals"], json({{ownID, made.manifest.keychainSealed}}));
    EXPECT_EQ(keysOf(encoded["recovery_kdf"]),
              (std::set<std::string>{"name", "n", "r", "p", "salt"}));
    EXPECT_EQ(encoded["version"], 1);
    EXPECT_EQ(encoded["recovery_kdf"]["name"], "scrypt");
    EXPECT_EQ(encoded["recovery_kdf"]["n"], 1024);
    EXPECT_EQ(encoded["recovery_kdf"]["r"], 8);
    EXPECT_EQ(encoded["recovery_kdf"]["p"], 1);
    const std::string salt = encoded["recovery_kdf"]["salt"];
    // 44 base64 characters are 11 groups of 4, or 33 bytes, and the single "=" takes one away: a
    // salt of 32 bytes.
    EXPECT_EQ(salt.size(), 44U);
    EXPECT_TRUE(salt.ends_with("=") && !salt.ends_with("=="));
    EXPECT_EQ(made.manifest.keychainSealed.size(), 80U);
    EXPECT_EQ(made.manifest.recoverySealed.size(), 80U);
    // Both seals hold the same store key under different keys, so equal text would mean that one
    // of them was made with the wrong key.
    EXPECT_NE(made.manifest.keychainSealed, made.manifest.recoverySealed);

    EXPECT_EQ(encoded.get<EncryptionManifest>(), made.manifest);
}

TEST_F(EncryptionManifestTest, a_new_store_gets_a_random_lower_case_uuid_and_its_key_is_saved) {
    const Made first = make();
    const Made second = make();
    const std::string& id = first.manifest.storeID;
    // Stops the test if the length is wrong, as the dash positions below only have meaning in a
    // text of 36 characters.
    ASSERT_EQ(id.size(), 36U);
    for (std::size_t index = 0; index < id.size(); ++index) {
        const char character = id[index];
        if (index == 8 || index == 13 || index == 18 || index == 23) {
            EXPECT_EQ(character, '-');
        } else {
            EXPECT_TRUE((character >= '0' && character <= '9') ||
                        (character >= 'a' && character <= 'f'))
                << id;
        }
    }
    EXPECT_NE(first.manifest.storeID, second.manifest.storeID);
    EXPECT_FALSE(first.storeKey == second.storeKey);
    EXPECT_TRUE(kekStore->load(id).has_value());

    // This unlock has only the key that creation saved to work with. A settled store gives no next
    // key, which is how a caller tells it from a rotating one.
    const EncryptionManifest::Keys keys = first.manifest.unlock(keyring);
    EXPECT_EQ(keys.current, first.storeKey);
    EXPECT_FALSE(keys.next.has_value());
    EXPECT_TRUE(first.manifest.accepts(first.recovery));
    EXPECT_FALSE(first.manifest.accepts(second.recovery));
}

// A key store that refuses every save, as a keyring that is not answering.
class RefusingKEKStore : public KEKStore {
public:
    std::optional<SymmetricKey> load(std::string_view) override { return std::nullopt; }
    void save(const SymmetricKey&, std::string_view) override {
        throw StoreKeyError::keychain(-25308);
    }
    void remove(std::string_view) noexcept override {}
};

TEST_F(EncryptionManifestTest, creation_fails_whole_when_the_key_cannot_be_saved) {
    // The failed save has to reach the caller unchanged. A manifest returned without its saved key
    // could not be unlocked on this computer without the recovery key.
    const StoreKeyring refusing{std::make_shared<RefusingKEKStore>(), testing::fastScrypt};
    try {
        EncryptionManifest::create(refusing);
        ADD_FAILURE() << "created without a saved key";
    } catch (const StoreKeyError& error) {
        // Compares the whole error, so the status number must survive as well as the case.
        EXPECT_EQ(error, StoreKeyError::keychain(-25308));
    }
}

TEST_F(EncryptionManifestTest, every_optional_member_round_trips_and_absent_ones_are_left_out) {
    Rotating state = rotating();
    EncryptionManifest full = state.manifest;
    full.vault = "sqlcipher4";
    // Any text will do for these members, as writing and reading do not open seals.
    full.keychainSealedBefore = full.keychainSealed;
    full.retired = std::vector<std::string>{"a", "b"};
    const json encoded = full;
    EXPECT_EQ(encoded["rotation"]["started_at"], "2025-03-01T09:00:30Z");
    EXPECT_EQ(keysOf(encoded["rotation"]),
              (std::set<std::string>{"keychain_sealed", "recovery_sealed", "started_at"}));
    EXPECT_EQ(encoded.get<EncryptionManifest>(), full);

    full.rotation.reset();
    // An empty list and an absent one are different values: the empty one is written as [] and
    // must read back as a list, otherwise the equality below fails.
    full.retired = std::vector<std::string>{};
    const json without = full;
    EXPECT_FALSE(without.contains("rotation"));
    EXPECT_EQ(without["retired"], json::array());
    EXPECT_EQ(without.get<EncryptionManifest>(), full);
}

TEST_F(EncryptionManifestTest, a_missing_member_or_a_wrong_type_makes_the_section_unreadable) {
    const json valid = make().manifest;
    // Each entry breaks one thing in a section that is otherwise valid. Two of them guard against
    // silent conversion by the JSON library: 1024.5 would be cut to 1024, and
    // 18446744073709551615, which is 2^64 - 1, would become -1 as a signed 64-bit number.
    const std::vector<std::pair<std::string, std::function<void(json&)>>> damages = {
        {"no store id", [](json& j) { j.erase("store_id"); }},
        {"no version", [](json& j) { j.erase("version"); }},
        {"no keychain seal", [](json& j) { j.erase("keychain_sealed"); }},
        {"no recovery seal", [](json& j) { j.erase("recovery_sealed"); }},
        {"no kdf", [](json& j) { j.erase("recovery_kdf"); }},
        {"no salt", [](json& j) { j["recovery_kdf"].erase("salt"); }},
        {"no name", [](json& j) { j["recovery_kdf"].erase("name"); }},
        {"n as text", [](json& j) { j["recovery_kdf"]["n"] = "1024"; }},
        {"n as a fraction", [](json& j) { j["recovery_kdf"]["n"] = 1024.5; }},
        {"n beyond 64 bits", [](json& j) { j["recovery_kdf"]["n"] = 18446744073709551615ULL; }},
        {"version as text", [](json& j) { j["version"] = "1"; }},
        {"store id as number", [](json& j) { j["store_id"] = 7; }},
        {"vault as number", [](json& j) { j["vault"] = 4; }},
        {"retired as text", [](json& j) { j["retired"] = "x"; }},
        {"retired holding a number",
         [](json& j) {
             // The first element is good, so the reader has to check the whole list and not just
             // its start.
             j["retired"] = json::array({"x", 1});
         }},
        {"rotation without its date",
         [](json& j) {
             j["rotation"] = {{"keychain_sealed", "x"}, {"recovery_sealed", "y"}};
         }},
        {"rotation date with a fraction",
         [](json& j) {
             // Only whole seconds are accepted, the same form that the writer produces.
             j["rotation"] = {{"keychain_sealed", "x"},
                              {"recovery_sealed", "y"},
                              {"started_at", "2025-03-01T09:00:30.5Z"}};
         }},
        {"seals as text", [](json& j) { j["keychain_seals"] = "x"; }},
        {"a seal as a number",
         [](json& j) {
             j["keychain_seals"] = {{"a", 1}};
         }},
        {"not an object", [](json& j) { j = json::array(); }},
    };
    for (const auto& [name, damage] : damages) {
        // Damage is done to a fresh copy, otherwise one entry would hide whether the next is
        // noticed.
        json damaged = valid;
        damage(damaged);
        // The reader must report its own error type; an exception of the JSON library that slipped
        // through would fail here.
        EXPECT_THROW(damaged.get<EncryptionManifest>(), DataCorrupted) << name;
    }
}

TEST_F(EncryptionManifestTest, unknown_members_and_odd_values_are_read_without_judgement) {
    // Reading checks that members are present and of the right type, not that they make sense.
    // Values such as a negative cost or an unreadable salt are refused later, when the recovery
    // key is used, so a store that opens with the computer's key is not shut out by them.
    json encoded = make().manifest;
    encoded["later_addition"] = {{"x", 1}};
    encoded["recovery_kdf"]["name"] = "argon2";
    encoded["recovery_kdf"]["n"] = -3;
    encoded["recovery_kdf"]["salt"] = "not base64!";
    encoded["version"] = 7;
    const EncryptionManifest read = encoded.get<EncryptionManifest>();
    EXPECT_EQ(read.recoveryKDF.n, -3);
    EXPECT_EQ(read.recoveryKDF.name, "argon2");
    EXPECT_EQ(read.version, 7);
}

// --- unlocking on this computer ---

TEST_F(EncryptionManifestTest, unlocking_without_a_usable_key_here_is_locked) {
    const Made made = make();
    const Made other = make();
    const std::string& id = made.manifest.storeID;

    // Another store's seal under that store's own key does not open here:
    // the store id is bound into every seal.
    EncryptionManifest copiedSeal = made.manifest;
    copiedSeal.keychainSealed = other.manifest.keychainSealed;
    // Kept aside because the next line overwrites it; the second half of the test needs it back.
    const SymmetricKey ownKEK = *kekStore->load(id);
    // Now the key does match the copied seal, so the store id is the one thing left that can make
    // it fail.
    kekStore->save(*kekStore->load(other.manifest.storeID), id);
    expectKeyError(StoreKeyError::Case::locked, [&] { copiedSeal.unlock(keyring); });
    // The store's own seal fails too, because the key it was made with has just been replaced.
    expectKeyError(StoreKeyError::Case::locked, [&] { made.manifest.unlock(keyring); });

    kekStore->remove(id);
    expectKeyError(StoreKeyError::Case::locked, [&] { made.manifest.unlock(keyring); });

    // With the right key back, the refusals below can only come from the seals.
    kekStore->save(ownKEK, id);
    std::string flipped = made.manifest.keychainSealed;
    // Picks a letter that surely differs from the present one and is still valid base64, so the
    // seal decodes and must be caught by its authentication.
    flipped[40] = flipped[40] == 'A' ? 'B' : 'A';
    // Cuts at 36 and 76 characters fall on whole groups of four, so these still decode, to 27 and
    // 57 bytes. The last entry is an intact seal, but made under the recovery key.
    const std::vector<std::string> unreadableSeals = {
        "",
        "not base64 at all",
        made.manifest.keychainSealed.substr(0, 36),
        made.manifest.keychainSealed.substr(0, 76),
        made.manifest.keychainSealed + "AAAA",
        flipped,
        made.manifest.recoverySealed,
    };
    for (const std::string& seal : unreadableSeals) {
        // Damaged where it is kept for this computer as well.
        EncryptionManifest damaged = made.manifest;
        damaged.keychainSealed = seal;
        // Unlocking also looks among the seals kept by id, so an intact one left there would open
        // the store and hide the damage.
        damaged.keychainSeals = {{EncryptionManifest::sealID(ownKEK), seal}};
        expectKeyError(StoreKeyError::Case::locked, [&] { damaged.unlock(keyring); });
    }
}

TEST_F(EncryptionManifestTest,
       the_seal_under_the_previous_key_opens_when_the_current_one_does_not) {
    const Made made = make();
    EncryptionManifest moving = made.manifest;
    moving.keychainSealedBefore = made.manifest.keychainSealed;
    moving.keychainSealed = "damaged";
    // Leaves the earlier seal as the only good one. "damaged" is not even valid base64, so an
    // unreadable first seal must not end the search.
    moving.keychainSeals.clear();
    EXPECT_EQ(moving.unlock(keyring).current, made.storeKey);
}

// --- several computers ---

TEST_F(EncryptionManifestTest, each_computer_keeps_its_seal_when_another_unlocks_with_the_words) {
    const Made made = make();
    const std::string& id = made.manifest.storeID;
    const SymmetricKey firstKEK = *kekStore->load(id);
    // A keyring with a key store of its own plays the part of another computer.
    const StoreKeyring second{std::make_shared<MemoryKEKStore>(), testing::fastScrypt};
    const StoreKeyring third{std::make_shared<MemoryKEKStore>(), testing::fastScrypt};
    // Counts the seals that do not belong to the given key: one seal is kept, and it is this
    // computer's own, so the count is 0.
    EXPECT_EQ(made.manifest.otherComputers(firstKEK), 0U);
    expectKeyError(StoreKeyError::Case::locked, [&] { made.manifest.unlock(second); });

    // Unlocking with the recovery key also saves a new computer key in the second keyring, which
    // is why that key can be loaded only after this line.
    const EncryptionManifest both = made.manifest.unlock(made.recovery, second).first;
    const SymmetricKey secondKEK = *second.kek->load(id);
    // "keychain_sealed" is the last computer's, as a program that knows
    // only that member expects; each computer's own seal is kept by its id.
    EXPECT_EQ(both.keychainSealed, both.keychainSeals.at(EncryptionManifest::sealID(secondKEK)));
    EXPECT_EQ(both.keychainSeals.at(EncryptionManifest::sealID(firstKEK)),
              made.manifest.keychainSealed);
    EXPECT_EQ(both.otherComputers(firstKEK), 1U);
    const json encoded = both;
    EXPECT_EQ(encoded["keychain_seals"].size(), 2U);
    EXPECT_EQ(encoded.get<EncryptionManifest>(), both);

    // Has to build on the manifest from the second computer. Starting from the first one again
    // would lose the second computer's seal.
    const EncryptionManifest all = both.unlock(made.recovery, third).first;
    // as_const makes the first pointer the same type as the other two, which a braced list in a
    // range loop requires.
    for (const StoreKeyring* computer : {&std::as_const(keyring), &second, &third}) {
        EXPECT_EQ(all.unlock(*computer).current, made.storeKey);
    }
    EXPECT_EQ(all.keychainSeals.size(), 3U);

    // A store last written by a program that kept one seal only: the seal
    // it held is kept under an id of its own, and its computer still opens.
    json older = made.manifest;
    older.erase("keychain_seals");
    const EncryptionManifest fromOlder =
        older.get<EncryptionManifest>().unlock(made.recovery, second).first;
    EXPECT_EQ(fromOlder.keychainSeals.size(), 2U);
    // The old seal is filed under an id that does not come from this computer's key, as that key
    // was not at hand when it was filed. Unlocking must therefore try it although the id does not
    // match.
    EXPECT_EQ(fromOlder.unlock(keyring).current, made.storeKey);
    EXPECT_EQ(fromOlder.unlock(second).current, made.storeKey);
}

TEST_F(EncryptionManifestTest, a_rotation_keeps_only_the_seal_of_the_computer_that_rotated) {
    const Made made = make();
    const std::string& id = made.manifest.storeID;
    const StoreKeyring second{std::make_shared<MemoryKEKStore>(), testing::fastScrypt};
    const EncryptionManifest both = made.manifest.unlock(made.recovery, second).first;
    // The first computer rotates; it opens with its own seal.
    const EncryptionManifest::Keys keys = both.unlock(keyring);
    auto [begun, next] = both.beginningRotation(keys, made.recovery, keyring, now);
    // Committing empties the list because the seals in it hold the key that is now retired. The
    // second computer's key is not present here, so no new seal can be made for it.
    const EncryptionManifest committed = begun.committingRotation({keys.current, next});
    EXPECT_TRUE(committed.keychainSeals.empty());
    const SymmetricKey fresh = SymmetricKey::generate();
    EncryptionManifest moved = committed.resealedForKeychain(next, fresh);
    EXPECT_EQ(moved.keychainSeals, (std::map<std::string, std::string>{
                                       {EncryptionManifest::sealID(fresh), moved.keychainSealed}}));
    // The new seal opens nothing until its key is in the key store.
    kekStore->save(fresh, id);
    // Takes away the earlier seal, so that the unlock below has to succeed with the new one.
    moved.keychainSealedBefore.reset();
    EXPECT_EQ(moved.unlock(keyring).current, next);
    // The other computer's seal held the retired key: it needs the words once.
    expectKeyError(StoreKeyError::Case::locked, [&] { moved.unlock(second); });
    // The recovery seal was renewed for the next key when the rotation began, so the same words
    // still work on the other computer.
    EXPECT_EQ(moved.unlock(made.recovery, second).second.current, next);
}

TEST_F(EncryptionManifestTest, a_seal_id_is_drawn_from_its_key_and_differs_for_every_key) {
    const SymmetricKey kek = SymmetricKey::generate();
    // The id is 32 lower-case hexadecimal digits, or 16 bytes. It must come out the same each time
    // for one key, since that is how a computer finds its own seal again.
    const std::string id = EncryptionManifest::sealID(kek);
    EXPECT_EQ(id.size(), 32U);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(EncryptionManifest::sealID(kek), id);
    EXPECT_NE(EncryptionManifest::sealID(SymmetricKey::generate()), id);
    EXPECT_NE(EncryptionManifest::sealID(keyOf(1)), EncryptionManifest::sealID(keyOf(2)));
}

TEST_F(EncryptionManifestTest, a_rotating_store_unlocks_with_both_keys_or_not_at_all) {
    Rotating state = rotating();
    const EncryptionManifest::Keys keys = state.manifest.unlock(keyring);
    EXPECT_EQ(keys.current, state.keys.current);
    EXPECT_EQ(keys.next, state.keys.next);

    EncryptionManifest damaged = state.manifest;
    damaged.rotation->keychainSealed = state.manifest.keychainSealed;
    // Changes one bit of a copy of a seal that opens. The current key can still be had, but the
    // unlock fails as a whole: returning one key alone would make the store look settled.
    damaged.rotation->keychainSealed[10] ^= 1;
    expectKeyError(StoreKeyError::Case::locked, [&] { damaged.unlock(keyring); });
}

// --- the recovery key ---

TEST_F(EncryptionManifestTest, unlocking_with_the_recovery_key_reseals_for_a_fresh_key_here) {
    Made made = make();
    // Set so that the test can see the recovery unlock clear it.
    made.manifest.keychainSealedBefore = made.manifest.keychainSealed;
    const std::string& id = made.manifest.storeID;
    kekStore->remove(id);

    const auto [resealed, keys] = made.manifest.unlock(made.recovery, keyring);
    EXPECT_EQ(keys.current, made.storeKey);
    EXPECT_FALSE(keys.next.has_value());
    EXPECT_FALSE(resealed.keychainSealedBefore.has_value());
    EXPECT_NE(resealed.keychainSealed, made.manifest.keychainSealed);
    // The recovery side is carried over untouched, so the same words keep working after this
    // computer gets a new key.
    EXPECT_EQ(resealed.recoverySealed, made.manifest.recoverySealed);
    EXPECT_EQ(resealed.recoveryKDF, made.manifest.recoveryKDF);

    EXPECT_EQ(resealed.unlock(keyring).current, made.storeKey);
    // The old seal was under a key this computer no longer keeps.
    EncryptionManifest old = made.manifest;
    // Takes the earlier seal away, so the failure is about the main seal and not about a second
    // attempt.
    old.keychainSealedBefore.reset();
    expectKeyError(StoreKeyError::Case::locked, [&] { old.unlock(keyring); });
}

TEST_F(EncryptionManifestTest, the_recovery_key_of_a_rotating_store_gives_both_keys) {
    Rotating state = rotating();
    kekStore->remove(state.manifest.storeID);
    const auto [resealed, keys] = state.manifest.unlock(state.recovery, keyring);
    EXPECT_EQ(keys.current, state.keys.current);
    EXPECT_EQ(keys.next, state.keys.next);
    // The next key has to be resealed along with the current one. Had it stayed under the lost
    // key, the unlock below would be refused, since both must open.
    EXPECT_NE(resealed.rotation->keychainSealed, state.manifest.rotation->keychainSealed);
    const EncryptionManifest::Keys reopened = resealed.unlock(keyring);
    EXPECT_EQ(reopened.next, state.keys.next);
}

TEST_F(EncryptionManifestTest, wrong_words_a_damaged_seal_or_salt_are_refused_as_the_case_says) {
    Made made = make();
    const RecoveryKey wrong = recoveryOf(9);
    expectKeyError(StoreKeyError::Case::wrongRecoveryKey,
                   [&] { made.manifest.unlock(wrong, keyring); });

    EncryptionManifest damagedSeal = made.manifest;
    // A damaged recovery seal gives the same case as wrong words, because failing to open it does
    // not tell the two apart.
    damagedSeal.recoverySealed = damagedSeal.recoverySealed.substr(0, 40);
    expectKeyError(StoreKeyError::Case::wrongRecoveryKey,
                   [&] { damagedSeal.unlock(made.recovery, keyring); });
    EXPECT_FALSE(damagedSeal.accepts(made.recovery));

    Rotating state = rotating();
    // The current key's recovery seal is intact here; the bad seal of the next key is enough to
    // refuse the whole unlock.
    state.manifest.rotation->recoverySealed = "AAAA";
    expectKeyError(StoreKeyError::Case::wrongRecoveryKey,
                   [&] { state.manifest.unlock(state.recovery, keyring); });

    // Mixes texts that are not base64, lack their padding or have it in the wrong place with two
    // that are valid but short, of 3 and 4 bytes.
    for (const std::string salt : {"not base64!", "QUJD", "QUJDRA", "QU=JD", "====", "QUJDRA=="}) {
        EncryptionManifest badSalt = made.manifest;
        badSalt.recoveryKDF.salt = salt;
        if (salt == "QUJD" || salt == "QUJDRA==") {
            // Valid base64 of another salt: it reads, and the words then fail.
            expectKeyError(StoreKeyError::Case::wrongRecoveryKey,
                           [&] { badSalt.unlock(made.recovery, keyring); });
            continue;
        }
        // A salt that cannot be decoded is reported as damage, so the user is not told that the
        // words were wrong.
        expectKeyError(StoreKeyError::Case::damagedKeys,
                       [&] { badSalt.unlock(made.recovery, keyring); });
        // For an unreadable salt accepts answers false, but for costs out of bounds it throws, as
        // the next test shows.
        EXPECT_FALSE(badSalt.accepts(made.recovery)) << salt;
    }
    // Nothing was saved by the failed attempts.
    EXPECT_EQ(made.manifest.unlock(keyring).current, made.storeKey);
}

// The costs come from a file anyone can edit: out-of-bounds values and
// products that overflow are refused before any work, whatever the path.
TEST_F(EncryptionManifestTest, recovery_costs_beyond_the_bounds_are_refused_before_deriving) {
    const Made made = make();
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // Scrypt needs n to be a power of two above 1, and r and p above 0. Its memory is 128 * n * r
    // bytes: n = 2^23 with r = 1024 asks for 2^40. With r = 2^57, 128 * r is 2^64, which wraps to
    // 0 in 64 bits, so a bound checked after multiplying would let it through.
    const std::vector<std::array<std::int64_t, 3>> costs = {
        {1, 8, 1},
        {3, 8, 1},
        {0, 8, 1},
        {-1024, 8, 1},
        {std::int64_t{1} << 24, 1, 1},
        {1024, 0, 1},
        {1024, 8, 0},
        {1024, -8, 1},
        {1024, most, 1},
        {1024, std::int64_t{1} << 57, 1},
        {1024, 8, most},
        {1024, 8, most - 1},
        {std::int64_t{1} << 23, 1024, 1},
        {std::int64_t{1} << 20, 8, 64},
        {2, 1, std::int64_t{1} << 40},
    };
    for (const auto& [n, r, p] : costs) {
        EncryptionManifest edited = made.manifest;
        edited.recoveryKDF.n = n;
        edited.recoveryKDF.r = r;
        edited.recoveryKDF.p = p;
        // The error is the one of Scrypt and not a key error, so odd costs are never mistaken for
        // wrong words.
        EXPECT_THROW(edited.unlock(made.recovery, keyring), Scrypt::Failure)
            << n << " " << r << " " << p;
        EXPECT_THROW(edited.accepts(made.recovery), Scrypt::Failure) << n << " " << r << " " << p;
        EXPECT_THROW(
            edited.beginningRotation({made.storeKey, std::nullopt}, made.recovery, keyring, now),
            Scrypt::Failure);
    }
}

TEST_F(EncryptionManifestTest, a_new_recovery_key_replaces_the_old_one_at_the_keyrings_cost) {
    Made made = make();
    // Differs from the keyring's 1024, so the check below can tell a cost taken from the keyring
    // from one copied out of the old manifest. The old words are not needed, as the caller hands
    // over the store key itself.
    made.manifest.recoveryKDF.n = 512;
    const auto [replaced, fresh] =
        made.manifest.replacingRecovery({made.storeKey, std::nullopt}, keyring);

    EXPECT_EQ(replaced.recoveryKDF.n, 1024);
    EXPECT_NE(replaced.recoveryKDF.salt, made.manifest.recoveryKDF.salt);
    // Only the recovery side is renewed; this computer goes on with the seal it has.
    EXPECT_EQ(replaced.keychainSealed, made.manifest.keychainSealed);
    EXPECT_FALSE(fresh == made.recovery);
    EXPECT_FALSE(replaced.accepts(made.recovery));
    EXPECT_TRUE(replaced.accepts(fresh));
    // The named capture is there because C++17 does not let a lambda capture a structured binding
    // directly.
    expectKeyError(StoreKeyError::Case::wrongRecoveryKey,
                   [&, &manifest = replaced] { manifest.unlock(made.recovery, keyring); });
    EXPECT_EQ(replaced.unlock(fresh, keyring).second.current, made.storeKey);
}

TEST_F(EncryptionManifestTest, a_new_recovery_key_during_a_rotation_opens_the_next_key_too) {
    Rotating state = rotating();
    // Both keys must be sealed under the new words. If only the current one were, the unlock below
    // would be refused for the next key's seal.
    const auto [replaced, fresh] = state.manifest.replacingRecovery(state.keys, keyring);
    const EncryptionManifest::Keys keys = replaced.unlock(fresh, keyring).second;
    EXPECT_EQ(keys.current, state.keys.current);
    EXPECT_EQ(keys.next, state.keys.next);
}

// --- rotation ---

TEST_F(EncryptionManifestTest, beginning_a_rotation_seals_a_new_key_both_ways) {
    Made made = make();
    const auto [started, next] =
        made.manifest.beginningRotation({made.storeKey, std::nullopt}, made.recovery, keyring, now);
    ASSERT_TRUE(started.rotation.has_value());
    // The start is kept to the whole second, which equals what is read back from the JSON text.
    EXPECT_EQ(started.rotation->startedAt, std::chrono::sys_days(std::chrono::year(2025) / 3 / 1) +
                                               std::chrono::hours(9) + std::chrono::seconds(30));
    EXPECT_FALSE(next == made.storeKey);
    // The current key's seal and the recovery settings stay as they were, so until the commit the
    // store still opens with the key its data was written under. The unchanged salt lets the same
    // words open the next key too.
    EXPECT_EQ(started.keychainSealed, made.manifest.keychainSealed);
    EXPECT_EQ(started.recoveryKDF, made.manifest.recoveryKDF);
    EXPECT_EQ(started.rotation->keychainSealed.size(), 80U);
    EXPECT_EQ(started.unlock(keyring).next, next);
}

TEST_F(EncryptionManifestTest, a_rotation_starts_only_once_with_this_keys_recovery_words_and_key) {
    Rotating state = rotating();
    // Refused as running before anything is derived: even a bad salt does not matter.
    EncryptionManifest running = state.manifest;
    // This salt would give damagedKeys if it were looked at, so getting rotationRunning proves
    // which check comes first.
    running.recoveryKDF.salt = "!";
    expectKeyError(StoreKeyError::Case::rotationRunning,
                   [&] { running.beginningRotation(state.keys, state.recovery, keyring, now); });

    Made made = make();
    const EncryptionManifest::Keys ownKeys{made.storeKey, std::nullopt};
    expectKeyError(StoreKeyError::Case::wrongRecoveryKey, [&] {
        // The words are right, but the key they open is not the one passed in. Beginning anyway
        // would tie the rotation to a key that is not this store's.
        made.manifest.beginningRotation({keyOf(5), std::nullopt}, made.recovery, keyring, now);
    });
    expectKeyError(StoreKeyError::Case::wrongRecoveryKey,
                   [&] { made.manifest.beginningRotation(ownKeys, recoveryOf(3), keyring, now); });
    EncryptionManifest badSalt = made.manifest;
    badSalt.recoveryKDF.salt = "!";
    expectKeyError(StoreKeyError::Case::damagedKeys,
                   [&] { badSalt.beginningRotation(ownKeys, made.recovery, keyring, now); });

    // Beginning must seal the new key under this computer's key, so it cannot go on without one.
    // The removal comes last so that the refusals above are not caused by it.
    kekStore->remove(made.manifest.storeID);
    expectKeyError(StoreKeyError::Case::locked,
                   [&] { made.manifest.beginningRotation(ownKeys, made.recovery, keyring, now); });
}

TEST_F(EncryptionManifestTest, committing_makes_the_next_key_current_and_retires_the_old_one) {
    Rotating state = rotating();
    // Committing needs no keyring: the seals made at the beginning simply move into the main
    // members. Only the retired key is sealed anew, under the next key.
    const EncryptionManifest committed = state.manifest.committingRotation(state.keys);

    EXPECT_FALSE(committed.rotation.has_value());
    EXPECT_EQ(committed.keychainSealed, state.manifest.rotation->keychainSealed);
    EXPECT_EQ(committed.recoverySealed, state.manifest.rotation->recoverySealed);
    // The same seal is kept as the earlier one too. If the main seal is then remade for a fresh
    // computer key, this one still opens under the present key.
    EXPECT_EQ(committed.keychainSealedBefore, state.manifest.rotation->keychainSealed);
    EXPECT_EQ(committed.recoveryKDF, state.manifest.recoveryKDF);
    EXPECT_EQ(committed.storeID, state.manifest.storeID);

    EXPECT_EQ(committed.unlock(keyring).current, *state.keys.next);
    EXPECT_EQ(committed.unlock(state.recovery, keyring).second.current, *state.keys.next);
    const std::vector<SymmetricKey> retired = committed.retiredKeys(*state.keys.next);
    ASSERT_EQ(retired.size(), 1U);
    EXPECT_EQ(retired[0], state.keys.current);

    // Without a rotation in the manifest there is nothing to commit, and in the next check the
    // rotation exists but its key was not passed in. Both give damagedKeys.
    const EncryptionManifest::Keys settled{*state.keys.next, std::nullopt};
    expectKeyError(StoreKeyError::Case::damagedKeys,
                   [&] { committed.committingRotation(settled); });
    expectKeyError(StoreKeyError::Case::damagedKeys, [&] {
        state.manifest.committingRotation({state.keys.current, std::nullopt});
    });
}

TEST_F(EncryptionManifestTest, after_two_rotations_both_former_keys_open_with_the_current_one) {
    Rotating state = rotating();
    const SymmetricKey first = state.keys.current;
    const SymmetricKey second = *state.keys.next;
    EncryptionManifest committed = state.manifest.committingRotation(state.keys);
    committed.keychainSealedBefore.reset();

    auto [again, third] = committed.beginningRotation({second, std::nullopt}, state.recovery,
                                                      keyring, now + std::chrono::hours(1));
    // The first commit sealed the first key under the second. This one must open that entry and
    // seal it again under the third, as the caller below passes the third key alone.
    const EncryptionManifest twice = again.committingRotation({second, third});

    const std::vector<SymmetricKey> retired = twice.retiredKeys(third);
    ASSERT_EQ(retired.size(), 2U);
    // The most recently retired key comes first.
    EXPECT_EQ(retired[0], second);
    EXPECT_EQ(retired[1], first);
}

TEST_F(EncryptionManifestTest, retired_keys_need_every_entry_to_open_under_their_own_label) {
    Rotating state = rotating();
    const EncryptionManifest committed = state.manifest.committingRotation(state.keys);
    const SymmetricKey& current = *state.keys.next;

    EncryptionManifest none = committed;
    // An absent list and an empty one both mean that no key was retired, which is not an error.
    none.retired.reset();
    EXPECT_TRUE(none.retiredKeys(current).empty());
    none.retired = std::vector<std::string>{};
    EXPECT_TRUE(none.retiredKeys(current).empty());

    // The labels keep the two kinds of seal apart: a store-key seal under the
    // right key is no retired entry, and a retired entry is no store-key seal.
    const std::string& id = committed.storeID;
    const SymmetricKey kek = *kekStore->load(id);
    EncryptionManifest storeSealAsRetired = committed;
    storeSealAsRetired.retired = std::vector<std::string>{committed.keychainSealed};
    // Passes the computer's key, which is the one that seal was made with, so the label is all
    // that is left to refuse it.
    expectKeyError(StoreKeyError::Case::damagedKeys, [&] { storeSealAsRetired.retiredKeys(kek); });
    EncryptionManifest retiredAsStoreSeal = committed;
    retiredAsStoreSeal.keychainSealed = committed.retired->front();
    retiredAsStoreSeal.keychainSealedBefore.reset();
    // Retired entries are sealed under the current store key, so that key is saved as the
    // computer's. The key then fits, and again only the label can cause the refusal.
    kekStore->save(current, id);
    expectKeyError(StoreKeyError::Case::locked, [&] { retiredAsStoreSeal.unlock(keyring); });

    // One text that is not base64, one that decodes to just 3 bytes, and one whole seal made under
    // another key.
    const std::vector<std::string> badEntries = {"%%%", "QUJD", committed.recoverySealed};
    for (const std::string& entry : badEntries) {
        EncryptionManifest damaged = committed;
        // Added behind an entry that opens, so the call must refuse the list as a whole and not
        // return the keys it could read.
        damaged.retired->push_back(entry);
        expectKeyError(StoreKeyError::Case::damagedKeys, [&] { damaged.retiredKeys(current); });
        expectKeyError(StoreKeyError::Case::damagedKeys, [&] {
            damaged.committingRotation({current, keyOf(4)});
        });
    }
}

TEST_F(EncryptionManifestTest, no_operation_changes_the_value_it_is_called_on) {
    Rotating state = rotating();
    const EncryptionManifest before = state.manifest;
    state.manifest.unlock(keyring);
    // This call saves a fresh computer key, after which the old manifest's seal no longer opens
    // here; that is why the unlock by keyring comes before it. What must stay the same is the
    // manifest, not the key store.
    state.manifest.unlock(state.recovery, keyring);
    state.manifest.accepts(state.recovery);
    state.manifest.replacingRecovery(state.keys, keyring);
    state.manifest.committingRotation(state.keys);
    EXPECT_EQ(state.manifest, before);
}

} // namespace encryption_manifest_test
} // namespace rz
