#pragma once

#include "core/Instant.h"

#include <optional>
#include <string>
#include <string_view>

namespace rz {

// The two text forms of a timestamp in the database, both in UTC.
namespace DatabaseTimestamp {

// The form of every record's timestamp columns: "2025-03-01T09:30:00Z", the
// fraction of the second dropped (truncated, never rounded up).
std::string recordText(Instant instant);
// The form of a timestamp bound as a plain statement argument:
// "2025-03-01 09:30:00.750", milliseconds truncated.
std::string argumentText(Instant instant);

// Reads exactly the record form; absent on any deviation or a day that does
// not exist.
std::optional<Instant> fromRecordText(std::string_view text);
// Reads the record form or the argument form (whose fraction may have one to
// nine digits or be left out); absent otherwise.
std::optional<Instant> fromText(std::string_view text);

} // namespace DatabaseTimestamp

} // namespace rz
