#pragma once

#include "core/Instant.h"

#include <optional>
#include <string_view>

namespace rz::PAdES {

// "yyyyMMddHHmmss" read as UTC; nothing unless the text is exactly that.
std::optional<Instant> parseCompact(std::string_view text);

} // namespace rz::PAdES
