#pragma once

#include <string>
#include <vector>

namespace rz::PeriodMonth {

// The twelve month names in the interface language, January first: a caller
// with a month number 1…12 takes the element at the number minus one.
// Looked up anew on every call.
std::vector<std::string> names();

} // namespace rz::PeriodMonth
