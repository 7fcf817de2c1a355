#include "shell/ShellTypes.h"

namespace rz {

void registerAppLockTypes() {}

} // namespace rz
