#pragma once

// What the start-up benchmark and the program start it measures share: the
// run's store folder, the store's key handed over in a file, and the
// services the model is made with.

#include "support/BenchApp.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace rz::startup_store {

inline Instant benchNow() {
    return *DatabaseTimestamp::fromRecordText("2026-10-31T18:00:00Z");
}

inline std::filesystem::path storeFolder(const std::filesystem::path& root, bool library) {
    return library ? root / "store" : root / "Sample store";
}

inline AppServices benchServices(const bench_app::Setting& setting,
                                 const std::filesystem::path& root) {
    AppServices services = bench_app::services(setting, benchNow());
    services.folders = {root / "Sample store", root / "Bundles"};
    return services;
}

// The store's key, handed to each started program in a file of the run's
// folder: the keys of the benchmark's throwaway stores live in memory.
inline void keepKey(const std::filesystem::path& root, const std::string& storeID) {
    const auto key = MemoryKEKStore::shared()->load(storeID);
    std::ofstream out(root / "store-key", std::ios::binary);
    out << storeID << '\n';
    out.write(reinterpret_cast<const char*>(key->bytes().data()),
              static_cast<std::streamsize>(key->bytes().size()));
}

inline bool takeKey(const std::filesystem::path& root) {
    std::ifstream in(root / "store-key", std::ios::binary);
    std::string storeID;
    std::getline(in, storeID);
    std::array<std::uint8_t, SymmetricKey::size> bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto key = SymmetricKey::fromBytes(bytes);
    if (!in || !key) {
        return false;
    }
    MemoryKEKStore::shared()->save(*key, storeID);
    return true;
}

} // namespace rz::startup_store
