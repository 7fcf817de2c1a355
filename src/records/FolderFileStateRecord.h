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

// What became of one file a scan of a watched folder met. The next scan
// passes over a file whose row has the same `size` and `mtime` text, unless
// its outcome is `failed` or `waiting`. Written with replacement on
// (source, path), so a file has at most one row and the newest outcome wins.
struct FolderFileStateRecord {
    enum class Outcome { ingested, duplicate, ignored, failed, waiting };

    std::string sourceId;
    // The file's absolute path.
    std::string path;
    std::int64_t size;
    // The modification time as ISO 8601 in UTC with milliseconds; compared as
    // text, never parsed.
    std::string mtime;
    std::optional<std::string> sha256;
    Outcome outcome;
    // The document the file became or turned out to repeat (the first, when
    // it yielded several).
    std::optional<std::string> documentId;
    // "STILL_WRITING" or a text beginning "IN_ICLOUD" while waiting, the
    // error's text after a failure, else the intake's reasons joined by ",".
    std::optional<std::string> reason;
    Instant seenAt;

    bool operator==(const FolderFileStateRecord&) const = default;

    static constexpr std::string_view databaseTableName = "folder_file_state";
    static constexpr auto databaseColumns() {
        return std::tuple{
            RZ_COLUMN(FolderFileStateRecord, sourceId),   RZ_COLUMN(FolderFileStateRecord, path),
            RZ_COLUMN(FolderFileStateRecord, size),       RZ_COLUMN(FolderFileStateRecord, mtime),
            RZ_COLUMN(FolderFileStateRecord, sha256),     RZ_COLUMN(FolderFileStateRecord, outcome),
            RZ_COLUMN(FolderFileStateRecord, documentId), RZ_COLUMN(FolderFileStateRecord, reason),
            RZ_COLUMN(FolderFileStateRecord, seenAt)};
    }
    static constexpr auto databasePrimaryKey() {
        return std::tuple{RZ_COLUMN(FolderFileStateRecord, sourceId),
                          RZ_COLUMN(FolderFileStateRecord, path)};
    }
};

std::string_view toRaw(FolderFileStateRecord::Outcome outcome);

template <>
std::optional<FolderFileStateRecord::Outcome>
fromRaw<FolderFileStateRecord::Outcome>(std::string_view raw);

template <>
std::span<const FolderFileStateRecord::Outcome> allCases<FolderFileStateRecord::Outcome>();

} // namespace rz
