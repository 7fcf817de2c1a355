#include "shell/ShellTypes.h"

namespace rz {

void registerOverlayTypes() {}

} // namespace rz
