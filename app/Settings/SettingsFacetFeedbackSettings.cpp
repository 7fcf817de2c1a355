#include "Settings/SettingsFacet.h"
#include "core/Localized.h"
#include "core/ProgramVersion.h"

// Set by the build (app/CMakeLists.txt, which checks that the address is
// empty or one https address on the feedback host the network gate allows).
#ifndef RZ_FEEDBACK_ADDRESS
#define RZ_FEEDBACK_ADDRESS ""
#endif

namespace rz {

std::string SettingsFacet::feedbackAddress() {
    return RZ_FEEDBACK_ADDRESS;
}

std::string SettingsFacet::programVersion() {
    return rz::programVersion();
}

std::string SettingsFacet::feedbackVersion() {
    // This build carries no build number of its own.
    return L("%@ (development)", {programVersion()});
}

} // namespace rz
