#include "Shell/ShellTypes.h"

namespace rz {

void registerTrayTypes() {}

} // namespace rz
