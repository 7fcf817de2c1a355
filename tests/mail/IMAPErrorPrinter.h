#pragma once

#include "mail/IMAPError.h"

#include <ostream>

namespace rz {

// How a failed expectation shows an IMAPError: its diagnostic text.
inline void PrintTo(const IMAPError& error, std::ostream* stream) {
    *stream << error.what();
}

} // namespace rz
