/*
 * Opens the store's database, keys its connections and answers for settings, the active business
 * and the store's identity. A store key is never used on the database directly: a separate vault
 * key text is derived from it, and each connection is keyed with that before its first read.
 * Opening tries candidate keys in turn and leaves the one that worked in the shared key state,
 * from which connections opened later take theirs. That state and the active business each have
 * their own mutex, since threads share the handle.
 */
#include "store/Store.h"

#include "core/Log.h"
#include "records/DatabaseError.h"
#include "records/DatabaseTimestamp.h"
#include "records/Record.h"
#include "records/Schema.h"
#include "records/SearchTokenizer.h"
#include "store/Hashing.h"
#include "store/crypto/Hkdf.h"
#include "store/crypto/PageCodec.h"

#include <openssl/crypto.h>
#include <sqlite3.h>

namespace rz {

namespace {

// Both constants go into the derivation of the database key. Changing either gives another key,
// and existing encrypted databases would no longer open.
constexpr char vaultKeySalt[] = "quernhold-brine-k4";
constexpr char vaultKeyInfo[] = "vault";

// The characters of a text constant, without its terminating zero.
template <std::size_t N>
std::span<const std::uint8_t> asBytes(const char (&text)[N]) {
    return {reinterpret_cast<const std::uint8_t*>(text), N - 1};
}

// SQLite could not make or grow the shared-memory file the connections of
// a database in WAL mode keep beside it.
bool lacksSharedMemory(const DatabaseError& error) {
    // Besides the three shared-memory errors, a plain lack of space counts too, since it can stop
    // the same file from being made.
    const int code = error.extendedResultCode();
    return error.errorCase() == DatabaseError::Case::sqlite &&
           (code == SQLITE_IOERR_SHMOPEN || code == SQLITE_IOERR_SHMSIZE ||
            code == SQLITE_IOERR_SHMMAP || error.isOutOfSpace());
}

// Keys one connection from the key state's vault key, as it opens.
void keyConnection(Connection& connection, const std::shared_ptr<Store::KeyState>& keys) {
    // The key is copied under the lock and used after its release, so other threads do not wait
    // while the connection is set up.
    std::optional<SymmetricKey> vaultKey;
    {
        const std::lock_guard lock(keys->lock);
        vaultKey = keys->vaultKey;
    }
    // Without a vault key the database is plain and the connection stays as it is.
    if (!vaultKey) {
        return;
    }
    std::string keyText = Store::rawVaultKey(*vaultKey);
    try {
        // The key must be set before anything reads the database. The count at the end makes
        // SQLite read the file, so a wrong key shows here and not in some later query.
        PageCodec::key(connection.handle(), keyText);
        connection.execute("PRAGMA cipher_memory_security = ON");
        connection.execute("PRAGMA temp_store = MEMORY");
        connection.execute("SELECT count(*) FROM sqlite_master");
    } catch (...) {
        // The key text is wiped on this path too, before the error goes on to the caller.
        wipeSecretText(keyText);
        throw;
    }
    wipeSecretText(keyText);
}

} // namespace

Store::~Store() = default;

// Takes the lock itself; the mutex is not recursive, so a caller must not already hold it.
std::optional<SymmetricKey> Store::KeyState::target() const {
    const std::lock_guard guard(lock);
    if (!keys) {
        return std::nullopt;
    }
    return keys->next ? keys->next : std::optional<SymmetricKey>(keys->current);
}

// Derives 32 bytes and writes each as two digits, high half first: 0xA7 becomes "A7". With x and
// the two quotes the text has 67 characters.
std::string Store::rawVaultKey(const SymmetricKey& storeKey) {
    std::array<std::uint8_t, 32> derived{};
    deriveHkdfSha256(storeKey, asBytes(vaultKeySalt), asBytes(vaultKeyInfo), derived);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "x'";
    for (std::uint8_t byte : derived) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    text += "'";
    // Clears the binary key from the stack; the returned text is still secret.
    OPENSSL_cleanse(derived.data(), derived.size());
    return text;
}

DatabaseConfiguration Store::configuration(const std::filesystem::path& path,
                                           const std::shared_ptr<KeyState>& keys) {
    DatabaseConfiguration configuration;
    configuration.path = path.string();
    // One action on a large store sets several reads going on the worker
    // pool at once (the library, the detail pane's related documents, the
    // ledger's counts, a trust offer), each holding a reader for tens of
    // milliseconds: with fewer readers than that, the main thread's next
    // read waited for one of them to finish.
    configuration.readerCount = 6;
    bool keyed = false;
    {
        const std::lock_guard lock(keys->lock);
        keyed = keys->vaultKey.has_value();
    }
    // The codec's file system is chosen only for a keyed database, so the vault key must be in the
    // key state before this runs.
    if (keyed) {
        configuration.vfsName = PageCodec::vfsName();
    }
    configuration.prepareConnection.push_back(
        [keys](Connection& connection) { keyConnection(connection, keys); });
    configuration.prepareConnection.push_back([](Connection& connection) {
        connection.execute("PRAGMA journal_size_limit = 67108864");
        // SQLite reads a negative cache size as KiB and a positive one as a number of pages.
        connection.execute("PRAGMA cache_size = -" + std::to_string(pageCacheKiB));
        SearchTokenizer::registerOn(connection.handle());
    });
    configuration.prepareScanReader.push_back([](Connection& connection) {
        connection.execute("PRAGMA cache_size = -" + std::to_string(searchPageCacheKiB));
    });
    return configuration;
}

// Tries the candidates in order; an absent one stands for a plain database. On success the
// matching key stays in the key state. A null result means that SQLite found no readable database
// under any of them; other errors are thrown at once, without trying the rest.
std::unique_ptr<Database>
Store::openVault(const std::filesystem::path& path, const std::shared_ptr<KeyState>& keys,
                 const std::vector<std::optional<SymmetricKey>>& candidates) {
    for (const auto& candidate : candidates) {
        {
            const std::lock_guard lock(keys->lock);
            keys->vaultKey = candidate;
        }
        const auto open = [&](bool exclusive) {
            DatabaseConfiguration opening = configuration(path, keys);
            opening.exclusive = exclusive;
            auto database = std::make_unique<Database>(std::move(opening));
            // Forces a first read, so that a wrong key fails inside this attempt.
            database->read([](Connection& connection) {
                connection.execute("SELECT count(*) FROM sqlite_master");
            });
            return database;
        };
        try {
            try {
                return open(false);
            } catch (const DatabaseError& error) {
                if (!lacksSharedMemory(error)) {
                    throw;
                }
                // A disk too full for the file the connections share: the
                // store still opens, on one connection that holds it alone,
                // for reading, checking and backing up.
                Log::note("Store opened on one connection", LogField::error(error));
                return open(true);
            }
        } catch (const DatabaseError& error) {
            // Only "not a database", which is what a wrong key looks like, moves on to the next
            // candidate. The outer try also covers the single-connection attempt, so a wrong key
            // found there is handled alike.
            if (error.errorCase() != DatabaseError::Case::sqlite ||
                error.resultCode() != SQLITE_NOTADB) {
                throw;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<Store> Store::inMemory() {
    std::shared_ptr<Store> store(new Store());
    // The key state must exist before the configuration is made, which locks it. It stays empty,
    // so the database is plain.
    store->keys_ = std::make_shared<KeyState>();
    store->writer_ = std::make_unique<Database>(configuration(":memory:", store->keys_));
    Schema::migrator().migrate(*store->writer_);
    return store;
}

void Store::writeManifest(const Manifest& manifest, const std::filesystem::path& file) {
    StoreManifest::write(manifest, file);
}

// An encrypted store keeps the id in its manifest wherever its folder goes. Without one, or when
// the manifest cannot be read, the id is the first 16 hexadecimal digits of the path's hash, so it
// changes when the folder moves.
std::string Store::storeID() const {
    if (!folder_) {
        return "in-memory";
    }
    try {
        const Manifest manifest = StoreManifest::read(*folder_ / "manifest.json");
        if (manifest.encryption) {
            return manifest.encryption->storeID;
        }
    } catch (const std::exception&) {
    }
    std::string path = std::filesystem::absolute(*folder_).lexically_normal().string();
    // Makes "/data/store/" and "/data/store" give the same id; the root "/" keeps its slash.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return Hashing::sha256Hex(
               std::span(reinterpret_cast<const std::uint8_t*>(path.data()), path.size()))
        .substr(0, 16);
}

std::optional<FileCipher> Store::cipher() const {
    const std::lock_guard lock(keys_->lock);
    if (!keys_->keys) {
        return std::nullopt;
    }
    // During a rotation files may be under either key, so the cipher is built on the next key and
    // given the current one as well.
    if (keys_->keys->next) {
        return FileCipher(*keys_->keys->next, {keys_->keys->current});
    }
    return FileCipher(keys_->keys->current);
}

bool Store::isEncrypted() const {
    const std::lock_guard lock(keys_->lock);
    return keys_->keys.has_value();
}

std::optional<std::string> Store::setting(std::string_view key,
                                          const std::optional<std::string>& entityId,
                                          Connection& connection) {
    // A business without its own value falls through to the store-wide row, whose entity id is
    // NULL.
    if (entityId) {
        auto value = connection.fetchValue<std::string>(
            "SELECT value_json FROM setting WHERE key = ? AND entity_id = ?",
            {std::string(key), *entityId});
        if (value) {
            return value;
        }
    }
    return connection.fetchValue<std::string>(
        "SELECT value_json FROM setting WHERE key = ? AND entity_id IS NULL", {std::string(key)});
}

// Replaces the row by deleting and inserting. The caller's transaction should span both
// statements, or a stop between them loses the old value.
void Store::setSetting(std::string_view key, std::string_view valueJSON,
                       const std::optional<std::string>& entityId, Instant at,
                       Connection& connection) {
    const DatabaseValue scope = entityId ? DatabaseValue(*entityId) : DatabaseValue();
    // In SQL, NULL = NULL is not true, so ifnull turns both sides into empty text; otherwise a
    // store-wide row would never be deleted and duplicates would pile up.
    connection.execute(
        "DELETE FROM setting WHERE key = ? AND ifnull(entity_id, '') = ifnull(?, '')",
        {std::string(key), scope});
    connection.execute(
        "INSERT INTO setting (key, entity_id, value_json, updated_at) VALUES (?, ?, ?, ?)",
        {std::string(key), scope, std::string(valueJSON), DatabaseTimestamp::recordText(at)});
}

bool Store::optimizeSearchIndex() noexcept {
    try {
        const auto started = std::chrono::steady_clock::now();
        writer().write([](Connection& connection) {
            // FTS takes commands as inserts into the column named after the table; no document row
            // is added.
            connection.execute("INSERT INTO document_fts(document_fts) VALUES ('optimize')");
            connection.execute("INSERT INTO message_fts(message_fts) VALUES ('optimize')");
        });
        Log::note("Search index optimized", LogField::took(started));
        return true;
    } catch (const std::exception& error) {
        Log::note("Search index not optimized", LogField::error(error));
        return false;
    }
}

// The chosen business is returned even when archived, but not when deleted or missing. The
// fallback prefers businesses that are not archived, then the oldest, and does not change the
// stored choice.
std::optional<EntityRecord> Store::activeEntity(Connection& connection) const {
    if (const auto chosen = activeEntityID()) {
        auto entity = Record::fetchOne<EntityRecord>(connection, {*chosen});
        if (entity && !entity->deletedAt) {
            return entity;
        }
    }
    auto rows = Record::fetchAllFromSql<EntityRecord>(
        connection,
        "SELECT * FROM entity WHERE deleted_at IS NULL ORDER BY archived ASC, created_at ASC "
        "LIMIT 1");
    if (rows.empty()) {
        return std::nullopt;
    }
    return rows.front();
}

// The id is not checked here; activeEntity does that on each call. An absent id clears the choice.
void Store::setActiveEntity(std::optional<std::string> id) {
    const std::lock_guard lock(active_.lock);
    active_.id = std::move(id);
}

std::optional<std::string> Store::activeEntityID() const {
    const std::lock_guard lock(active_.lock);
    return active_.id;
}

} // namespace rz
