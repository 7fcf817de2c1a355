#include "updates/UpdateCheck.h"

#include "core/ProgramVersion.h"

// Set by the build (app/CMakeLists.txt); empty when the build names no feed.
#ifndef RZ_UPDATE_FEED_URL
#define RZ_UPDATE_FEED_URL ""
#endif
#ifndef RZ_UPDATE_WEBSITE
#define RZ_UPDATE_WEBSITE ""
#endif

namespace rz {

UpdateSettings UpdateSettings::build() {
    return {RZ_UPDATE_FEED_URL, RZ_UPDATE_WEBSITE, programVersion()};
}

} // namespace rz
