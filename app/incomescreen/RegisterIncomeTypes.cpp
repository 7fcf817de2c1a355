#include "sections/SectionTypes.h"

namespace rz {

void registerIncomeTypes() {}

} // namespace rz
