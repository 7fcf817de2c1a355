#pragma once

// Included by sources kept to C++17.

namespace rz {

// Starts libvips once for the process, with the loaders it does not trust
// with outside input switched off; false when it cannot start.
bool startImageCodecs();

} // namespace rz
