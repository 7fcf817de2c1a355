#pragma once

#include "core/Instant.h"
#include "core/LocalDate.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace rz {

class Store;

// The switches and values of the settings window that the pipeline, sources,
// exports, backups, signing, rates, rule suggestions and auto-approval read.
// They are kept for the business active when saved and read for the active
// business, falling back to the values kept without a business.
struct AppSettings {
    // Minutes between automatic checks of the sources; 0: only on request.
    std::int64_t syncMinutes = 15;
    std::string exportPreset = "generic";
    bool includeXLSX = true;
    bool includeOriginals = true;
    std::string timestampAuthority = "DigiCert";
    bool autoApprove = false;
    // Percent the core fields' confidence must reach, 80 to 100.
    std::int64_t autoApproveThreshold = 95;
    bool trainingWheels = true;
    // The day auto-approval was last switched on; only saving stamps it.
    std::optional<LocalDate> autoApproveSince;
    bool suggestRules = true;
    bool fetchRates = true;
    // Empty: no folder chosen.
    std::string backupFolder;
    // "after_sync", "daily" or "manual".
    std::string backupCadence = "daily";
    // 1 to 3.
    std::int64_t defaultLock = 2;
    bool lookupMailServers = true;

    // The sync intervals offered, in the order shown.
    static constexpr std::array<std::int64_t, 5> syncChoices{5, 15, 30, 60, 0};

    // In one read. Values that do not read, or read outside what the field
    // accepts, leave the field's default. Throws the database's errors rather
    // than handing back defaults that a later save would write over the
    // stored values.
    static AppSettings load(Store& store);

    // Every key in one write transaction, for the active business (none
    // while no business is active). Switching auto-approval on stamps
    // "review.auto_since" with `today`, the local day of `now`. Throws the
    // database's errors; nothing is written then.
    void save(Store& store, Instant now, LocalDate today) const;

    // The last day of training wheels: the end of the month auto-approval was
    // switched on in, while it and training wheels are on.
    std::optional<LocalDate> trainingWheelsUntil() const;
    bool inTrainingWheels(LocalDate day) const;

    bool operator==(const AppSettings&) const = default;
};

} // namespace rz
