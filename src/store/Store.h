#pragma once

#include "core/Instant.h"
#include "records/Connection.h"
#include "records/Database.h"
#include "records/EntityRecord.h"
#include "store/Profile.h"
#include "store/StoreError.h"
#include "store/StoreManifest.h"
#include "store/ThisComputer.h"
#include "store/crypto/EncryptionManifest.h"
#include "store/crypto/FileCipher.h"
#include "store/crypto/RecoveryKey.h"
#include "store/crypto/StoreKeyError.h"
#include "store/crypto/StoreKeyring.h"
#include "store/crypto/SymmetricKey.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz {

// An original as stored: its store path and its plain content's digest and size.
struct StoredOriginal {
    std::string path;
    std::string sha256;
    std::int64_t bytes = 0;
    bool operator==(const StoredOriginal&) const = default;
};

// The open handle on a store folder (or on a database in memory), shared by
// every thread that uses the store.
class Store {
public:
    using Manifest = StoreManifest;

    // The loaded store keys and the key database connections are keyed with.
    struct KeyState {
        mutable std::mutex lock;
        std::optional<EncryptionManifest::Keys> keys;
        std::optional<SymmetricKey> vaultKey;
        // Held by a key rotation for its whole run.
        std::mutex rotating;

        // `next` during a rotation, else `current`; absent without keys.
        std::optional<SymmetricKey> target() const;
    };

    struct ActiveEntity {
        mutable std::mutex lock;
        std::optional<std::string> id;
    };

    static constexpr std::int64_t formatVersion = 3;
    static constexpr std::array<std::string_view, 9> folders{
        "originals", "derived", "rates",          "signatures", "presets",
        "trash",     "exports", "exports/outbox", "log"};
    static constexpr std::array<std::string_view, 5> sealedFolders{
        "originals", "derived", "signatures", "presets", "trash"};
    static constexpr std::string_view madeOnSetting = "store.made_on_mac";
    // The page cache of each database connection, in KiB. A page read from
    // the file costs the codec its authentication and decryption, so a cache
    // larger than SQLite's default 2,000 KiB pays most in an encrypted store
    // (bench/page_codec_bench measures it).
    static constexpr int pageCacheKiB = 32768;
    // The page cache of the one reader the search reads on: a search walks
    // the index's lists of its words and reads its hits' rows, pages that
    // the next search of the same words needs again and that other reads
    // would push out of a shared-size cache.
    static constexpr int searchPageCacheKiB = 65536;

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A store whose database lives in memory: no folder, no keys.
    static std::shared_ptr<Store> inMemory();

    // The points the making of a new store passes, in order, told to the
    // creation observer as each is reached (tests stop the process at each
    // one). Until manifest.json is written a stop leaves no store: the next
    // open clears what is there and makes a new one. From then on it leaves
    // the store, which the next open finishes, with new recovery words since
    // the first ones were never shown.
    enum class CreationStep {
        keysMade,        // the new keys exist in memory only
        vaultStarted,    // the database exists under its temporary name, not yet migrated
        vaultMade,       // the database is migrated and closed, still under its temporary name
        creationMarked,  // the creation marker holds the new manifest; no key is saved
        keySaved,        // the key-encryption key is saved; manifest.json is not written
        manifestWritten, // manifest.json is written; the database has its temporary name
        vaultInPlace,    // the database has its own name; the opening goes on
        opened,          // the store is open; the creation marker is not yet removed
    };
    using CreationObserver = std::function<void(CreationStep)>;
    // Names in the store folder while a new store is made.
    static constexpr std::string_view creatingVault = "vault.sqlite.creating";
    static constexpr std::string_view creationMarker = "manifest.json.creating";
    // What a database found without a manifest is renamed to, followed by the
    // time ("20250301T093000Z") and, when that name is taken, "-2", "-3"...
    static constexpr std::string_view setAsideVaultPrefix = "vault.sqlite.set-aside-";

    // Opens the store at `folder`, making a new encrypted store when the
    // folder holds no manifest.json (a database already there without one is
    // set aside first). Throws StoreError, StoreKeyError, the database's and
    // the file system's errors.
    static std::shared_ptr<Store> open(const std::filesystem::path& folder,
                                       const StoreKeyring& keyring, const ThisComputer& computer,
                                       Instant now, const CreationObserver& observer = {});
    // Opens an encrypted store with its recovery words and gives this
    // computer a fresh key-encryption key. When the keyring cannot keep that
    // key the store still opens, with the key in memory for this session only,
    // and keyringFailure() tells why.
    static std::shared_ptr<Store> unlock(const std::filesystem::path& folder,
                                         const RecoveryKey& recovery, const StoreKeyring& keyring,
                                         const ThisComputer& computer, Instant now);
    // Removes this store's key-encryption key from this computer. Never fails.
    static void forgetKey(const std::filesystem::path& folder, const StoreKeyring& keyring);
    // Seals the store key under new recovery words and returns them.
    RecoveryKey replaceRecoveryKey(const StoreKeyring& keyring);

    static void writeManifest(const Manifest& manifest, const std::filesystem::path& file);
    // The raw database key text x'…' (64 upper-case hexadecimal digits) of a
    // store key. The caller wipes it.
    static std::string rawVaultKey(const SymmetricKey& storeKey);

    Database& writer() { return *writer_; }
    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    KeyState& keys() { return *keys_; }
    const std::optional<RecoveryKey>& createdRecoveryKey() const { return createdRecoveryKey_; }
    // Set when an unlock with the recovery words could not save this
    // computer's new key-encryption key: the keys then live only in memory.
    const std::optional<StoreKeyError>& keyringFailure() const { return keyringFailure_; }
    // The building folders of bundle builds cut short that this open found
    // and removed (store-relative paths): their parts held originals in the
    // clear, which the person is told once.
    const std::vector<std::string>& unfinishedBundlesRemoved() const {
        return unfinishedBundlesRemoved_;
    }
    std::string storeID() const;
    bool isEncrypted() const;
    std::optional<FileCipher> cipher() const;

    // Settings: a business's own value, else the store-wide one.
    static std::optional<std::string> setting(std::string_view key,
                                              const std::optional<std::string>& entityId,
                                              Connection& connection);
    static void setSetting(std::string_view key, std::string_view valueJSON,
                           const std::optional<std::string>& entityId, Instant at,
                           Connection& connection);
    std::optional<EntityRecord> activeEntity(Connection& connection) const;
    void setActiveEntity(std::optional<std::string> id);
    std::optional<std::string> activeEntityID() const;

    // Merges each search index into one segment. Many small writes leave an
    // index in many segments, each of which a query reads, so a common word
    // costs about twice as much before this; call it after large changes (a
    // restore, a rebuild, a large intake, a business deleted) or when the
    // application is idle. One write, whose cost grows with the index (a few
    // seconds at 100,000 documents). False when it could not run (the
    // database busy or full, say), which is logged: the index is then as it
    // was, whole, and queries only slower. Never throws.
    bool optimizeSearchIndex() noexcept;

    // Files by store path: relative, "/" between parts, no "..", "." or empty
    // part, no NUL; anything else throws OriginalsError::invalidPath.
    void writeFile(std::span<const std::uint8_t> content, std::string_view path);
    std::vector<std::uint8_t> readFile(std::string_view path) const;
    // The same content put into `into` when it is exactly that long, and
    // then nothing is returned; otherwise the content as readFile() gives
    // it. Throws as readFile() does; on a failure `into` may hold part of it.
    std::optional<std::vector<std::uint8_t>> readFileInto(std::string_view path,
                                                          std::span<std::uint8_t> into) const;
    // The extension is lower-cased and stripped of dots; one that is not 1 to
    // 10 letters and digits is stored as "bin".
    StoredOriginal saveOriginal(std::span<const std::uint8_t> content,
                                std::string_view fileExtension, int receivedYear,
                                std::string_view id);
    std::string sha256(std::string_view path) const;
    std::filesystem::path url(std::string_view path) const;
    bool fileExists(std::string_view path) const;
    // Throws OriginalsError::invalidPath for a path that could leave the folder.
    static void checkStorePath(std::string_view path);

    // This computer's key and profile.
    const std::string& computerKey() const { return computer_.key; }
    Profile profile() const;
    std::optional<std::string> madeOn();
    bool madeOnThisComputer();
    void recordMadeOn(std::string_view computerKey, Instant at);
    void setProfile(const Profile& profile);
    void changeProfile(const Profile& profile, const RecoveryKey& recovery);

    // The first-run assistant's mark.
    void markOnboarded(const std::vector<std::string>& skipped, Instant at);
    bool isOnboarded() const;

    // Re-sealing.
    using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;
    static std::vector<std::string> sealedFiles(const std::filesystem::path& folder);
    // Returns false when `progress` asked to stop. A file is journaled and
    // counted only once it is re-sealed or found to need nothing.
    bool resealPass(const FileCipher& cipher, const std::set<std::string>& skipping,
                    std::FILE* journal, std::int64_t& resealed, const Progress& progress);
    // Exchanges the file with new bytes; false when the file was left as it
    // was (it vanished, or neither exchange nor rename worked).
    static bool swapIn(std::span<const std::uint8_t> bytes, const std::filesystem::path& file);
    static bool same(const SymmetricKey& a, const SymmetricKey& b);
    std::vector<SymmetricKey> retiredKeys() const;
    std::int64_t resealFiles(const std::vector<SymmetricKey>& olderKeys);
    std::int64_t resealFilesUnderRetiredKeys();
    // A file from a backup as (plain content, bytes to store): bytes under the
    // store's key are kept, bytes under an older or retired key are sealed
    // again. Throws FileCipher::Failure for plain or foreign bytes.
    std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>>
    adoptingBackupFile(std::span<const std::uint8_t> bytes) const;

    // Re-keys the database to `storeKey`'s database key. Reads and writes
    // wait while the file is replaced; the connections then open again under
    // the new key. On failure the old key stays and the store keeps working.
    // Does nothing for a plain database or one already under that key.
    void rekeyVault(const SymmetricKey& storeKey);

    // The points a key rotation passes, in order, told to the rotation
    // observer as each is reached (tests stop the process at each one).
    enum class RotationStep {
        beginningSealed,  // the next key is sealed; the manifest is not yet written
        begun,            // the manifest holding the rotation is written
        vaultCopied,      // the database's copy under the next key is written
        vaultExchanged,   // the copy has taken the database's name
        vaultRekeyed,     // the connections are keyed with the next key
        committedWritten, // the committed manifest is written; the new key-encryption key is not
                          // saved
        keychainKeySaved, // the new key-encryption key is saved
        moved,            // the seal under the former key-encryption key is gone from the manifest
        committed,        // the keys in memory are the new ones; the journal is still there
    };
    using RotationObserver = std::function<void(RotationStep)>;
    // Set before a rotation runs.
    void observeKeyRotation(RotationObserver observer);

    // Key rotation: beginning it with the recovery words, then running it to
    // its commit, in one run or several after stops and crashes.
    static constexpr std::string_view rotationJournal = "key-rotation.journal";
    bool keyRotationPending() const;
    bool canRotateKey() const;
    // Throws StoreKeyError (notRotatable, rotationRunning and those of
    // EncryptionManifest::beginningRotation) and the manifest's read and
    // write errors; nothing changes on an error.
    void beginKeyRotation(const RecoveryKey& recovery, const StoreKeyring& keyring, Instant now);
    // True once no rotation is pending; false when `progress` asked to stop.
    // Whatever was done before an error stays done for the next run.
    bool continueKeyRotation(const StoreKeyring& keyring, const Progress& progress);
    // How many other computers' seals the commit of a rotation run through
    // this handle dropped: those computers need the recovery words once.
    std::size_t sealsDroppedByRotation() const { return sealsDroppedByRotation_; }
    // Seals the store key under a fresh key-encryption key: the manifest is
    // written with the seals under both keys, the fresh key saved, and the
    // manifest written again without the former one. Does nothing without an
    // encryption section. Throws the manifest's write errors and the key
    // store's errors.
    static void moveToNewKeychainKey(Manifest& manifest, const SymmetricKey& storeKey,
                                     const std::filesystem::path& manifestFile,
                                     const StoreKeyring& keyring,
                                     const RotationObserver& observer = {});

private:
    Store() = default;
    static std::shared_ptr<Store> openLoaded(const std::filesystem::path& folder,
                                             const StoreKeyring& keyring,
                                             const ThisComputer& computer, Instant now,
                                             std::optional<EncryptionManifest::Keys> givenKeys,
                                             const CreationObserver& observer);
    // A new store made up to its database in place, manifest.json written.
    struct Creation {
        Manifest manifest;
        EncryptionManifest::Keys keys;
        RecoveryKey recovery;
    };
    static Creation create(const std::filesystem::path& folder, const StoreKeyring& keyring,
                           Instant now, const CreationObserver& observer);
    // Beside a manifest: whether a creation of this store was cut short, in
    // which case its database is put in place if it is not yet.
    static bool resumeCreation(const std::filesystem::path& folder, const Manifest& manifest);
    static void endCreation(const std::filesystem::path& folder);
    static std::unique_ptr<Database>
    openVault(const std::filesystem::path& path, const std::shared_ptr<KeyState>& keys,
              const std::vector<std::optional<SymmetricKey>>& candidates);
    static DatabaseConfiguration configuration(const std::filesystem::path& path,
                                               const std::shared_ptr<KeyState>& keys);
    std::filesystem::path checkedURL(std::string_view path) const;

    std::unique_ptr<Database> writer_;
    std::optional<std::filesystem::path> folder_;
    std::shared_ptr<KeyState> keys_;
    std::optional<RecoveryKey> createdRecoveryKey_;
    ActiveEntity active_;
    ThisComputer computer_;
    std::optional<StoreKeyError> keyringFailure_;
    std::vector<std::string> unfinishedBundlesRemoved_;
    std::atomic<std::size_t> sealsDroppedByRotation_ = 0;
    RotationObserver rotationObserver_;
};

} // namespace rz
