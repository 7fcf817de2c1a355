#pragma once

#include "records/Connection.h"
#include "records/EventRecord.h"
#include "records/SourceRecord.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz {

// A watched folder's file that brought no document, as its scan left it.
struct FileNotTakenIn {
    std::string path;
    // It could not be read or taken in; otherwise the intake let it go.
    bool failed = false;
    // The failure's text, or the intake's reasons joined by ",".
    std::optional<std::string> reason;

    bool operator==(const FileNotTakenIn&) const = default;
};

// What the sources screen shows of one mailbox or watched folder.
struct SourceNumbers {
    // Files seen in the folder, or messages seen in the mailbox.
    std::int64_t scanned = 0;
    // The sum of `kinds`.
    std::int64_t documents = 0;
    // Documents from the source that are not rejected, by stored kind.
    std::map<std::string, std::int64_t> kinds;
    // The newest events that name the source, at most 8.
    std::vector<EventRecord> lastEvents;
    // A folder's files that brought no document: let go by the intake or
    // failed, each with its stored reason, the newest first, at most 50.
    std::vector<FileNotTakenIn> notTakenIn;

    bool operator==(const SourceNumbers&) const = default;
};

// `text` for a LIKE pattern with ESCAPE '\': "%", "_" and "\" match only
// themselves.
std::string likeLiteral(std::string_view text);

// The numbers of `source` inside the caller's read. A folder counts the
// documents whose origin path lies inside it by whole path components, in its
// stored form and with a leading "~" taken as `home`; documents inside
// another watched folder within it count for that folder alone. Throws the
// database's errors.
SourceNumbers sourceNumbers(const SourceRecord& source, Connection& connection,
                            const std::optional<std::filesystem::path>& home);

} // namespace rz
