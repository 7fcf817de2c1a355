#include "records/DocumentIndex.h"
#include "records/Schema.h"
#include "store/BuildingFolder.h"
#include "store/FileBytes.h"
#include "store/Store.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace rz {

namespace {

// This computer remembers which store folders it has seen encrypted, so that
// a manifest that lost its encryption section cannot turn one into a plain
// store.
constexpr std::string_view encryptedStoresPreference = "Rizozazez.encryptedStores";

// A manifest's temporary file younger than this may be another program's
// write under way.
constexpr std::chrono::seconds leftTemporaryAge{600};

std::string standardizedFolder(const std::filesystem::path& folder) {
    std::string path = std::filesystem::absolute(folder).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool rememberedEncrypted(const ThisComputer& computer, const std::filesystem::path& folder) {
    if (!computer.preferences) {
        return false;
    }
    const auto remembered = computer.preferences->value(encryptedStoresPreference);
    return remembered && remembered->is_object() &&
           remembered->contains(standardizedFolder(folder));
}

void rememberEncrypted(const ThisComputer& computer, const std::filesystem::path& folder,
                       const std::string& storeID) {
    if (!computer.preferences) {
        return;
    }
    auto remembered =
        computer.preferences->value(encryptedStoresPreference).value_or(nlohmann::json::object());
    if (!remembered.is_object()) {
        remembered = nlohmann::json::object();
    }
    const std::string key = standardizedFolder(folder);
    if (remembered.contains(key) && remembered[key] == storeID) {
        return;
    }
    remembered[key] = storeID;
    computer.preferences->setValue(encryptedStoresPreference, std::move(remembered));
}

// Lets an unlock with the recovery words finish when the keyring cannot keep
// the fresh key-encryption key: the failure is kept for the caller instead.
class KeepingKEKStore final : public KEKStore {
public:
    explicit KeepingKEKStore(std::shared_ptr<KEKStore> inner) : inner_(std::move(inner)) {}
    std::optional<SymmetricKey> load(std::string_view storeID) override {
        return inner_->load(storeID);
    }
    void save(const SymmetricKey& key, std::string_view storeID) override {
        try {
            inner_->save(key, storeID);
        } catch (const StoreKeyError& error) {
            failure = error;
        }
    }
    void remove(std::string_view storeID) noexcept override { inner_->remove(storeID); }
    std::optional<StoreKeyError> failure;

private:
    std::shared_ptr<KEKStore> inner_;
};

// The index rows a store had before were moved under their documents'
// rowids, which cannot bring back the text of a row another document's had
// replaced: that takes the documents' stored texts, read once by whoever
// opened the store (a store without documents has nothing to read).
void askForSearchRebuild(Store& store, Instant now) {
    store.writer().write([&](Connection& connection) {
        if (connection.fetchValue<std::int64_t>("SELECT EXISTS (SELECT 1 FROM document)")
                .value_or(0) != 0) {
            Store::setSetting(DocumentIndex::rebuildDueSetting, "true", std::nullopt, now,
                              connection);
        }
    });
}

} // namespace

std::shared_ptr<Store> Store::open(const std::filesystem::path& folder, const StoreKeyring& keyring,
                                   const ThisComputer& computer, Instant now,
                                   const CreationObserver& observer) {
    return openLoaded(folder, keyring, computer, now, std::nullopt, observer);
}

std::shared_ptr<Store> Store::openLoaded(const std::filesystem::path& folder,
                                         const StoreKeyring& keyring, const ThisComputer& computer,
                                         Instant now,
                                         std::optional<EncryptionManifest::Keys> givenKeys,
                                         const CreationObserver& observer) {
    const bool keysFromRecovery = givenKeys.has_value();
    std::filesystem::create_directories(folder);
    const std::filesystem::path manifestFile = folder / "manifest.json";
    std::optional<Manifest> old;
    std::optional<RecoveryKey> createdRecovery;
    // Set while this open makes the store, or finishes making it.
    bool creating = false;
    if (somethingAt(manifestFile)) {
        try {
            old = StoreManifest::read(manifestFile);
        } catch (const std::exception&) {
            throw StoreError::unreadableManifest();
        }
        if (old->formatVersion > formatVersion) {
            throw StoreError::newerStore(old->formatVersion, formatVersion);
        }
        if (!old->encryption && rememberedEncrypted(computer, folder)) {
            throw StoreError::unreadableManifest();
        }
        creating = resumeCreation(folder, *old);
    } else {
        // The new store is made whole up to its manifest and database; from
        // there it opens as any store does.
        Creation made = create(folder, keyring, now, observer);
        old = std::move(made.manifest);
        givenKeys = std::move(made.keys);
        createdRecovery = std::move(made.recovery);
        creating = true;
    }

    // A bundle build cut short left its parts, originals in the clear, in
    // its building folder; no one will finish them. Gone before the keys are
    // even asked for, so a store that stays locked keeps none either.
    std::vector<std::string> unfinishedBundles = BuildingFolder::removeUnfinished(folder);
    StoreManifest::removeLeftTemporaries(manifestFile, leftTemporaryAge);

    std::optional<EncryptionManifest> section;
    std::optional<EncryptionManifest::Keys> keys;
    if (old->encryption) {
        section = old->encryption;
        keys = givenKeys ? std::move(givenKeys) : section->unlock(keyring);
    }
    auto keyState = std::make_shared<KeyState>();
    keyState->keys = keys;

    for (std::string_view name : folders) {
        std::filesystem::create_directories(folder / name);
    }

    const std::filesystem::path vault = folder / "vault.sqlite";
    std::unique_ptr<Database> database;
    std::vector<SymmetricKey> retired;
    bool openedWithRetired = false;
    if (section && section->vault == "sqlcipher4" && keys) {
        std::vector<std::optional<SymmetricKey>> candidates{keys->current};
        if (keys->next) {
            candidates.emplace_back(*keys->next);
        }
        database = openVault(vault, keyState, candidates);
        if (!database) {
            try {
                retired = section->retiredKeys(keys->current);
            } catch (const std::exception&) {
                retired.clear();
            }
            database = openVault(vault, keyState, {retired.begin(), retired.end()});
            if (!database) {
                // The manifest gave up the store's keys, so the key is not
                // what is missing: the database file no longer opens under
                // any of them.
                throw StoreError::vaultDamaged();
            }
            openedWithRetired = true;
        }
    } else {
        database = openVault(vault, keyState, {std::nullopt});
        if (!database) {
            throw StoreError::vaultUnreadable();
        }
    }

    std::shared_ptr<Store> store(new Store());
    store->writer_ = std::move(database);
    store->folder_ = folder;
    store->keys_ = keyState;
    store->computer_ = computer;
    const auto applied = Schema::migrator().migrate(*store->writer_);
    if (std::find(applied.begin(), applied.end(), Schema::documentIndexRekeying) != applied.end()) {
        askForSearchRebuild(*store, now);
    }

    if (openedWithRetired) {
        store->rekeyVault(*keyState->target());
        store->resealFiles(retired);
    }

    // Re-read under the writers' lock: a change another writer made since
    // step one (a profile, a rotation's seals) is kept, not overwritten.
    const Manifest manifest = StoreManifest::update(manifestFile, [&](StoreManifest& current) {
        current.formatVersion = formatVersion;
        // An earlier move to a new key-encryption key did not finish. Not
        // when the keys came with the recovery words: that unlock has just
        // sealed the key for this computer, or its keyring refused.
        if (current.encryption && current.encryption->keychainSealedBefore && keys &&
            !keysFromRecovery) {
            moveToNewKeychainKey(current, keys->current, manifestFile, keyring);
        }
    });
    if (section) {
        rememberEncrypted(computer, folder, section->storeID);
    }

    if (!manifest.bundle && !store->madeOn()) {
        bool listedAsAccountant = false;
        if (old && old->profiles) {
            const auto entry = old->profiles->find(computer.key);
            listedAsAccountant = entry != old->profiles->end() &&
                                 entry->second.rfind(Profile::accountantPrefix, 0) == 0;
        }
        if (!listedAsAccountant) {
            store->recordMadeOn(computer.key, now);
        }
    }

    if (creating) {
        // A making of this store was cut short after its manifest was
        // written: the words made with it were never shown, so new ones are.
        if (!createdRecovery) {
            createdRecovery = store->replaceRecoveryKey(keyring);
        }
        if (observer) {
            observer(CreationStep::opened);
        }
        endCreation(folder);
    }
    store->createdRecoveryKey_ = std::move(createdRecovery);
    store->unfinishedBundlesRemoved_ = std::move(unfinishedBundles);
    return store;
}

std::shared_ptr<Store> Store::unlock(const std::filesystem::path& folder,
                                     const RecoveryKey& recovery, const StoreKeyring& keyring,
                                     const ThisComputer& computer, Instant now) {
    const std::filesystem::path manifestFile = folder / "manifest.json";
    Manifest manifest;
    try {
        manifest = StoreManifest::read(manifestFile);
    } catch (const std::exception&) {
        throw StoreError::unreadableManifest();
    }
    if (!manifest.encryption) {
        return open(folder, keyring, computer, now);
    }
    auto keeping = std::make_shared<KeepingKEKStore>(keyring.kek);
    const StoreKeyring keepingKeyring{keeping, keyring.recoveryKDF};
    auto [section, keys] = manifest.encryption->unlock(recovery, keepingKeyring);
    // When the keyring could not keep the fresh key-encryption key, the
    // manifest keeps its seal under the key this computer lost, and the next
    // open asks for the words again.
    if (!keeping->failure) {
        const auto& unlocked = section; // a lambda cannot capture a structured binding in clang 14
        StoreManifest::update(manifestFile,
                              [&](StoreManifest& current) { current.encryption = unlocked; });
    }
    // The keys are in hand: the keyring is not asked again for what was just saved.
    auto store = openLoaded(folder, keyring, computer, now, std::move(keys), {});
    store->keyringFailure_ = keeping->failure;
    return store;
}

void Store::forgetKey(const std::filesystem::path& folder, const StoreKeyring& keyring) {
    try {
        const Manifest manifest = StoreManifest::read(folder / "manifest.json");
        if (manifest.encryption) {
            keyring.kek->remove(manifest.encryption->storeID);
        }
    } catch (const std::exception&) {
    }
}

RecoveryKey Store::replaceRecoveryKey(const StoreKeyring& keyring) {
    std::optional<EncryptionManifest::Keys> loaded;
    {
        const std::lock_guard lock(keys_->lock);
        loaded = keys_->keys;
    }
    if (!folder_ || !loaded) {
        throw StoreKeyError::locked();
    }
    std::optional<RecoveryKey> replacement;
    StoreManifest::update(*folder_ / "manifest.json", [&](StoreManifest& manifest) {
        if (!manifest.encryption) {
            throw StoreKeyError::locked();
        }
        auto [section, recovery] = manifest.encryption->replacingRecovery(*loaded, keyring);
        manifest.encryption = std::move(section);
        replacement = std::move(recovery);
    });
    return *replacement;
}

} // namespace rz
