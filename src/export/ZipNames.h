#pragma once

#include <string>
#include <string_view>

namespace rz {

// An entry name in canonically composed (NFC) form, so that two spellings of
// the same text compare equal. Ill-formed UTF-8 sequences compare as U+FFFD.
std::string composedZipName(std::string_view name);

} // namespace rz
