#pragma once

#include "core/Instant.h"
#include "model/AppModel.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace rz {

class Store;

// The steps of attaching a store and keeping its lock that only the model's
// own operations take.
struct AppModel::LingeringLock {
    std::filesystem::path folder;
    std::optional<StoreLock::Holder> held;
    std::weak_ptr<Store> store;
};

struct AppModelAttaching {
    static void logStoreOpened(AppModel& model, const Store& store,
                               const std::filesystem::path& folder);
    static void restoreActiveBusiness(AppModel& model, Store& store,
                                      const std::filesystem::path& folder);
    static void selectAfterAttach(AppModel& model, bool ordinary);
    static void releaseLock(AppModel& model, const std::filesystem::path& folder);
    static void releaseUnattachedLock(AppModel& model, const std::filesystem::path& folder);
    // Releases the lock of a folder whose store is no longer the open one,
    // or keeps it (refreshed with the open store's) until the work still
    // writing into that store has ended.
    static void letGoOfFolder(AppModel& model, const std::filesystem::path& folder,
                              const std::shared_ptr<Store>& store);
    // Runs on the main thread when a store's last writing job has ended.
    static void writersEnded(AppModel& model);
    static void refreshLingeringLocks(AppModel& model, Instant now);
    // Blocks until no job writes into a store of `folder`.
    static void waitForWritersIn(AppModel& model, const std::filesystem::path& folder);
};

} // namespace rz
