#pragma once

#include "model/ModelFacet.h"

#include <span>

namespace rz {

class AppModel;

// One sheet, alert or confirmation of the main window, kept in one field of
// the model: whether the field holds a value, how to empty it, for a Boolean
// field how to set it, and the field's change signal. A refusal (the error
// alert, the blocking report) is shown in front of the sheet that raised it.
struct MainModal {
    const char* name;
    bool (*isSet)(const AppModel&);
    void (*empty)(AppModel&);
    void (*raise)(AppModel&);
    ModelSignal notify;
    bool refusal = false;
};

// Every modal of the main window, in the order the window stacks them.
std::span<const MainModal> mainModals();
// The modal kept in the field `name`; none for another name.
const MainModal* mainModal(const char* name);

} // namespace rz
