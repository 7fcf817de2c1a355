#pragma once

#include "model/ModelTypes.h"

#include <vector>

namespace rz {

// A main section as the sidebar's places and the main menu list it.
struct Place {
    Section section;
    // English; shown through L.
    const char* title;
};
// The six places in the main menu's order (its Ctrl+1 … Ctrl+6).
const std::vector<Place>& places();

} // namespace rz
