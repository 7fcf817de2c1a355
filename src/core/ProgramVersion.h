#pragma once

#include <string>

namespace rz {

// This program's version as the build names it (the project's version in
// CMakeLists.txt), such as "0.1.0": the one text the cover sheet, the
// document list, the logs, the reports and the update check all write.
std::string programVersion();

} // namespace rz
