#pragma once

#include "core/Instant.h"
#include "records/EntityRecord.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class Store;

// The whole store written out as plain files that any program can read: the
// originals and derived files unsealed, the signature images, every
// business's ledger as one CSV file, the categories and exchange rates as
// JSON, every database table as CSV and once more as JSON, and a README.
//
// The export is written under a hidden ".partial" name inside the chosen
// folder and takes its final name only once every file is there, so a failed
// or interrupted export never leaves a folder that looks finished. Files are
// made readable by this computer's user alone (folders 0700, files 0600): they
// hold the plain content of sealed files.
namespace ExportEverything {

struct Result {
    std::filesystem::path folder;
    // Businesses not deleted, archived ones included.
    std::int64_t businesses = 0;
    std::int64_t originals = 0;
    std::int64_t tables = 0;
    // Store paths of files listed in the store that could not be read, in the
    // order they were met.
    std::vector<std::string> missing;

    bool operator==(const Result&) const = default;
};

inline constexpr std::string_view folderPrefix = "Rizozazez Zudur export ";

// Writes the export into `into` (created when absent) and returns where it
// went. `timeZone` (an IANA name, this computer's when empty) names the folder
// after `now` as "yyyy-MM-dd HHmm" and gives the year of an undated original.
// A file listed in the store that is missing or cannot be unsealed is no
// error: it is listed in `missing` and in the README. Throws the database's,
// the file system's and the JSON writer's errors; nothing is left in `into`
// then.
Result write(Store& store, const std::filesystem::path& into, Instant now,
             std::string_view timeZone = {});

// `path` itself when no path in `taken` equals it ignoring letter case, else
// the first of "name (2).ext", "name (3).ext", … that is free. The path
// returned is added to `taken` in lower case.
std::string unique(std::string_view path, std::set<std::string>& taken);

// The text of "README.txt": what each file holds, the businesses, and the
// files that could not be read.
std::string readme(const std::vector<EntityRecord>& businesses,
                   const std::vector<std::string>& missing, std::string_view stamp);

// `name` between double quotes with inner double quotes doubled: a table name
// as an SQL identifier.
std::string quotedIdentifier(std::string_view name);

} // namespace ExportEverything

} // namespace rz
