#pragma once

#include "mail/OAuthError.h"

#include <ostream>

namespace rz {

// How a failed expectation shows an OAuthError: its diagnostic text.
inline void PrintTo(const OAuthError& error, std::ostream* stream) {
    *stream << error.what();
}

} // namespace rz
