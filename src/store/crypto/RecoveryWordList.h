#pragma once

#include <string_view>

namespace rz::RecoveryWordList {

// The recovery word list as UTF-8 text, one word a line, built into the
// program in place of a resource file beside it.
std::string_view text();

} // namespace rz::RecoveryWordList
