#pragma once

#include "core/Instant.h"
#include "store/BackupCopy.h"
#include "store/Business.h"
#include "store/FastScrypt.h"
#include "store/StoreTestValues.h"
#include "store/crypto/MemoryKEKStore.h"

#include <chrono>
#include <filesystem>
#include <memory>

// Backups for the restore sheet's screens.
namespace rz::restore_backups {

// Backs up the open store into `backups` twice: a day and a half before
// `now`, then at `now`.
inline void backUpTwice(Store& store, const std::filesystem::path& backups, Instant now) {
    std::filesystem::create_directories(backups);
    BackupCopy(store).run(backups, false, now - std::chrono::hours(36));
    BackupCopy(store).run(backups, false, now);
}

// A store whose key no keyring of the program holds, made in `root` and
// backed up twice into `root`/"Backup of another computer"; that folder.
inline std::filesystem::path foreignBackup(const std::filesystem::path& root, Instant now) {
    const StoreKeyring elsewhere{std::make_shared<MemoryKEKStore>(), testing::fastScrypt};
    const auto store = Business::create(root / "Store of another computer",
                                        {"Atelier Nord", std::nullopt, "FR", Currency::eur(),
                                         false, std::nullopt, 1, "en"},
                                        elsewhere, store_test::computer(), now)
                           .first;
    const auto backups = root / "Backup of another computer";
    backUpTwice(*store, backups, now);
    return backups;
}

} // namespace rz::restore_backups
