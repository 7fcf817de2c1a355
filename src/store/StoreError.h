#pragma once

#include "core/Error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rz {

// A store folder that cannot be opened as a store.
class StoreError : public Error {
public:
    // `vaultDamaged`: an encrypted store whose keys were unlocked but whose
    // database file opens under none of them.
    enum class Case { newerStore, unreadableManifest, vaultUnreadable, vaultDamaged };

    static StoreError newerStore(std::int64_t found, std::int64_t supported);
    static StoreError unreadableManifest();
    static StoreError vaultUnreadable();
    static StoreError vaultDamaged();

    Case errorCase() const { return case_; }
    std::int64_t found() const { return found_; }
    std::int64_t supported() const { return supported_; }
    // The sentence shown to a person, in the interface language.
    std::string description() const;
    bool operator==(const StoreError& other) const {
        return case_ == other.case_ && found_ == other.found_ && supported_ == other.supported_;
    }

    std::string errorDomain() const override { return "Store.StoreError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
    std::optional<std::string> errorCaseName() const override;

private:
    StoreError(Case errorCase, std::int64_t found, std::int64_t supported);
    Case case_;
    std::int64_t found_;
    std::int64_t supported_;
};

// A failure of the store's file operations.
class OriginalsError : public Error {
public:
    // `invalidPath`: a store path that could reach outside the store folder
    // (absolute, "..", NUL, empty parts) or through a link that leads out.
    enum class Case { alreadyExists, missing, noStoreFolder, invalidPath };

    static OriginalsError alreadyExists(std::string path);
    static OriginalsError missing(std::string path);
    static OriginalsError noStoreFolder();
    static OriginalsError invalidPath(std::string path);

    Case errorCase() const { return case_; }
    const std::string& path() const { return path_; }
    std::string description() const;
    bool operator==(const OriginalsError& other) const {
        return case_ == other.case_ && path_ == other.path_;
    }

    std::string errorDomain() const override { return "Store.OriginalsError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(case_); }
    std::optional<std::string> errorCaseName() const override;

private:
    OriginalsError(Case errorCase, std::string path);
    Case case_;
    std::string path_;
};

} // namespace rz
