#include "documents/DocumentsTypes.h"

namespace rz {

void registerDetailActionTypes() {}

} // namespace rz
