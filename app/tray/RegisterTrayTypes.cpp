#include "shell/ShellTypes.h"

namespace rz {

void registerTrayTypes() {}

} // namespace rz
