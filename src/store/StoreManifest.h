#pragma once

#include "core/Instant.h"
#include "store/crypto/EncryptionManifest.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// Where a read-only copy made from a received bundle came from.
struct BundleCopyInfo {
    std::string name;
    std::string sha256;
    Instant openedAt;
    std::string business;
    std::string period;
    bool operator==(const BundleCopyInfo&) const = default;
};

// The content of a store folder's manifest.json.
struct StoreManifest {
    struct Onboarding {
        Instant completedAt;
        std::vector<std::string> skippedSteps;
        bool operator==(const Onboarding&) const = default;
    };

    std::int64_t formatVersion = 3;
    Instant created;
    std::optional<EncryptionManifest> encryption;
    std::optional<Onboarding> onboarding;
    std::optional<std::map<std::string, std::string>> profiles;
    std::optional<BundleCopyInfo> bundle;
    bool operator==(const StoreManifest&) const = default;

    // Throws DataCorrupted for text that is not a manifest: a missing required
    // member, a wrong JSON type, or a date that is not UTC with whole seconds.
    static StoreManifest decode(std::string_view text);
    // Sorted keys at every level, two-space indentation, " : " between key
    // and value, "/" written "\/", no null members.
    std::string encode() const;

    // Throws std::filesystem::filesystem_error when the file cannot be read,
    // DataCorrupted when it does not decode.
    static StoreManifest read(const std::filesystem::path& file);
    // Replaces the file whole: a hidden sibling with a name of its own is
    // written, pushed to disk and renamed over it. Every writer in the
    // process takes one lock, so two changes never interleave their
    // read-change-write.
    static void write(const StoreManifest& manifest, const std::filesystem::path& file);
    // Reads the file, lets `change` edit it and writes it back, all under the
    // writers' lock; nothing is written when `change` throws or leaves the
    // manifest as it was.
    static StoreManifest update(const std::filesystem::path& file,
                                const std::function<void(StoreManifest&)>& change);
    // Removes what writes of `file` that were killed left beside it, once
    // they are older than `olderThan` (a younger one may be another
    // program's write under way). Never throws.
    static void removeLeftTemporaries(const std::filesystem::path& file,
                                      std::chrono::seconds olderThan);
};

} // namespace rz
