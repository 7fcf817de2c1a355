#pragma once

#include "core/Instant.h"
#include "core/LogField.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

class EngineLog;
class Store;
struct AppSettings;

// The one file a user sends to support: a ZIP archive with a README, the
// install as the caller describes it, the store in numbers, the settings that
// say nothing about anyone, and the engine log files. Nothing in it comes from
// the user's documents or mail: the store appears only as counts, record ids,
// stored codes, yes or no and sizes, each passed through the log's sanitising
// fields, and no free text is written at all.
namespace Diagnostics {

inline constexpr std::string_view fileNamePrefix = "RizozazezRezir-diagnostics-";

// "README.txt" of the archive.
extern const std::string_view readme;

// "RizozazezRezir-diagnostics-yyyy-MM-dd-HHmm.zip", the time in the IANA zone
// `timeZone` (this computer's when empty).
std::string fileName(Instant now, std::string_view timeZone = {});

// The folder the user alone uses for scratch files: $XDG_RUNTIME_DIR, else
// $XDG_CACHE_HOME, else ~/.cache, each taken only when it is an absolute
// path; the shared temporary folder only when none is set.
std::filesystem::path scratchRoot();

// Where the archive goes: the store's outbox folder of the day of `now` when
// the store has a folder; otherwise a new private folder (0700, named by
// mkdtemp) under `scratch`, so the archive never sits under a predictable
// name in a folder other users share. Creates that private folder, nothing
// else; throws std::filesystem::filesystem_error when it cannot.
std::filesystem::path defaultURL(const Store* store, Instant now,
                                 const std::filesystem::path& scratch,
                                 std::string_view timeZone = {});

// Writes the archive at `to` (folders on the way made 0700, the file 0600, an
// existing one replaced): "README.txt", "about.txt", then with a store
// "store.txt" and "settings.txt", then each month file of `log` as "log/" and
// its name. Every entry is stamped `now`. Throws the file system's, the ZIP
// writer's and the database's errors; an unfinished archive stays where it
// was being written.
void write(const std::filesystem::path& to, Store* store, EngineLog& log,
           const std::vector<LogField>& about, Instant now);

// The store in numbers, in the order of "store.txt". Throws the database's errors.
std::vector<LogField> storeFields(Store& store);

// The fourteen settings of "settings.txt".
std::vector<LogField> settingsFields(const AppSettings& settings);

// One line per field, "name: value", each ended by a line feed; no fields
// give a single line feed.
std::string lines(const std::vector<LogField>& fields);

// The size of a file in bytes; 0 when it cannot be read.
std::int64_t size(const std::filesystem::path& file);

struct Tree {
    std::int64_t files = 0;
    std::int64_t bytes = 0;
    bool operator==(const Tree&) const = default;
};

// The regular files under `folder` at any depth, hidden ones included, and
// their total size; symbolic links and what cannot be read are skipped, and a
// folder that cannot be listed gives nothing.
Tree tree(const std::filesystem::path& folder);

} // namespace Diagnostics

} // namespace rz
