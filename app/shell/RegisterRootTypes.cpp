#include "shell/ShellTypes.h"

namespace rz {

void registerRootTypes() {}

} // namespace rz
