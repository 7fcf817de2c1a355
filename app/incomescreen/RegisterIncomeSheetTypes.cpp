#include "sections/SectionTypes.h"

namespace rz {

void registerIncomeSheetTypes() {}

} // namespace rz
