#include "store/Store.h"
#include "store/StoreCheckpoint.h"
#include "store/crypto/Rekey.h"

#include <cerrno>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <system_error>
#include <unicode/ustring.h>
#include <unistd.h>

namespace rz {

namespace {

void tell(const Store::RotationObserver& observer, Store::RotationStep step) {
    if (observer) {
        observer(step);
    }
}

// Overwrites a key text when the scope ends, however it ends.
class WipedText {
public:
    explicit WipedText(std::string text) : text_(std::move(text)) {}
    ~WipedText() { OPENSSL_cleanse(text_.data(), text_.size()); }
    WipedText(const WipedText&) = delete;
    WipedText& operator=(const WipedText&) = delete;
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

bool isUTF8(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<std::int32_t>(text.size()),
                  &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

// The paths the journal lists. A missing, unreadable or non-UTF-8 journal
// lists none; a torn last line matches no path.
std::set<std::string> readJournal(const std::filesystem::path& file) {
    std::set<std::string> paths;
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream) {
        return paths;
    }
    std::string text;
    char buffer[1 << 14];
    std::size_t n = 0;
    bool failed = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        text.append(buffer, n);
    }
    failed = std::ferror(stream) != 0;
    std::fclose(stream);
    if (failed || !isUTF8(text)) {
        return paths;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start) {
            paths.insert(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return paths;
}

// The rotation journal opened for appending, created empty when missing;
// closed on every way out.
class Journal {
public:
    explicit Journal(const std::filesystem::path& file) : stream_(std::fopen(file.c_str(), "ab")) {
        if (!stream_) {
            throw std::filesystem::filesystem_error(
                "cannot open the key rotation journal", file,
                std::error_code(errno, std::generic_category()));
        }
    }
    ~Journal() { close(); }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    std::FILE* get() const { return stream_; }
    void close() {
        if (stream_) {
            std::fclose(stream_);
            stream_ = nullptr;
        }
    }

private:
    std::FILE* stream_;
};

// The file's first bytes, enough for the key test of its first chunk.
std::vector<std::uint8_t> leadingBytes(const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes(FileCipher::headerSize + FileCipher::chunkSize + 16);
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream) {
        return {};
    }
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
    std::fclose(stream);
    return bytes;
}

// Whether the section is already committed for `keys`: the rotation is gone
// and the key being retired is the newest retired key under the next one.
bool alreadyCommitted(const EncryptionManifest& section, const EncryptionManifest::Keys& keys) {
    if (section.rotation || !keys.next) {
        return false;
    }
    try {
        const std::vector<SymmetricKey> retired = section.retiredKeys(*keys.next);
        return !retired.empty() && Store::same(retired.front(), keys.current);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

void Store::observeKeyRotation(RotationObserver observer) {
    rotationObserver_ = std::move(observer);
}

void Store::rekeyVault(const SymmetricKey& storeKey) {
    const std::filesystem::path vault = writer_->path();
    bool keyed = false;
    bool already = false;
    {
        const std::lock_guard lock(keys_->lock);
        keyed = keys_->vaultKey.has_value();
        already = keyed && same(*keys_->vaultKey, storeKey);
    }
    if (!keyed) {
        return;
    }
    if (already) {
        // A re-keying killed after its exchange left the old database beside
        // this one.
        removeRekeyCopy(vault);
        return;
    }
    writer_->reopenAround([&] {
        std::optional<SymmetricKey> from;
        {
            const std::lock_guard lock(keys_->lock);
            from = keys_->vaultKey;
        }
        if (!from || same(*from, storeKey)) {
            return;
        }
        const WipedText oldText(rawVaultKey(*from));
        const WipedText newText(rawVaultKey(storeKey));
        bool copied = false;
        try {
            rekeyDatabase(vault, oldText.text(), newText.text(), CipherCompatibility::sqlcipher4,
                          [&](RekeyStep step) {
                              if (step == RekeyStep::copied) {
                                  copied = true;
                                  tell(rotationObserver_, RotationStep::vaultCopied);
                              } else if (step == RekeyStep::exchanged) {
                                  tell(rotationObserver_, RotationStep::vaultExchanged);
                              }
                          });
        } catch (...) {
            // A failure once the copy exists may come after the exchange: the
            // connections must open again under whichever key the file has.
            if (copied && !opensUnderKey(vault, oldText.text()) &&
                opensUnderKey(vault, newText.text())) {
                const std::lock_guard lock(keys_->lock);
                keys_->vaultKey = storeKey;
            }
            throw;
        }
        const std::lock_guard lock(keys_->lock);
        keys_->vaultKey = storeKey;
    });
    tell(rotationObserver_, RotationStep::vaultRekeyed);
    checkpoint(*this, true);
}

void Store::moveToNewKeychainKey(Manifest& manifest, const SymmetricKey& storeKey,
                                 const std::filesystem::path& manifestFile,
                                 const StoreKeyring& keyring, const RotationObserver& observer) {
    if (!manifest.encryption) {
        return;
    }
    EncryptionManifest& section = *manifest.encryption;
    if (!section.keychainSealedBefore) {
        section.keychainSealedBefore = section.keychainSealed;
    }
    const SymmetricKey kek = SymmetricKey::generate();
    // This computer's seal is sealed anew, and is from now on the only one.
    section = section.resealedForKeychain(storeKey, kek);
    writeManifest(manifest, manifestFile);
    tell(observer, RotationStep::committedWritten);
    keyring.kek->save(kek, section.storeID);
    tell(observer, RotationStep::keychainKeySaved);
    section.keychainSealedBefore.reset();
    writeManifest(manifest, manifestFile);
    tell(observer, RotationStep::moved);
}

bool Store::keyRotationPending() const {
    const std::lock_guard lock(keys_->lock);
    return keys_->keys && keys_->keys->next;
}

bool Store::canRotateKey() const {
    if (!folder_ || !isEncrypted()) {
        return false;
    }
    try {
        return !StoreManifest::read(*folder_ / "manifest.json").bundle;
    } catch (const std::exception&) {
        return true;
    }
}

void Store::beginKeyRotation(const RecoveryKey& recovery, const StoreKeyring& keyring,
                             Instant now) {
    if (!canRotateKey()) {
        throw StoreKeyError::notRotatable();
    }
    std::optional<EncryptionManifest::Keys> loaded;
    {
        const std::lock_guard lock(keys_->lock);
        loaded = keys_->keys;
    }
    if (!loaded) {
        throw StoreKeyError::notRotatable();
    }
    if (loaded->next) {
        throw StoreKeyError::rotationRunning();
    }
    std::optional<SymmetricKey> next;
    StoreManifest::update(*folder_ / "manifest.json", [&](Manifest& manifest) {
        if (!manifest.encryption) {
            throw StoreKeyError::notRotatable();
        }
        auto [section, made] =
            manifest.encryption->beginningRotation(*loaded, recovery, keyring, now);
        manifest.encryption = std::move(section);
        next = made;
        // A journal left by an earlier rotation must never be read by this one.
        std::error_code ignored;
        std::filesystem::remove(*folder_ / rotationJournal, ignored);
        tell(rotationObserver_, RotationStep::beginningSealed);
    });
    tell(rotationObserver_, RotationStep::begun);
    const std::lock_guard lock(keys_->lock);
    keys_->keys->next = next;
}

bool Store::continueKeyRotation(const StoreKeyring& keyring, const Progress& progress) {
    const std::lock_guard rotating(keys_->rotating);
    std::optional<EncryptionManifest::Keys> loaded;
    {
        const std::lock_guard lock(keys_->lock);
        loaded = keys_->keys;
    }
    const std::optional<FileCipher> fileCipher = cipher();
    if (!folder_ || !loaded || !loaded->next || !fileCipher) {
        return !keyRotationPending();
    }
    const SymmetricKey next = *loaded->next;
    const std::filesystem::path journalFile = *folder_ / rotationJournal;

    std::set<std::string> skipping = readJournal(journalFile);
    Journal journal(journalFile);
    std::int64_t resealed = 0;
    if (!resealPass(*fileCipher, skipping, journal.get(), resealed, progress)) {
        return false;
    }
    rekeyVault(next);

    skipping = readJournal(journalFile);
    const Progress whole = [&](std::int64_t, std::int64_t total) {
        return !progress || progress(total, total);
    };
    if (!resealPass(*fileCipher, skipping, journal.get(), resealed, whole)) {
        return false;
    }

    // A file the passes could not exchange is still under the key being
    // retired, which the store's cipher stops trying after the commit: the
    // rotation does not commit while one is left.
    const std::vector<std::string> files = sealedFiles(*folder_);
    skipping = readJournal(journalFile);
    for (const std::string& path : files) {
        if (skipping.contains(path)) {
            continue;
        }
        const std::vector<std::uint8_t> leading = leadingBytes(*folder_ / path);
        if (FileCipher::firstChunkOpens(leading, loaded->current) &&
            !FileCipher::firstChunkOpens(leading, next)) {
            throw std::filesystem::filesystem_error(
                "a file could not be re-sealed under the new store key", *folder_ / path,
                std::make_error_code(std::errc::resource_unavailable_try_again));
        }
    }
    const auto count = static_cast<std::int64_t>(files.size());
    if (progress && !progress(count, count)) {
        return false;
    }

    const std::filesystem::path manifestFile = *folder_ / "manifest.json";
    // The whole commit runs under the manifest writers' lock, so that no
    // other change to manifest.json lands between its writes.
    StoreManifest::update(manifestFile, [&](Manifest& manifest) {
        if (!manifest.encryption) {
            throw StoreKeyError::damagedKeys();
        }
        // A commit whose key move failed (the keyring refused the new key)
        // is found written already; the move is then run again.
        if (!alreadyCommitted(*manifest.encryption, *loaded)) {
            // The other computers' seals hold the key being retired: the
            // commit drops them, and the caller tells the user.
            std::size_t others = manifest.encryption->keychainSeals.size();
            try {
                if (const auto kek = keyring.kek->load(manifest.encryption->storeID)) {
                    others = manifest.encryption->otherComputers(*kek);
                }
            } catch (const StoreKeyError&) {
            }
            manifest.encryption = manifest.encryption->committingRotation(*loaded);
            sealsDroppedByRotation_ = others;
        }
        moveToNewKeychainKey(manifest, next, manifestFile, keyring, rotationObserver_);
    });
    {
        const std::lock_guard lock(keys_->lock);
        keys_->keys = EncryptionManifest::Keys{next, std::nullopt};
    }
    tell(rotationObserver_, RotationStep::committed);
    std::error_code ignored;
    std::filesystem::remove(journalFile, ignored);
    journal.close();
    return true;
}

} // namespace rz
