#include "core/Log.h"
#include "records/DatabaseTimestamp.h"
#include "records/Schema.h"
#include "store/FileBytes.h"
#include "store/Store.h"

#include <fcntl.h>
#include <unistd.h>

namespace rz {

namespace {

namespace fs = std::filesystem;

// The database's own file and the companions SQLite keeps beside it; a
// database moves with all of them, or its last commits stay behind.
constexpr std::array<std::string_view, 4> databaseCompanions{"", "-wal", "-shm", "-journal"};

// Renames take effect across a crash only once the folder itself is on disk.
void syncCreationFolder(const fs::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

void removeDatabaseFiles(const fs::path& database) {
    for (std::string_view companion : databaseCompanions) {
        fs::remove(database.string() + std::string(companion));
    }
}

// Moves a database with its companions to a new name, the main file last: a
// stop in between leaves the main file behind, and the next move of it goes
// to the same name (the first one whose main file is not there yet).
void moveDatabase(const fs::path& from, const fs::path& to) {
    for (auto companion = databaseCompanions.rbegin(); companion != databaseCompanions.rend();
         ++companion) {
        const fs::path file = from.string() + std::string(*companion);
        if (somethingAt(file)) {
            fs::rename(file, to.string() + std::string(*companion));
        }
    }
    syncCreationFolder(to.parent_path());
}

std::string compactStamp(Instant now) {
    std::string stamp;
    for (char c : DatabaseTimestamp::recordText(now)) {
        if (c != '-' && c != ':') {
            stamp += c;
        }
    }
    return stamp;
}

// Where a database found without a manifest goes: where one was going when
// a stop came (its companions are there, its main file is not), else a new
// name with the time.
fs::path setAsideName(const fs::path& folder, Instant now) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(Store::setAsideVaultPrefix)) {
            continue;
        }
        for (std::string_view companion : databaseCompanions) {
            if (!companion.empty() && name.ends_with(companion)) {
                const fs::path main = folder / name.substr(0, name.size() - companion.size());
                if (!somethingAt(main)) {
                    return main;
                }
            }
        }
    }
    const std::string base = std::string(Store::setAsideVaultPrefix) + compactStamp(now);
    fs::path target = folder / base;
    for (int n = 2; somethingAt(target); ++n) {
        target = folder / (base + "-" + std::to_string(n));
    }
    return target;
}

// A database in the folder without a manifest may still be someone's books
// (a manifest lost or deleted by hand): it is renamed, never removed.
void setAsideVault(const fs::path& folder, Instant now) {
    const fs::path vault = folder / "vault.sqlite";
    bool found = false;
    for (std::string_view companion : databaseCompanions) {
        found = found || somethingAt(vault.string() + std::string(companion));
    }
    if (!found) {
        return;
    }
    moveDatabase(vault, setAsideName(folder, now));
    Log::note("Database without manifest set aside");
}

// Keeps the key-encryption key that a new store's key is sealed with, instead
// of saving it, so that it reaches the keyring only once the creation marker
// names the store it belongs to.
class HeldKEKStore final : public KEKStore {
public:
    std::optional<SymmetricKey> load(std::string_view) override { return std::nullopt; }
    void save(const SymmetricKey& key, std::string_view) override { held = key; }
    void remove(std::string_view) noexcept override {}
    std::optional<SymmetricKey> held;
};

void tellCreation(const Store::CreationObserver& observer, Store::CreationStep step) {
    if (observer) {
        observer(step);
    }
}

// What an earlier creation in this folder left when it stopped before its
// manifest was written: its key-encryption key, marker and temporary database
// go; a database already under the store's own name is set aside.
void clearUnfinishedCreation(const fs::path& folder, const StoreKeyring& keyring, Instant now) {
    const fs::path marker = folder / Store::creationMarker;
    if (somethingAt(marker)) {
        try {
            const StoreManifest pending = StoreManifest::read(marker);
            if (pending.encryption) {
                keyring.kek->remove(pending.encryption->storeID);
            }
        } catch (const std::exception&) {
            // A marker cut short while it was written: its key was not saved yet.
        }
        fs::remove(marker);
        Log::note("Unfinished store creation cleared");
    }
    // What StoreManifest::write leaves when a stop comes while it writes.
    StoreManifest::removeLeftTemporaries(folder / Store::creationMarker, std::chrono::seconds(0));
    removeDatabaseFiles(folder / Store::creatingVault);
    setAsideVault(folder, now);
    syncCreationFolder(folder);
}

} // namespace

Store::Creation Store::create(const fs::path& folder, const StoreKeyring& keyring, Instant now,
                              const CreationObserver& observer) {
    clearUnfinishedCreation(folder, keyring, now);

    auto held = std::make_shared<HeldKEKStore>();
    auto [section, storeKey, recovery] =
        EncryptionManifest::create(StoreKeyring{held, keyring.recoveryKDF});
    section.vault = "sqlcipher4";
    Manifest manifest;
    manifest.formatVersion = formatVersion;
    manifest.created = now;
    manifest.encryption = section;
    tellCreation(observer, CreationStep::keysMade);

    const fs::path marker = folder / creationMarker;
    const fs::path temporary = folder / creatingVault;
    bool keySaved = false;
    try {
        for (std::string_view name : folders) {
            fs::create_directories(folder / name);
        }
        // The outbox holds readable copies of sealed documents: only the user
        // may list or read it.
        fs::permissions(folder / "exports/outbox", fs::perms::owner_all, fs::perm_options::replace);
        {
            auto keyState = std::make_shared<KeyState>();
            std::unique_ptr<Database> database = openVault(temporary, keyState, {storeKey});
            if (!database) {
                throw StoreError::vaultUnreadable();
            }
            tellCreation(observer, CreationStep::vaultStarted);
            Schema::migrator().migrate(*database);
            // Everything into the database file itself, so that it moves alone.
            database->writeWithoutTransaction([](Connection& connection) {
                connection.execute("PRAGMA wal_checkpoint(TRUNCATE)");
            });
        }
        tellCreation(observer, CreationStep::vaultMade);

        // The marker names the store before its key reaches the keyring, so
        // that a stop from here on lets the next open remove that key again.
        StoreManifest::write(manifest, marker);
        tellCreation(observer, CreationStep::creationMarked);
        keyring.kek->save(*held->held, section.storeID);
        keySaved = true;
        tellCreation(observer, CreationStep::keySaved);
        writeManifest(manifest, folder / "manifest.json");
    } catch (...) {
        // No manifest: nothing of this attempt stays, its key least of all.
        if (keySaved) {
            keyring.kek->remove(section.storeID);
        }
        std::error_code ignored;
        fs::remove(marker, ignored);
        try {
            removeDatabaseFiles(temporary);
        } catch (const std::exception&) {
        }
        throw;
    }
    tellCreation(observer, CreationStep::manifestWritten);

    moveDatabase(temporary, folder / "vault.sqlite");
    tellCreation(observer, CreationStep::vaultInPlace);
    return Creation{std::move(manifest), EncryptionManifest::Keys{storeKey, std::nullopt},
                    std::move(recovery)};
}

bool Store::resumeCreation(const fs::path& folder, const Manifest& manifest) {
    const fs::path marker = folder / creationMarker;
    if (!somethingAt(marker)) {
        return false;
    }
    std::optional<StoreManifest> pending;
    try {
        pending = StoreManifest::read(marker);
    } catch (const std::exception&) {
    }
    if (!pending || !pending->encryption || !manifest.encryption ||
        pending->encryption->storeID != manifest.encryption->storeID) {
        // Not this store's: the folder's manifest is what counts.
        fs::remove(marker);
        return false;
    }
    const fs::path vault = folder / "vault.sqlite";
    if (!somethingAt(vault) && somethingAt(folder / creatingVault)) {
        moveDatabase(folder / creatingVault, vault);
    }
    Log::note("Store creation resumed");
    return true;
}

void Store::endCreation(const fs::path& folder) {
    fs::remove(folder / creationMarker);
    syncCreationFolder(folder);
}

} // namespace rz
