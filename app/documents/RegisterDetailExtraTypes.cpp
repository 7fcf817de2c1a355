#include "documents/DocumentsTypes.h"

namespace rz {

void registerDetailExtraTypes() {}

} // namespace rz
