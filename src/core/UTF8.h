#pragma once

#include <string>
#include <string_view>

namespace rz {

// Outside names (file names, folder names, entry names in archives) are bytes:
// Linux allows any byte but "/" and NUL in a name. Wherever such a name
// becomes text for people (a review reason, an event, a report, JSON) it goes
// through here first.
namespace UTF8 {

// Whether the bytes are well-formed UTF-8.
bool isValid(std::string_view bytes);

// The bytes as UTF-8 text: well-formed text unchanged, each ill-formed
// sequence (its maximal part, as the Unicode standard advises) replaced by
// U+FFFD.
std::string lossy(std::string_view bytes);

} // namespace UTF8
} // namespace rz
