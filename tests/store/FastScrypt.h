#pragma once

#include "kdf/Scrypt.h"

namespace rz::testing {

// N = 1,024, r = 8, p = 1: a 1 MiB work table, so tests that wrap and unwrap
// recovery keys stay quick. Only test code can reach it: a store made with
// it would be cheap to attack.
inline constexpr Scrypt::Params fastScrypt{1024, 8, 1};

} // namespace rz::testing
