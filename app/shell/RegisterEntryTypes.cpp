#include "shell/ShellTypes.h"

namespace rz {

void registerEntryTypes() {}

} // namespace rz
