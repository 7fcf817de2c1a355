#pragma once

#include "store/crypto/KEKStore.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace rz {

// Key-encryption keys in a dictionary that lives as long as the process:
// what tests hand to store operations in place of this computer's keyring.
// Every operation holds the lock only for the dictionary access.
class MemoryKEKStore : public KEKStore {
public:
    MemoryKEKStore() = default;

    // The one instance for the whole process, made on first use.
    static const std::shared_ptr<MemoryKEKStore>& shared();

    std::optional<SymmetricKey> load(std::string_view storeID) override;
    void save(const SymmetricKey& key, std::string_view storeID) override;
    void remove(std::string_view storeID) noexcept override;

private:
    std::mutex lock_;
    std::map<std::string, SymmetricKey, std::less<>> keys_;
};

} // namespace rz
