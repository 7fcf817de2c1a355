// The encryption section of manifest.json is a file anyone can edit: any
// bytes must either fail to read as DataCorrupted or read into a value that
// writes back to itself, and the operations that need no scrypt run must end
// in a StoreKeyError at worst, never a crash.
#include "core/Error.h"
#include "store/crypto/EncryptionManifest.h"
#include "store/crypto/MemoryKEKStore.h"
#include "store/crypto/StoreKeyError.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

rz::SymmetricKey fixedKey() {
    std::array<std::uint8_t, rz::SymmetricKey::size> bytes{};
    bytes.fill(0x5a);
    return rz::SymmetricKey(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json parsed = nlohmann::json::parse(data, data + size, nullptr, false);
    if (parsed.is_discarded()) {
        return 0;
    }
    rz::EncryptionManifest manifest;
    try {
        manifest = parsed.get<rz::EncryptionManifest>();
    } catch (const rz::DataCorrupted&) {
        return 0;
    }
    const nlohmann::json written = manifest;
    if (written.get<rz::EncryptionManifest>() != manifest) {
        std::abort();
    }

    const auto kekStore = std::make_shared<rz::MemoryKEKStore>();
    kekStore->save(fixedKey(), manifest.storeID);
    const rz::StoreKeyring keyring{kekStore, rz::Scrypt::Params{2, 1, 1}};
    const rz::SymmetricKey key = fixedKey();
    try {
        manifest.unlock(keyring);
    } catch (const rz::StoreKeyError&) {
    }
    try {
        manifest.retiredKeys(key);
    } catch (const rz::StoreKeyError&) {
    }
    try {
        manifest.committingRotation({key, key});
    } catch (const rz::StoreKeyError&) {
    }
    return 0;
}
