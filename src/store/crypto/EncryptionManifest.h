#pragma once

#include "core/Instant.h"
#include "kdf/Scrypt.h"
#include "store/crypto/RecoveryKey.h"
#include "store/crypto/StoreKeyring.h"
#include "store/crypto/SymmetricKey.h"

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace rz {

// The "encryption" object of a store's manifest.json: the store id and the
// one store key sealed under this computer's key-encryption key and under
// the recovery words' key, the recovery derivation's cost and salt, a
// running key rotation and the former store keys. Every operation returns a
// new value and leaves this one as it was; none writes a file, and only
// those that say so touch the keyring's key store.
//
// A store opened on several computers keeps one seal of the store key per
// computer ("keychain_seals"), each under that computer's key-encryption key
// and named by an id drawn from that key, so that unlocking with the
// recovery words on one computer does not lock the others out.
// "keychain_sealed" stays the seal of the computer that unlocked last, for
// programs that know no other.
//
// A seal is AES-256-GCM of a 32-byte key with a fresh 12-byte nonce and the
// associated data label + store id, stored as base64 of nonce, ciphertext
// and tag (80 characters). The store id in the associated data keeps a seal
// from opening in any other store.
struct EncryptionManifest {
    // How the recovery key-encryption key is derived: scrypt with these
    // costs over the recovery words, with the base64 salt.
    struct KDF {
        std::string name;
        std::int64_t n = 0;
        std::int64_t r = 0;
        std::int64_t p = 0;
        std::string salt;

        bool operator==(const KDF&) const = default;
    };

    // A store-key rotation under way: the next store key sealed both ways.
    struct Rotation {
        std::string keychainSealed;
        std::string recoverySealed;
        Instant startedAt;

        bool operator==(const Rotation&) const = default;
    };

    // The unwrapped store keys, in memory only: the key in use and, while a
    // rotation runs, the next one.
    struct Keys {
        SymmetricKey current;
        std::optional<SymmetricKey> next;
    };

    std::int64_t version = 1;
    std::string storeID;
    std::string keychainSealed;
    std::string recoverySealed;
    KDF recoveryKDF;
    std::optional<std::string> vault;
    std::optional<Rotation> rotation;
    std::optional<std::string> keychainSealedBefore;
    std::optional<std::vector<std::string>> retired;
    // Each computer's seal of the current store key, by `sealID` of that
    // computer's key-encryption key. Empty: written as absent.
    std::map<std::string, std::string> keychainSeals;

    bool operator==(const EncryptionManifest&) const = default;

    // The id a computer's seal goes by: 32 hexadecimal digits derived from
    // its key-encryption key, which they do not reveal. A new key-encryption
    // key has a new id.
    static std::string sealID(const SymmetricKey& kek);

    // The seals kept for other computers than the one whose key-encryption
    // key is `kek`.
    std::size_t otherComputers(const SymmetricKey& kek) const;

    // A new store's section, its store key and its recovery key. Saves the
    // new key-encryption key through the keyring as its last step; nothing
    // is returned when that fails.
    static std::tuple<EncryptionManifest, SymmetricKey, RecoveryKey>
    create(const StoreKeyring& keyring);

    // The everyday opening on this computer: the key-encryption key from the
    // keyring opens this computer's own seal, else the current seal, the
    // seal under the previous key while a move to a new one is unfinished,
    // or any other computer's seal, and the rotation's seal when one runs. Throws
    // StoreKeyError::locked when there is no key or it opens nothing; passes on the key store's
    // errors.
    Keys unlock(const StoreKeyring& keyring) const;

    // Opens the store with its recovery words and reseals it for a fresh
    // key-encryption key, which it saves through the keyring before returning.
    // Every other computer's seal is kept, so they open as before.
    // Throws StoreKeyError::damagedKeys for an unreadable salt,
    // wrongRecoveryKey when the words open nothing, Scrypt::Failure for
    // costs out of bounds, and the key store's errors.
    std::pair<EncryptionManifest, Keys> unlock(const RecoveryKey& recovery,
                                               const StoreKeyring& keyring) const;

    // Whether the words open the current recovery seal. Throws only
    // Scrypt::Failure, for costs out of bounds.
    bool accepts(const RecoveryKey& recovery) const;

    // The section sealed for a new recovery key, at the keyring's cost and
    // with a new salt, and that key. Saves nothing.
    std::pair<EncryptionManifest, RecoveryKey> replacingRecovery(const Keys& keys,
                                                                 const StoreKeyring& keyring) const;

    // Starts a rotation: a new store key sealed under this computer's key and
    // under the same recovery key, which must be the recovery key of
    // `keys.current`. Throws StoreKeyError::rotationRunning, damagedKeys,
    // wrongRecoveryKey or locked; passes on the key store's errors.
    std::pair<EncryptionManifest, SymmetricKey> beginningRotation(const Keys& keys,
                                                                  const RecoveryKey& recovery,
                                                                  const StoreKeyring& keyring,
                                                                  Instant now) const;

    // Makes the next key the current one; the key being retired and every
    // key retired before it are sealed under the new one, newest first. The
    // other computers' seals hold the key being retired and are dropped:
    // those computers need the recovery words once.
    // Throws StoreKeyError::damagedKeys when there is no rotation or no next
    // key, or when a retired key does not open.
    EncryptionManifest committingRotation(const Keys& keys) const;

    // This section with `storeKey` sealed anew under the key-encryption key
    // `kek` as its "keychain_sealed" and as this computer's only seal, for a
    // move to a fresh key. Saves nothing.
    EncryptionManifest resealedForKeychain(const SymmetricKey& storeKey,
                                           const SymmetricKey& kek) const;

    // The former store keys, in stored order, opened with the current key.
    // Throws StoreKeyError::damagedKeys when any entry does not open.
    std::vector<SymmetricKey> retiredKeys(const SymmetricKey& current) const;
};

// The JSON object of the section, keys as in manifest.json. Reading throws
// DataCorrupted for a missing required member or a value of the wrong JSON
// type; unknown members are ignored and values are not validated.
void to_json(nlohmann::json& object, const EncryptionManifest& manifest);
void from_json(const nlohmann::json& object, EncryptionManifest& manifest);

} // namespace rz
