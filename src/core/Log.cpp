#include "core/Log.h"

namespace rz::Log {

void note(LogLiteral event, std::initializer_list<LogField> fields) {
    EngineLog::current().note(event, fields);
}

void note(LogLiteral event, const std::vector<LogField>& fields) {
    EngineLog::current().note(event, fields);
}

} // namespace rz::Log
