#include "shell/ShellTypes.h"

namespace rz {

void registerNotifierTypes() {}

} // namespace rz
