/*
 * Measures a grant's remaining life in fractional seconds, negative once it has expired.
 */
#include "mail/OAuthGrant.h"

namespace rz {

bool OAuthGrant::isFresh(Instant at, double margin) const {
    const double left = std::chrono::duration<double>(expiresAt - at).count();
    return left > margin;
}

} // namespace rz
