#pragma once

#include "core/Instant.h"
#include "core/RawValue.h"
#include "records/Record.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

namespace rz {

// One hand-over bundle built for the accountant. Inserted once by the bundle
// builder; afterwards only the three sending fields change, together.
struct BundleRecord {
    enum class SentVia { mail, saved };

    std::string id;
    std::string entityId;
    // The period of a period or supplement bundle; absent for a span bundle.
    std::optional<std::string> periodId;
    // A span bundle's periods: a compact JSON array of period ids by start date.
    std::optional<std::string> periodIdsJson;
    // A supplement bundle's number within its period, from 1.
    std::optional<std::int64_t> supplementNo;
    // The number of ZIP part files (1 when not split).
    std::int64_t parts;
    std::optional<std::string> presetId;
    Instant createdAt;
    // The first (or only) part file, relative to the store folder, and its
    // SHA-256 in lower-case hexadecimal.
    std::string path;
    std::string sha256;
    std::int64_t docCount;
    // The build options as a compact JSON object with sorted keys.
    std::optional<std::string> optionsJson;
    std::optional<std::string> sentToContactId;
    std::optional<Instant> sentAt;
    std::optional<SentVia> sentVia;

    // A bundle not yet sent and without a span's period list.
    static BundleRecord create(std::string id, std::string entityId,
                               std::optional<std::string> periodId,
                               std::optional<std::int64_t> supplementNo, std::int64_t parts,
                               std::optional<std::string> presetId, Instant createdAt,
                               std::string path, std::string sha256, std::int64_t docCount,
                               std::optional<std::string> optionsJson);

    bool operator==(const BundleRecord&) const = default;

    static constexpr std::string_view databaseTableName = "bundle";
    static constexpr auto databaseColumns() {
        return std::tuple{RZ_COLUMN(BundleRecord, id),
                          RZ_COLUMN(BundleRecord, entityId),
                          RZ_COLUMN(BundleRecord, periodId),
                          RZ_COLUMN(BundleRecord, periodIdsJson),
                          RZ_COLUMN(BundleRecord, supplementNo),
                          RZ_COLUMN(BundleRecord, parts),
                          RZ_COLUMN(BundleRecord, presetId),
                          RZ_COLUMN(BundleRecord, createdAt),
                          RZ_COLUMN(BundleRecord, path),
                          RZ_COLUMN(BundleRecord, sha256),
                          RZ_COLUMN(BundleRecord, docCount),
                          RZ_COLUMN(BundleRecord, optionsJson),
                          RZ_COLUMN(BundleRecord, sentToContactId),
                          RZ_COLUMN(BundleRecord, sentAt),
                          RZ_COLUMN(BundleRecord, sentVia)};
    }
    static constexpr auto databasePrimaryKey() { return std::tuple{RZ_COLUMN(BundleRecord, id)}; }
};

std::string_view toRaw(BundleRecord::SentVia sentVia);

template <>
std::optional<BundleRecord::SentVia> fromRaw<BundleRecord::SentVia>(std::string_view raw);

template <>
std::span<const BundleRecord::SentVia> allCases<BundleRecord::SentVia>();

} // namespace rz
