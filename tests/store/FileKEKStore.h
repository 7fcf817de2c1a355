#pragma once

#include "store/StoreTestValues.h"
#include "store/crypto/KEKStore.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace rz::testing {

// Keeps each key-encryption key in a file named after its store, so that a
// key saved by a process that is then killed is what the next process finds,
// as with the keyring.
class FileKEKStore final : public KEKStore {
public:
    explicit FileKEKStore(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
    }
    std::optional<SymmetricKey> load(std::string_view storeID) override {
        return SymmetricKey::fromBytes(store_test::onDisk(folder_ / std::string(storeID)));
    }
    void save(const SymmetricKey& key, std::string_view storeID) override {
        const auto file = folder_ / std::string(storeID);
        const auto temporary = folder_ / (std::string(storeID) + ".new");
        std::ofstream(temporary, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(key.bytes().data()), SymmetricKey::size);
        std::filesystem::rename(temporary, file);
    }
    void remove(std::string_view storeID) noexcept override {
        std::error_code ignored;
        std::filesystem::remove(folder_ / std::string(storeID), ignored);
    }

    // The store ids that have a key.
    std::set<std::string> storeIDs() const {
        std::set<std::string> ids;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            ids.insert(entry.path().filename().string());
        }
        return ids;
    }

private:
    std::filesystem::path folder_;
};

} // namespace rz::testing
