#pragma once

#include "core/EngineLog.h"
#include "core/LogField.h"

#include <concepts>
#include <initializer_list>
#include <string>
#include <vector>

namespace rz {

// What an error type provides to be logged under a code of its own: a short
// code that stays the same from release to release for the same failure
// (such as the user-visible "QX-IMAP-0420"). An error type derives from it
// beside its rz::Error base.
class LogCoded {
public:
    virtual ~LogCoded() = default;
    virtual std::string logCode() const = 0;
};

// The way every part of the engine writes a diagnostic line: to the log bound
// to the calling thread (EngineLog::current(), by default EngineLog::shared()).
// Never blocks on the disk and never fails.
namespace Log {

// Writes the event and its fields at every level.
void note(LogLiteral event, std::initializer_list<LogField> fields = {});
void note(LogLiteral event, const std::vector<LogField>& fields);
template <std::same_as<LogField>... Fields>
void note(LogLiteral event, const Fields&... fields) {
    note(event, {fields...});
}

// Writes as `note` only while the current log's verbose period runs; the level
// is tested now, at the call.
template <std::same_as<LogField>... Fields>
void detail(LogLiteral event, const Fields&... fields) {
    EngineLog::current().detail(event, fields...);
}

} // namespace Log
} // namespace rz
