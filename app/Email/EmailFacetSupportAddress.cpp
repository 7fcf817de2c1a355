#include "Email/EmailFacet.h"

// The address support drafts go to, set when the program is built (the
// build checks that it is empty or one plain address).
#ifndef RZ_SUPPORT_ADDRESS
#define RZ_SUPPORT_ADDRESS ""
#endif

namespace rz {

std::string EmailFacet::supportAddress() {
    return RZ_SUPPORT_ADDRESS;
}

} // namespace rz
