#include "shell/ShellTypes.h"

namespace rz {

void registerUpdateTypes() {}

} // namespace rz
