#include "shell/ShellTypes.h"

namespace rz {

void registerTitleBarTypes() {}

} // namespace rz
