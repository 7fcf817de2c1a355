#pragma once

#include "core/Instant.h"

#include <optional>
#include <string>
#include <string_view>

namespace rz {

// The names of the outbox's day folders: the day as "yyyy-MM-dd" in this
// computer's time zone, or in the zone named (an IANA name such as
// "Europe/Paris"; empty means this computer's). The outbox and the
// diagnostics archive name and read their folders with it.
namespace OutboxDay {

std::string name(Instant instant, std::string_view timeZone = {});

// The midnight that begins the named day in the zone; none for a name that
// is not exactly a day written that way.
std::optional<Instant> start(std::string_view name, std::string_view timeZone = {});

} // namespace OutboxDay

} // namespace rz
