#include "updates/UpdateCheck.h"

// Set by the build (app/CMakeLists.txt); empty when the build names no feed.
#ifndef RZ_UPDATE_FEED_URL
#define RZ_UPDATE_FEED_URL ""
#endif
#ifndef RZ_UPDATE_WEBSITE
#define RZ_UPDATE_WEBSITE ""
#endif
#ifndef RZ_APP_VERSION
#define RZ_APP_VERSION "0"
#endif

namespace rz {

UpdateSettings UpdateSettings::build() {
    return {RZ_UPDATE_FEED_URL, RZ_UPDATE_WEBSITE, RZ_APP_VERSION};
}

} // namespace rz
