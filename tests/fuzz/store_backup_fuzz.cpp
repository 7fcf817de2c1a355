// A backup folder is outside data: a disk or a synced folder anyone may have
// written to. Reading its manifests and snapshot names must never crash or
// throw, and a snapshot stamp that reads must write back to the same text.
#include "store/BackupCopy.h"
#include "store/StoreRestore.h"

#include "../support/TemporaryFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// Made at the start and removed as the run ends.
const std::filesystem::path& scratch() {
    static const rz::testing::TemporaryFolder folder;
    return folder.path();
}

void writeText(const std::filesystem::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Stamps are local times: in UTC every minute has exactly one.
    ::setenv("TZ", "UTC", 1);
    const auto& folder = scratch();
    std::filesystem::create_directories(folder / "store-1");
    writeText(folder / "store-1" / "vault.sqlite", "db");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto& folder = scratch();

    if (const auto instant = rz::BackupCopy::instantOfStamp(text)) {
        if (rz::BackupCopy::backupStamp(*instant) != text) {
            std::abort();
        }
    }
    (void)rz::StoreRestore::snapshotDate(text);

    writeText(folder / "store-1" / "backup-manifest.json", text);
    (void)rz::BackupCopy::status(folder, "store-1");

    writeText(folder / "store-1" / "manifest.json", text);
    if (!rz::StoreRestore::inspect(folder)) {
        std::abort(); // a manifest and a database are there, whatever the manifest says
    }
    return 0;
}
