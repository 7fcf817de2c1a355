#include "sections/SectionTypes.h"

namespace rz {

void registerEmailTypes() {}

} // namespace rz
