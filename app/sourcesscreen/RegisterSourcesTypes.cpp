#include "sections/SectionTypes.h"

namespace rz {

void registerSourcesTypes() {}

} // namespace rz
