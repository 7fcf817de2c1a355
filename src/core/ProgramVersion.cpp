#include "core/ProgramVersion.h"

// Set by the build (src/core/CMakeLists.txt) from the project's version.
#ifndef RZ_PROGRAM_VERSION
#error "RZ_PROGRAM_VERSION is set by the build"
#endif

namespace rz {

std::string programVersion() {
    return RZ_PROGRAM_VERSION;
}

} // namespace rz
