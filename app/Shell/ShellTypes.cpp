/*
 * Registers the shell's QML types by calling each part's own registration function in turn.
 */
#include "Shell/ShellTypes.h"

namespace rz {

void registerShellQmlTypes() {
    registerEntryTypes();
    registerRootTypes();
    registerOverlayTypes();
    registerTitleBarTypes();
    registerUpdateTypes();
    registerTrayTypes();
    registerAppLockTypes();
    registerNotifierTypes();
}

} // namespace rz
