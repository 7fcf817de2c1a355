#pragma once

#include <string>
#include <string_view>

namespace rz {

// The text without Unicode white space or line breaks at either end.
// Ill-formed UTF-8 reads as U+FFFD.
std::string trimmedWhiteSpace(std::string_view text);

} // namespace rz
