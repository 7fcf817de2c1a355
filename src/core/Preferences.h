#pragma once

#include "core/Error.h"
#include "core/Instant.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace rz {

// A preference could not be stored. Reading never fails: an unreadable store
// reads as empty.
class PreferencesError : public Error {
public:
    enum class Case { writeFailed };

    PreferencesError(Case failure, std::filesystem::path file, int systemError);
    Case failure() const { return failure_; }
    const std::filesystem::path& file() const { return file_; }
    int systemError() const { return systemError_; }

    std::string errorDomain() const override { return "Core.PreferencesError"; }
    std::int64_t errorNumber() const override { return static_cast<std::int64_t>(failure_); }
    std::optional<std::string> errorCaseName() const override { return "writeFailed"; }

private:
    Case failure_;
    std::filesystem::path file_;
    int systemError_;
};

// The preferences of this computer (not of a store): keys such as
// "Rizozazez.lastStoreFolder" with JSON values. Safe to use from any thread.
class Preferences {
public:
    virtual ~Preferences() = default;

    virtual std::optional<nlohmann::json> value(std::string_view key) const = 0;
    // Throws PreferencesError when the change cannot be stored.
    virtual void setValue(std::string_view key, nlohmann::json value) = 0;
    virtual void removeValue(std::string_view key) = 0;

    // A timestamp kept as UTC text "yyyy-mm-ddThh:mm:ss.nnnnnnnnnZ". Absent when
    // the key is missing or holds anything else.
    std::optional<Instant> instant(std::string_view key) const;
    void setInstant(std::string_view key, Instant value);

    // The application's preferences: a JsonFilePreferences at its standard file.
    static std::shared_ptr<Preferences> standard();
};

// Preferences held in memory, for tests.
class MemoryPreferences final : public Preferences {
public:
    std::optional<nlohmann::json> value(std::string_view key) const override;
    void setValue(std::string_view key, nlohmann::json value) override;
    void removeValue(std::string_view key) override;

private:
    mutable std::mutex mutex_;
    std::map<std::string, nlohmann::json, std::less<>> values_;
};

// Preferences kept as one JSON object in a file, read once at first use and
// rewritten whole on every change: written beside it, pushed to disk, then put
// in place, so the file is always either the old or the new one. The file is
// 0600 and a folder created for it 0700. A file that does not read as a JSON
// object counts as empty.
class JsonFilePreferences final : public Preferences {
public:
    explicit JsonFilePreferences(std::filesystem::path file);

    // $XDG_CONFIG_HOME/rizozazez/preferences.json, with ~/.config when that
    // variable is unset or not an absolute path.
    static std::filesystem::path standardFile();

    const std::filesystem::path& file() const { return file_; }

    std::optional<nlohmann::json> value(std::string_view key) const override;
    void setValue(std::string_view key, nlohmann::json value) override;
    void removeValue(std::string_view key) override;

private:
    void loadIfNeeded() const;
    void store(const nlohmann::json& values) const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    mutable std::optional<nlohmann::json> values_; // an object once loaded
};

} // namespace rz
