/*
 * Keeps a store's key only in sealed form, once under a key-encryption key held in the keyring and
 * once under a key that scrypt derives from the recovery words. Creating a manifest makes both
 * seals, and unlocking opens either one. A rotation first adds seals of the next key beside the
 * current ones; committing it promotes them and seals the former keys under the new one.
 * Operations that change something return a new manifest and leave the object as it was, so the
 * caller has to store the result. The JSON functions at the end write and read the section.
 */
#include "store/crypto/EncryptionManifest.h"

#include "core/Error.h"
#include "records/DatabaseTimestamp.h"
#include "store/crypto/AesGcm.h"
#include "store/crypto/CryptographyError.h"
#include "store/crypto/Hkdf.h"
#include "store/crypto/StoreKeyError.h"

#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <span>
#include <string_view>

namespace rz {
namespace {

// Fixed for good: every seal ever written was made with these.
constexpr std::string_view storeKeyLabel = "holmcrest-store:";
// The label is authenticated with each seal, so a retired key's seal never opens where a store key
// is expected, nor the other way round.
constexpr std::string_view retiredKeyLabel = "holmcrest-retired:";
static_assert(storeKeyLabel.size() == 16 && retiredKeyLabel.size() == 18);

// A box is nonce, ciphertext, tag: 12 + 32 + 16 = 60 bytes, which is 80 characters of base64.
constexpr std::size_t nonceSize = AesGcm::nonceSize;
constexpr std::size_t shortestBox = nonceSize + AesGcm::tagSize;
constexpr std::size_t sealedBoxSize = shortestBox + SymmetricKey::size;

// The most scrypt work (N·r·p) a manifest may ask for: 64 times the standard
// cost. A hand-edited manifest could otherwise hold the recovery path for hours.
constexpr std::int64_t maximumRecoveryWork = std::int64_t{1} << 26;

// Overwrites a buffer of key material when it goes, on every path out.
template <typename Buffer>
class Wiped {
public:
    // Keeps a reference only, so it must be declared after its buffer; it then goes first and
    // wipes memory that still exists.
    explicit Wiped(Buffer& buffer) : buffer_(buffer) {}
    Wiped(const Wiped&) = delete;
    Wiped& operator=(const Wiped&) = delete;
    ~Wiped() { OPENSSL_cleanse(buffer_.data(), buffer_.size()); }

private:
    Buffer& buffer_;
};

// Binds a seal to its purpose and its store: one copied in from another store's manifest does not
// verify, because the store id differs.
std::vector<std::uint8_t> associatedData(std::string_view label, std::string_view storeID) {
    std::vector<std::uint8_t> data(label.begin(), label.end());
    data.insert(data.end(), storeID.begin(), storeID.end());
    return data;
}

std::string base64(std::span<const std::uint8_t> bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock also writes a terminating zero after the text; it falls on the string's own
    // terminator, so no extra room is needed.
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

int base64Value(char character) {
    if (character >= 'A' && character <= 'Z') {
        return character - 'A';
    }
    if (character >= 'a' && character <= 'z') {
        return character - 'a' + 26;
    }
    if (character >= '0' && character <= '9') {
        return character - '0' + 52;
    }
    if (character == '+') {
        return 62;
    }
    if (character == '/') {
        return 63;
    }
    // Zero is the value of "A", so failure needs a negative number. "=" ends here too, which is
    // how padding in the wrong place is refused.
    return -1;
}

// Standard base64 with its padding; absent for a length that is not a
// multiple of four, a character outside the alphabet, or "=" anywhere but
// in the last two places.
std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    // At most two trailing "=" are counted and left out of the loop; a third would reach
    // base64Value and be refused.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') {
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    for (std::size_t index = 0; index < text.size() - padding; ++index) {
        const int value = base64Value(text[index]);
        if (value < 0) {
            return std::nullopt;
        }
        // Four characters of six bits make three bytes. "TWFu" has the values 19, 22, 5 and 46,
        // which join to 0x4D616E, the bytes of "Man".
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (index % 4 == 3) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 16));
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
            bytes.push_back(static_cast<std::uint8_t>(group));
            group = 0;
        }
    }
    // Three characters carry 18 bits, of which the lowest two are filler; two characters carry 12
    // bits with four of filler. "TQ==" gives 19 and 16, and shifting the joined bits right by 4
    // leaves 0x4D.
    if (padding == 1) {
        bytes.push_back(static_cast<std::uint8_t>(group >> 10));
        bytes.push_back(static_cast<std::uint8_t>(group >> 2));
    } else if (padding == 2) {
        bytes.push_back(static_cast<std::uint8_t>(group >> 4));
    }
    return bytes;
}

std::string seal(const SymmetricKey& key, const SymmetricKey& kek, std::string_view label,
                 std::string_view storeID) {
    std::array<std::uint8_t, sealedBoxSize> box{};
    const Wiped wipedBox(box);
    // A fresh nonce for each seal, since GCM must not use one twice under the same key. It also
    // makes two seals of the same key differ as text.
    if (RAND_bytes(box.data(), static_cast<int>(nonceSize)) != 1) {
        throw CryptographyError("drawing a nonce");
    }
    std::uint8_t* ciphertext = box.data() + nonceSize;
    AesGcm cipher(kek.bytes(), AesGcm::Direction::sealing);
    if (!cipher.seal(box.data(), associatedData(label, storeID), key.bytes(), ciphertext,
                     ciphertext + SymmetricKey::size)) {
        throw CryptographyError("sealing a store key");
    }
    return base64(box);
}

// The key in a seal, or nothing when the text is not base64, the box is
// shorter than nonce and tag, the tag does not verify or the content is not
// 32 bytes long.
std::optional<SymmetricKey> open(std::string_view sealed, const SymmetricKey& kek,
                                 std::string_view label, std::string_view storeID) {
    const std::optional<std::vector<std::uint8_t>> box = fromBase64(sealed);
    // Only a box of exactly 60 bytes gets past this, so the fixed offsets below, 12 for the
    // ciphertext and 44 for the tag, stay inside it.
    if (!box || box->size() < shortestBox || box->size() - shortestBox != SymmetricKey::size) {
        return std::nullopt;
    }
    const std::uint8_t* ciphertext = box->data() + nonceSize;
    std::array<std::uint8_t, SymmetricKey::size> plain{};
    const Wiped wipedPlain(plain);
    AesGcm cipher(kek.bytes(), AesGcm::Direction::opening);
    if (!cipher.open(box->data(), associatedData(label, storeID), {ciphertext, SymmetricKey::size},
                     ciphertext + SymmetricKey::size, plain.data())) {
        return std::nullopt;
    }
    return SymmetricKey(plain);
}

// A random (version 4) UUID in lower-case text.
std::string randomUUID() {
    std::array<std::uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw CryptographyError("drawing random bytes");
    }
    // The high half of byte 6 becomes 4, the version, and the top two bits of byte 8 become 10,
    // the variant: 0xAB turns into 0x4B there, and 0xFF into 0xBF here.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // Dashes before these bytes group the digits 8-4-4-4-12.
        if (index == 4 || index == 6 || index == 8 || index == 10) {
            text += '-';
        }
        text += digits[bytes[index] >> 4];
        text += digits[bytes[index] & 0x0f];
    }
    return text;
}

constexpr std::string_view hexDigits = "0123456789abcdef";

std::string hexText(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += hexDigits[byte >> 4];
        text += hexDigits[byte & 0x0f];
    }
    return text;
}

// A seal of another computer that a program before this one kept only as
// "keychain_sealed" (or "keychain_sealed_before") has no known id: it is
// kept under a random one, which its computer finds by trying every seal.
void keepSeal(std::map<std::string, std::string>& seals, const std::string& seal) {
    // Every sealing draws its own nonce, so equal text means the very same seal. Without this
    // check, a seal that is already listed under its computer's id would be listed a second time
    // under a random one.
    for (const auto& [id, kept] : seals) {
        if (kept == seal) {
            return;
        }
    }
    std::array<std::uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw CryptographyError("drawing random bytes");
    }
    // 32 hexadecimal digits, the same form as sealID gives, so both kinds of id share one map.
    seals.emplace(hexText(bytes), seal);
}

// 32 fresh random bytes, drawn as a new key.
std::vector<std::uint8_t> randomBytes() {
    // The callers use these as scrypt salts, which go into the manifest unencrypted.
    const SymmetricKey drawn = SymmetricKey::generate();
    return {drawn.bytes().begin(), drawn.bytes().end()};
}

SymmetricKey recoveryKEK(const RecoveryKey& recovery, std::span<const std::uint8_t> salt,
                         const Scrypt::Params& params) {
    std::string password;
    const Wiped wipedPassword(password);
    for (const std::string& word : recovery.words()) {
        // Words are joined by single spaces with none in front. The exact bytes feed scrypt, so
        // another separator would leave every existing recovery seal unopenable.
        if (!password.empty()) {
            password += ' ';
        }
        password += word;
    }
    std::vector<std::uint8_t> derived = Scrypt::derive(
        std::span(reinterpret_cast<const std::uint8_t*>(password.data()), password.size()), salt,
        params, static_cast<std::int64_t>(SymmetricKey::size));
    const Wiped wipedDerived(derived);
    const std::optional<SymmetricKey> kek = SymmetricKey::fromBytes(derived);
    if (!kek) {
        throw CryptographyError("deriving the recovery key");
    }
    return *kek;
}

// The manifest's scrypt costs, once their work (N·r·p) is known to stay
// within the time this program spends on one derivation; Scrypt::derive
// refuses the rest, memory beyond its bounds included, before it allocates.
// A manifest is a file anyone can edit: the products are formed without
// overflowing.
Scrypt::Params storedCost(const EncryptionManifest::KDF& kdf) {
    const Scrypt::Params params{kdf.n, kdf.r, kdf.p};
    std::int64_t work = 0;
    // With n = 131072, r = 8 and p = 1 the work is 1048576 and passes; p = 64 lands exactly on the
    // limit and still passes, while p = 65 is refused. Testing after the first product refuses an
    // excessive n times r whatever p is.
    if (__builtin_mul_overflow(params.n, params.r, &work) || work > maximumRecoveryWork ||
        __builtin_mul_overflow(work, params.p, &work) || work > maximumRecoveryWork) {
        throw Scrypt::Failure(Scrypt::Failure::Case::badParameters);
    }
    return params;
}

// Cost and salt travel with the seal, so that the same key can be derived again after the standard
// cost has changed.
EncryptionManifest::KDF kdfOf(const Scrypt::Params& params, std::span<const std::uint8_t> salt) {
    return {"scrypt", params.n, params.r, params.p, base64(salt)};
}

// --- JSON ---

[[noreturn]] void unreadableSection(std::string_view what) {
    throw DataCorrupted("encryption: " + std::string(what));
}

const nlohmann::json& sectionMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    // An explicit null counts as missing.
    if (found == object.end() || found->is_null()) {
        unreadableSection(std::string("missing \"") + key + "\"");
    }
    return *found;
}

// Follows the same null rule as sectionMember, so a member found here cannot be reported missing
// when it is read next.
bool sectionHas(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && !found->is_null();
}

std::string sectionText(const nlohmann::json& object, const char* key) {
    const nlohmann::json& value = sectionMember(object, key);
    if (!value.is_string()) {
        unreadableSection(std::string("\"") + key + "\" is not a string");
    }
    return value.get<std::string>();
}

std::int64_t sectionInteger(const nlohmann::json& object, const char* key) {
    const nlohmann::json& value = sectionMember(object, key);
    // The JSON library keeps non-negative whole numbers as unsigned. Those beyond the signed
    // range, such as 9223372036854775808, fall through to the error instead of turning negative.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() <=
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    // Unsigned numbers also count as integers for the library, so they are excluded here;
    // otherwise one too large for the test above would be converted after all.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<std::int64_t>();
    }
    unreadableSection(std::string("\"") + key + "\" is not a whole number");
}

const nlohmann::json& sectionObject(const nlohmann::json& parent, const char* key) {
    const nlohmann::json& value = sectionMember(parent, key);
    if (!value.is_object()) {
        unreadableSection(std::string("\"") + key + "\" is not an object");
    }
    return value;
}

} // namespace

// Both seals hold the same store key, so either the keyring or the recovery words alone are enough
// to open the store later.
std::tuple<EncryptionManifest, SymmetricKey, RecoveryKey>
EncryptionManifest::create(const StoreKeyring& keyring) {
    const SymmetricKey storeKey = SymmetricKey::generate();
    const std::string storeID = randomUUID();
    const SymmetricKey kek = SymmetricKey::generate();
    RecoveryKey recovery = RecoveryKey::generate();
    const std::vector<std::uint8_t> salt = randomBytes();
    const SymmetricKey recoveryKey = recoveryKEK(recovery, salt, keyring.recoveryKDF);

    EncryptionManifest manifest;
    manifest.version = 1;
    manifest.storeID = storeID;
    manifest.keychainSealed = seal(storeKey, kek, storeKeyLabel, storeID);
    manifest.recoverySealed = seal(storeKey, recoveryKey, storeKeyLabel, storeID);
    manifest.recoveryKDF = kdfOf(keyring.recoveryKDF, salt);
    // The same text goes into the map under this computer's id, where unlocking looks first.
    manifest.keychainSeals.emplace(sealID(kek), manifest.keychainSealed);

    // Saved last, so that a failure while drawing, deriving or sealing leaves the keyring
    // untouched.
    keyring.kek->save(kek, storeID);
    return {std::move(manifest), storeKey, std::move(recovery)};
}

// Tries the keyring's key on one seal after another; the tag tells whether a seal belongs to it.
// Having no key in the keyring and having no seal that opens are both reported as locked.
EncryptionManifest::Keys EncryptionManifest::unlock(const StoreKeyring& keyring) const {
    const std::optional<SymmetricKey> kek = keyring.kek->load(storeID);
    if (!kek) {
        throw StoreKeyError::locked();
    }
    // This computer's own seal first; then the one of the computer that
    // unlocked last and the one under the previous key while a move runs;
    // then any other, since a seal an earlier program kept has no known id.
    const std::string ownID = sealID(*kek);
    // Pointers into this manifest's own members, which do not change while the method runs.
    std::vector<const std::string*> candidates;
    if (const auto own = keychainSeals.find(ownID); own != keychainSeals.end()) {
        candidates.push_back(&own->second);
    }
    candidates.push_back(&keychainSealed);
    if (keychainSealedBefore) {
        candidates.push_back(&*keychainSealedBefore);
    }
    for (const auto& [id, seal] : keychainSeals) {
        // The own seal was already tried first.
        if (id != ownID) {
            candidates.push_back(&seal);
        }
    }
    std::optional<SymmetricKey> current;
    for (const std::string* candidate : candidates) {
        if ((current = open(*candidate, *kek, storeKeyLabel, storeID))) {
            break;
        }
    }
    if (!current) {
        throw StoreKeyError::locked();
    }
    Keys keys{*current, std::nullopt};
    // A running rotation needs both keys, so a next key that does not open fails the whole unlock
    // even though the current one was found.
    if (rotation) {
        keys.next = open(rotation->keychainSealed, *kek, storeKeyLabel, storeID);
        if (!keys.next) {
            throw StoreKeyError::locked();
        }
    }
    return keys;
}

// Opens the store with the recovery words and gives this computer a fresh key-encryption key, so
// that the next unlock can do without them.
std::pair<EncryptionManifest, EncryptionManifest::Keys>
EncryptionManifest::unlock(const RecoveryKey& recovery, const StoreKeyring& keyring) const {
    const std::optional<std::vector<std::uint8_t>> salt = fromBase64(recoveryKDF.salt);
    if (!salt) {
        throw StoreKeyError::damagedKeys();
    }
    // The cost comes from the manifest and not from the keyring: the seal opens only with the
    // parameters and salt it was made with.
    const SymmetricKey recoveryKey = recoveryKEK(recovery, *salt, storedCost(recoveryKDF));
    const std::optional<SymmetricKey> current =
        open(recoverySealed, recoveryKey, storeKeyLabel, storeID);
    if (!current) {
        throw StoreKeyError::wrongRecoveryKey();
    }
    Keys keys{*current, std::nullopt};
    if (rotation) {
        keys.next = open(rotation->recoverySealed, recoveryKey, storeKeyLabel, storeID);
        if (!keys.next) {
            throw StoreKeyError::wrongRecoveryKey();
        }
    }

    const SymmetricKey freshKEK = SymmetricKey::generate();
    // All changes go into a copy. The retired keys and recovery seals carry over unchanged, since
    // neither depends on the key-encryption key.
    EncryptionManifest resealed = *this;
    // The computers that opened the store before keep their seals.
    keepSeal(resealed.keychainSeals, keychainSealed);
    if (keychainSealedBefore) {
        keepSeal(resealed.keychainSeals, *keychainSealedBefore);
    }
    // Overwritten only now that the former seal has been kept in the map above.
    resealed.keychainSealed = seal(keys.current, freshKEK, storeKeyLabel, storeID);
    resealed.keychainSeals[sealID(freshKEK)] = resealed.keychainSealed;
    resealed.keychainSealedBefore.reset();
    // The next key needs a seal under the fresh key too; otherwise the following unlock from the
    // keyring would open the current key and then fail on the rotation.
    if (keys.next && resealed.rotation) {
        resealed.rotation->keychainSealed = seal(*keys.next, freshKEK, storeKeyLabel, storeID);
    }
    // Comes after all sealing, so a failure there leaves the keyring as it was. The fresh key
    // opens seals in the returned manifest only, so that manifest has to be stored.
    keyring.kek->save(freshKEK, storeID);
    return {std::move(resealed), std::move(keys)};
}

// Tests the words by opening the recovery seal, which costs a full scrypt derivation. An
// undecodable salt gives false, but a cost beyond the limit still throws from storedCost.
bool EncryptionManifest::accepts(const RecoveryKey& recovery) const {
    const std::optional<std::vector<std::uint8_t>> salt = fromBase64(recoveryKDF.salt);
    if (!salt) {
        return false;
    }
    const SymmetricKey recoveryKey = recoveryKEK(recovery, *salt, storedCost(recoveryKDF));
    return open(recoverySealed, recoveryKey, storeKeyLabel, storeID).has_value();
}

// Needs no old recovery words, only the opened keys, which it takes as given. Once the result is
// stored, the former words no longer open its recovery seals.
std::pair<EncryptionManifest, RecoveryKey>
EncryptionManifest::replacingRecovery(const Keys& keys, const StoreKeyring& keyring) const {
    RecoveryKey recovery = RecoveryKey::generate();
    const std::vector<std::uint8_t> salt = randomBytes();
    const SymmetricKey recoveryKey = recoveryKEK(recovery, salt, keyring.recoveryKDF);

    EncryptionManifest resealed = *this;
    resealed.recoverySealed = seal(keys.current, recoveryKey, storeKeyLabel, storeID);
    // A single salt and cost serve both recovery seals, so the rotation's seal has to change
    // together with the main one; left alone, it would make a later recovery fail.
    if (keys.next && resealed.rotation) {
        resealed.rotation->recoverySealed = seal(*keys.next, recoveryKey, storeKeyLabel, storeID);
    }
    resealed.recoveryKDF = kdfOf(keyring.recoveryKDF, salt);
    return {std::move(resealed), std::move(recovery)};
}

std::pair<EncryptionManifest, SymmetricKey>
EncryptionManifest::beginningRotation(const Keys& keys, const RecoveryKey& recovery,
                                      const StoreKeyring& keyring, Instant now) const {
    // A second rotation would replace the only seals of the first one's next key.
    if (rotation) {
        throw StoreKeyError::rotationRunning();
    }
    const std::optional<std::vector<std::uint8_t>> salt = fromBase64(recoveryKDF.salt);
    if (!salt) {
        throw StoreKeyError::damagedKeys();
    }
    const SymmetricKey recoveryKey = recoveryKEK(recovery, *salt, storedCost(recoveryKDF));
    const std::optional<SymmetricKey> current =
        open(recoverySealed, recoveryKey, storeKeyLabel, storeID);
    // The next key is about to be sealed under the key derived from these words. Checking that
    // they open the current key first keeps a mistyped set from producing a seal that the real
    // words cannot open.
    if (!current || !(*current == keys.current)) {
        throw StoreKeyError::wrongRecoveryKey();
    }
    const std::optional<SymmetricKey> kek = keyring.kek->load(storeID);
    if (!kek) {
        throw StoreKeyError::locked();
    }
    // The current seals stay in place beside the new ones, so unlocking yields both keys until the
    // rotation is committed.
    const SymmetricKey next = SymmetricKey::generate();

    EncryptionManifest rotating = *this;
    // Stored in whole seconds, the form manifest.json keeps, so that the
    // value equals what is read back.
    rotating.rotation = Rotation{seal(next, *kek, storeKeyLabel, storeID),
                                 seal(next, recoveryKey, storeKeyLabel, storeID),
                                 std::chrono::floor<std::chrono::seconds>(now)};
    return {std::move(rotating), next};
}

EncryptionManifest EncryptionManifest::committingRotation(const Keys& keys) const {
    // Committing without a running rotation or without its next key is refused, since there would
    // be nothing to promote.
    if (!rotation || !keys.next) {
        throw StoreKeyError::damagedKeys();
    }
    // After the commit, unlocking yields only the new key, so every former key must open directly
    // under it. If K2 is current, K1 retired and K3 next, the list goes from K1 under K2 to K2
    // under K3 followed by K1 under K3.
    std::vector<SymmetricKey> old{keys.current};
    for (SymmetricKey& former : retiredKeys(keys.current)) {
        old.push_back(std::move(former));
    }
    EncryptionManifest committed = *this;
    committed.retired.emplace();
    for (const SymmetricKey& former : old) {
        committed.retired->push_back(seal(former, *keys.next, retiredKeyLabel, storeID));
    }
    committed.keychainSealed = rotation->keychainSealed;
    committed.recoverySealed = rotation->recoverySealed;
    // Kept a second time because resealedForKeychain replaces keychainSealed but leaves this one
    // alone: until it is cleared, the previous key-encryption key still opens the manifest.
    committed.keychainSealedBefore = rotation->keychainSealed;
    committed.rotation.reset();
    // Every other computer's seal holds the key being retired; the move to
    // a fresh key-encryption key that follows seals this computer's anew.
    committed.keychainSeals.clear();
    return committed;
}

// Replaces the whole map by one entry, so the seals of other computers are dropped. It does not
// save `kek`; that is left to the caller.
EncryptionManifest EncryptionManifest::resealedForKeychain(const SymmetricKey& storeKey,
                                                           const SymmetricKey& kek) const {
    EncryptionManifest resealed = *this;
    resealed.keychainSealed = seal(storeKey, kek, storeKeyLabel, storeID);
    resealed.keychainSeals = {{sealID(kek), resealed.keychainSealed}};
    return resealed;
}

// The id is derived one way from the key-encryption key, so it can stand in the manifest without
// giving the key away, and the same key finds its entry again. With a different info text,
// existing entries would no longer be found by id, and otherComputers would count this computer's
// own.
std::string EncryptionManifest::sealID(const SymmetricKey& kek) {
    constexpr std::string_view info = "holmcrest-seal-id";
    std::array<std::uint8_t, 16> id{};
    deriveHkdfSha256(
        kek, {}, std::span(reinterpret_cast<const std::uint8_t*>(info.data()), info.size()), id);
    return hexText(id);
}

std::size_t EncryptionManifest::otherComputers(const SymmetricKey& kek) const {
    // The count is 0 or 1, so the difference cannot wrap: three seals with the own one among them
    // give 2, without it 3.
    return keychainSeals.size() - keychainSeals.count(sealID(kek));
}

// Returns the former keys in the stored order, the most recently retired first.
std::vector<SymmetricKey> EncryptionManifest::retiredKeys(const SymmetricKey& current) const {
    std::vector<SymmetricKey> keys;
    if (!retired) {
        return keys;
    }
    keys.reserve(retired->size());
    for (const std::string& entry : *retired) {
        std::optional<SymmetricKey> former = open(entry, current, retiredKeyLabel, storeID);
        // One entry that does not open fails the whole call. A shortened list would make
        // committingRotation drop that key for good.
        if (!former) {
            throw StoreKeyError::damagedKeys();
        }
        keys.push_back(std::move(*former));
    }
    return keys;
}

// Optional members are left out when absent, not written as null. A `retired` list that is present
// but empty is still written.
void to_json(nlohmann::json& object, const EncryptionManifest& manifest) {
    object = nlohmann::json::object();
    object["version"] = manifest.version;
    object["store_id"] = manifest.storeID;
    object["keychain_sealed"] = manifest.keychainSealed;
    object["recovery_sealed"] = manifest.recoverySealed;
    object["recovery_kdf"] = {{"name", manifest.recoveryKDF.name},
                              {"n", manifest.recoveryKDF.n},
                              {"r", manifest.recoveryKDF.r},
                              {"p", manifest.recoveryKDF.p},
                              {"salt", manifest.recoveryKDF.salt}};
    if (manifest.vault) {
        object["vault"] = *manifest.vault;
    }
    if (manifest.rotation) {
        object["rotation"] = {
            {"keychain_sealed", manifest.rotation->keychainSealed},
            {"recovery_sealed", manifest.rotation->recoverySealed},
            {"started_at", DatabaseTimestamp::recordText(manifest.rotation->startedAt)}};
    }
    if (manifest.keychainSealedBefore) {
        object["keychain_sealed_before"] = *manifest.keychainSealedBefore;
    }
    if (manifest.retired) {
        object["retired"] = *manifest.retired;
    }
    if (!manifest.keychainSeals.empty()) {
        object["keychain_seals"] = manifest.keychainSeals;
    }
}

void from_json(const nlohmann::json& object, EncryptionManifest& manifest) {
    if (!object.is_object()) {
        unreadableSection("not an object");
    }
    // Filled aside and assigned at the very end, so that a section refused halfway leaves
    // `manifest` unchanged. Members not named here are ignored and do not come back when the
    // manifest is written again.
    EncryptionManifest read;
    read.version = sectionInteger(object, "version");
    read.storeID = sectionText(object, "store_id");
    read.keychainSealed = sectionText(object, "keychain_sealed");
    read.recoverySealed = sectionText(object, "recovery_sealed");
    const nlohmann::json& kdf = sectionObject(object, "recovery_kdf");
    read.recoveryKDF = {sectionText(kdf, "name"), sectionInteger(kdf, "n"),
                        sectionInteger(kdf, "r"), sectionInteger(kdf, "p"),
                        sectionText(kdf, "salt")};
    if (sectionHas(object, "vault")) {
        read.vault = sectionText(object, "vault");
    }
    if (sectionHas(object, "rotation")) {
        const nlohmann::json& rotation = sectionObject(object, "rotation");
        // A rotation is read whole or refused: its two seals and its start are all required once
        // the member is there.
        const std::optional<Instant> startedAt =
            DatabaseTimestamp::fromRecordText(sectionText(rotation, "started_at"));
        if (!startedAt) {
            unreadableSection("\"started_at\" is not a date");
        }
        read.rotation =
            EncryptionManifest::Rotation{sectionText(rotation, "keychain_sealed"),
                                         sectionText(rotation, "recovery_sealed"), *startedAt};
    }
    if (sectionHas(object, "keychain_sealed_before")) {
        read.keychainSealedBefore = sectionText(object, "keychain_sealed_before");
    }
    if (sectionHas(object, "retired")) {
        const nlohmann::json& retired = sectionMember(object, "retired");
        if (!retired.is_array()) {
            unreadableSection("\"retired\" is not an array");
        }
        // Created before the loop, so that an empty array reads back as an empty list and not as
        // an absent one.
        read.retired.emplace();
        for (const nlohmann::json& entry : retired) {
            if (!entry.is_string()) {
                unreadableSection("\"retired\" holds a value that is not a string");
            }
            read.retired->push_back(entry.get<std::string>());
        }
    }
    // Without this member the map stays empty, and unlocking starts with keychainSealed instead.
    if (sectionHas(object, "keychain_seals")) {
        const nlohmann::json& seals = sectionObject(object, "keychain_seals");
        for (const auto& [id, seal] : seals.items()) {
            if (!seal.is_string()) {
                unreadableSection("\"keychain_seals\" holds a value that is not a string");
            }
            // The text is taken as it stands; damaged base64 only shows when the seal is opened,
            // where it counts as a seal that does not fit.
            read.keychainSeals.emplace(id, seal.get<std::string>());
        }
    }
    manifest = std::move(read);
}

} // namespace rz
