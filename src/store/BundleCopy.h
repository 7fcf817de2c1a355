#pragma once

#include "store/Store.h"
#include "store/StoreManifest.h"

#include <optional>
#include <string_view>

namespace rz {

// The message every read-only copy's trigger refuses a change with.
inline constexpr std::string_view bundleCopyRefusal =
    "QX-PROFILE-0001: this is a read-only copy of a bundle. Notes, codes and exports only.";

// Turns a store freshly built from a received bundle into a read-only copy,
// once: no computer counts as the one it was made on any more, triggers
// refuse every change to the books (notes, other tables and exports stay
// writable), and the manifest records where the copy came from with this
// computer as the accountant, the only profile left. A store without a
// folder is left as it is. Each step runs on its own and stays done when a
// later one throws (a second marking fails at the triggers, which exist).
// Throws the database's errors and the manifest's read and write errors.
void markAsBundleCopy(Store& store, const BundleCopyInfo& info, std::string_view accountant);

// Where the open store's copy came from; absent for an ordinary store, a
// store in memory, or a manifest that cannot be read. Never throws.
std::optional<BundleCopyInfo> bundleCopy(const Store& store);

} // namespace rz
